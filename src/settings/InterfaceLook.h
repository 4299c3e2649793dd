#pragma once
// The playlist preview of the Interface page as pure rules: its row texts,
// the row height a font asks for and the colours of each of the seven rows.
#include <cstdint>
#include <string>
#include <vector>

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

// The translations page of the site: "/translations/" with "lang" set to the
// language file's help prefix ("ru" when it has none), percent-encoded.
std::wstring TranslationsPageUrl(const std::wstring& site, const std::wstring& helpPrefix);

// The skins page of the site, each skin entry's link in both skin lists;
// empty without a site.
std::wstring SkinsPageUrl(const std::wstring& site);

// The audio skin box when it loses the focus: showing the video skin of the
// pair, it moves one entry up, or down from the first. The index it keeps.
int AudioSkinIndexOnExit(const std::vector<std::wstring>& items, int index, const std::wstring& skinV);

// The enable states of the Window group's three exclusive boxes. Only a
// change of the fitting or the work-area box moves them, so boxes read in
// their unchecked state leave all three enabled.
struct TWindowBoxStates {
  bool Fit = true, FitPList = true, Inside = true;
  bool operator==(const TWindowBoxStates&) const = default;
};

// The fitting box (`fitBox`) or the work-area box became `checked`.
TWindowBoxStates WindowBoxChanged(TWindowBoxStates s, bool fitBox, bool checked);

}  // namespace kq
