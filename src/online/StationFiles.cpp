/*
 * Turns the lines of station files into station records and records back into text, without
 * opening a file itself. A caller picks the format with StationKindOf and passes the lines to
 * ReadStationLines, which keeps only records whose address contains "://". MergeStations then puts
 * them into the list, and CustomListText writes that list out again as ".kqpl" text. For
 * single-station files, StationTagNote packs a record's fields into its note and StationFileText
 * lays the note out as lines, which FromKqu and StationFileForEditing take apart again.
 */
#include "online/StationFiles.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "core/StringHelpers.h"

namespace kq {
namespace {

bool Contains(std::wstring_view s, std::wstring_view what) { return s.find(what) != std::wstring_view::npos; }

std::wstring UpperAscii(std::wstring_view s) {
  std::wstring r(s);
  for (auto& c : r) if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
  return r;
}

// Only A to Z change; letters outside ASCII stay as they are, so two names that differ in the case
// of such letters do not match.
std::wstring FoldAscii(std::wstring_view s) {
  std::wstring r(s);
  for (auto& c : r) if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return r;
}

// Positions count from 1. A position past the end gives an empty string, so a short line needs no
// check by the caller.
std::wstring Field(const std::vector<std::wstring>& f, size_t position) {
  return position >= 1 && position <= f.size() ? f[position - 1] : std::wstring();
}

// Line breaks would split a record in two.
std::wstring CleanField(std::wstring_view s) {
  std::wstring r;
  r.reserve(s.size());
  for (wchar_t c : s) {
    // The bar separates ".kqpl" fields and has no escape, so it is dropped. A CR LF pair turns
    // into two spaces.
    if (c == L'|') continue;
    r += (c == L'\r' || c == L'\n') ? L' ' : c;
  }
  return r;
}

bool StartsWith(std::wstring_view s, std::wstring_view p) { return s.substr(0, p.size()) == p; }

// Only `s` is folded, so `p` must be given in lower case or it can never match.
bool StartsWithNoCase(std::wstring_view s, std::wstring_view p) {
  return s.size() >= p.size() && FoldAscii(s.substr(0, p.size())) == p;
}

bool HasAddress(const s_StationsList& s) { return Contains(s.id, L"://"); }

// Reads the layout KqplLine writes; fields 10 and 11 are ignored. The size checks on format and
// status keep the record's defaults "?" and "0" when the line is too short to have them.
s_StationsList FromKqpl(const std::vector<std::wstring>& f) {
  s_StationsList s;
  s.id = Field(f, 1);
  s.name = Field(f, 2);
  s.genre = Field(f, 3);
  if (f.size() >= 4) s.mt = MimeToFormat(f[3]);
  s.br = StrToIntWhole(Field(f, 5));
  if (f.size() >= 6) s.status = f[5];
  // Keeps the low byte only: 300 becomes 44.
  s.razdel = static_cast<uint8_t>(StrToIntWhole(Field(f, 7)) & 0xFF);
  s.co = Field(f, 8);
  s.lang = Field(f, 9);
  s.note = Field(f, 12);
  return s;
}

// Looser than FromKqpl: fields are trimmed, the format is found by substring, and a bit rate such
// as "128 kbps" gives 128. Taken by value because the trimming changes the fields in place.
s_StationsList FromKqtab(std::vector<std::wstring> f) {
  for (auto& x : f) x = TrimBlanks(x);
  s_StationsList s;
  s.id = Field(f, 1);
  s.name = Field(f, 2);
  s.genre = Field(f, 3);
  if (f.size() >= 4) s.mt = StreamKindToStr(f[3]);
  s.br = LeadingDigitsToInt(Field(f, 5));
  if (f.size() >= 6) s.status = IntToWStr(StrToIntWhole(f[5]));
  s.razdel = static_cast<uint8_t>(StrToIntWhole(Field(f, 7)) & 0xFF);
  s.co = Field(f, 8);
  s.lang = Field(f, 9);
  s.note = Field(f, 12);
  return s;
}

// Needs at least one line, since the first is read unchecked as the address; ReadStationLines
// tests for that. Lines without a known tag become the note. Empty lines before the first note
// line vanish because the note is still empty then, while later ones stay as empty parts.
s_StationsList FromKqu(const std::vector<std::wstring>& lines, std::wstring_view fileName) {
  s_StationsList s;
  s.id = TrimBlanks(lines[0]);
  bool named = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    auto value = [&](size_t tagLength) { return TrimBlanks(std::wstring_view(line).substr(tagLength)); };
    if (StartsWithNoCase(line, L"name:")) {
      s.name = value(5);
      named = true;
    } else if (StartsWith(line, L"genre:")) s.genre = value(6);
    else if (StartsWith(line, L"mt:")) s.mt = StreamKindToStr(value(3));
    else if (StartsWith(line, L"br:")) s.br = LeadingDigitsToInt(value(3));
    else if (StartsWith(line, L"status:")) s.status = IntToWStr(StrToIntWhole(value(7)));
    else if (StartsWith(line, L"razdel:")) s.razdel = static_cast<uint8_t>(StrToIntWhole(value(7)) & 0xFF);
    else if (StartsWith(line, L"co:")) s.co = value(3);
    else if (StartsWith(line, L"lang:")) s.lang = value(5);
    else if (line == L"----- ") continue;
    else if (s.note.empty()) s.note = line;
    else s.note += L" # " + line;
  }
  // A "name:" tag with nothing behind it still counts as a name, so the file name steps in only
  // when the tag is absent.
  if (!named) s.name = ExtractFileNameNoExt(fileName);
  return s;
}

}  // namespace

std::wstring MimeToFormat(std::wstring_view text) {
  if (text == L"audio/mpeg") return L"MP3";
  if (text == L"audio/aacp") return L"AAC+";
  if (text == L"audio/aac") return L"AAC";
  if (text == L"application/ogg") return L"OGG";
  if (text == L"MP3" || text == L"AAC+" || text == L"AAC" || text == L"OGG") return std::wstring(text);
  return L"?";
}

std::wstring FormatToMime(std::wstring_view format) {
  if (format == L"MP3") return L"audio/mpeg";
  if (format == L"AAC+") return L"audio/aacp";
  if (format == L"AAC") return L"audio/aac";
  if (format == L"OGG") return L"application/ogg";
  return L"?";
}

std::wstring StreamKindToStr(std::wstring_view kind) {
  const std::wstring up = UpperAscii(kind);
  if (Contains(up, L"MP3")) return L"MP3";
  if (Contains(up, L"OGG")) return L"OGG";
  // Must come before the "AAC" test, since "AAC+" contains "AAC" as well.
  if (Contains(up, L"AAC+")) return L"AAC+";
  if (Contains(up, L"AAC")) return L"AAC";
  return L"?";
}

// Expects a format name as MimeToFormat returns it; a MIME text such as "audio/mpeg" gives 0.
int MimeToInt(std::wstring_view format) {
  if (format == L"MP3") return 1;
  if (format == L"AAC") return 2;
  if (format == L"AAC+") return 3;
  if (format == L"OGG") return 4;
  return 0;
}

int32_t StrToIntWhole(std::wstring_view text) {
  const IntParse r = ParseInt64(text);
  // Only digits past the 64-bit range count as a (too large) number.
  const bool digitsOnly = !text.empty() && std::all_of(text.begin() + (text[0] == L'-' ? 1 : 0), text.end(),
                                                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
  if (!r.wellFormed && !digitsOnly) return 0;
  // Clamped before the cast, which would otherwise cut off the high bits: 3000000000 gives
  // 2147483647.
  if (r.value > INT32_MAX) return INT32_MAX;
  if (r.value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r.value);
}

// A sign is not a digit, so "-5" has no leading run and gives 0.
int32_t LeadingDigitsToInt(std::wstring_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= L'0' && text[n] <= L'9') ++n;
  return StrToIntWhole(text.substr(0, n));
}

std::wstring RemoveBarChars(std::wstring_view text) {
  std::wstring r;
  r.reserve(text.size());
  for (wchar_t c : text) if (c != L'|') r += c;
  return r;
}

// Separators inside the line keep their empty fields, those at the ends do not: "|a||b|" gives
// "a", "" and "b". A line whose first field is empty therefore has its other fields moved forward
// by one.
std::vector<std::wstring> SplitStationFields(std::wstring_view line, wchar_t separator) {
  std::vector<std::wstring> out;
  size_t b = 0, e = line.size();
  while (b < e && line[b] == separator) ++b;
  while (e > b && line[e - 1] == separator) --e;
  if (b == e) return out;
  size_t start = b;
  // Runs one step past the last character so that the final field is closed too; `i == e` is
  // tested first, so that step reads no character.
  for (size_t i = b; i <= e; ++i) {
    if (i == e || line[i] == separator) {
      out.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

StationFileKind StationKindOf(std::wstring_view fileName) {
  const size_t dot = fileName.rfind(L'.');
  const size_t slash = fileName.find_last_of(L"\\/");
  // A dot in a folder name is no extension: "a.b\list" is Unknown.
  if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash)) {
    return StationFileKind::Unknown;
  }
  const std::wstring ext = FoldAscii(fileName.substr(dot));
  if (ext == L".aimppl" || ext == L".plc") return StationFileKind::Aimp;
  if (ext == L".rsd") return StationFileKind::Rsd;
  if (ext == L".kqu" || ext == L".u") return StationFileKind::Kqu;
  if (ext == L".kqpl") return StationFileKind::Kqpl;
  if (ext == L".kqtab") return StationFileKind::Kqtab;
  return StationFileKind::Unknown;
}

TStations ReadStationLines(StationFileKind kind, const std::vector<std::wstring>& lines,
                           std::wstring_view fileName) {
  TStations out;
  // The one gate into the result. `ind` is taken from the size before the push, so rejected
  // records leave no gaps in the numbering.
  auto keep = [&](s_StationsList s) {
    if (!HasAddress(s) || out.size() >= kMaxStationRows) return;
    s.ind = static_cast<int32_t>(out.size());
    out.push_back(std::move(s));
  };
  if (kind == StationFileKind::Kqu) {
    if (!lines.empty()) keep(FromKqu(lines, fileName));
    return out;
  }
  for (const auto& line : lines) {
    switch (kind) {
      case StationFileKind::Kqpl: keep(FromKqpl(SplitStationFields(line, L'|'))); break;
      case StationFileKind::Kqtab: keep(FromKqtab(SplitStationFields(line, L'\t'))); break;
      case StationFileKind::Aimp: {
        const auto f = SplitStationFields(line, L'|');
        // The address is the second field and the name the sixth; a line with three to five fields
        // is still read, with an empty name.
        if (f.size() < 3) break;
        s_StationsList s;
        s.id = f[1];
        s.name = Field(f, 6);
        keep(std::move(s));
        break;
      }
      case StationFileKind::Rsd: {
        const auto f = SplitStationFields(line, L'\t');
        if (f.size() < 6) break;
        s_StationsList s;
        s.name = RemoveBarChars(f[0]);
        s.ct = RemoveBarChars(f[1]);
        s.genre = RemoveBarChars(f[2]);
        s.co = RemoveBarChars(f[3]);
        s.lang = RemoveBarChars(f[4]);
        s.id = RemoveBarChars(f[5]);
        keep(s);
        // Up to five further fields may hold more addresses for the same station. Each becomes a
        // record of its own with the same name, genre and country, which is why `s` is copied into
        // `keep` and not moved.
        for (size_t i = 6; i < f.size() && i < 11; ++i) {
          if (!StartsWith(f[i], L"http")) continue;
          s.id = RemoveBarChars(f[i]);
          keep(s);
        }
        break;
      }
      default: return out;
    }
  }
  return out;
}

// A match on either the name or the address is enough. Reads the public lists directly, so it does
// not depend on Prepare.
bool TBlackLists::IsBlackListed(std::wstring_view name, std::wstring_view id) const {
  for (const auto& n : names) if (n == name) return true;
  for (const auto& u : urls) if (u == id) return true;
  return false;
}

// Builds folded copies of both lists. Later changes to `names` or `urls` do not reach the NoCase
// methods until this runs again.
void TBlackLists::Prepare() {
  foldedNames_.clear();
  foldedUrls_.clear();
  for (const auto& n : names) foldedNames_.insert(FoldAscii(n));
  for (const auto& u : urls) foldedUrls_.insert(FoldAscii(u));
}

bool TBlackLists::NameMatchesNoCase(std::wstring_view name) const {
  return !foldedNames_.empty() && foldedNames_.count(FoldAscii(name)) != 0;
}

bool TBlackLists::UrlMatchesNoCase(std::wstring_view id) const {
  return !foldedUrls_.empty() && foldedUrls_.count(FoldAscii(id)) != 0;
}

bool AddBlackListEntry(std::vector<std::wstring>& list, std::wstring_view entry) {
  for (const auto& e : list) if (e == entry) return false;
  list.emplace_back(entry);
  return true;
}

// Gathers the accepted stations in `out` first and touches `list` only at the end, so a file that
// gives nothing leaves the old list intact even with `replace`.
bool MergeStations(TStations& list, const TStations& fromFile, bool replace, const TBlackLists* purge) {
  std::unordered_set<std::wstring> seen;
  if (!replace) for (const auto& s : list) seen.insert(s.id);
  TStations out;
  for (const auto& s : fromFile) {
    // The insert also records the address, so repeats within the file are skipped too. With
    // `replace` repeats are kept.
    if (!replace && !seen.insert(s.id).second) continue;
    if (purge && purge->IsBlackListed(s.name, s.id)) continue;
    // Counts the rows that will remain: with 65530 in the list, at most 5 more are added.
    if ((replace ? 0 : list.size()) + out.size() >= kMaxStationRows) break;
    out.push_back(s);
  }
  if (out.empty()) return false;
  if (replace) list.clear();
  for (auto& s : out) {
    // Continues the numbering behind the existing rows, or starts at 0 after the clear.
    s.ind = static_cast<int32_t>(list.size());
    list.push_back(std::move(s));
  }
  return true;
}

std::wstring KqplLine(const s_StationsList& s) {
  std::wstring line;
  line += CleanField(s.id) + L"|" + CleanField(s.name) + L"|" + CleanField(s.genre) + L"|" + CleanField(s.mt);
  line += L"|" + IntToWStr(s.br) + L"|" + CleanField(s.status) + L"|" + IntToWStr(s.razdel);
  // The three bars leave fields 10 and 11 empty, so the note lands in field 12, where FromKqpl
  // looks for it.
  line += L"|" + CleanField(s.co) + L"|" + CleanField(s.lang) + L"|||" + CleanField(s.note);
  return line;
}

std::wstring CustomListText(const TStations& list) {
  std::wstring text;
  for (const auto& s : list) {
    // Without an address the line would start with a bar, which SplitStationFields drops, and the
    // name would be read back as the address.
    if (s.id.empty()) continue;
    text += KqplLine(s);
    text += L"\r\n";
  }
  return text;
}

// The first tag added also brings the divider "----- ", later ones go behind it. Note "x" with
// "co:" and "US" gives "x # -----  # co:US"; "lang:" and "en" then add " # lang:en". The divider's
// trailing space matters, as the readers skip only a line equal to "----- ".
std::wstring MergeTag(std::wstring_view note, std::wstring_view tag, std::wstring_view value) {
  const std::wstring v = TrimBlanks(value);
  if (v.empty()) return std::wstring(note);
  // A tag the note carries already is kept as it is.
  if (Contains(note, L" # " + std::wstring(tag)) || StartsWith(note, tag)) return std::wstring(note);
  if (Contains(note, L"----- ")) return std::wstring(note) + L" # " + std::wstring(tag) + v;
  return std::wstring(note) + L" # " + L"----- " + L" # " + std::wstring(tag) + v;
}

std::wstring StationFileText(std::wstring_view address, std::wstring_view note) {
  if (note.empty()) return std::wstring(address) + L"\r\n";
  return std::wstring(address) + L"\r\n\r\n" + ReplaceAll(note, L" # ", L"\r\n") + L"\r\n";
}

// Differs from FromKqu: the name comes from the file name even when a "name:" line exists, values
// are not trimmed, and a "status:" line stays in the note.
s_StationsList StationFileForEditing(const std::vector<std::wstring>& lines, std::wstring_view fileName) {
  s_StationsList s;
  s.name = ExtractFileNameNoExt(std::wstring(fileName));
  if (lines.empty()) return s;
  s.id = TrimBlanks(lines[0]);
  bool anyNote = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    auto value = [&](size_t n) { return line.substr(n); };
    if (StartsWith(line, L"name:") || line == L"----- ") continue;
    if (StartsWith(line, L"genre:")) {
      s.genre = value(6);
    } else if (StartsWith(line, L"mt:")) {
      s.mt = MimeToFormat(value(3));
    } else if (StartsWith(line, L"br:")) {
      s.br = LeadingDigitsToInt(value(3));
    } else if (StartsWith(line, L"razdel:")) {
      // Clamped, not masked, so the section stays within the eight names the editor is given: 300
      // becomes 7.
      s.razdel = static_cast<uint8_t>(std::clamp(StrToIntWhole(value(7)), 0, 7));
    } else if (StartsWith(line, L"co:")) {
      s.co = value(3);
    } else if (StartsWith(line, L"lang:")) {
      s.lang = value(5);
    } else if (anyNote || !line.empty()) {
      s.note += (anyNote ? L" # " : L"") + line;
      anyNote = true;
    }
  }
  return s;
}

// Fields at their defaults ("?", 0, "0" or blank) get no tag, and reading the file gives the same
// defaults back. A tag already in the note wins over the record's field, because MergeTag leaves
// it alone.
std::wstring StationTagNote(const s_StationsList& s, bool addTags) {
  std::wstring note = s.note;
  if (!addTags) return note;
  note = MergeTag(note, L"name:", s.name);
  note = MergeTag(note, L"genre:", s.genre);
  if (MimeToFormat(s.mt) != L"?") note = MergeTag(note, L"mt:", MimeToFormat(s.mt));
  if (s.br != 0) note = MergeTag(note, L"br:", IntToWStr(s.br));
  if (s.status != L"0") note = MergeTag(note, L"status:", s.status);
  if (s.razdel != 0) note = MergeTag(note, L"razdel:", IntToWStr(s.razdel));
  note = MergeTag(note, L"co:", s.co);
  note = MergeTag(note, L"lang:", s.lang);
  return note;
}

}  // namespace kq
