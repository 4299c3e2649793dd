#include "browse/FolderWalk.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

// A tree in memory: folder -> items; a link's identity is its target's.
class TFakeTree : public IFolderSource {
 public:
  std::map<std::wstring, std::vector<TFolderItem>> Items;
  std::map<std::wstring, std::wstring> Links;  // link folder -> target folder
  int Lists = 0;
  std::vector<TFolderItem> List(const std::wstring& folder) override {
    ++Lists;
    auto l = Links.find(folder);
    auto it = Items.find(l != Links.end() ? l->second : folder);
    return it == Items.end() ? std::vector<TFolderItem>{} : it->second;
  }
  std::string Identity(const std::wstring& folder) override {
    auto l = Links.find(folder);
    const std::wstring f = l != Links.end() ? l->second : folder;
    return std::string(f.begin(), f.end());
  }
};

TFolderItem F(const wchar_t* n) { return {n, false, false}; }
TFolderItem D(const wchar_t* n, bool link = false) { return {n, true, link}; }

TFakeTree Tree() {
  TFakeTree t;
  t.Items[L"C:\\m\\"] = {D(L"b"), D(L"a"), D(L"c"), D(L"loop", true), F(L"top.mp3")};
  t.Items[L"C:\\m\\a\\"] = {F(L"2.mp3"), F(L"1.MP3"), F(L"cover.jpg"), F(L"3.avi")};
  t.Items[L"C:\\m\\b\\"] = {F(L"x.mp3")};
  t.Items[L"C:\\m\\c\\"] = {F(L"notes.txt")};
  t.Links[L"C:\\m\\loop\\"] = L"C:\\m\\";
  return t;
}

TEST(FolderWalk, InOrderSteps) {
  TFakeTree t = Tree();
  struct Case {
    const wchar_t* current;
    TWalkMode mode;
    TWalkOptions opt;
    const wchar_t* want;
    bool powerOff;
  };
  const TWalkOptions audio{L"*.mp3;", false, false, L""};
  const TWalkOptions repeat{L"*.mp3;", true, false, L""};
  const TWalkOptions next{L"*.mp3;", false, true, L""};
  const Case cases[] = {
      {L"C:\\m\\a\\1.mp3", TWalkMode::Next, audio, L"C:\\m\\a\\2.mp3", false},
      {L"C:\\m\\a\\2.mp3", TWalkMode::Prev, audio, L"C:\\m\\a\\1.MP3", false},
      {L"C:\\m\\a\\1.mp3", TWalkMode::Prev, audio, L"C:\\m\\a\\1.MP3", false},  // row 0 stays
      {L"C:\\m\\a\\2.mp3", TWalkMode::Done, audio, L"", true},                 // end: power-off action
      {L"C:\\m\\a\\2.mp3", TWalkMode::Done, repeat, L"C:\\m\\a\\1.MP3", false},  // wraps
      {L"C:\\m\\a\\2.mp3", TWalkMode::Next, next, L"C:\\m\\b\\x.mp3", false},    // into the sibling
      {L"C:\\m\\b\\x.mp3", TWalkMode::Next, next, L"", false},  // sibling c has no audio: stop
      {L"C:\\m\\a\\gone.mp3", TWalkMode::Next, audio, L"", false},  // not listed: nothing
      {L"C:\\m\\a\\2.mp3", TWalkMode::First, audio, L"C:\\m\\a\\1.MP3", false},
      {L"C:\\m\\a\\3.avi", TWalkMode::Next, TWalkOptions{L"*.*", false, false, L""}, L"C:\\m\\a\\cover.jpg", false},
  };
  for (const Case& c : cases) {
    const TWalkChoice got = WalkStep(t, L"C:\\m\\a\\", c.current, c.mode, c.opt);
    const std::wstring folder = std::wstring(c.current).substr(0, std::wstring(c.current).rfind(L'\\') + 1);
    const TWalkChoice here = folder == L"C:\\m\\a\\" ? got : WalkStep(t, folder, c.current, c.mode, c.opt);
    EXPECT_EQ(here.File, c.want) << c.current;
    EXPECT_EQ(here.PowerOff, c.powerOff) << c.current;
  }
}

// A station file's addresses fill the playlist and name no row of the folder.
TEST(FolderWalk, StationEntriesThenTheChosenFilesRow) {
  TFakeTree t = Tree();
  const TWalkOptions audio{L"*.mp3;", false, false, L""};
  TWalkOptions played = audio;
  played.Played = L"C:\\m\\a\\1.mp3";
  // The played file stands in for an address entry.
  const TWalkChoice viaPlayed = WalkStep(t, L"C:\\m\\a\\", L"http://127.0.0.1/a", TWalkMode::Next, played);
  EXPECT_EQ(viaPlayed.File, L"C:\\m\\a\\2.mp3");
  EXPECT_FALSE(viaPlayed.NoRow);
  EXPECT_TRUE(WalkStep(t, L"C:\\m\\a\\", L"http://127.0.0.1/a", TWalkMode::Next, audio).NoRow);

  struct Case {
    int32_t count, pos;
    TWalkMode mode;
    bool repeat;
    const wchar_t* chosen;
    int32_t entry;
    const wchar_t* file;
  };
  const Case cases[] = {
      {3, 0, TWalkMode::Next, false, L"C:\\m\\a\\1.mp3", 1, L""},
      {3, 1, TWalkMode::Done, false, L"C:\\m\\a\\1.mp3", 2, L""},
      {3, 2, TWalkMode::Next, false, L"C:\\m\\a\\1.mp3", -1, L"C:\\m\\a\\2.mp3"},  // last entry: the next row
      {3, 2, TWalkMode::Next, false, L"C:\\m\\a\\2.mp3", -1, L""},                  // past the last row
      {3, 2, TWalkMode::Next, true, L"C:\\m\\a\\2.mp3", -1, L"C:\\m\\a\\1.MP3"},     // ... wraps with repeat
      {3, 2, TWalkMode::Prev, false, L"C:\\m\\a\\2.mp3", 1, L""},
      {3, 0, TWalkMode::Prev, false, L"C:\\m\\a\\2.mp3", -1, L"C:\\m\\a\\1.MP3"},
      {3, 0, TWalkMode::Prev, false, L"C:\\m\\a\\1.mp3", -1, L""},     // row 0: nothing before
      {3, 2, TWalkMode::Next, false, L"C:\\m\\a\\gone.mp3", -1, L""},  // not listed
      {1, 0, TWalkMode::Next, false, L"C:\\m\\a\\1.mp3", -1, L""},     // one entry: nothing
  };
  for (const Case& c : cases) {
    TWalkOptions opt = audio;
    opt.Repeat = c.repeat;
    const TWalkChoice got = ListStep(t, L"C:\\m\\a\\", c.chosen, c.count, c.pos, c.mode, opt);
    EXPECT_EQ(got.Entry, c.entry) << c.count << L"/" << c.pos << L" " << c.chosen;
    EXPECT_EQ(got.File, c.file) << c.count << L"/" << c.pos << L" " << c.chosen;
  }
}

TEST(FolderWalk, NextFolderNeverClimbsAndStopsAtLoops) {
  TFakeTree t = Tree();
  // The last sibling before the link: the link leads back to the parent, so the walk stops.
  t.Items[L"C:\\m\\c\\"] = {F(L"z.mp3")};
  EXPECT_EQ(NextFolderFile(t, L"C:\\m\\c\\", L"*.mp3"), L"");
  // The last subfolder of its parent: the walk stays.
  EXPECT_EQ(NextFolderFile(t, L"C:\\m\\loop\\", L"*.mp3"), L"");
  EXPECT_EQ(NextFolderFile(t, L"C:\\", L"*.mp3"), L"");  // a root has no parent
  EXPECT_EQ(NextFolderFile(t, L"C:\\m\\a", L"*.mp3"), L"C:\\m\\b\\x.mp3");
}

TEST(FolderWalk, MarkedFoldersBoundedAndLoopSafe) {
  TFakeTree t = Tree();
  // A chain deeper than three levels, and a loop: the walk ends and stays shallow.
  t.Items[L"C:\\m\\b\\"] = {F(L"x.mp3"), D(L"d1")};
  t.Items[L"C:\\m\\b\\d1\\"] = {D(L"d2"), F(L"y.mp3")};
  t.Items[L"C:\\m\\b\\d1\\d2\\"] = {D(L"d3"), F(L"y.mp3")};
  t.Items[L"C:\\m\\b\\d1\\d2\\d3\\"] = {F(L"deep.mp3")};
  const auto got = CollectMarkedFolders(t, L"C:\\m", L"*.mp3");
  const std::vector<std::wstring> want = {L"C:\\m\\", L"C:\\m\\a\\", L"C:\\m\\b\\", L"C:\\m\\b\\d1\\",
                                          L"C:\\m\\b\\d1\\d2\\"};
  EXPECT_EQ(got, want);
  EXPECT_LT(t.Lists, 20);
}

TEST(FolderWalk, RandomRowDrawsAgainOnlyOnTheSelectedRow) {
  std::vector<int32_t> draws;
  auto scripted = [&draws](std::vector<int32_t> seq) {
    draws = std::move(seq);
    return [&draws](int32_t) {
      const int32_t v = draws.front();
      draws.erase(draws.begin());
      return v;
    };
  };
  EXPECT_EQ(RandomRow(5, 2, scripted({2, 2})), 2);  // both hit: the same file again
  EXPECT_EQ(RandomRow(5, 2, scripted({2, 4})), 4);
  EXPECT_EQ(RandomRow(5, 2, scripted({1, 4})), 1);
  EXPECT_EQ(RandomRow(0, 0, scripted({})), -1);
}

// The file list shows what a user keeps there: the system's own files
// (desktop.ini, Thumbs.db) are neither listed nor walked onto.
TEST(FolderWalk, SystemFilesAreNeitherListedNorPlayed) {
  TFolderItem thumbs{L"Thumbs.db", false, false, true};
  TFakeTree t;
  t.Items[L"C:\\s\\"] = {F(L"c.mp3"), thumbs, F(L"a.mp3"), F(L"desktop.txt")};
  EXPECT_EQ(MatchingFiles(t.Items[L"C:\\s\\"], L"*.*"),
            (std::vector<std::wstring>{L"a.mp3", L"c.mp3", L"desktop.txt"}));
  const TWalkOptions all{L"*.*", false, false, L""};
  t.Items[L"C:\\s\\"] = {F(L"a.mp3"), thumbs};
  EXPECT_EQ(WalkStep(t, L"C:\\s\\", L"C:\\s\\a.mp3", TWalkMode::Next, all).File, L"");
}

TEST(FolderWalk, Paths) {
  EXPECT_EQ(ParentFolder(L"C:\\a\\b\\"), L"C:\\a\\");
  EXPECT_EQ(ParentFolder(L"C:\\a"), L"C:\\");
  EXPECT_EQ(ParentFolder(L"C:\\"), L"");
  EXPECT_EQ(WithBackslash(L"C:\\a"), L"C:\\a\\");
}

}  // namespace
}  // namespace kq
