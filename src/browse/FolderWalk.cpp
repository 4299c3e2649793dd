/*
 * Works out which media file or playlist entry to play next from folder listings, and gathers the
 * folders of a tree that hold matching files. WalkStep turns the current file into a row through
 * StepRow and hands over to NextFolderFile when the folder runs out. ListStep moves by playlist
 * position first and falls back to the chosen file's row. Listings are fetched anew from the
 * IFolderSource on each call and nothing is kept between steps, so rows are found again by name.
 */
#include "browse/FolderWalk.h"

#include <algorithm>
#include <set>

#include "browse/FolderModeRules.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

class TDiskFolders : public IFolderSource {
 public:
  std::vector<TFolderItem> List(const std::wstring& folder) override { return ListFolder(folder); }
  std::string Identity(const std::wstring& folder) override { return FolderIdentity(folder); }
};

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

bool NameLess(const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; }

}  // namespace

IFolderSource& DiskFolders() {
  static TDiskFolders disk;
  return disk;
}

// An empty path stays empty, so it never turns into a lone backslash, which would name a root.
std::wstring WithBackslash(std::wstring_view folder) {
  std::wstring f(folder);
  if (!f.empty() && !IsSep(f.back())) f += L'\\';
  return f;
}

// "C:\a" becomes "C:\a\", loses its last separator and is cut after the one at index 2, giving
// "C:\". "C:\" shrinks to "C:", where no separator is left, hence empty.
std::wstring ParentFolder(std::wstring_view folder) {
  std::wstring f = WithBackslash(folder);
  if (f.size() < 2) return {};
  f.pop_back();
  const size_t cut = f.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return {};
  return f.substr(0, cut + 1);
}

std::vector<std::wstring> MatchingFiles(const std::vector<TFolderItem>& items, std::wstring_view mask) {
  std::vector<std::wstring> out;
  for (const TFolderItem& i : items)
    if (!i.isFolder && !i.isSystem && MatchesMask(i.name, mask)) out.push_back(i.name);
  std::sort(out.begin(), out.end(), NameLess);
  return out;
}

std::vector<TFolderItem> SubFolders(const std::vector<TFolderItem>& items) {
  std::vector<TFolderItem> out;
  for (const TFolderItem& i : items)
    if (i.isFolder) out.push_back(i);
  std::sort(out.begin(), out.end(), [](const TFolderItem& a, const TFolderItem& b) { return NameLess(a.name, b.name); });
  return out;
}

// First answers 0 even for an empty list, so callers check for files beforehand. Prev on row 0
// stays at 0, which keeps -1 free to mean "not listed".
int32_t StepRow(const std::vector<std::wstring>& files, std::wstring_view current, TWalkMode mode) {
  if (mode == TWalkMode::First) return 0;
  int32_t at = -1;
  for (size_t i = 0; i < files.size(); ++i)
    if (SameText(files[i], current)) {
      at = static_cast<int32_t>(i);
      break;
    }
  if (at < 0) return -1;
  const int32_t row = mode == TWalkMode::Prev ? at - 1 : at + 1;
  return std::max(row, 0);
}

std::wstring NextFolderFile(IFolderSource& src, const std::wstring& folder, std::wstring_view mask) {
  const std::wstring here = WithBackslash(folder);
  const std::wstring parent = ParentFolder(here);
  if (parent.empty()) return {};
  const std::vector<TFolderItem> subs = SubFolders(src.List(parent));
  // The parent and its ancestors: a sibling that is one of them is a loop.
  std::set<std::string> above;
  // Ends because each parent is shorter than the last. Unknown identities are left out, as two
  // empty ones would otherwise pass for the same folder.
  for (std::wstring p = parent; !p.empty(); p = ParentFolder(p)) {
    const std::string id = src.Identity(p);
    if (!id.empty()) above.insert(id);
  }
  for (size_t i = 0; i < subs.size(); ++i) {
    // The comparison is exact, case included, so `folder` must be spelled as the listing spells
    // it; otherwise the result is empty.
    if (here != parent + subs[i].name + L"\\") continue;
    if (i + 1 >= subs.size()) return {};  // the walk never climbs higher
    const std::wstring next = parent + subs[i + 1].name + L"\\";
    // A looping link ends the walk; the sibling after it is not tried.
    if (subs[i + 1].isLink && above.count(src.Identity(next))) return {};
    const std::vector<std::wstring> files = MatchingFiles(src.List(next), mask);
    return files.empty() ? std::wstring() : next + files.front();
  }
  return {};
}

TWalkChoice WalkStep(IFolderSource& src, const std::wstring& folder, const std::wstring& currentFile,
                     TWalkMode mode, const TWalkOptions& opt) {
  TWalkChoice c;
  const std::wstring here = WithBackslash(folder);
  const std::vector<std::wstring> files = MatchingFiles(src.List(here), opt.Mask);
  const bool forward = mode == TWalkMode::Next || mode == TWalkMode::Done;
  if (files.empty()) {
    if (opt.NextFolder && forward) c.File = NextFolderFile(src, here, opt.Mask);
    return c;
  }
  // Rows are bare names, so the folder prefix is cut off. A file from elsewhere keeps its full
  // path and matches no row.
  auto inHere = [&here](const std::wstring& file) {
    if (SameText(std::wstring_view(file).substr(0, std::min(file.size(), here.size())), here))
      return file.substr(here.size());
    return file;
  };
  int32_t row = StepRow(files, inHere(currentFile), mode);
  if (row < 0 && !opt.Played.empty()) row = StepRow(files, inHere(opt.Played), mode);
  if (row < 0) {
    c.NoRow = true;
    return c;
  }
  // Only a forward step can reach files.size(). Repeat is tested first and so wins over
  // NextFolder.
  if (row < static_cast<int32_t>(files.size())) {
    c.File = here + files[static_cast<size_t>(row)];
  } else if (opt.Repeat) {
    c.File = here + files.front();
  } else if (!opt.NextFolder) {
    c.PowerOff = true;
  } else {
    c.File = NextFolderFile(src, here, opt.Mask);
  }
  return c;
}

TWalkChoice ListStep(IFolderSource& src, const std::wstring& folder, const std::wstring& chosen, int32_t count,
                     int32_t pos, TWalkMode mode, const TWalkOptions& opt) {
  TWalkChoice c;
  if (count <= 1 || mode == TWalkMode::First) return c;
  const bool forward = mode == TWalkMode::Next || mode == TWalkMode::Done;
  if (forward && pos < count - 1) {
    // A position of -1 gives entry 0; with 3 entries, position 1 gives entry 2.
    c.Entry = std::max(pos + 1, 0);
    return c;
  }
  if (!forward && pos >= 1) {
    c.Entry = std::min(pos - 1, count - 1);
    return c;
  }
  const std::wstring here = WithBackslash(folder);
  const std::vector<std::wstring> files = MatchingFiles(src.List(here), opt.Mask);
  int32_t at = -1;
  for (size_t i = 0; i < files.size(); ++i)
    if (SameText(here + files[i], chosen)) {
      at = static_cast<int32_t>(i);
      break;
    }
  if (at < 0) return c;
  const int32_t row = forward ? at + 1 : at - 1;
  // Unlike WalkStep, going back from row 0 yields nothing instead of the same file.
  if (row >= 0 && row < static_cast<int32_t>(files.size())) c.File = here + files[static_cast<size_t>(row)];
  else if (forward && opt.Repeat) c.File = here + files.front();
  return c;
}

int32_t RandomRow(int32_t count, int32_t selected, const std::function<int32_t(int32_t)>& random) {
  if (count <= 0) return -1;
  int32_t row = random(count);
  // The second draw stands even if it hits `selected` again, so a single row cannot loop forever.
  if (row == selected) row = random(count);
  return row;
}

std::vector<std::wstring> CollectMarkedFolders(IFolderSource& src, const std::wstring& root, std::wstring_view mask,
                                               int32_t depth) {
  std::vector<std::wstring> out;
  std::set<std::string> seen;
  struct TLevel {
    std::wstring folder;
    int32_t depth;
  };
  std::vector<TLevel> todo{{WithBackslash(root), 0}};
  while (!todo.empty()) {
    // Copied, since the erase below destroys the queue's front element. Taking from the front
    // lists folders level by level.
    const TLevel at = todo.front();
    todo.erase(todo.begin());
    const std::string id = src.Identity(at.folder);
    // A folder of unknown identity is still entered; the depth limit bounds the walk there.
    if (!id.empty() && !seen.insert(id).second) continue;
    const std::vector<TFolderItem> items = src.List(at.folder);
    if (!MatchingFiles(items, mask).empty()) out.push_back(at.folder);
    // Tested after the files, so a folder exactly at `depth` can be marked but its subfolders are
    // not queued.
    if (at.depth >= depth) continue;
    for (const TFolderItem& sub : SubFolders(items))
      if (!sub.isLink) todo.push_back({at.folder + sub.name + L"\\", at.depth + 1});
  }
  return out;
}

}  // namespace kq
