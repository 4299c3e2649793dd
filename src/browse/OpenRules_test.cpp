#include "browse/OpenRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(OpenRules, ReplaceRuleClearsOnlyOnTheFirstAddition) {
  struct Case {
    bool flagVP;
    int replacing;
    bool clears;
  } cases[] = {{true, 0, false}, {true, 1, true},  {true, 2, true},
               {false, 0, false}, {false, 1, false}, {false, 2, true}};
  for (const Case& c : cases) {
    TReplaceState s{c.flagVP, true};
    EXPECT_EQ(ApplyReplaceRule(s, c.replacing), c.clears) << c.flagVP << " " << c.replacing;
    EXPECT_FALSE(s.OneAdd);
    // A second addition in the same window appends.
    EXPECT_FALSE(ApplyReplaceRule(s, c.replacing));
  }
}

TEST(OpenRules, SimpleWindowStaysOnItsMonitor) {
  const TOpenRect area{0, 0, 1280, 984};
  struct Case {
    TOpenRect stored, expected;
  } cases[] = {
      {{100, 50, 800, 550}, {100, 50, 800, 550}},
      {{-5000, -300, 800, 550}, {0, 0, 800, 550}},
      {{5000, 3000, 800, 550}, {0, 0, 800, 550}},
      {{10, 10, 100, 100}, {10, 10, 520, 262}},
      {{10, 10, 9000, 9000}, {10, 10, 1280, 1024}},
  };
  for (const Case& c : cases) {
    const TOpenRect r = ClampOpenWinBounds(c.stored, area, 1280, 1024);
    EXPECT_EQ(r, c.expected) << c.stored.left << "," << c.stored.top;
  }
  // A second monitor to the right: its own area counts.
  EXPECT_EQ(ClampOpenWinBounds({1000, 10, 800, 550}, {1280, 0, 1024, 768}, 1024, 768),
            (TOpenRect{1280, 10, 800, 550}));
}

TEST(OpenRules, MaskLists) {
  struct Case {
    const wchar_t* name;
    const wchar_t* masks;
    bool match;
  } cases[] = {{L"a.MKV", L"*.avi;*.mkv;", true}, {L"a.mkv", L"*.avi;", false}, {L"a.mkv", L"", true},
               {L"a.mkv", L"*.*", true},          {L"clip one.mp4", L"*one*", true}, {L"x.mp4", L"?.mp4", true},
               {L"xy.mp4", L"?.mp4", false},      {L"a.mkv.bak", L"*.mkv", false},
               // The name box's text before the filter's mask.
               {L"a.mkv", L"*.mkv**.*", true},    {L"a.mp4", L"*.mkv**.*", false}};
  for (const Case& c : cases) EXPECT_EQ(MatchesMaskList(c.name, c.masks), c.match) << c.name << " " << c.masks;
}

TEST(OpenRules, TypedPathsOpenOnlyAsFullFolderPaths) {
  struct Case {
    const wchar_t* text;
    bool shares;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\", false, L"C:\\"},
      {L"c:\\Media", false, L"c:\\Media\\"},
      {L"C:\\Media\\", false, L"C:\\Media\\"},
      {L"C:\\Media\\.\\Old\\..", false, L"C:\\Media\\"},
      {L"C:\\..\\..", false, L"C:\\"},
      // Still being typed, or no full path: nothing to open.
      {L"", false, L""},
      {L"C", false, L""},
      {L"C:", false, L""},
      {L"Media", false, L""},
      {L"\\Media", false, L""},
      {L"1:\\Media", false, L""},
      {L"C:\\Media ", false, L""},
      {L"C:\\Media.", false, L""},
      {L"C:\\Me*", false, L""},
      {L"C:\\Media:x", false, L""},
      {L"C:/Media", false, L""},
      // A share only when asked for (Enter).
      {L"\\\\server\\share", false, L""},
      {L"\\\\server\\share", true, L"\\\\server\\share\\"},
      {L"\\\\\\x", true, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedFolder(c.text, c.shares), c.folder) << c.text;
}

TEST(OpenRules, ZipFilesAreHidden) {
  EXPECT_TRUE(HiddenFromOpenList(L"a.zip", false));
  EXPECT_TRUE(HiddenFromOpenList(L"b.ZIP", false));
  EXPECT_FALSE(HiddenFromOpenList(L"x.zip", true));
  EXPECT_FALSE(HiddenFromOpenList(L"c.mkv", false));
}

TEST(OpenRules, FontSizeRowsAndColourSettings) {
  EXPECT_EQ(FontSizeOfIndex(0), 8);
  EXPECT_EQ(FontSizeOfIndex(2), 12);
  EXPECT_EQ(FontSizeOfIndex(9), 24);
  // The system colour is stored as -1 so that a theme change follows it.
  EXPECT_EQ(ColorPrefValue(0xFFFFFF, 0xFFFFFF), -1);
  EXPECT_EQ(ColorPrefValue(0xE1FFFF, 0xFFFFFF), 0xE1FFFF);
  EXPECT_EQ(ColorPrefValue(0, 0xFFFFFF), 0);
  EXPECT_EQ(ColorFromPref(-1, 0xC0C0C0), 0xC0C0C0);
  EXPECT_EQ(ColorFromPref(0, 0xC0C0C0), 0);
}

TEST(OpenRules, FolderPanelFoldsAndUnfoldsToItsWidth) {
  int remembered = 0;
  EXPECT_EQ(ToggleFolderPanel(300, remembered), 1);
  EXPECT_EQ(remembered, 300);
  EXPECT_EQ(ToggleFolderPanel(1, remembered), 300);
  // Never folded in this run: a width to unfold to all the same.
  int none = 0;
  EXPECT_EQ(ToggleFolderPanel(5, none), 240);
}

TEST(OpenRules, DraggedWindowSnapsToNearEdges) {
  const TOpenRect area{0, 0, 1280, 984};
  struct Case {
    TOpenRect r, expected;
  } cases[] = {
      {{300, 200, 800, 550}, {300, 200, 800, 550}},  // far from every edge
      {{8, 5, 800, 550}, {0, 0, 800, 550}},          // near left and top
      {{-9, -12, 800, 550}, {0, -12, 800, 550}},     // left within reach, top too far out
      {{475, 430, 800, 550}, {480, 434, 800, 550}},  // near right and bottom
      {{12, 300, 800, 550}, {12, 300, 800, 550}},    // 12 is not nearer than 12
  };
  for (const Case& c : cases) EXPECT_EQ(SnapToWorkArea(c.r, area, 1280), c.expected) << c.r.left << "," << c.r.top;
}

// Two monitors side by side; the second is larger and has a lower task bar.
const std::vector<TMonitorArea> kTwoMonitors{
    {{0, 0, 1280, 1024}, {0, 0, 1280, 984}},
    {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1040}},
};

TEST(OpenRules, MainWindowsMonitorIsTheOneItOverlapsMostElseTheNearest) {
  struct Case {
    TOpenRect main;
    int monitor;
  } cases[] = {
      {{1500, 100, 600, 400}, 1},    // wholly on the second
      {{1000, 100, 400, 300}, 0},    // 280 wide on the first, 120 on the second
      {{1180, 100, 400, 300}, 1},    // 100 on the first, 300 on the second
      {{1080, 100, 400, 300}, 0},    // 200 on each: the first
      {{-3000, 200, 400, 300}, 0},   // off every screen, left of the first
      {{3400, 1200, 400, 300}, 1},   // below and right of the second
      {{1279, 1100, 400, 300}, 1},   // below both: the second is nearer (20 down against 76)
      {{-32000, -32000, 0, 0}, 0},   // a minimised window's corner, no area
  };
  for (const Case& c : cases) EXPECT_EQ(MonitorOfWindow(kTwoMonitors, c.main), c.monitor) << c.main.left << "," << c.main.top;
  EXPECT_EQ(MonitorOfWindow({}, {0, 0, 100, 100}), -1);
}

TEST(OpenRules, DragSnapsToTheMainWindowsMonitorNotItsOwn) {
  const TOpenRect onSecond{1500, 100, 600, 400};
  struct Case {
    TOpenRect dragged, mainWindow, expected;
  } cases[] = {
      // Near the first monitor's left edge while the main window is on the second: no snap.
      {{6, 300, 800, 550}, onSecond, {6, 300, 800, 550}},
      // Near the second's right and its task bar: snapped there.
      {{2392, 484, 800, 550}, onSecond, {2400, 490, 800, 550}},
      // The same place with the main window on the first: no edge of the first is near.
      {{2392, 484, 800, 550}, {100, 100, 600, 400}, {2392, 484, 800, 550}},
      // Main window mostly on the first: its task bar, not the second's.
      {{1100, 438, 800, 550}, {1000, 100, 400, 300}, {1100, 434, 800, 550}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SnapToMainMonitor(c.dragged, kTwoMonitors, c.mainWindow, 1280), c.expected)
        << c.dragged.left << "," << c.dragged.top;
  // No monitor known: the window goes where the cursor takes it.
  EXPECT_EQ(SnapToMainMonitor({5, 5, 800, 550}, {}, onSecond, 1280), (TOpenRect{5, 5, 800, 550}));
}

TEST(OpenRules, RecentItemsAndTheirAgeLimit) {
  struct Case {
    double now, item;
    int days;
    bool recent;
  } cases[] = {{100.0, 99.5, 2, true},  {100.0, 98.0, 2, false}, {100.0, 98.01, 2, true},
               {100.0, 99.9, 0, false}, {100.0, -1.0, 999, false}};
  for (const Case& c : cases) EXPECT_EQ(IsRecentItem(c.now, c.item, c.days), c.recent) << c.item << " " << c.days;
  const wchar_t* fixes[][2] = {{L"abc", L"1"}, {L"", L"1"}, {L"-4", L"0"}, {L"1500", L"999"}, {L"7", L"7"}, {L"3x", L"1"}};
  for (const auto& f : fixes) EXPECT_EQ(FixLastDaysText(f[0]), f[1]) << f[0];
  EXPECT_EQ(LastDaysOf(L"abc"), 0);
  EXPECT_EQ(LastDaysOf(L"12"), 12);
}

}  // namespace
}  // namespace kq
