#pragma once
// The panel behind the renderer's video window. Without a picture it shows
// the idle screen: the skin's background colour with the skin's logo or the
// cover art centred on it, scaled once and then only copied.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/ExtCtrls.h"

namespace kq {

class TVideoPanel : public TPanel {
 public:
  // Whether the engine shows a picture now (then only black is painted).
  std::function<bool()> HasVideo;
  // The area the cover is scaled into (the window less its visible panels).
  std::function<void(int& w, int& h)> CoverArea;
  bool CoverResize = true;
  bool ShowSkinLogo = true, ShowCoverArt = true;

  // Row 4 of the skin's "Color.OSD" map; black without it.
  void SetBgColor(bool known, COLORREF c);
  void SetSkinLogo(std::unique_ptr<TBitmap> logo);
  // Decodes the picture file; false when it cannot be read.
  bool SetCoverFile(const std::wstring& path);
  void ShowLogo();
  void ShowCover();
  void HideImage();
  void RefreshScale();
  bool HasCover() const { return cover_ != nullptr; }
  // The last file's cover is not the next one's: forgotten when none is found.
  void ClearCover() { cover_.reset(); }
  // Every 50 ms from the panel's creation, for the window's activation logic.
  std::function<void()> OnActivityTick;
  void StartActivityTimer();
  bool DisplayLogo() const { return displayLogo_; }

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  void SetLogoScale(const TBitmap& src);
  std::unique_ptr<TBitmap> cover_, skinLogo_, logo_;
  COLORREF bg_ = RGB(0, 0, 0);
  bool displayLogo_ = false;
  TTimer activity_;
};

}  // namespace kq
