// Deleting files of the playlist from disk.
#include "playlist/DeleteFiles.h"

#include "core/StringHelpers.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playlist/PlayGridModel.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

// Builds the texts for the delete question, removes the chosen files together with their playlist
// entries, and encodes lines for the deletion log. SelectedPaths supplies the paths, DeleteLabels
// turns them into numbered names, and DeleteFiles works through them, leaving the disk work to
// IFileDeleter. Entries to remove are looked up by path each time, because a removal shifts those
// after it. A name of 71 or more characters is cut to 69 plus the dots.
std::wstring Shown(const std::wstring& path, size_t number) {
  std::wstring name = ExtractFileName(path);
  if (name.size() >= 71) name = name.substr(0, 69) + L"...";
  return std::to_wstring(number) + L". " + name;
}

}  // namespace

TDeleteLabels DeleteLabels(const std::vector<std::wstring>& paths) {
  TDeleteLabels l;
  std::wstring* first3[] = {&l.lbl1, &l.lbl2, &l.lbl3};
  for (size_t i = 0; i < paths.size() && i < 3; ++i) *first3[i] = Shown(paths[i], i + 1);
  // Four files still fit, so the dots label carries the fourth name. With seven, it shows the dots
  // and lbl4 gets number 7 and the last name.
  if (paths.size() == 4) l.lbldots = Shown(paths[3], 4);
  if (paths.size() >= 5) {
    l.lbldots = L"...";
    l.lbl4 = Shown(paths.back(), paths.size());
  }
  return l;
}

std::vector<std::wstring> SelectedPaths(TPlayList& pl) {
  std::vector<std::wstring> out;
  for (int32_t i = 0; i < pl.Count(); ++i)
    if (pl.Entries.At(i)->Selected) out.push_back(pl.Entries.At(i)->PathFileName);
  return out;
}

TDeleteResult DeleteFiles(TPlayList& pl, TGridState& grid, const std::vector<std::wstring>& paths,
                          const TDeleteOptions& options, IFileDeleter& fs) {
  TDeleteResult res;
  if (paths.empty()) return res;
  // Taken before anything is removed, since the first path may have no entry afterwards.
  const int32_t firstIndex = pl.EntryExists(paths.front());
  for (const std::wstring& path : paths) {
    TPlayEntry* playing = pl.LoadedEntry();
    if (playing && SameText(playing->PathFileName, path)) {
      // The player holds the file open: let it go before deleting.
      pl.Host().Stop();
      fs.Wait(1000);
      fs.Log(path);
      res.PlayingDeleted = true;
    }
    std::wstring why;
    if (!fs.Delete(path, options.ToRecycleBin, why)) {
      fs.Log(options.ToRecycleBin ? L"failed!" : L"failed: " + path);
      // Still on disk: its entry stays, and the caller tells the user why.
      res.Failed.push_back({path, why});
      continue;
    }
    if (options.LogDeletions) fs.AppendDeleteLog(path);
    const int32_t idx = pl.EntryExists(path);
    if (idx >= 0) pl.DeleteEntry(idx);
  }
  if (pl.Count() > 0) {
    int32_t sel = firstIndex < 0 ? 0 : firstIndex;
    // Removing entries 3 to 5 of six leaves three, so index 3 drops to 2, the last one.
    if (sel >= pl.Count()) sel = pl.Count() - 1;
    PlayGrid::SelectItem(pl, grid, sel);
  } else {
    PlayGrid::Clamp(pl, grid);
    // Nothing is left to play, so the caller must not start the selection.
    res.PlayingDeleted = false;
  }
  return res;
}

std::string DeleteLogBytes(const std::wstring& path, bool unicode, bool newFile) {
  const std::wstring line = L"\"" + path + L"\"\r\n";
  if (!unicode) return EncodeCodePage(line, AnsiCodePage());
  // The mark belongs at the start of the file, so appended lines go without it. Characters follow
  // low byte first: A becomes 41 00.
  std::string out = newFile ? std::string("\xFF\xFE", 2) : std::string();
  for (wchar_t c : line) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

}  // namespace kq
