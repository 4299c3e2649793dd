#pragma once
// What a key does in the main window: the fixed series of special keys the
// window handles before the command center, and the Windows-key snapping on
// release, decided over the window's state. The window feeds in what it knows
// at the key and runs the actions in the order given. Platform-free.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/MainFormState.h"

namespace kq {

// Shift-state bits of a key event, as the window's events carry them.
inline constexpr uint8_t kKeyShift = 1, kKeyAlt = 2, kKeyCtrl = 4;

// Virtual-key codes the rules name (the system's values).
namespace keycode {
inline constexpr uint16_t Back = 8, Enter = 13, Shift = 16, Ctrl = 17, Alt = 18, End = 35, Home = 36, Left = 37,
                          Up = 38, Right = 39, Down = 40, Digit1 = 49, Digit5 = 53, Digit9 = 57, A = 65, Z = 90,
                          LWin = 91, RWin = 92, F2 = 113, F7 = 118, F9 = 120, F10 = 121, CloseBracket = 221;
}

// Which control of the folder browser has the focus.
enum class TFolderFocus : uint8_t { None, FileList, FolderList, FilterCombo, DriveCombo, List1, List2, Edit };

// What the window knows when a key goes down.
struct TKeyDownInput {
  uint16_t Key = 0;
  uint8_t Shift = 0;
  // Settings.
  bool Global = false;  // "Mouse.Area.Global"
  bool AdvDir = false;  // folder mode
  bool FocusPL = false;
  bool SkinHotKeyEnable = false;
  bool ExpertHotKey = false;
  bool UseNumberBook = true;
  int32_t HotKeyEnableExpert = 0;  // 0: no switch key
  int32_t SkinHotKey = 116;
  // The window.
  bool PlayListVisible = false;
  bool DriveReady = false;  // the letter key names a ready drive
  bool FolderPanelShown = false;
  TFolderFocus FolderFocus = TFolderFocus::None;
  bool SearchBoxFocused = false;
  bool GridFocused = false;  // the grid exists, shows and has the focus
  bool KeyBound = false;     // the command center has a command for the key text
  bool PlaysSelectedKey = false;  // the key text is bound to command 253 (play the folder's selected file)
  bool FileLoaded = false;
};

enum class TKeyAction : uint8_t {
  RepostCursor,       // the mouse move recomputes the speed gesture at once
  StoreMaxSpeed,      // "Nastr.MaxSpeedMiddle" := the plan's MaxSpeedMiddle
  ShowSpeedRange,     // the range on the OSD
  FolderSelectDrive,  // the key's letter
  FolderFilter,       // the plan's Index
  FolderTreeWidth,
  FolderPanelSizes,
  FolderKeyToCenter,  // the key text to the command center
  FolderTypeAhead,    // the next (Index 1) or previous (-1) row matching the search edit
  SearchIdleRestart,
  SearchForward,
  SearchBackward,
  FullScreen,     // command 204
  PlaySelection,  // the grid's selection plays
  ToggleExpert,   // "ExtHotKey.ExpertHotKey" flips, shown on the OSD
  SkinCycle,      // the plan's SkinStep through the installed skins, then reload
  SkinReload,
  GridNavigate,   // the grid moves its selection by the key itself
  Bookmark,       // seek to the playing entry's bookmark Index
  CommandKey,     // the key text to the command center
  ToggleUrlMonitoring,
  ReloadLangAndSkin,
};

struct TKeyDownPlan {
  std::vector<TKeyAction> Actions;  // in the order to run
  bool Consume = false;             // the focused control does not see the key
  int32_t MaxSpeedMiddle = 0;       // the new gesture range; 0 unchanged
  int32_t Index = -1;               // FolderFilter: item; Bookmark: bookmark
  int32_t SkinStep = 0;             // SkinCycle: -1 back, 1 forward, 0 the same skin
  bool AskExtHotKeys = false;       // the extended hot keys are asked next; a taken key is consumed
  bool Continue = false;            // PlanKeyDownRest runs after the extended hot keys
  bool Has(TKeyAction a) const;
};

// The gesture range F2..F7 choose; 0 for any other key.
int32_t SpeedRangeOfKey(uint16_t key);
// "1x-32x" for 310.
std::wstring SpeedRangeText(int32_t maxSpeedMiddle);

// Steps up to the extended hot keys; writes the speed gesture's and the
// modifier flags into `st`.
TKeyDownPlan PlanKeyDown(const TKeyDownInput& in, TMainFormState& st);
// The steps after the extended hot keys, for a key they did not take.
TKeyDownPlan PlanKeyDownRest(const TKeyDownInput& in, TMainFormState& st);

// The skin index after a step through `count` skins; past either end it wraps.
int32_t WrapSkinIndex(int32_t index, int32_t step, int32_t count);

// The playlist search of the search box: from `from` to `to` (either way,
// both included), the first entry whose upper-cased name begins with the
// upper-cased text, else (with `inPath`) whose path contains it, else whose
// path holds all its blank-separated words. -1 when none.
struct TSearchEntry {
  std::wstring_view FileName, PathFileName;
};
int32_t SearchPlaylist(int32_t from, int32_t to, std::wstring_view text, bool inPath,
                       const std::function<TSearchEntry(int32_t)>& entry);

// What the window knows when a key goes up.
struct TKeyUpInput {
  uint16_t Key = 0;
  uint8_t Shift = 0;
  bool WinHeld = false;       // a Windows key is down now
  bool HasMonitor = false;    // the window has a nearest monitor
  TMainRect WorkArea;         // its work area
  bool MaximizedBy203 = false;
};

struct TKeyUpPlan {
  bool Place = false;  // the window goes to Bounds
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t Command = 0;  // run through the executor; 0 none
  bool Pump = false;    // pending window messages are handled once
  bool RepostCursor = false;
};

TKeyUpPlan PlanKeyUp(const TKeyUpInput& in, TMainFormState& st);

}  // namespace kq
