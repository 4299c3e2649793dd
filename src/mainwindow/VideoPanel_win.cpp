/*
 * Prepares and paints the idle picture of the video panel. The skin logo and the cover are held as
 * unscaled sources, while a separate working bitmap holds what gets drawn, either a plain copy or
 * a version scaled to the current size. Picture changes end in Invalidate, and Paint later copies
 * the working bitmap, so no scaling happens while painting. RefreshScale does nothing until
 * ShowLogo or ShowCover has switched the display on.
 */
#include "mainwindow/VideoPanel_win.h"

#include <cstdio>
#include <iterator>

#include "core/Log.h"
#include "mainwindow/CoverArt.h"

namespace kq {

namespace {

std::unique_ptr<TBitmap> Copy(const TBitmap& src) {
  auto b = std::make_unique<TBitmap>(src.Width(), src.Height());
  b->Canvas().Draw(0, 0, src);
  return b;
}

}  // namespace

void TVideoPanel::StartActivityTimer() {
  activity_.Name = L"TVideoPanel.Timer";
  activity_.SetInterval(50);
  activity_.OnTimer = [this](TTimer&) {
    if (OnActivityTick) OnActivityTick();
  };
  activity_.SetEnabled(true);
}

void TVideoPanel::SetBgColor(bool known, COLORREF c) {
  bg_ = known ? c : RGB(0, 0, 0);
  Invalidate();
}

void TVideoPanel::SetSkinLogo(std::unique_ptr<TBitmap> logo) {
  LogWrite(L"TVideoPanel.SetSkinLogo");
  if (!logo) LogWrite(L"TVideoPanel.SetImage: BMP is nil");
  skinLogo_ = std::move(logo);
  Invalidate();
}

bool TVideoPanel::SetCoverFile(const std::wstring& path) {
  auto b = std::make_unique<TBitmap>();
  // The picture is decoded into a fresh bitmap, so a file that fails to load or comes out empty
  // leaves the previous cover and the prepared picture as they were.
  if (!b->LoadFromFile(path) || b->Empty()) return false;
  LogWrite(L"TVideoPanel.SetCoverImg");
  cover_ = std::move(b);
  SetLogoScale(*cover_);
  Invalidate();
  return true;
}

void TVideoPanel::ShowLogo() {
  LogWrite(L"TVideoPanel.ShowLogo");
  logo_ = skinLogo_ ? Copy(*skinLogo_) : nullptr;
  displayLogo_ = ShowSkinLogo;
  Invalidate();
}

void TVideoPanel::ShowCover() {
  LogWrite(L"TVideoPanel.ShowCover");
  logo_ = cover_ ? Copy(*cover_) : nullptr;
  displayLogo_ = ShowCoverArt;
  Invalidate();
}

void TVideoPanel::HideImage() {
  LogWrite(L"TVideoPanel.HideImage");
  displayLogo_ = false;
  Invalidate();
}

void TVideoPanel::RefreshScale() {
  if (!displayLogo_) {
    LogWrite(L"TVideoPanel.RefreshScale EXIT");
    return;
  }
  // The cover wins when both sources exist, so the logo is rescaled here only while no cover is
  // held.
  if (cover_) {
    LogWrite(L"TVideoPanel.RefreshScale: Cover");
    SetLogoScale(*cover_);
  } else if (skinLogo_) {
    LogWrite(L"TVideoPanel.RefreshScale: Logo");
    SetLogoScale(*skinLogo_);
  }
  Invalidate();
}

void TVideoPanel::SetLogoScale(const TBitmap& src) {
  LogWrite(L"+TVideoPanel.SetLogoScale");
  int w = Width(), h = Height();
  // CoverArea may change w and h in place; without it the full panel size is used.
  if (CoverArea) CoverArea(w, h);
  LogWrite(L"Params: " + std::to_wstring(w) + L"x" + std::to_wstring(h) + L", " + std::to_wstring(src.Width()) +
           L"x" + std::to_wstring(src.Height()));
  const TCoverFit fit = CoverFit(w, h, src.Width(), src.Height(), CoverResize, Height());
  const TCoverSize s = fit.Size;
  if (fit.Resized) {
    LogWrite(L"use cover resize");
    if (!logo_) LogWrite(L"sourceImage is nil, create new");
    LogWrite(L"dy: 0");
    wchar_t scale[32];
    std::swprintf(scale, std::size(scale), L"%.15g", fit.HeightScale);
    LogWrite(std::wstring(L"Scale: ") + scale);
    LogWrite(L"srcWidth fixed: " + std::to_wstring(s.W));
    LogWrite(L"srcHeight fixed: " + std::to_wstring(s.H));
  } else {
    LogWrite(L"use fill method");
  }
  logo_ = std::make_unique<TBitmap>(s.W, s.H);
  if (s.W == src.Width() && s.H == src.Height())
    logo_->Canvas().Draw(0, 0, src);
  else
    logo_->Canvas().StretchDraw(Bounds(0, 0, s.W, s.H), src, true);
  LogWrite(L"-TVideoPanel.SetLogoScale");
}

void TVideoPanel::Paint(TCanvas& canvas) {
  const bool video = HasVideo && HasVideo();
  const HDC dc = canvas.Handle();
  const int w = Width(), h = Height();
  auto fill = [dc](int l, int t, int r, int b, COLORREF c) {
    if (r <= l || b <= t) return;
    const HBRUSH br = CreateSolidBrush(c);
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
  };
  if (displayLogo_ && logo_ && !logo_->Empty() && !video) {
    // The picture is centred and the four bands around it are filled, so the background is not
    // painted under it first, which would flicker. An 800x600 panel with a 200x100 picture gives x
    // 300, y 250, r 500 and b 350. For a picture larger than the panel x or y turns negative, and
    // fill skips the bands that come out empty.
    const int x = (w - logo_->Width()) / 2, y = (h - logo_->Height()) / 2;
    const int r = x + logo_->Width(), b = y + logo_->Height();
    fill(0, 0, w, y, bg_);
    fill(0, b, w, h, bg_);
    fill(0, y, x, b, bg_);
    fill(r, y, w, b, bg_);
    canvas.Draw(x, y, *logo_);
  } else {
    fill(0, 0, w, h, video ? RGB(0, 0, 0) : bg_);
  }
}

}  // namespace kq
