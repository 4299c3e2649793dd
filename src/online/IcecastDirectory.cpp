/*
 * Turns the bytes of a station listing into filtered station records. ParseDirectoryBytes picks
 * the encoding and runs Scan over either narrow or wide text, so plain UTF-8 needs no conversion
 * of the whole listing. Scan tracks nesting depth, collects views of the known fields and hands
 * them to TEntryFilter::Take at the end of each entry. Take widens and cleans the texts, applies
 * the filters and appends what passes. The field views point into the scanned text, which
 * therefore has to outlive the scan.
 */
#include "online/IcecastDirectory.h"

#include <array>

#include "core/CodepageDetect.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// The order must match kFieldNames: FieldOf returns an index into that array, and the same number
// selects the slot in the field arrays.
enum Field { kName, kBitrate, kType, kUrl, kGenre, kSong, kFieldCount };
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "server_name", "bitrate", "server_type", "listen_url", "genre", "current_song"};

// Index of the field a tag names, or -1. Only ASCII capitals in the tag are folded, so the names
// in kFieldNames have to be lower case.
template <class Ch>
int FieldOf(std::basic_string_view<Ch> tag) {
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string_view want = kFieldNames[static_cast<size_t>(f)];
    if (tag.size() != want.size()) continue;
    bool same = true;
    for (size_t i = 0; i < want.size() && same; ++i) {
      Ch c = tag[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<Ch>(c + 32);
      same = c == static_cast<Ch>(want[i]);
    }
    if (same) return f;
  }
  return -1;
}

// The two overloads let Take serve both text widths without knowing which one it was given.
std::wstring Wide(std::string_view s) { return Utf8ToUtf16(s); }
std::wstring Wide(std::wstring_view s) { return std::wstring(s); }

// Strips blanks and control characters at both ends; a text made only of these gives an empty
// view.
template <class Ch>
std::basic_string_view<Ch> TrimView(std::basic_string_view<Ch> s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Only web streams are taken from the directory: its addresses go into the
// playlist, where a file name would open a local file.
bool IsWebAddress(std::wstring_view id) {
  return FindNoCaseAscii(id, L"http://") == 0 || FindNoCaseAscii(id, L"https://") == 0;
}

// Keeps references to the filter and the result, so both must outlive it. Whether each black list
// has entries is worked out once, not per station.
class TEntryFilter {
 public:
  TEntryFilter(const TDirectoryFilter& f, TDirectoryParse& out)
      : f_(f),
        out_(out),
        names_(f.blackLists && !f.blackLists->names.empty()),
        urls_(f.blackLists && !f.blackLists->urls.empty()) {}

  template <class Ch>
  void Take(const std::array<std::basic_string_view<Ch>, kFieldCount>& v) {
    s_StationsList s;
    s.status.clear();
    s.br = DirectoryBitrate(Wide(v[kBitrate]));
    // Tested first because it needs only one field; most of the text conversion is spared for a
    // rejected entry. Both limits are inclusive.
    if (s.br < f_.minBitrate || s.br > f_.maxBitrate) return;
    s.id = CleanStationText(Wide(v[kUrl]));
    // Checked on the cleaned and cut text, which is exactly what gets stored. An entry without an
    // address has an empty id and ends here.
    if (!IsWebAddress(s.id)) return;
    s.mt = CleanStationText(Wide(v[kType]));
    if (f_.formatFilterOn) {
      const size_t flag = static_cast<size_t>(MimeToInt(MimeToFormat(s.mt)));
      // A negative format number becomes a huge size_t and fails the range test, as does one
      // beyond a short flag string. Any character but "0" allows the format.
      if (flag >= f_.formatFlags.size() || f_.formatFlags[flag] == L'0') return;
    }
    s.name = CleanStationText(Wide(v[kName]));
    if (names_ && f_.blackLists->NameMatchesNoCase(s.name)) {
      LogWrite(L"name=" + s.name + L" BlackList");
      return;
    }
    if (urls_ && f_.blackLists->UrlMatchesNoCase(s.id)) {
      LogWrite(L"name=" + s.name + L" id= " + s.id + L" BlackList id");
      return;
    }
    s.genre = CleanStationText(Wide(v[kGenre]));
    s.ct = CleanStationText(Wide(v[kSong]));
    // Taken before the push, so ind equals the record's position in the vector and rejected
    // entries leave no gaps.
    s.ind = static_cast<int32_t>(out_.stations.size());
    out_.stations.push_back(std::move(s));
  }

 private:
  const TDirectoryFilter& f_;
  TDirectoryParse& out_;
  bool names_, urls_;
};

// Walks the markup: depth 1 is the root, 2 an entry, 3 an entry's field.
// Malformed text ends the walk with what was read; never an error.
template <class Ch>
bool Scan(std::basic_string_view<Ch> s, TEntryFilter& take, TDirectoryParse& out) {
  using View = std::basic_string_view<Ch>;
  auto find = [&](std::string_view what, size_t from) {
    for (size_t i = from; i + what.size() <= s.size(); ++i) {
      size_t k = 0;
      while (k < what.size() && s[i + k] == static_cast<Ch>(what[k])) ++k;
      if (k == what.size()) return i;
    }
    return View::npos;
  };
  auto startsAt = [&](size_t i, std::string_view what) {
    if (i + what.size() > s.size()) return false;
    for (size_t k = 0; k < what.size(); ++k) if (s[i + k] != static_cast<Ch>(what[k])) return false;
    return true;
  };
  // The views hold the current entry's texts; seen marks fields already met, even if they were
  // empty. endEntry clears both, or an entry lacking a field would inherit its predecessor's.
  std::array<View, kFieldCount> fields{};
  std::array<bool, kFieldCount> seen{};
  int depth = 0, field = -1;
  size_t fieldStart = 0;
  bool root = false;
  auto endEntry = [&] {
    take.Take(fields);
    fields = {};
    seen = {};
  };
  size_t i = 0;
  while (i < s.size()) {
    const size_t lt = s.find(static_cast<Ch>('<'), i);
    if (lt == View::npos) break;
    // The longer openings are tested before plain "<!", which would also match comments and CDATA
    // and end them at the first ">".
    if (startsAt(lt, "<?")) {
      const size_t e = find("?>", lt + 2);
      if (e == View::npos) break;
      i = e + 2;
    } else if (startsAt(lt, "<!--")) {
      const size_t e = find("-->", lt + 4);
      if (e == View::npos) break;
      i = e + 3;
    } else if (startsAt(lt, "<![CDATA[")) {
      const size_t e = find("]]>", lt + 9);
      if (e == View::npos) break;
      // The section's text is the field's content.
      if (depth == 3 && field >= 0) fields[static_cast<size_t>(field)] = s.substr(lt + 9, e - lt - 9);
      // The field is closed here so that the end tag does not overwrite the content with the raw
      // text, "<![CDATA[" included. Later sections in the same field are ignored.
      if (depth == 3) field = -1;
      i = e + 3;
    } else if (startsAt(lt, "<!")) {
      const size_t e = s.find(static_cast<Ch>('>'), lt);
      if (e == View::npos) break;
      i = e + 1;
    } else if (startsAt(lt, "</")) {
      const size_t e = s.find(static_cast<Ch>('>'), lt);
      if (e == View::npos) break;
      // End tags are not compared with their start tags; only the depth counts. Going from 3 to 2
      // stores the field, from 2 to 1 completes the entry, and from 1 to 0 ends the walk.
      if (depth == 3 && field >= 0) fields[static_cast<size_t>(field)] = TrimView(s.substr(fieldStart, lt - fieldStart));
      field = -1;
      if (depth > 0) --depth;
      if (depth == 1) endEntry();
      if (depth == 0 && root) break;
      i = e + 1;
    } else {
      // A start tag: its name, then to its ">" past quoted attribute values.
      size_t k = lt + 1;
      while (k < s.size() && s[k] != '>' && s[k] != '/' && static_cast<unsigned>(s[k]) > ' ') ++k;
      const View tag = s.substr(lt + 1, k - lt - 1);
      Ch quote = 0;
      // Inside quotes a ">" does not end the tag: in <d a='x>y'> only the second one does. Only
      // the quote character that opened the value closes it.
      for (; k < s.size(); ++k) {
        if (quote) {
          if (s[k] == quote) quote = 0;
        } else if (s[k] == '"' || s[k] == '\'') {
          quote = s[k];
        } else if (s[k] == '>') {
          break;
        }
      }
      if (k >= s.size()) break;
      const bool empty = s[k - 1] == '/';
      i = k + 1;
      if (depth == 0) {
        root = true;
        if (empty) break;
        depth = 1;
        continue;
      }
      if (depth == 1) {
        // Tested before counting, so exactly 60000 entries leave truncated false and the start of
        // the next one sets it. Rejected entries count too.
        if (out.entriesRead >= kMaxDirectoryEntries) {
          out.truncated = true;
          break;
        }
        ++out.entriesRead;
        if (empty) endEntry();
        else depth = 2;
        continue;
      }
      if (depth == 2) {
        const int f = FieldOf(tag);
        const bool first = f >= 0 && !seen[static_cast<size_t>(f)];
        if (first) seen[static_cast<size_t>(f)] = true;
        if (empty) continue;
        depth = 3;
        // A repeated or unknown field still raises the depth, so its end tag balances, but with
        // field at -1 its text is dropped.
        field = first ? f : -1;
        fieldStart = i;
        continue;
      }
      if (!empty) ++depth;
      if (depth == 4) field = -1;  // nested markup: the field keeps no text
    }
  }
  return root;
}

// Checks lead bytes and the number and form of the continuation bytes. Text in a legacy code page
// usually fails here, which sends it to the code-page guess.
bool ValidUtf8(std::string_view s) {
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more = 0;
    if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) more = 2;
    else if (c >= 0xF0 && c <= 0xF4) more = 3;
    else return false;
    // i is below n, so the subtraction cannot wrap; a sequence cut off at the end is refused
    // before its bytes are read.
    if (more > n - i - 1) return false;
    for (size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

}  // namespace

int32_t DirectoryBitrate(std::wstring_view text) {
  if (text.find(L"Quality") != std::wstring_view::npos) return 0;
  int32_t br = 0;
  if (!TryStrToInt(text, br)) return 0;
  // "1001" is over the limit and becomes "100", so 100; "1000" is not and stays 1000.
  if (br > 1000) {
    int32_t head = 0;
    br = TryStrToInt(text.substr(0, 3), head) ? head : 0;
  }
  return br;
}

std::wstring CleanStationText(std::wstring_view text) {
  // Cut first, so the loop below touches at most kMaxStationText characters whatever the input
  // length.
  std::wstring r(text.substr(0, kMaxStationText));
  for (auto& c : r) if (c < L' ' || c == 0x7F) c = L' ';
  return r;
}

bool ParseDirectoryBytes(std::string_view bytes, int32_t langId, const TDirectoryFilter& filter, TDirectoryParse& out) {
  out = TDirectoryParse{};
  TEntryFilter take(filter, out);
  std::string_view utf8 = bytes;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  const bool utf16 = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  // A zero byte is valid UTF-8 but hints at UTF-16 without a mark, so such input takes the
  // converting path as well.
  if (!utf16 && bytes.find('\0') == std::string_view::npos && ValidUtf8(utf8)) {
    return Scan(utf8, take, out);
  }
  std::string converted(bytes);
  if (!ConvertStreamToUTF16(converted, langId)) return false;
  const std::wstring text = DecodeTextBytes(converted).text;
  return Scan(std::wstring_view(text), take, out);
}

}  // namespace kq
