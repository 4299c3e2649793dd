/*
 * Tests the language manager in two ways. The fixture loads a small text from memory and checks
 * lookups and the free functions. The other tests cover encodings, version comparison, and real
 * files in a scratch folder, where listing and fallbacks are tried. The free functions share one
 * global manager, so a test that sets it must also clear it.
 */
#include "core/LanguageManager.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

// Nearly every line is a case of its own: a key repeated in other case, an empty text, brackets
// around long and short texts, outer blanks, a second equals sign and non-Latin letters.
const wchar_t kEnglish[] =
    L"// English texts\r\n"
    L"LangVer=4.10.2\r\n"
    L"LangName=English\r\n"
    L"LangAuthor=Team\r\n"
    L"LangFlagCode=12\r\n"
    L"\r\n"
    L"Command.050=Open file\r\n"
    L"command.050=second line loses\r\n"
    L"Empty=\r\n"
    L"Bracketed=[Open]\r\n"
    L"Short=[ab]\r\n"
    L"Dashed=  -- Stop --  \r\n"
    L"Padded=  Play \r\n"
    L"WithEquals=a=b\r\n"
    L"Cyr=\x041F\x0443\x0441\x043A\r\n";

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() { lang.LoadFromBytes(EncodeText(kEnglish, TextEncoding::Utf8Bom)); }
  // Clears the global pointer while lang still exists; otherwise the next test would ask a
  // destroyed manager.
  ~LanguageTest() override { SetLanguageManager(nullptr); }
  CLanguageManager lang;
};

TEST_F(LanguageTest, Lookup) {
  const struct {
    const wchar_t* key;
    const wchar_t* text;
  } cases[] = {
      {L"Command.050", L"Open file"}, {L"COMMAND.050", L"Open file"}, {L"Empty", L"<Empty>"},
      {L"Missing", L"<Missing>"},     {L"WithEquals", L"a=b"},        {L"Cyr", L"\x041F\x0443\x0441\x043A"},
      {L"LangVer", L"4.10.2"},
  };
  for (const auto& c : cases) EXPECT_EQ(lang.LS(c.key), c.text) << c.key;
}

// The first three checks need the global manager to be unset, which the fixture's destructor sees
// to after each of its tests.
TEST_F(LanguageTest, FreeFunctionsBeforeAndAfterTheManager) {
  EXPECT_EQ(LangStr(L"Command.050"), L"{Command.050}");
  EXPECT_EQ(LangStrPadded(L"Padded"), L"{Padded}");
  EXPECT_EQ(LangStrBare(L"Bracketed"), L"{Bracketed}");
  SetLanguageManager(&lang);
  EXPECT_EQ(LangStr(L"Command.050"), L"Open file");
  EXPECT_EQ(LangStr(L"Nope"), L"<Nope>");
  EXPECT_EQ(LangStrPadded(L"Padded"), L" Play ");
  const struct {
    const wchar_t* key;
    const wchar_t* text;
  } bare[] = {{L"Bracketed", L"Open"}, {L"Short", L"[ab]"}, {L"Dashed", L" Stop "}, {L"Missing", L"<Missing>"}};
  for (const auto& c : bare) EXPECT_EQ(LangStrBare(c.key), c.text) << c.key;
}

TEST(Language, EncodingsByByteOrderMark) {
  // The last letter lies outside code page 1252, so it survives only if the mark picks the right
  // decoder.
  const std::wstring text = L"K=\x00E9t\x00E9 \x0416";
  for (TextEncoding e : {TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    CLanguageManager m;
    m.LoadFromBytes(EncodeText(text, e));
    EXPECT_EQ(m.LS(L"k"), L"\x00E9t\x00E9 \x0416") << int(e);
  }
  CLanguageManager ansi;
  ansi.LoadFromBytes("K=\xE9t\xE9");  // no mark: the ANSI code page (1252 here)
  EXPECT_EQ(ansi.LS(L"K"), L"\x00E9t\x00E9");
}

TEST(Language, VersionComparison) {
  EXPECT_TRUE(IsLangVersionOld(L"4.10.2", L"4.10.3"));
  EXPECT_FALSE(IsLangVersionOld(L"4.10.3", L"4.10.3"));
  // An empty LangVer and "x.y" both count as 0, which differs from 4103.
  EXPECT_TRUE(IsLangVersionOld(L"", L"4.10.3"));
  EXPECT_TRUE(IsLangVersionOld(L"x.y", L"4.10.3"));
  // The fourth number takes no part: the first three give 4102, the same as the file's.
  const CVersionInfo running{4, 10, 2, 1};
  EXPECT_FALSE(IsLangVersionOld(L"4.10.2", L"", &running));
}

TEST(Language, FilesListAndFallbacks) {
  test::ScratchFolder program;
  std::filesystem::create_directories(FsPath(program / L"Langs"));
  auto put = [&](const std::wstring& name, const std::wstring& text, TextEncoding e = TextEncoding::Utf8Bom) {
    ASSERT_TRUE(WriteFileBytes(HostPath(program / (L"Langs\\" + name)), EncodeText(text, e)));
  };
  put(L"English.txt", L"LangVer=4.10.2\r\nLangName=English\r\nLangAuthor=A\r\nx=english");
  put(L"Russian.txt", L"LangVer=4.10.3\r\nLangName=\x0420\x0443\x0441\x0441\x043A\x0438\x0439\r\nx=russian",
      TextEncoding::Utf16LE);
  put(L"Deutsch.txt", L"LangVer=4.10.3\r\nLangName=Deutsch\r\nLangFlagCode=7\r\nx=deutsch");
  // Shares its LangName with Deutsch.txt and has no LangVer.
  put(L"Zweite.txt", L"LangName=Deutsch\r\nx=zweite");
  // Would sort first as "AAA" if the extension were not checked.
  put(L"notes.md", L"LangName=AAA");

  test::LogCapture log;
  const std::vector<TLangs> list = LoadSortedLangs(program.Path(), L"4.10.3");
  ASSERT_EQ(list.size(), 4u);
  // The two equal names keep the order in which the folder listed them, which is not fixed, so
  // only LangName is compared for them.
  EXPECT_EQ(list[0].LangName, L"Deutsch");
  EXPECT_EQ(list[1].LangName, L"Deutsch");
  EXPECT_EQ(list[2].Name, L"English.txt");
  EXPECT_TRUE(list[2].IsOldVersion);
  EXPECT_EQ(list[2].LangAuthor, L"A");
  EXPECT_EQ(list[2].LangUpdatedBy, L"");
  EXPECT_EQ(list[3].Name, L"Russian.txt");
  EXPECT_FALSE(list[3].IsOldVersion);
  EXPECT_EQ(log.lines.front(), L"+LoadSortedLangs");
  EXPECT_EQ(log.lines.back(), L"-LoadSortedLangs");
  // The three leading blanks are the indent that the "+LoadSortedLangs" line opened.
  EXPECT_EQ(log.Count(L"   Loading: " + program.Path() + L"Langs\\English.txt"), 1u);

  CLanguageManager m(program.Path());
  m.ReLoadLngFile(L"Deutsch");
  EXPECT_EQ(m.LS(L"x"), L"deutsch");
  EXPECT_EQ(m.Language, program / L"Langs\\Deutsch.txt");
  // No such file, so the manager itself turns to Russian; ReloadLanguage below turns to English
  // for the same name.
  m.ReLoadLngFile(L"Klingon");
  EXPECT_EQ(m.LS(L"x"), L"russian");
  EXPECT_EQ(m.Language, program / L"Langs\\Russian.txt");
  m.ReLoadLngFileForMenu(program / L"Langs\\English.txt");
  EXPECT_EQ(m.LS(L"x"), L"english");
  // Still the Russian path: loading for the menu changes the texts but not Language.
  EXPECT_EQ(m.Language, program / L"Langs\\Russian.txt");

  EXPECT_TRUE(ReloadLanguage(m, L"Klingon"));
  EXPECT_EQ(m.LS(L"x"), L"english");
  EXPECT_TRUE(ReloadLanguage(m, L"Deutsch"));
  EXPECT_EQ(m.LS(L"x"), L"deutsch");
  test::ScratchFolder empty;
  CLanguageManager none(empty.Path());
  EXPECT_FALSE(ReloadLanguage(none, L"English"));
  // An empty name means Russian, which this folder lacks too, so nothing is loaded and the key
  // shows.
  none.ReLoadLngFile(L"");
  EXPECT_EQ(none.LS(L"x"), L"<x>");
}

}  // namespace
}  // namespace kq
