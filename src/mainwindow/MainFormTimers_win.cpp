// The form's background timers: the volume held back while seek steps
// follow each other, the grid's repaint, the once-a-second work (cyclic
// restart, clipboard addresses, exit on pause, an inactive audio player),
// the start of an automatic recording, the chapter name and the
// position/remaining texts on the screen, the battery level for the
// renderer and the playlist's periodic check.
#include <windows.h>

#include <string>

#include "commands/CommandExecutor.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperDesktop.h"
#include "core/SystemHelperFormat.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "platform/gui/Screen.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/WindowServices.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {
std::wstring FormatPercentText(int64_t part, int64_t duration) {
  return TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, part) + L" (" + std::to_wstring(PosDurPercent(part, duration)) + L"%)";
}
}  // namespace

// Commands held while a file opened run; the sound comes back 300 to 400 ms
// after the last of a quick series of seek steps.
void TfrMain::Timer100Timer() {
  RunCommandsAfterOpen();
  if (!Core || !Core->Executor) return;
  TCommandExecutor& x = Core->Executor->Executor();
  ++x.s.seekRepeat;
  if (x.s.seekRepeat < 4 || x.s.seekMutedVolume <= 0) return;
  try {
    if (video_) video_->SetVolume(x.s.seekMutedVolume);
    x.s.seekMutedVolume = 0;
  } catch (...) {
    LogWrite(L"ERROR: Timer100Timer exception");
  }
}

// The viewing history counts in the playlist's services; here only the grid follows.
void TfrMain::Timer1000Timer() { RepaintGrid(); }

void TfrMain::TimerSeekTimer() {
  const TSettingsCache& st = MainSettings();
  const int32_t state = GetPlayerState();
  // Cyclic restart.
  if (st.CyclicRestartSec > 0 && state == 1 && ++cyclicRestartTicks_ > st.CyclicRestartSec) {
    ++State.CyclicRestartCount;
    Cmd(254);
    LogWrite(L"CyclicRestart " + std::to_wstring(State.CyclicRestartCount));
    cyclicRestartTicks_ = 0;
  }
  // An address copied to the clipboard opens; only a text that is one.
  if (st.stMonitoringUrls) {
    std::wstring text;
    ClipboardGetText(text);
    if (text.size() < 1024 && IsClipboardUrl(text) && text != MainSettings().LastClipboardUrl) {
      MainSettings().LastClipboardUrl = text;
      SetForegroundWindow(Handle());
      Cmd(51);
    }
  }
  // Exit on pause.
  if (exitOnPause_) {
    if (++exitOnPauseTicks_ > st.stExitOnPause) {
      exitOnPause_ = false;
      exitOnPauseTicks_ = 0;
      const int32_t event = Core && Core->Prefs ? Core->Prefs->ReadInteger(L"Nastr.EventOnPause") : -1;
      if (event == 0 && Core) Core->OnAppExit();
      else if (event == 1) Cmd(64);
      return;
    }
  } else {
    exitOnPauseTicks_ = 0;
  }
  // An audio player left in the background goes to the taskbar.
  if (st.stMinimizeAudioNotActive > 0) {
    const HWND fg = GetForegroundWindow();
    DWORD pid = 0;
    if (fg) GetWindowThreadProcessId(fg, &pid);
    if (pid == GetCurrentProcessId()) {
      inactiveTicks_ = 0;
    } else if (++inactiveTicks_ >= st.stMinimizeAudioNotActive) {
      inactiveTicks_ = 0;
      if (state == 1 && !HasVideo() && IsWindowVisible(Handle()) && !IsIconic(Handle())) Cmd(202);
    }
  }
  // Playback jumps over the skip intervals.
  TimerSeekSkipStep();
}

// One tick after a stream started with automatic recording on: record it.
void TfrMain::tmrPostRecTimer() {
  if (TTimer* t = FindTimer(L"tmrPostRec")) t->SetEnabled(false);
  Cmd(65);
}

void TfrMain::tmrPosChapterTimer() {
  if (LoadedFileName().empty() || !video_ || !list_) return;
  const TPlayEntry* entry = list_->GetPlayingEntry();
  const int32_t state = GetPlayerState();
  if (!entry || (state != 1 && state != 4)) return;
  const int32_t titles = video_->DvdGetTitlesCount();
  int32_t count = 0, parent = 0;
  if (entry->IsBD) {
    parent = video_->DvdSelectedChapter(2);
    count = video_->DvdGetChaptersCount(titles > 1 ? parent : 0);
  } else {
    parent = video_->DvdSelectedChapter(0);
    count = video_->DvdGetChaptersCount(parent);
  }
  const auto chapter = static_cast<int16_t>(video_->DvdSelectedChapter(1));
  if (count <= 0) return;
  const std::wstring name = video_->DvdGetChapterName(chapter, titles > 1 ? parent : 0);
  if (chapter == lastChapterIdx_) return;
  const int64_t start = ChapterStartMs(name);
  const int64_t pos = player_ ? player_->GetPosition() : State.FGlobalPos;
  if (pos - start < 5000 && start - pos < 5000) OSDInfoEx(name, MainSettings().stPlusDelay, 10, false, false, false);
  lastChapterIdx_ = chapter;
}

void TfrMain::StartPosDurInfoTimer() {
  tick_.LastState = -1;  // after a seek the tick reads the engine at once
  TTimer* t = FindTimer(L"tmrPosDurInfo");
  if (!t) return;
  const int64_t d = State.FGlobalDur;
  if (!MainSettings().stShowPosDurInfO || !HasVideo() || MainSettings().stMinDuration >= d) {
    t->SetEnabled(false);
    return;
  }
  t->SetEnabled(false);
  const int64_t interval = PosDurInterval(d, State.FGlobalPos);
  if (interval <= 0) return;
  t->SetInterval(static_cast<unsigned>(interval));
  t->SetEnabled(true);
}

void TfrMain::StopPosDurInfoTimer() {
  if (TTimer* t = FindTimer(L"tmrPosDurInfo")) t->SetEnabled(false);
}

void TfrMain::tmrPosDurInfoTimer() {
  const int64_t d = State.FGlobalDur, pos = State.FGlobalPos;
  if (!HasVideo() || d <= 0 || !PosDurShows(pos, d)) {
    StopPosDurInfoTimer();
    return;
  }
  std::wstring text = LangStr(L"OSD.PosDurInfo");
  const std::wstring a = FormatPercentText(pos, d), b = FormatPercentText(d - pos, d);
  // The language's text holds two "%s" in that order; one without them
  // (the English one) still shows the figures after it.
  if (text.find(L"%s") == std::wstring::npos) {
    text += L": " + a + L" / " + b;
  } else {
    for (const std::wstring* part : {&a, &b}) {
      const size_t at = text.find(L"%s");
      if (at == std::wstring::npos) break;
      text.replace(at, 2, *part);
    }
  }
  OSDInfoEx(text, MainSettings().stPlusDelay, 10, false, false, false);
  StartPosDurInfoTimer();
}

void TfrMain::TmrBattery_OnTimer() {
  if (LoadedFileName().empty() || !video_ || !MainSettings().stBatteryEnabled || PlayFileBusy) return;
  const int32_t level = TSystemHelper::GetBattaryLevel();
  if (level == lastBatteryLevel_) return;
  video_->SetBatteryCharge(static_cast<int8_t>(level));
  lastBatteryLevel_ = level;
}

void TfrMain::TimerDeleteFileTimer() {
  if (MainSettings().stCheckDFTimer && list_ && QueuePlaylistCheck) {
    QueuePlaylistCheck();
    return;
  }
  if (TTimer* t = FindTimer(L"TimerDeleteFile")) t->SetEnabled(false);
}

}  // namespace kq
