#pragma once
// The Video page: aspect ratio, on-top, seek and speed steps, the seek-bar
// preview, screenshots with their overlay template, and the renderer.
#include <utility>
#include <vector>

#include "settings/ConfigPage_win.h"

namespace kq {

class TCPVideo : public TBoundPage {
 public:
  TCPVideo();
  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;
  void RefreshPageOptions() override;
  void OSD_mmInfoStr(const std::wstring& data) override;
  std::optional<std::wstring> Validate() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;
  void ButtonClicked(const std::wstring& name) override;

 private:
  void SpeedChanged();
  void RendererChanged();
  void FormatChanged(bool byUser);
  void QualityChanged();
  void FolderChanged();
  TComboBox* Combo(const wchar_t* name) const { return static_cast<TComboBox*>(Control(name)); }

  TMemo* memo_ = nullptr;
  TRadioButton* bg0_ = nullptr;  // transparent
  TRadioButton* bg1_ = nullptr;  // a colour
  // Zoom step, time font size, detection step: the edit and its arrows.
  std::vector<std::pair<TControl*, TUpDown*>> arrows_;
  std::wstring initialStr_;      // the template as read
  int lastFormat_ = -1;
};

}  // namespace kq
