// The rename dialog's layout rules.
#include "playlist/RenameDialog.h"

namespace kq {

TRenameLayout RenameLayout(TRenameMode mode, bool pathExists, bool playlistTags) {
  TRenameLayout l;
  switch (mode) {
    case TRenameMode::BookmarkTitle:
      l.NameLabelKey = L"uRename.NewTitle";
      l.CenterTitle = true;
      l.ShowBlocked = false;
      l.ShowPath = false;
      l.ShowNamePanel = false;
      l.FocusTitle = true;
      break;
    case TRenameMode::UrlTitle:
      l.ShowNamePanel = false;
      l.FocusTitle = true;
      break;
    case TRenameMode::FileName:
      l.ShowTitle = false;
      l.ShowTitlePanel = false;
      break;
    case TRenameMode::EntryFileAndTitle: break;
  }
  // An address is no file: its name edit stays as it is.
  if (mode != TRenameMode::UrlTitle && !pathExists) {
    l.NameEnabled = false;
    l.PathStruck = true;
  }
  l.BlockedEnabled = playlistTags;
  return l;
}

int CenteredEditTop(int labelTop, int labelHeight, int editHeight) {
  return labelTop + (labelHeight - editHeight) / 2;
}

}  // namespace kq
