#include "settings/TagMenu_win.h"

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "menu/CopyMenus.h"
#include "menu/FullPopupMenu_win.h"
#include "settings/ConfigWindow_win.h"

namespace kq {

namespace {

// The placeholder menus are the player's own menus: the chosen item's
// placeholder is kept for the page, which inserts it.
class TPickHost : public TPlainMenuHost {
 public:
  std::wstring Chosen;
  void ItemClicked(TFullPopupMenu& menu, const TMenuClick& click) override {
    menu.Visible = false;
    Chosen = click.Name;
  }
  void LogLine(const std::wstring& line) override { LogWrite(line); }
};

}  // namespace

std::wstring PickOsdInfoTag(HWND owner, TTagMenuFill fill) {
  TMenuState state;
  state.Lang = [](const std::wstring& key) { return LangStr(key); };
  TMenuNode root;
  (fill ? fill : SetOsdInfoMenu)(root, state);
  TPickHost host;
  TFullPopupMenu menu(&host);
  menu.Show(root);
  POINT pt{};
  GetCursorPos(&pt);
  // With the main window on top the settings window's keep-on-top timer
  // rests while the menu is open, so the menu stays above both.
  const bool wasPaused = TopTimerPaused;
  HWND main = frMain ? frMain->Handle() : nullptr;
  if (main && (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST)) TopTimerPaused = true;
  menu.Popup(pt.x, pt.y, TControl::FromHandle(owner));
  TopTimerPaused = wasPaused;
  return host.Chosen;
}

}  // namespace kq
