/*
 * Guesses a text's code page by a chain of tests and converts the text to UTF-16LE. DetectCodepage
 * tries a byte order mark, then the zero-byte pattern of UTF-16, then counts how the frequent high
 * bytes fall into the tables of the user's language group, with a scan for well-formed UTF-8 able
 * to overrule the counts. ConvertStreamToUTF16 acts on that answer, and LoadTextFileAsUTF16 feeds
 * it a file's bytes. Both work on copies and replace the caller's string only at the end, so a
 * failure leaves it as it was.
 */
#include "core/CodepageDetect.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

using ByteSet = std::array<bool, 256>;

ByteSet Set(std::initializer_list<uint8_t> bytes) {
  ByteSet s{};
  for (uint8_t b : bytes) s[b] = true;
  return s;
}

ByteSet Range(uint8_t lo, uint8_t hi, std::initializer_list<uint8_t> more = {}) {
  ByteSet s = Set(more);
  // The counter is wider than a byte so that a hi of 0xFF would still end the loop; a uint8_t
  // would wrap to 0.
  for (unsigned b = lo; b <= hi; ++b) s[b] = true;
  return s;
}

enum class Group { None, Russian, Central, Western, Turkish, Chinese, Japanese, Korean };

// Membership by byte value. A byte may sit in several sets, and koi8 is filled for the Russian
// group alone, so elsewhere its score stays 0.
struct Tables {
  ByteSet ansi{}, oem{}, koi8{}, utf8{};
};

Group GroupOf(int32_t langId) {
  // The mask drops the sublanguage bits, so a full language identifier works as well as a primary
  // one: 0x0419 & 0x3FF is 25.
  switch (langId & 0x3FF) {
    case 25: return Group::Russian;
    case 5: case 14: case 21: case 24: case 26: case 27: case 28: case 36: return Group::Central;
    case 3: case 6: case 7: case 10: case 11: case 12: case 15: case 16: case 19: case 20: case 22: case 29:
    case 33: case 45: case 54: case 56: return Group::Western;
    case 31: return Group::Turkish;
    case 4: return Group::Chinese;
    case 17: return Group::Japanese;
    case 18: return Group::Korean;
    default: return Group::None;
  }
}

// The most frequent letters of each language group in its code pages.
Tables TablesOf(Group g) {
  Tables t;
  switch (g) {
    case Group::Russian:
      t.ansi = Set({0xE0, 0xE1, 0xE2, 0xE5, 0xE8, 0xEA, 0xED, 0xEE, 0xEF, 0xF0, 0xF2, 0xC0, 0xC1, 0xC2, 0xC5, 0xC8,
                    0xCA, 0xCD, 0xCE, 0xCF, 0xD2});
      t.koi8 = Set({0xC1, 0xC2, 0xD7, 0xC5, 0xC9, 0xCD, 0xCE, 0xCF, 0xD2, 0xD4, 0xE1, 0xE2, 0xF7, 0xE5, 0xE9, 0xED,
                    0xEE, 0xEF, 0xF0, 0xF2, 0xF4});
      t.oem = Set({0xAE, 0xA5, 0xA0, 0xA8, 0xAA, 0xAC, 0xAD, 0xE2, 0x8E, 0x85, 0x80, 0x88, 0x8A, 0x8C, 0x8D, 0x92,
                   0xB0, 0xB1, 0xB2, 0xB3, 0xBA, 0xDB, 0xCD});
      t.utf8 = Set({0xD0, 0xD1});
      break;
    case Group::Central:
      t.ansi = Set({0xE1, 0xED, 0xEB, 0xE8, 0x9A, 0xFE, 0xE6, 0x9E, 0xE3, 0xF5, 0x9D, 0xFA, 0xF6, 0xF8, 0xF3, 0xEA,
                    0xBF, 0xFC, 0xF1, 0xF4, 0xCE, 0xC8, 0xF9, 0xF0, 0xAA, 0xCF, 0xC1, 0xE2, 0xDA, 0x8E, 0xB9, 0xBE});
      t.oem = Set({0xA0, 0xA1, 0x89, 0x82, 0xA7, 0x86, 0x8B, 0xA3, 0x94, 0xA2, 0xA5, 0xD8, 0xA9, 0x8C, 0x87, 0x88,
                   0x96, 0x81, 0xD7, 0x98, 0x93, 0xAC, 0x80, 0xD0, 0x85, 0xB8, 0xD2, 0xB5, 0xAB, 0xA6, 0x84, 0x83,
                   0xB0, 0xB1, 0xB2, 0xDB, 0xCD});
      t.utf8 = Set({0xC3, 0xC5, 0xC4, 0xA1});
      break;
    case Group::Western:
      t.ansi = Set({0xE1, 0xF3, 0xED, 0xF0, 0xF1, 0xFA, 0xE5, 0xF8, 0xF6, 0xE6, 0xE3, 0xFE, 0xEB, 0xEA, 0xE0, 0xF9,
                    0xEF, 0xE8, 0xFC, 0xFD, 0xC9, 0xC1, 0xF4, 0xF5, 0xF2, 0xDC, 0xEE, 0xD6, 0xBF, 0xDA, 0xCC, 0xCA,
                    0xC4});
      t.oem = Set({0xA0, 0x82, 0xA2, 0x84, 0xD0, 0xA4, 0xA3, 0x86, 0x87, 0x9B, 0x94, 0xC6, 0x91, 0x89, 0x88, 0x85,
                   0x97, 0x8B, 0x8A, 0x81, 0xEC, 0xB5, 0x90, 0x93, 0x95, 0xAD, 0xA8, 0x99, 0x8C, 0xDE, 0xD2, 0xC7,
                   0xB0, 0xB1, 0xB2, 0xDB, 0xCD});
      t.utf8 = Set({0xC3});
      break;
    case Group::Turkish:
      t.ansi = Set({0xFC, 0xFD, 0xFE});
      t.oem = Set({0x81, 0x87, 0x8D, 0xB0, 0xB1, 0xB2, 0xB3, 0xBA, 0xDB, 0xCD});
      t.utf8 = Set({0xB0, 0xB1, 0xBC, 0xC3, 0xC4, 0xC5});
      break;
    case Group::Chinese:
      t.ansi = Range(0xC0, 0xDF, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xAB, 0xB2, 0xB4, 0xED});
      t.utf8 = Set({0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9});
      break;
    case Group::Japanese:
      t.ansi = Range(0xC0, 0xCF);
      t.utf8 = Set({0xE3});
      break;
    case Group::Korean:
      t.ansi = Set({0xC0, 0xC1, 0xC2, 0xC3});
      t.utf8 = Set({0xEA, 0xEB, 0xEC, 0xED});
      break;
    case Group::None:
      break;
  }
  return t;
}

// Continuation bytes implied by a lead byte, as the Unicode reference code has it.
int TrailingBytes(uint8_t b) {
  if (b < 0xC0) return 0;
  if (b < 0xE0) return 1;
  if (b < 0xF0) return 2;
  if (b < 0xF8) return 3;
  if (b < 0xFC) return 4;
  return 5;
}

bool WellFormedUtf8(const uint8_t* p, int n) {
  // Lengths 5 and 6 come from lead bytes 0xF8 and up, which are not valid UTF-8. The caller must
  // make sure that n bytes can be read at p.
  if (n < 1 || n > 4) return false;
  if (n == 1) return p[0] < 0x80;
  if (p[0] < 0xC2 || p[0] > 0xF4) return false;
  for (int k = 1; k < n; ++k) {
    // Narrower second-byte ranges shut out overlong forms after 0xE0 and 0xF0, the surrogates
    // after 0xED and values beyond U+10FFFF after 0xF4.
    uint8_t lo = 0x80, hi = 0xBF;
    if (k == 1) {
      if (p[0] == 0xE0) lo = 0xA0;
      else if (p[0] == 0xED) hi = 0x9F;
      else if (p[0] == 0xF0) lo = 0x90;
      else if (p[0] == 0xF4) hi = 0x8F;
    }
    if (p[k] < lo || p[k] > hi) return false;
  }
  return true;
}

bool StartsWithBytes(std::string_view d, std::string_view mark) { return d.substr(0, mark.size()) == mark; }

// A byte order mark names its code page and its length.
bool ByteOrderMark(std::string_view data, int32_t& codePage, int32_t& bomLength) {
  // The four-byte marks come first because FF FE 00 00 also begins with FF FE. They need an
  // explicit length, as a string_view built from a plain literal stops at the first zero byte.
  static const struct {
    std::string_view mark;
    int32_t codePage;
  } kMarks[] = {{std::string_view("\xFF\xFE\x00\x00", 4), 12000},
                {std::string_view("\x00\x00\xFE\xFF", 4), 12001},
                {"\xFF\xFE", 1200},
                {"\xFE\xFF", 1201},
                {"\xEF\xBB\xBF", 65001}};
  for (const auto& m : kMarks) {
    if (StartsWithBytes(data, m.mark)) {
      codePage = m.codePage;
      bomLength = static_cast<int32_t>(m.mark.size());
      return true;
    }
  }
  return false;
}

enum class Utf16Guess { None, Little, Big, NotText };

// UTF-16 without a mark: ASCII letters beside zero bytes, pair after pair.
Utf16Guess GuessUtf16(const uint8_t* d, size_t n) {
  int64_t little = 0, big = 0;
  for (size_t i = 0; i + 1 < n; i += 2) {
    const uint8_t a = d[i], b = d[i + 1];
    if (a == 0 && b == 0) return Utf16Guess::NotText;
    if (b == 0 && a < 0x7F) {
      ++little;
      // One pair of the opposite kind sinks a count. A text with both kinds ends with both counts
      // far below 5 and yields None, unless one kind then runs on for more than 65,000 pairs.
      big = -65535;
    } else if (a == 0 && b < 0x7F) {
      ++big;
      little = -65535;
    }
  }
  // "Hello" as 48 00 65 00 6C 00 6C 00 6F 00 gives little 5 and big -65535, just enough to be
  // accepted. Pairs without a zero byte, such as Cyrillic letters, count for neither side.
  if (little >= 5 && big <= little) return Utf16Guess::Little;
  if (big >= 5 && little <= big) return Utf16Guess::Big;
  return Utf16Guess::None;
}

struct Scores {
  // The head start of 5 tips near ties to the ANSI code page: equal counts of 20 end as 25 to 20.
  int64_t ansi = 5, oem = 0, koi8 = 0, utf8 = 0;
};

// The seven most frequent high bytes found in the group's tables score
// for each code page they belong to. False when there are too few high bytes.
bool ScoreHighBytes(const uint8_t* d, size_t n, const Tables& tables, Scores& sc) {
  std::array<int64_t, 256> histogram{};
  int64_t high = 0;
  for (size_t i = 0; i < n; ++i) {
    if (d[i] >= 0x80) {
      ++histogram[d[i]];
      ++high;
    }
  }
  // Single-byte ASCII text without a mark ends here, so DetectCodepage makes no guess for it.
  if (high < 8) return false;
  for (int scored = 0; scored < 7;) {
    size_t best = 0x80;
    for (size_t v = 0x81; v < 256; ++v) {
      if (histogram[v] > histogram[best]) best = v;
    }
    const int64_t count = histogram[best];
    if (count == 0) break;
    bool inTable = false;
    // In the Russian tables 0xE2 belongs to ansi, oem and koi8, so ten of them raise all three
    // scores by 10.
    if (tables.ansi[best]) sc.ansi += count, inTable = true;
    if (tables.oem[best]) sc.oem += count, inTable = true;
    if (tables.koi8[best]) sc.koi8 += count, inTable = true;
    if (tables.utf8[best]) sc.utf8 += count, inTable = true;
    // Clearing the entry lets the next round find the next most frequent byte. Bytes in no table
    // do not use up one of the seven places, and a count of 0 ends the loop when none are left.
    histogram[best] = 0;
    if (inTable) ++scored;
  }
  return true;
}

// The well-formed multi-byte UTF-8 sequences, or 0 when they do not
// outnumber the bad bytes.
int64_t WellFormedUtf8Sequences(const uint8_t* d, size_t n) {
  int64_t wellFormed = 0, illFormed = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const int t = TrailingBytes(d[i]);
    // A sequence cut off by the end of the data is not held against the text.
    if (i + static_cast<size_t>(t) >= n) break;
    if (!WellFormedUtf8(d + i, t + 1)) {
      // Only the one byte is skipped after a failure, so the scan can fall back into step at the
      // next lead byte.
      ++illFormed;
      continue;
    }
    if (t > 0) {
      ++wellFormed;
      i += static_cast<size_t>(t);
    }
  }
  // Equal numbers are not enough: 4 good against 3 bad returns 4, 3 against 3 returns 0.
  return wellFormed <= illFormed ? 0 : wellFormed;
}

// The group's code page with the best score; false where none fits.
bool PickForGroup(Group group, const Scores& sc, int32_t& codePage) {
  auto pick = [&](int32_t cp) {
    codePage = cp;
    return true;
  };
  const int64_t ansi = sc.ansi, oem = sc.oem, koi8 = sc.koi8, utf8 = sc.utf8;
  switch (group) {
    case Group::Russian:
      // Ties go to the earlier test. The later ones need not look at ansi again, since its failure
      // here means that one of the remaining scores is higher.
      if (ansi >= oem && ansi >= koi8 && ansi >= utf8) return pick(1251);
      if (oem >= koi8 && oem >= utf8) return pick(866);
      if (koi8 >= utf8) return pick(20866);
      return pick(65001);
    case Group::Central:
      if (ansi >= oem && ansi >= koi8 && ansi >= utf8) return pick(1250);
      if (oem >= koi8 && oem >= utf8) return pick(852);
      return pick(65001);
    case Group::Western:
      if (ansi >= oem && ansi >= koi8 && ansi >= utf8) return pick(1252);
      if (oem >= koi8 && oem >= utf8) return pick(850);
      return pick(65001);
    case Group::Turkish:
      if (ansi >= oem && ansi >= utf8) return pick(1254);
      if (oem >= utf8) return pick(857);
      return pick(65001);
    case Group::Chinese: {
      if (utf8 > ansi) return pick(65001);
      // The scores do not tell the two Chinese code pages apart, so the system's own decides; on a
      // system with neither there is no guess.
      const unsigned acp = AnsiCodePage();
      if (acp == 936 || acp == 950) return pick(static_cast<int32_t>(acp));
      return false;
    }
    case Group::Japanese:
      return pick(utf8 > ansi ? 65001 : 932);
    case Group::Korean:
      return pick(utf8 > ansi ? 65001 : 949);
    case Group::None:
      return pick(static_cast<int32_t>(AnsiCodePage()));
  }
  return false;
}

}  // namespace

bool DetectCodepage(std::string_view data, int32_t langId, int32_t& codePage, int32_t& bomLength) {
  const size_t n = data.size();
  // Fewer than four bytes fail before the marks are tried, and both outputs stay as the caller set
  // them.
  if (n < 4) return false;
  const auto* d = reinterpret_cast<const uint8_t*>(data.data());
  if (ByteOrderMark(data, codePage, bomLength)) return true;
  bomLength = 0;

  switch (GuessUtf16(d, n)) {
    case Utf16Guess::NotText:
      return false;
    case Utf16Guess::Little:
      codePage = 1200;
      return true;
    case Utf16Guess::Big:
      codePage = 1201;
      return true;
    case Utf16Guess::None:
      break;
  }

  // A language of no group (English, say) has no tables: the UTF-8 scan
  // decides, else the system's ANSI code page.
  const Group group = GroupOf(langId);
  Scores sc;
  // Ten bytes of 0xE2 with langId 25 give ansi 15, oem 10, koi8 10 and utf8 0; the scan below
  // finds no valid sequence, and the result is 1251.
  if (!ScoreHighBytes(d, n, TablesOf(group), sc)) return false;

  // A stray bad byte in UTF-8 text must not hand the whole text to a legacy
  // code page: UTF-8 wins while its sequences outnumber the bad bytes.
  if (sc.utf8 < sc.ansi || sc.utf8 < sc.oem || sc.utf8 < sc.koi8) {
    if (WellFormedUtf8Sequences(d, n) > 0) {
      codePage = 65001;
      return true;
    }
  }
  return PickForGroup(group, sc, codePage);
}

bool ConvertStreamToUTF16(std::string& stream, int32_t langId) {
  int32_t codePage = 0, bomLength = 0;
  if (!DetectCodepage(stream, langId, codePage, bomLength)) return false;
  std::string rest = stream.substr(static_cast<size_t>(bomLength));
  std::string out("\xFF\xFE", 2);
  if (codePage == 1200 || codePage == 1201) {
    if (codePage == 1201) {
      for (size_t i = 0; i + 1 < rest.size(); i += 2) std::swap(rest[i], rest[i + 1]);
    }
    out += rest;
  } else {
    // UTF-32 is recognised by its mark but not converted.
    if (rest.empty() || codePage == 12000 || codePage == 12001 || !IsCodePageSupported(static_cast<unsigned>(codePage))) {
      return false;
    }
    const std::wstring text = DecodeCodePage(rest, static_cast<unsigned>(codePage));
    if (text.empty()) return false;
    // This assignment discards the mark placed in out above, so the encoded text has to bring its
    // own.
    out = EncodeText(text, TextEncoding::Utf16LE);
  }
  stream = std::move(out);
  return true;
}

bool LoadTextFileAsUTF16(const std::wstring& fileName, int32_t langId, std::string& out) {
  std::string bytes;
  if (!ReadFileBytes(HostPath(fileName), bytes)) return false;
  if (!ConvertStreamToUTF16(bytes, langId)) return false;
  out = std::move(bytes);
  return true;
}

}  // namespace kq
