/*
 * Checks the favourites text handling and the row arithmetic on literal strings and numbers,
 * without files or windows. Several tests run a table of cases and print the failing input. The
 * slot test also writes its result out and reads it back.
 */
#include "browse/Favorites.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(Favorites, ItemFields) {
  struct Case {
    const wchar_t* text;
    int n;
    const wchar_t* field;
  } cases[] = {{L"Music|C:\\Music", 1, L"Music"}, {L"Music|C:\\Music", 2, L"C:\\Music"},
               {L"whole text", 1, L"whole text"}, {L"whole text", 2, L""},
               {L"a|b|7", 3, L"7"},                {L"|C:\\", 1, L""}};
  // The failing text and field number are printed, since the cases share one line.
  for (const Case& c : cases) EXPECT_EQ(ItemField(c.text, c.n), c.field) << c.text << " " << c.n;
}

TEST(Favorites, AddKeepsOneLineAndDriveRootsHaveNoName) {
  TFavoriteList f;
  EXPECT_TRUE(f.Add(L"C:\\Video\\Films"));
  EXPECT_FALSE(f.Add(L"C:\\Video\\Films"));
  EXPECT_TRUE(f.Add(L"D:\\"));
  // The drive root has no name, so its line begins with the bar.
  EXPECT_EQ(f.SaveText(), L"Films|C:\\Video\\Films\r\n|D:\\\r\n");
  EXPECT_EQ(f.Find(L"c:\\video\\films"), 0);
}

TEST(Favorites, DamagedLinesAreHiddenButWrittenBack) {
  TFavoriteList f;
  f.LoadText(L"A|C:\\A\r\n\x01\x02junk\r\nno bar at all\r\nB|C:\\B\r\n");
  EXPECT_EQ(f.Shown(), (std::vector<int>{0, 3}));
  f.Delete(0);
  EXPECT_EQ(f.SaveText(), L"\x01\x02junk\r\nno bar at all\r\nB|C:\\B\r\n");
}

TEST(Favorites, SlotFilesReadMissingKeysAsDriveC) {
  const auto slots = ReadFavoriteSlots(L"[Favorites]\r\nPath0=D:\\Films\\\r\nPath9=E:\\\r\n");
  ASSERT_EQ(slots.size(), 20u);
  EXPECT_EQ(slots[0], L"D:\\Films\\");
  // Path7 is absent from the text, so its slot has the default.
  EXPECT_EQ(slots[7], L"C:\\");
  EXPECT_EQ(slots[9], L"E:\\");
  // Written back with all twenty keys; other sections and a damaged line survive.
  const std::wstring out = WriteFavoriteSlots(L"[Other]\r\nx=1\r\n[Favorites]\r\n\xFFFD?? broken\x01line\r\n", slots);
  EXPECT_NE(out.find(L"x=1"), std::wstring::npos);
  EXPECT_NE(out.find(L"\xFFFD?? broken\x01line\r\n"), std::wstring::npos) << out;
  EXPECT_NE(out.find(L"Path19=C:\\"), std::wstring::npos);
  // Reading the result back must give the same twenty slots, defaults included.
  EXPECT_EQ(ReadFavoriteSlots(out), slots);
}

TEST(Favorites, DigitKeysPickSlots) {
  struct Case {
    wchar_t digit;
    bool ctrl;
    int slot;
  } cases[] = {{L'1', false, 0}, {L'9', false, 8}, {L'0', false, 9},
               {L'1', true, 10}, {L'0', true, 19}, {L'a', false, -1}};
  for (const Case& c : cases) EXPECT_EQ(FavoriteSlotForDigit(c.digit, c.ctrl), c.slot) << static_cast<int>(c.digit);
}

// The host lists give their folder with a trailing backslash; the files
// hold folders as typed.
TEST(Favorites, SlotOfTheHostsFolder) {
  // Slots 1 and 3 differ by the trailing backslash alone, so they count as the same folder and the
  // later one is found.
  const std::vector<std::wstring> slots = {L"C:\\", L"C:\\Music", L"D:\\Films\\", L"C:\\Music\\", L"c:\\video"};
  struct Case {
    const wchar_t* folder;
    int slot;
  } cases[] = {
      {L"C:\\Music\\", 3},  // two slots hold it: the later
      {L"C:\\Music", 3},
      {L"D:\\Films", 2},
      {L"C:\\", 0},
      {L"C:\\Video\\", -1},  // case counts
      {L"C:\\Mus", -1},
      {L"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FavoriteSlotOfFolder(slots, c.folder), c.slot) << c.folder;
}

TEST(Favorites, SimpleListRowsAndPictures) {
  EXPECT_EQ(SimpListItemHeight(13, 0, false), 40);
  EXPECT_EQ(SimpListItemHeight(20, 0, false), 48);
  // Twice 13 is 26, so the 32 high picture sets the height: 32 + 8 = 40, which equals the minimum
  // for text.
  EXPECT_EQ(SimpListItemHeight(13, 32, true), 40);  // not above twice the text
  EXPECT_EQ(SimpListItemHeight(13, 48, true), 56);
  EXPECT_EQ(SimpListImageIndex(2, 3, false, L"a|b"), 2);
  EXPECT_EQ(SimpListImageIndex(3, 3, false, L"a|b"), -1);
  // The third field gives picture 7 although the count is 3, as the count applies to row numbers
  // alone.
  EXPECT_EQ(SimpListImageIndex(0, 3, true, L"a|b|7"), 7);
  EXPECT_EQ(SimpListImageIndex(0, 3, true, L"a|b|x"), -1);
  EXPECT_EQ(SimpListImageIndex(0, 3, true, L"a|b"), -1);
}

}  // namespace
}  // namespace kq
