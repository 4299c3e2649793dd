/*
 * Checks the field tables of seven settings pages against common rules, then the helper functions
 * of the individual pages. The table test takes each field from an empty store through ReadField
 * and ConvertField, so a default that its own control would refuse is caught here. The page tests
 * mostly run tables of inputs with their expected results. The last one writes subtitle lists into
 * a preference document and reads them back.
 */
#include <gtest/gtest.h>

#include <set>

#include "settings/DvdPage.h"
#include "settings/MousePage.h"
#include "settings/OsdPage.h"
#include "settings/PlaylistPage.h"
#include "settings/ScriptPage.h"
#include "settings/SubtitlesPage.h"
#include "settings/VideoPage.h"

namespace kq {
namespace {

// Loads a document with a root and no preferences, so each read falls back to its default. It
// returns the object it was given.
CXMLPrefs& Empty(CXMLPrefs& p) {
  p.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n</APP>\r\n", L"APP");
  return p;
}

// Every page's table: one field a control and a key, the defaults inside
// the ranges, one item per index, and a fresh store reading back as the
// defaults.
TEST(PageTables, EveryTableIsConsistentAndReadsItsDefaults) {
  const std::pair<const char*, std::span<const TFieldBinding>> tables[] = {
      {"playlist", PlaylistFields()}, {"subtitles", SubtitlesFields()}, {"mouse", MouseFields()},
      {"dvd", DvdFields()},           {"script", ScriptFields()},
      {"osd", OsdFields()},           {"video", VideoFields()},
  };
  for (const auto& [name, table] : tables) {
    SCOPED_TRACE(name);
    std::set<std::wstring> controls, keys;
    CXMLPrefs prefs;
    Empty(prefs);
    for (const TFieldBinding& b : table) {
      // A set refuses a duplicate, so the second part of the result turns false when two fields
      // share a control, or below, a key.
      EXPECT_TRUE(controls.insert(b.Control).second) << b.Control;
      EXPECT_TRUE(keys.insert(b.Key).second) << b.Key;
      if (b.Kind == TFieldKind::Choice || b.Kind == TFieldKind::Number) {
        EXPECT_GE(b.Default, b.Min) << b.Key;
        EXPECT_LE(b.Default, b.Max) << b.Key;
      }
      if (b.Kind == TFieldKind::Choice) {
        // Asserted rather than expected, because the loop below reads through this pointer until
        // it meets the null at the end.
        ASSERT_NE(b.Items, nullptr) << b.Key;
        int n = 0;
        while (b.Items[n]) ++n;
        // Max is the last index, so a field with a Max of 3 needs four items.
        EXPECT_EQ(n, b.Max + 1) << b.Key;
      }
      // The default has to survive being shown and converted back. A scaled number whose default
      // is no multiple of its scale would come back smaller and fail below.
      const auto stored = ConvertField(b, ReadField(b, prefs));
      ASSERT_TRUE(stored.has_value()) << b.Key;
      if (b.Kind != TFieldKind::Text) {
        EXPECT_EQ(*stored, StoredField(b, prefs)) << b.Key;
      }
    }
  }
  // The count is fixed on purpose: adding or removing a mouse field means changing this number
  // too.
  EXPECT_EQ(MouseFields().size(), 98u);
}

// Returns a reference into the table, so the table must outlive it. An unknown name throws, which
// fails the test instead of handing back a wrong field.
const TFieldBinding& FieldOf(std::span<const TFieldBinding> t, const wchar_t* control) {
  for (const TFieldBinding& b : t)
    if (std::wstring(b.Control) == control) return b;
  throw std::runtime_error("no field");
}

TEST(PlaylistPage, SimilarSearchIsOneChoiceOverTwoKeys) {
  struct Case {
    int similar, newFiles;
    TSimilarSearch shown;
    std::pair<int, int> written;
  };
  // The second key decides when it is 1 or 2, whatever the first one holds; the first counts when
  // the second is 0. Writing back settles the pair, so a stored 1 and 1 is shown as ssAnyPlace and
  // written as 0 and 1. An unknown value such as 7 reads as ssNever.
  const Case cases[] = {
      {1, 0, ssImmediately, {1, 0}},  {0, 1, ssAnyPlace, {0, 1}}, {1, 1, ssAnyPlace, {0, 1}},
      {0, 2, ssOnPlaylistEnd, {0, 2}}, {1, 2, ssOnPlaylistEnd, {0, 2}}, {0, 0, ssNever, {0, 0}},
      {0, 7, ssNever, {0, 0}},
  };
  for (const Case& c : cases) {
    const TSimilarSearch s = SimilarSearchOf(c.similar, c.newFiles);
    EXPECT_EQ(s, c.shown) << c.similar << "/" << c.newFiles;
    EXPECT_EQ(SimilarSearchKeys(s), c.written);
  }
  EXPECT_FALSE(SearchesWhenNeeded(ssImmediately));
  EXPECT_FALSE(SearchesWhenNeeded(ssNever));
  EXPECT_TRUE(SearchesWhenNeeded(ssOnPlaylistEnd));
}

TEST(PlaylistPage, InvertedBoxAndOutOfRangeEntries) {
  CXMLPrefs prefs;
  Empty(prefs);
  const TFieldBinding& cmdLine = FieldOf(PlaylistFields(), L"cbPlayOnAddFromCmdLine");
  // The stored true must show as unchecked, and a checked box must store false.
  prefs.WriteBool(L"Playlist.PlayOnAddFromCmdLine", true);
  EXPECT_FALSE(ReadField(cmdLine, prefs).Checked);
  TFieldValue on;
  on.Checked = true;
  EXPECT_EQ(*ConvertField(cmdLine, on), TStoredValue(false));
  // The delete confirmation box says "do not show": not inverted.
  EXPECT_FALSE(FieldOf(PlaylistFields(), L"cbDeleteFileConfirmDialog").Invert);
  // An entry outside the range falls back to 0 and is not moved to the nearest end: 7 gives 0, not
  // the last entry.
  for (auto [stored, shown] : {std::pair{7, 0}, {-1, 0}, {3, 3}, {2, 2}}) EXPECT_EQ(SortEntryShown(stored), shown);
}

TEST(MousePage, LeftFieldsAreBroughtIntoTheirRanges) {
  struct Case {
    const wchar_t* typed;
    int fallback, lo, hi;
    const wchar_t* left;
  };
  // The columns are the typed text, the fallback, the lowest and highest value and the text left
  // in the field. The fallback serves texts that are no number; a number is clamped instead, so 0
  // in a range of 1 to 9 with fallback 2 gives 1. Blanks around a number are dropped.
  const Case cases[] = {
      {L"25", 10, 5, 20, L"20"}, {L"3", 10, 5, 20, L"5"},   {L"x", 10, 5, 20, L"10"}, {L"12", 10, 5, 20, L"12"},
      {L"0", 1, 1, 3, L"1"},     {L"", 1, 1, 3, L"1"},      {L"9", 1, 1, 3, L"3"},    {L"abc", 20, 0, 50, L"20"},
      {L"-4", 5, 0, 50, L"0"},   {L"0", 2, 1, 9, L"1"},     {L" 7 ", 2, 1, 9, L"7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampedNumberText(c.typed, c.fallback, c.lo, c.hi), c.left) << c.typed;
  for (auto [stored, shown] : {std::pair{7, 0}, {-1, 0}, {2, 2}, {1, 1}}) EXPECT_EQ(OutlineStyleShown(stored), shown);
  // The first argument selects among the steps that follow: with 0 the third step is 60, and with
  // 1 the second one is 150.
  const TSeekSteps normal = BottomAreaSteps(0, 60, 150, 300, 5, 30);
  EXPECT_EQ(normal.Delta1, 5);
  EXPECT_EQ(normal.Delta3, 60);
  EXPECT_EQ(BottomAreaSteps(1, 60, 150, 300, 5, 30).Delta2, 150);
}

TEST(DvdPage, DrivesAndLanguages) {
  // The result is the drive with its colon and backslash, or nothing. Without the backslash the
  // text does not count as a drive, so E: alone gives an empty result.
  for (auto [in, out] : {std::pair<const wchar_t*, const wchar_t*>{L"E:", L""}, {L"E:\\", L"E:\\"},
                         {L"E:\\Movies", L"E:\\"}, {L"", L""}})
    EXPECT_EQ(CutDrive(in), out) << in;
  // What a key may enter depends on the text so far: a colon after the letter, a backslash after
  // the colon. Backspace has to work on a full text too, or it could not be corrected.
  EXPECT_TRUE(DriveKeyAccepted(L"E:\\", L'\b'));
  EXPECT_FALSE(DriveKeyAccepted(L"E:\\", L'F'));
  EXPECT_TRUE(DriveKeyAccepted(L"E", L':'));
  EXPECT_TRUE(DriveKeyAccepted(L"E:", L'\\'));
  EXPECT_FALSE(DriveKeyAccepted(L"", L'1'));
  EXPECT_FALSE(DriveKeyAccepted(L"", L'/'));
  const std::vector<std::wstring> names = {L"Default", L"English", L"German", L"GERMAN"};
  EXPECT_EQ(FindLanguage(names, L"german"), 3);  // the last equal one
  EXPECT_EQ(FindLanguage(names, L"english"), 1);
  EXPECT_EQ(FindLanguage(names, L"Klingon"), -1);
  EXPECT_EQ(FindLanguage({}, L"Default"), -1);
}

TEST(ScriptPage, ListsOnlyBareAvsFilesSorted) {
  // The extension is compared in any case and must match whole, which drops the .avsi file; a name
  // made of the extension alone is dropped too.
  const auto listed = ScriptNames({L"b.avs", L"A.AVS", L"x.avsi", L"readme.txt", L".avs", L"c.Avs"});
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"A.AVS", L"b.avs", L"c.Avs"}));
  EXPECT_EQ(ChosenScript(listed, L"b.avs"), 1);
  // A stored script that is gone selects the first entry; -1 is left for an empty list, which has
  // no entry to select.
  EXPECT_EQ(ChosenScript(listed, L"gone.avs"), 0);
  EXPECT_EQ(ChosenScript(listed, L"B.AVS"), 0) << "the stored name is compared exactly";
  EXPECT_EQ(ChosenScript({}, L"b.avs"), -1);
}

TEST(SubtitlesPage, FolderAndLanguageChecks) {
  // A folder is accepted with a drive and backslash or with a leading dot form. The bare drive,
  // the server path and two dots alone are refused, although two dots followed by a folder pass.
  for (const wchar_t* ok : {L".", L".\\", L"C:\\Subs", L".\\Subs", L"..\\Subs"}) EXPECT_TRUE(SubsFolderAccepted(ok)) << ok;
  for (const wchar_t* bad : {L"Subs", L"C:", L"\\\\server\\subs", L"", L".."})
    EXPECT_FALSE(SubsFolderAccepted(bad)) << bad;
  EXPECT_FALSE(SubsLanguageAccepted(L"e"));
  EXPECT_TRUE(SubsLanguageAccepted(L"en"));
  // Values outside 0 to 100 come to the nearer end.
  EXPECT_EQ(BufferSizeShown(250), 100);
  EXPECT_EQ(BufferSizeShown(-3), 0);
}

TEST(SubtitlesPage, ListsRemoveAndMoveKeepEachEntryWhole) {
  std::vector<TSubsEntry> l = {{L"a", true}, {L"b", false}, {L"c", true}};
  // The result is the index to select next: the entry before the removed one, 0 if the first was
  // removed, and -1 once the list is empty.
  EXPECT_EQ(RemoveSubsEntry(l, 1), 0);
  EXPECT_EQ(l, (std::vector<TSubsEntry>{{L"a", true}, {L"c", true}}));
  EXPECT_EQ(RemoveSubsEntry(l, 0), 0);
  EXPECT_EQ(RemoveSubsEntry(l, 0), -1);
  l = {{L"a"}, {L"b"}, {L"c"}};
  // A move returns the entry's new index. At either end it returns the old one, and without a
  // selection -1.
  EXPECT_EQ(MoveSubsEntry(l, 2, -1), 1);
  EXPECT_EQ(l[1].Text, L"c");
  EXPECT_EQ(MoveSubsEntry(l, 0, -1), 0);
  EXPECT_EQ(MoveSubsEntry(l, 2, 1), 2);
  EXPECT_EQ(MoveSubsEntry(l, -1, 1), -1);
}

TEST(SubtitlesPage, ListsGoIntoTheDocumentWholeAndKeepTheFolderUse) {
  CXMLPrefs prefs;
  // The third folder's Recursive holds a word and reads as false. Use is set on the list's own
  // node, so rewriting the entries must leave that attribute alone.
  prefs.LoadPrefsFromStream(
      "<?xml version=\"1.0\"?>\r\n<APP>\r\n<Subtitles>\r\n<Folder Use=\"1\">\r\n<Dir src=\".\" Recursive=\"0\"/>\r\n"
      "<Dir src=\".\\Subs\" Recursive=\"1\"/>\r\n<Dir src=\"C:\\x\" Recursive=\"yes\"/>\r\n</Folder>\r\n"
      "<DefaultSubsLang/>\r\n</Subtitles>\r\n</APP>\r\n",
      L"APP");
  std::vector<TSubsEntry> folders;
  ASSERT_TRUE(ReadSubsList(prefs, TSubsList::Folders, folders));
  EXPECT_EQ(folders, (std::vector<TSubsEntry>{{L".", false}, {L".\\Subs", true}, {L"C:\\x", false}}));
  // More than an 8-bit count holds.
  std::vector<TSubsEntry> many;
  // The flags alternate, so a flag that slipped to a neighbouring path would show in the
  // comparison.
  for (int i = 0; i < 300; ++i) many.push_back({L"C:\\s" + std::to_wstring(i), i % 2 == 0});
  ASSERT_TRUE(WriteSubsList(prefs, TSubsList::Folders, many));
  EXPECT_TRUE(prefs.ReadBool(L"Subtitles.Folder.Use"));
  CXMLPrefs again;
  // Saving and loading again shows that the list reached the document itself and survives as text.
  again.LoadPrefsFromStream(prefs.NDoc.SaveToBytes(), L"APP");
  ASSERT_TRUE(ReadSubsList(again, TSubsList::Folders, folders));
  EXPECT_EQ(folders, many);

  // The document already has the languages node, though empty, and that is enough for the write to
  // succeed.
  ASSERT_TRUE(WriteSubsList(prefs, TSubsList::Languages, {{L"eng"}, {L"ru"}}));
  std::vector<TSubsEntry> langs;
  ASSERT_TRUE(ReadSubsList(prefs, TSubsList::Languages, langs));
  EXPECT_EQ(langs, (std::vector<TSubsEntry>{{L"eng"}, {L"ru"}}));

  CXMLPrefs bare;
  Empty(bare);
  // The list still holds two languages from the read above, so this also shows that a failed read
  // empties it.
  EXPECT_FALSE(ReadSubsList(bare, TSubsList::Languages, langs));
  EXPECT_TRUE(langs.empty());
  EXPECT_FALSE(WriteSubsList(bare, TSubsList::Languages, {{L"eng"}}));
  EXPECT_EQ(bare.NDoc.FindNodeQuiet(L"/APP/SUBTITLES/DEFAULTSUBSLANG"), nullptr) << "a missing list is not made";
}

}  // namespace
}  // namespace kq
