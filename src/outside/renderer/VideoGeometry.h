#pragma once
// Where the picture goes inside the video panel: aspect mode, zoom and pan.
#include "outside/renderer/RendererInterface.h"

namespace kq {

// Aspect modes the player sends in TVideoSetup::pref_aspect_ratio.
enum AspectMode : int32_t {
  kAspectAsIs = 0,
  kAspectFitWidth = 1,
  kAspectFitHeight = 2,
  kAspectFree = 3,
  kAspectFixed = 4,
  kAspectPixelToPixel = 5,
};

// The picture's rectangle for a panel rectangle. An empty picture size or
// panel gives the panel itself; zoom values of 0 or less count as 1.
TVideoRect CalcDrawRect(const TVideoRect& panel, const TVideoFormat& picture, const TVideoSetup& setup);

// The setup the library starts with: as is, 100 %, no offset.
TVideoSetup DefaultVideoSetup();

}  // namespace kq
