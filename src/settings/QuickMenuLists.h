#pragma once
// The quick-menu lists the Interface page edits: 27 lists of command
// tokens (";" between, "-1" a separator) under "Popup", the catalogue of
// commands a list may hold, and the editing steps of the two list boxes,
// kept free of windows.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kq {

inline constexpr int kQuickMenus = 27;
inline constexpr int kPlaylistMenu = 13;  // the one that stands for the playlist's menu

struct TQuickMenu {
  int Command;            // 0 for the playlist's menu
  const wchar_t* Element; // the element under "Popup"
  bool Enabled;           // default flag
  const wchar_t* Items;   // default list
};

const std::array<TQuickMenu, kQuickMenus>& QuickMenus();
// The language key of a menu's caption in the chooser.
std::wstring QuickMenuCaptionKey(int index);
std::wstring QuickMenuItemsKey(int index);
std::wstring QuickMenuEnablKey(int index);
// The default a left click on the reset button gives (the add-files menu
// without 277) and the one a right click writes (preferences with 3155).
std::wstring QuickMenuLeftDefault(int index);
std::wstring QuickMenuRightDefault(int index);

// The fixed catalogue text.
const wchar_t* QuickMenuCatalogue();
// The line shown for a separator: 57 "-".
const std::wstring& SeparatorLine();

// One entry of a list box: the text shown and its token.
struct TMpop {
  std::wstring Name;
  std::wstring Num;
  bool operator==(const TMpop&) const = default;
};

// A list text as entries; `text` gives a token's shown text ("Command." + token).
std::vector<TMpop> LoadMenuList(const std::wstring& list, const std::function<std::wstring(const std::wstring&)>& text);
// The token of the first catalogue entry with exactly this text; "-1" for none.
std::wstring MenuItemIdByName(const std::vector<TMpop>& catalogue, const std::wstring& name);
// The shown entries back as a list text, each token found by its text.
std::wstring StoreMenuList(const std::vector<TMpop>& catalogue, const std::vector<std::wstring>& shown);

// The list being edited and its selection (-1 none).
struct TMenuEdit {
  std::vector<std::wstring> Lines;
  int Sel = -1;
  bool operator==(const TMenuEdit&) const = default;
};
void AddEntry(TMenuEdit& e, const std::wstring& line);
void DeleteEntry(TMenuEdit& e);
void MoveEntry(TMenuEdit& e, int by);

struct TMenuButtons {
  bool Up = false, Down = false, Del = false;
  bool operator==(const TMenuButtons&) const = default;
};
TMenuButtons MenuButtons(const TMenuEdit& e);

// The first line holding `search` (case ignored), -1 for none.
int FindFirst(const std::vector<std::wstring>& lines, const std::wstring& search);
// Up or Down in the search field: the next line holding the text in that
// direction, or one step with an empty text; the selection stays at the ends.
int FindNext(const std::vector<std::wstring>& lines, int sel, const std::wstring& search, bool down);

}  // namespace kq
