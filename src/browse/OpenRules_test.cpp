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

TEST(OpenRules, ZipFilesAreHidden) {
  EXPECT_TRUE(HiddenFromOpenList(L"a.zip", false));
  EXPECT_TRUE(HiddenFromOpenList(L"b.ZIP", false));
  EXPECT_FALSE(HiddenFromOpenList(L"x.zip", true));
  EXPECT_FALSE(HiddenFromOpenList(L"c.mkv", false));
}

}  // namespace
}  // namespace kq
