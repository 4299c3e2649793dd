// Reading and writing playlist files.
#include <algorithm>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "core/XMLTree.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/TextTrim.h"
#include "playlist/FolderList.h"
#include "playlist/KnownFiles.h"
#include "playlist/OpenDialogCaption.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace kq {
namespace {

// Lists nested deeper than this (a list naming a list naming a list...) are
// not read: distinct names can still form an endless chain over the network.
constexpr size_t kMaxListDepth = 8;
// Lists one add may read below the lists it was given, and downloads of
// lists in all: a tree of lists naming many lists multiplies reads.
constexpr int32_t kMaxNestedLists = 200;
constexpr int32_t kMaxListDownloads = 16;

const wchar_t* BoolText(bool b) { return b ? L"True" : L"False"; }

// Characters from the 1-based position `from`, like the system's Copy.
std::wstring Copy(std::wstring_view s, size_t from, size_t count = std::wstring::npos) {
  if (from < 1 || from > s.size()) return {};
  return std::wstring(s.substr(from - 1, count));
}

bool StartsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
  return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix);
}

// A line quoting an "http:" address (in double or single quotes): one pass
// for the quotes, which most lines lack.
bool QuotedHttp(std::wstring_view s) {
  auto next = [s](size_t from) { return FindUnit(s, from, L'"', L'\'', L'"'); };
  for (size_t i = next(0); i < s.size(); i = next(i + 1)) {
    if (s.substr(i + 1, 5) == L"http:") return true;
  }
  return false;
}

wchar_t CharAt(const std::wstring& s, size_t pos1) { return pos1 >= 1 && pos1 <= s.size() ? s[pos1 - 1] : L'\0'; }

std::wstring WithoutLastChar(std::wstring s) {
  if (!s.empty()) s.pop_back();
  return s;
}

// Texts written to line-based lists: a line break inside a title (or any
// other field) would start a line of its own, read back as another entry
// or tag. Each run of breaks becomes one blank.
std::wstring OneLine(std::wstring_view text) {
  auto isBreak = [](wchar_t c) {
    return c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
  };
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isBreak(text[i])) {
      out += text[i];
      continue;
    }
    out += L' ';
    while (i + 1 < text.size() && isBreak(text[i + 1])) ++i;
  }
  return out;
}

// Element text of an ASX list as its author meant it: the named entities
// and numeric character references decoded, in one pass (so "&amp;lt;"
// stays "&lt;"). A reference that names no character stays as written.
std::wstring DecodeXmlText(std::wstring_view s) {
  static constexpr struct {
    std::wstring_view name;
    wchar_t c;
  } kNamed[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != L'&') {
      out += s[i++];
      continue;
    }
    bool done = false;
    for (const auto& e : kNamed) {
      if (s.substr(i, e.name.size()) == e.name) {
        out += e.c;
        i += e.name.size();
        done = true;
        break;
      }
    }
    if (!done && s.substr(i, 2) == L"&#") {
      const bool hex = i + 2 < s.size() && (s[i + 2] == L'x' || s[i + 2] == L'X');
      size_t k = i + (hex ? 3 : 2);
      uint32_t cp = 0;
      const size_t digitsFrom = k;
      for (; k < s.size() && k - digitsFrom < 8; ++k) {
        const wchar_t c = s[k];
        int v = -1;
        if (c >= L'0' && c <= L'9') v = c - L'0';
        if (hex && c >= L'a' && c <= L'f') v = c - L'a' + 10;
        if (hex && c >= L'A' && c <= L'F') v = c - L'A' + 10;
        if (v < 0) break;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      }
      if (k > digitsFrom && k < s.size() && s[k] == L';' && cp > 0 && cp <= 0x10FFFF &&
          !(cp >= 0xD800 && cp <= 0xDFFF)) {
        if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
          out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
          out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
          out += static_cast<wchar_t>(cp);
        }
        i = k + 1;
        done = true;
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}

int64_t RoundEvenDiv(int64_t v, int64_t d) {
  int64_t q = v / d;
  const int64_t r = v % d;
  if (r * 2 > d || (r * 2 == d && q % 2 != 0)) ++q;
  return q;
}

}  // namespace

// Marks a list as being read for as long as it lives; refuses a list that is
// already being read further up (it names itself or a list that names it,
// under any spelling of its name) and lists beyond the bounds of one add.
class TPlayList::ReadGuard {
 public:
  ReadGuard(TPlayList& pl, const std::wstring& name) : pl_(pl) {
    const std::wstring key = LowerCase(PathKey(name));
    const bool nested = !pl.reading_.empty();
    if (!nested && !pl.adding_) pl.ResetListBudget();
    const bool download = IsUrlName(name);
    if (pl.reading_.size() >= kMaxListDepth ||
        std::find(pl.reading_.begin(), pl.reading_.end(), key) != pl.reading_.end()) {
      LogWrite(L" Playlist already being read, skipped: " + name);
      return;
    }
    if ((nested && pl.nestedLists_ >= kMaxNestedLists) || (download && pl.listDownloads_ >= kMaxListDownloads)) {
      LogWrite(L" Too many playlists in one add, skipped: " + name);
      return;
    }
    if (nested) ++pl.nestedLists_;
    if (download) ++pl.listDownloads_;
    pl.reading_.push_back(key);
    ok_ = true;
  }
  ~ReadGuard() {
    if (!ok_) return;
    pl_.reading_.pop_back();
    // The entries a replaced list left and this read did not need.
    if (pl_.reading_.empty() && !pl_.adding_) pl_.Entries.DropSpare();
  }
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  TPlayList& pl_;
  bool ok_ = false;
};

void TPlayList::ResetListBudget() {
  nestedLists_ = 0;
  listDownloads_ = 0;
}

// While a list from the network is read, its entries may be web addresses
// only, never local files or network shares.
class RemoteScope {
 public:
  RemoteScope(int32_t& depth, bool on) : depth_(depth), on_(on) {
    if (on_) ++depth_;
  }
  ~RemoteScope() {
    if (on_) --depth_;
  }
  RemoteScope(const RemoteScope&) = delete;
  RemoteScope& operator=(const RemoteScope&) = delete;

 private:
  int32_t& depth_;
  bool on_;
};

bool TPlayList::ReadListBytes(const std::wstring& fileName, std::string& bytes, bool& fromUrl) {
  fromUrl = IsUrlName(fileName);
  if (fromUrl) {
    if (!Settings.stProcessNetM3UPLS) return false;
    const std::wstring adding = ReplaceAll(host_->Text(L"Caption.AddingToPL"), L"%s", fileName);
    if (OpenDialogCaption.progress) OpenDialogCaption.progress(adding);
    host_->ShowProgress(adding);
    LogWrite(L"Is URL, downloading...");
    if (!host_->Download(fileName, bytes)) {
      LogWrite(L"inetDL failed #0");
      return false;
    }
    if (bytes.empty()) {
      LogWrite(L"inetDL failed #1");
      LogWrite(L"inetDL failed #2");
      return false;
    }
    LogWrite(L"Downloaded fine. Start parsing...");
    return true;
  }
  return ReadFileBytes(HostPath(fileName), bytes);
}

bool TPlayList::ReadListText(const std::wstring& fileName, std::wstring& text, bool& fromUrl) {
  std::string bytes;
  return ReadListBytes(fileName, bytes, fromUrl) && DecodePlaylistBytes(bytes, host_->LanguageId(), text);
}

// ---- .kqp ----

int32_t TPlayList::AddFromKQP(const std::wstring& fileName, bool doNotInitRefresher) {
  LogWrite(L"+TPlayList.AddFromKQP(" + fileName + L")");
  if (!FileExists(fileName)) {
    LogWrite(L" File not exists, leaving");
    LogWrite(L"-TPlayList.AddFromKQP");
    return -1;
  }
  ReadGuard guard(*this, fileName);
  std::wstring text;
  bool fromUrl = false;
  if (!guard.ok() || !ReadListText(fileName, text, fromUrl)) {
    LogWrite(L"-TPlayList.AddFromKQP");
    return -1;
  }
  const int32_t r = ParseKQP(text, fileName);
  LogWrite(L" Count: " + IntToWStr(Count()));
  if (!doNotInitRefresher) host_->StartRefresher();
  LogWrite(L"-TPlayList.AddFromKQP");
  return r;
}

int32_t TPlayList::ParseKQP(const std::wstring& text, const std::wstring& listFile) {
  const bool wasEmpty = Count() == 0;
  const std::wstring folder = ExtractFilePath(listFile);
  const std::wstring folderNoSlash = folder.empty() ? folder : folder.substr(0, folder.size() - 1);
  const std::wstring drive = ExtractFileDrive(listFile);
  std::wstring choice, lastPath;
  bool firstPath = true;
  int32_t current = -1;
  // Bookmark lines are appended as read; their entry is sorted once, when
  // its lines end.
  int32_t unsorted = -1;
  auto sortBookmarks = [&] {
    if (unsorted >= 0 && unsorted < Count()) Entries.At(unsorted)->SortBookMarks();
    unsorted = -1;
  };
  UpdateBegin();
  const std::vector<std::wstring_view> lines = SplitLineViews(text);
  size_t paths = 0;
  for (const std::wstring_view l : lines) paths += !l.empty() && l[0] != L'>';
  ReserveFor(paths);
  // Lines are looked at in place: only a path line is copied.
  for (const std::wstring_view lineView : lines) {
    if (lineView.empty()) continue;
    if (lineView[0] != L'>') {
      if (stopRead_ && *stopRead_) break;
      sortBookmarks();
      // One copy: each form below builds its new path before assigning it.
      std::wstring path(lineView);
      const std::wstring& line = path;
      if (line.size() >= 2 && line[0] == L'.' && line[1] == L'.') {
        path = ExpandFileName(folder, line);
      } else if (line[0] == L'\\' && CharAt(line, 2) != L'\\') {
        if (FileExists(folderNoSlash + line)) {
          path = folderNoSlash + line;
        } else if (FileExists(drive + line)) {
          path = drive + line;
        } else {
          path = folderNoSlash + line;
        }
      } else if (CharAt(line, 2) != L':' && CharAt(line, 3) != L'\\') {
        if (FileExists(folder + line)) {
          path = folder + line;
        } else if (FileExists(drive + L"\\" + line)) {
          path = drive + L"\\" + line;
        }
      }
      MoveFilesRegardingDPL();
      const int32_t r = AddEntry(path, true, false, false, false, L"");
      // A refused line's tags must not land on the entry before it.
      current = r;
      if (r >= 0) lastPath = path;
      // The default choice is the first entry, on an empty playlist only; a
      // refused first line (say, a folder) chooses nothing.
      if (firstPath && wasEmpty && r >= 0) choice = path;
      firstPath = false;
      continue;
    }
    const std::wstring_view line = lineView;
    if (current < 0 || current >= Count() || line.size() < 2) continue;
    TPlayEntry* e = Entries.At(current);
    const std::wstring_view rest = line.size() > 3 ? line.substr(3) : std::wstring_view();
    switch (line[1]) {
      case L'1': e->BlockedTitle = true; break;
      case L'A': e->Artist = rest; break;
      case L'N': e->Title = rest; break;
      case L'H': e->Hash64k = rest; break;
      case L'D': {
        const int64_t d = StrToInt64Def(rest, 0);
        e->Duration = d > 0 ? d : 0;
        break;
      }
      case L'Z': e->FileSize = StrToInt64Def(rest, 0); break;
      case L'C': e->IsChunkedNetPL = true; break;
      case L'S': e->IsSkipped = true; break;
      case L'L': choice = lastPath; break;
      case L'B':
        e->AppendBookMark(StrToPos(Copy(line, 4, 12)), Copy(line, 17), Copy(line, 28));
        unsorted = current;
        break;
      default: break;
    }
  }
  sortBookmarks();
  MoveFilesRegardingDPL();
  UpdateEnd();
  int32_t idx = -1;
  if (!choice.empty()) {
    idx = GetEntryIndex(choice, false);
    host_->SetSelIndex(idx);
    SetPlayPos(idx);
    if (IsSelectionValid()) Entries.At(host_->GetSelIndex())->Selected = true;
  }
  return idx;
}

std::string TPlayList::KQPBytes(const std::wstring& fileName) {
  const std::wstring folder = ExtractFilePath(fileName);
  int32_t mark = GetPlayPos();
  if (mark < 0) mark = host_->GetSelIndex();
  std::wstring out;
  out.reserve(static_cast<size_t>(Count()) * 96);
  for (int32_t i = 0; i < Count(); ++i) {
    TPlayEntry* e = Entries.At(i);
    if (e->IsURL) {
      FixUnsupportedLinks(e->PathFileName);
      lookupDirty_ = true;
    }
    std::wstring path = e->PathFileName;
    if (!folder.empty() && path.find(folder) != std::wstring::npos) {
      path = ReplaceAllNoCaseAscii(path, folder, L"\\");
    }
    out += OneLine(path);
    out += L"\r\n";
    const std::wstring& name = e->Title.empty() ? e->FileName : e->Title;
    if (!name.empty()) out += L">N " + OneLine(name) + L"\r\n";
    if (!e->Artist.empty())
      out += L">A " + OneLine(e->HasRadioInfo ? e->Info().icyName.str() : e->Artist.str()) + L"\r\n";
    if (e->BlockedTitle) out += L">1\r\n";
    if (!e->Hash64k.empty()) out += L">H " + OneLine(e->Hash64k) + L"\r\n";
    out += L">D " + IntToWStr(e->Duration) + L"\r\n";
    if (e->IsChunkedNetPL) out += L">C\r\n";
    for (const auto& b : e->Bookmarks) out += L">B " + PosToStr(b.Pos) + L" " + OneLine(b.Title) + L"\r\n";
    if (i == mark) out += L">L\r\n";
    if (e->IsSkipped) out += L">S\r\n";
    out += L">Z " + IntToWStr(e->FileSize) + L"\r\n";
    out += L"\r\n";
  }
  if (Count() == 0) out = L"\r\n";
  return EncodeText(out, TextEncoding::Utf16LE);
}

bool TPlayList::SaveToKQP(const std::wstring& fileName0, bool ignoreEraseOnExit) {
  std::wstring fileName = fileName0;
  if (fileName.empty() || fileName[0] == L'.') fileName = L"Untitled.kqp";
  // Never a part of the list: a save during the start's read waits for it.
  FinishLoad();
  LogWrite(L"+TPlayList.SaveToKQP(" + fileName + L")");
  if (!host_->PrefsAlive()) {
    LogWrite(L"Prefs are dead?");
    return false;
  }
  LogWrite(L"Entries: " + IntToWStr(Count()));
  bool ok = true;
  if (Count() > 0 && (!Settings.stEraseOnExit || ignoreEraseOnExit || host_->FolderModeParking())) {
    LogWrite(L"PlayPos: " + IntToWStr(GetPlayPos()));
    LogWrite(L"SelIdx: " + IntToWStr(host_->GetSelIndex()));
    const std::string bytes = KQPBytes(fileName);
    const uint32_t attr = FileAttributesOf(fileName);
    static constexpr uint32_t kRefused[] = {33, 35, 2083, 8225, 8227, 16419, 24576, 24609, 24611};
    if (std::find(std::begin(kRefused), std::end(kRefused), attr) != std::end(kRefused)) {
      LogWrite(L"Unable to save playlist, wrong file attribute: " + IntToWStr(attr));
      ok = false;
    } else {
      LogWrite(L"File attribute: " + IntToWStr(attr));
      ok = WriteFileBytes(HostPath(fileName), bytes);
    }
    LogWrite(L"-TPlayList.SaveToKQP");
    return ok;
  }
  if (!WriteFileBytes(HostPath(fileName), EncodeText(L"\r\n", TextEncoding::Utf16LE))) {
    LogWrite(L"ERROR: Fail to save playlist (no write access?)");
    ok = false;
  }
  LogWrite(L"No entries or EraseOnExit is enabled");
  LogWrite(L"-TPlayList.SaveToKQP");
  return ok;
}

// ---- .m3u / .m3u8 ----

int32_t TPlayList::AddFromM3U(const std::wstring& fileName, bool fromPlaylist, const std::wstring& title) {
  LogWrite(L"+TPlayList.AddFromM3U(" + fileName + L", " + BoolText(fromPlaylist) + L")");
  ReadGuard guard(*this, fileName);
  std::string bytes;
  std::wstring text;
  bool fromUrl = false;
  // A list with a UTF-8 mark is decoded a line at a time, into buffers that
  // are reused: a large list then needs no copy of its whole text, and a
  // local one not its whole bytes either.
  TUtf8Lines marked;
  const bool read = guard.ok() && ((!IsUrlName(fileName) && marked.OpenFile(HostPath(fileName))) ||
                                   (ReadListBytes(fileName, bytes, fromUrl) &&
                                    (marked.Open(bytes) || DecodePlaylistBytes(bytes, host_->LanguageId(), text))));
  if (!read) {
    LogWrite(L"-TPlayList.AddFromM3U");
    return -1;
  }
  RemoteScope remote(remoteDepth_, fromUrl);
  int32_t r = -1;
  if (!marked.Opened()) {
    r = ParseM3U(text, fileName, fromUrl, title);
  } else if (marked.Empty()) {
    LogWrite(L" List is empty");
  } else {
    r = ParseM3ULines([&marked](std::wstring_view& l) { return marked.Next(l); }, marked.Candidates(), fileName,
                      fromUrl, title);
  }
  LogWrite(L"-TPlayList.AddFromM3U");
  return r;
}

int32_t TPlayList::ParseM3U(const std::wstring& text, const std::wstring& listFile, bool fromUrl,
                            const std::wstring& possibleTitle) {
  const std::vector<std::wstring_view> lines = SplitLineViews(text);
  if (lines.empty()) {
    LogWrite(L" List is empty");
    return -1;
  }
  size_t candidates = 0;
  for (const std::wstring_view l : lines) {
    const std::wstring_view t = TrimView(l);
    if (!t.empty() && t[0] != L'#' && t[0] != L'<') ++candidates;
  }
  size_t at = 0;
  return ParseM3ULines(
      [&](std::wstring_view& l) {
        if (at >= lines.size()) return false;
        l = lines[at++];
        return true;
      },
      candidates, listFile, fromUrl, possibleTitle);
}

// `next` gives the lines one by one; a line stays valid until the one after
// it has been given. `candidates`: the lines that may add an entry.
template <typename NextLine>
int32_t TPlayList::ParseM3ULines(NextLine next, size_t candidates, const std::wstring& listFile, bool fromUrl,
                                 const std::wstring& possibleTitle) {
  LogWrite(L"Begin parsing...");
  // Room for the entries, made once.
  ReserveFor(candidates);
  const std::wstring folder = ExtractFilePath(listFile);
  std::wstring prevCue;
  int32_t result = -1, added = 0, chunks = 0;
  auto titleRule = [&](int32_t idx, std::wstring_view prev) {
    if (idx < 0 || idx >= Count()) return;
    if (!prev.empty() && prev[0] == L'#') {
      const size_t comma = prev.find(L',');
      if (comma != std::wstring_view::npos) Entries.At(idx)->Title = prev.substr(comma + 1);
    }
  };
  const std::wstring adding = host_->Text(L"Caption.AddingToPL");
  std::wstring progress;  // made in one buffer: a large list shows it thousands of times
  auto noteAdded = [&](int32_t idx) {
    if (idx < 0) return;
    // Now and then the caption shows progress (and the window stays alive).
    if (++added % 12 == 0 && idx < Count()) {
      ReplaceAllInto(adding, L"%s", Entries.At(idx)->FileName, progress);
      host_->ShowProgress(progress);
    }
    if (result < 0) {
      result = idx;
      Entries.Last()->ShouldBePlayed = true;
    }
  };
  UpdateBegin();
  // Large lists: no log text is built unless the log is on, and lines are
  // looked at in place; only a line that adds an entry is copied.
  const bool logging = LogEnabled();
  TKnownFiles known;  // relative lines: one listing a folder
  std::wstring line;
  std::wstring_view current, previous;
  size_t i = 0;
  for (; next(current); previous = current, ++i) {
    const std::wstring_view trimmed = TrimView(current);
    if (logging) LogWrite(L"Item: " + std::wstring(trimmed));
    if (trimmed.empty() || trimmed[0] == L'<' || trimmed[0] == L'#' || QuotedHttp(trimmed)) continue;
    line.assign(trimmed);
    // Only an address has "://" to fix; fixing keeps it an address.
    const bool isUrl = IsUrlName(line);
    if (isUrl) FixUnsupportedLinks(line);
    const std::wstring_view prev = i > 0 ? TrimView(previous) : std::wstring_view();
    int32_t idx = -1;
    if (isUrl) {
      LastNetworkEntry = line;
      idx = AddEntry(line, true, false, false, true, std::wstring(prev));
    } else if (StartsWithNoCase(line, L"CUE:")) {
      LogWrite(L" CUE: tag");
      std::wstring name = line.substr(4);
      const size_t cue = FindNoCaseAscii(line, L".cue:");
      if (cue != std::wstring::npos && cue >= 3) name = line.substr(4, cue);
      if (SameText(name, prevCue)) continue;
      prevCue = name;
      idx = AddEntry(name, true, false, false, true, L"");
      noteAdded(idx);
      MoveFilesRegardingDPL();
      continue;
    } else if (fromUrl) {
      // A list from the network names chunks of a segmented stream (or local
      // paths, which it may not open): counted, not added.
      LogWrite(L"CHUNKED NETWORK entry: " + line + L" (NOT supported)");
      ++chunks;
      continue;
    } else if (CharAt(line, 2) == L':' || line[0] == L'\\') {
      // A drive path, a share or a path from the drive's root is absolute.
      // In place: a conditional with the joined path would copy the line.
      if (line[0] == L'\\' && CharAt(line, 2) != L'\\') line.insert(0, ExtractFileDrive(listFile));
      idx = AddEntry(line, true, false, false, true, L"");
    } else {
      std::wstring path = ExpandFileName(folder, line);
      if (!known.Exists(path)) {
        const std::wstring bare = folder + ExtractFileName(line);
        if (known.Exists(bare)) path = bare;
      }
      idx = AddEntry(path, true, false, false, true, L"");
    }
    noteAdded(idx);
    if (idx >= 0 && i > 0) titleRule(idx, prev);
    MoveFilesRegardingDPL();
  }
  UpdateEnd();
  host_->RepaintGrid();
  if (chunks > 0 && fromUrl) {
    LogWrite(L"NETWORK entry: " + listFile);
    const int32_t idx = AddEntry(listFile, true, false, true, true, possibleTitle);
    noteAdded(idx);
    titleRule(idx, possibleTitle);
    MoveFilesRegardingDPL();
  }
  if (added == 0) LogWrite(L"Something went wrong!");
  LogWrite(L"Count: " + IntToWStr(added) + L", LS-Count: " + IntToWStr(static_cast<int64_t>(i)));
  return result;
}

std::string TPlayList::M3UBytes() {
  std::wstring out = L"#EXTM3U\r\n";
  for (int32_t i = 0; i < Count(); ++i) {
    TPlayEntry* e = Entries.At(i);
    const int64_t secs = e->Duration > 0 ? RoundEvenDiv(e->Duration, 1000) : 0;
    out += L"#EXTINF:" + IntToWStr(secs) + L"," + OneLine(e->Title.empty() ? e->FileName : e->Title) + L"\r\n";
    FixUnsupportedLinks(e->PathFileName);
    lookupDirty_ = true;
    out += OneLine(e->PathFileName) + L"\r\n";
  }
  return EncodeText(out, TextEncoding::Utf8Bom);
}

bool TPlayList::SaveToM3U(const std::wstring& fileName) { return WriteFileBytes(HostPath(fileName), M3UBytes()); }

// ---- .pls ----

int32_t TPlayList::AddFromPLS(const std::wstring& fileName) {
  LogWrite(L"+TPlayList.AddFromPLS(" + fileName + L")");
  ReadGuard guard(*this, fileName);
  std::wstring text;
  bool fromUrl = false;
  if (!guard.ok() || !ReadListText(fileName, text, fromUrl)) {
    LogWrite(L"-TPlayList.AddFromPLS");
    return -1;
  }
  RemoteScope remote(remoteDepth_, fromUrl);
  const int32_t r = ParsePLS(text, fromUrl);
  LogWrite(L"-TPlayList.AddFromPLS");
  return r;
}

int32_t TPlayList::ParsePLS(const std::wstring& text, bool) {
  const std::vector<std::wstring> lines = SplitLines(text);
  if (lines.empty()) {
    LogWrite(L" List is empty");
    return -1;
  }
  int32_t result = -1;
  UpdateBegin();
  for (const std::wstring& line : lines) {
    if (line.empty()) continue;
    const size_t eq = line.find(L'=');
    if (StartsWithNoCase(line, L"FILE")) {
      std::wstring addr = eq == std::wstring::npos ? std::wstring() : TrimBlanks(line.substr(eq + 1));
      FixUnsupportedLinks(addr);
      if (addr.empty()) continue;
      const int32_t idx = AddEntry(addr, true, false, false, true, L"");
      LastNetworkEntry = addr;
      if (idx >= 0 && result < 0) {
        result = idx;
        Entries.Last()->ShouldBePlayed = true;
      }
    } else if (StartsWithNoCase(line, L"TITLE") && Count() > 0) {
      Entries.Last()->Title = eq == std::wstring::npos ? std::wstring() : line.substr(eq + 1);
    }
  }
  UpdateEnd();
  return result;
}

// ---- .asx ----

void TPlayList::AddFromASX(const std::wstring& fileName) {
  LogWrite(L"+TPlaylist.AddFromASX");
  ReadGuard guard(*this, fileName);
  std::wstring text;
  bool fromUrl = false;
  // Only M3U and PLS lists are fetched from the network.
  if (guard.ok() && !IsUrlName(fileName) && ReadListText(fileName, text, fromUrl)) ParseASX(text, false);
  LogWrite(L"-TPlaylist.AddFromASX");
}

void TPlayList::ParseASX(const std::wstring& text, bool) {
  TXMLTree tree;
  tree.LoadFromStream(SplitLines(text), true);
  if (!tree.Root) return;
  UpdateBegin();
  for (const auto& entry : tree.Root->Nodes) {
    if (!SameTextAscii(entry->Tag, L"ENTRY")) continue;
    std::wstring title;
    for (const auto& child : entry->Nodes) {
      if (SameTextAscii(child->Tag, L"title")) {
        title = DecodeXmlText(child->Content);
      } else if (SameTextAscii(child->Tag, L"ref")) {
        const std::wstring href = child->Attr(L"href");
        if (href.empty()) continue;
        const int32_t idx = AddEntry(href, true, false, false, true, L"");
        if (idx >= 0 && idx < Count()) Entries.At(idx)->Title = title;
      }
    }
  }
  UpdateEnd();
}

// ---- .cue ----

int32_t TPlayList::AddFromCUE(const std::wstring& fileName) {
  LogWrite(L"+TPlayList.AddFromCUE(" + fileName + L")");
  if (!FileExists(fileName)) {
    LogWrite(L" File not exists");
    return -1;
  }
  ReadGuard guard(*this, fileName);
  std::wstring text;
  bool fromUrl = false;
  if (!guard.ok() || !ReadListText(fileName, text, fromUrl)) return -1;
  return ParseCUE(text, fileName);
}

int32_t TPlayList::ParseCUE(const std::wstring& text, const std::wstring& listFile) {
  const std::vector<std::wstring> lines = SplitLines(text);
  if (lines.empty()) {
    LogWrite(L" List is empty");
    return -1;
  }
  const std::wstring folder = ExtractFilePath(listFile);
  std::wstring performer;
  int32_t current = -1, result = -1;
  UpdateBegin();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring t = TrimBlanks(lines[i]);
    if (t.empty()) continue;
    if (StartsWithNoCase(t, L"PERFORMER")) {
      const size_t q = t.find(L" \"");
      if (q != std::wstring::npos && q + 2 < t.size()) performer = t.substr(q + 2, t.size() - q - 3);
    } else if (StartsWithNoCase(t, L"FILE")) {
      const size_t q1 = t.find(L" \""), q2 = t.rfind(L'"');
      const std::wstring name = q1 != std::wstring::npos && q2 > q1 + 1 ? t.substr(q1 + 2, q2 - q1 - 2) : L"";
      std::wstring audio = TrimBlanks(folder + name);
      if (!FileExists(audio)) {
        for (const wchar_t* ext : {L".flac", L".mp3", L".wav", L".ape", L".wv"}) {
          if (FileExists(ChangeFileExt(audio, ext))) {
            audio = ChangeFileExt(audio, ext);
            break;
          }
        }
      }
      if (!FileExists(audio)) {
        LogWrite(L" Unable to find music file: \"" + name + L"\" (full path: " + audio + L")");
        break;
      }
      current = AddEntry(audio, true, false, false, true, L"");
      if (current >= 0) result = current;
    } else if (t.find(L"TRACK ") != std::wstring::npos) {
      std::wstring title;
      int64_t pos = -1;
      for (size_t k = i; k < lines.size() && k < i + 5; ++k) {
        const std::wstring& l = lines[k];
        if (l.find(L"TITLE") != std::wstring::npos) {
          title = WithoutLastChar(Copy(l, 12));
        } else if (l.find(L"PERFORMER") != std::wstring::npos) {
          performer = WithoutLastChar(Copy(l, 16));
        } else if (l.find(L"INDEX") != std::wstring::npos) {
          pos = StrToPos(L"00:" + Copy(l, 14, 5) + L".000");
        }
        if (pos >= 0 && !title.empty()) break;
      }
      if (current >= 0 && current < Count()) {
        TPlayEntry* e = Entries.At(current);
        e->Artist = performer;
        e->AddTitledBookMark(pos, L"[ " + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, pos) + L" ] " + title, title,
                             true);
      }
    }
  }
  UpdateEnd();
  LogWrite(L"Result: " + IntToWStr(result));
  LogWrite(L"-TPlayList.AddFromCUE");
  return result;
}

// ---- .kqu / .kqpl (radio stations) ----

void TPlayList::AddFromKQU(const std::wstring& fileName) {
  LogWrite(L"+TPlayList.AddFromKQU(" + fileName + L")");
  std::string bytes;
  if (!IsUrlName(fileName) && ReadFileBytes(HostPath(fileName), bytes)) {
    ParseKQU(DecodeTextBytes(bytes).text, fileName);
  }
  LogWrite(L"-TPlayList.AddFromKQU");
}

void TPlayList::ParseKQU(const std::wstring& text, const std::wstring& listFile) {
  const std::vector<std::wstring> lines = SplitLines(text);
  if (lines.empty()) {
    LogWrite(L" List is empty");
    return;
  }
  const std::wstring first = TrimBlanks(lines[0]);
  if (!IsUrlName(first)) return;
  LastNetworkEntry = first;
  const int32_t idx = AddEntry(first, true, false, false, true, L"");
  if (idx >= 0 && idx < Count()) {
    Entries.At(idx)->Title = ExtractFileNameNoExt(listFile);
    Entries.At(idx)->IsURL = true;
  }
}

void TPlayList::AddFromKQPL(const std::wstring& fileName) {
  LogWrite(L"+TPlayList.AddFromKQPL(" + fileName + L")");
  std::string bytes;
  if (!IsUrlName(fileName) && ReadFileBytes(HostPath(fileName), bytes)) ParseKQPL(DecodeTextBytes(bytes).text);
  LogWrite(L"-TPlayList.AddFromKQPL");
}

void TPlayList::ParseKQPL(const std::wstring& text) {
  const std::vector<std::wstring> lines = SplitLines(text);
  if (lines.empty()) {
    LogWrite(L"Wrong KQPL!");
    return;
  }
  LastNetworkEntry.clear();
  for (const std::wstring& line : lines) {
    if (line.empty()) continue;
    TStringList fields;
    SplitQuoted(line, fields, L"|");
    if (fields.empty() || fields[0].empty()) continue;
    const int32_t idx = AddEntry(fields[0], true, false, false, true, L"");
    if (idx < 0 || idx >= Count()) continue;
    if (LastNetworkEntry.empty()) LastNetworkEntry = fields[0];
    Entries.At(idx)->Title = fields.size() > 1 ? fields[1] : fields[0];
    Entries.At(idx)->IsURL = true;
  }
}

}  // namespace kq
