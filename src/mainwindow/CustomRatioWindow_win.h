#pragma once
// TfrmCustomAR: a fixed picture ratio typed as two whole numbers, applied
// while typing and kept in "Video.AspectRatioCustom" when closed.
#include <windows.h>

#include <cstdint>
#include <functional>

namespace kq {

class TVideoPropsModel;

struct TCustomRatioHost {
  TVideoPropsModel* Model = nullptr;  // the main window's picture model
  int32_t VideoWidth = 0, VideoHeight = 0;
  std::function<void()> ClearHeldGesture;
};

// Modal over `owner`; returns when closed.
void ShowCustomRatio(HWND owner, const TCustomRatioHost& host);

}  // namespace kq
