/*
 * Exercises the INI document through its public methods: loading text, looking up and changing
 * entries, and comparing the text written back. Small and large sections are tested apart because
 * lookup takes a different path from 16 lines on. The last test also goes through real files in a
 * temporary directory.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Unicode.h"
#include "support/TempName.h"

namespace kq {
namespace {

TEST(IniFile, ReadsSectionsAndKeysIgnoringCaseInFileOrder) {
  IniFile ini;
  // Mixes CR LF with LF, blanks round "=", a comment line and a section repeated in other letter
  // case.
  ini.LoadFromText(L"[Favorites]\r\nPath0 = C:\\Video\\\r\n; note\r\n[EQ]\nB1=-5\nB2=$1F\nB3=abc\n[favorites]\nPath1=D:\\\n");
  EXPECT_EQ(ini.Sections(), (std::vector<std::wstring>{L"Favorites", L"EQ"}));
  EXPECT_EQ(ini.ReadString(L"FAVORITES", L"path0"), L"C:\\Video\\");
  EXPECT_EQ(ini.ReadString(L"favorites", L"Path1"), L"D:\\");  // repeated section merges
  EXPECT_EQ(ini.ReadInteger(L"eq", L"B1", 0), -5);
  EXPECT_EQ(ini.ReadInteger(L"eq", L"B2", 0), 31);
  // "abc" is no number, so the fallback 7 comes back.
  EXPECT_EQ(ini.ReadInteger(L"eq", L"B3", 7), 7);
  EXPECT_EQ(ini.ReadInteger(L"eq", L"B4", 0), 0);
  EXPECT_EQ(ini.ReadString(L"none", L"x", L"C:\\"), L"C:\\");
  EXPECT_EQ(ini.Keys(L"EQ"), (std::vector<std::wstring>{L"B1", L"B2", L"B3"}));

  // The expected text below shows the effects: B2 keeps its spelling and place, and the comment
  // line vanishes with the section it belonged to.
  ini.WriteString(L"eq", L"b2", L"9");
  ini.WriteBool(L"New", L"On", true);
  ini.DeleteKey(L"EQ", L"B3");
  ini.EraseSection(L"Favorites");
  EXPECT_FALSE(ini.SectionExists(L"favorites"));
  EXPECT_TRUE(ini.ReadBool(L"new", L"on", false));
  EXPECT_EQ(ini.Text(), L"[EQ]\r\nB1=-5\r\nB2=9\r\n[New]\r\nOn=1\r\n");
}

// Large sections are looked up through an index; it must agree with the
// file order and case rules of small ones, also after deletions.
TEST(IniFile, LargeSectionsFindKeysLikeSmallOnes) {
  IniFile ini;
  std::wstring text = L"[Big]\r\n";
  for (int i = 0; i < 40; ++i) text += L"Key" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
  text += L"KEY7=duplicate\r\n";
  ini.LoadFromText(text);
  EXPECT_EQ(ini.ReadString(L"big", L"key7"), L"7");  // the first of equal keys
  EXPECT_EQ(ini.ReadInteger(L"big", L"KEY39", -1), 39);
  // Both Key7 and the later KEY7 must go, or the duplicate would be found next.
  ini.DeleteKey(L"Big", L"Key7");
  EXPECT_FALSE(ini.ValueExists(L"Big", L"key7"));
  EXPECT_EQ(ini.ReadInteger(L"big", L"key8", -1), 8);
  ini.WriteString(L"Big", L"New", L"n");
  EXPECT_EQ(ini.ReadString(L"BIG", L"new"), L"n");
  // 41 lines less the two deleted plus the new one make 40.
  EXPECT_EQ(ini.Keys(L"Big").size(), 40u);
}

TEST(IniFile, TextWithoutSectionsIsKeptButHoldsNoKeys) {
  IniFile ini;
  ini.LoadFromText(L"key=value\r\nother\r\n");
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.ReadString(L"", L"key", L"def"), L"def");
  ini.WriteString(L"S", L"k", L"v");
  EXPECT_EQ(ini.Text(), L"key=value\r\nother\r\n[S]\r\nk=v\r\n");
  // Empty input also drops the lines kept from before the first section.
  ini.LoadFromBytes("");
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.Text(), L"");
}

TEST(IniFile, RoundTripsEachEncodingThroughAFile) {
  // The ANSI round needs a code page that holds the Cyrillic letters of the value.
  SetAnsiCodePageForTests(1251);
  const auto dir = test::UniqueTempPath("kq_ini");
  std::filesystem::create_directories(dir);
  const std::wstring path = Utf8ToUtf16((dir / "History.ini").string());
  for (TextEncoding enc : {TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
                           TextEncoding::Ansi}) {
    IniFile out;
    out.SetEncoding(enc);
    out.WriteString(L"0123ABCD", L"FileName", L"\u041F\u0440\u0438.avi");
    ASSERT_TRUE(out.SaveToFile(path));
    IniFile in;
    ASSERT_TRUE(in.LoadFromFile(path));
    // A new document starts as ANSI, so for the other three encodings a match proves that loading
    // detected them.
    EXPECT_EQ(in.Encoding(), enc);
    EXPECT_EQ(in.ReadString(L"0123abcd", L"filename"), L"\u041F\u0440\u0438.avi");
  }
  IniFile missing;
  // Filled first to show that a failed load empties the document.
  missing.WriteString(L"a", L"b", L"c");
  EXPECT_FALSE(missing.LoadFromFile(path + L".none"));
  EXPECT_TRUE(missing.Sections().empty());
  std::filesystem::remove_all(dir);
  SetAnsiCodePageForTests(0);
}

}  // namespace
}  // namespace kq
