#pragma once
// The main window's settings cache: every preference the window's parts read,
// held in memory and refilled in one pass by Update. The plain fields come
// from SettingsCache.def; the derived values and the window's shared state
// follow. Window work the pass triggers goes through ISettingsHost, so the
// pass runs and is tested without a window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kq {

class CXMLPrefs;

// Text to integer, clamped: v is the value read up to the first character
// that does not belong; above hi gives hi, below lo gives lo, otherwise a
// malformed text gives 0 and a valid one v.
int32_t StrToIntClamp(std::wstring_view text, int32_t lo, int32_t hi);
// 0 unless the whole text is a valid 32-bit integer.
int64_t StrToInt64Safe(std::wstring_view text);
// "" -> "00", "7" -> "07", longer texts unchanged.
std::wstring PadTwoDigits(std::wstring_view text);
// A clipboard text the clipboard monitor would take for a link.
bool IsClipboardUrl(std::wstring_view text);

struct TClockTime {
  uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The window's geometry the minimal time line is placed in.
struct TMinTLFrame {
  int formWidth = 0, formHeight = 0, panelHeight = 0;
  bool fullScreen = false;
};
struct TMinTLPlace {
  int top = 0, width = 0, height = 0;
  int32_t colorLeft = 0, colorRight = 0;
};

// What the pass asks of the window and the rest of the program.
class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  virtual std::wstring PrefsDir() = 0;
  virtual std::wstring Text(const std::wstring& key) = 0;  // language text
  virtual std::wstring ClipboardText() = 0;
  virtual TClockTime LocalTime() = 0;
  virtual void ReadMouseAreas() = 0;
  virtual void ReadExtHotKeys() = 0;
  virtual void EnableChapterPosTimer(bool on) = 0;
  virtual void ShowSearchBox(bool visible) = 0;
  virtual void EnableDeleteFileTimer(bool on) = 0;
  virtual void CreateRegulatorHost() = 0;  // once; later calls do nothing
  virtual void ReadRegulators() = 0;
  virtual TMinTLFrame MinTimeLineFrame() = 0;
  virtual void HideMinTimeLine() = 0;
  virtual void PlaceMinTimeLine(const TMinTLPlace& place) = 0;
  virtual bool SetTrayHook() = 0;
  virtual void RemoveTrayHook() = 0;
  virtual void Log(const std::wstring& line) = 0;
};

#define KQ_SETTING_TYPE_Bool bool
#define KQ_SETTING_TYPE_Int int32_t
#define KQ_SETTING_TYPE_Byte uint8_t
#define KQ_SETTING_TYPE_Str std::wstring

struct TSettingsCache {
#define KQ_SETTING(kind, field, key, def) KQ_SETTING_TYPE_##kind field = def;
#include "mainwindow/SettingsCache.def"
#undef KQ_SETTING

  // Derived and converted values.
  int32_t stMinDuration = 300000;  // ms
  int32_t stMaxWidthResize = 0, stMaxHeightResize = 0;
  int32_t stRendPitchList = 1000;
  int32_t stMinWidthPL = 160;
  int32_t stPlayTimeHistory = 30;  // s
  std::wstring stGetPrefsDir;
  std::wstring stTimeAlarma = L" 07:00";
  bool varPreview_KeyFrame = true;
  std::wstring stSearchDemoText;
  bool stEnableSkinDouble = false;
  std::wstring stRec, stIn;
  std::wstring stRrFNTemplate, stRadioPlayPath, stHistoryPath;
  int32_t stShortDur = 1800000;  // ms
  int32_t stTLDelta1 = 5, stTLDelta2 = 30, stTLDelta3 = 60;  // s
  bool stMinTLWindow = true;
  int32_t stAngleX = 0, stAngleY = 0, stAngleZ = 0;

  // The main window's shared state the pass writes.
  int32_t SizeSleep = 100;  // ms
  std::wstring AreaGrid[4][2];
  int32_t RendPitchList = 0;
  bool DeltaActive = false;
  int32_t DeltaH220 = 220;
  int32_t MinWidthPL = 160;
  int32_t WidthPLOkno = 50, WidthPLFS = 50;
  int32_t HistoryFilterType = -1;
  int32_t SearchTimeOut = 5;
  int32_t MaxSpeedMiddle = 310;
  int32_t HistoryRazdelFilter[7] = {};
  std::wstring HistoryRazdelText[7];
  int32_t TrayLeftAction = 0, TrayLeftDblAction = 0, TrayMiddleAction = 0;
  std::wstring LastClipboardUrl;
  bool MinTLAllowed = false;
  bool BoostAllowed = false;
  int32_t CyclicRestartSec = 0;
  bool TrayHookSet = false;
  uint16_t AlarmLastHour = 0;
  TClockTime AlarmNow;
  int32_t MaxVolume = 300, MaxBoost = 20;

  // One full pass: reads every key, derives, and applies the side effects in
  // their fixed order. Never saves the document.
  void Update(CXMLPrefs& prefs, ISettingsHost& host);
};

// The running program's cache (MainFormSettings_win.cpp): the one the main
// window's pass fills; the one listener that follows each pass (nullptr to
// stop); the tray hook's removal at shut-down, while it is set.
TSettingsCache& MainSettings();
void OnMainSettingsUpdated(std::function<void()> listener);
void RemoveTrayHookAtExit();

}  // namespace kq
