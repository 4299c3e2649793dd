#pragma once
// The menus of windows outside the main window: the placeholders the
// settings pages insert into their text templates, and the copy menu of the
// file information window. Items keep their placeholder in Name.
#include <string>

namespace kq {

struct TMenuNode;
struct TMenuState;

inline constexpr wchar_t kOnTag[] = L"Tag", kOnOsdInfo[] = L"OsdInfo", kOnPLHint[] = L"PLHint", kOnCopy[] = L"Copy";

// Nine tag letters for the caption and playlist formats ("%" + Name is inserted).
void SetTagsMenu(TMenuNode& menu, const TMenuState& t);
// Three groups of placeholders for the information text of the OSD and video pages.
void SetOsdInfoMenu(TMenuNode& menu, const TMenuState& t);
// The same groups without the speed and zoom, for the playlist hint.
void SetCustomPLHintMenu(TMenuNode& menu, const TMenuState& t);
// Copy the selection, copy all, save the cover (only while one is selected).
void SetFileInfoCopyMenu(TMenuNode& menu, const TMenuState& t, bool coverSelected);

// Where a placeholder goes: the text for the template, or nothing when the
// settings window shows another page than the menu's.
std::wstring PlaceholderInsert(const std::wstring& menuKind, const std::wstring& placeholder, int shownPage,
                               bool targetIsEdit);

}  // namespace kq
