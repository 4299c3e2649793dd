#include "core/XMLTree.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// The parser runs on UTF-16 text, or straight on the bytes of a valid UTF-8
// document (C = char). Every character the grammar looks at is ASCII, and in
// valid UTF-8 an ASCII byte is never part of another character, so a scan of
// the bytes finds what a scan of the decoded text finds; names and values are
// decoded as they are stored.
template <typename C>
using View = std::basic_string_view<C>;

template <typename C>
bool StartsWith(View<C> s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (s[i] != static_cast<C>(p[i])) return false;
  }
  return true;
}
template <typename C>
bool EndsWith(View<C> s, std::string_view p) {
  return s.size() >= p.size() && StartsWith(s.substr(s.size() - p.size()), p);
}
template <typename C>
bool Contains(View<C> s, C c) {
  return s.find(c) != View<C>::npos;
}
template <typename C>
size_t Find(View<C> s, std::string_view p, size_t from = 0) {
  for (size_t pos = s.find(static_cast<C>(p[0]), from); pos != View<C>::npos; pos = s.find(static_cast<C>(p[0]), pos + 1)) {
    if (StartsWith(s.substr(pos), p)) return pos;
  }
  return View<C>::npos;
}

// A unit at or below the blank: in UTF-8 only ASCII bytes are.
inline bool IsBlank(wchar_t c) { return c <= L' '; }
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
inline bool IsNameUnit(wchar_t c) { return IsXmlNameChar(c); }
// Every byte from 0x80 is part of a character above 126, a name character.
constexpr struct NameBytes {
  bool is[256];
  constexpr NameBytes() : is() {
    for (int b = 0; b < 256; ++b) is[b] = !(b <= 0x20 || (b >= '!' && b <= '/') || (b >= ':' && b <= '@'));
  }
} kNameBytes;
inline bool IsNameUnit(char c) { return kNameBytes.is[static_cast<unsigned char>(c)]; }

template <typename C>
View<C> TrimLeftView(View<C> s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.substr(b);
}
template <typename C>
View<C> TrimRightView(View<C> s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

// Length in UTF-16 units where the grammar compares it with small numbers:
// exact up to 8 bytes, and more than 2 anyway beyond.
inline size_t Units(std::wstring_view t) { return t.size(); }
inline size_t Units(std::string_view t) {
  if (t.size() > 8) return t.size();
  size_t units = 0;
  for (size_t i = 0; i < t.size(); ++units) {
    const auto b = static_cast<unsigned char>(t[i]);
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (b >= 0xF0) ++units;
  }
  return units;
}

// The second UTF-16 unit of a token of at least two units, or for UTF-8 a
// value that compares with ASCII characters as that unit does.
inline wchar_t SecondUnit(std::wstring_view t) { return t[1]; }
inline wchar_t SecondUnit(std::string_view t) {
  const auto b = static_cast<unsigned char>(t[0]);
  if (b < 0x80) return static_cast<wchar_t>(static_cast<unsigned char>(t[1]));
  if (b >= 0xF0) return static_cast<wchar_t>(0xDC00);  // the low half of a pair
  const size_t next = b < 0xE0 ? 2 : 3;
  return static_cast<wchar_t>(static_cast<unsigned char>(t[next]));
}

// Eight bytes at a time: a mask with the high bit set in each byte equal to
// c; bytes above the first match may be set too.
inline uint64_t BytesEqual(uint64_t word, char c) {
  const uint64_t x = word ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
  return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// One character of valid UTF-8 at s[i] as UTF-16 at p; both advance.
inline void DecodeOne(std::string_view s, size_t& i, wchar_t*& p) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    *p++ = static_cast<wchar_t>(b);
    ++i;
  } else if (b < 0xE0) {
    *p++ = static_cast<wchar_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
    i += 2;
  } else if (b < 0xF0) {
    *p++ = static_cast<wchar_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
    i += 3;
  } else {
    const char32_t cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                        (s[i + 3] & 0x3Fu);
    *p++ = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    *p++ = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    i += 4;
  }
}

// The plain bytes at s[i] widened into p, which has room for every byte
// left: a block at a time, all of it written, and how many of them come
// before the first byte the caller handles (a non-ASCII byte, and "&" when
// entities are decoded; the whole block when there is none).
template <bool kEntities>
inline size_t WidenPlain(std::string_view s, size_t i, wchar_t* p) {
#if defined(__SSE2__)
  if (i + 16 <= s.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(v));
    if constexpr (kEntities) stop |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('&'))));
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    auto* out = reinterpret_cast<__m128i*>(p);
    if constexpr (sizeof(wchar_t) == 2) {
      _mm_storeu_si128(out, lo);
      _mm_storeu_si128(out + 1, hi);
    } else {
      _mm_storeu_si128(out, _mm_unpacklo_epi16(lo, zero));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lo, zero));
      _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(hi, zero));
      _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(hi, zero));
    }
    return stop ? static_cast<size_t>(std::countr_zero(stop)) : 16;
  }
#endif
  if (i + 8 <= s.size()) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    uint64_t stop = word & 0x8080808080808080ull;
    if constexpr (kEntities) stop |= BytesEqual(word, '&');
    for (size_t k = 0; k < 8; ++k) p[k] = static_cast<wchar_t>(static_cast<unsigned char>(s[i + k]));
    return stop ? static_cast<size_t>(std::countr_zero(stop)) / 8 : 8;
  }
  size_t k = i;
  while (k < s.size() && static_cast<unsigned char>(s[k]) < 0x80 && (!kEntities || s[k] != '&')) {
    *p++ = static_cast<wchar_t>(s[k]);
    ++k;
  }
  return k - i;
}

// Compares with an ASCII lower-case name, ignoring ASCII case.
template <typename C>
bool IsEntity(View<C> s, std::string_view name) {
  if (s.size() < name.size()) return false;
  for (size_t k = 0; k < name.size(); ++k) {
    C c = s[k];
    if (c >= C('A') && c <= C('Z')) c = static_cast<C>(c + ('a' - 'A'));
    if (c != static_cast<C>(name[k])) return false;
  }
  return true;
}

// The character an entity reference at s[i] stands for, and its length;
// 0 when there is none (ASCII case ignored, as AppendDecoded does).
inline wchar_t EntityAt(std::string_view s, size_t i, size_t& length) {
  if (i + 1 >= s.size()) return 0;
  // The writer's own spelling first.
  if (s.size() - i >= 5 && std::memcmp(s.data() + i, "&amp;", 5) == 0) return length = 5, L'&';
  if (s.size() - i >= 6 && std::memcmp(s.data() + i, "&quot;", 6) == 0) return length = 6, L'"';
  std::string_view name;
  wchar_t c = 0;
  switch (s[i + 1] | 0x20) {
    case 'a':
      if (IsEntity(s.substr(i), "&amp;")) {
        name = "&amp;";
        c = L'&';
      } else if (IsEntity(s.substr(i), "&apos;")) {
        name = "&apos;";
        c = L'\'';
      }
      break;
    case 'l': name = "&lt;", c = L'<'; break;
    case 'g': name = "&gt;", c = L'>'; break;
    case 'q': name = "&quot;", c = L'"'; break;
    default: return 0;
  }
  if (!c || !IsEntity(s.substr(i), name)) return 0;
  length = name.size();
  return c;
}

// Valid UTF-8 decoded straight into the string, and with kEntities the
// entity references too; a UTF-8 text never has fewer bytes than UTF-16
// units, so every block fits: p - start <= i.
template <bool kEntities>
void AppendUtf8(TXMLString& out, std::string_view s) {
  if (s.empty()) return;
  const size_t before = out.size();
  wchar_t* const start = out.AppendSpace(s.size());
  wchar_t* p = start;
  size_t i = 0;
  while (i < s.size()) {
    const size_t run = WidenPlain<kEntities>(s, i, p);
    p += run;
    i += run;
    if (i >= s.size()) break;
    if (kEntities && s[i] == '&') {
      size_t length = 1;
      const wchar_t c = EntityAt(s, i, length);
      *p++ = c ? c : L'&';
      i += length;
    } else {
      DecodeOne(s, i, p);
    }
  }
  out.Truncate(before + static_cast<size_t>(p - start));
}

// Appends text as stored: UTF-16 as it is, UTF-8 decoded.
template <typename Str>
void AppendText(Str& out, std::wstring_view s) {
  out.append(s);
}
void AppendText(TXMLString& out, std::string_view s) { AppendUtf8<false>(out, s); }
template <typename C>
void AssignText(TXMLString& out, View<C> s) {
  out.clear();
  AppendText(out, s);
}

// Sibling elements mostly repeat their attribute names in the same order: a
// parse gives the name met at each place one text on the document's arena,
// shared by every attribute that has it there, and stores the rest one by one.
class NameTable {
 public:
  explicit NameTable(TXMLArena* arena) : arena_(arena) {}
  TXMLArena* Arena() const { return arena_; }
  template <typename C>
  void Assign(TXMLString& out, View<C> name, size_t place) {
    if (!arena_ || place >= kPlaces || name.empty() || name.size() > kLongest) return AssignText(out, name);
    Slot& slot = slots_[place];
    if (slot.n == name.size() && Same(slot, name)) {
      out.Share(slot.p, slot.n);
      return;
    }
    for (const C c : name) {
      if (static_cast<uint32_t>(c) >= 0x80) return AssignText(out, name);
    }
    auto* p = static_cast<wchar_t*>(arena_->Allocate(name.size() * sizeof(wchar_t)));
    for (size_t k = 0; k < name.size(); ++k) p[k] = static_cast<wchar_t>(name[k]);
    slot.p = p;
    slot.n = name.size();
    for (size_t k = 0; k < name.size(); ++k) slot.bytes[k] = static_cast<char>(name[k]);
    out.Share(p, name.size());
  }

 private:
  static constexpr size_t kPlaces = 32;
  static constexpr size_t kLongest = 64;
  struct Slot {
    const wchar_t* p;
    size_t n;
    char bytes[kLongest];  // the same ASCII name, for comparing with bytes
  };
  static bool Same(const Slot& slot, std::string_view name) {
    return std::memcmp(slot.bytes, name.data(), name.size()) == 0;
  }
  static bool Same(const Slot& slot, std::wstring_view name) {
    return std::equal(name.begin(), name.end(), slot.p);
  }
  TXMLArena* arena_;
  Slot slots_[kPlaces] = {};
};

// The length of the UTF-8 sequence at s[i] (a byte from 0x80), or 0 when
// the text decoder would put a replacement character there.
size_t ValidSequence(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t extra;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + extra >= s.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return extra + 1;
}

// Lines handed to the parse one by one from a list.
template <typename C>
class LineList {
 public:
  explicit LineList(const std::vector<View<C>>& lines) : lines_(lines) {}
  bool More() const { return next_ < lines_.size(); }
  View<C> Take() { return lines_[next_++]; }

 private:
  const std::vector<View<C>>& lines_;
  size_t next_ = 0;
};

// The lines of UTF-8 bytes as a text-file reader sees them (CR, LF or CR LF
// end a line; a final line break does not start another line), found as the
// parse takes them, so that it reads each line while the line is still in
// the cache. Each is checked on the way to be UTF-8 that the text decoder
// takes without a replacement character; one that is not ends the lines, and
// Valid tells. Lines never taken are never looked at: they cannot change what
// the parse gives.
class Utf8LineSource {
 public:
  explicit Utf8LineSource(std::string_view s) : s_(s) {}
  bool More() const { return pos_ < s_.size(); }
  bool Valid() const { return valid_; }

  std::string_view Take() {
    const std::string_view s = s_;
    const size_t n = s.size(), start = pos_;
    size_t i = pos_;
    for (;;) {
#if defined(__SSE2__)
      // Sixteen bytes at a time up to the next line break or the next
      // character the loop below must look at.
      const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
      while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        const auto breaks =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if ((high | breaks) == 0) {
          i += 16;
          continue;
        }
        if (breaks == 0) {
          // Two-byte characters, most non-ASCII text of a settings file, are
          // checked in place: each lead byte C2..DF is followed by exactly
          // one continuation byte 80..BF. A lead in the last place starts the
          // next block. Anything else goes to the loop below.
          const __m128i fromLead = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)));
          const __m128i fromCont = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0x80)));
          const auto lead = static_cast<unsigned>(
              _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromLead, _mm_set1_epi8(0xDF - 0xC2)), fromLead)));
          const auto cont = static_cast<unsigned>(
              _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromCont, _mm_set1_epi8(0xBF - 0x80)), fromCont)));
          if ((high & ~(lead | cont)) == 0 && cont == ((lead & 0x7FFFu) << 1)) {
            i += (lead & 0x8000u) ? 15 : 16;
            continue;
          }
        }
        i += static_cast<size_t>(std::countr_zero(high | breaks));
        break;
      }
#endif
      if (i >= n) {
        pos_ = n;
        return s.substr(start);
      }
      const auto b = static_cast<unsigned char>(s[i]);
      if (b == '\r' || b == '\n') {
        pos_ = i + ((b == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1);
        return s.substr(start, i - start);
      }
      if (b < 0x80) {
        ++i;
      } else if (const size_t length = ValidSequence(s, i)) {
        i += length;
      } else {
        valid_ = false;
        pos_ = n;
        return {};
      }
    }
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
  bool valid_ = true;
};

// Position of "</" at or after from, or npos. Every line inside an element
// is searched for its end tag, so the bytes are searched for both characters
// at once.
inline size_t FindEndMark(std::wstring_view t, size_t from) { return Find(t, "</", from); }
inline size_t FindEndMark(std::string_view t, size_t from) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), slash = _mm_set1_epi8('/');
  for (; i + 17 <= t.size(); i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i + 1));
    if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(b, slash)))))
      return i + static_cast<size_t>(std::countr_zero(m));
  }
#endif
  for (; i + 1 < t.size(); ++i) {
    if (t[i] == '<' && t[i + 1] == '/') return i;
  }
  return std::string_view::npos;
}

// Position of "</" + tag + ">" in t, or npos (case-sensitive).
template <typename C>
size_t FindEndTag(View<C> t, View<C> tag) {
  for (size_t pos = FindEndMark(t, 0); pos != View<C>::npos; pos = FindEndMark(t, pos + 1)) {
    const size_t close = pos + 2 + tag.size();
    if (close < t.size() && t[close] == C('>') && t.substr(pos + 2, tag.size()) == tag) return pos;
  }
  return View<C>::npos;
}

// Lines as a text-file reader sees them: CR, LF or CR LF end a line; a final
// line break does not start another line.
template <typename C>
std::vector<View<C>> LineViews(View<C> text) {
  std::vector<View<C>> lines;
  size_t start = 0;
  size_t cr = text.find(C('\r')), lf = text.find(C('\n'));
  while (start < text.size()) {
    if (cr < start) cr = text.find(C('\r'), start);
    if (lf < start) lf = text.find(C('\n'), start);
    const size_t end = std::min(cr, lf);
    if (end == View<C>::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + ((end == cr && end + 1 == lf) ? 2 : 1);
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// One pass, left to right: each reference is replaced once, so "&amp;lt;"
// gives back the "&lt;" that was encoded.
template <typename Str, typename C>
void AppendDecoded(Str& out, View<C> s) {
  static constexpr struct {
    std::string_view name;
    wchar_t c;
  } kEntities[] = {{"&amp;", L'&'}, {"&lt;", L'<'}, {"&gt;", L'>'}, {"&quot;", L'"'}, {"&apos;", L'\''}};
  size_t done = 0;
  const auto nextAmp = [&s](size_t from) {  // values are short: no library call
    while (from < s.size() && s[from] != C('&')) ++from;
    return from;
  };
  for (size_t i = nextAmp(0); i < s.size(); i = nextAmp(i)) {
    bool replaced = false;
    for (const auto& e : kEntities) {
      if (IsEntity(s.substr(i), e.name)) {
        AppendText(out, s.substr(done, i - done));
        out.push_back(e.c);
        i += e.name.size();
        done = i;
        replaced = true;
        break;
      }
    }
    if (!replaced) ++i;
  }
  AppendText(out, s.substr(done));
}

// A value as stored, entity references decoded in the same pass.
inline void AppendValue(TXMLString& out, std::wstring_view raw) { AppendDecoded(out, raw); }
inline void AppendValue(TXMLString& out, std::string_view s) { AppendUtf8<true>(out, s); }

// A later attribute of the same name replaces the earlier one.
template <typename C>
void SetParsedAttr(TXMLNode& node, View<C> name, View<C> rawValue, NameTable& names) {
  TXMLAttr& added = node.Attrs.emplace_back(node.Arena());
  names.Assign(added.Name, name, node.Attrs.size() - 1);
  TXMLString* value = &added.Value;
  for (size_t k = 0; k + 1 < node.Attrs.size(); ++k) {
    const TXMLString& earlier = node.Attrs[k].Name;
    if (earlier.size() == added.Name.size() && SameTextAscii(earlier, added.Name)) {
      node.Attrs.pop_back();
      value = &node.Attrs[k].Value;
      value->clear();
      break;
    }
  }
  AppendValue(*value, rawValue);
}

// The first double quote at or after i and before end; end when there is
// none, and i itself when i is not before end.
inline size_t QuoteBefore(std::wstring_view t, size_t i, size_t end) {
  while (i < end && t[i] != L'"') ++i;
  return i;
}
inline size_t QuoteBefore(std::string_view t, size_t i, size_t end) {
  for (; i + 8 <= end; i += 8) {
    uint64_t word;
    std::memcpy(&word, t.data() + i, 8);
    if (const uint64_t m = BytesEqual(word, '"')) return i + static_cast<size_t>(std::countr_zero(m)) / 8;
  }
  while (i < end && t[i] != '"') ++i;
  return i;
}

// Reads the start tag's name and attributes (the characters between "<" and
// the closing ">" or "/>"), and gives the name as it stands in t. Values are
// delimited by double quotes only; the character after a name is taken as
// its "=", and a name without a quoted value takes the next quoted value.
template <typename C>
View<C> ParseStartTag(View<C> t, TXMLNode& node, NameTable& names) {
  size_t end = t.size() - 1;
  if (end >= 2 && t[end - 1] == C('/')) --end;
  size_t i = 1;
  while (i < end && IsNameUnit(t[i])) ++i;
  const View<C> tag = t.substr(1, i - 1);
  AssignText(node.Tag, tag);
  // Attributes are gathered first, so that the element's list grows once.
  struct Found {  // left uninitialised: clearing them costs more than a short tag
    size_t name, nameSize, value, valueSize;
  } found[16];
  size_t count = 0;
  const auto store = [&] {
    node.Attrs.reserve(node.Attrs.size() + count);
    for (size_t k = 0; k < count; ++k) {
      const Found& f = found[k];
      SetParsedAttr(node, View<C>(t.data() + f.name, f.nameSize), View<C>(t.data() + f.value, f.valueSize), names);
    }
    count = 0;
  };
  ++i;
  while (i < end) {
    while (i < end && !IsNameUnit(t[i])) ++i;
    const size_t nameStart = i;
    while (i < end && IsNameUnit(t[i])) ++i;
    if (i >= end) break;  // a name whose value never comes is dropped
    const size_t nameSize = i - nameStart;
    ++i;
    if (i >= end || t[i] != C('"')) i = QuoteBefore(t, i, end);  // mostly right after the "="
    const size_t valueStart = ++i;
    i = QuoteBefore(t, i, end);
    if (i >= end) break;
    found[count++] = {nameStart, nameSize, valueStart, i - valueStart};
    if (count == std::size(found)) store();
    ++i;
  }
  store();
  return tag;
}

// What the parser keeps of an open element: the element, and its end tag's
// name in the form of the text (none: no end tag can match it).
template <typename C>
struct OpenElement {
  TXMLNode* node;
  std::basic_string<C> endName;
  bool matchable;
};

template <typename C>
bool IsEndOf(View<C> t, const OpenElement<C>& e) {
  return e.matchable && FindEndTag(t, View<C>(e.endName)) != View<C>::npos;
}

// An element from its start token; complete tells whether the token also
// closed it. A one-line element keeps the text before its end tag, so that
// content the writer puts on one line reads back.
std::unique_ptr<TXMLNode> StartElementIn(std::wstring_view t, bool& complete, NameTable& names,
                                         OpenElement<wchar_t>& open) {
  complete = true;
  if (t.size() < 3) return nullptr;
  auto node = TXMLNode::Make(names.Arena());
  const std::wstring_view tag = ParseStartTag(t, *node, names);
  if (EndsWith(t, "/>")) return node;
  const size_t endTag = FindEndTag(t, tag);
  if (endTag != std::wstring_view::npos) {
    const size_t gt = t.find(L'>');
    if (gt < endTag) node->Content.assign(t.substr(gt + 1, endTag - gt - 1));
    return node;
  }
  complete = false;
  open = {node.get(), std::wstring(tag), true};
  return node;
}

std::unique_ptr<TXMLNode> StartElementIn(std::string_view t, bool& complete, NameTable& names,
                                         OpenElement<char>& open) {
  complete = true;
  if (Units(t) < 3) return nullptr;
  if (static_cast<unsigned char>(t.front()) >= 0x80 || static_cast<unsigned char>(t.back()) >= 0x80) {
    // The first and the last character are passed over as "<" and ">"; each
    // is one UTF-16 unit, which the UTF-16 form of the token shows.
    const std::wstring wide = Utf8ToUtf16(t);
    OpenElement<wchar_t> wideOpen{};
    auto node = StartElementIn(std::wstring_view(wide), complete, names, wideOpen);
    if (!complete) {
      const bool lone = std::any_of(node->Tag.begin(), node->Tag.end(), [](wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; });
      open = {node.get(), lone ? std::string() : Utf16ToUtf8(node->Tag), !lone};
    }
    return node;
  }
  auto node = TXMLNode::Make(names.Arena());
  const std::string_view tag = ParseStartTag(t, *node, names);
  if (EndsWith(t, "/>")) return node;
  const size_t endTag = FindEndTag(t, tag);
  if (endTag != std::string_view::npos) {
    const size_t gt = t.find('>');
    if (gt < endTag) AssignText(node->Content, t.substr(gt + 1, endTag - gt - 1));
    return node;
  }
  complete = false;
  open = {node.get(), std::string(tag), true};
  return node;
}

template <typename Str>
void AppendEncoded(Str& out, std::wstring_view s) {
  size_t done = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t* entity;
    switch (s[i]) {
      case L'&': entity = L"&amp;"; break;
      case L'<': entity = L"&lt;"; break;
      case L'>': entity = L"&gt;"; break;
      case L'"': entity = L"&quot;"; break;
      case L'\'': entity = L"&apos;"; break;
      default: continue;
    }
    out.append(s.substr(done, i - done)).append(entity);
    done = i + 1;
  }
  out.append(s.substr(done));
}

// Token reader over the document's lines (line mode) or over the lines
// joined into one string (strict mode). A token stays valid until the next.
template <typename C, typename Lines>
class Reader {
 public:
  Reader(Lines& lines, bool strict) : lines_(lines), strict_(strict) {
    if (strict_) {
      while (lines_.More()) joined_.append(lines_.Take()).append({C('\r'), C('\n')});
    }
  }

  View<C> Next() { return strict_ ? NextStrict() : NextLine(); }
  // Strict mode: the text met before the last token.
  View<C> Pending() const { return pending_; }
  bool Strict() const { return strict_; }

 private:
  bool MoreLines() const { return lines_.More(); }
  View<C> TakeLineTrimmed() { return MoreLines() ? TrimLeftView(lines_.Take()) : View<C>(); }

  View<C> NextLine() {
    View<C> text = TakeLineTrimmed();
    while (text.empty() && MoreLines()) text = TakeLineTrimmed();
    while (StartsWith(text, "<!--")) text = TakeLineTrimmed();  // a comment fills its line
    if (EndsWith(TrimRightView(text), "-->")) {
      const size_t open = Find(text, "<!--");
      text = TrimLeftView(TrimRightView(text.substr(0, open == View<C>::npos ? 0 : open)));
    }
    const View<C> right = TrimRightView(text);  // a line mostly ends with its ">"
    const bool closes = (!right.empty() && right.back() == C('>')) || Contains(text, C('>'));
    if (!closes && Contains(text, C('<')) && MoreLines()) {
      scratch_.assign(text);
      bool closed = false;
      while (!closed && MoreLines()) {
        const View<C> next = lines_.Take();
        scratch_.append({C('\r'), C('\n')}).append(next);
        closed = Contains(next, C('>'));
      }
      text = scratch_;
    }
    return TrimRightView(text);
  }

  View<C> NextStrict() {
    pending_.clear();
    scratch_.clear();
    bool inToken = false;
    while (pos_ < joined_.size()) {
      const C c = joined_[pos_++];
      if (!inToken) {
        if (c == C('<')) {
          inToken = true;
          scratch_.assign(1, c);
        } else {
          pending_.push_back(c);
        }
        continue;
      }
      scratch_.push_back(c);
      if (c != C('>')) continue;
      if (!StartsWith(View<C>(scratch_), "<!--")) return scratch_;
      if (EndsWith(View<C>(scratch_), "-->")) {  // a comment: dropped, text goes on collecting
        scratch_.clear();
        inToken = false;
      }
    }
    return scratch_;
  }

  Lines& lines_;
  const bool strict_;
  std::basic_string<C> joined_;
  size_t pos_ = 0;
  std::basic_string<C> pending_;
  std::basic_string<C> scratch_;
};

// The document element parsed from the lines, or nothing.
template <typename C, typename Lines>
std::unique_ptr<TXMLNode> ParseLines(Lines& lines, bool useStrictParsing) {
  Reader<C, Lines> reader(lines, useStrictParsing);
  View<C> t;
  for (;;) {
    t = reader.Next();
    if (Units(t) < 2 || SecondUnit(t) >= C('A')) break;  // skips declarations and comments
  }
  // The new elements share one arena; they hold it from here on.
  const std::unique_ptr<TXMLArena, void (*)(TXMLArena*)> arena(TXMLArena::Create(),
                                                               [](TXMLArena* a) { a->Unref(); });
  NameTable names(arena.get());
  bool complete = true;
  OpenElement<C> opened{};
  std::unique_ptr<TXMLNode> root = StartElementIn(t, complete, names, opened);
  if (!root) return nullptr;
  std::vector<OpenElement<C>> open;
  if (!complete) {
    open.push_back(std::move(opened));
    t = reader.Next();
    if (reader.Strict()) AssignText(root->Content, reader.Pending());
  }
  while (!open.empty()) {
    const OpenElement<C>& cur = open.back();
    if (Units(t) <= 2 || IsEndOf(t, cur)) {
      open.pop_back();
    } else if (t[0] != C('<')) {
      AppendText(cur.node->Content, t);
    } else if (auto child = StartElementIn(t, complete, names, opened)) {
      TXMLNode* added = cur.node->AddNode(std::move(child));
      if (!complete) {
        open.push_back(std::move(opened));
        t = reader.Next();
        if (reader.Strict()) AssignText(added->Content, reader.Pending());
        continue;
      }
    }
    if (!open.empty()) t = reader.Next();
  }
  return root;
}

}  // namespace

bool IsXmlNameChar(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  if (u <= 0x20) return false;
  if (u >= L'!' && u <= L'/') return false;
  if (u >= L':' && u <= L'@') return false;
  return true;
}

// ---- TXMLNode ----

TXMLNode::TXMLNode(TXMLArena* arena, std::wstring_view tag)
    : Tag(tag, arena),
      Content(arena),
      Attrs(TXMLAllocator<TXMLAttr>(arena)),
      Nodes(TXMLAllocator<std::unique_ptr<TXMLNode>>(arena)),
      arena_(arena) {}

std::unique_ptr<TXMLNode> TXMLNode::Make(TXMLArena* arena, std::wstring_view tag) {
  if (!arena) return std::make_unique<TXMLNode>(tag);
  void* memory = arena->Allocate(sizeof(TXMLNode));
  arena->Ref();
  return std::unique_ptr<TXMLNode>(::new (memory) TXMLNode(arena, tag));
}

void TXMLNode::operator delete(TXMLNode* node, std::destroying_delete_t) noexcept {
  TXMLArena* arena = node->arena_;
  if (!arena) {
    node->~TXMLNode();
    ::operator delete(node);
    return;
  }
  // Only elements from Make have an arena, and they were placed on it. When
  // the whole arena is going, what the element holds goes with it.
  if (!arena->Abandoned()) {
    node->~TXMLNode();
    arena->Release(node, sizeof(TXMLNode));
  }
  arena->Unref();
}

TXMLNode::~TXMLNode() {
  if (Nodes.empty()) return;
  if (arena_ && DropWithArena()) return;
  // Deep trees from foreign files must not exhaust the stack: the subtree is
  // flattened first and its elements released one by one.
  std::vector<std::unique_ptr<TXMLNode>> doomed(std::make_move_iterator(Nodes.begin()),
                                                std::make_move_iterator(Nodes.end()));
  Nodes.clear();
  for (size_t k = 0; k < doomed.size(); ++k) {
    TXMLNode* n = doomed[k].get();
    for (auto& c : n->Nodes) doomed.push_back(std::move(c));
    n->Nodes.clear();
  }
  while (!doomed.empty()) doomed.pop_back();
}

// A whole document going, the usual case: when the elements below this one
// are all the others left on its arena, the arena goes with them at once,
// without visiting their text nor releasing them one by one. Elements from
// elsewhere below them are released as usual. False: others are still in use.
bool TXMLNode::DropWithArena() {
  size_t onArena = 1;
  std::vector<TXMLNode*> pending{this};
  std::vector<std::unique_ptr<TXMLNode>*> foreign;
  while (!pending.empty()) {
    TXMLNode* n = pending.back();
    pending.pop_back();
    for (auto& c : n->Nodes) {
      if (!c) continue;
      if (c->arena_ == arena_) {
        ++onArena;
        pending.push_back(c.get());
      } else {
        foreign.push_back(&c);
      }
    }
  }
  if (onArena != arena_->References()) return false;
  arena_->Abandon();
  for (auto* f : foreign) f->reset();
  for (auto& c : Nodes) (void)c.release();  // the only list whose teardown still runs
  arena_->Unref(onArena - 1);              // this element's own reference goes in its delete
  return true;
}

TXMLNode* TXMLNode::AddNode(std::unique_ptr<TXMLNode> node) {
  if (!node) return nullptr;
  node->Parent = this;
  if (Nodes.capacity() == 0) Nodes.reserve(4);  // spares the first regrowths
  Nodes.push_back(std::move(node));
  return Nodes.back().get();
}

TXMLNode* TXMLNode::AddNode(std::wstring_view nodeName) {
  return AddNode(Make(arena_, nodeName));
}

TXMLNode* TXMLNode::FindChild(std::wstring_view name) const {
  for (const auto& n : Nodes) {
    if (SameTextAscii(n->Tag, name)) return n.get();
  }
  return nullptr;
}

TXMLNode* TXMLNode::Node(std::wstring_view name) const {
  TXMLNode* found = FindChild(name);
  if (!found) LogWrite(L"TXMLNode.Node: NOT found requested Node (" + std::wstring(name) + L")");
  return found;
}

TXMLNode* TXMLNode::NodeByAttrValue(std::wstring_view tag, std::wstring_view attrId,
                                    std::wstring_view attrValue) const {
  for (const auto& n : Nodes) {
    if (SameTextAscii(n->Tag, tag) && SameTextAscii(n->Attr(attrId), attrValue)) return n.get();
  }
  LogWrite(L"TXMLNode.NodeByAttrValue: NOT found requested Node (" + std::wstring(tag) + L", " +
           std::wstring(attrId) + L", " + std::wstring(attrValue) + L")");
  return nullptr;
}

void TXMLNode::DestroyNode(TXMLNode* node) {
  for (auto it = Nodes.begin(); it != Nodes.end(); ++it) {
    if (it->get() == node) {
      Nodes.erase(it);
      return;
    }
  }
}

void TXMLNode::Clear() {
  Content.clear();
  Attrs.clear();
  Nodes.clear();
}

std::wstring TXMLNode::Attr(std::wstring_view name) const {
  for (const auto& a : Attrs) {
    if (SameTextAscii(a.Name, name)) return std::wstring(a.Value);
  }
  return {};
}

bool TXMLNode::IsAttrExists(std::wstring_view name) const {
  for (const auto& a : Attrs) {
    if (SameTextAscii(a.Name, name)) return true;
  }
  return false;
}

int32_t TXMLNode::GetAttrByNameInt(std::wstring_view name) const { return StrToIntDef(Attr(name), 0); }

bool TXMLNode::ReadAttributeBool(std::wstring_view name) const { return Attr(name) != L"0"; }

void TXMLNode::SetAttr(std::wstring_view name, std::wstring_view value) {
  for (auto& a : Attrs) {
    if (SameTextAscii(a.Name, name)) {
      a.Value.assign(value);
      return;
    }
  }
  Attrs.push_back({TXMLString(name, arena_), TXMLString(value, arena_)});
}

void TXMLNode::SetAttrInt(std::wstring_view name, int32_t value) { SetAttr(name, IntToWStr(value)); }
void TXMLNode::SetAttrInt64(std::wstring_view name, int64_t value) { SetAttr(name, IntToWStr(value)); }
void TXMLNode::SetAttrBool(std::wstring_view name, bool value) { SetAttr(name, value ? L"1" : L"0"); }

// ---- TXMLTree ----

void TXMLTree::Clear() {
  if (Root) Root->Clear();
}

void TXMLTree::LoadFromStream(const std::vector<std::wstring>& lines, bool useStrictParsing) {
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  LineList<wchar_t> list(views);
  Adopt(ParseLines<wchar_t>(list, useStrictParsing));
}

void TXMLTree::LoadFromBytes(std::string_view bytes, bool useStrictParsing) {
  const std::string_view bom = "\xEF\xBB\xBF";
  if (!useStrictParsing && bytes.starts_with(bom)) {
    Utf8LineSource source(bytes.substr(bom.size()));
    std::unique_ptr<TXMLNode> root = ParseLines<char>(source, false);
    if (source.Valid()) {
      Adopt(std::move(root));
      return;
    }
  }
  const std::wstring text = DecodeTextBytes(bytes).text;
  const std::vector<std::wstring_view> views = LineViews(std::wstring_view(text));
  LineList<wchar_t> list(views);
  Adopt(ParseLines<wchar_t>(list, useStrictParsing));
}

// A parse clears the document; the element it found, if any, becomes the root.
void TXMLTree::Adopt(std::unique_ptr<TXMLNode> root) {
  Clear();
  if (root) Root = std::move(root);
}

bool TXMLTree::LoadFromFile(const std::wstring& fileName, bool useStrictParsing) {
  std::string bytes;
  if (fileName.empty() || !ReadFileBytes(HostPath(fileName), bytes)) {
    LogWrite(L"ERROR: CANNOT OPEN XML!");
    return false;
  }
  LoadFromBytes(bytes, useStrictParsing);
  return true;
}

namespace {

// The one write layout, onto a sink that takes text pieces: Put for text as
// it stands, PutEncoded for attribute values, PutAscii for the markup.
template <typename Sink>
void WriteDocument(const TXMLNode* root, Sink& out) {
  out.PutAscii("<?xml version=\"1.0\"?>\r\n");
  if (!root) return;
  struct Frame {
    const TXMLNode* node;
    size_t next;
  };
  std::vector<Frame> stack;
  auto endTag = [&out](const TXMLNode* n) {
    out.PutAscii("</");
    out.Put(n->Tag);
    out.PutAscii(">\r\n");
  };
  auto open = [&](const TXMLNode* n) {
    out.PutIndent(stack.size() * 2);
    out.PutAscii("<");
    out.Put(n->Tag);
    for (const auto& a : n->Attrs) out.PutAttr(a.Name, a.Value);
    if (!n->Nodes.empty()) {
      out.PutAscii(">\r\n");
      stack.push_back({n, 0});
    } else if (n->Content.empty()) {
      out.PutAscii("/>\r\n");
    } else {
      out.PutAscii(">");
      out.Put(n->Content);
      endTag(n);
    }
  };
  open(root);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->Nodes.size()) {
      open(f.node->Nodes[f.next++].get());
    } else {
      const TXMLNode* n = f.node;
      stack.pop_back();
      out.PutIndent(stack.size() * 2);
      endTag(n);
    }
  }
}

struct Utf16Sink {
  std::wstring text;
  void PutAscii(std::string_view s) { text.append(s.begin(), s.end()); }
  void PutIndent(size_t n) { text.append(n, L' '); }
  void Put(std::wstring_view s) { text.append(s); }
  void PutEncoded(std::wstring_view s) { AppendEncoded(text, s); }
  void PutAttr(std::wstring_view name, std::wstring_view value) {
    text.push_back(L' ');
    text.append(name).append(L"=\"");
    AppendEncoded(text, value);
    text.push_back(L'"');
  }
};

// The ASCII characters an attribute value writes as entities.
constexpr struct EntityAscii {
  bool is[128];
  constexpr EntityAscii() : is() {
    for (const char c : std::string_view("&<>\"'")) is[static_cast<unsigned char>(c)] = true;
  }
} kEntityAscii;

// Copies the units of s from i on that are ASCII and, when encoding, need no
// entity, eight at a time while it can; gives the new i.
template <bool kEncode>
inline size_t CopyPlainBlocks(std::wstring_view s, size_t i, char*& p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (i + 8 <= s.size()) {
    __m128i v;  // eight units as 16-bit lanes
    if constexpr (sizeof(wchar_t) == 2) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    } else {  // wider units saturate, and so never pass for ASCII
      v = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i + 4)));
    }
    __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    if constexpr (kEncode) {
      __m128i entity = _mm_cmpeq_epi16(v, _mm_set1_epi16('&'));
      entity = _mm_or_si128(entity, _mm_cmpeq_epi16(v, _mm_set1_epi16('<')));
      entity = _mm_or_si128(entity, _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
      entity = _mm_or_si128(entity, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
      entity = _mm_or_si128(entity, _mm_cmpeq_epi16(v, _mm_set1_epi16('\'')));
      plain = _mm_andnot_si128(entity, plain);
    }
    if (_mm_movemask_epi8(plain) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, zero));
    p += 8;
    i += 8;
  }
#else
  (void)s;
  (void)p;
#endif
  return i;
}

// Writes UTF-8 as the pieces come, the same bytes as encoding the whole
// UTF-16 text at once: every piece starts and ends next to ASCII markup, so
// no surrogate pair is split between two pieces.
class Utf8Sink {
 public:
  Utf8Sink() {
    bytes_.resize(64 * 1024);
    p_ = bytes_.data();
    end_ = p_ + bytes_.size();
  }
  std::string Take() {
    bytes_.resize(static_cast<size_t>(p_ - bytes_.data()));
    return std::move(bytes_);
  }
  void PutAscii(std::string_view s) {
    Room(s.size());
    for (const char c : s) *p_++ = c;  // markup is a few bytes: no call
  }
  void PutIndent(size_t n) {
    Room(n);
    std::fill_n(p_, n, ' ');
    p_ += n;
  }
  void Put(std::wstring_view s) { Write<false>(s); }
  void PutEncoded(std::wstring_view s) { Write<true>(s); }
  // ' name="value"' with one check for room: a unit gives at most 3 bytes,
  // or 6 as an entity.
  void PutAttr(std::wstring_view name, std::wstring_view value) {
    Room(4 + name.size() * 3 + value.size() * 6);
    *p_++ = ' ';
    WriteRaw<false>(name);
    *p_++ = '=';
    *p_++ = '"';
    WriteRaw<true>(value);
    *p_++ = '"';
  }

 private:
  void Room(size_t n) {
    if (static_cast<size_t>(end_ - p_) >= n) return;
    const size_t used = static_cast<size_t>(p_ - bytes_.data());
    bytes_.resize(std::max(bytes_.size() * 2, used + n));
    p_ = bytes_.data() + used;
    end_ = bytes_.data() + bytes_.size();
  }

  template <bool kEncode>
  void Write(std::wstring_view s) {
    Room(s.size() * 6);  // "&quot;" is the longest any one unit gets
    WriteRaw<kEncode>(s);
  }

  template <bool kEncode>
  void WriteRaw(std::wstring_view s) {
    char* p = p_;
    for (size_t i = 0; i < s.size(); ++i) {
      // Runs of ASCII that need no entity, the bulk of most text.
      i = CopyPlainBlocks<kEncode>(s, i, p);
      while (i < s.size() && static_cast<uint32_t>(s[i]) < 0x80 && !(kEncode && kEntityAscii.is[s[i]])) {
        *p++ = static_cast<char>(s[i++]);
      }
      if (i >= s.size()) break;
      // Mask to 16 bits: the native build's wchar_t is wider.
      char32_t u = static_cast<char32_t>(s[i]) & 0xFFFF;
      if (u < 0x80) {
        if (kEncode && u <= L'>') {
          std::string_view entity;
          switch (u) {
            case L'&': entity = "&amp;"; break;
            case L'<': entity = "&lt;"; break;
            case L'>': entity = "&gt;"; break;
            case L'"': entity = "&quot;"; break;
            case L'\'': entity = "&apos;"; break;
            default: break;
          }
          if (!entity.empty()) {
            p = std::copy(entity.begin(), entity.end(), p);
            continue;
          }
        }
        *p++ = static_cast<char>(u);
        continue;
      }
      if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
        continue;
      }
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size()) {
        const char32_t lo = static_cast<char32_t>(s[i + 1]) & 0xFFFF;
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          const char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          *p++ = static_cast<char>(0xF0 | (cp >> 18));
          *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          *p++ = static_cast<char>(0x80 | (cp & 0x3F));
          ++i;
          continue;
        }
      }
      if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // lone surrogate
      *p++ = static_cast<char>(0xE0 | (u >> 12));
      *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    p_ = p;
  }

  std::string bytes_;
  char* p_;
  char* end_;
};

}  // namespace

std::wstring TXMLTree::SaveToText() const {
  Utf16Sink sink;
  WriteDocument(Root.get(), sink);
  return std::move(sink.text);
}

std::string TXMLTree::SaveToBytes() const {
  Utf8Sink sink;
  sink.PutAscii("\xEF\xBB\xBF");
  WriteDocument(Root.get(), sink);
  return sink.Take();
}

bool TXMLTree::SaveToFile(const std::wstring& fileName) const {
  if (fileName.empty() || !WriteFileBytes(HostPath(fileName), SaveToBytes())) {
    LogWrite(L"ERROR: CANNOT CREATE XML!");
    return false;
  }
  return true;
}

TXMLNode* TXMLTree::Find(std::wstring_view path, bool logMisses) const {
  if (!Root) return nullptr;
  TXMLNode* cur = Root.get();
  bool first = true, any = false;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == L'/') ++i;
    if (i >= path.size()) break;
    size_t end = path.find(L'/', i);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view segment = path.substr(i, end - i);
    i = end;
    if (first) {  // names the root; not compared
      first = false;
      continue;
    }
    cur = logMisses ? cur->Node(segment) : cur->FindChild(segment);
    if (!cur) return nullptr;
    any = true;
  }
  return any ? cur : nullptr;
}

TXMLNode* TXMLTree::FindNode(std::wstring_view path) const { return Find(path, true); }
TXMLNode* TXMLTree::FindNodeQuiet(std::wstring_view path) const { return Find(path, false); }

void TXMLTree::FindNodes(std::wstring_view path, std::wstring_view neededNode, TXMLNodeList& list) const {
  const TXMLNode* parent = FindNode(path);
  if (!parent) return;
  for (const auto& n : parent->Nodes) {
    if (SameTextAscii(n->Tag, neededNode)) list.push_back(n.get());
  }
}

TXMLNode* TXMLTree::AddNodesChain(std::wstring_view nodes) {
  size_t i = 0;
  while (i < nodes.size() && nodes[i] == L'/') ++i;
  const size_t end = std::min(nodes.find(L'/', i), nodes.size());
  const std::wstring_view rootName = nodes.substr(i, end - i);
  if (!Root) {
    if (rootName.empty()) return nullptr;
    TXMLArena* arena = TXMLArena::Create();
    Root = TXMLNode::Make(arena, rootName);
    arena->Unref();
  }
  TStringList parts;
  if (end < nodes.size()) SplitQuoted(nodes.substr(end + 1), parts, L"/");
  TXMLNode* cur = Root.get();
  for (const auto& part : parts) {
    if (part.empty()) continue;  // a nameless element could not be written back
    TXMLNode* next = cur->FindChild(part);
    cur = next ? next : cur->AddNode(part);
  }
  return cur;
}

std::wstring TXMLTree::EncodeEntities(std::wstring_view s) {
  std::wstring out;
  AppendEncoded(out, s);
  return out;
}

std::wstring TXMLTree::DecodeEntities(std::wstring_view s) {
  std::wstring out;
  AppendDecoded(out, s);
  return out;
}

}  // namespace kq
