/*
 * Rebuilds the cached settings from the preferences in one ordered pass. A table read fills most
 * fields with raw values, then later steps bound them, derive others from them and write some
 * corrected values back to the preferences. What needs the window, timers, clipboard, translated
 * texts or the tray hook goes through the host interface. The cache object outlives a pass, so the
 * tray-hook flag and the last clipboard link carry over from one update to the next.
 */
#include "mainwindow/SettingsCache.h"

#include <algorithm>
#include <climits>

#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/NumberText.h"
#include "platform/TextCase.h"

namespace kq {

// The bounds are tested before the parse verdict, so a parsed value outside them is clamped even
// when the text is malformed. Malformed text whose value lies within the bounds gives 0.
int32_t StrToIntClamp(std::wstring_view text, int32_t lo, int32_t hi) {
  const IntParse r = ParseLeadingInt32(text);
  if (r.value > hi) return hi;
  if (r.value < lo) return lo;
  return r.wellFormed ? static_cast<int32_t>(r.value) : 0;
}

// The text has to pass both parsers; failing either gives 0.
int64_t StrToInt64Safe(std::wstring_view text) {
  if (!ParseLeadingInt32(text).wellFormed) return 0;
  int64_t wide = 0;
  return TryStrToInt64(text, wide) ? wide : 0;
}

// "" becomes "00" and "5" becomes "05"; longer text such as "123" is returned whole, not cut.
std::wstring PadTwoDigits(std::wstring_view text) {
  if (text.empty()) return L"00";
  if (text.size() == 1) return L"0" + std::wstring(text);
  return std::wstring(text);
}

namespace {

// The main domain label of the video site the link resolver handles.
constexpr std::wstring_view kVideoSiteLabel = L"youtube.";

// An empty path stays empty, so it does not turn into the root "\" and later tests for an empty
// folder still work.
std::wstring WithBackslash(std::wstring s) {
  if (!s.empty() && s.back() != L'\\') s += L'\\';
  return s;
}

// The pass's steps, in their order; each uses only what was read before it.
class TPass {
 public:
  TPass(TSettingsCache& c, CXMLPrefs& p, ISettingsHost& h) : c_(c), p_(p), h_(h) {}

  // The table read goes first because later steps correct its fields in place. History has to
  // precede Folders, which falls back on the preferences folder stored there.
  void Run() {
    ReadTable();
    Timing();
    MouseAreas();
    Sizes();
    History();
    TimersAndTexts();
    Folders();
    Clipboard();
    ShortFilesAndTimeLine();
    MinTimeLine();
    SoundAndRestart();
    TrayHook();
  }

 private:
  void ReadTable() {
#define KQ_READ_Bool(key) p_.ReadBool(key)
#define KQ_READ_Int(key) p_.ReadInteger(key)
// Keeps the low eight bits instead of clamping: a stored 300 becomes 44.
#define KQ_READ_Byte(key) static_cast<uint8_t>(p_.ReadInteger(key) & 0xFF)
#define KQ_READ_Str(key) p_.ReadString(key)
// Each table entry expands to one assignment; `kind` is pasted onto KQ_READ_ to choose the reader,
// and `def` is not used here.
#define KQ_SETTING(kind, field, key, def) c_.field = KQ_READ_##kind(key);
#include "mainwindow/SettingsCache.def"
#undef KQ_SETTING
  }

  // Steps 1-3: the playlist's pause between entries, the mouse-area grid, the
  // information OSD's minimum duration.
  void Timing() {
    const int32_t sleep = p_.ReadInteger(L"Nastr.SizeSleep");
    // A pause out of range is replaced, not clamped: both 0 and 20000 give 1000.
    c_.SizeSleep = sleep >= 1 && sleep <= 10000 ? sleep : 1000;
    const std::wstring dxl = p_.ReadString(L"Mouse.AreaSize.DxL"), dxr = p_.ReadString(L"Mouse.AreaSize.DxR");
    const std::wstring dyt = p_.ReadString(L"Mouse.AreaSize.DyT"), dyb = p_.ReadString(L"Mouse.AreaSize.DyB");
    c_.AreaGrid[0][0] = L"0", c_.AreaGrid[0][1] = L"0";
    // The grid holds texts, x first and y second. Stored sizes of 20 and 15 give "20%" and "15%"
    // here, and the next row puts a minus sign before its own pair.
    c_.AreaGrid[1][0] = dxl + L"%", c_.AreaGrid[1][1] = dyt + L"%";
    c_.AreaGrid[2][0] = L"-" + dxr + L"%", c_.AreaGrid[2][1] = L"-" + dyb + L"%";
    c_.AreaGrid[3][0] = L"-1", c_.AreaGrid[3][1] = L"-1";
    // Held in 64 bits because the product with 60000 passes the 32-bit limit from 35792 minutes
    // on. The result stays between one minute and one hour, so 0 gives 60000.
    const int64_t minutes = p_.ReadInteger(L"OSD.Info.MinDuration");
    c_.stMinDuration = static_cast<int32_t>(std::clamp<int64_t>(minutes * 60000, 60000, 3600000));
  }

  // Steps 4-7.
  void MouseAreas() {
    c_.stMaxWidthResize = StrToIntClamp(p_.ReadString(L"OnOpen.MaxWidthResize"), -2147483646, 2147483646);
    c_.stMaxHeightResize = StrToIntClamp(p_.ReadString(L"OnOpen.MaxHeightResize"), -2147483646, 2147483646);
    if (c_.stGlobal) h_.ReadMouseAreas();
    c_.stRendPitchList = c_.RendPitchList = p_.ReadInteger(L"Video.PitchList");
    c_.DeltaActive = p_.ReadBool(L"Nastr.DeltaActive");
    if (c_.stExpertHotKey) h_.ReadExtHotKeys();
  }

  // Steps 8-11.
  void Sizes() {
    c_.DeltaH220 = StrToIntClamp(p_.ReadString(L"Nastr.Size.DeltaH220"), 1, 2147483646);
    c_.stMinWidthPL = StrToIntClamp(p_.ReadString(L"Nastr.Size.MinWidthPL"), 50, 500);
    if (c_.stSkinV.empty()) c_.stSkinV = L"<KQRurez>";
    p_.WriteBool(L"OnOpen.OnlyOneOpenFile", p_.ReadBool(L"OnOpen.OnlyOneOpenFile"));
    c_.MinWidthPL = c_.stMinWidthPL;
    // Both widths are raised to the minimum set above, so that line has to run first.
    c_.WidthPLOkno = std::max(p_.ReadInteger(L"Nastr.Size.WidthPLOkno"), c_.stMinWidthPL);
    c_.WidthPLFS = std::max(p_.ReadInteger(L"Nastr.Size.WidthPLFS"), c_.stMinWidthPL);
  }

  // Steps 12-16.
  void History() {
    c_.stPlayTimeHistory = p_.ReadInteger(L"History.PlayTimeHistory");
    // Written back only when out of range: a stored 5 becomes 10 both here and in the preferences.
    if (c_.stPlayTimeHistory < 10 || c_.stPlayTimeHistory > 3600) {
      c_.stPlayTimeHistory = std::clamp(c_.stPlayTimeHistory, 10, 3600);
      p_.WriteInteger(L"History.PlayTimeHistory", c_.stPlayTimeHistory);
    }
    c_.stGetPrefsDir = WithBackslash(h_.PrefsDir());
    c_.stPlayListAudioFontSize = std::clamp<uint8_t>(c_.stPlayListAudioFontSize, 7, 30);
    c_.stPlayListTypLoad = std::clamp(c_.stPlayListTypLoad, 0, 2);
    c_.HistoryFilterType = -1;
    c_.SearchTimeOut = p_.ReadInteger(L"Playlist.SearchTimeOut");
  }

  // Steps 17-30.
  void TimersAndTexts() {
    h_.EnableChapterPosTimer(p_.ReadBool(L"OSD.ShowChapterPos"));
    // Minutes are stored in steps of five: hour 8 and step 7 give " 08:35", with the leading
    // blank.
    c_.stTimeAlarma = L" " + PadTwoDigits(IntToWStr(p_.ReadInteger(L"Scheduler.Alarma.Hour"))) + L":" +
                      PadTwoDigits(IntToWStr(int64_t{p_.ReadInteger(L"Scheduler.Alarma.Min")} * 5));
    const int32_t deltaPos = p_.ReadInteger(L"Nastr.DeltaPos");
    // Stored in seconds, kept in milliseconds: 3 gives 3000, a negative value 0, and anything
    // above 9 is capped at 10000 and stored as 10.
    if (deltaPos > 9) {
      c_.stDeltaPos = 10000;
      p_.WriteInteger(L"Nastr.DeltaPos", 10);
    } else {
      c_.stDeltaPos = std::max(deltaPos, 0) * 1000;
    }
    // Flipped in place, so it has to run exactly once after each table read.
    c_.stOSDBGIsTrans = !c_.stOSDBGIsTrans;  // the table read "OSD.BG.IsColor"
    c_.varPreview_KeyFrame = c_.stPreview_KeyFrame;
    h_.ShowSearchBox(c_.stSearchBoxVisible);
    c_.stSearchDemoText = h_.Text(L"Forms.SearchDemoText");
    for (int32_t* d : {&c_.stShiftDeltaPreview, &c_.stCtrlDeltaPreview, &c_.stAltDeltaPreview})
      *d = std::clamp(*d, 10, 300000);
    c_.stEnableSkinDouble = !c_.stSkinDouble.empty();
    if (c_.stNumActiveSkin != 1 && c_.stNumActiveSkin != 2) c_.stNumActiveSkin = 1;
    if (c_.stEveryHour) {
      c_.AlarmNow = h_.LocalTime();
      c_.AlarmLastHour = c_.AlarmNow.hour;
    }
    h_.EnableDeleteFileTimer(c_.stCheckDFTimer);
    c_.MaxSpeedMiddle = StrToIntClamp(p_.ReadString(L"Nastr.MaxSpeedMiddle"), 20, 1990);
    for (int i = 1; i <= 7; ++i) {
      const std::wstring n = IntToWStr(i);
      c_.HistoryRazdelFilter[i - 1] = p_.ReadInteger(L"History.Razdel.Filter" + n);
      std::wstring text = p_.ReadString(L"History.Razdel.Text_h" + n);
      // A text still equal to its placeholder, such as "#3", is replaced by the host's default
      // name and stored; a text the user changed is kept.
      if (text == L"#" + n) {
        text = h_.Text(L"History.DefaultRazdelName" + n);
        p_.WriteString(L"History.Razdel.Text_h" + n, text);
      }
      c_.HistoryRazdelText[i - 1] = text;
    }
    c_.TrayLeftAction = p_.ReadInteger(L"FrontEnd.Tray.Left");
    c_.TrayLeftDblAction = p_.ReadInteger(L"FrontEnd.Tray.LeftDbl");
    c_.TrayMiddleAction = p_.ReadInteger(L"FrontEnd.Tray.Middle");
  }

  // Steps 31-32, 35.
  void Folders() {
    c_.stRec = h_.Text(L"History.Record");
    c_.stIn = h_.Text(L"History.In");
    // The three empty-path fallbacks in this step rest on stGetPrefsDir, which already ends in a
    // backslash unless it is empty.
    if (c_.stRrSavePath.empty()) c_.stRrSavePath = c_.stGetPrefsDir;
    c_.stRrFNTemplate = UpperCase(p_.ReadString(L"Radio.Recording.FNTemplate"));
    c_.stRadioPlayPath = WithBackslash(p_.ReadString(L"Radio.Play.PlayPath"));
    if (c_.stFavoriteName.empty()) c_.stFavoriteName = c_.stGetPrefsDir + L"Favorite.ini";
    c_.stHistoryPath = TrimBlanks(p_.ReadString(L"History.HistoryPath"));
    if (c_.stHistoryPath.empty()) c_.stHistoryPath = c_.stGetPrefsDir;
  }

  // Steps 33-34: a link already on the clipboard is not news to the monitor.
  void Clipboard() {
    const std::wstring text = h_.ClipboardText();
    // Other text leaves the previously remembered link in place.
    if (IsClipboardUrl(text)) c_.LastClipboardUrl = text;
    c_.stAngleX = c_.stAngleY = c_.stAngleZ = 0;
  }

  // Steps 37-39.
  void ShortFilesAndTimeLine() {
    std::wstring t = p_.ReadString(L"History.Razdel.MaxShortTime");
    // Only the length and the colon are checked, which is enough for the two substr calls below.
    if (t.size() != 5 || t[2] != L':') {
      t = L"30:00";
      p_.WriteString(L"History.Razdel.MaxShortTime", t);
    }
    // "05:30" gives 5 * 60000 + 30 * 1000 = 330000 ms.
    c_.stShortDur = StrToIntClamp(t.substr(0, 2), -2147483646, 2147483646) * 60000 +
                    StrToIntClamp(t.substr(3, 2), -2147483646, 2147483646) * 1000;
    if (p_.ReadInteger(L"Mouse.AreaTL.Shema") == 0) {
      c_.stTLDelta1 = c_.stKeySeek;
      c_.stTLDelta2 = c_.stKeyJump;
      // Doubled in 64 bits, then clamped: a jump of 1500000000 gives 2147483647 instead of
      // overflowing.
      c_.stTLDelta3 = static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{c_.stKeyJump}, INT32_MIN, INT32_MAX));
    } else {
      c_.stTLDelta1 = p_.ReadInteger(L"Mouse.AreaTL.Shema1_Delta1");
      c_.stTLDelta2 = p_.ReadInteger(L"Mouse.AreaTL.Shema1_Delta2");
      c_.stTLDelta3 = p_.ReadInteger(L"Mouse.AreaTL.Shema1_Delta3");
    }
    // Created even with regulators switched off, and before they are read.
    h_.CreateRegulatorHost();
    if (c_.stEnableReg) h_.ReadRegulators();
  }

  // Step 40: the thin time line along the window's bottom edge.
  void MinTimeLine() {
    // Both flags are set before the early return, so they hold even when the line is hidden.
    c_.MinTLAllowed = true;
    c_.stMinTLWindow = true;
    if (!c_.stMinTL) return h_.HideMinTimeLine();
    const TMinTLFrame f = h_.MinTimeLineFrame();
    TMinTLPlace place;
    // With a form height of 600 and a panel height of 60, the top is 532 in a window and 540 in
    // full screen.
    place.top = f.formHeight - f.panelHeight - (f.fullScreen ? 0 : 8);
    place.width = f.formWidth;
    place.height = p_.ReadInteger(L"Mouse.Area.MinTLHeight");
    place.colorLeft = p_.ReadInteger(L"Mouse.Area.MinTLColorLeft");
    place.colorRight = p_.ReadInteger(L"Mouse.Area.MinTLColorRight");
    h_.PlaceMinTimeLine(place);
  }

  // Steps 41-42.
  void SoundAndRestart() {
    c_.MaxVolume = StrToIntClamp(p_.ReadString(L"Sound.max_Volume"), 100, 500);
    c_.MaxBoost = StrToIntClamp(p_.ReadString(L"Sound.max_Boost"), 0, 50);
    // Uses the limit read just above: a maximum volume of exactly 100 rules boost out whatever the
    // two switches say.
    c_.BoostAllowed = c_.MaxVolume > 100 && c_.stAudioSw_Enabled && c_.stEnable_Boost;
    c_.CyclicRestartSec = StrToIntClamp(p_.ReadString(L"Nastr.CyclicRestart"), 0, 1800);
    // 0 is left alone, while 1 to 9 seconds are raised to 10.
    if (c_.CyclicRestartSec >= 1 && c_.CyclicRestartSec <= 9) c_.CyclicRestartSec = 10;
  }

  // Step 43: the hook is set once and stays until the option turns it off.
  void TrayHook() {
    // TrayHookSet survives between passes and keeps a second hook from being set. A failed attempt
    // leaves it false, so the next pass tries again.
    if (c_.stMiddle_Wheel == 3) {
      if (c_.TrayHookSet) h_.RemoveTrayHook();
      c_.TrayHookSet = false;
    } else if (!c_.TrayHookSet) {
      c_.TrayHookSet = h_.SetTrayHook();
      if (!c_.TrayHookSet) h_.Log(L"ERROR: Unable to set TrayHook!!!");
    }
  }

  TSettingsCache& c_;
  CXMLPrefs& p_;
  ISettingsHost& h_;
};

}  // namespace

// A text that is itself a link: a scheme-relative or full address ("://"
// anywhere, so "https://..." counts) or the video site's bare address.
bool IsClipboardUrl(std::wstring_view text) {
  if (text.empty() || text.size() >= 1024) return false;
  return text.find(L"://") != std::wstring_view::npos || FindNoCaseAscii(text, kVideoSiteLabel) == 0;
}

void TSettingsCache::Update(CXMLPrefs& prefs, ISettingsHost& host) { TPass(*this, prefs, host).Run(); }

}  // namespace kq
