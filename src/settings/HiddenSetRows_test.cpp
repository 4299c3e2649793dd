/*
 * Checks the rows behind the hidden settings editor without a window: filling and filtering them,
 * writing them to the preferences, and saving or trimming the file. The fixture loads a small XML
 * store and an INI text whose lines agree with the store, differ from it or name a key it lacks.
 * Its tests call Fill before anything else that needs rows, then address them by key or sorted
 * position. The last test only merges a template into an INI file.
 */
#include "settings/HiddenSetRows.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

class HiddenRowsTest : public ::testing::Test {
 protected:
  HiddenRowsTest() {
    prefs.LoadPrefsFromStream(
        "<?xml version=\"1.0\"?>\r\n<APP>\r\n"
        "  <Nastr CountOnPause=\"5\" Skin=\"a\" zoomMode=\"1\"/>\r\n"
        "  <Playlist ShowBookmarks=\"1\"/>\r\n"
        "</APP>\r\n",
        L"APP");
    // Only CountOnPause (5) and ShowBookmarks (1) hold the store's values; Skin and zoomMode
    // differ, and Gone.Key is not in the store and has neither type nor sign.
    file.LoadFromText(
        L"[Playlist.ShowBookmarks]\r\nType=writebool\r\nValue=1\r\nUserFilter=1\r\n"
        L"[Nastr.zoomMode]\r\nType=WRITEINTEGER\r\nValue=7\r\nUserFilter=2\r\n"
        L"[Nastr.Skin]\r\nType=WRITESTRING\r\nValue=b\r\nUserFilter=3\r\n"
        L"[Gone.Key]\r\nValue=x\r\n"
        L"[Nastr.CountOnPause]\r\nType=WRITEINTEGER\r\nValue=5\r\nUserFilter=3\r\n");
    rows.ErrorText = L"Error";
    rows.NoteOf = [](const std::wstring& key) { return L"note of " + key; };
  }
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> keys;
    for (const THiddenRow& r : rows.Rows)
      if (r.Visible) keys.push_back(r.Key);
    return keys;
  }
  CXMLPrefs prefs;
  IniFile file;
  THiddenRows rows;
};

TEST_F(HiddenRowsTest, CatalogueModeShowsTheStoreSortedAndFiltered) {
  rows.Filters = {1, 2, 3, 4};
  rows.Fill(file, prefs);
  // Ordinal order: capitals before small letters ("Nastr.Skin" < "Nastr.zoomMode").
  ASSERT_EQ(Shown(), (std::vector<std::wstring>{L"Gone.Key", L"Nastr.CountOnPause", L"Nastr.Skin", L"Nastr.zoomMode",
                                                L"Playlist.ShowBookmarks"}));
  // Rows keeps the sorted order and all five are shown here, so index 3 is the fourth key of the
  // list above.
  const THiddenRow& zoom = rows.Rows[3];
  EXPECT_EQ(zoom.Value, L"1") << "catalogue mode shows the store's value";
  EXPECT_EQ(zoom.Note, L"note of Nastr.zoomMode");
  EXPECT_EQ(rows.Rows[2].Note, L"") << "a row of sign 3 has no explanation";
  EXPECT_TRUE(rows.Rows[0].Missing);
  EXPECT_EQ(rows.Rows[0].Player, L"Error");
  EXPECT_EQ(rows.Rows[0].Type, L"WRITEINTEGER") << "a missing type";
  EXPECT_EQ(rows.Rows[0].Sign, L"1") << "a missing sign";

  // Slot n-1 of the filters holds n to show sign n, or -1 to hide it. The second case shows signs
  // 2 and 3, so zoomMode, Skin and CountOnPause make three.
  struct Case {
    std::array<int, 4> filters;
    const wchar_t* text;
    bool notes;
    int shown;
  } cases[] = {
      {{1, -1, -1, -1}, L"", true, 2},     // signs 1: Gone.Key, ShowBookmarks
      {{-1, 2, 3, -1}, L"", true, 3},
      {{1, 2, 3, 4}, L"zoom", false, 1},   // the key, any case
      {{1, 2, 3, 4}, L"note of nastr.z", false, 0},
      {{1, 2, 3, 4}, L"note of nastr.z", true, 1},  // the explanation as well
      {{-1, -1, 3, -1}, L"ZOOM", true, 0}, // within the shown signs only
  };
  for (const Case& c : cases) {
    rows.Filters = c.filters;
    rows.TextFilter = c.text;
    rows.SearchNotes = c.notes;
    EXPECT_EQ(rows.Refilter(), c.shown) << c.text;
  }
}

TEST_F(HiddenRowsTest, WritesByTypeAndNeverAMissingKey) {
  rows.Fill(file, prefs);
  auto row = [&](const wchar_t* key) {
    for (size_t i = 0; i < rows.Rows.size(); ++i)
      if (rows.Rows[i].Key == key) return i;
    return rows.Rows.size();
  };
  // A boolean is read as a number, so "true" stores 0 and "01" stores 1. Integers are held within
  // 2147483646 either side of zero, while 3000000000 does not fit 32 bits and stores 0. Strings
  // keep their blanks.
  struct Case {
    const wchar_t* key;
    const wchar_t* typed;
    const wchar_t* stored;
  } cases[] = {
      {L"Playlist.ShowBookmarks", L"true", L"0"}, {L"Playlist.ShowBookmarks", L"01", L"1"},
      {L"Nastr.zoomMode", L"2147483647", L"2147483646"}, {L"Nastr.zoomMode", L"3000000000", L"0"},
      {L"Nastr.zoomMode", L"-2147483648", L"-2147483646"}, {L"Nastr.Skin", L" c ", L" c "},
  };
  for (const Case& c : cases) {
    const size_t i = row(c.key);
    rows.Rows[i].Value = c.typed;
    EXPECT_TRUE(rows.WriteRow(i, prefs)) << c.key;
    EXPECT_EQ(prefs.ReadString(c.key), c.stored) << c.typed;
    EXPECT_EQ(rows.Rows[i].Value, c.stored) << "the grid shows what was stored";
  }
  EXPECT_TRUE(rows.Written);
  // The store lacks this key, so the write is refused and must not create it.
  rows.Rows[row(L"Gone.Key")].Value = L"1";
  EXPECT_FALSE(rows.WriteRow(row(L"Gone.Key"), prefs));
  EXPECT_FALSE(prefs.ExistAttr(L"Gone.Key"));
}

TEST_F(HiddenRowsTest, FileModeComparesCopiesSavesAndRemovesEqualLines) {
  // Set before Fill, which takes Value from the file or from the store according to the mode.
  rows.CatalogueMode = false;
  rows.Filters = {1, 2, 3, 4};
  rows.Fill(file, prefs);
  EXPECT_EQ(rows.Rows[3].Value, L"7") << "file mode shows the file's value";
  EXPECT_EQ(rows.Rows[3].Player, L"1");
  EXPECT_EQ(rows.Rows[3].Note, L"");
  rows.OnlyDifferent = true;
  // Gone.Key (x against the error text), Skin (b/a), zoomMode (7/1).
  EXPECT_EQ(rows.Refilter(), 3);

  // File to player writes the file's value; player to file marks unsaved.
  EXPECT_TRUE(rows.WriteRow(3, prefs));
  EXPECT_EQ(prefs.ReadInteger(L"Nastr.zoomMode"), 7);
  EXPECT_EQ(rows.Rows[3].Value, L"7");
  EXPECT_FALSE(rows.Unsaved);
  // Row 2 is Nastr.Skin: its value turns from b to the store's a, which makes it an equal line for
  // the removal below.
  rows.CopyPlayerToValue(2);
  rows.SetSign(2, 4);
  EXPECT_TRUE(rows.Unsaved);

  IniFile out;
  out.LoadFromText(L"[Old]\r\nValue=1\r\n");
  rows.SaveTo(out);
  EXPECT_FALSE(out.SectionExists(L"Old")) << "the file is rewritten from the grid";
  // The last Refilter left two rows hidden, yet all five sections are written.
  EXPECT_EQ(out.Sections().size(), 5u);
  EXPECT_EQ(out.ReadString(L"Nastr.Skin", L"Value"), L"a");
  EXPECT_EQ(out.ReadString(L"Nastr.Skin", L"UserFilter"), L"4");
  EXPECT_EQ(out.ReadString(L"Playlist.ShowBookmarks", L"Type"), L"WRITEBOOL");

  // Equal lines: CountOnPause, Skin, zoomMode, ShowBookmarks; Gone.Key stays.
  EXPECT_EQ(rows.RemoveEqual(out), 4);
  EXPECT_EQ(out.Sections(), std::vector<std::wstring>{L"Gone.Key"});
}

TEST(HiddenRowsUpdate, FromATemplateAddsSectionsAndTakesWhatIsChosen) {
  IniFile templ;
  templ.LoadFromText(
      L"[A]\r\nType=WRITEBOOL\r\nValue=1\r\nUserFilter=2\r\n"
      L"[B]\r\nType=WRITESTRING\r\nUserFilter=3\r\n"
      L"[New]\r\nType=WRITESTRING\r\nValue=n\r\n");
  auto fresh = [] {
    IniFile f;
    f.LoadFromText(L"[A]\r\nType=WRITEINTEGER\r\nValue=0\r\nUserFilter=1\r\n[B]\r\nValue=old\r\n[Own]\r\nValue=o\r\n");
    return f;
  };
  const std::vector<std::wstring> keys{L"A", L"B", L"Own"};

  IniFile only = fresh();
  // The default choice only adds sections the file lacks; a new one gets sign 1 where the template
  // gives none.
  UpdateFromTemplate(only, keys, templ, {});
  EXPECT_EQ(only.ReadString(L"A", L"Type"), L"WRITEINTEGER") << "existing sections stay as they were";
  EXPECT_EQ(only.ReadString(L"New", L"Type"), L"WRITESTRING");
  EXPECT_EQ(only.ReadString(L"New", L"Value"), L"n");
  EXPECT_EQ(only.ReadString(L"New", L"UserFilter"), L"1");
  EXPECT_TRUE(only.SectionExists(L"Own"));

  IniFile all = fresh();
  // The first flag is for new sections and is off here; the others let value, type and sign of
  // existing sections be replaced.
  UpdateFromTemplate(all, keys, templ, {false, true, true, true});
  EXPECT_FALSE(all.SectionExists(L"New"));
  EXPECT_EQ(all.ReadString(L"A", L"Type"), L"WRITEBOOL");
  EXPECT_EQ(all.ReadString(L"A", L"Value"), L"1");
  EXPECT_EQ(all.ReadString(L"A", L"UserFilter"), L"2");
  EXPECT_EQ(all.ReadString(L"B", L"Value"), L"old") << "a template without a value leaves the file's";
  EXPECT_EQ(all.ReadString(L"Own", L"Value"), L"o");
}

}  // namespace
}  // namespace kq
