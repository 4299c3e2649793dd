#include "playlist/PlayListText.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// A marked UTF-8 list read a line at a time, from memory or from its file in
// pieces of any size (breaks, a CR LF and characters split between pieces),
// gives the lines the whole-text way gives; lists where that would not hold
// are refused.
TEST(PlayListText, Utf8LinesMatchTheWholeText) {
  test::ScratchFolder dir;
  const std::wstring file = dir / L"list.m3u";
  const std::string mark = "\xEF\xBB\xBF";
  const std::string cases[] = {
      mark + "#EXTM3U\r\n#EXTINF:1,A\r\nC:\\a.mp3\r\n",
      mark + "a\rb\nc\r\n\r\nd",                 // every break, an empty line, no break at the end
      mark + "\r\r\n\n",                          // breaks only
      mark + mark + "x.mp3\n",                      // a second mark
      mark + "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xB5.mp3\n",  // beyond ASCII
      mark + "bad \xC3\n\xED\xA0\x80 \xFF\xC3\r\n\xE2\x82",     // broken sequences at breaks and the end
      mark + "  \t#x\n  <y\n z.mp3 \n",
      // Lines longer than the eight bytes looked at together, breaks at several offsets in them
      mark + "#EXTINF:123,A rather long title\r\nC:\\Music\\Artist 1\\0001 Song.mp3\r\n \t indented long line\n"
             "<a tag long enough\r12345678\n123456789\r\n1234567\rno break at the end, long",
      mark + "C:\\Music\\Caf\xC3\xA9 au lait.mp3\r\n",  // beyond ASCII after the first eight bytes
  };
  for (const std::string& bytes : cases) {
    std::wstring text;
    ASSERT_TRUE(DecodePlaylistBytes(bytes, 0, text));
    const std::vector<std::wstring> want = SplitLines(text);
    size_t candidates = 0;
    for (const std::wstring& w : want) {
      const size_t k = w.find_first_not_of(L"\t\n\v\f\r ");
      candidates += k != std::wstring::npos && w[k] != L'#' && w[k] != L'<';
    }
    ASSERT_TRUE(WriteFileBytes(HostPath(file), bytes));
    for (const size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{65536}}) {
      TUtf8Lines lines;  // piece 0: from memory
      ASSERT_EQ(piece ? lines.OpenFile(HostPath(file), piece) : lines.Open(bytes), sizeof(wchar_t) == 2);
      if (!lines.Opened()) continue;  // a build with 32-bit wchar_t decodes the whole text
      EXPECT_EQ(lines.Candidates(), candidates) << piece;
      EXPECT_EQ(lines.Empty(), want.empty()) << piece;
      std::vector<std::wstring> got;
      std::wstring_view prev, line;
      while (lines.Next(line)) {
        if (!got.empty()) {
          EXPECT_EQ(prev, got.back());  // the line before is still readable
        }
        got.emplace_back(line);
        prev = line;
      }
      EXPECT_EQ(got, want) << piece;
    }
  }
  const std::string refusedCases[] = {
      mark + "a\r" + std::string(1, '\0') + "\nb",  // the NUL goes, joining CR LF
      mark + "C:\\Music\\a long name" + std::string(1, '\0') + " more.mp3\r\n",  // a NUL inside a long line
      "a.mp3\r\n",                                   // no mark
      mark.substr(0, 2),                              // too short
  };
  for (const std::string& bytes : refusedCases) {
    TUtf8Lines refused;
    EXPECT_FALSE(refused.Open(bytes));
    ASSERT_TRUE(WriteFileBytes(HostPath(file), bytes));
    EXPECT_FALSE(refused.OpenFile(HostPath(file), 2));
    EXPECT_FALSE(refused.OpenFile(HostPath(file)));
  }
  TUtf8Lines missing;
  EXPECT_FALSE(missing.OpenFile(HostPath(dir / L"none.m3u")));
}

TEST(PlayListText, PositionTexts) {
  struct {
    int64_t pos;
    const wchar_t* text;
  } cases[] = {
      {3723456, L"01:02:03.456"}, {1600, L"00:00:02.600"}, {2500, L"00:00:02.500"},  // tie to even
      {3500, L"00:00:04.500"},    {0, L"00:00:00.000"},    {360000000, L"100:00:00.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(PosToStr(c.pos), c.text) << c.pos;
  EXPECT_EQ(StrToPos(L"01:02:03.456"), 3723000);
  EXPECT_EQ(StrToPos(L"xx:02:03"), 123000);
  EXPECT_EQ(StrToPos(L"00:0"), 0);
  EXPECT_EQ(StrToPos(L""), 0);
}

TEST(PlayListText, NaturalOrder) {
  struct {
    const wchar_t *x, *y;
    int r;
  } cases[] = {
      {L"Track 2", L"Track 10", -1}, {L"track 1", L"Track 2", -1}, {L"abc", L"abcd", -1},
      {L"1abc", L"abc", -1},         {L"a10b", L"a010b", 1},        {L"a010b", L"a010b", 0},
      {L"ABC", L"abc", 0},           {L"x99999999999", L"x2147483646", 1},  // clamped equal, then plain text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NaturalCompare(c.x, c.y), c.r) << c.x << " / " << c.y;
    EXPECT_EQ(NaturalCompare(c.y, c.x), -c.r) << c.y << " / " << c.x;
  }
}

TEST(PlayListText, SimilarityExamples) {
  EXPECT_NEAR(StringSimilarity(L"Episode 01.avi", L"Episode 02.avi"), 16.0 / 28.0, 1e-9);  // score 12
  EXPECT_NEAR(StringSimilarity(L"abc", L"abd"), 5.0 / 6.0, 1e-9);
  EXPECT_DOUBLE_EQ(StringSimilarity(L"same", L"same"), 0.5);
  EXPECT_GT(StringSimilarity(L"abc", L"xyz"), 1.0);  // negative score
  EXPECT_TRUE(NumberSeriesTest(L"Show 02.avi", L"Show 01.avi"));
  EXPECT_FALSE(NumberSeriesTest(L"Other.avi", L"Show 01.avi"));
  EXPECT_TRUE(NumberSeriesTest(L"S1E3", L"s1e4"));
}

TEST(PlayListText, IfGroup) {
  const std::vector<TTagsPossibleValues> withArtist = {{L"A", L"Band"}, {L"T", L"Song"}};
  const std::vector<TTagsPossibleValues> noArtist = {{L"A", L""}, {L"T", L"Song"}};
  struct {
    const wchar_t* templ;
    const std::vector<TTagsPossibleValues>* tags;
    const wchar_t* out;
  } cases[] = {
      {L"%IF(%A,%A - %T,%T)", &withArtist, L"%A - %T"},
      {L"%IF(%A,%A - %T,%T)", &noArtist, L"%T"},
      {L"  %IF(%A, %A - %T, %T) [%E]", &noArtist, L"%T [%E]"},
      {L"Pre %if(%a,yes %A,no) post", &withArtist, L"yes %A post"},
      {L"%IF(%A,plain,%T)", &withArtist, L""},  // a part without "%" stays empty
      {L"%A - %T", &noArtist, L"%A - %T"},
      {L"%IF(", &noArtist, L"%IF("},
      {L"%IF(%A,(%T),x)", &withArtist, L"(%T)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandIfGroup(c.templ, *c.tags), c.out) << c.templ;
}

TEST(PlayListText, PathParts) {
  EXPECT_EQ(ExpandFileName(L"D:\\Lists\\", L"..\\Shared\\.\\d.flac"), L"D:\\Shared\\d.flac");
  EXPECT_EQ(ExpandFileName(L"\\\\srv\\share\\a\\", L"..\\..\\x"), L"\\\\srv\\share\\x");
  EXPECT_EQ(ExtractFileDrive(L"\\\\srv\\share\\a\\b"), L"\\\\srv\\share");
  EXPECT_EQ(ExtractFileExt(L"C:\\a.b\\file"), L"");
  EXPECT_EQ(ChangeFileExt(L"C:\\x.wav", L".flac"), L"C:\\x.flac");
}

TEST(PlayListText, DecodingFallsBackCleanly) {
  std::wstring t;
  // Bytes no detector guess takes: odd-length invalid UTF-8 ends in the ANSI code page.
  SetAnsiCodePageForTests(1252);
  ASSERT_TRUE(DecodePlaylistBytes(std::string("\xE9t\xE9", 3), 0, t));
  EXPECT_EQ(t, L"\u00E9t\u00E9");
  ASSERT_TRUE(DecodePlaylistBytes(EncodeText(L"Ключ\r\n", TextEncoding::Utf16BE), 0x19, t));
  EXPECT_EQ(t, L"Ключ\r\n");
  // A NUL would cut a name short at the file system: list texts drop them.
  ASSERT_TRUE(DecodePlaylistBytes(std::string("a\0.mp3\nb.mp3", 12), 0, t));
  EXPECT_EQ(t, L"a.mp3\nb.mp3");
  ASSERT_TRUE(DecodePlaylistBytes("", 0, t));
  EXPECT_EQ(t, L"");
  // A list saved empty is its mark alone: no entry named after the mark's bytes.
  for (const char* mark : {"\xFF\xFE", "\xEF\xBB\xBF"}) {
    t = L"x";
    ASSERT_TRUE(DecodePlaylistBytes(mark, 0, t)) << mark;
    EXPECT_EQ(t, L"") << mark;
  }
  SetAnsiCodePageForTests(0);
}

// An 8-bit list must not be taken for UTF-16 because its length is even,
// nor a UTF-8 list for 8-bit text because of one bad byte; for a language
// of no detector group (English) as for one of a group (Russian).
TEST(PlayListText, DecodingTellsEightBitFromUtf16AndUtf8) {
  SetAnsiCodePageForTests(1252);
  constexpr int32_t kEnglish = 9, kRussian = 0x19;
  const std::wstring names = L"Caf\u00E9.mp3\r\nM\u00FCller.mp3";
  const std::wstring many = names + L"\r\n\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00E9.mp3";  // 8 more letters
  const std::string badByte = "\r\nbad\xFF.mp3";
  const struct {
    const char* name;
    std::string bytes;
    std::wstring text;  // what must decode (prefix)
    bool anyLanguage;   // else English only: Russian tables take 8-bit letters for Cyrillic
  } cases[] = {
      {"1252, even length", EncodeCodePage(names + L"\r\n", 1252), names + L"\r\n", true},
      {"1252, odd length", EncodeCodePage(names + L"\r\n\n", 1252), names + L"\r\n\n", true},
      {"1252, many letters", EncodeCodePage(many, 1252), many, false},
      {"utf-8, one bad byte", Utf16ToUtf8(names) + badByte, names + L"\r\nbad", true},
      {"utf-8, one bad byte, many letters", Utf16ToUtf8(many) + badByte, many + L"\r\nbad", true},
      {"utf-16le without mark", EncodeText(names, TextEncoding::Utf16LE).substr(2), names, true},
  };
  for (int32_t lang : {kEnglish, kRussian}) {
    for (const auto& c : cases) {
      if (lang != kEnglish && !c.anyLanguage) continue;
      std::wstring t;
      ASSERT_TRUE(DecodePlaylistBytes(c.bytes, lang, t)) << c.name;
      EXPECT_EQ(t.substr(0, c.text.size()), c.text) << c.name << ", language " << lang;
    }
  }
  SetAnsiCodePageForTests(0);
}

TEST(PlayListText, PathKeysOfOneFileAgree) {
  const struct {
    const wchar_t *a, *b;
  } same[] = {
      {L"C:\\Lists\\self.m3u", L"C:\\Lists\\.\\self.m3u"},
      {L"C:\\Lists\\self.m3u", L"C:\\Lists\\.\\.\\Other\\..\\self.m3u"},
      {L"C:\\Lists\\self.m3u", L"C:/Lists//self.m3u"},
      {L"\\\\srv\\share\\a.mp3", L"\\\\srv\\share\\x\\..\\a.mp3"},
      {L"http://radio.example/s", L"HTTP://Radio.Example:80/a/../s#top"},
      {L"https://radio.example/x/y.pls", L"https://radio.example:443/x/./y.pls"},
  };
  for (const auto& c : same) EXPECT_EQ(PathKey(c.a), PathKey(c.b)) << c.b;
  EXPECT_EQ(PathKey(L"C:\\Lists\\self.m3u"), L"C:\\Lists\\self.m3u");
  EXPECT_NE(PathKey(L"C:\\a\\x.mp3"), PathKey(L"C:\\b\\x.mp3"));
  EXPECT_NE(PathKey(L"http://radio.example:8000/s"), PathKey(L"http://radio.example/s"));
  EXPECT_EQ(PathKey(L"mms://radio.example/s"), L"mms://radio.example/s");  // no form of its own
  for (const auto& c : same) EXPECT_EQ(PathKeyHash(c.a), PathKeyHash(c.b)) << c.b;
}

// The scans that look at several units at a time, with what they look for
// at every offset of names of every length around their step.
TEST(PlayListText, ScansFindWhatTheyLookForAnywhere) {
  for (size_t len = 0; len <= 20; ++len) {
    for (size_t at = 0; at <= len; ++at) {
      std::wstring name(len, L'x');
      if (at < len) name[at] = L':';
      EXPECT_FALSE(IsUrlName(name)) << name;
      name.insert(at, L"://");
      EXPECT_TRUE(IsUrlName(name)) << name;
      // A plain path, and spellings of it with "/", "." and ".." where the
      // scan meets them at this offset.
      const std::wstring plain =
          L"C:\\" + std::wstring(at + 1, L'd') + L"\\" + std::wstring(len - at + 1, L'e') + L"\\f.mp3";
      const size_t k = at + 4;  // the backslash between the two folders
      std::wstring dotted = plain, slashed = plain, back = plain, doubled = plain;
      dotted.insert(k + 1, L".\\");
      slashed[k] = L'/';
      back.insert(k + 1, L"x\\..\\");
      doubled.insert(k, L"\\");
      for (const auto& other : {dotted, slashed, back, doubled}) {
        EXPECT_EQ(PathKeyHash(other), PathKeyHash(plain)) << other;
      }
      // Spellings with the folded parts at the ends too: the hash is the key's.
      for (const auto& other : {plain, plain + L"\\.", plain + L"\\..", L".\\" + plain, L"/" + plain, plain + L"/",
                                L"\\\\" + plain.substr(3), L".." + plain.substr(2)}) {
        EXPECT_EQ(PathKeyHash(other), TextCaseHash{}(PathKey(other))) << other;
      }
      // Case does not count, beyond ASCII too, at any place in the name.
      std::wstring upper = plain, lower = plain;
      for (auto& c : upper) c = UpperCase(c);
      for (auto& c : lower) c = LowerCase(c);
      upper[k - 1] = L'\u00C4';
      lower[k - 1] = L'\u00E4';
      EXPECT_EQ(PathKeyHash(upper), PathKeyHash(lower)) << upper;
      EXPECT_NE(PathKeyHash(upper), PathKeyHash(plain)) << upper;
    }
  }
}

}  // namespace
}  // namespace kq
