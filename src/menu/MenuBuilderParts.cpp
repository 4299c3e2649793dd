// The quick popups, the special menus of single controls and the playlist,
// navigation and subtitle submenus. Until their builders are written here,
// each gives the smallest menu that is still true: the user's list where
// one exists, else nothing.
#include "commands/CommandTable.h"
#include "menu/MenuModel.h"

namespace kq {

void TMenuBuilder::SetQuickCustom(TMenuNode& root, int id) {
  const TCommandInfo* info = FindCommand(id);
  if (info && info->symbol) {
    const std::string sym = info->symbol;
    ShowCustomPopupList(root, std::wstring(sym.begin(), sym.end()));
  }
}
void TMenuBuilder::SetQuickMenu(TMenuNode& root) { SetQuickCustom(root, 105); }
void TMenuBuilder::SetQuickSkin(TMenuNode&) {}
void TMenuBuilder::SetQuickOnTop(TMenuNode&) {}
void TMenuBuilder::SetQuickVideo(TMenuNode&) {}
void TMenuBuilder::SetQuickVideo_Rend(TMenuNode&) {}
void TMenuBuilder::SetQuickVideo_Filter(TMenuNode&) { QuickVideoMenuShown = true; }
void TMenuBuilder::SetReg(TMenuNode&) {}
void TMenuBuilder::SetPosDur(TMenuNode&, TPopupFlags& flags) { flags.PosDurPop = false; }
void TMenuBuilder::SetFavorite(TMenuNode&) {}
void TMenuBuilder::SetPlayListMenu(TMenuNode& root) { AddPlaylistMenu(root); }
void TMenuBuilder::SetAdvDir(TMenuNode&) {}
void TMenuBuilder::SetTimeLine(TMenuNode&) {}
void TMenuBuilder::AddPlaylistMenu(TMenuNode& parent) {
  AddCustomItems(parent, State().PrefText(L"Popup.PlayList.Items"));
}
void TMenuBuilder::AddNavigationMenu(TMenuNode&) {}
void TMenuBuilder::AddSubtitleList1(TMenuNode&) {}
void TMenuBuilder::AddSubtitleList2(TMenuNode&) {}
void TMenuBuilder::AddPlaylistFiles(TMenuNode&, bool) {}

}  // namespace kq
