#include "settings/TagMenu_win.h"

#include <vector>

#include "core/LanguageManager.h"
#include "mainwindow/MainForm.h"
#include "menu/CopyMenus.h"
#include "menu/MenuModel.h"
#include "settings/ConfigWindow_win.h"

namespace kq {

namespace {

void Build(HMENU menu, const TMenuNode& node, std::vector<std::wstring>& names) {
  for (const TMenuNode& item : node.Items) {
    if (!item.Items.empty()) {
      HMENU sub = CreatePopupMenu();
      Build(sub, item, names);
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), item.Caption.c_str());
    } else {
      names.push_back(item.Name);
      AppendMenuW(menu, MF_STRING, names.size(), item.Caption.c_str());
    }
  }
}

}  // namespace

std::wstring PickOsdInfoTag(HWND owner, TTagMenuFill fill) {
  TMenuState state;
  state.Lang = [](const std::wstring& key) { return LangStr(key); };
  TMenuNode root;
  (fill ? fill : SetOsdInfoMenu)(root, state);
  std::vector<std::wstring> names;
  HMENU menu = CreatePopupMenu();
  Build(menu, root, names);
  POINT pt{};
  GetCursorPos(&pt);
  // With the main window on top the settings window's keep-on-top timer
  // rests while the menu is open, so the menu stays above both.
  const bool wasPaused = TopTimerPaused;
  HWND main = frMain ? frMain->Handle() : nullptr;
  if (main && (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST)) TopTimerPaused = true;
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, owner, nullptr);
  TopTimerPaused = wasPaused;
  DestroyMenu(menu);
  return chosen > 0 && chosen <= static_cast<int>(names.size()) ? names[static_cast<size_t>(chosen - 1)] : L"";
}

}  // namespace kq
