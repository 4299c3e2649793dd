// The separate playlist window's list decisions.
#include "playlist/PlayListView.h"

#include "core/Log.h"
#include "platform/TextCase.h"
#include "playlist/PlayList.h"

namespace kq::PlayListView {

// i counts from 0 and the text from 1. Zeros pad the number to the width of count, and a count
// below 1 is taken as 1.
std::wstring NumberText(int32_t i, int32_t count) {
  const size_t digits = std::to_wstring(count < 1 ? 1 : count).size();
  std::wstring n = std::to_wstring(i + 1);
  if (n.size() < digits) n.insert(0, digits - n.size(), L'0');
  return n + L".";
}

// Drops one character at a time from the end and measures again. It stops at seven characters, so
// the result can still be wider than room.
std::wstring FitTitle(const std::wstring& title, int room, const std::function<int(const std::wstring&)>& width) {
  std::wstring t = title;
  while (t.size() > 7 && width(t) > room) t.pop_back();
  return t;
}

// Does nothing at all if the first entry is selected, so a block at the top keeps its shape.
bool SelectionUp(TPlayList& pl, std::vector<bool>& selected) {
  const int32_t n = pl.Count();
  selected.resize(static_cast<size_t>(n), false);
  if (n == 0 || selected[0]) return false;
  bool moved = false;
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (!selected[static_cast<size_t>(i + 1)]) continue;
    pl.SwapEntries(i, i + 1);
    // Elements of vector<bool> are proxies, so its own static swap is used. Marks must follow
    // their entries or the next call would move the wrong ones.
    std::vector<bool>::swap(selected[static_cast<size_t>(i)], selected[static_cast<size_t>(i + 1)]);
    moved = true;
  }
  return moved;
}

bool SelectionDown(TPlayList& pl, std::vector<bool>& selected) {
  const int32_t n = pl.Count();
  selected.resize(static_cast<size_t>(n), false);
  if (n == 0 || selected[static_cast<size_t>(n - 1)]) return false;
  bool moved = false;
  // Runs from the end: going forward would meet an entry just moved again and carry it to the
  // bottom.
  for (int32_t i = n - 1; i >= 1; --i) {
    if (!selected[static_cast<size_t>(i - 1)]) continue;
    pl.SwapEntries(i - 1, i);
    std::vector<bool>::swap(selected[static_cast<size_t>(i)], selected[static_cast<size_t>(i - 1)]);
    moved = true;
  }
  return moved;
}

std::wstring RemoveSelected(TPlayList& pl, bool folderMode) {
  std::wstring next;
  if (pl.Count() == 0) return next;
  const int32_t pp = pl.GetPlayPos();
  const bool loaded = !pl.Host().LoadedFileName().empty();
  bool first = true;
  pl.UpdateBegin();
  // Going backwards keeps the lower indices, pp among them, valid after each delete.
  for (int32_t i = pl.Count() - 1; i >= 0; --i) {
    if (!pl.Entries.At(i)->Selected) continue;
    // Only the lowest selected entry sets next. It stays empty if that entry is the last in the
    // list.
    if (first && i + 1 < pl.Count()) next = pl.Entries.At(i + 1)->PathFileName;
    first = false;
    if (i == pp && loaded && !folderMode) pl.Host().Stop();
    pl.DeleteEntry(i);
  }
  pl.UpdateEnd();
  return next;
}

// The key must already be in upper case, as only the entry's text is converted.
int32_t FindNext(TPlayList& pl, const std::wstring& upperKey) {
  for (int32_t i = 0; i < pl.Count(); ++i) {
    if (UpperCase(pl.FormatTags(false, L"", L"", pl.Entries.At(i))).find(upperKey) != std::wstring::npos) return i;
  }
  return -1;
}

bool DropFiles(TPlayList& pl, const std::vector<std::wstring>& names, const TDropContext& ctx,
               const std::function<bool(const std::wstring&)>& isFolder) {
  LogWrite(L"+TPlayListView.OnDropFiles");
  LogWrite(L" Count: " + std::to_wstring(names.size()));
  std::vector<std::wstring> taken;
  for (const auto& name : names) {
    if (!pl.Settings.stExtPrecise || isFolder(name)) {
      taken.push_back(name);
      continue;
    }
    const KQ_FILETYPE t = pl.GetFT(name, false);
    if (t == FT_PLAYLIST || t == FT_VIDEO || t == FT_AUDIO) taken.push_back(name);
  }
  if (taken.empty()) {
    LogWrite(L"-TPlayListView.OnDropFiles");
    return false;
  }
  // The last name taken decides for the whole drop. A subtitle with a file loaded never joins the
  // list, and without video it is ignored though the result is still true.
  if (pl.GetFT(taken.back(), true) == FT_SUBTITLE && ctx.FileLoaded) {
    if (ctx.PlayingHasVideo) pl.Host().LoadExternalSubtitle(taken.back());
  } else {
    const bool wasEmpty = pl.Count() == 0;
    pl.AddList(&taken, -1);
    // Plays only if the list was empty before and AddList really added something.
    if (wasEmpty && pl.Count() > 0) pl.PlayEntry(0, -1, true);
  }
  LogWrite(L"-TPlayListView.OnDropFiles");
  return true;
}

}  // namespace kq::PlayListView
