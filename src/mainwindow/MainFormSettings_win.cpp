// The main window's settings pass: the cache filled from the preferences,
// with the window's side of each step.
#include <algorithm>
#include <functional>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "platform/gui/Screen.h"
#include "mainwindow/SettingsCache.h"
#include "outside/rollhook/RollHook.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

std::function<void()>& Listener() {
  static std::function<void()> listener;
  return listener;
}

// The window's side of the pass. The panels, timers and readers named here
// that the window does not have yet are logged when the pass asks for them.
class TFormSettingsHost : public ISettingsHost {
 public:
  explicit TFormSettingsHost(TfrMain& form) : form_(form) {}

  std::wstring PrefsDir() override { return Core ? Core->GetPrefsDir(false, false) : std::wstring(); }
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  std::wstring ClipboardText() override {
    std::wstring text;
    ClipboardGetText(text);
    return text;
  }
  TClockTime LocalTime() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  }
  void ReadMouseAreas() override { form_.ReadMouseAreaSettings(); }
  void ReadExtHotKeys() override { form_.ReadExtHotKeySettings(); }
  void EnableChapterPosTimer(bool on) override {
    if (TTimer* t = form_.FindTimer(L"tmrPosChapter")) t->SetEnabled(on);
  }
  // Before the panels exist (the first pass) the grid's set-up shows it.
  void ShowSearchBox(bool visible) override { form_.SetSearchBarVisible(visible); }
  void EnableDeleteFileTimer(bool on) override {
    if (TTimer* t = form_.FindTimer(L"TimerDeleteFile")) t->SetEnabled(on);
  }
  void CreateRegulatorHost() override {}
  void ReadRegulators() override { form_.ReadMouseRegSettings(); }
  TMinTLFrame MinTimeLineFrame() override {
    RECT r{};
    GetWindowRect(form_.Handle(), &r);
    return {r.right - r.left, r.bottom - r.top, 0, form_.IsFullScreen()};
  }
  void HideMinTimeLine() override {
    if (form_.pnTL) form_.pnTL->Hide();
  }
  // Height and colours from the settings; the strip follows the video's
  // bottom edge wherever the panels put it.
  void PlaceMinTimeLine(const TMinTLPlace& place) override {
    form_.minTlLook_ = place;
    form_.minTlLook_.height = std::clamp(place.height, 1, 50);
    form_.TimeLineRule();
  }
  bool SetTrayHook() override { return SetHook(form_.Handle()) != FALSE; }
  void RemoveTrayHook() override { RemoveHook(); }
  void Log(const std::wstring& line) override { LogWrite(line); }

 private:
  TfrMain& form_;
};

}  // namespace

TSettingsCache& MainSettings() {
  static TSettingsCache cache;
  return cache;
}

void OnMainSettingsUpdated(std::function<void()> listener) { Listener() = std::move(listener); }

// A stay-on-top mode chosen from the menu: kept, told to the executor's copy
// of the settings and applied to the playing state now.
void TfrMain::UpdateOnTopState(int32_t mode) {
  if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"Video.OnTop.Index", mode);
  MainSettings().stOnTopIdx = mode;
  if (Listener()) Listener()();
  RefreshStayOnTopUsingCurrentState();
}

void RemoveTrayHookAtExit() {
  if (!MainSettings().TrayHookSet) return;
  RemoveHook();
  MainSettings().TrayHookSet = false;
}

void TfrMain::UpdateSettings() {
  if (!Core || !Core->Prefs) return;
  TFormSettingsHost host(*this);
  MainSettings().Update(*Core->Prefs, host);
  // The skinned volume slider's ceiling and boost switch follow the settings.
  const TSettingsCache& c = MainSettings();
  // The hourly alarm plays first in the next hour, not at once.
  if (c.stEveryHour) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    AlarmLastHour = now.wHour;
  }
  TSkinGlobals& g = SkinGlobals();
  g.MaxVolume = c.MaxVolume;
  g.MaxBoost = c.MaxBoost;
  g.BoostAllowed = c.BoostAllowed;
  g.AudioSwEnabled = c.stAudioSw_Enabled;
  // The grid's font, colours, numbers and durations follow the settings.
  SkinTheGrid();
  if (Listener()) Listener()();
  // The indicator shows the new corner and transparency, or comes back when
  // switched on again, without waiting for the charge to move.
  lastBatteryLevel_ = kBatteryNotSent;
  TmrBattery_OnTimer();
}

}  // namespace kq
