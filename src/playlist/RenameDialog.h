#pragma once
// The rename dialog's choices by mode: which parts show, which edit takes
// the focus, whether the file name can be changed.
#include <string>

namespace kq {

enum class TRenameMode { FileName = 0, BookmarkTitle = 1, UrlTitle = 2, EntryFileAndTitle = 3 };

struct TRenameLayout {
  bool ShowPath = true;       // lblIn
  bool ShowNamePanel = true;  // pName and its separator
  bool ShowTitle = true;      // lblTitle
  bool ShowTitlePanel = true; // pTitle and its separator
  bool ShowBlocked = true;    // cbBlockedTitle
  bool CenterTitle = false;
  bool FocusTitle = false;    // else the file-name edit
  bool NameEnabled = true;    // edtOut; off when the path is not a file
  bool PathStruck = false;    // lblIn struck out
  bool BlockedEnabled = true; // cbBlockedTitle follows "Playlist.Tags"
  std::wstring NameLabelKey = L"uRename.NewName";
};

TRenameLayout RenameLayout(TRenameMode mode, bool pathExists, bool playlistTags);

// Where an edit goes beside its label when the font is large (above 12).
int CenteredEditTop(int labelTop, int labelHeight, int editHeight);

}  // namespace kq
