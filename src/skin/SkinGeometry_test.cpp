#include "skin/SkinGeometry.h"

#include <gtest/gtest.h>

#include "core/ZipBuilder_test.h"

namespace kq {
namespace {

constexpr std::int64_t kMin = 60ll * 10'000'000;

TEST(SkinGeometry, VolumeFromX) {
  struct Case {
    int x, w, m, want;
  } cases[] = {{4, 78, 100, 0},  {72, 78, 100, 100}, {40, 78, 100, 52}, {0, 78, 100, 0},
               {500, 78, 100, 100}, {38, 78, 300, 150}, {72, 78, 300, 300}, {5, 10, 100, 0}};
  for (const Case& c : cases) EXPECT_EQ(VolumeFromX(c.x, c.w, c.m), c.want) << c.x << " of " << c.w;
  EXPECT_EQ(VolumeFillX(78, 12, 50, 100), 33);
  EXPECT_EQ(VolumeFillX(78, 12, 300, 300), 66);
}

TEST(SkinGeometry, PositionFromX) {
  const std::int64_t dur = 120'000;
  struct Case {
    int x, w;
    std::int64_t want;
  } cases[] = {{12, 400, 0}, {388, 400, dur}, {200, 400, 60'000}, {398, 400, 123'191}, {0, 400, -3'829}};
  for (const Case& c : cases) EXPECT_EQ(PositionFromX(c.x, c.w, dur), c.want) << c.x;
  EXPECT_EQ(PositionFromX(30, 24, dur), 0);  // no track at all
  EXPECT_EQ(SeekFillX(400, 50, 100), 188);
}

TEST(SkinGeometry, ScaleStepsRoundUpToTheNextListedStep) {
  struct Case {
    int d;
    std::int64_t max, want;
  } cases[] = {
      {372, 120 * kMin, 30 * kMin},        // 17 min 8 s per label
      {72, 120 * kMin, 120 * kMin},        // one label: the whole length
      {372, 2 * 10'000'000, 10'000'000},   // below a second
      {372, 7 * kMin, 60 * 10'000'000},    // exactly a minute stays
      {372, 77 * kMin, 15 * kMin},         // 11 min
      {1000, 30000 * kMin, 30000 * kMin / 22},  // above five hours it stays
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleStep(c.d, c.max), c.want) << c.d << " " << c.max;
}

TEST(SkinGeometry, ScaleLabelsOfATwoHourFile) {
  const auto marks = ScaleMarks(0, 400, 120 * kMin, -11, -14);
  std::vector<std::wstring> labels;
  std::vector<int> xs;
  int minor = 0;
  for (const auto& m : marks) {
    if (!m.Label.empty()) {
      labels.push_back(m.Label);
      xs.push_back(m.LabelX);
    }
    if (!m.Major) ++minor;
  }
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"00:00", L"30:00", L"1:00:00", L"1:30:00", L"2:00:00"}));
  EXPECT_EQ(xs, (std::vector<int>{14 - 11, 14 + 93 - 11, 14 + 186 - 14, 14 + 279 - 14, 14 + 372 - 14}));
  EXPECT_EQ(minor, 16);  // four between labels, none past the end
  EXPECT_EQ(marks.back().X, 386);
  EXPECT_TRUE(marks.back().Label.empty());

  std::vector<std::wstring> shortBar;
  for (const auto& m : ScaleMarks(0, 100, 120 * kMin, -11, -14))
    if (!m.Label.empty()) shortBar.push_back(m.Label);
  EXPECT_EQ(shortBar, (std::vector<std::wstring>{L"00:00", L"2:00:00"}));
  EXPECT_EQ(ScaleLabel(36'000ll * 10'000'000), L"10:00:00");
}

TEST(SkinGeometry, NineSliceKeepsCornersUnscaled) {
  const auto cells = NineSliceCells({141, 0, 165, 23}, {13, 6}, {0, 0, 398, 25});
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[0].Src, (TRect{141, 0, 154, 6}));
  EXPECT_EQ(cells[0].Dst, (TRect{0, 0, 13, 6}));
  EXPECT_EQ(cells[4].Src, (TRect{154, 6, 155, 7}));
  EXPECT_EQ(cells[4].Dst, (TRect{13, 6, 388, 9}));
  EXPECT_EQ(cells[8].Src, (TRect{155, 7, 165, 23}));
  EXPECT_EQ(cells[8].Dst, (TRect{388, 9, 398, 25}));
  // A pack's split at the ends of the integers: cells that cross (drawn as
  // nothing), not sums that overflow.
  for (const auto& c : NineSliceCells({141, 0, 165, 23}, {2147483647, -2147483647}, {0, 0, 398, 25}))
    EXPECT_TRUE(c.Src.Width() <= 0 || c.Src.Height() <= 0 || c.Src.Right <= 165 + 32768);
}

TEST(SkinGeometry, BorderCellsAndHitTest) {
  const auto cells = BorderCells(39, 92, 600, 450, {5, 5}, {5, 5});
  ASSERT_EQ(cells.size(), 16u);
  EXPECT_EQ(cells[0].Dst, (TRect{0, 0, 5, 5}));
  EXPECT_EQ(cells[1].Dst.Width(), 0);  // split at 5: the second column is empty
  EXPECT_EQ(cells[15].Src, (TRect{34, 87, 39, 92}));
  EXPECT_EQ(cells[15].Dst, (TRect{595, 445, 600, 450}));
  const auto wide = BorderCells(39, 92, 600, 450, {12, 12}, {12, 12});
  EXPECT_EQ(wide[5].Dst, (TRect{5, 5, 12, 12}));

  struct Case {
    int x, y, want;
  } cases[] = {{3, 3, htTopLeft},      {3, 100, htLeft},    {100, 100, htClient}, {594, 100, htClient},
               {595, 100, htRight},    {590, 3, htTopRight}, {100, 2, htTop},     {100, 445, htBottom},
               {596, 446, htBottomRight}, {14, 446, htBottomLeft}, {20, 3, htTop}, {3, 14, htTopLeft}};
  for (const Case& c : cases) EXPECT_EQ(BorderHitTest(c.x, c.y, 600, 450), c.want) << c.x << "," << c.y;
}

TEST(SkinGeometry, ElementPlacement) {
  const TRect def{0, 0, 185, 41};
  struct Case {
    const wchar_t *pos, *size, *align;
    TRect want;
    TAnchors anchors;
    bool docked;
  } cases[] = {
      {L"-70,0", L"20,24", nullptr, Bounds(330, 0, 20, 24), akTop | akRight, false},
      {L"1,5", L"-1,25", nullptr, Bounds(1, 5, 398, 25), akLeft | akTop | akRight, false},
      {L"0,0", L"100,20", L"center", Bounds(150, 0, 100, 20), akTop, false},
      {L"0,0", L"100,20", L"Center", Bounds(0, 0, 100, 20), akLeft | akTop, false},
      {L"0,0", L"100,20", L"left", Bounds(0, 0, 100, 20), akLeft | akTop, true},
      // Custom: placed as pos says, then held at the left and top; none keeps the anchors.
      {L"-70,0", L"20,24", L"custom", Bounds(330, 0, 20, 24), akLeft | akTop, true},
      {L"1,5", L"-1,25", L"custom", Bounds(1, 5, 398, 25), akLeft | akTop, true},
      {L"-70,0", L"20,24", L"none", Bounds(330, 0, 20, 24), akTop | akRight, true},
      // Numbers at the ends of the integers are held within what a window can have.
      {L"2147483647,-2147483647", L"2147483647,2147483647", nullptr, Bounds(32767, -32767, 32767, 32767),
       akLeft | akTop, false},
      {L"-2147483647,0", L"-2147483647,5", nullptr, Bounds(400 - 32767, 0, 0, 5), akTop | akRight, false},
      {nullptr, nullptr, nullptr, def, akLeft | akTop, false},
  };
  for (const Case& c : cases) {
    const TPlacement p = PlaceElement(c.pos ? c.pos : L"", c.size ? c.size : L"", c.align ? c.align : L"",
                                      c.pos != nullptr, c.size != nullptr, c.align != nullptr, 400, def);
    EXPECT_EQ(p.Bounds, c.want) << (c.pos ? c.pos : L"-");
    EXPECT_EQ(p.Anchors, c.anchors) << (c.pos ? c.pos : L"-");
    EXPECT_EQ(p.Dock.has_value(), c.docked);
  }
}

TEST(SkinGeometry, ButtonStateRows) {
  const TRect area{40, 0, 89, 74};
  EXPECT_EQ(ButtonSource(area, 24, 24, false, false, false), Bounds(40, 0, 24, 24));
  EXPECT_EQ(ButtonSource(area, 24, 24, true, false, false), Bounds(40, 25, 24, 24));
  EXPECT_EQ(ButtonSource(area, 24, 24, false, true, false), Bounds(40, 25, 24, 24));
  EXPECT_EQ(ButtonSource(area, 24, 24, true, true, false), Bounds(40, 50, 24, 24));
  EXPECT_EQ(ButtonSource(area, 24, 24, true, true, true), Bounds(65, 50, 24, 24));
}

TEST(SkinGeometry, SkipBand) {
  EXPECT_EQ(SkipBandX(0, 60'000, 120'000, 400), (std::pair<int, int>{14, 200}));
  EXPECT_EQ(SkipBandX(0, 0, 0, 400), (std::pair<int, int>{0, 0}));
}

TEST(SkinGeometry, RightDragMarksARange) {
  using R = TSeekBarRightDrag::TRelease;
  // 224 wide: 200 pixels of media, 12 each side; 100 s.
  struct {
    const char* name;
    int press, release;
    bool loaded;
    R want;
    std::int64_t start, end;
  } cases[] = {
      {"ten pixels is a click", 50, 60, true, R::Click, 0, 0},
      {"eleven marks", 50, 61, true, R::Mark, 19000, 24500},
      {"right to left is the same range", 61, 50, true, R::Mark, 19000, 24500},
      {"past the ends clamps", 2, 300, true, R::Mark, 0, 100000},
      {"nothing loaded is a click", 50, 150, false, R::Click, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSeekBarRightDrag d;
    d.Press(c.press);
    EXPECT_EQ(d.Move(c.release, true, c.loaded), c.want == R::Mark);
    std::int64_t s = 0, e = 0;
    EXPECT_EQ(d.Release(c.release, c.loaded, 224, 100000, s, e), c.want);
    EXPECT_EQ(s, c.start);
    EXPECT_EQ(e, c.end);
    EXPECT_FALSE(d.Pressed || d.Marking);
  }
  TSeekBarRightDrag d;
  std::int64_t s = 0, e = 0;
  EXPECT_EQ(d.Release(80, true, 224, 100000, s, e), R::None);  // no press
  d.Press(50);
  EXPECT_FALSE(d.Move(55, true, true));
  EXPECT_FALSE(d.Moved);
  EXPECT_FALSE(d.Move(90, false, true));  // the button went up elsewhere: the tooltip closes
  EXPECT_TRUE(d.Moved);
}

TEST(SkinGeometry, TimelineHint) {
  EXPECT_EQ(TimelineHintText(0), L"00:00:00");
  EXPECT_EQ(TimelineHintText(3723999), L"01:02:03");
  EXPECT_EQ(TimelineHintText(-5), L"00:00:00");
  struct {
    int x, p, ml, mw, want;
  } cases[] = {
      {500, 90, 0, 1024, 455},     // centred on the cursor
      {20, 90, 0, 1024, 0},        // kept off the left edge
      {1000, 90, 0, 1024, 934},    // and off the right edge
      {2000, 90, 1024, 1280, 1955},  // on a second monitor
      {100, 1200, 0, 1024, 0},     // wider than the monitor
  };
  for (const auto& c : cases) EXPECT_EQ(TimelineHintLeft(c.x, c.p, c.ml, c.mw), c.want) << c.x;
}

TEST(SkinGeometry, LongTextShowsItsBeginningThenScrollsWhenHovered) {
  const auto width = [](std::wstring_view t) { return int(t.size()) * 5; };  // 5 pixels a character
  const std::wstring title = L"abcdefghijklmnopqrst";  // 100 pixels into 70 (a 90-pixel text, margins 10)
  TMarqueeClock clock;
  bool reload = false;
  // Not hovered: the beginning and "..." within 70 pixels, at the margin.
  TMarqueeView v = MarqueeText(title, 70, 10, false, reload, 1000, clock, width);
  EXPECT_EQ(v.Text, L"abcdefghijk...");
  EXPECT_EQ(v.X, 10);
  EXPECT_EQ(MarqueeText(title, 70, 10, false, reload, 5000, clock, width).Text, L"abcdefghijk...");

  // Hovered: the cycle restarts; still for 300 ms, then one step every 30 ms.
  struct Step {
    std::uint32_t at;
    const wchar_t* text;
    int x;
  } steps[] = {{10000, L"abcdefghijk...", 10}, {10299, L"abcdefghijk...", 10}, {10300, L"abcdefghijk...", 10},
               {10330, L"bcdefghijkl...", 14}, {10360, L"bcdefghijkl...", 13},
               // The sixth character taken brings the text to the margin and
               // leaves a rest that fits: the rest starts at once.
               {10300 + 30 * 30, L"ghijklmnopqrst", 10},
               {10300 + 31 * 30, L"ghijklmnopqrst", 10},  // the end shows: resting, no "..."
               {10300 + 30 * 30 + 3000, L"ghijklmnopqrst", 10}};
  for (const Step& s : steps) {
    v = MarqueeText(title, 70, 10, true, reload, s.at, clock, width);
    EXPECT_EQ(v.Text, s.text) << s.at;
    EXPECT_EQ(v.X, s.x) << s.at;
  }
  // More than 3 s at rest ends the cycle: the next paint starts from the beginning.
  v = MarqueeText(title, 70, 10, true, reload, 10300 + 30 * 30 + 3001, clock, width);
  EXPECT_EQ(clock.Start, 0u);
  v = MarqueeText(title, 70, 10, true, reload, 14300, clock, width);
  EXPECT_EQ(v.Text, L"abcdefghijk...");
}

// The places a pack's control panel (or, lacking a position text, its
// caption) gives for the wheel and for the position text.
TEST(SkinGeometry, ScanSkinPlaces) {
  struct Case {
    const char* ctlPanel;
    const char* caption;
    TPoint slider, seeker;
    TRect speed;
    TPoint xy, len;
  } cases[] = {
      // The built-in layout: the first Text holds the position; a later Panel is skipped.
      {R"(<CONTROL type="Text" pos="280,45" size="54,13" text=" {POS}"/>
          <CONTROL type="seeker" pos="1,5" size="-1,25"/>
          <CONTROL type="Panel" pos="1,15" size="6,15"><CONTROL type="Text" pos="1,1" size="2,2" text="{POS}"/></CONTROL>
          <CONTROL type="Slider" pos="198,46" size="78,14"/>
          <CONTROL type="GfxBtn" pos="106,40" size="24,24" link="player.speedplay"/>)",
       "", {198, 46}, {1, 5}, {106, 40, 130, 64}, {280, 45}, {54, 13}},
      // Inside a panel: the panel's place plus the text's own.
      {R"(<CONTROL type="Panel" pos="272,40"><CONTROL type="Text" pos="8,5" size="54,13" text="{pos}"/></CONTROL>)", "",
       {0, 0}, {0, 0}, {0, 0, 0, 0}, {280, 45}, {54, 13}},
      // A panel without it is forgotten; a later text is taken. Type "text" is not "Text".
      {R"(<CONTROL type="Panel" pos="50,50"><CONTROL type="Text" pos="1,1" text="{DUR}"/></CONTROL>
          <CONTROL type="text" pos="9,9" size="9,9" text="{POS}"/>
          <CONTROL type="Text" pos="20,30" size="40,10" text="{POS}"/>)",
       "", {0, 0}, {0, 0}, {0, 0, 0, 0}, {20, 30}, {40, 10}},
      // None in the control panel: the caption's.
      {R"(<CONTROL type="Text" pos="1,1" text="{TITLE}"/>)", R"(<CONTROL type="Text" pos="300,2" size="50,12" text="{POS}"/>)",
       {0, 0}, {0, 0}, {0, 0, 0, 0}, {300, 2}, {50, 12}},
  };
  for (const Case& c : cases) {
    TOptiResource res;
    res.LoadFromArchiveBytes(test::StoredZip()
                                 .Add("interface.xml", std::string("<SKIN><CTLDEF id=\"CtlPanel\">") + c.ctlPanel +
                                                           "</CTLDEF><CTLDEF id=\"Caption\">" + c.caption +
                                                           "</CTLDEF></SKIN>")
                                 .Bytes());
    const TSkinPlaces p = ScanSkinPlaces(res.PartNode(L"CtlPanel"), res.PartNode(L"Caption"));
    EXPECT_EQ(p.SliderPos.x, c.slider.x) << c.ctlPanel;
    EXPECT_EQ(p.SliderPos.y, c.slider.y);
    EXPECT_EQ(p.SeekerPos.x, c.seeker.x);
    EXPECT_EQ(p.SeekerPos.y, c.seeker.y);
    EXPECT_EQ(p.SpeedBtnRect, c.speed) << c.ctlPanel;
    EXPECT_EQ(p.PosDurXY.x, c.xy.x) << c.ctlPanel;
    EXPECT_EQ(p.PosDurXY.y, c.xy.y) << c.ctlPanel;
    EXPECT_EQ(p.PosDurLenXY.x, c.len.x) << c.ctlPanel;
    EXPECT_EQ(p.PosDurLenXY.y, c.len.y) << c.ctlPanel;
  }
}

TEST(SkinGeometry, ToggleBoost) {
  struct Case {
    bool enabled;
    int maxSetting, volume;
    bool wantEnabled, wantAllowed;
    int wantMax, wantVolume;
  } cases[] = {{true, 300, 250, false, false, 100, 100},  // off: a boosted volume comes back to 100
               {true, 300, 60, false, false, 100, 60},
               {false, 300, 250, true, true, 300, 250},
               {false, 100, 80, true, false, 100, 80}};  // on, but no room above 100
  for (const Case& c : cases) {
    const TBoostToggle t = ToggleBoost(c.enabled, c.maxSetting, c.volume);
    EXPECT_EQ(t.Enabled, c.wantEnabled);
    EXPECT_EQ(t.Allowed, c.wantAllowed) << c.maxSetting;
    EXPECT_EQ(t.MaxVolume, c.wantMax);
    EXPECT_EQ(t.Volume, c.wantVolume) << c.volume;
  }
}

}  // namespace
}  // namespace kq
