/*
 * Feeds byte strings with known encodings to the detector and the converter and checks what comes
 * back. Most inputs are made on the spot by encoding short literals or one of two prose samples,
 * so an expected code page is simply the one used for encoding. The language tests also depend on
 * an ANSI code page override that outlives a single call; they set it before detecting and put it
 * back to 0. The last two tests take the same kind of bytes through the conversion to UTF-16LE,
 * first in memory and then from a file.
 */
#include "core/CodepageDetect.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// Windows primary language ids, the low ten bits of a LANGID: 0x0419 & 0x3FF is 0x19, that is 25,
// which the masking row relies on.
constexpr int32_t kRussian = 25, kGerman = 7, kEnglish = 9, kGreek = 8, kChinese = 4, kJapanese = 17, kKorean = 18, kPolish = 21,
                  kTurkish = 31;

// Each letter here exists in 1251, KOI8-R and 866, so one sentence serves all three rows without
// loss.
const wchar_t kRussianProse[] =
    L"\x0412 \x0441\x0442\x0430\x0440\x043E\x043C \x043F\x0430\x0440\x043A\x0435 \x0440\x0430\x043D\x043D\x0438"
    L"\x043C \x0443\x0442\x0440\x043E\x043C \x0441\x0438\x0434\x0435\x043B \x043F\x043E\x0436\x0438\x043B\x043E"
    L"\x0439 \x0447\x0435\x043B\x043E\x0432\x0435\x043A \x0438 \x0447\x0438\x0442\x0430\x043B \x0433\x0430\x0437"
    L"\x0435\x0442\x0443, \x0430 \x0440\x044F\x0434\x043E\x043C \x043D\x0430 \x0442\x0440\x0430\x0432\x0435 "
    L"\x0438\x0433\x0440\x0430\x043B\x0438 \x0434\x0435\x0442\x0438.\r\n";
// A \x escape takes in every hex digit that follows, so the literal must be closed before letters
// such as the e after \x00DF.
const wchar_t kGermanProse[] =
    L"Gr\x00FC\x00DF" L"e aus M\x00FC" L"nchen: Die B\x00E4ume bl\x00FChen, \x00FC" L"ber den Fl\x00FCssen "
    L"h\x00E4ngen Nebel, und sch\x00F6ne M\x00E4" L"dchen l\x00E4" L"cheln fr\x00F6hlich.\r\n";

struct Detected {
  bool ok;
  int32_t codePage;
  int32_t bom;
};

Detected Detect(std::string_view bytes, int32_t lang) {
  // The outputs start at -1, so a row expecting a mark length of -1 proves that the detector left
  // it unwritten.
  Detected d{false, -1, -1};
  d.ok = DetectCodepage(bytes, lang, d.codePage, d.bom);
  return d;
}

// EncodeText() puts the two-byte mark first; cutting it off gives the unmarked text that the
// guessing rows need.
std::string Utf16LEBytes(std::wstring_view text) { return EncodeText(text, TextEncoding::Utf16LE).substr(2); }
std::string Utf16BEBytes(std::wstring_view text) { return EncodeText(text, TextEncoding::Utf16BE).substr(2); }

// The rows fix the limits: "hello" gives five pairs and is guessed, "hell" gives four and is not.
// FF FE 00 00 also begins with the UTF-16LE mark, so the longer mark has to win. Strings with zero
// bytes pass an explicit length, since a plain literal would end at the first zero.
TEST(DetectCodepage, MarksAndUtf16Patterns) {
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
    int32_t codePage, bom;
  } cases[] = {
      {"utf-8 mark alone is too short", "\xEF\xBB\xBF", false, -1, -1},
      {"utf-32le mark", std::string("\xFF\xFE\x00\x00", 4), true, 12000, 4},
      {"utf-32be mark", std::string("\x00\x00\xFE\xFF", 4), true, 12001, 4},
      {"utf-16le mark", std::string("\xFF\xFE" "a\0", 4), true, 1200, 2},
      {"utf-16be mark", std::string("\xFE\xFF\0a", 4), true, 1201, 2},
      {"utf-8 mark", "\xEF\xBB\xBFtext", true, 65001, 3},
      {"utf-16le guessed", Utf16LEBytes(L"hello"), true, 1200, 0},
      {"utf-16be guessed", Utf16BEBytes(L"hello"), true, 1201, 0},
      {"four pairs are too few", Utf16LEBytes(L"hell"), false, -1, 0},
      {"opposite pair first", Utf16BEBytes(L"x") + Utf16LEBytes(L"hello world"), false, -1, 0},
      {"00 00 pair", Utf16LEBytes(L"hello") + std::string(2, '\0') + Utf16LEBytes(L"more"), false, -1, 0},
      {"ascii", "plain ascii text, nothing above 0x7F", false, -1, 0},
  };
  for (const auto& c : cases) {
    const Detected d = Detect(c.bytes, kRussian);
    EXPECT_EQ(d.ok, c.ok) << c.name;
    // Failing rows hold a filler code page, so it is compared only where success is expected.
    if (c.ok) {
      EXPECT_EQ(d.codePage, c.codePage) << c.name;
    }
    // The mark length is checked on failure too: -1 for input refused at once, 0 for text looked
    // at without finding a mark.
    EXPECT_EQ(d.bom, c.bom) << c.name;
  }
}

TEST(DetectCodepage, LanguageTables) {
  // Pins the fallback to 1252, so the rows that end in the ANSI code page give the same result on
  // any machine.
  SetAnsiCodePageForTests(1252);
  const std::string prose1251 = EncodeCodePage(kRussianProse, 1251);
  const std::string proseGerman1252 = EncodeCodePage(kGermanProse, 1252);
  std::string brokenUtf8 = Utf16ToUtf8(kGermanProse);
  // Offset 10 lies between the u and the s of "aus", because the two umlaut letters before it take
  // two bytes each. No good sequence is split: C3 wants a continuation byte and gets "(".
  brokenUtf8.insert(10, "\xC3(");  // one ill-formed sequence
  const struct {
    const char* name;
    std::string bytes;
    int32_t lang;
    bool ok;
    int32_t codePage;
  } cases[] = {
      {"russian 1251", prose1251, kRussian, true, 1251},
      {"russian koi8-r", EncodeCodePage(kRussianProse, 20866), kRussian, true, 20866},
      {"russian 866", EncodeCodePage(kRussianProse, 866), kRussian, true, 866},
      {"russian utf-8", Utf16ToUtf8(kRussianProse), kRussian, true, 65001},
      {"german 1252", proseGerman1252, kGerman, true, 1252},
      {"german 850", EncodeCodePage(kGermanProse, 850), kGerman, true, 850},
      {"german utf-8", Utf16ToUtf8(kGermanProse), kGerman, true, 65001},
      {"german broken utf-8 by tables", brokenUtf8, kGerman, true, 65001},
      {"polish 1250", EncodeCodePage(L"Za\x017C\x00F3\x0142\x0107 g\x0119\x015Bl\x0105 ja\x017A\x0144 "
                                     L"\x017C\x00F3\x0142w \x015Bwi\x0119ty \x0105\x0107", 1250), kPolish, true, 1250},
      {"turkish 1254", EncodeCodePage(L"\x0131\x015F\x011F\x00FC\x0131\x015F\x011F\x00FC\x0131\x015F", 1254), kTurkish, true, 1254},
      // A language of no group: UTF-8 by the scan, else the ANSI code page (1252 here).
      {"english 1252", proseGerman1252, kEnglish, true, 1252},
      {"english utf-8", Utf16ToUtf8(kGermanProse), kEnglish, true, 65001},
      {"english utf-8 with one bad byte", brokenUtf8, kEnglish, true, 65001},
      {"greek takes the ANSI code page", prose1251, kGreek, true, 1252},
      {"full LANGID is masked", prose1251, 0x0419, true, 1251},
      {"japanese shift-jis", EncodeCodePage(L"\x30C6\x30B9\x30C8\x306E\x6587\x7AE0\x3067\x3059\x3002\x65E5\x672C", 932), kJapanese, true, 932},
      {"japanese utf-8", Utf16ToUtf8(L"\x30C6\x30B9\x30C8\x306E\x6587\x7AE0\x3067\x3059"), kJapanese, true, 65001},
      {"korean", EncodeCodePage(L"\xD55C\xAD6D\xC5B4 \xBB38\xC7A5\xC785\xB2C8\xB2E4", 949), kKorean, true, 949},
  };
  for (const auto& c : cases) {
    const Detected d = Detect(c.bytes, c.lang);
    EXPECT_EQ(d.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(d.codePage, c.codePage) << c.name;
    }
  }
  // One bad byte among many good sequences: still UTF-8, for Russian too.
  EXPECT_EQ(Detect(brokenUtf8, kRussian).codePage, 65001);
  // The override would otherwise carry over into tests that run later.
  SetAnsiCodePageForTests(0);
}

TEST(DetectCodepage, ChineseFollowsTheSystemCodePage) {
  const std::string gbk = EncodeCodePage(L"\x4E2D\x6587\x6D4B\x8BD5\x6587\x672C\x5185\x5BB9\x7684\x4F8B\x5B50", 936);
  SetAnsiCodePageForTests(936);
  EXPECT_EQ(Detect(gbk, kChinese).codePage, 936);
  // The same bytes now fail, so for Chinese it is the system code page that decides and not the
  // text alone.
  SetAnsiCodePageForTests(1252);
  EXPECT_FALSE(Detect(gbk, kChinese).ok);
  SetAnsiCodePageForTests(0);
  EXPECT_EQ(Detect(Utf16ToUtf8(L"\x4E2D\x6587\x6D4B\x8BD5\x6587\x672C"), kChinese).codePage, 65001);
}

TEST(ConvertStreamToUTF16, OutputsLittleEndianWithMark) {
  // The big-endian mark must be replaced, not kept or doubled, and the bytes of each pair swapped.
  std::string be = "\xFE\xFF" + Utf16BEBytes(L"h\x00E9llo");
  ASSERT_TRUE(ConvertStreamToUTF16(be, kRussian));
  EXPECT_EQ(be, "\xFF\xFE" + Utf16LEBytes(L"h\x00E9llo"));

  // Twelve characters without a mark, well above the five pairs that the guess needs.
  std::string guessedBe = Utf16BEBytes(L"station list");
  ASSERT_TRUE(ConvertStreamToUTF16(guessedBe, kGreek));
  EXPECT_EQ(guessedBe, "\xFF\xFE" + Utf16LEBytes(L"station list"));

  std::string cyr = EncodeCodePage(kRussianProse, 1251);
  ASSERT_TRUE(ConvertStreamToUTF16(cyr, kRussian));
  EXPECT_EQ(DecodeTextBytes(cyr).text, kRussianProse);

  // The three-byte UTF-8 mark has to go; left in, it would show up as an extra U+FEFF after the
  // new mark.
  std::string utf8 = "\xEF\xBB\xBF" + Utf16ToUtf8(L"#EXTM3U \x0416");
  ASSERT_TRUE(ConvertStreamToUTF16(utf8, kGreek));
  EXPECT_EQ(utf8, "\xFF\xFE" + Utf16LEBytes(L"#EXTM3U \x0416"));

  // UTF-32 is recognised by the detector but not converted, and plain ASCII is not recognised at
  // all. Both must return false and leave the caller's buffer as it was.
  for (std::string unchanged : {std::string("\xFF\xFE\x00\x00" "a\0\0\0", 8), std::string("ascii only text")}) {
    const std::string before = unchanged;
    EXPECT_FALSE(ConvertStreamToUTF16(unchanged, kGreek));
    EXPECT_EQ(unchanged, before);
  }
}

TEST(LoadTextFileAsUTF16, ReadsAndConverts) {
  test::ScratchFolder dir;
  // KOI8-R on disk shows that the language reaches the detector through the file path as well.
  ASSERT_TRUE(WriteFileBytes(HostPath(dir / L"list.m3u"), EncodeCodePage(kRussianProse, 20866)));
  std::string out;
  ASSERT_TRUE(LoadTextFileAsUTF16(dir / L"list.m3u", kRussian, out));
  EXPECT_EQ(out.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(DecodeTextBytes(out).text, kRussianProse);
  EXPECT_FALSE(LoadTextFileAsUTF16(dir / L"missing.m3u", kRussian, out));
}

}  // namespace
}  // namespace kq
