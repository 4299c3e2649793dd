#include "skin/HintLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

THintSources Sources(std::map<int, std::wstring> keys) {
  THintSources s;
  s.Lang = [](const std::wstring& key) {
    static const std::map<std::wstring, std::wstring> texts{
        {L"Hint.Command.102", L"Play / Pause"}, {L"Command.274", L"Playlist manager"},
        {L"FrontEnd.Volume.Hint", L"Volume"}};
    const auto it = texts.find(key);
    return it == texts.end() ? L"<" + key + L">" : it->second;
  };
  s.CommandKey = [keys](int id) {
    const auto it = keys.find(id);
    return it == keys.end() ? std::wstring() : it->second;
  };
  s.PlayingTitle = [] { return std::wstring(L"Song.mp3"); };
  s.Volume = [] { return 35; };
  return s;
}

TEST(HintLayout, ShownTextForCaption) {
  const THintSources bound = Sources({{102, L"Space"}, {274, L"Ctrl+M"}});
  const THintSources unbound = Sources({});
  struct Case {
    const THintSources& src;
    std::wstring caption, want;
  } cases[] = {
      {bound, L"Hint.Command.102", L"Play / Pause (Space)"},
      {unbound, L"Hint.Command.102", L"Play / Pause"},
      // A picture hint holds its words: no look-up, no key.
      {bound, L"<img>0</img>Playlist manager", L"<img>0</img>Playlist manager"},
      {bound, L"!SYS_SOUND_HINT!", L"Volume: 35%"},
      {bound, L"!SYS_PLAYING_TITLE!", L"Song.mp3"},
      {bound, L"Just a hint", L"Just a hint"},
      // An unreadable number has no key.
      {Sources({{-1, L"Q"}}), L"Command.x2", L"<Command.x2> (Q)"},
  };
  for (const Case& c : cases) EXPECT_EQ(HintShownText(c.caption, c.src), c.want) << c.caption;
}

// Six pixels a character, one more in bold; 13 high.
THintSize Measure(const std::wstring& s, std::uint8_t style) {
  return {static_cast<int>(s.size()) * ((style & hsBold) ? 7 : 6), 13};
}

// "x,y:text" per step; bold text is starred, italic slashed; rules "-y", icons "#index@x,y".
std::wstring Render(const THintLayout& l) {
  std::wstring out;
  for (const THintStep& s : l.Steps) {
    if (!out.empty()) out += L"|";
    if (s.Kind == THintStep::Rule) {
      out += L"-" + std::to_wstring(s.Y);
    } else if (s.Kind == THintStep::Icon) {
      out += L"#" + std::to_wstring(s.Index) + L"@" + std::to_wstring(s.X) + L"," + std::to_wstring(s.Y);
    } else {
      out += std::to_wstring(s.X) + L"," + std::to_wstring(s.Y) + L":";
      if (s.Style & hsBold) out += L"*";
      if (s.Style & hsItalic) out += L"/";
      out += s.Str;
    }
  }
  return out;
}

TEST(HintLayout, TagsWordsAndLines) {
  THintOptions icons;
  icons.BigImages = true;
  icons.BigImageCount = 2;
  THintOptions swapped = icons;
  swapped.LeftMouse = true;
  THintOptions narrow;
  narrow.MaxHeight = 30;
  struct Case {
    std::wstring text;
    THintOptions opt;
    std::wstring want;
  } cases[] = {
      {L"Play / Pause (Space)", {}, L"4,4:Play |34,4:/ |46,4:Pause |82,4:(Space)"},
      {L"a <b>b</b> c", {}, L"4,4:a |16,4: |22,4:*b |36,4: |42,4:c"},
      {L"<b>x <i>y", {}, L"4,4:*x |18,4:* |25,4:*/y"},  // never closed: bold to the end
      {L"<FONT>x", {}, L"4,4:<font>|40,4:x"},  // not ours: shown lower-cased
      {L"red</color>", {}, L"4,4:red "},
      {L"a<br>b", {}, L"4,4:a |4,17:b"},
      {L"<title>T</title>d", {}, L"4,4:*T |-22|4,25:d"},
      {L"<img>0</img>x", icons, L"#0@6,4|33,7:x"},
      {L"<img>0</img>x", swapped, L"#1@6,4|33,7:x"},
      {L"<img>3</img>x", icons, L"31,7:x"},  // no such icon: the room stays
      {L"aaaa bbbb cccc", narrow, L"4,4:aaaa |4,17:bbbb |4,30:cccc"},
      // The key text goes up beside the title; the description below a rule,
      // with the title line at least 24 high.
      {L"Stop<img>1</img>Ends it (X)", icons,
       L"4,4:Stop |34,4:(X) |-28|#1@6,34|33,37:Ends |63,37:it "},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(LayoutHint(c.text, Measure, c.opt)), c.want) << c.text;
}

TEST(HintLayout, Size) {
  const THintLayout one = LayoutHint(L"ab", Measure, {});
  EXPECT_EQ(one.Width, 17);
  EXPECT_EQ(one.Height, 17);
  // One pixel beyond the last word.
  const THintLayout two = LayoutHint(L"ab cd", Measure, {});
  EXPECT_EQ(two.Width, 4 + 18 + 12 + 1);
  EXPECT_EQ(two.Height, 17);
  // A picture hint gets a little room more.
  THintOptions icons;
  icons.BigImages = true;
  icons.BigImageCount = 2;
  const THintLayout pic = LayoutHint(L"<img>0</img>ab", Measure, icons);
  EXPECT_EQ(pic.Height, 7 + 17 - 4 + 4);
  EXPECT_GT(pic.Width, 4 + 29 + 12);
}

TEST(HintLayout, PlacedByTheCursorAndKeptOnTheMonitor) {
  const TRect mon{0, 0, 1024, 768};
  struct Case {
    TPoint cursor;
    TPoint want;
  } cases[] = {
      {{100, 100}, {110, 120}},
      {{1000, 100}, {1024 - 200 - 10, 120}},  // near the right edge: to the left
      {{100, 740}, {110, 740 - 40 - 20}},     // near the bottom: above
      {{1000, 740}, {814, 680}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceHint(c.cursor, mon, 200, 40), c.want) << c.cursor.x << "," << c.cursor.y;
  // A monitor right of the first counts from its own edges.
  EXPECT_EQ(PlaceHint({2000, 100}, {1024, 0, 2048, 768}, 200, 40), (TPoint{2048 - 210, 120}));
}

}  // namespace
}  // namespace kq
