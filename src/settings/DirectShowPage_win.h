#pragma once
// The decoder page (expert view): the renderer library's own splitters and
// decoders switched one by one, its hardware-decoding checks kept in the
// registry, fast opening and the alternative renderer. Its digests, taken
// at reading and at OK, tell the settings window to reopen the media.
#include <vector>

#include "settings/ConfigPage_win.h"
#include "settings/DecoderSwitches.h"

namespace kq {

class TfrDirectShow : public TBoundPage {
 public:
  TfrDirectShow();
  void ReadPrefs() override;
  void UpdateLang() override;

 protected:
  void CreateControls() override;
  void AfterApply() override;

 private:
  TListBox* MakeList(TControl& parent, const TRect& r, const wchar_t* name, std::vector<TRowCheck>& rows,
                     std::span<const TCodecRow> texts, bool decoders);
  void Toggle(bool decoders, int row);
  void SetAllFromMenu(bool decoders);
  void DXVAChecked();
  TCodecSwitches Switches() const;

  std::vector<TRowCheck> decoders_, splitters_;
  TListBox* chbIntDecoders_ = nullptr;
  TListBox* chbIntSplitters_ = nullptr;
};

}  // namespace kq
