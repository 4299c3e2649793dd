// The Window and Playlist commands.
#include <string>

#include "commands/CommandExecutor.h"
#include "commands/CommandIds.h"
#include "commands/CommandPrefs.h"
#include "commands/LogHook.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

using X = TCommandExecutor;

// --- Window ---

void ControlPanel(X& x, int) {
  IMainWindowTarget& m = *x.t.main;
  // The pin is set before the toggle, while the panel is still hidden, and taken away afterwards
  // if the panel turns out not to be floating. It therefore outlasts the command only for a
  // floating panel.
  if (!m.IsCPanelVisible() && !m.PinnedByCommand()) m.SetPinnedByCommand(true);
  m.ToggleCPanel();
  if (!m.IsCPanelFloating()) m.SetPinnedByCommand(false);
  x.t.player->MapOSD();
}

void StayOnTop(X& x, int) {
  // With an index above 0 the command changes nothing. It only sets the model again from the
  // button, so that the menu mark matches the real state.
  if (x.St().stOnTopIdx > 0) {
    x.SetModel(L"App.StayOnTop", x.Button(kSlotOnTop) ? 1 : 0);
    return;
  }
  const bool on = !x.Button(kSlotOnTop);
  x.t.main->SetButtonDown(kSlotOnTop, on);
  x.WriteBool(L"FrontEnd.StayOnTop", on);
  x.t.main->SetStayOnTop(on);
  x.SetModel(L"App.StayOnTop", on ? 1 : 0);
  x.Osd(on ? L"OSD.StayOnTop.On" : L"OSD.StayOnTop.Off");
}

void Minimize(X& x, int) {
  // While the player is hidden through HidePlayer, whose state is then 1, minimizing is ignored.
  // HidePlayer calls ToggleMinimize itself and so is not stopped by this test.
  if (x.s.hidePlayer == 1) return;
  x.t.main->SetMinimizeRequested();
  x.t.main->ToggleMinimize();
}

void Maximize(X& x, int) {
  x.RestoreFirst();
  x.t.main->ResizeMaximize();
}

// The time-line strip after a switch of the window's mode.
void TimeLineRules(X& x) {
  x.t.main->SetTimeLineFlag(true);
  const TExecSettings& st = x.St();
  if (!st.stMinTL) return;
  // The strip shows in full screen, or in a window if stMinTLWindow allows it, and then only with
  // the control panel hidden, a file loaded and a player state other than 5. Callers run this
  // after the mode switch, because the button and the panel are read as they are now.
  const bool show = (x.Button(kSlotFullScreen) || st.stMinTLWindow) && !x.t.main->IsCPanelVisible() &&
                    x.Loaded() && x.t.player->State() != 5;
  x.t.main->PlaceTimeLine(show);
}

// The width FullScreen leaves for the video beside the playlist.
constexpr int kMinVideoWidth = 200;

// Switches both ways, choosing the direction from the full screen button. The playlist update and
// the control panel calls form pairs around the switch, so a return added between them would leave
// them open.
void FullScreen(X& x, int) {
  IMainWindowTarget& m = *x.t.main;
  const TExecSettings& st = x.St();
  m.SetTimeLineFlag(false);
  m.HideTimeLine();
  // An audio skin is maximized instead. This leaves before UpdateBegin, so no closing call is
  // owed.
  if (m.AudioSkinInUse()) {
    x.Execute(KQC_WINDOW_MAXIMIZE);
    return;
  }
  x.RestoreFirst();
  if (x.t.playlist) x.t.playlist->UpdateBegin();
  m.Handle_ControlPanelsState_SwitchModes_Before();
  if (m.IsButtonEnabled(kSlotFullScreen)) {
    if (!x.Button(kSlotFullScreen)) {
      CommandLog(L"To Fullscreen");
      // For renderer type 2 the player is told before the window grows, and on the way back only
      // after the window has its user size again.
      if (x.Loaded() && st.stRendererType == 2) x.t.player->SendEvent(0);
      // The windowed playlist width is saved before the resize, since the lines below give the
      // panel its full screen width. A maximized window does not overwrite the remembered size.
      x.t.prefs->WriteString(L"Nastr.Size.WidthPLOkno", std::to_wstring(m.PlaylistWidth()));
      if (!m.IsMaximized()) m.RememberWindowSize();
      m.ResizeFullScreen();
      const int fullWidth = m.FullScreenPlaylistWidth();
      if (m.PlaylistWidth() != fullWidth) m.SetPlaylistWidth(fullWidth);
      // Keeps the video at least 200 wide: in a window of 1000 with a playlist of 900, only 100
      // would remain, so the playlist is cut to 800.
      if (m.WindowWidth() - m.PlaylistWidth() < kMinVideoWidth) m.SetPlaylistWidth(m.WindowWidth() - kMinVideoWidth);
      m.FocusKQ(x.Button(kSlotOnTop));
    } else {
      CommandLog(L"To Windowed");
      // Read before ResizeUser, while the panel still has its full screen width. It goes both to
      // the window, for the next switch, and to the preferences.
      const int fullWidth = m.PlaylistWidth();
      m.SetFullScreenPlaylistWidth(fullWidth);
      x.t.prefs->WriteString(L"Nastr.Size.WidthPLFS", std::to_wstring(fullWidth));
      m.ResizeUser();
      if (x.Loaded() && st.stRendererType == 2) x.t.player->SendEvent(3);
    }
  }
  m.Handle_ControlPanelsState_SwitchModes_After();
  if (st.stOSDShowSize && x.t.player->HasVideo()) {
    CommandLog(L"OSD Show Size");
    m.OSD(std::to_wstring(m.VideoPanelWidth()) + L"x" + std::to_wstring(m.VideoPanelHeight()));
  }
  // The button is read again here and so describes the new mode, not the one the command started
  // in.
  if (x.Button(kSlotFullScreen) && x.t.windows->AdvPlaylistExists()) x.t.windows->AdvPlaylistToFront();
  TimeLineRules(x);
  if (x.t.playlist) x.t.playlist->UpdateEnd();
  if (m.IsPlaylistVisible()) x.t.grid->Repaint();
}

void OriginalSize(X& x, int) {
  IMainWindowTarget& m = *x.t.main;
  const TExecSettings& st = x.St();
  m.SetTimeLineFlag(false);
  m.HideTimeLine();
  x.RestoreFirst();
  // Leaving full screen goes through the command itself, so its width saving and panel handling
  // run too.
  if (x.Button(kSlotFullScreen)) x.Execute(KQC_WINDOW_FULLSCREEN);
  if (m.AudioSkinInUse() && m.IsMaximized()) {
    m.ResizeMaximize();
    m.ResizeCenter();
    m.CenterForm();
    return;
  }
  if (m.IsMaximized()) {
    m.ShowBrandBorder();
    m.SetMaximizedFlag(false);
  }
  if (m.PictureModelExists() && x.t.player->HasVideo()) {
    m.SetZoom(100, 100);
    m.SetOffset(0, 0);
    m.SetLastZoomPercent(100);
    // The flag is false only while the ratio is being set and true again afterwards. Both branches
    // that go through Execute run inside that span, so keep it around all three.
    x.s.aspectApplied = false;
    // With stVideoAspectRF on, a stored ratio of 2 runs command 313 and 3 runs 314. Other values
    // clear the ratio here, which needs its own GeometryChanged.
    if (st.stVideoAspectRF && st.stVideoAspectRatio == 2) {
      x.Execute(313);
    } else if (st.stVideoAspectRF && st.stVideoAspectRatio == 3) {
      x.Execute(314);
    } else {
      m.SetRatio(0, 0);
      m.GeometryChanged();
    }
    x.s.aspectApplied = true;
    if (st.stOnOpenResize)
      m.ResizeScaled(-1, false);
    else
      m.FitWindowToVideo();
  } else {
    m.ResizeUser();
  }
  m.ResizeCenter();
  m.CenterForm();
  TimeLineRules(x);
}

void PlaylistToggle(X& x, int) {
  IMainWindowTarget& m = *x.t.main;
  const TExecSettings& st = x.St();
  x.Prelude();
  m.SetExtHotKeyMarker(1);
  bool showed = m.ShowedByCmd(), hidden = m.HiddenByCmd();
  // Taken before anything is toggled. The flags below and the floating branch need the old state,
  // while the later IsPlaylistVisible calls want the new one.
  const bool visible = m.IsPlaylistVisible();
  // The two marks swap only when they agree with what is on screen: shown by command and visible
  // becomes hidden by command, and the reverse. If neither mark is set, both stay clear.
  if (showed && visible) {
    showed = false;
    hidden = true;
  } else if (hidden && !visible) {
    hidden = false;
    showed = true;
  }
  m.SetShowedHiddenByCmd(showed, hidden);
  if (m.IsPlaylistFloating()) {
    if (st.stPlaylistExternal)
      m.AdvancedPlaylist();
    else
      m.ShowPlayList(!visible, true);
  } else {
    if (st.stPlaylistExternal)
      m.AdvancedPlaylist();
    else
      m.ShowPlayList(!x.Button(kSlotPlaylist), true);
    // The button is read after the toggle, so the model gets the new state. A floating playlist
    // does not touch the model here.
    x.SetModel(L"Window.PlayList", x.Button(kSlotPlaylist) ? 1 : 0);
  }
  if (m.IsPlaylistVisible() && x.t.grid->Exists() && x.t.grid->IsVisible() && st.stFocusPL) x.t.grid->SetFocus();
  if (x.FolderModeDocked()) {
    // The folder panel is built on first use. It is built even if the playlist has just been
    // hidden, but shown only when the playlist is visible.
    if (!x.t.windows->FolderModeBuilt()) x.t.windows->AdvDirBuild();
    if (m.IsPlaylistVisible()) x.t.windows->AdvDirShow();
  }
}

void ExternalPlaylist(X& x, int) {
  x.Prelude();
  if (x.FolderModeDocked()) {
    if (!x.t.windows->FolderModeBuilt()) x.t.windows->AdvDirBuild();
    x.t.windows->AdvDirShow();
  } else {
    x.t.main->AdvancedPlaylist();
  }
  x.SetModel(L"Window.PlayList", x.Button(kSlotPlaylist) ? 1 : 0);
}

void FolderModeSwitch(X& x, int) {
  // Folder mode cannot be switched while the playlist is external.
  if (!x.St().stPlaylistExternal) x.t.windows->SwitchAdvDir(!x.St().stAdvDir);
}

void PlaylistSize(X& x, int) { x.t.main->PLAYLIST_SIZE(); }

void FoldersPanel(X& x, int) {
  if (x.FolderMode()) x.t.windows->AdvDirToggleFoldersPanel();
}

void SaveWindowSize(X& x, int) {
  // The full screen size is never saved as the user size. LoadWindowSize, by contrast, leaves full
  // screen first and then applies the saved size.
  if (!x.Button(kSlotFullScreen)) x.t.main->SaveUserWindowSize();
}

void LoadWindowSize(X& x, int) {
  if (x.Button(kSlotFullScreen)) x.Execute(KQC_WINDOW_FULLSCREEN);
  x.t.main->LoadUserWindowSize();
}

void HidePlayer(X& x, int) {
  // Alternates between 1, hidden, and 2, brought back; any starting value other than 1 leads to 1.
  // It is set before the toggle, so the new state is in place when the window changes.
  x.s.hidePlayer = x.s.hidePlayer == 1 ? 2 : 1;
  x.t.main->ToggleMinimize();
}

// --- Playlist ---

void SearchBar(X& x, int) {
  if (x.FolderMode() || !x.t.grid->Exists()) return;
  IMainWindowTarget& m = *x.t.main;
  const bool visible = !m.IsSearchBarVisible();
  m.SetSearchBarVisible(visible);
  x.St().stSearchBoxVisible = visible;
  x.WriteBool(L"Playlist.SearchBoxVisible", visible);
  m.ResetPlaylistSearch();
  // Visibility of the bar is remembered, and the search box focused, only when the playlist itself
  // can be seen.
  if (m.IsPlaylistVisible()) m.RememberSearchBarVisible(visible);
  if (m.IsPlaylistVisible() && visible) m.FocusSearchBox();
  m.StopInkSearchTimer();
}

void Favourites(X& x, int) {
  // Off, though the panel was built once and is kept: the mode is entered again.
  if (!x.St().stAdvDir && !x.St().stPlaylistExternal) x.t.windows->ToggleAdvDir(true);
  // Tested again because the switch above is skipped for an external playlist, and the favourites
  // need folder mode.
  if (!x.FolderMode()) return;
  x.t.windows->ShowFavourites();
  x.Prelude();
}

void FavouriteFolder(X& x, int) {
  const std::wstring folder = x.t.prefs->ReadString(L"PLDir.MyPath");
  if (x.t.system->DirectoryExists(folder)) x.t.windows->AdvDirGoToFolder(folder);
}

void PlaySelected(X& x, int) {
  if (x.FolderModeDocked()) {
    if (!x.t.windows->FolderModeBuilt()) x.t.windows->AdvDirBuild();
    x.t.windows->AdvDirPlaySelected();
    return;
  }
  // Playing starts from the grid, so a selection made in the separate playlist window is copied
  // there first.
  if (x.t.windows->AdvPlaylistExists() && x.t.windows->AdvPlaylistVisible())
    x.t.windows->AdvPlaylistSelectionToGrid();
  x.t.grid->PlaySelection(true);
}

void NextPrev(X& x, int id) {
  const bool next = id == KQC_PLAYLIST_NEXT;
  IWindowsTarget& w = *x.t.windows;
  // The first open place takes the key: docked folder mode, file browser, subtitle browser, and
  // last the playlist if it exists and is not busy.
  if (x.FolderModeDocked()) {
    if (next)
      w.AdvDirNext();
    else
      w.AdvDirPrev();
  } else if (w.FileBrowserExists()) {
    if (next)
      w.FileBrowserTVItemNext();
    else
      w.FileBrowserTVItemPrev();
  } else if (w.SubsBrowserExists()) {
    if (next)
      w.SubsBrowserItemNext();
    else
      w.SubsBrowserItemPrev();
  } else if (x.t.playlist && !x.PlaylistBusy()) {
    // Set before the move, so it already holds while Next or Prev runs.
    MovedByUser = true;
    if (next) {
      x.t.playlist->Next();
    } else {
      x.t.main->RefreshPlaylistButtons();
      x.t.playlist->Prev();
    }
  }
}

void AddFiles(X& x, int) {
  if (x.FolderMode()) return;
  x.Prelude();
  if (x.t.windows->FileBrowserExists())
    x.t.windows->FileBrowserAddToList();
  else
    x.t.app->PlayListAddFiles();
}

void AddFolder(X& x, int) {
  if (x.FolderMode()) return;
  x.Prelude();
  x.t.app->PlayListAddFolder();
}

void Remove(X& x, int) {
  // In folder mode there is no list entry to take out, so this command deletes the selected files
  // from disk through RemoveFromDisk. Only outside folder mode does it leave the files alone.
  if (x.FolderMode())
    x.Execute(KQC_PLAYLIST_DELETE_FROM_DISK);
  else
    x.t.grid->Delete();
}

void RemoveFromDisk(X& x, int) {
  if (x.FolderMode()) {
    x.t.windows->AdvDirDeleteSelected();
    return;
  }
  if (!x.t.grid->AnySelected()) return;
  // The preference is handed to the dialog call rather than tested here, so the call is made
  // either way.
  x.t.windows->ShowDelFiles(x.t.prefs->ReadBool(L"DeleteFilesDialog.DontShow"));
  x.Prelude();
  x.t.grid->Repaint();
}

void ClearList(X& x, int) {
  if (x.FolderMode() || !x.t.playlist) return;
  TPlayList& pl = *x.t.playlist;
  if (x.Loaded() && !x.St().stAdvDir) {
    // Runs from the end, so a deletion does not shift the entries still to be visited. The playing
    // entry gets command 103 before it is removed.
    for (int32_t i = pl.Count() - 1; i >= 0; --i) {
      if (i >= pl.Count()) continue;  // a stop may have changed the list
      if (i == pl.GetPlayPos()) x.Execute(103);
      // Checked again because the command just run may have shortened the list. If 5 entries
      // shrink to 2 at index 4, nothing is deleted for 4, 3 and 2 are skipped above, and the loop
      // goes on at 1.
      if (i < pl.Count()) pl.DeleteEntry(i);
    }
    x.t.main->RefreshPlaylistButtons();
    x.t.main->RebuildCaption();
  } else {
    pl.Clear();
  }
}

void SaveList(X& x, int) {
  x.Prelude();
  x.t.app->PlayListSaveAs();
}

void Report(X& x, int) { x.t.main->Report(); }

void MoveUpDown(X& x, int id) {
  if (x.FolderMode()) return;
  if (id == 263)
    x.t.grid->MoveUp();
  else
    x.t.grid->MoveDown();
}

void Sort(X& x, int) {
  if (x.t.playlist) x.t.playlist->SortByTitle();
  x.t.grid->Scrolling();
}

void VisualShuffle(X& x, int) {
  if (x.t.playlist) x.t.playlist->VisualShuffle();
  x.t.grid->Scrolling();
}

void Shuffle(X& x, int) {
  if (x.t.playlist) x.t.playlist->Shuffle();
  if (x.t.windows->AdvPlaylistExists()) x.t.windows->AdvPlaylistShuffleRefresh();
}

void Repeat(X& x, int) {
  // The button holds the current state. Its opposite is passed to the button, the preference, the
  // model and the message, so the four stay equal.
  const bool on = !x.Button(kSlotRepeat);
  x.t.main->SetButtonDown(kSlotRepeat, on);
  x.WriteBool(L"Playlist.Repeat", on);
  x.SetModel(L"PList.Repeat", on ? 1 : 0);
  x.Osd(on ? L"OSD.RepeatList.On" : L"OSD.RepeatList.Off");
  x.t.main->RebuildCaption();
}

void RepeatOneFile(X& x, int) {
  const bool on = !x.t.prefs->ReadBool(L"Playlist.RepeatOneFile");
  x.WriteBool(L"Playlist.RepeatOneFile", on);
  if (x.t.playlist) x.t.playlist->Settings.stRepeatOneFile = !x.t.playlist->Settings.stRepeatOneFile;
  x.Osd(on ? L"OSD.RepeatOneFile.On" : L"OSD.RepeatOneFile.Off");
  x.t.grid->Repaint();
}

void Bookmarks(X& x, int) {
  const bool on = !x.Button(kSlotBookmarks);
  x.t.main->SetButtonDown(kSlotBookmarks, on);
  x.WriteBool(L"Playlist.ShowBookmarks", on);
  x.SetModel(L"PList.ShowMarks", on ? 1 : 0);
  x.t.grid->SetShowBookmarks(on);
  // The message follows what the grid reports after the change, not the requested value.
  x.Osd(x.t.grid->ShowBookmarks() ? L"OSD.BookmarksOn" : L"OSD.BookmarksOff");
  x.t.grid->Scrolling();
  x.t.grid->Repaint();
}

void JumpToFile(X& x, int) {
  x.t.windows->ShowJumpToFile();
  x.Prelude();
}

void ShowLocation(X& x, int) { x.t.grid->SearchFilesSelected(); }

void Rename(X& x, int) { x.t.main->RenameFileName(); }

void Manager(X& x, int) {
  x.t.windows->ShowPlManager();
  x.Prelude();
}

void SkipMark(X& x, int) {
  if (x.t.playlist) x.t.playlist->SetSkippedSelected();
}

void SelectAll(X& x, int) { x.t.grid->SelectAll(); }

void AddUrl(X& x, int) {
  OpenUrlWindow(x, true);
  x.Prelude();
}

// NextPrev and MoveUpDown serve two ids each and test for just one of them, so any further id
// bound to them would act as the second.
constexpr TCommandRow kRows[] = {
    {200, &ControlPanel}, {201, &StayOnTop}, {202, &Minimize}, {203, &Maximize},
    {204, &FullScreen}, {205, &OriginalSize}, {206, &PlaylistToggle}, {207, &ExternalPlaylist},
    {208, &FolderModeSwitch}, {209, &PlaylistSize}, {210, &FoldersPanel}, {211, &SaveWindowSize},
    {212, &LoadWindowSize}, {213, &HidePlayer},
    {250, &SearchBar}, {251, &Favourites}, {252, &FavouriteFolder}, {253, &PlaySelected},
    {254, &NextPrev}, {255, &NextPrev}, {256, &AddFiles}, {257, &AddFolder}, {258, &Remove},
    {259, &RemoveFromDisk}, {260, &ClearList}, {261, &SaveList}, {262, &Report},
    {263, &MoveUpDown}, {264, &MoveUpDown}, {265, &Sort}, {266, &VisualShuffle}, {267, &Shuffle},
    {268, &Repeat}, {269, &RepeatOneFile}, {270, &Bookmarks}, {271, &JumpToFile},
    {272, &ShowLocation}, {273, &Rename}, {274, &Manager}, {275, &SkipMark}, {276, &SelectAll},
    {277, &AddUrl},
};

}  // namespace

std::span<const TCommandRow> WindowPlaylistCommands() { return kRows; }

}  // namespace kq
