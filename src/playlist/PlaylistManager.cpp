// The named playlists of the preferences folder.
#include "playlist/PlaylistManager.h"

#include <algorithm>
#include <system_error>

#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"
#include "playlist/PlayListText.h"

namespace kq {
namespace {

// Adds the separator only where it is lacking, so `C:\Lists` and `C:\Lists\` give the same text.
// An empty folder stays empty, since a lone backslash would name the root of the drive.
std::wstring WithSlash(std::wstring dir) {
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  return dir;
}

}  // namespace

bool IPlManagerHost::MoveFileTo(const std::wstring& from, const std::wstring& to, std::wstring& why) {
  std::error_code ec;
  // std::filesystem::rename replaces an existing file, so a taken target has to be turned into an
  // error before it is called.
  if (std::filesystem::exists(FsPath(to), ec)) ec = std::make_error_code(std::errc::file_exists);
  else std::filesystem::rename(FsPath(from), FsPath(to), ec);
  if (ec) why = Utf8ToUtf16(ec.message());
  return !ec;
}

bool IPlManagerHost::CopyFileTo(const std::wstring& from, const std::wstring& to, std::wstring& why) {
  std::error_code ec;
  // With copy_options::none an existing target is itself an error, so unlike the move this needs
  // no test beforehand.
  std::filesystem::copy_file(FsPath(from), FsPath(to), std::filesystem::copy_options::none, ec);
  if (ec) why = Utf8ToUtf16(ec.message());
  return !ec;
}

TBox PlaceManager(const TPlManagerBounds& b, const TBox& wa, const TBox& mon) {
  // The upper limit is raised to the minimum because std::clamp is undefined when its low bound
  // exceeds its high one. On a monitor 1920 wide, a stored 300 gives 365 and 5000 gives 1920.
  const int w = std::clamp(b.Width, 365, std::max(mon.Right - mon.Left, 365));
  const int h = std::clamp(b.Height, 200, std::max(mon.Bottom - mon.Top, 200));
  const int left = (b.Left < wa.Left || b.Left > wa.Right) ? wa.Left : b.Left;
  const int top = (b.Top < wa.Top || b.Top > wa.Bottom) ? wa.Top : b.Top;
  return {left, top, left + w, top + h};
}

// Rebuilds the rows from disk and drops the previous selection, so a caller that needs an old
// row's path must copy it first. Latest has to be up to date before the call, as it decides both
// the extra row and Selected.
void TPlaylistManager::RefreshList() {
  rows_.clear();
  Selected = -1;
  const std::wstring dir = WithSlash(prefsDir_);
  // Both folders get a trailing separator, so a difference in that alone does not count. With
  // `D:\Other\Mix.kqp` in use the first row reads `..\Mix`.
  if (!Latest.empty() && !SameText(WithSlash(ExtractFilePath(Latest)), dir))
    rows_.push_back({L"..\\" + ExtractFileNameNoExt(Latest), Latest});
  std::error_code ec;
  std::vector<std::wstring> names;
  // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends. A
  // failed type check skips only that file, because the increment after `continue` sets `ec` anew.
  for (std::filesystem::directory_iterator it(FsPath(dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::wstring name = it->path().filename().wstring();
    if (SameText(ExtractFileExt(name), L".kqp")) names.push_back(name);
  }
  // The host file system's order is not Windows'; name order stands in for it.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return CompareText(a, b) < 0; });
  for (const auto& n : names) rows_.push_back({ExtractFileNameNoExt(n), dir + n});
  for (size_t i = 0; i < rows_.size(); ++i) {
    // The whole path is compared, since an outside list may share its name with one in the folder.
    // Without a match Selected stays -1, which the commands answer with NothingSelected.
    if (rows_[i].Path == Latest) {
      Selected = static_cast<int32_t>(i);
      break;
    }
  }
}

std::wstring TPlaylistManager::SelectedText() const {
  // Selected is a public field that callers may set to anything, so it is checked before it is
  // used as an index.
  return Selected >= 0 && Selected < static_cast<int32_t>(rows_.size()) ? rows_[static_cast<size_t>(Selected)].Text
                                                                          : std::wstring();
}

std::wstring TPlaylistManager::SavePath() const {
  return Latest.empty() ? WithSlash(prefsDir_) + L"Untitled.kqp" : Latest;
}

TPlManResult TPlaylistManager::Fail(TPlManFailure::TStep step, const std::wstring& path, const std::wstring& why) {
  Failure = {step, path, why};
  return TPlManResult::Failed;
}

// Builds the new path beside the selected file, not in the preferences folder: `D:\Other\Mix.kqp`
// renamed to Rock stays in `D:\Other`. Selected must have been checked by the caller.
std::wstring TPlaylistManager::Target(const std::wstring& name) const {
  const std::wstring& from = rows_[static_cast<size_t>(Selected)].Path;
  return ExtractFilePath(from) + name + L".kqp";
}

TPlManResult TPlaylistManager::Add(const std::wstring& name) {
  if (name.empty()) return TPlManResult::EmptyName;
  if (!IsPlainFileName(name)) return TPlManResult::BadName;
  const std::wstring path = WithSlash(prefsDir_) + name + L".kqp";
  if (FileExists(path)) return TPlManResult::NameExists;
  // Placed after the name checks, so that a refused name does not interrupt playback.
  host_.StopIfLoaded();
  // The list in use is kept on disk and the new file made before anything
  // changes: a failure leaves the list and its file as they were.
  std::wstring why;
  // An empty list whose file is gone is not saved, which would bring the file back. Entries
  // without a file of their own go to the path SavePath gives.
  if ((!Latest.empty() && FileExists(Latest)) || !host_.PlayListEmpty()) {
    if (!host_.SavePlayList(SavePath(), why)) return Fail(TPlManFailure::TStep::Save, SavePath(), why);
  }
  if (!host_.SaveEmptyTo(path, why)) return Fail(TPlManFailure::TStep::Create, path, why);
  Latest = path;
  host_.ClearPlayList();
  host_.SetLatest(Latest);
  host_.Changed();
  RefreshList();
  return TPlManResult::Ok;
}

TPlManResult TPlaylistManager::Select() {
  if (Selected < 0 || Selected >= static_cast<int32_t>(rows_.size())) return TPlManResult::NothingSelected;
  std::wstring why;
  // The outgoing list is written first because loading replaces it in memory. If that fails,
  // Latest and the loaded list are still the old ones.
  if ((!Latest.empty() || !host_.PlayListEmpty()) && !host_.SavePlayList(SavePath(), why))
    return Fail(TPlManFailure::TStep::Save, SavePath(), why);
  Latest = rows_[static_cast<size_t>(Selected)].Path;
  host_.LoadPlayList(Latest);
  host_.SetLatest(Latest);
  host_.Changed();
  return TPlManResult::Ok;
}

TPlManResult TPlaylistManager::Rename(const std::wstring& newName) {
  if (Selected < 0 || Selected >= static_cast<int32_t>(rows_.size())) return TPlManResult::NothingSelected;
  if (newName.empty()) return TPlManResult::EmptyName;
  if (!IsPlainFileName(newName)) return TPlManResult::BadName;
  // `from` is a copy, as RefreshList clears the rows it comes from.
  const std::wstring from = rows_[static_cast<size_t>(Selected)].Path, to = Target(newName);
  if (FileExists(to)) return TPlManResult::NameExists;
  std::wstring why;
  if (!host_.MoveFileTo(from, to, why)) return Fail(TPlManFailure::TStep::Move, from, why);
  // When the list in use is renamed, Latest must follow, or the next save would write to the old
  // path. After renaming another list, RefreshList moves the selection back to the one in use.
  if (from == Latest) {
    Latest = to;
    host_.SetLatest(Latest);
  }
  RefreshList();
  return TPlManResult::Ok;
}

TPlManResult TPlaylistManager::Copy(const std::wstring& newName) {
  if (Selected < 0 || Selected >= static_cast<int32_t>(rows_.size())) return TPlManResult::NothingSelected;
  if (newName.empty()) return TPlManResult::EmptyName;
  if (!IsPlainFileName(newName)) return TPlManResult::BadName;
  const std::wstring to = Target(newName);
  if (FileExists(to)) return TPlManResult::NameExists;
  std::wstring why;
  if (!host_.CopyFileTo(rows_[static_cast<size_t>(Selected)].Path, to, why))
    return Fail(TPlManFailure::TStep::Copy, to, why);
  // RefreshList selects the list in use, so the source's path is kept to select its row again. The
  // copy of an outside list lands in that outside folder and gets no row.
  const std::wstring keep = rows_[static_cast<size_t>(Selected)].Path;
  RefreshList();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Path == keep) Selected = static_cast<int32_t>(i);
  return TPlManResult::Ok;
}

TPlManResult TPlaylistManager::Delete() {
  if (Selected < 0 || Selected >= static_cast<int32_t>(rows_.size())) return TPlManResult::NothingSelected;
  const size_t row = static_cast<size_t>(Selected);
  const std::wstring path = rows_[row].Path;
  // A list that is not in use loses just its file; playback and the loaded entries are left alone.
  if (path != Latest) {
    DeleteFileAt(path);
    RefreshList();
    return TPlManResult::Ok;
  }
  host_.StopIfLoaded();
  DeleteFileAt(path);
  // Cleared without saving, since a save would write the deleted file again.
  host_.ClearPlayList();
  if (rows_.size() < 2) {
    Latest.clear();
  } else {
    // The rows still include the deleted one, so the neighbour is found by index: of three rows,
    // deleting row 1 picks row 2, and deleting row 2 picks row 1. With at least two rows, `row -
    // 1` cannot go below zero.
    Latest = rows_[row + 1 < rows_.size() ? row + 1 : row - 1].Path;
    host_.LoadPlayList(Latest);
  }
  // Must come after the neighbour is chosen, because it discards the rows read above and selects
  // by the new Latest.
  RefreshList();
  host_.SetLatest(Latest);
  host_.Changed();
  return TPlManResult::Ok;
}

}  // namespace kq
