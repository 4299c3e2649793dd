#include "playlist/PlayListText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/CodepageDetect.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"
#include "platform/net/Url.h"

namespace kq {
namespace {

std::wstring Pad2(int64_t v) {
  std::wstring s = std::to_wstring(v < 0 ? -v : v);
  while (s.size() < 2) s.insert(s.begin(), L'0');
  return v < 0 ? L"-" + s : s;
}

std::wstring Pad3(int64_t v) {
  std::wstring s = std::to_wstring(v < 0 ? -v : v);
  while (s.size() < 3) s.insert(s.begin(), L'0');
  return v < 0 ? L"-" + s : s;
}

// UTF-8 unless its bad bytes are as many as its multi-byte sequences (text
// in an 8-bit code page then); a few bad bytes become U+FFFD, the rest of the
// text stays readable.
bool MostlyUtf8(std::string_view b, std::wstring& out) {
  size_t i = 0, good = 0, bad = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    }
    bool ok = n > 0;
    for (size_t k = 1; ok && k <= n; ++k) {
      if (i + k >= b.size()) {
        ok = false;
        break;
      }
      const auto d = static_cast<unsigned char>(b[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (ok && ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      ++good;
      i += n + 1;
    } else {
      ++bad;
      ++i;
    }
  }
  if (bad > 0 && good <= bad) return false;
  size_t skip = b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  out = DecodeCodePage(b.substr(skip), kCodePageUtf8);
  return true;
}

// Without a mark, bytes are taken for UTF-16 only when they look like it:
// lists are largely ASCII (paths, extensions, line ends), whose UTF-16 has a
// zero in every other byte and hardly any between. 8-bit text has none.
bool LooksLikeUtf16(std::string_view b, bool bigEndian) {
  const size_t units = b.size() / 2;
  if (units == 0 || b.size() % 2 != 0) return false;
  size_t zeroHigh = 0, zeroLow = 0;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const char lo = b[i + (bigEndian ? 1 : 0)], hi = b[i + (bigEndian ? 0 : 1)];
    if (hi == 0 && lo != 0) ++zeroHigh;
    if (lo == 0) ++zeroLow;
  }
  return zeroHigh * 4 >= units && zeroLow * 8 <= zeroHigh;
}

// Whether a text of UTF-16 units pairs every surrogate.
bool PairedSurrogates(std::wstring_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    const auto u = static_cast<uint32_t>(t[i]);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= t.size() || static_cast<uint32_t>(t[i + 1]) < 0xDC00 || static_cast<uint32_t>(t[i + 1]) > 0xDFFF)
        return false;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

bool StrictUtf16(std::string_view b, bool bigEndian, std::wstring& out) {
  if (b.size() % 2 != 0) return false;
  std::wstring t;
  t.reserve(b.size() / 2);
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(b[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(b[i + (bigEndian ? 0 : 1)]);
    t.push_back(static_cast<wchar_t>(lo | (hi << 8)));
  }
  if (!PairedSurrogates(t)) return false;
  if (!t.empty() && t[0] == 0xFEFF) t.erase(0, 1);
  out = std::move(t);
  return true;
}

}  // namespace

size_t FindUnit(std::wstring_view s, size_t from, wchar_t a, wchar_t b, wchar_t c) {
  size_t i = from;
#ifdef __SSE2__
  if constexpr (sizeof(wchar_t) == 2) {
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b)),
                  vc = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 8 <= s.size(); i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                                       _mm_cmpeq_epi16(v, vc));
      if (const int m = _mm_movemask_epi8(hit)) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m))) / 2;
    }
  }
#endif
  while (i < s.size() && s[i] != a && s[i] != b && s[i] != c) ++i;
  return i;
}

bool IsUrlName(std::wstring_view name) {
  // A load asks this of every line: the colons found eight units at a time.
  for (size_t i = FindUnit(name, 0, L':'); i + 3 <= name.size(); i = FindUnit(name, i + 1, L':')) {
    if (name[i + 1] == L'/' && name[i + 2] == L'/') return true;
  }
  return false;
}

namespace {

// A path that is its own key: no "/", no empty, "." or ".." part (most are).
bool PlainPathByUnits(std::wstring_view name) {
  // Only the units looked at below stop the search.
  auto next = [name](size_t from) { return FindUnit(name, from, L'/', L'\\', L'.'); };
  for (size_t i = next(0); i < name.size(); i = next(i + 1)) {
    const wchar_t c = name[i];
    if (c == L'/') return false;
    if (c == L'\\' && i > 0 && i + 1 < name.size() && name[i + 1] == L'\\') return false;
    if (c == L'.' && (i == 0 || name[i - 1] == L'\\')) {
      const size_t dots = i + 1 < name.size() && name[i + 1] == L'.' ? 2 : 1;
      if (i + dots == name.size() || name[i + dots] == L'\\') return false;
    }
  }
  return true;
}

bool PlainPath(std::wstring_view name) {
#ifdef __SSE2__
  // One pass eight units at a time over what could make it no plain path:
  // a "/", a "\" before a "\", a "." after a "\". Most names have none;
  // one that has is looked at unit by unit.
  if constexpr (sizeof(wchar_t) == 2) {
    const size_t n = name.size();
    if (n >= 10 && name[0] != L'/' && name[0] != L'.' && name[n - 1] != L'/') {
      const __m128i slash = _mm_set1_epi16(L'/'), back = _mm_set1_epi16(L'\\'), dot = _mm_set1_epi16(L'.');
      auto at = [&name](size_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data() + i)); };
      __m128i any = _mm_setzero_si128();
      // Units 1 .. n-2, each with the unit before and after it; the last
      // block overlaps the one before.
      for (size_t i = 1;; i += 8) {
        if (i + 9 > n) i = n - 9;
        const __m128i cur = at(i), prev = at(i - 1), next = at(i + 1);
        any = _mm_or_si128(any, _mm_cmpeq_epi16(cur, slash));
        any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi16(cur, back), _mm_cmpeq_epi16(next, back)));
        any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi16(cur, dot), _mm_cmpeq_epi16(prev, back)));
        if (i + 9 >= n) break;
      }
      // The last unit: a "." after a "\" (a "\" there has nothing after it).
      const bool lastDot = name[n - 1] == L'.' && name[n - 2] == L'\\';
      if (_mm_movemask_epi8(any) == 0 && !lastDot) return true;
    }
  }
#endif
  return PlainPathByUnits(name);
}

}  // namespace

uint64_t PathKeyHash(std::wstring_view name) { return PathKeyHash(name, IsUrlName(name)); }

uint64_t PathKeyHash(std::wstring_view name, bool isUrl) {
  if (!isUrl && PlainPath(name)) return TextCaseHash{}(name);
  return TextCaseHash{}(PathKey(name));
}

std::wstring PathKey(std::wstring_view name) {
  if (IsUrlName(name)) {
    if (const auto url = ParseUrl(name)) {
      // Resolving the address's own path against it removes dot segments.
      const auto resolved = ResolveUrl(*url, url->target);
      return Utf8ToUtf16((resolved ? *resolved : *url).ToString());
    }
    return std::wstring(name);
  }
  if (PlainPath(name)) return std::wstring(name);
  std::wstring path(name);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return ExpandFileName(L"", path);
}

bool IsWebAddress(std::wstring_view name) { return ParseUrl(name).has_value(); }

std::wstring PosToStr(int64_t pos) {
  const int64_t whole = pos / 1000, rem = pos % 1000;
  int64_t s = whole;
  // Round half to even, as the system's rounding does.
  if (rem > 500 || (rem == 500 && (whole % 2 != 0))) ++s;
  if (rem < -500 || (rem == -500 && (whole % 2 != 0))) --s;
  return Pad2(s / 3600) + L":" + Pad2((s / 60) % 60) + L":" + Pad2(s % 60) + L"." + Pad3(pos % 1000);
}

int64_t StrToPos(std::wstring_view str) {
  auto field = [&](size_t at) -> int64_t {
    if (at >= str.size()) return 0;
    return StrToIntDef(str.substr(at, 2), 0);
  };
  return ((field(0) * 60 + field(3)) * 60 + field(6)) * 1000;
}

namespace {

// A NUL inside a name would cut it short at the system call, naming some
// other file or folder; list texts lose them.
bool DropNuls(std::wstring& text) {
  if (text.find(L'\0') == std::wstring::npos) return true;  // the usual case: no pass that writes
  text.erase(std::remove(text.begin(), text.end(), L'\0'), text.end());
  return true;
}

bool Decode(std::string_view bytes, int32_t langId, std::wstring& text);

}  // namespace

bool DecodePlaylistBytes(std::string_view bytes, int32_t langId, std::wstring& text) {
  return Decode(bytes, langId, text) && DropNuls(text);
}

namespace {

// Lists that start with a UTF-16LE or UTF-8 mark (every list the player
// writes) decode in one pass to the text the detector's path gives; that
// path copies the whole text several times, which a list of 100,000 entries
// feels. False: let the detector's path decide.
bool DecodeMarked(std::string_view bytes, std::wstring& text) {
  if (bytes.size() < 2 || bytes.substr(0, 4) == std::string_view("\xFF\xFE\x00\x00", 4)) return false;
  if (bytes.substr(0, 2) == "\xFF\xFE") return StrictUtf16(bytes.substr(2), false, text);
  // An empty list saved as UTF-8 is its mark alone.
  if (bytes == "\xEF\xBB\xBF") {
    text.clear();
    return true;
  }
  if constexpr (sizeof(wchar_t) == 2) {
    if (bytes.substr(0, 3) != "\xEF\xBB\xBF" || !IsCodePageSupported(kCodePageUtf8)) return false;
    std::wstring t = DecodeCodePage(bytes.substr(3), kCodePageUtf8);
    if (t.empty() || !PairedSurrogates(t)) return false;
    if (t[0] == 0xFEFF) t.erase(0, 1);
    text = std::move(t);
    return true;
  }
  return false;
}

bool Decode(std::string_view bytes, int32_t langId, std::wstring& text) {
  if (DecodeMarked(bytes, text)) return true;
  std::string stream(bytes);
  if (ConvertStreamToUTF16(stream, langId) && stream.size() >= 2) {
    if (StrictUtf16(std::string_view(stream).substr(2), false, text)) return true;
  }
  LogWrite(L"Trying UTF8...");
  if (MostlyUtf8(bytes, text)) return true;
  LogWrite(L"Trying UTF-16 LE...");
  if (LooksLikeUtf16(bytes, false) && StrictUtf16(bytes, false, text)) return true;
  LogWrite(L"Trying UTF-16 BE...");
  if (LooksLikeUtf16(bytes, true) && StrictUtf16(bytes, true, text)) return true;
  LogWrite(L"Trying ANSI...");
  text = DecodeCodePage(bytes, AnsiCodePage());
  return true;
}

}  // namespace

std::vector<std::wstring_view> SplitLineViews(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  // Sized once: growing a vector of 100,000s of lines copies it many times.
  size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), L'\n'));
  if (breaks == 0) breaks = static_cast<size_t>(std::count(text.begin(), text.end(), L'\r'));
  lines.reserve(breaks + 1);
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    size_t e = i;
    while (e < n && text[e] != L'\n' && text[e] != L'\r') ++e;  // find_first_of is dearer per unit
    lines.push_back(text.substr(i, e - i));
    if (e == n) break;
    i = e + 1;
    if (text[e] == L'\r' && i < n && text[i] == L'\n') ++i;
  }
  return lines;
}

namespace {

// The first CR or LF (or NUL, with kNul) of `s` from `from` on; s.size()
// when there is none. Eight bytes at a time while none is among them: a large
// list's lines are found in a pass of their own and again when read.
constexpr uint64_t kByteOnes = 0x0101010101010101ull, kByteHighs = 0x8080808080808080ull;

// Whether any of the eight bytes of `w` is `b`.
bool HasByte(uint64_t w, unsigned char b) {
  const uint64_t x = w ^ (kByteOnes * b);
  return ((x - kByteOnes) & ~x & kByteHighs) != 0;
}

template <bool kNul = false>
size_t FindBreak(std::string_view s, size_t from) {
  size_t i = from;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (HasByte(w, '\n') || HasByte(w, '\r') || (kNul && HasByte(w, 0))) break;
  }
  while (i < s.size() && s[i] != '\n' && s[i] != '\r' && !(kNul && s[i] == 0)) ++i;
  return i;
}

// The next line of `rest`, split as SplitLineViews splits a text.
bool NextByteLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  const size_t e = FindBreak(rest, 0);
  line = rest.substr(0, e);
  size_t after = e + 1;
  if (e < rest.size() && rest[e] == '\r' && after < rest.size() && rest[after] == '\n') ++after;
  rest.remove_prefix(std::min(after, rest.size()));
  return true;
}

constexpr bool kUtf16Units = sizeof(wchar_t) == 2;
const std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One line's UTF-8 into `out`, reusing its buffer: ASCII unit by unit, a line
// with anything else through the decoder. True when the line holds a NUL.
bool DecodeUtf8Line(std::string_view bytes, std::wstring& out) {
  out.resize(bytes.size());
  bool nul = false;
  size_t k = 0;
#ifdef __SSE2__
  // Sixteen at a time where a unit is two bytes: widened with zeros.
  if constexpr (sizeof(wchar_t) == 2) {
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= bytes.size(); k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + k));
      if (_mm_movemask_epi8(v) != 0) break;
      nul |= _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) != 0;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + k), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + k + 8), _mm_unpackhi_epi8(v, zero));
    }
  }
#endif
  // Eight ASCII bytes at a time; the first word with anything else ends it.
  for (; k + 8 <= bytes.size(); k += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + k, 8);
    if (w & kByteHighs) break;
    nul |= HasByte(w, 0);
    for (size_t j = 0; j < 8; ++j) out[k + j] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[k + j]));
  }
  for (; k < bytes.size(); ++k) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b >= 0x80) {
      out = Utf8ToUtf16(bytes);
      return out.find(L'\0') != std::wstring::npos;
    }
    nul |= b == 0;
    out[k] = static_cast<wchar_t>(b);
  }
  return nul;
}

// Counts the lines whose first character is not blank, "#" or "<", over
// pieces of a text: `atStart` carries from one piece to the next. `nul` is
// set when the piece holds a NUL byte.
size_t CountCandidates(std::string_view piece, bool& atStart, bool& nul) {
  size_t n = 0;
  for (size_t i = 0; i < piece.size();) {
    if (!atStart) {
      // The rest of a line does not count.
      i = FindBreak<true>(piece, i);
      if (i == piece.size()) break;
      if (piece[i] == 0) nul = true;
      atStart = piece[i] != 0;
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(piece[i++]);
    nul |= c == 0;
    if (c != '\n' && c != '\r' && c > 0x20) {
      n += c != '#' && c != '<';
      atStart = false;
    }
  }
  return n;
}

}  // namespace

bool TUtf8Lines::Open(std::string_view bytes) {
  // As DecodeMarked: the mark, something after it, and UTF-16 units.
  opened_ = false;
  file_.reset();
  if (!kUtf16Units || bytes.size() < 4 || bytes.substr(0, 3) != kUtf8Mark || !IsCodePageSupported(kCodePageUtf8))
    return false;
  // A NUL is dropped from the whole text before it is split, which can join
  // a CR with an LF; such lists take the whole-text way.
  if (bytes.find('\0') != std::string_view::npos) return false;
  rest_ = bytes.substr(3);
  if (rest_.substr(0, 3) == kUtf8Mark) rest_.remove_prefix(3);  // a second mark is dropped too
  opened_ = true;
  return true;
}

bool TUtf8Lines::OpenFile(const std::wstring& hostPath, size_t piece) {
  opened_ = false;
  rest_ = {};
  if (!kUtf16Units || !IsCodePageSupported(kCodePageUtf8)) return false;
  auto file = std::make_unique<FileStream>();
  if (!file->Open(hostPath, FileMode::Read)) return false;
  // A first pass checks what Open checks and counts the candidates, a piece
  // at a time; the lines are split in the second.
  pieceSize_ = std::max<size_t>(piece, 1);
  piece_.resize(std::max<size_t>(pieceSize_, 6));
  size_t total = 0, got, head = 0;
  bool atStart = true;
  fileCandidates_ = 0;
  bool nul = false;
  while ((got = file->Read(piece_.data(), piece_.size())) > 0) {
    std::string_view p(piece_.data(), got);
    if (total == 0) {
      if (got < 4 || p.substr(0, 3) != kUtf8Mark) return false;  // a file of 4 bytes or more comes in one piece
      head = p.substr(3, 3) == kUtf8Mark ? 6 : 3;
      p.remove_prefix(head);
    }
    // The NUL check rides on the count's pass.
    fileCandidates_ += CountCandidates(p, atStart, nul);
    if (nul) return false;
    total += got;
  }
  const auto start = static_cast<int64_t>(head);
  if (total == 0 || file->Seek(start, SeekOrigin::Begin) != start) return false;
  fileEmpty_ = total == head;
  file_ = std::move(file);
  piece_.clear();
  pos_ = 0;
  eof_ = false;
  opened_ = true;
  return true;
}

void TUtf8Lines::Refill() {
  piece_.erase(0, pos_);
  pos_ = 0;
  const size_t had = piece_.size();
  piece_.resize(had + pieceSize_);
  const size_t got = file_->Read(piece_.data() + had, pieceSize_);
  piece_.resize(had + got);
  eof_ = got < pieceSize_;
}

// The next line of the file, split as NextByteLine splits bytes in memory.
bool TUtf8Lines::NextFileLine(std::string_view& bytes) {
  for (;;) {
    const std::string_view rest = std::string_view(piece_).substr(pos_);
    if (rest.empty() && eof_) return false;
    const size_t e = FindBreak(rest, 0);
    // A line is whole at its break; a CR also needs the byte after it known.
    if ((e < rest.size() && (rest[e] == '\n' || e + 1 < rest.size() || eof_)) || (e == rest.size() && eof_)) {
      bytes = rest.substr(0, e);
      size_t after = e + 1;
      if (e < rest.size() && rest[e] == '\r' && after < rest.size() && rest[after] == '\n') ++after;
      pos_ += std::min(after, rest.size());
      return true;
    }
    Refill();
  }
}

bool TUtf8Lines::Next(std::wstring_view& line) {
  std::string_view bytes;
  if (!opened_ || !(file_ ? NextFileLine(bytes) : NextByteLine(rest_, bytes))) return false;
  std::wstring& out = buffers_[turn_];
  turn_ ^= 1;
  const bool nul = DecodeUtf8Line(bytes, out);
  // The first pass saw no NUL; one written since goes, as in the whole text.
  if (file_ && nul) out.erase(std::remove(out.begin(), out.end(), L'\0'), out.end());
  line = out;
  return true;
}

size_t TUtf8Lines::Candidates() const {
  if (file_) return fileCandidates_;
  bool atStart = true, nul = false;
  return CountCandidates(rest_, atStart, nul);
}

std::vector<std::wstring> SplitLines(std::wstring_view text) {
  const std::vector<std::wstring_view> views = SplitLineViews(text);
  return std::vector<std::wstring>(views.begin(), views.end());
}

int NaturalCompare(std::wstring_view x0, std::wstring_view y0) {
  if (x0 == y0) return 0;
  const std::wstring x = UpperCase(x0), y = UpperCase(y0);
  auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  auto number = [&](const std::wstring& s, size_t& i) -> int64_t {
    int64_t v = 0;
    while (i < s.size() && isDigit(s[i])) {
      v = std::min<int64_t>(v * 10 + (s[i] - L'0'), int64_t{INT32_MAX} * 10);
      ++i;
    }
    return std::min<int64_t>(v, 2147483646);
  };
  size_t i = 0, j = 0;
  for (;;) {
    const bool xe = i >= x.size(), ye = j >= y.size();
    if (xe || ye) {
      if (xe && !ye) return -1;
      if (!xe && ye) return 1;
      return x < y ? -1 : (x == y ? 0 : 1);
    }
    const wchar_t a = x[i];
    if (!isDigit(a)) {
      const wchar_t b = y[j];
      if (b != a) return a > b ? 1 : -1;
      ++i;
      ++j;
    } else if (!isDigit(y[j])) {
      return a > y[j] ? 1 : -1;
    } else {
      const int64_t na = number(x, i), nb = number(y, j);
      if (na != nb) return na < nb ? -1 : 1;
    }
  }
}

double StringSimilarity(std::wstring_view a, std::wstring_view b) {
  const size_t n = a.size(), m = b.size();
  if (n + m == 0) return 0.5;
  std::vector<int64_t> P((m + 1) * (n + 1), 0), Q((m + 1) * (n + 1), 0);
  auto at = [&](std::vector<int64_t>& t, size_t l, size_t k) -> int64_t& { return t[l * (n + 1) + k]; };
  for (size_t l = 0; l <= m; ++l) at(Q, l, 0) = -1;
  for (size_t k = 0; k <= n; ++k) at(Q, 0, k) = -1;
  at(Q, 0, 0) = 0;
  for (size_t k = 1; k <= n; ++k) {
    for (size_t l = 1; l <= m; ++l) {
      const bool match = a[k - 1] == b[l - 1];
      at(P, l, k) = std::max({at(P, l, k - 1), at(P, l - 1, k), match ? at(Q, l - 1, k - 1) + 1 : at(P, l - 1, k - 1)});
      at(Q, l, k) = std::max(
          {at(P, l, k - 1) - 1, at(P, l - 1, k) - 1, match ? at(Q, l - 1, k - 1) + 1 : at(P, l - 1, k - 1) - 1});
    }
  }
  const double total = static_cast<double>(n + m);
  return (total - static_cast<double>(at(Q, m, n))) / total;
}

bool NumberSeriesTest(std::wstring_view c, std::wstring_view o) {
  auto isDigit = [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; };
  bool anyEqual = false;
  for (size_t i = 0; i < o.size(); ++i) {
    if (i >= c.size()) continue;
    const wchar_t a = UpperCase(c[i]), b = UpperCase(o[i]);
    if (a != b) return isDigit(a) && isDigit(b);
    if (anyEqual && isDigit(a)) return true;
    anyEqual = true;
  }
  return anyEqual;
}

std::wstring ExpandIfGroup(std::wstring_view templ0, const std::vector<TTagsPossibleValues>& tags) {
  const std::wstring templ = TrimBlanks(templ0);
  const size_t start = FindNoCaseAscii(templ, L"%IF(");
  if (templ.size() <= 6 || start == std::wstring::npos) return templ;
  auto tagHasValue = [&](wchar_t letter) {
    for (const auto& t : tags) {
      if (!t.Tag.empty() && UpperCaseAscii(t.Tag[0]) == UpperCaseAscii(letter)) return !t.Value.empty();
    }
    return false;
  };
  int depth = 0, commas = 0;
  bool condition = false, thenMarked = false, elseMarked = false;
  size_t thenStart = 0, elseStart = 0, end = std::wstring::npos;
  std::wstring thenText, elseText;
  for (size_t i = start + 3; i < templ.size(); ++i) {
    const wchar_t ch = templ[i];
    if (ch == L'(') {
      ++depth;
    } else if (ch == L')') {
      if (--depth == 0) {
        if (commas >= 2 && elseMarked) elseText = templ.substr(elseStart, i - elseStart);
        if (commas == 1 && thenMarked) thenText = templ.substr(thenStart, i - thenStart);
        end = i;
        break;
      }
    } else if (ch == L',' && depth == 1) {
      ++commas;
      if (commas == 1) {
        thenStart = i + 1;
      } else if (commas == 2) {
        if (thenMarked) thenText = templ.substr(thenStart, i - thenStart);
        elseStart = i + 1;
      }
    } else if (ch == L'%') {
      if (commas == 0) {
        if (i + 1 < templ.size() && tagHasValue(templ[i + 1])) condition = true;
      } else if (commas == 1) {
        thenMarked = true;
      } else {
        elseMarked = true;
      }
    }
  }
  const std::wstring chosen = TrimBlanks(condition ? thenText : elseText);
  return chosen + (end == std::wstring::npos ? std::wstring() : templ.substr(end + 1));
}

}  // namespace kq
