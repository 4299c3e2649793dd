#pragma once
// Which picture stands for media without video, and the size it is painted
// at. Platform-free: the file system comes in as a test for existence.
#include <functional>
#include <string>

namespace kq {

// The cover beside `mediaFile` in `folder` (with a trailing separator): the
// first of the fixed cover names, else the media's own name with ".jpg",
// ".png" or ".bmp". With `idle` only the fixed names are not searched and
// nothing is found. Empty when there is none.
std::wstring FindCoverFile(const std::wstring& folder, const std::wstring& mediaFile, bool idle,
                           const std::function<bool(const std::wstring&)>& exists);

// The size of an a x b picture in an area W x H: scaled to fit both ways
// when `resize` (up or down), else its own size.
struct TCoverSize {
  int W = 0, H = 0;
  bool operator==(const TCoverSize&) const = default;
};
TCoverSize CoverScaledSize(int areaW, int areaH, int a, int b, bool resize, int panelH);

// The same with how it was reached, for the log: whether the picture was
// scaled, and the first scale tried (area height / picture height).
struct TCoverFit {
  bool Resized = false;
  double HeightScale = 0;
  TCoverSize Size;
};
TCoverFit CoverFit(int areaW, int areaH, int a, int b, bool resize, int panelH);

}  // namespace kq
