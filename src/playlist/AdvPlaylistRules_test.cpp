/*
 * Checks the placement, label, key and play-state rules with fixed numbers and no window. The
 * placement tests copy a case's coordinates into locals, since the rules change them in place, and
 * print the case's own values when a check fails.
 */
#include "playlist/AdvPlaylistRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(AdvPlaylistRules, StoredPlaceStaysOnTheMonitor) {
  const TAdvRect mon{0, 0, 1920, 1080};
  struct Case {
    // The last case stands exactly on the right and bottom limits and is kept, which pins the
    // comparisons as strict.
    int x, y, wantX, wantY;
  } cases[] = {
      {100, 100, 100, 100}, {100, 1200, 100, 0}, {2000, 50, 0, 50}, {-30, -40, 0, 0}, {1920, 1080, 1920, 1080},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    ClampToMonitor(x, y, mon);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
  }
  int x = 0, y = 0;
  EXPECT_TRUE(ParseAdvPoint(L"120,-40", x, y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, -40);
  // Both failures leave x and y as the good parse set them; a missing comma and a part that is no
  // number are refused alike.
  EXPECT_FALSE(ParseAdvPoint(L"120", x, y));
  EXPECT_FALSE(ParseAdvPoint(L"a,b", x, y));
}

TEST(AdvPlaylistRules, MovesSnapAndStayInside) {
  const TAdvRect work{0, 0, 1920, 1040};
  int x = 14, y = 500;
  SnapToWorkArea(x, y, 400, 300, work);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 500);
  x = 1700, y = 900;  // past the right and bottom edges
  SnapToWorkArea(x, y, 400, 300, work);
  EXPECT_EQ(x, 1520);
  EXPECT_EQ(y, 740);
  // One pixel outside the 15 pixel band, so neither edge pulls the window in.
  x = 16, y = 16;
  SnapToWorkArea(x, y, 400, 300, work);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 16);
  // A drag on a 1920-pixel screen snaps closer than 19 pixels.
  x = 18, y = 19;
  // The threshold is 19 and the comparison strict: 18 snaps to 0, while 19 stays.
  SnapDrag(x, y, 400, 300, work, 1920 / 100);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 19);
}

TEST(AdvPlaylistRules, ActivationFitsTheWindowToTheMainWindowsMonitor) {
  const TAdvRect main{0, 0, 1920, 1080}, work{0, 30, 1920, 1080};
  struct Case {
    TAdvRect mainMonitor;
    int x, y, w, wantX, wantY, wantW;
  } cases[] = {
      {main, 100, 100, 400, 100, 100, 400},      // inside: kept
      {main, -50, 10, 400, 0, 30, 400},         // above the work area, left of it
      {main, 1700, 200, 400, 1520, 200, 400},    // the right edge past the monitor
      {main, 10, 200, 2500, 0, 200, 1920},       // wider than the monitor
      {{-1920, 0, 0, 1080}, -50, 10, 400, -50, 30, 400},   // the main window's monitor is not at the left
      {{0, -1080, 1920, 0}, -50, 10, 400, 0, 10, 400},     // nor at the top
  };
  // The work area starts at 30, so a y of 10 moves down to 30, but just where the main monitor's
  // top is 0.
  for (const Case& c : cases) {
    int x = c.x, y = c.y, w = c.w;
    FitOnActivate(x, y, w, c.mainMonitor, work);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y << " " << c.w;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y << " " << c.w;
    EXPECT_EQ(w, c.wantW) << c.x << "," << c.y << " " << c.w;
  }
}

TEST(AdvPlaylistRules, TotalLabel) {
  EXPECT_EQ(AdvTotalText(0, 0), L"00:00:00+");
  // 3725 seconds are one hour, two minutes and five seconds; the hour has no leading zero.
  EXPECT_EQ(AdvTotalText(3, 3725000), L"1:02:05");
  EXPECT_EQ(AdvTotalText(2, -3725000), L"0:00:00");
}

TEST(AdvPlaylistRules, KeysOfTheList) {
  const struct {
    int id;
    AdvKeyUse use;
  } cases[] = {{206, AdvKeyUse::LeaveToView}, {102, AdvKeyUse::LeaveToView}, {153, AdvKeyUse::LeaveToView},
               {152, AdvKeyUse::LeaveToView}, {253, AdvKeyUse::Consume},       {254, AdvKeyUse::Consume},
               {255, AdvKeyUse::Consume},     {263, AdvKeyUse::ConsumeThenFollow}, {264, AdvKeyUse::ConsumeThenFollow},
               {0, AdvKeyUse::None},          {103, AdvKeyUse::None},          {405, AdvKeyUse::None}};
  for (const auto& c : cases) EXPECT_EQ(AdvPlaylistKeyUse(c.id), c.use) << c.id;
  for (int id : {153, 152, 206}) EXPECT_TRUE(AdvPosBarRuns(id)) << id;
  // 102 is a key the list lets through, yet the position bar refuses it.
  for (int id : {0, 102, 253, 263, 405}) EXPECT_FALSE(AdvPosBarRuns(id)) << id;
}

TEST(AdvPlaylistRules, PlayByThePlayersState) {
  const struct {
    int32_t state;
    AdvPlayStep step;
  } cases[] = {{0, AdvPlayStep::PlayLine}, {1, AdvPlayStep::PlayLine}, {2, AdvPlayStep::Nothing},
               {3, AdvPlayStep::Resume},   {4, AdvPlayStep::Nothing},  {5, AdvPlayStep::Resume}};
  // States 2 and 4 stand for the default branch.
  for (const auto& c : cases) EXPECT_EQ(AdvPlayStepFor(c.state), c.step) << c.state;
}

}  // namespace
}  // namespace kq
