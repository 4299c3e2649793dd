/*
 * Maintains a list of media paths whose front is trimmed when it grows past the maximum. A path is
 * cleaned, checked on disk, then appended or moved to the end. Adding and saving do nothing while
 * the history is disabled, but loading ignores that switch.
 */
#include "playlist/RecentFiles.h"

#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace kq {

// Only the low eight bits count: 256 becomes 0 and 300 becomes 44.
int TRecentFiles::Max() { return prefs_.ReadInteger(L"MediaHistory.Max") & 0xFF; }

void TRecentFiles::TrimToMax() {
  const size_t max = static_cast<size_t>(Max());
  if (max == 0) return;
  while (MH.Count() > max) MH.Delete(0);
}

void TRecentFiles::LoadMH() {
  const std::wstring path = HostPath(FileName());
  if (!FileExists(path)) return;
  MH.Clear();
  MH.LoadFromFile(path);
}

void TRecentFiles::AddToMH(std::wstring path) {
  if (!prefs_.ReadBool(L"MediaHistory.Enabled")) return;
  for (size_t p = path.find(L"\\\\"); p != std::wstring::npos; p = path.find(L"\\\\", p + 1)) path.erase(p, 1);
  if (!FileExists(HostPath(path))) return;
  const int at = MH.IndexOf(path);
  if (at >= 0) {
    if (MH.Count() > 1) {
      MH.Delete(static_cast<size_t>(at));
      MH.Add(path);
    }
    TrimToMax();
    return;
  }
  // Trimming precedes the append, so a maximum of 5 leaves six entries until the next call.
  TrimToMax();
  MH.Add(std::move(path));
}

void TRecentFiles::SaveMH() {
  if (!prefs_.ReadBool(L"MediaHistory.Enabled")) return;
  // A name the ANSI code page cannot hold would come back as "?": such a
  // list is kept as UTF-8 instead.
  if (MH.Encoding() == TextEncoding::Ansi) {
    bool lossy = false;
    EncodeCodePage(MH.Text(), AnsiCodePage(), &lossy);
    if (lossy) MH.SetEncoding(TextEncoding::Utf8Bom);
  }
  if (!MH.SaveToFile(HostPath(FileName()))) LogWrite(L"ERROR: SaveMH exception");
}

}  // namespace kq
