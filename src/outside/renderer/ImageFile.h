#pragma once
// Pictures made from frames: text stamped on them, sheets of several, and
// files written through the system imaging component (WIC).
#include <string>
#include <vector>

#include "outside/renderer/PlaybackGraph.h"

namespace kq {

// format: 0 BMP, 1 JPEG (quality 0..100), 2 PNG (level ignored: WIC picks it).
HRESULT SaveFrame(const Frame& frame, const std::wstring& file, int32_t format, int32_t quality);

// An encoded picture (JPEG, PNG, BMP, GIF: what WIC reads) as a frame;
// false when it cannot be decoded or is unreasonably large.
bool DecodePicture(const std::string& bytes, Frame& frame);

// Draws text in a dark box at the top left (top) or bottom centre.
void StampText(Frame& frame, const std::wstring& text, bool top);

struct SheetLayout {
  int rows = 3;
  int cols = 3;
  int width = 1024;
  std::wstring header;  // lines above the pictures
};

// Pictures side by side, each scaled into its cell, with their times below.
Frame MakeSheet(const std::vector<Frame>& frames, const std::vector<std::wstring>& captions,
                const SheetLayout& layout);

}  // namespace kq
