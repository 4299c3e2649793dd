// The file-information window of the main window: opened for the playing
// entry (or the playlist's selection), refilled for another entry, closed
// by a second request for the entry it shows.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "commands/CommandMessages_win.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "mainwindow/FileInfoWindow_win.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/FileSystem.h"
#include "playback/FileInfoText.h"
#include "playback/Player.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

constexpr UINT_PTR kReopenInfoTimer = 0x4B60;  // apart from the form's own timers' ids

// The drive of a local path answers (a removable drive or a disc may be empty).
bool DriveReady(const std::wstring& path) {
  // A path without a drive letter, such as a network share or a URL, counts as ready without a
  // query.
  if (path.size() < 3 || path[1] != L':') return true;
  const std::wstring root = path.substr(0, 3);
  const UINT type = GetDriveTypeW(root.c_str());
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return false;
  if (type != DRIVE_REMOVABLE && type != DRIVE_CDROM) return true;
  // Without this mode Windows could put up its own dialog for an empty drive. The mode belongs to
  // the whole process, so the old one goes back right after the query.
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  const bool ready = GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
  SetErrorMode(mode);
  return ready;
}

}  // namespace

void TfrMain::FreeInfoWindow(TfrInfo* info) { delete info; }

void TfrMain::FileInfo(int32_t entryIndex) {
  // entryIndex only has to name an existing entry; the row shown is picked below from the play
  // position or the grid's selection. The count check also keeps last at 0 or more, which
  // std::clamp needs.
  if (!list_ || list_->Count() == 0 || !list_->GetEntryByIndex(entryIndex)) return;
  const int32_t last = list_->Count() - 1;
  int32_t idx;
  if (!PlayListVisible() && !LoadedFileName().empty()) {
    // In a list of 5 a play position of -1 becomes 0 and one of 7 becomes 4; the corrected value
    // is stored back.
    idx = std::clamp(list_->GetPlayPos(), 0, last);
    if (idx != list_->GetPlayPos()) list_->SetPlayPos(idx);
  } else {
    const int32_t sel = playGrid_ ? playGrid_->State.SelIndex : -1;
    idx = std::clamp(sel, 0, last);
    if (playGrid_ && idx != sel) playGrid_->SelectItem(idx);
  }
  TPlayEntry* e = list_->GetEntryByIndex(idx);
  if (!e) return;
  LogWrite(L"FileInfo: Calling RetrieveInfo");
  if (player_ && player_->RetrieveInfo) player_->RetrieveInfo(*e);
  if (!info_) info_.reset(new TfrInfo);
  info_->SetWorkIdx(e);
  // A size still at 0 is read before FormatFileInfo builds the text. The drive test stands before
  // FileExists, so an empty drive ends the chain there.
  if (MainSettings().stPlayListTypLoad > 0 && !e->IsURL && DriveReady(e->PathFileName) && FileExists(e->PathFileName) &&
      e->FileSize == 0)
    e->FileSize = static_cast<int64_t>(TSystemHelper::GetFileSize(e->PathFileName));
  info_->ProcessInfo(FormatFileInfo(*e));
  info_->ShowInFront();
}

void TfrMain::FileInformation() {
  if (!CommandEnabled(60) || LoadedFileName().empty()) return;
  if (info_) {
    // info_ is emptied before Close, so code running during the close finds no window here, and
    // freeing is left to Release alone.
    TfrInfo* info = info_.release();
    info->Close();
    info->Release();  // freed once none of its handlers runs
    return;
  }
  if (list_) FileInfo(list_->GetPlayPos());
}

void TfrMain::FileInfoRequest(int32_t entryIndex) {
  const TPlayEntry* asked = list_ ? list_->GetEntryByIndex(entryIndex) : nullptr;
  if (info_ && info_->Visible() && asked && asked == info_->WorkIdx()) {
    FileInformation();
    return;
  }
  FileInfo(entryIndex);
}

void TfrMain::ReopenInfoWindow() {
  if (!info_ || !info_->Visible()) return;
  TfrInfo* info = info_.release();
  info->Close();
  info->Release();
  // The callback kills its own timer, so command 60 is posted once, about 300 ms after the close.
  SetTimer(Handle(), kReopenInfoTimer, 300, [](HWND h, UINT, UINT_PTR id, DWORD) {
    KillTimer(h, id);
    PostCommand(60);
  });
}

void TfrMain::SettingsWindowToFront() {
  struct Found {
    HWND window = nullptr;
  } found;
  // The enumeration finishes before this call returns, so handing out the address of the local is
  // valid; FALSE from the callback stops it at the first visible match.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (!IsWindowVisible(w) || wcscmp(cls, L"KQConfig") != 0) return TRUE;
        reinterpret_cast<Found*>(lp)->window = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (!found.window) return;
  BringWindowToTop(found.window);
  SetForegroundWindow(found.window);
}

}  // namespace kq
