/*
 * Checks the conversions, the typed writes, both imports, the export and the built-in catalogue
 * against a small store loaded from XML text. The fixture builds a new store for each TEST_F,
 * while steps within one test build on the values left by the steps before. Results are read back
 * from the store or the output file as well as taken from the returned counts.
 */
#include "settings/SettingsData.h"

#include <gtest/gtest.h>

#include <map>

#include "DefaultDocs.inc"

namespace kq {
namespace {

class SettingsDataTest : public ::testing::Test {
 protected:
  // Gives the store four known keys, such as Nastr.Skin and Playlist.Big; a key outside them
  // stands for one the store lacks.
  SettingsDataTest() {
    prefs.LoadPrefsFromStream(
        "<?xml version=\"1.0\"?>\r\n<APP>\r\n"
        "  <Nastr CountOnPause=\"0\" Skin=\"a\"/>\r\n"
        "  <Playlist ShowBookmarks=\"1\" Big=\"0\"/>\r\n"
        "</APP>\r\n",
        L"APP");
  }
  CXMLPrefs prefs;
};

// Pins the limits: 2147483647 fits 32 bits and is clamped to 2147483646, while 3000000000 does not
// fit and gives 0 instead of the upper limit. "$1F" is read as hexadecimal, 31.
TEST(SettingsConversions, ClampAndSafe) {
  struct Case {
    const wchar_t* text;
    int32_t clamp;
    int64_t safe;
  } cases[] = {
      {L"12", 12, 12},           {L" -7", -7, -7},       {L"$1F", 31, 31},
      {L"2147483647", 2147483646, 2147483647},         {L"-2147483648", -2147483646, -2147483648LL},
      {L"3000000000", 0, 0},     {L"true", 0, 0},        {L"12abc", 0, 0},
      {L"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToIntClamp(c.text, kTypedMin, kTypedMax), c.clamp) << c.text;
    EXPECT_EQ(StrToInt64Safe(c.text), c.safe) << c.text;
  }
  // An ordinary range clamps to its end: 50 in 0..10 gives 10.
  EXPECT_EQ(StrToIntClamp(L"50", 0, 10), 10);
}

TEST_F(SettingsDataTest, TypedWritesOfTheHiddenEditor) {
  struct Case {
    const wchar_t* type;
    const wchar_t* value;
    const wchar_t* stored;
  } cases[] = {
      {L"WRITEBOOL", L"true", L"0"},           {L"writebool", L"01", L"1"},
      {L"WRITEINTEGER", L"2147483647", L"2147483646"},
      {L"WRITEINTEGER", L"3000000000", L"0"},  {L"WRITESTRING", L" x y ", L" x y "},
      {L"WRITEINT", L"-5", L"-5"},
  };
  // All the types are written to one key and read back as text, which shows the exact stored form;
  // "01" as a bool comes back as "1".
  for (const Case& c : cases) {
    EXPECT_TRUE(WriteTyped(prefs, PrefTypeOf(c.type), L"Nastr.Skin", c.value)) << c.type << c.value;
    EXPECT_EQ(prefs.ReadString(L"Nastr.Skin"), c.stored) << c.type << L" " << c.value;
  }
  EXPECT_FALSE(WriteTyped(prefs, PrefTypeOf(L"WRITEFLOAT"), L"Nastr.Skin", L"1"));
  // The -5 of the last table row is still there, so the refused type wrote nothing.
  EXPECT_EQ(prefs.ReadString(L"Nastr.Skin"), L"-5");
}

TEST_F(SettingsDataTest, NastrTriples) {
  // Seven lines: two triples and a stray line; lower-case type with blanks,
  // a key the store lacks is skipped and the next still read.
  EXPECT_EQ(ImportNastr(prefs, {L"  writebool ", L" Playlist.Big ", L" 1 ", L"WRITESTRING", L"No.Such.Key", L"v",
                                L"WRITEINTEGER"}),
            1);
  EXPECT_TRUE(prefs.ReadBool(L"Playlist.Big"));
  // Of three triples the first names an absent key, hence 2. The number is also clamped by one on
  // the way in.
  EXPECT_EQ(ImportNastr(prefs, {L"WRITESTRING", L"No.Such", L"v", L"WRITEINTEGER", L"Nastr.CountOnPause",
                                L"2147483647", L"WRITESTRING", L"Nastr.Skin", L"   "}),
            2);
  EXPECT_EQ(prefs.ReadInteger(L"Nastr.CountOnPause"), 2147483646);
  EXPECT_EQ(prefs.ReadString(L"Nastr.Skin"), L"   ");  // blank after trimming: the line as it stands
  // An unknown type ends the import: later triples are not read.
  EXPECT_EQ(ImportNastr(prefs, {L"WRITEREAL", L"Nastr.Skin", L"b", L"WRITESTRING", L"Nastr.Skin", L"c"}), 0);
  EXPECT_EQ(prefs.ReadString(L"Nastr.Skin"), L"   ");
  // A bool is true exactly for "1".
  ImportNastr(prefs, {L"WRITEBOOL", L"Playlist.Big", L"yes"});
  EXPECT_FALSE(prefs.ReadBool(L"Playlist.Big"));
}

TEST_F(SettingsDataTest, ExportImportRoundTripAndStrictImport) {
  IniFile catalogue;
  // The third section has no UserFilter and the fourth names a key the store lacks, so four rows
  // are read and three can be exported.
  catalogue.LoadFromText(
      L"[Nastr.CountOnPause]\r\nType=WRITEINTEGER\r\nValue=0\r\nUserFilter=3\r\n"
      L"[Playlist.ShowBookmarks]\r\nType=writebool\r\nValue=1\r\nUserFilter=1\r\n"
      L"[Nastr.Skin]\r\nType=WRITESTRING\r\nValue=\r\n"
      L"[Not.In.Store]\r\nType=WRITESTRING\r\nValue=z\r\n");
  // These differ from the catalogue's own Value entries, so the later checks show that the export
  // takes values from the store.
  prefs.WriteInteger(L"Nastr.CountOnPause", 77);
  prefs.WriteString(L"Nastr.Skin", L"Blue Sky");
  IniFile out;
  out.LoadFromText(L"[Gone.Key]\r\nType=WRITESTRING\r\nValue=kept\r\n");
  std::vector<std::pair<int, int>> progress;
  EXPECT_EQ(ExportSettings(prefs, catalogue, out, [&](int r, int n) { progress.emplace_back(r, n); }), 3);
  // The last call reports row 3 of 4, because the absent fourth key is passed over without a call.
  EXPECT_EQ(progress.back(), std::make_pair(3, 4));
  EXPECT_EQ(out.ReadString(L"Gone.Key", L"Value"), L"kept");
  EXPECT_FALSE(out.SectionExists(L"Not.In.Store"));
  // The catalogue has this type in lower case; reading the rows upper-cases it before it is
  // written out.
  EXPECT_EQ(out.ReadString(L"Playlist.ShowBookmarks", L"Type"), L"WRITEBOOL");
  EXPECT_EQ(out.ReadString(L"Nastr.CountOnPause", L"UserFilter"), L"3");

  IniFile reread;
  reread.LoadFromBytes(out.SaveToBytes());
  // All three values are changed before the import, so finding the old ones afterwards proves that
  // the file supplied them.
  prefs.WriteInteger(L"Nastr.CountOnPause", 1);
  prefs.WriteString(L"Nastr.Skin", L"x");
  prefs.WriteBool(L"Playlist.ShowBookmarks", false);
  std::vector<std::wstring> log;
  EXPECT_EQ(ImportSettings(prefs, reread, [&](const std::wstring& l) { log.push_back(l); }), 3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(prefs.ReadInteger(L"Nastr.CountOnPause"), 77);
  EXPECT_EQ(prefs.ReadString(L"Nastr.Skin"), L"Blue Sky");
  EXPECT_TRUE(prefs.ReadBool(L"Playlist.ShowBookmarks"));

  IniFile bad;
  bad.LoadFromText(
      L"[Nastr.CountOnPause]\r\nType=WRITEINTEGER\r\nValue=abc\r\n"
      L"[Playlist.ShowBookmarks]\r\nType=WRITEBOOL\r\nValue=2\r\n"
      L"[Nastr.Skin]\r\nType=WRITESTRING\r\nValue=after\r\n");
  // Two of three count: "abc" fails to convert and is logged, while "2" converts and is written as
  // false.
  EXPECT_EQ(ImportSettings(prefs, bad, [&](const std::wstring& l) { log.push_back(l); }), 2);
  EXPECT_EQ(log, std::vector<std::wstring>{L"Error import:WRITEINTEGER Nastr.CountOnPause [abc]"});
  // Still the value from the first import, since the failed row leaves its key alone.
  EXPECT_EQ(prefs.ReadInteger(L"Nastr.CountOnPause"), 77);
  EXPECT_FALSE(prefs.ReadBool(L"Playlist.ShowBookmarks"));  // "2" is not 1
  EXPECT_EQ(prefs.ReadString(L"Nastr.Skin"), L"after");
}

// The catalogue the program carries: every section read from its UTF-16 text.
TEST(SettingsFiles, TheBuiltInCatalogue) {
  IniFile catalogue;
  catalogue.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(kDefaultSet), sizeof kDefaultSet));
  const std::vector<TSettingRow> rows = ReadSettingRows(catalogue);
  // The maps collect the distinct types and signs over all rows, so the checks below look at the
  // whole catalogue at once.
  std::map<std::wstring, int> types, signs;
  for (const TSettingRow& r : rows) {
    ++types[r.Type];
    ++signs[std::to_wstring(r.Filter)];
  }
  EXPECT_GE(rows.size(), 1000u);
  EXPECT_EQ(types.size(), 4u) << "only the four write types";
  for (const auto& [type, n] : types) EXPECT_NE(PrefTypeOf(type), TPrefType::Unknown) << type;
  // No row may carry the sign 4, although the row type allows it.
  EXPECT_EQ(signs.count(L"4"), 0u);
}

TEST(SettingsFiles, ReservedNames) {
  EXPECT_TRUE(IsReservedSettingsFile(L"C:\\p\\FAVORITE.INI"));
  EXPECT_TRUE(IsReservedSettingsFile(L"/x/history.ini"));
  // Only the part after the last separator counts, so a folder with a reserved name does not make
  // the file reserved.
  EXPECT_FALSE(IsReservedSettingsFile(L"C:\\Favorite.ini\\UserSet.ini"));
}

}  // namespace
}  // namespace kq
