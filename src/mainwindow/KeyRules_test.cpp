// Which of the main window's key steps takes a key under which state, the
// snapping on release, the modifier flags and the search box's search.
#include "mainwindow/KeyRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

using A = TKeyAction;
using namespace keycode;
// One-letter names for the modifier bits keep the tables below readable; they combine with |, so C
// | L | S is all three held. L here is Alt and has nothing to do with the L prefix of the wide
// string literals.
constexpr uint8_t S = kKeyShift, L = kKeyAlt, C = kKeyCtrl;

// The actions of both phases as the window runs them (the extended hot keys
// take nothing here).
struct Outcome {
  // The member order matters: the tables below fill this struct by position and leave off trailing
  // values that equal the defaults. So {{A::SkinCycle}, false, false, false, 0, -1, -1} means no
  // index and a skin step of -1.
  std::vector<A> actions;
  bool consume = false, askExt = false, rest = false;
  int32_t maxSpeed = 0, index = -1, skinStep = 0;
};

// Runs the first phase and, only if that plan says to continue, the second phase on the same input
// and the same state. The state is changed in place, so calling this repeatedly with one state
// plays a sequence of keys.
Outcome Press(const TKeyDownInput& in, TMainFormState& st) {
  const TKeyDownPlan p = PlanKeyDown(in, st);
  Outcome o{p.Actions, p.Consume, p.AskExtHotKeys, p.Continue, p.MaxSpeedMiddle, p.Index, p.SkinStep};
  if (p.Continue) {
    const TKeyDownPlan r = PlanKeyDownRest(in, st);
    // Second-phase actions go behind those of the first, so a comparison with an expected list
    // also checks the order across the phases.
    o.actions.insert(o.actions.end(), r.Actions.begin(), r.Actions.end());
    o.consume = o.consume || r.Consume;
    // An index below 0 from the second phase leaves the first phase's value in place. The speed
    // range and skin step are taken from the first phase alone.
    if (r.Index >= 0) o.index = r.Index;
  }
  return o;
}

// Fields other than the key and modifiers keep the defaults of the input struct, so each case has
// to switch on the conditions it depends on.
TKeyDownInput Key(uint16_t key, uint8_t shift = 0) {
  TKeyDownInput in;
  in.Key = key;
  in.Shift = shift;
  return in;
}

// Table test of a single key press per case, covering the speed gesture, folder browser, search
// box, grid, expert switch and skin keys. An expected result of {} means no action, not consumed
// and not passed on, which leaves the key to the focused control.
TEST(KeyRules, EachStepTakesItsKeysInOrder) {
  struct Case {
    const char* what;
    TKeyDownInput in;
    // Kept apart from the input because the gesture is part of the window state, not of the key
    // event; the loop below copies it into the state.
    bool gesture;
    Outcome want;
  };
  // Takes the input by value, so the shared grid and folder inputs stay unchanged however many
  // cases start from them. Calls can be nested to apply several changes.
  auto with = [](TKeyDownInput in, auto change) {
    change(in);
    return in;
  };
  const TKeyDownInput grid = with(Key(Enter), [](TKeyDownInput& i) {
    i.PlayListVisible = i.GridFocused = i.FocusPL = true;
  });
  // FolderFocus is left at its default, which stands for nothing in the browser being focused;
  // cases that need a focused part set it themselves.
  const TKeyDownInput folder = with(Key(Down), [](TKeyDownInput& i) {
    i.AdvDir = i.PlayListVisible = i.FolderPanelShown = true;
  });
  // In these rows a key that goes on shows up twice: the continue flag is true and CommandKey,
  // added by the second phase, ends the action list. Keys written as F2 plus a number rely on the
  // function key codes being consecutive, so F2 + 3 is F5.
  const std::vector<Case> cases = {
      {"gesture: F7 sets and stores the widest range", Key(F7), true,
       {{A::RepostCursor, A::StoreMaxSpeed}, true, false, false, 1990}},
      {"gesture: Ctrl resets the range without storing", Key(Ctrl, C), true, {{A::RepostCursor}, true, false, false, 310}},
      {"gesture: F10 keeps the speed", Key(F10), true, {{}, true}},
      {"gesture: another key goes on", Key('B'), true, {{A::CommandKey}, false, false, true}},
      {"Ctrl+F5 with the global areas shows and stores the range", with(Key(F2 + 3, C), [](auto& i) { i.Global = true; }),
       false, {{A::ShowSpeedRange, A::StoreMaxSpeed}, true, false, false, 310}},
      {"Ctrl+Alt+F3: other modifiers do not matter", with(Key(F2 + 1, C | L), [](auto& i) { i.Global = true; }), false,
       {{A::ShowSpeedRange, A::StoreMaxSpeed}, true, false, false, 70}},
      {"Ctrl+F5 without the global areas is a command key", Key(F2 + 3, C), false, {{A::CommandKey}, false, false, true}},
      {"folder: Ctrl+Alt+Shift+letter on a ready drive", with(Key('D', C | L | S), [](auto& i) {
         i.AdvDir = i.PlayListVisible = i.DriveReady = true;
       }), false, {{A::FolderSelectDrive}}},
      {"folder: a drive that is not ready goes on", with(Key('D', C | L | S), [](auto& i) {
         // Same key and modifiers as the case before, but with DriveReady left unset, so the drive
         // state alone decides between selecting the drive and passing the key on.
         i.AdvDir = i.PlayListVisible = true;
       }), false, {{A::CommandKey}, false, false, true}},
      {"folder: Ctrl+Shift+3 picks the third filter", with(Key('3', C | S), [](auto& i) {
         // The filter index counts from 0, so the digit 3 is expected as index 2.
         i.AdvDir = i.PlayListVisible = true;
       }), false, {{A::FolderFilter}, false, false, false, 0, 2}},
      {"folder: Ctrl+Shift+] toggles both and goes on", with(Key(CloseBracket, C | S), [](auto& i) { i.AdvDir = true; }),
       false, {{A::FolderTreeWidth, A::FolderPanelSizes, A::CommandKey}, false, false, true}},
      {"folder: a focused browser list keeps Down", with(folder, [](auto& i) { i.FolderFocus = TFolderFocus::FileList; }),
       false, {}},
      {"folder: Down with nothing of the browser focused goes on", folder, false, {{A::CommandKey}, false, false, true}},
      {"folder: Down in the search edit finds the next match and reaches the command center",
       with(folder, [](auto& i) { i.FolderFocus = TFolderFocus::Edit; }), false,
       {{A::FolderTypeAhead, A::FolderKeyToCenter}, true, false, false, 0, 1}},
      {"folder: Up in the search edit finds the one above", with(with(folder, [](auto& i) { i.Key = Up; }), [](auto& i) {
         // For the type-ahead the index is a direction, not a position: 1 searches down and -1 up.
         i.FolderFocus = TFolderFocus::Edit;
       }), false, {{A::FolderTypeAhead, A::FolderKeyToCenter}, true, false, false, 0, -1}},
      {"folder: the play-selected key in an edit reaches the command center once", with(folder, [](auto& i) {
         // The continue flag is expected to stay false here. If the key also went on to the second
         // phase, CommandKey would follow and the same key would be handled twice.
         i.Key = Enter;
         i.Shift = C;
         i.FolderFocus = TFolderFocus::Edit;
         i.PlaysSelectedKey = true;
       }), false, {{A::FolderKeyToCenter}, true}},
      {"folder: a letter typed in an edit stays there", with(folder, [](auto& i) {
         i.Key = 'P';
         i.FolderFocus = TFolderFocus::Edit;
       }), false, {}},
      {"folder: Left in an edit moves its caret", with(folder, [](auto& i) {
         i.Key = Left;
         i.FolderFocus = TFolderFocus::Edit;
       }), false, {}},
      {"folder: Left goes to the command center, consumed", with(folder, [](auto& i) { i.Key = Left; }), false,
       {{A::FolderKeyToCenter}, true}},
      {"folder: Enter stays with the folder list", with(folder, [](auto& i) {
         // Enter depends on which list has the focus: the folder list keeps it, while the file
         // list in the next case lets it go on as a command.
         i.Key = Enter;
         i.FolderFocus = TFolderFocus::FolderList;
       }), false, {}},
      {"folder: Enter on the file list is a command key", with(folder, [](auto& i) {
         i.Key = Enter;
         i.FolderFocus = TFolderFocus::FileList;
       }), false, {{A::CommandKey}, false, false, true}},
      {"folder: Alt+Enter does not", with(folder, [](auto& i) {
         i.Key = Enter;
         i.Shift = L;
         i.FolderFocus = TFolderFocus::FolderList;
       }), false, {{A::CommandKey}, false, false, true}},
      {"folder: Backspace stays with the file list", with(folder, [](auto& i) {
         i.Key = Back;
         i.FolderFocus = TFolderFocus::FileList;
       }), false, {}},
      {"search box: Down searches on", with(Key(Down), [](auto& i) { i.SearchBoxFocused = true; }), false,
       {{A::SearchIdleRestart, A::SearchForward}}},
      {"search box: a letter reaches the box", with(Key('X'), [](auto& i) { i.SearchBoxFocused = true; }), false,
       {{A::SearchIdleRestart}}},
      {"grid: Enter plays the selection", grid, false, {{A::PlaySelection}, true}},
      {"grid: Enter without the focus setting is a command key", with(grid, [](auto& i) { i.FocusPL = false; }), false,
       {{A::CommandKey}, false, false, true}},
      {"grid: Alt+Enter is a command key", with(grid, [](auto& i) { i.Shift = L; }), false,
       {{A::CommandKey}, false, false, true}},
      {"expert switch flips and asks the extended keys", with(Key(F2 + 6), [](auto& i) { i.HotKeyEnableExpert = F2 + 6; }),
       false, {{A::ToggleExpert, A::CommandKey}, false, true, true}},
      {"expert switch turning them off asks nothing", with(Key(F2 + 6), [](auto& i) {
         // The pressed key must equal the configured switch key. ExpertHotKey holds the value
         // before the flip, so true here means the press turns the extended keys off and there is
         // nothing to ask them.
         i.HotKeyEnableExpert = F2 + 6;
         i.ExpertHotKey = true;
       }), false, {{A::ToggleExpert, A::CommandKey}, false, false, true}},
      {"skin hot key reloads, unconsumed", with(Key(116), [](auto& i) { i.SkinHotKeyEnable = true; }), false,
       {{A::SkinReload}}},
      {"skin hot key off is a command key", Key(116), false, {{A::CommandKey}, false, false, true}},
      {"Alt+skin key steps back", with(Key(116, L), [](auto& i) { i.SkinHotKeyEnable = true; }), false,
       {{A::SkinCycle}, false, false, false, 0, -1, -1}},
      {"Ctrl+Alt+skin key stays", with(Key(116, C | L), [](auto& i) { i.SkinHotKeyEnable = true; }), false,
       {{A::SkinCycle}, false, false, false, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    // A new state for each case keeps latches and modifier flags of one row from affecting the
    // next, so rows can be added or reordered freely.
    TMainFormState st;
    st.SpeedGesture = c.gesture;
    const Outcome o = Press(c.in, st);
    EXPECT_EQ(o.actions, c.want.actions) << c.what;
    EXPECT_EQ(o.consume, c.want.consume) << c.what;
    EXPECT_EQ(o.askExt, c.want.askExt) << c.what;
    EXPECT_EQ(o.rest, c.want.rest) << c.what;
    EXPECT_EQ(o.maxSpeed, c.want.maxSpeed) << c.what;
    EXPECT_EQ(o.index, c.want.index) << c.what;
    EXPECT_EQ(o.skinStep, c.want.skinStep) << c.what;
  }
}

// These keys pass the first phase and are decided in the second, where grid navigation, bookmark
// digits and fixed toggles compete with the key's own command.
TEST(KeyRules, GridDigitsAndFixedTogglesAfterTheExtendedKeys) {
  struct Case {
    const char* what;
    uint16_t key;
    uint8_t shift;
    // keyBound decides only some keys: a bound Home runs its command instead of moving the
    // selection, whereas a plain Up navigates the focused grid although it is bound.
    bool gridFocused, keyBound, fileLoaded, numberBook;
    std::vector<A> want;
    // Bookmark indexes count from 0, so the digit 2 gives 1 and the digit 9 gives 8; -1 means no
    // bookmark was chosen.
    int32_t index;
  };
  const std::vector<Case> cases = {
      {"grid Up moves the selection", Up, 0, true, true, false, true, {A::GridNavigate}, -1},
      {"grid Shift+Down too", Down, S, true, true, false, true, {A::GridNavigate}, -1},
      {"grid Ctrl+Down is a command", Down, C, true, true, false, true, {A::CommandKey}, -1},
      {"Up outside the grid is a command", Up, 0, false, true, false, true, {A::CommandKey}, -1},
      {"grid Home unbound selects the first row", Home, 0, true, false, false, true, {A::GridNavigate}, -1},
      {"grid Home bound runs its command", Home, 0, true, true, false, true, {A::CommandKey}, -1},
      {"grid Alt+End is a command", End, L, true, false, false, true, {A::CommandKey}, -1},
      {"digit 2 seeks to the second bookmark", '2', 0, false, false, true, true, {A::Bookmark}, 1},
      {"digit 9 to the ninth", '9', 0, true, false, true, true, {A::Bookmark}, 8},
      {"digit 0 is no bookmark", '0', 0, false, false, true, true, {A::CommandKey}, -1},
      {"a digit with nothing loaded is a command", '2', 0, false, false, false, true, {A::CommandKey}, -1},
      {"Shift+2 is a command", '2', S, false, false, true, true, {A::CommandKey}, -1},
      {"digits are commands with the setting off", '2', 0, false, false, true, false, {A::CommandKey}, -1},
      {"Ctrl+Shift+U: its command first, then URL monitoring", 'U', C | S, false, false, false, true,
       {A::CommandKey, A::ToggleUrlMonitoring}, -1},
      {"Ctrl+Shift+L reloads language and skin", 'L', C | S, true, false, false, true,
       {A::CommandKey, A::ReloadLangAndSkin}, -1},
  };
  for (const Case& c : cases) {
    TKeyDownInput in = Key(c.key, c.shift);
    in.GridFocused = c.gridFocused;
    in.KeyBound = c.keyBound;
    in.FileLoaded = c.fileLoaded;
    in.UseNumberBook = c.numberBook;
    TMainFormState st;
    const Outcome o = Press(in, st);
    EXPECT_EQ(o.actions, c.want) << c.what;
    EXPECT_FALSE(o.consume) << c.what;
    EXPECT_EQ(o.index, c.index) << c.what;
  }
}

// One state runs through the whole test, so the order of the presses is part of what is checked,
// and a step inserted in the middle can change later results.
TEST(KeyRules, GestureLatchAndModifierFlags) {
  TMainFormState st;
  st.SpeedGesture = true;
  Press(Key(F9), st);
  EXPECT_TRUE(st.SpeedLatched);
  Press(Key(F9), st);
  EXPECT_FALSE(st.SpeedLatched);
  // F9 toggles the latch, and the two presses above left it off. This third press turns it on
  // again, so that F10 has a latch to end.
  Press(Key(F9), st);
  Press(Key(F10), st);
  EXPECT_TRUE(st.SpeedKept);
  EXPECT_FALSE(st.SpeedLatched) << "keeping the speed ends the latch";
  st.SpeedGesture = false;

  // Down sets a flag; a lost key-up is mended by the next other key.
  Press(Key(Ctrl, C), st);
  Press(Key(Shift, C | S), st);
  EXPECT_TRUE(st.CtrlKeyDown && st.ShiftKeyDown);
  EXPECT_FALSE(st.AltKeyDown);
  // The event still reports Ctrl and Shift as held, yet both flags are expected to clear: on key
  // down an ordinary key resets them whatever its modifiers say.
  Press(Key('A', C | S), st);
  EXPECT_FALSE(st.CtrlKeyDown || st.ShiftKeyDown) << "a plain key clears them";
  Press(Key(Alt, L), st);
  EXPECT_TRUE(st.AltKeyDown);
  TKeyUpInput up;
  up.Key = Alt;
  PlanKeyUp(up, st);
  EXPECT_FALSE(st.AltKeyDown);
  up.Key = 'A';
  // Key up differs from key down: releasing an ordinary key copies the event's modifiers into the
  // flags. Ctrl and Alt therefore come on and Shift, absent here, stays off.
  up.Shift = C | L;
  PlanKeyUp(up, st);
  EXPECT_TRUE(st.CtrlKeyDown && st.AltKeyDown) << "other keys take the event's state";
  EXPECT_FALSE(st.ShiftKeyDown);

  // Step 10, and Ctrl's release during a gesture re-posts the cursor.
  Press(Key(LWin, L), st);
  EXPECT_TRUE(st.LWinPressed && st.AltIsPressed);
  Press(Key('Q'), st);
  EXPECT_FALSE(st.LWinPressed || st.AltIsPressed);
  st.SpeedGesture = true;
  // Clears the Ctrl and Alt bits left from the previous release, so only the key and the gesture
  // decide the result.
  up = {};
  up.Key = Ctrl;
  EXPECT_TRUE(PlanKeyUp(up, st).RepostCursor);
  up.Key = Shift;
  EXPECT_FALSE(PlanKeyUp(up, st).RepostCursor);
}

// Each call of PlanKeyUp may change SnapState, which the next call reads, so these expectations
// hold only in this order.
TEST(KeyRules, WindowsKeySnapsToHalvesAndDownRestoresThenMinimizes) {
  TMainFormState st;
  TKeyUpInput in;
  in.WinHeld = in.HasMonitor = true;
  // The area is 1381 - 100 = 1281 wide and 1000 - 40 = 960 high. Half of 1281 rounds down to 640,
  // so the left half starts at 100 and the right one at 100 + 640 = 740, leaving one pixel column
  // free at the right edge.
  in.WorkArea = {100, 40, 1381, 1000};  // an odd width; the top is not the screen's
  in.Key = Left;
  TKeyUpPlan p = PlanKeyUp(in, st);
  EXPECT_TRUE(p.Place && p.Pump);
  EXPECT_EQ(p.Left, 100);
  EXPECT_EQ(p.Top, 40);
  EXPECT_EQ(p.Width, 640);
  EXPECT_EQ(p.Height, 960);
  // SnapState is 1 after snapping left, 2 after snapping right and 0 when the window is not
  // snapped.
  EXPECT_EQ(st.SnapState, 1);
  in.Key = Right;
  p = PlanKeyUp(in, st);
  EXPECT_EQ(p.Left, 740);
  EXPECT_EQ(p.Top, 40);
  EXPECT_EQ(p.Width, 640);
  EXPECT_EQ(st.SnapState, 2);
  in.Key = Down;
  EXPECT_EQ(PlanKeyUp(in, st).Command, 205) << "a snapped window gets its own size back";
  EXPECT_EQ(st.SnapState, 0);
  // The input is the same as in the call before; the answer changes from 205 to 202 because that
  // call reset SnapState to 0.
  EXPECT_EQ(PlanKeyUp(in, st).Command, 202) << "then minimizes";
  in.MaximizedBy203 = true;
  EXPECT_EQ(PlanKeyUp(in, st).Command, 203) << "a maximized window is restored";
  in.Key = Up;
  EXPECT_EQ(PlanKeyUp(in, st).Command, 203);
  in.Key = 'K';
  p = PlanKeyUp(in, st);
  // Any key released with the Windows key held asks for the pump, but this one neither places the
  // window nor names a command; 0 stands for no command.
  EXPECT_TRUE(p.Pump && !p.Place && p.Command == 0);

  // Without a monitor there is no work area to halve, so the window must not be placed nor
  // recorded as snapped.
  in.HasMonitor = false;
  in.Key = Left;
  EXPECT_FALSE(PlanKeyUp(in, st).Place);
  EXPECT_EQ(st.SnapState, 0);
  in = {};
  in.Key = Left;
  p = PlanKeyUp(in, st);
  EXPECT_FALSE(p.Place || p.Pump);
}

TEST(KeyRules, SpeedRangesAndSkinWrap) {
  EXPECT_EQ(SpeedRangeOfKey(F2), 20);
  EXPECT_EQ(SpeedRangeOfKey(F7), 1990);
  // Keys just outside F2 to F7 give 0, which stands for no range.
  EXPECT_EQ(SpeedRangeOfKey(F2 - 1), 0);
  EXPECT_EQ(SpeedRangeOfKey(F7 + 1), 0);
  // The expected texts follow range / 10 + 1 for the upper speed: 310 gives 32, 1990 gives 200 and
  // 20 gives 3.
  EXPECT_EQ(SpeedRangeText(310), L"1x-32x");
  EXPECT_EQ(SpeedRangeText(1990), L"1x-200x");
  EXPECT_EQ(SpeedRangeText(20), L"1x-3x");
  // The arguments are the current index, the step and the number of skins: 2 + 1 in a list of 3
  // wraps to 0, and 0 - 1 wraps to 2.
  EXPECT_EQ(WrapSkinIndex(2, 1, 3), 0);
  EXPECT_EQ(WrapSkinIndex(0, -1, 3), 2);
  EXPECT_EQ(WrapSkinIndex(1, 0, 3), 1);
  EXPECT_EQ(WrapSkinIndex(-1, 1, 0), 0) << "an empty list";
  EXPECT_EQ(WrapSkinIndex(-1, -1, 0), 0);
}

TEST(KeyRules, SearchStagesInOrderEitherWay) {
  struct E {
    std::wstring name, path;
  };
  // The entries are chosen to collide: Berlin is a folder in entry 0 but part of the name in entry
  // 2, and entries 1 and 3 have Films and Summer in their paths in opposite order.
  const std::vector<E> list = {
      {L"intro.mkv", L"C:\\Films\\Berlin\\intro.mkv"},
      {L"Beach.mkv", L"C:\\Films\\Summer\\Beach.mkv"},
      {L"berlin night.mkv", L"C:\\Films\\berlin night.mkv"},
      {L"zoo.mkv", L"C:\\Summer Films\\zoo.mkv"},
      {L"Ёлка.mkv", L"C:\\Зима\\Ёлка.mkv"},
  };
  auto at = [&](int32_t i) { return TSearchEntry{list[static_cast<size_t>(i)].name, list[static_cast<size_t>(i)].path}; };
  EXPECT_EQ(SearchPlaylist(0, 4, L"ber", true, at), 2) << "a later name match beats an earlier path match";
  EXPECT_EQ(SearchPlaylist(0, 4, L"berlin\\", true, at), 0) << "then the path";
  EXPECT_EQ(SearchPlaylist(0, 4, L"berlin\\", false, at), -1) << "names only";
  EXPECT_EQ(SearchPlaylist(0, 4, L"films summer", true, at), 1) << "all words, in any place";
  // A first index above the last makes the search run downwards, so entry 3 is met before entry 1,
  // which the forward search found with the same words.
  EXPECT_EQ(SearchPlaylist(4, 0, L"films summer", true, at), 3) << "backward";
  EXPECT_EQ(SearchPlaylist(2, 4, L"beach", true, at), -1) << "only the range";
  EXPECT_EQ(SearchPlaylist(0, 4, L"ёл", true, at), 4) << "case ignored beyond ASCII";
  EXPECT_EQ(SearchPlaylist(0, 4, L"", true, at), -1);
  // Typing into the box of an empty list: 0..Count()-1 reads no entry.
  auto none = [](int32_t i) -> TSearchEntry {
    // ADD_FAILURE records the failure without leaving the function, so an empty entry is still
    // returned and the search can finish.
    ADD_FAILURE() << "entry " << i << " read";
    return {};
  };
  // For an empty list the range 0 to -1 looks like a backward search over two entries. It must be
  // refused before the reader is called, since neither index exists; the next line checks the same
  // range reversed.
  EXPECT_EQ(SearchPlaylist(0, -1, L"cli", true, none), -1);
  EXPECT_EQ(SearchPlaylist(-1, 0, L"cli", true, none), -1);
}

}  // namespace
}  // namespace kq
