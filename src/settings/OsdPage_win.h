#pragma once
// The OSD page: whether and how messages are overlaid, where, in which font
// and colours (two live previews), how long, the automatic messages and the
// information line's template with its expanded preview.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPOSD : public TBoundPage {
 public:
  TCPOSD();
  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;
  void RefreshPageOptions() override;
  void OSD_mmInfoStr(const std::wstring& data) override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;
  void ButtonClicked(const std::wstring& name) override;

 private:
  void PaintPreview(TCanvas& c, bool skin);
  void RefreshInfoPreview();
  void PickFont(bool skin);
  void RepaintPreviews();

  TRadioButton* type_[3] = {};  // off, with the video, over it
  TRadioButton* pos_[6] = {};
  TRadioButton* bg0_ = nullptr;
  TRadioButton* bg1_ = nullptr;
  TPaintBox* own_ = nullptr;   // pbSubs1Preview
  TPaintBox* skin_ = nullptr;  // pbSubs2Preview
  TMemo* memo_ = nullptr;
  TMemo* preview_ = nullptr;
  TUpDown* minDur_ = nullptr;
  TFont font_;
  TFont previewFont_;  // the information preview's copy of font_
};

}  // namespace kq
