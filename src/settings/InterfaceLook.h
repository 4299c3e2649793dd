#pragma once
// The playlist preview of the Interface page as pure rules: its row texts,
// the row height a font asks for and the colours of each of the seven rows.
#include <cstdint>
#include <string>

namespace kq {

// 1.625 times the font size, halves to the even neighbour.
int PreviewRowHeight(int fontSize);

// Row `row` (1..7): the media-file text and the row number, "0N. " in front
// while numbers are shown.
std::wstring PreviewRowText(int row, bool numbers, const std::wstring& mediaFile);

// The colours the preview draws with (0x00BBGGRR).
struct TPreviewColors {
  uint32_t Background = 0, Text = 0, Selection = 0, Playing = 0, Deleted = 0, Repeated = 0;
  bool StrikeOutDeleted = true;
};

struct TPreviewRowLook {
  uint32_t Fill = 0, Text = 0;
  bool StruckOut = false, Focused = false;
  bool operator==(const TPreviewRowLook&) const = default;
};

// Row 1 is the playing file, row 4 a missing one, row 5 a repeated one.
TPreviewRowLook PreviewRowLookFor(int row, bool selected, const TPreviewColors& c);

}  // namespace kq
