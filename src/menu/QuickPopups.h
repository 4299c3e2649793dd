#pragma once
// The short menus a right click on one control opens instead of the full
// menu (the builders are TMenuBuilder's, QuickPopups.cpp): renderer and
// filters, the streams, the skins, stay-on-top and the user's command lists.
#include <string>
#include <vector>

namespace kq {

// The list a control's command offers ("KQC_..."); empty for none.
std::wstring QuickCustomListName(int command);
// The index of the skin in use: the last name that occurs in the skin setting (case ignored).
int CurrentSkinIndex(const std::vector<std::wstring>& names, const std::wstring& frontEndSkin);

// Clicks of items that are neither commands nor streams.
inline constexpr wchar_t kOnChapter[] = L"Chapter", kOnBookmark[] = L"Bookmark", kOnAngle[] = L"Angle",
                         kOnSubProps[] = L"SubProps", kOnFilterProps[] = L"FilterProps";

}  // namespace kq
