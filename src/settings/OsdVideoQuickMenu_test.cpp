/*
 * Pins down the functions that the video, OSD and quick menu settings rest on: snapping and
 * clamping of numbers, conversion between stored texts and shown ones, pixel smoothing, and the
 * editing and searching of a menu's entries. Most tests are pairs of input and expected result.
 * The quick menu tests follow a longer path: LoadMenuList turns a token list into entries with
 * texts, and StoreMenuList looks those texts up in the catalogue to get tokens back. Shown
 * supplies the texts, so the expectations depend on no language file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "settings/OsdPage.h"
#include "settings/QuickMenuLists.h"
#include "settings/VideoPage.h"

namespace kq {
namespace {

TEST(VideoPage, SpeedSnapsToItsStopsAndLabels) {
  // Up to 20 a value stays as it is; above that the stops are 20, 30, 40 and 80. The pairs sit on
  // both sides of each switch, and a value halfway goes down: 25 becomes 20 but 26 becomes 30, 60
  // becomes 40 but 61 becomes 80.
  const std::pair<int, int> cases[] = {{1, 1},   {13, 13}, {20, 20}, {21, 20}, {25, 20}, {26, 30}, {30, 30},
                                       {35, 30}, {36, 40}, {60, 40}, {61, 80}, {79, 80}, {80, 80}};
  for (auto [in, out] : cases) EXPECT_EQ(SnapSpeed(in), out) << in;
  // The sweep covers the values between the pairs above, so no input in the range can land off a
  // stop.
  for (int p = 1; p <= 80; ++p) {
    const int s = SnapSpeed(p);
    EXPECT_TRUE(s <= 20 || s == 30 || s == 40 || s == 80) << p;
  }
  // The speed is held in tenths, and the decimal is kept even when it is zero.
  EXPECT_EQ(SpeedLabel(13), L"x1.3");
  EXPECT_EQ(SpeedLabel(80), L"x8.0");
  EXPECT_EQ(SpeedLabel(5), L"x0.5");
}

TEST(VideoPage, StoredTextsBecomeListItemsAndBack) {
  // Both directions have a fallback: an unknown or empty code selects index 1, and an index of -1
  // still yields a code, so nothing empty gets stored.
  EXPECT_EQ(YoutubeQualityIndex(L"22"), 0);
  EXPECT_EQ(YoutubeQualityIndex(L"17"), 3);
  EXPECT_EQ(YoutubeQualityIndex(L"99"), 1) << "an unknown code shows 360p";
  EXPECT_EQ(YoutubeQualityIndex(L""), 1);
  EXPECT_EQ(YoutubeQualityCode(2), L"36");
  EXPECT_EQ(YoutubeQualityCode(-1), L"18") << "no selection";
  EXPECT_EQ(YoutubeQualityItems().size(), 4u);

  // A number above the range comes down to the last type, 3, while a negative number or a text
  // that is no number gives 0.
  EXPECT_EQ(RendererTypeShown(L"7"), 3);
  EXPECT_EQ(RendererTypeShown(L"abc"), 0);
  EXPECT_EQ(RendererTypeShown(L"-2"), 0);
  EXPECT_EQ(RendererTypeShown(L"1"), 1);
  // Types 0 and 1 enable opposite sets of controls; types 2 and 3 enable none of them.
  EXPECT_EQ(RendererEnables(0), (TRendererEnables{true, false, false}));
  EXPECT_EQ(RendererEnables(1), (TRendererEnables{false, true, true}));
  EXPECT_EQ(RendererEnables(2), TRendererEnables{});
  EXPECT_EQ(RendererEnables(3), TRendererEnables{});

  const auto bufs = EvrBufferItems();
  // The items run from 4 to 20 in ones, which makes 17, then from 25 to 60 in fives, which makes
  // 8. The size is asserted because the lines below index into the list.
  ASSERT_EQ(bufs.size(), 17u + 8u);
  EXPECT_EQ(bufs.front(), L"4");
  EXPECT_EQ(bufs[16], L"20");
  EXPECT_EQ(bufs[17], L"25");
  EXPECT_EQ(bufs.back(), L"60");
}

TEST(VideoPage, FieldsAreClampedAndFolderFallsBackToPictures) {
  EXPECT_EQ(ClampPreviewStep(5), 10);
  EXPECT_EQ(ClampPreviewStep(400000), 300000);
  EXPECT_EQ(ClampPreviewStep(1000), 1000);
  // A text that is no number gives the default 5, whereas a number outside 1 to 50 moves to the
  // nearer end, so 0 becomes 1 and not 5.
  EXPECT_EQ(DeltaZoomShown(L"abc"), L"5");
  EXPECT_EQ(DeltaZoomShown(L"0"), L"1");
  EXPECT_EQ(DeltaZoomShown(L"77"), L"50");
  EXPECT_EQ(DeltaZoomShown(L"12"), L"12");

  EXPECT_EQ(QualityColor(10), 0x0000FFu);
  // The shift binds tighter than the bar, so this is 213 in the low byte and 170 in the next,
  // 0x00AAD5.
  EXPECT_EQ(QualityColor(45), 213u | 170u << 8);
  EXPECT_EQ(QualityColor(80), 0x008000u);
  // Some qualities have no colour of their own, so the result must be tested before it is used.
  EXPECT_FALSE(QualityColor(30).has_value());
  EXPECT_FALSE(QualityColor(60).has_value());

  const std::wstring pics = L"C:\\users\\me\\Pictures";
  EXPECT_EQ(ScreenshotFolderToStore(L"", false, pics), L"C:\\users\\me\\Pictures\\Corvalyn");
  // A folder that does not exist and has a percent sign in its path is replaced by the one under
  // Pictures. The trailing backslash on the Pictures path must not be doubled when the name is
  // appended.
  EXPECT_EQ(ScreenshotFolderToStore(L"%TEMP%\\x", false, pics + L"\\"), L"C:\\users\\me\\Pictures\\Corvalyn");
  EXPECT_EQ(ScreenshotFolderToStore(L"D:\\shots", false, pics), L"D:\\shots") << "made as one level by the page";
  EXPECT_EQ(ScreenshotFolderToStore(L"D:\\100%", true, pics), L"D:\\100%") << "an existing folder stays";
  // The match is exact: 0xFF01FF is changed, its neighbour 0xFF01FE is not.
  EXPECT_EQ(PickedColor(0xFF01FF), 0xFF00FFu);
  EXPECT_EQ(PickedColor(0xFF01FE), 0xFF01FEu);
}

TEST(VideoPage, LiteralLineBreaksInAnyCaseBecomeRealOnes) {
  // The doubled backslashes put a real backslash and letter into the input, four characters for
  // each break. All four have to follow one another: the path with \raw and \new holds both halves
  // apart and stays, and so does a sequence cut off at the end of the text.
  EXPECT_EQ(ExpandLineBreaks(L"{TITLE} \\r\\nPosition"), L"{TITLE} \r\nPosition");
  EXPECT_EQ(ExpandLineBreaks(L"a\\R\\Nb\\r\\n"), L"a\r\nb\r\n");
  EXPECT_EQ(ExpandLineBreaks(L"c:\\raw\\new"), L"c:\\raw\\new");
  EXPECT_EQ(ExpandLineBreaks(L"end\\r\\"), L"end\\r\\");
}

TEST(OsdPage, TypeDurationsTagsAndHint) {
  // The first flag says whether messages are shown at all, the second whether they go with the
  // video. Writing the off type clears both, so a stored false and true comes back as false and
  // false.
  EXPECT_EQ(OsdTypeOf(false, true), otOff) << "off wins over with-video";
  EXPECT_EQ(OsdTypeOf(true, true), otWith);
  EXPECT_EQ(OsdTypeOf(true, false), otOver);
  EXPECT_EQ(OsdTypeKeys(otOff), std::make_pair(false, false));
  EXPECT_EQ(OsdTypeKeys(otWith), std::make_pair(true, true));
  EXPECT_EQ(OsdTypeKeys(otOver), std::make_pair(true, false));

  EXPECT_EQ(DurationOr(L"", 3), 3);
  EXPECT_EQ(DurationOr(L"x7", 5), 5);
  EXPECT_EQ(DurationOr(L"12", 3), 12);

  // Conditional tags come as an opening and closing pair with room between them; a plain tag
  // stands alone.
  EXPECT_EQ(TagText(L"IFHASVIDEO"), L"{IFHASVIDEO} .. {/IFHASVIDEO}");
  EXPECT_EQ(TagText(L"IFHASAUDIO"), L"{IFHASAUDIO} .. {/IFHASAUDIO}");
  EXPECT_EQ(TagText(L"TITLE"), L"{TITLE}");

  // The placeholder is replaced in either case and wherever it occurs, while a percent sign that
  // starts no placeholder is kept.
  EXPECT_EQ(PosDurHint(L"longer than %s min (%S)", 7), L"longer than 7 min (7)");
  EXPECT_EQ(PosDurHint(L"100%", 7), L"100%");
  // The 18 characters are 7 for the title tag, 8 for the format tag, a space and the two of the
  // line break.
  EXPECT_EQ(DefaultInfoTemplate().substr(0, 18), L"{TITLE}{FORMAT} \r\n");
}

// Three-byte pixels of one grey value each.
std::vector<uint8_t> Grey(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.insert(out.end(), 3, static_cast<uint8_t>(v));
  return out;
}

TEST(OsdPage, SmoothingMatchesGoldenBitmaps) {
  struct Case {
    const char* name;
    int w, h, strength;
    std::vector<uint8_t> in, out;
  };
  const Case cases[] = {
      // The row's last pixel sees the first as its right neighbour, already changed.
      {"row", 3, 1, 50, Grey({0, 100, 0}), Grey({50, 75, 50})},
      // Rows wrap too; later pixels see earlier results.
      {"square", 2, 2, 40, Grey({0, 90, 0, 0}), Grey({62, 71, 43, 62})},
      {"strength 0 keeps", 3, 1, 0, Grey({0, 100, 0}), Grey({0, 100, 0})},
      {"flat stays", 2, 2, 20, Grey({7, 7, 7, 7}), Grey({7, 7, 7, 7})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Smoothing changes the buffer in place, so each case works on a copy. The fourth argument is
    // the distance between rows in bytes, here without padding.
    std::vector<uint8_t> bits = c.in;
    SmoothPixels(bits.data(), c.w, c.h, c.w * 3, c.strength);
    EXPECT_EQ(bits, c.out);
  }
  // Colour bytes are pulled each on its own; in a two-pixel row the left
  // and right neighbour are one pixel, pulled twice.
  std::vector<uint8_t> rgb = {0, 0, 0, 200, 100, 0};
  // At strength 50 each pull covers half the remaining distance: the first byte goes from 0 to 100
  // to 150 on its way to 200, the second from 0 to 50 to 75 on its way to 100.
  SmoothPixels(rgb.data(), 2, 1, 6, 50);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{150, 75, 0, 200, 100, 0}));
}

// The brackets make a text differ from its token, so a mix-up of the two shows, while the token
// can still be read from it.
std::wstring Shown(const std::wstring& token) { return L"<" + token + L">"; }

TEST(QuickMenus, KeysDefaultsAndCatalogue) {
  EXPECT_EQ(QuickMenuItemsKey(0), L"Popup.KQC_PLAYBACK_STOP_PLAY.Items");
  EXPECT_EQ(QuickMenuEnablKey(13), L"Popup.PlayList.Enabl");
  EXPECT_EQ(QuickMenuCaptionKey(13), L"KQC.PL");
  EXPECT_EQ(QuickMenuCaptionKey(26), L"Command.355");
  EXPECT_FALSE(QuickMenus()[13].Enabled);
  EXPECT_EQ(QuickMenuLeftDefault(14), L"3160;-1;051;063") << "left click: without 277";
  EXPECT_EQ(QuickMenuRightDefault(14), L"3160;-1;051;277;063");
  EXPECT_EQ(QuickMenuLeftDefault(8), L"105;060");
  EXPECT_EQ(QuickMenuRightDefault(8), L"105;060;3155") << "3155 only from the right click";

  const auto cat = LoadMenuList(QuickMenuCatalogue(), Shown);
  ASSERT_EQ(cat.size(), 152u);
  size_t separators = 0;
  // Each comparison adds 0 or 1, so this counts the separators among the 152 entries and leaves
  // 132 commands.
  for (const TMpop& m : cat) separators += m.Num == L"-1";
  EXPECT_EQ(separators, 20u);
  // A separator's text is a fixed run of dashes; taken from Shown it would have been the bracketed
  // token.
  EXPECT_EQ(cat[0].Name, std::wstring(57, L'-'));
  EXPECT_EQ(cat[2], (TMpop{L"<059>", L"059"})) << "the token as written, leading zero kept";
  // Every default list's commands are in the catalogue (the playlist's and
  // the preferences' own extras too).
  for (int i = 0; i < kQuickMenus; ++i)
    for (const TMpop& m : LoadMenuList(QuickMenuRightDefault(i), Shown))
      EXPECT_EQ(MenuItemIdByName(cat, m.Name), m.Num) << i;
}

TEST(QuickMenus, StoringFindsTokensByTextAndTurnsUnknownsIntoSeparators) {
  const auto cat = LoadMenuList(QuickMenuCatalogue(), Shown);
  EXPECT_TRUE(LoadMenuList(L"", Shown).empty());
  EXPECT_EQ(StoreMenuList(cat, {}), L"");
  // The list holds a separator, a repeated command and a command the catalogue lacks, so one round
  // trip covers all three. Storing sees just the texts: the repeat survives, and the unknown text
  // finds no token.
  const auto list = LoadMenuList(L"3280;-1;059;059;9999", Shown);
  std::vector<std::wstring> lines;
  for (const TMpop& m : list) lines.push_back(m.Name);
  EXPECT_EQ(lines[3], L"<059>");
  EXPECT_EQ(lines[4], L"<9999>") << "shown with its text";
  EXPECT_EQ(StoreMenuList(cat, lines), L"3280;-1;059;059;-1") << "a command outside the catalogue becomes a separator";
  // A text shared by two commands stores the first in catalogue order.
  const auto same = [](const std::wstring& t) { return t == L"057" || t == L"058" ? std::wstring(L"Same") : t; };
  EXPECT_EQ(StoreMenuList(LoadMenuList(QuickMenuCatalogue(), same), {L"Same"}), L"057");
}

TEST(QuickMenus, EditingStepsAndButtonStates) {
  struct Case {
    const char* name;
    TMenuEdit before;
    std::function<void(TMenuEdit&)> step;
    TMenuEdit after;
  };
  const auto add = [](TMenuEdit& e) { AddEntry(e, L"N"); };
  // A new entry goes before the selected one, except that with the last entry selected it goes
  // after it. Without a selection it is appended, yet the selection becomes 0. Deleting keeps the
  // index, so the following entry becomes selected; it steps back when the last entry went and is
  // -1 once the list is empty. A move at either end changes nothing.
  const Case cases[] = {
      {"add to empty", {{}, -1}, add, {{L"N"}, 0}},
      {"add after last", {{L"a", L"b"}, 1}, add, {{L"a", L"b", L"N"}, 2}},
      {"add before selection", {{L"a", L"b"}, 0}, add, {{L"N", L"a", L"b"}, 0}},
      {"add without selection", {{L"a", L"b"}, -1}, add, {{L"a", L"b", L"N"}, 0}},
      {"delete middle", {{L"a", L"b", L"c"}, 1}, DeleteEntry, {{L"a", L"c"}, 1}},
      {"delete last", {{L"a", L"b", L"c"}, 2}, DeleteEntry, {{L"a", L"b"}, 1}},
      {"delete only", {{L"a"}, 0}, DeleteEntry, {{}, -1}},
      {"delete nothing selected", {{L"a"}, -1}, DeleteEntry, {{L"a"}, -1}},
      {"up", {{L"a", L"b"}, 1}, [](TMenuEdit& e) { MoveEntry(e, -1); }, {{L"b", L"a"}, 0}},
      {"up at top", {{L"a", L"b"}, 0}, [](TMenuEdit& e) { MoveEntry(e, -1); }, {{L"a", L"b"}, 0}},
      {"down", {{L"a", L"b"}, 0}, [](TMenuEdit& e) { MoveEntry(e, 1); }, {{L"b", L"a"}, 1}},
      {"down at end", {{L"a", L"b"}, 1}, [](TMenuEdit& e) { MoveEntry(e, 1); }, {{L"a", L"b"}, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuEdit e = c.before;
    c.step(e);
    EXPECT_EQ(e, c.after);
  }
  // The first flag needs an entry above the selection, the second one below it, and the third just
  // a selection. A single entry therefore allows the third alone.
  EXPECT_EQ(MenuButtons({{}, -1}), (TMenuButtons{false, false, false}));
  EXPECT_EQ(MenuButtons({{L"a"}, 0}), (TMenuButtons{false, false, true}));
  EXPECT_EQ(MenuButtons({{L"a", L"b", L"c"}, 1}), (TMenuButtons{true, true, true}));
  EXPECT_EQ(MenuButtons({{L"a", L"b", L"c"}, 2}), (TMenuButtons{true, false, true}));
}

TEST(QuickMenus, SearchWalksMatchesOrStepsByOne) {
  const std::vector<std::wstring> lines = {L"Play", L"Subtitles on", L"Stop", L"Next SUB", L"Sound", L"subs off"};
  // The search ignores case and matches inside a text too, so the hits for this word are 1, 3 and
  // 5.
  EXPECT_EQ(FindFirst(lines, L"sub"), 1);
  EXPECT_EQ(FindFirst(lines, L"zzz"), -1);
  EXPECT_EQ(FindFirst(lines, L""), -1);
  int sel = FindFirst(lines, L"sub");
  sel = FindNext(lines, sel, L"sub", true);
  EXPECT_EQ(sel, 3);
  sel = FindNext(lines, sel, L"sub", true);
  EXPECT_EQ(sel, 5);
  EXPECT_EQ(FindNext(lines, sel, L"sub", true), 5) << "none below: stays";
  EXPECT_EQ(FindNext(lines, 5, L"sub", false), 3);
  // With an empty search text the step goes to the neighbouring line instead of the next match,
  // and stops at both ends.
  EXPECT_EQ(FindNext(lines, 2, L"", true), 3);
  EXPECT_EQ(FindNext(lines, 0, L"", false), 0);
  EXPECT_EQ(FindNext(lines, 5, L"", true), 5);
}

}  // namespace
}  // namespace kq
