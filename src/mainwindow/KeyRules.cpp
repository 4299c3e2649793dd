#include "mainwindow/KeyRules.h"

#include <algorithm>

#include "core/StringHelpers.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

using namespace keycode;

bool Held(uint8_t shift, uint8_t bits) { return (shift & bits) == bits; }
bool IsDigit(uint16_t key) { return key >= Digit1 && key <= Digit9; }
bool IsModifier(uint16_t key) { return key == Shift || key == Ctrl || key == Alt; }

TKeyDownPlan Ended(std::vector<TKeyAction> actions, bool consume) {
  TKeyDownPlan p;
  p.Actions = std::move(actions);
  p.Consume = consume;
  return p;
}

// Step 3: the folder browser's keys. True when the series ends here.
bool FolderKeys(const TKeyDownInput& in, TKeyDownPlan& p) {
  const uint16_t k = in.Key;
  const bool shift = Held(in.Shift, kKeyShift), ctrl = Held(in.Shift, kKeyCtrl), alt = Held(in.Shift, kKeyAlt);
  if (shift && ctrl && alt && k >= A && k <= Z && in.PlayListVisible && in.DriveReady) {
    p.Actions.push_back(TKeyAction::FolderSelectDrive);
    return true;
  }
  if (in.Shift == (kKeyShift | kKeyCtrl) && k >= Digit1 && k <= Digit5 && in.PlayListVisible) {
    p.Actions.push_back(TKeyAction::FolderFilter);
    p.Index = k - Digit1;
    return true;
  }
  if (k == CloseBracket) {
    if (shift) p.Actions.push_back(TKeyAction::FolderTreeWidth);
    if (ctrl) p.Actions.push_back(TKeyAction::FolderPanelSizes);
  }
  if (!in.FolderPanelShown || !in.PlayListVisible) return false;
  const TFolderFocus f = in.FolderFocus;
  // The panel's two edits: Up and Down find the next match of the search
  // text and also reach the command center, as does the key that plays the
  // selected file. Every other key is the edit's own: typing a name must not
  // run the commands bound to its letters (nor Esc end the program).
  if (f == TFolderFocus::Edit) {
    if (k == Up || k == Down) {
      p.Actions = {TKeyAction::FolderTypeAhead, TKeyAction::FolderKeyToCenter};
      p.Index = k == Down ? 1 : -1;
      p.Consume = true;
    } else if (in.PlaysSelectedKey) {
      p.Actions.push_back(TKeyAction::FolderKeyToCenter);
      p.Consume = true;
    }
    return true;
  }
  if (f != TFolderFocus::None && (k == Up || k == Down)) return true;
  // Enter opens the folder chosen in either folder list; on the file list it
  // is a command key like any other.
  if ((f == TFolderFocus::FolderList || f == TFolderFocus::List2) && k == Enter && !alt) return true;
  if ((f == TFolderFocus::FileList || f == TFolderFocus::List2) && k == Back) return true;
  if (k == Left || k == Right) {
    p.Actions.push_back(TKeyAction::FolderKeyToCenter);
    p.Consume = true;
    return true;
  }
  return false;
}

}  // namespace

bool TKeyDownPlan::Has(TKeyAction a) const { return std::find(Actions.begin(), Actions.end(), a) != Actions.end(); }

int32_t SpeedRangeOfKey(uint16_t key) {
  static constexpr int32_t kRange[] = {20, 70, 150, 310, 990, 1990};
  return key >= F2 && key <= F7 ? kRange[key - F2] : 0;
}

std::wstring SpeedRangeText(int32_t maxSpeedMiddle) {
  return L"1x-" + std::to_wstring(maxSpeedMiddle / 10 + 1) + L"x";
}

TKeyDownPlan PlanKeyDown(const TKeyDownInput& in, TMainFormState& st) {
  const uint16_t k = in.Key;
  const bool ctrl = Held(in.Shift, kKeyCtrl), alt = Held(in.Shift, kKeyAlt);

  // 1. Keys that steer a running speed gesture.
  if (st.SpeedGesture) {
    if (k == F9) {
      st.SpeedLatched = !st.SpeedLatched;
      return Ended({TKeyAction::RepostCursor}, true);
    }
    if (k == F10) {
      st.SpeedKept = true;
      st.SpeedLatched = false;
      return Ended({}, true);
    }
    if (const int32_t range = SpeedRangeOfKey(k); range || k == Ctrl || k == Alt) {
      TKeyDownPlan p = Ended({TKeyAction::RepostCursor}, true);
      p.MaxSpeedMiddle = range ? range : 310;
      if (range) p.Actions.push_back(TKeyAction::StoreMaxSpeed);
      return p;
    }
  }
  // 2. The gesture's range, chosen ahead.
  if (ctrl && in.Global) {
    if (const int32_t range = SpeedRangeOfKey(k)) {
      TKeyDownPlan p = Ended({TKeyAction::ShowSpeedRange, TKeyAction::StoreMaxSpeed}, true);
      p.MaxSpeedMiddle = range;
      return p;
    }
  }
  TKeyDownPlan p;
  // 3. Folder mode.
  if (in.AdvDir && FolderKeys(in, p)) return p;
  // 4. The playlist search box keeps every key but Up and Down.
  if (in.SearchBoxFocused) {
    p.Actions.push_back(TKeyAction::SearchIdleRestart);
    if (k == Down) p.Actions.push_back(TKeyAction::SearchForward);
    if (k == Up) p.Actions.push_back(TKeyAction::SearchBackward);
    return p;
  }
  // 5. Enter plays the grid's selection (Ctrl+Enter: full screen).
  if (in.PlayListVisible && in.GridFocused && in.FocusPL && !alt && k == Enter) {
    p.Actions.push_back(st.CtrlKeyDown ? TKeyAction::FullScreen : TKeyAction::PlaySelection);
    p.Consume = true;
    return p;
  }
  // 6. Modifier flags, as the wheel reads them.
  if (!IsModifier(k)) st.ShiftKeyDown = st.CtrlKeyDown = st.AltKeyDown = false;
  if (k == Shift) st.ShiftKeyDown = true;
  if (k == Ctrl) st.CtrlKeyDown = true;
  if (k == Alt) st.AltKeyDown = true;
  // 7. The expert switch.
  bool expert = in.ExpertHotKey;
  if (in.HotKeyEnableExpert != 0 && k == in.HotKeyEnableExpert) {
    p.Actions.push_back(TKeyAction::ToggleExpert);
    expert = !expert;
  }
  // 8. The skin hot key.
  if (in.SkinHotKeyEnable && k == in.SkinHotKey) {
    if (alt || ctrl) {
      p.Actions.push_back(TKeyAction::SkinCycle);
      p.SkinStep = (ctrl ? 1 : 0) - (alt ? 1 : 0);
    } else {
      p.Actions.push_back(TKeyAction::SkinReload);
    }
    return p;
  }
  // 9. The extended hot keys, then the rest.
  p.AskExtHotKeys = expert;
  p.Continue = true;
  return p;
}

TKeyDownPlan PlanKeyDownRest(const TKeyDownInput& in, TMainFormState& st) {
  const uint16_t k = in.Key;
  const bool shift = Held(in.Shift, kKeyShift), ctrl = Held(in.Shift, kKeyCtrl), alt = Held(in.Shift, kKeyAlt);
  TKeyDownPlan p;
  // 10.
  st.AltIsPressed = alt;
  st.LWinPressed = k == LWin;
  // 11. The grid moves its own selection; Home and End only when no command has them.
  if (in.GridFocused) {
    if ((k == Up || k == Down) && !ctrl && !alt) return Ended({TKeyAction::GridNavigate}, false);
    if ((k == Home || k == End) && !alt && !in.KeyBound) return Ended({TKeyAction::GridNavigate}, false);
  }
  // 12. Bookmark digits, else the command center.
  if (IsDigit(k) && in.UseNumberBook && in.Shift == 0 && in.FileLoaded) {
    p.Actions.push_back(TKeyAction::Bookmark);
    p.Index = k - Digit1;
  } else {
    p.Actions.push_back(TKeyAction::CommandKey);
  }
  // 13, 14: after a command bound to the same key.
  if (ctrl && shift && k == 'U') p.Actions.push_back(TKeyAction::ToggleUrlMonitoring);
  if (ctrl && shift && k == 'L') p.Actions.push_back(TKeyAction::ReloadLangAndSkin);
  return p;
}

int32_t WrapSkinIndex(int32_t index, int32_t step, int32_t count) {
  const int32_t i = index + step;
  if (i > count - 1) return 0;
  if (i < 0) return count - 1 < 0 ? 0 : count - 1;
  return i;
}

int32_t SearchPlaylist(int32_t from, int32_t to, std::wstring_view text, bool inPath,
                       const std::function<TSearchEntry(int32_t)>& entry) {
  // An empty list asks for the range 0..-1: no entry to read.
  if (text.empty() || from < 0 || to < 0) return -1;
  const std::wstring want = UpperCase(text);
  const int32_t dir = from <= to ? 1 : -1;
  for (int stage = 1; stage <= (inPath ? 3 : 1); ++stage) {
    for (int32_t i = from;; i += dir) {
      const TSearchEntry e = entry(i);
      bool hit = false;
      if (stage == 1) {
        hit = UpperCase(e.FileName).rfind(want, 0) == 0;
      } else {
        const std::wstring path = UpperCase(e.PathFileName);
        hit = stage == 2 ? path.find(want) != std::wstring::npos : ContainsAllWords(want, path);
      }
      if (hit) return i;
      if (i == to) break;
    }
  }
  return -1;
}

TKeyUpPlan PlanKeyUp(const TKeyUpInput& in, TMainFormState& st) {
  TKeyUpPlan p;
  const uint16_t k = in.Key;
  // 1. Snapping with a Windows key held.
  if (in.WinHeld) {
    const int32_t w = in.WorkArea.Right - in.WorkArea.Left, h = in.WorkArea.Bottom - in.WorkArea.Top;
    if ((k == Left || k == Right) && in.HasMonitor) {
      p.Place = true;
      p.Left = in.WorkArea.Left + (k == Right ? w / 2 : 0);
      p.Top = in.WorkArea.Top;
      p.Width = w / 2;
      p.Height = h;
      st.SnapState = k == Left ? 1 : 2;
    } else if (k == Up) {
      p.Command = 203;
    } else if (k == Down) {
      if (in.MaximizedBy203) {
        p.Command = 203;
      } else {
        p.Command = st.SnapState != 0 ? 205 : 202;
        st.SnapState = 0;
      }
    }
    p.Pump = true;
  }
  // 2. Modifier flags.
  if (IsModifier(k)) {
    p.RepostCursor = st.SpeedGesture && (k == Ctrl || k == Alt);
    if (k == Shift) st.ShiftKeyDown = false;
    if (k == Ctrl) st.CtrlKeyDown = false;
    if (k == Alt) st.AltKeyDown = false;
  } else {
    st.AltKeyDown = Held(in.Shift, kKeyAlt);
    st.CtrlKeyDown = Held(in.Shift, kKeyCtrl);
    st.ShiftKeyDown = Held(in.Shift, kKeyShift);
  }
  return p;
}

}  // namespace kq
