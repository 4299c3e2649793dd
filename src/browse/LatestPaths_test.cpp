#include "browse/LatestPaths.h"

#include <gtest/gtest.h>

#include <set>

namespace kq {
namespace {

TFolderExists Existing(std::set<std::wstring> folders) {
  return [folders](const std::wstring& f) { return folders.count(f) > 0; };
}

TEST(LatestPaths, BoxListsNewestFirstDropsMissingKeepsDamaged) {
  TLatestPaths lp;
  lp.LoadText(L"C:\\a\r\nC:\\gone\r\n::\x01garbage\r\nC:\\b\r\n");
  const auto box = lp.FillBox(Existing({L"C:\\a", L"C:\\b"}));
  EXPECT_EQ(box, (std::vector<std::wstring>{L"C:\\b", L"C:\\a"}));
  // The missing folder left memory; the damaged line is written back as read.
  EXPECT_EQ(lp.SaveText(), L"C:\\a\r\n::\x01garbage\r\nC:\\b\r\n");
}

TEST(LatestPaths, OnlyFirstElevenAreShownTheRestKept) {
  TLatestPaths lp;
  std::wstring text;
  std::set<std::wstring> all;
  for (int i = 0; i < 15; ++i) {
    text += L"C:\\f" + std::to_wstring(i) + L"\r\n";
    if (i != 13) all.insert(L"C:\\f" + std::to_wstring(i));
  }
  lp.LoadText(text);
  const auto box = lp.FillBox(Existing(all));
  ASSERT_EQ(box.size(), 11u);
  EXPECT_EQ(box.front(), L"C:\\f10");
  EXPECT_EQ(box.back(), L"C:\\f0");
  // f13 is missing but beyond the checked part: it stays.
  EXPECT_EQ(lp.Lines().size(), 15u);
}

TEST(LatestPaths, VisitsKeepTheTenNewestOldestFirst) {
  TLatestPaths lp;
  for (int i = 0; i < 11; ++i) {
    const std::wstring f = L"C:\\v" + std::to_wstring(i);
    EXPECT_EQ(lp.Box()[static_cast<size_t>(lp.Add(f))], f);
  }
  ASSERT_EQ(lp.Lines().size(), 10u);
  EXPECT_EQ(lp.Lines().front(), L"C:\\v1");
  EXPECT_EQ(lp.Lines().back(), L"C:\\v10");
  // A folder seen again is only selected, not appended.
  EXPECT_EQ(lp.Add(L"c:\\V3"), 2);
  EXPECT_EQ(lp.Lines().size(), 10u);
}

TEST(LatestPaths, LoadedBoxStaysUntilANewFolderRebuildsItOldestFirst) {
  TLatestPaths lp;
  lp.LoadText(L"C:\\a\r\nC:\\b\r\nC:\\c\r\n");
  lp.FillBox(Existing({L"C:\\a", L"C:\\b", L"C:\\c"}));
  const std::vector<std::wstring> loaded{L"C:\\c", L"C:\\b", L"C:\\a"};
  // Going to a folder the box shows only selects it.
  EXPECT_EQ(lp.Add(L"c:\\A"), 2);
  EXPECT_EQ(lp.Box(), loaded);
  EXPECT_EQ(lp.Lines().size(), 3u);
  // A new folder rebuilds the box in list order.
  EXPECT_EQ(lp.Add(L"C:\\d"), 3);
  EXPECT_EQ(lp.Box(), (std::vector<std::wstring>{L"C:\\a", L"C:\\b", L"C:\\c", L"C:\\d"}));
}

TEST(LatestPaths, SaveLeavesOutPathsVisitedAgainAndLeft) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"C:\\a\r\nC:\\b\r\nC:\\A\r\nC:\\c\r\n", L"C:\\b\r\nC:\\c\r\n"},
      // The repeat is the newest: nothing follows it, so it stays.
      {L"C:\\a\r\nC:\\b\r\nC:\\a\r\n", L"C:\\a\r\nC:\\b\r\nC:\\a\r\n"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    TLatestPaths lp;
    lp.LoadText(c.in);
    EXPECT_EQ(lp.SaveText(), c.out) << c.in;
  }
}

TEST(LatestPaths, FolderPathText) {
  struct Case {
    const wchar_t* text;
    bool ok;
  } cases[] = {{L"C:\\", true},          {L"d:\\x y\\z", true}, {L"\\\\srv\\share", true},
               {L"C:", false},           {L"relative\\x", false}, {L"C:\\a|b", false},
               {L"C:\\a\x01", false},    {L"C:\\a:b", false},    {L"\\\\\\x", false},
               {L"C:\\bad\xFFFD", false}};
  for (const Case& c : cases) EXPECT_EQ(IsFolderPathText(c.text), c.ok) << c.text;
}

}  // namespace
}  // namespace kq
