#pragma once
// The extended ("expert") hot keys as rules without a window: their
// settings, the choice of a mode, the number entry and the values each
// mode's number and step keys give.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/MainFormState.h"

namespace kq {

constexpr int kExtModes = 19;

struct TExtHotKeySettings {
  bool Notebook = false;  // the top-row digits are the number keys
  int Mode = 1;           // the current mode (RejimNumKey), 0 none
  std::array<uint8_t, kExtModes + 1> UserRejims{};  // [slot] = mode; [0] unused
  std::array<std::array<int32_t, 2>, kExtModes + 1> Deltas{};  // [mode] = {step1, step2}
  bool HotKeyEnableExpert = false;
  int KeyMinus = 109, KeyPlus = 107, RejimsIncKey = 0, RejimsDecKey = 0;
  std::array<uint16_t, 11> SlotKeys{};  // [1..10]
  std::array<uint16_t, 10> NumKeys{};   // [digit]
};

// Reads the settings through `readInt` (the preference's integer) and
// clamps the steps into their limits.
TExtHotKeySettings ReadExtHotKeySettings(const std::function<int32_t(const std::wstring&)>& readInt);

// What a half-typed entry and the last choices keep between keys.
struct TExtHotKeyEntry {
  int CurSlot = 0;
  int EntryValue = 0;
  int EntryKind = 0;  // 1 a plain digit, 2 a Ctrl entry
  bool PendingDigit = false;
  uint16_t FirstDigitKey = 0;
  int MoveStepLevel = 1;
  // Set from a jump-by-seconds number (v x 10) and to 1 by the playlist toggle.
  int DeltaXMove = 0;
};

struct TExtKeyDecision {
  enum class TKind { None, Swallow, ListTop, ListBottom, SelectFirst, SelectLast, ModeChosen, EmptySlot, FitWindow, Act };
  TKind Kind = TKind::None;
  bool Number = false;  // Act: the mode's number action (Digit, Sign)
  bool Step = false;    // Act: the mode's step action (Plus, Level), also when the number action passes
  int Digit = 0, Sign = 1, Level = 1;
  bool Plus = false;
  // A number or slot key: the folder mode's file list must not act on it.
  bool KeepFromList = false;
};

// The key-down filter's stages for `key` with the modifiers held; `mode`
// changes when a slot or cycle key chooses one.
TExtKeyDecision DecideExtHotKey(const TExtHotKeySettings& s, TExtHotKeyEntry& e, int& mode, uint16_t key, bool shift,
                                bool alt, bool ctrl, bool playlistShown);

// A rate in tenths as the speed texts show it: "x1.5".
std::wstring RateText(int rateTenths);
// The mode message: "3." and the mode's name.
std::wstring ExtModeMessage(int slot, const std::wstring& name);

// Values of the modes' number actions (kind and v of the entry, the digit
// of the key, s = -1 with Alt) and steps.
int ExtVolume(int kind, int v, int current);
int ExtVolumeStep(int current, int step, bool plus, int maxVolume);
int64_t ExtJumpMs(int mode, int kind, int v, int digit);
int ExtSpeedRate(int mode, int kind, int v, int digit, bool alt);
int ExtSpeedStep(int rate, int step, bool plus);
int ExtDelayMs(int kind, int v, int s, int current);

// Mode 4: the window's place for a key-pad digit: a snap to the work area's
// edge, corner or centre (kind 1) or a move by `step` held inside it (kind 2).
TMainRect ExtWindowPlace(int kind, int digit, const TMainRect& window, const TMainRect& work, int step);
// Mode 5: the window's size from a number; `designSize` when it asks for
// the window's own size (command 205) instead.
TMainRect ExtWindowSize(int kind, int v, const TMainRect& window, const TMainRect& work, bool captionShown,
                        bool& designSize);
TMainRect ExtWindowSizeStep(const TMainRect& window, const TMainRect& work, int step, bool plus, bool alt);
// Modes 7, 8, 9: brightness, contrast, saturation from a number, and
// the limits of their steps.
int ExtPictureValue(int mode, int kind, int v, int current);
int ExtPictureStep(int mode, int current, int step, bool plus);
// Mode 6: the zoom (percent) from a number and by a step.
int ExtZoom(int kind, int v, int current, int minZoom, int maxZoom);
int ExtZoomStep(int current, int step, bool plus, int minZoom, int maxZoom);
// Mode 6 with Alt: the picture's offset moved 100 by a key-pad digit (5
// centres it), held where the zoomed picture still covers the panel.
void ExtPan(int digit, int zoomX, int zoomY, int panelW, int panelH, int32_t& ofsX, int32_t& ofsY);
// Modes 15, 16, 17: a picture angle (degrees) from a number (s = -1 with
// Alt) and by a step; `skipQuarter` for X and Y, which pass over +-90 and +-270.
int ExtAngle(int kind, int v, int s, int angle);
int ExtAngleStep(int angle, int step, bool plus, bool skipQuarter);
// Mode 18: a fast scan over S seconds of media: its rate (tenths) and how
// many 100 ms ticks it lasts.
void ExtScan(int kind, int v, int digit, bool alt, int& rate, int& ticks);
// Mode 19: the docked playlist's width.
int ExtPlaylistWidth(int kind, int v, int windowWidth, int minVideoWidth);
int ExtPlaylistWidthStep(int width, int step, bool plus, int windowWidth, int minVideoWidth);
// Mode 19 with Alt: the folder mode's tree beside its files, inside the
// docked playlist's width.
int ExtTreeWidth(int kind, int v, int playlistWidth);
int ExtTreeWidthStep(int width, int step, bool plus, int playlistWidth);

}  // namespace kq
