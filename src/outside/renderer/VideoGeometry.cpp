/*
 * Turns a panel, a picture format and the user's setup into the rectangle the picture is drawn in.
 * The aspect mode gives a size, zoom scales it, and the result is centred in the panel before pan
 * shifts it. Nothing is clipped, so the rectangle may reach past the panel.
 */
#include "outside/renderer/VideoGeometry.h"

#include <cmath>

namespace kq {

TVideoSetup DefaultVideoSetup() { return TVideoSetup{kAspectAsIs, 0.0f, 1.0f, 1.0f, 0, 0}; }

namespace {

// The largest size of the given ratio that fits the panel.
void Fit(double panelW, double panelH, double ratio, double& w, double& h) {
  // A panel of 800 by 600 (1.33) is narrower than 16:9 (1.78), so the width is the limit: 800 by
  // 450.
  if (panelW / panelH > ratio) {
    h = panelH;
    w = panelH * ratio;
  } else {
    w = panelW;
    h = panelW / ratio;
  }
}

}  // namespace

TVideoRect CalcDrawRect(const TVideoRect& panel, const TVideoFormat& picture, const TVideoSetup& setup) {
  const double panelW = panel.right - panel.left;
  const double panelH = panel.bottom - panel.top;
  // Also keeps the divisions below from a zero height.
  if (panelW <= 0 || panelH <= 0 || picture.width <= 0 || picture.height <= 0) return panel;

  double ratio = picture.ar > 0 ? picture.ar : double(picture.width) / picture.height;
  double w = panelW, h = panelH;
  switch (setup.pref_aspect_ratio) {
    case kAspectFitWidth:
      h = panelW / ratio;
      break;
    case kAspectFitHeight:
      w = panelH * ratio;
      break;
    case kAspectFree:
      break;
    case kAspectFixed:
      if (setup.aspect_ratio > 0) ratio = setup.aspect_ratio;
      Fit(panelW, panelH, ratio, w, h);
      break;
    case kAspectPixelToPixel:
      w = picture.width;
      h = picture.height;
      break;
    default:
      Fit(panelW, panelH, ratio, w, h);
      break;
  }
  w *= setup.x_zoom > 0 ? setup.x_zoom : 1.0;
  h *= setup.y_zoom > 0 ? setup.y_zoom : 1.0;

  const double left = panel.left + (panelW - w) / 2 + setup.x_pan;
  const double top = panel.top + (panelH - h) / 2 + setup.y_pan;
  TVideoRect r;
  r.left = int32_t(std::lround(left));
  r.top = int32_t(std::lround(top));
  // Computed from the unrounded left edge, so that two roundings do not add up.
  r.right = int32_t(std::lround(left + w));
  r.bottom = int32_t(std::lround(top + h));
  return r;
}

}  // namespace kq
