/*
 * Checks the value rules at and just past their limits, then writes both dialog lists into a
 * preferences document. That document is saved to bytes and loaded into a second one, so the last
 * checks see what survives saving, not what is merely held in memory.
 */
#include "settings/SoundRules.h"

#include <gtest/gtest.h>

#include "core/XMLTree.h"

namespace kq {
namespace {

TEST(SoundRules, BoostShowsWholeStepsHalvesToEven) {
  // 25 is the case that tells the even rule from rounding halves up: 2.5 must give 2, not 3, while
  // 1.5 and 3.5 give 2 and 4 either way.
  const struct {
    int32_t stored, shown;
  } cases[] = {{0, 0}, {10, 1}, {14, 1}, {15, 2}, {25, 2}, {26, 3}, {35, 4}, {50, 5}};
  for (const auto& c : cases) EXPECT_EQ(BoostShown(c.stored), c.shown) << c.stored;
}

TEST(SoundRules, StreamAndSpeakerChoices) {
  for (auto [stored, item] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {6, 6}, {7, 0}}) EXPECT_EQ(DefaultStreamItem(stored), item);
  EXPECT_EQ(DefaultStreamStored(0), -1);
  EXPECT_EQ(DefaultStreamStored(3), 3);

  EXPECT_EQ(SpeakerItem(std::nullopt, L"5.1"), 0);
  EXPECT_EQ(SpeakerItem(0u, L"5.1"), 0) << "mixer off is as is";
  EXPECT_EQ(SpeakerItem(1u, L"5.1"), 5);
  EXPECT_EQ(SpeakerItem(1u, L"9.9"), 0);
  EXPECT_EQ(SpeakerLayout(1), L"1.0");
  EXPECT_EQ(SpeakerLayout(6), L"7.1");
  EXPECT_EQ(SpeakerLayout(0), L"") << "as is writes no layout";
}

TEST(SoundRules, AudioFolderTexts) {
  for (const wchar_t* ok : {L"C:\\Audio", L".\\Audio", L"C:\\"}) EXPECT_TRUE(IsAudioFolderText(ok)) << ok;
  // "C:" has its colon but is one character short; the share path is long enough but has neither a
  // colon second nor a dot first.
  for (const wchar_t* bad : {L"Audio", L"C:", L"\\\\server\\share", L""}) EXPECT_FALSE(IsAudioFolderText(bad)) << bad;
}

// The dialogs' lists land where the player looks for them, the folder
// switch on their element kept.
TEST(SoundRules, DialogListsLandWhereThePlayerReadsThem) {
  CXMLPrefs prefs;
  prefs.LoadPrefsFromStream(
      "<?xml version=\"1.0\"?>\r\n<APP>\r\n<Sound>\r\n<ExternalFolders Use=\"1\"/>\r\n<DefaultAudioLang/>\r\n"
      "</Sound>\r\n</APP>\r\n",
      L"APP");
  ASSERT_TRUE(WritePrefsList(prefs, kAudioFolderList, {{L"C:\\Audio"}, {L".\\Dub"}}));
  ASSERT_TRUE(WritePrefsList(prefs, kAudioLangList, {{L"rus"}, {L"eng"}}));
  CXMLPrefs again;
  again.LoadPrefsFromStream(prefs.NDoc.SaveToBytes(), L"APP");
  EXPECT_TRUE(again.ReadBool(L"Sound.ExternalFolders.Use"));
  TXMLNodeList dirs;
  // The element is looked up in upper case although the list's place spells it ExtSndDir, while
  // the attribute keeps its lower case.
  again.NDoc.FindNodes(L"/APP/SOUND/EXTERNALFOLDERS", L"EXTSNDDIR", dirs);
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_EQ(dirs[0]->Attr(L"dir"), L"C:\\Audio");
  EXPECT_EQ(dirs[1]->Attr(L"dir"), L".\\Dub");
  std::vector<TSubsEntry> langs;
  ASSERT_TRUE(ReadPrefsList(again, kAudioLangList, langs));
  EXPECT_EQ(langs, (std::vector<TSubsEntry>{{L"rus"}, {L"eng"}}));
  TXMLNodeList streams;
  again.NDoc.FindNodes(L"/APP/SOUND/DEFAULTAUDIOLANG", L"DEFSTREAM", streams);
  EXPECT_EQ(streams.size(), 2u);
}

}  // namespace
}  // namespace kq
