#include "mainwindow/MainForm.h"
#include "mainwindow/TimelineHint_win.h"

#include <exception>
#include <string>
#include <typeinfo>

#include <shellapi.h>

#include "commands/CommandCenter.h"
#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "commands/GlobalKeys.h"
#include "commands/LogHook.h"
#include "core/AppProxy_win.h"
#include "core/Core.h"
#include "core/CpuUsage.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/PlayerLink.h"
#include "core/SystemHelperDesktop.h"
#include "core/SystemHelperPaths.h"
#include "core/XMLPrefs.h"
#include "mainwindow/RadioFilterText_win.h"
#include "mainwindow/Scheduler_win.h"
#include "mainwindow/SettingsCache.h"
#include "platform/FileSystem.h"
#include "platform/MainThreadQueue.h"
#include "platform/gui/Application.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Taskbar.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoPropsModel.h"
#include "playlist/HistoryStore.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/OsdZonePanel_win.h"
#include "mainwindow/SeekPreview_win.h"
#include "skin/SkinControls_win.h"
#include "skin/SkinHint_win.h"

namespace kq {

TfrMain* frMain = nullptr;

namespace {

// Reads that hold before the preferences exist (and in tests without them).
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }
int32_t PrefInt(const wchar_t* key) { return Core && Core->Prefs ? Core->Prefs->ReadInteger(key) : 0; }
std::wstring PrefStr(const wchar_t* key) {
  return Core && Core->Prefs ? Core->Prefs->ReadString(key) : std::wstring();
}

std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }

}  // namespace

// The radio events' view of the window, the playlist and the engine.
class TRadioEventHost : public IRadioEventHost {
 public:
  explicit TRadioEventHost(TfrMain& form) : f_(form) {}
  TPlayList*& List() { return list_; }
  TRadioEvents*& Events() { return events_; }
  TPlayer*& Player() { return player_; }
  CKQPlayerVideo*& Video() { return video_; }

  void Log(const std::wstring& line) override { LogWrite(line); }
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  // A stream's state must show even while an entry is still opening.
  void ShowOSD(const std::wstring& text) override { f_.OSDInfoEx(text, 0, 0, true, true, false); }
  // Behind what is queued now: a flood of events ends in one display.
  void ScheduleDisplay() override {
    MainThreadQueue::Instance().Post([form = &f_, events = events_] {
      if (frMain == form && !AppClosing && events) events->ShowPending();
    });
  }
  void SetKeptCaption(const std::wstring& text) override { f_.SetCaption(text); }
  void RebuildCaption() override { f_.SetCaption(L""); }
  std::wstring OpeningName() override {
    const TPlayEntry* e = list_ ? list_->GetPlayingEntry() : nullptr;
    return e ? e->FileName : f_.LoadedFileName();
  }
  bool FileLoaded() override { return !f_.LoadedFileName().empty(); }
  TPlayEntry* PlayingEntry() override { return list_ && FileLoaded() ? list_->GetPlayingEntry() : nullptr; }
  TPlayEntry* EntryAtPlayPos() override { return list_ ? list_->GetPlayingEntry() : nullptr; }
  void PossibleNewTitleArtist(std::wstring& title, std::wstring& artist) override {
    if (video_) video_->PossibleNewTitleArtist(title, artist);
  }
  std::wstring StationName() override { return video_ ? video_->GetStationName() : std::wstring(); }
  bool IsShoutcast() override { return video_ && video_->RadioIsShoutcast(); }
  bool SplitRecording() override { return PrefBool(L"Radio.Recording.KQBB_Rec_SplitStream"); }
  // A recording in progress is split; a new title otherwise starts one only
  // when the stream is recorded automatically, so its first file is a title's.
  void StartSplitRecording(const std::wstring& title, const std::wstring& streamKind) override {
    if (video_ && !video_->RadioWritingName().empty()) {
      video_->RadioRecRestart = true;
      video_->RadioRecStart(f_.GetNameRecord(title, streamKind.empty() ? L"MP3" : streamKind));
    } else if (f_.PostRecordingArmed()) {
      f_.PostRecTimerTick();
    }
  }
  void StreamConnected() override {
    connectedAt_ = GetTickCount64();
    if (player_) player_->SetRadioStream(true);
  }
  ULONGLONG ConnectedAt() const { return connectedAt_; }
  void SwitchVisualView() override { f_.SwitchVisualView(L"", true); }
  bool MinimizeOnRadio() override {
    return PrefBool(L"Radio.Play.OnRadioMinimize") && IsWindowVisible(f_.Handle()) && !IsIconic(f_.Handle());
  }
  void RunCommand(int32_t id) override {
    if (Core) Core->Cmd(id);
  }
  bool TrayInUse() override { return f_.State.TrayUsed > 0; }
  void SetTrayTip(const std::wstring& tip) override { f_.RefreshTrayIcon(tip, NIM_MODIFY); }

 private:
  TfrMain& f_;
  TRadioEvents* events_ = nullptr;
  TPlayList* list_ = nullptr;
  TPlayer* player_ = nullptr;
  CKQPlayerVideo* video_ = nullptr;
  ULONGLONG connectedAt_ = 0;
};

// The form's timers: interval, whether on when the form loads, handler.
struct TfrMain::TTimerSpec {
  const wchar_t* name;
  unsigned interval;
  bool enabledAtLoad;
  void (TfrMain::*handler)();
};

const TfrMain::TTimerSpec TfrMain::kTimers[] = {
    {L"Timer", 200, false, &TfrMain::TimerTimer},  // the interface tick, on from Initialize
    {L"Timer1", 200, true, &TfrMain::Timer1Timer},  // the seek-preview follower
    {L"Timer100", 100, true, &TfrMain::Timer100Timer},
    {L"TimerMove", 100, true, &TfrMain::ZoneEntryTick},
    {L"Timer1000", 1000, true, &TfrMain::Timer1000Timer},
    {L"TimerSeek", 1000, true, &TfrMain::TimerSeekTimer},
    {L"tmrPostRec", 1000, false, &TfrMain::tmrPostRecTimer},  // on when a stream starts recording
    {L"tmrReg", 1000, false, &TfrMain::ZoneTimerTick},
    {L"tmrCPU", 1000, false, &TfrMain::TmrCPU_Timer},  // see RefreshCPUUsage
    {L"tmrPosChapter", 1000, false, &TfrMain::tmrPosChapterTimer},
    {L"TimerInkSearch", 1000, false, &TfrMain::TimerInkSearchTimer},
    {L"tmrTrayDblClickIdent", 400, false, &TfrMain::tmrTrayDblClickIdent_Timer},
    {L"tmrRunUpdate", 500, false, &TfrMain::NoTimerWork},  // the update window runs its own
    {L"tmrPosDurInfo", 4000, false, &TfrMain::tmrPosDurInfoTimer},
    {L"tmrPowerOff", 5000, false, &TfrMain::tmrPowerOffTimer},
    {L"tmrAlarma", 5000, false, &TfrMain::tmrAlarmaTimer},
    {L"tmrBattery", 10000, true, &TfrMain::TmrBattery_OnTimer},
    {L"TimerDeleteFile", 600000, true, &TfrMain::TimerDeleteFileTimer},
    {L"tmrAdvDirUpdate", 600000, false, &TfrMain::tmrAdvDirUpdateTimer},
    {L"Top_Timer", 1000, true, &TfrMain::NoTimerWork},
    {L"tmrUpdate", 9000, false, &TfrMain::NoTimerWork},
};

TfrMain::TfrMain()
    : radioHost_(std::make_unique<TRadioEventHost>(*this)), radio_(std::make_unique<TRadioEvents>(*radioHost_)) {
  radioHost_->Events() = radio_.get();
  CreateParams();
  if (Handle()) FormCreate();
  TPlayerLink& link = PlayerLink();
  link.bufferingPercent = [this] {
    const int32_t r = radio_ ? radio_->RadioBufferPercent : -1;
    const int32_t pr = r >= 1 && r <= 99 ? r : tick_.NetBufferPercent;
    return pr >= 1 && pr <= 99 ? pr : -1;
  };
  link.volume = [this](int32_t& current, int32_t& maximum) {
    if (!player_) return false;
    current = player_->CurVolume();
    maximum = player_->MaxVolume();
    return true;
  };
  link.setVolume = [this](int32_t volume) {
    if (!player_) return;
    player_->SetVolume(volume);
    SyncAdvPlayListVolume();
  };
  link.muted = [this] { return MuteDown(); };
}

// The window: borderless, found by its class name.
void TfrMain::CreateParams() {
  LogWrite(L"+TfrMain.CreateParams");
  CreateArgs a;
  a.ClassName = kClassName;
  a.Caption = L"Proc";
  a.Borderless = true;
  a.TaskbarButton = true;
  a.Center = true;
  a.ClientWidth = 607;
  a.ClientHeight = 465;
  a.Bounds = kq::Bounds(0, 0, 607, 465);
  Create(a);
  LogWrite(L"-TfrMain.CreateParams");
}

void TfrMain::FormCreate() {
  LogWrite(L"+TfrMain.FormCreate");
  OnResize = [this](TControl&) { FormResize(); };
  OnCanResize = [this](TForm&, int& w, int& h, bool&) { FormCanResize(w, h); };
  KeyPreview = true;
  OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnKeyUp = [this](TControl&, WORD& key, TShiftState shift) { FormKeyUp(key, shift); };
  TControl::OnDropFiles = [this](TControl&, const std::vector<std::wstring>& files, POINT at) { OnDropFiles(files, at); };
  OnDeactivate = [this](TControl&) { FormDeactivate(); };
  Color = clGray;
  if (PrefBool(L"Core.HighPriority")) SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  State.AeroEnabled = TSystemHelper::IsAeroEnabled();
  LogWrite(L"AeroEnabled: " + TrueFalse(State.AeroEnabled));
  State.FGlobalPos = State.FGlobalDur = 0;
  State.FileDurationUpdate_Tick = State.Tmr_Tryes = 0;
  State.AutoSeekMarks = {};

  LogWrite(L"Determine taskbar position");
  // Only a scaled resize reads it, never before the message loop runs; the
  // shell's answer is a round trip to another process, kept out of the start.
  MainThreadQueue::Instance().Post([this] {
    if (frMain != this) return;
    TSystemHelper::GetTaskBarPosition(State.FTaskbar_Left, State.FTaskbar_Top, State.FTaskbar_Height,
                                      State.FTaskbar_Width);
  });

  StartCoreTimer();

  LogWrite(L"UpdateSettings");
  UpdateSettings();

  InitState();

  InstallHintWindow();

  LogWrite(L"Register Terminate message");
  State.Wmsg_Terminate = RegisterWindowMessageW(L"{a5756250-c439-44c0-a158-a066e2438e71}");
  // Every message the loops take passes this hook first, posted ones to
  // this window included.
  Application().OnMessage = [this](MSG& m, bool& handled) { OnAppMessage(m, handled); };

  CreatePanels();
  LogWrite(L"Create PlayGrid");
  CreatePlayGrid();

  InstallExceptionHandler();

  LogWrite(L"Add Controls");
  CreateMainControls();
  WirePanelMouse();
  LogWrite(L"Set Buttons");
  CreateHoverButtons();
  CreateFullPopup();
  State.StartSkin = PrefStr(L"FrontEnd.Skin");
  State.lastRectBeforeZoom = TMainRect{};
  ShowHint = PrefBool(L"FrontEnd.ShowHints");
  Application().ShowHint = ShowHint;

  // The border's holder came with the panels (they cannot change parent);
  // its picture comes with the skin.
  LogWrite(L"Create BrandBorder");
  LogWrite(L"Create OSDMgr");
  CreateOSD();

  LogWrite(L"Check EnableLogs and existing of KQ.log...");
  ApplyLogFileRule();
  if (ShowHint) {
    Application().HintPause = PrefInt(L"FrontEnd.Hints.Pause");
    Application().HintHidePause = PrefInt(L"FrontEnd.Hints.Time") * 1000;
  }

  // The recent-files list is read by the playlist services when the list exists.
  LogWrite(L"LoadMH");
  CreateTimers();
  RefreshCPUUsage();

  // Other processes of lower integrity may still send the command message.
  LogWrite(L"Apply ChangeWndMsgFilter patch");
  ChangeWindowMessageFilterEx(Handle(), WM_KQCOMMAND, MSGFLT_ALLOW, nullptr);

  if (PrefBool(L"Scheduler.SaveState")) RestoreScheduler();
  SetCommandWindow(Handle(), [this](int id) { OnKQCommand(id); });
  LogWrite(L"-TfrMain.FormCreate");
}

// The core's 100 ms tick.
void TfrMain::StartCoreTimer() {
  LogWrite(L"Core.Timer Init");
  coreTimer_ = std::make_unique<TTimer>();
  coreTimer_->Name = L"Core.Timer";
  coreTimer_->SetInterval(100);
  coreTimer_->OnTimer = [](TTimer&) {
    if (Core) Core->OnTimer();
  };
  coreTimer_->SetEnabled(true);
}

// The window's state flags as they are before anything happened.
void TfrMain::InitState() {
  LogWrite(L"Inits");
  State.ShiftKeyDown = State.CtrlKeyDown = State.AltKeyDown = false;
  State.LastZoom = 100;
  State.bResiseInProgress = false;
  LogWrite(L"Monitors Count: " + std::to_wstring(TSystemHelper::GetMonCnt()));
  State.LWinPressed = State.PopupJustShown = State.flRewindStart = false;
  State.appWasInAct = 0;
  State.inactiveTime = -1;
  State.Caption_from_Playfile = false;
  State.MouseAction = TMouseAction::maNone;
  State.SSSupress = false;
  ResetCaption();
  State.ShowedByCmd = false;
  State.HiddenByCmd = true;
  State.PlVisibleAtFullScreen = State.WasMinimized = false;
}

// The control panel's and the playlist's hints (their buttons' too) are the
// main window's own: they wear the skin's colours whatever a dialog left.
void TfrMain::OnShowHint(std::wstring&, bool&, THintInfo& info) {
  for (TControl* c = info.HintControl; c; c = c->Parent())
    if (c->Name == L"pnPlayListBottom" || c->Name == L"pnControl") {
      RestoreHintColors();
      return;
    }
}

void TfrMain::InstallHintWindow() {
  LogWrite(L"Create VsHint");
  // The rich hint window draws every tooltip; it is made at the first hint
  // (600 wide at most, the mouse pictures as the buttons are swapped).
  Application().HintWindowClass = [this] {
    auto hint = std::make_unique<TKQHintWindow>();
    hint->Sources.Lang = [](const std::wstring& key) { return LangStr(key); };
    hint->Sources.CommandKey = [](int id) { return CommandCenter ? CommandCenter->GetCommandKey(id) : std::wstring(); };
    hint->Sources.PlayingTitle = [this] { return list_ ? list_->PlayingHintTitle() : std::wstring(); };
    hint->Sources.Volume = [this] { return player_ ? static_cast<int>(player_->CurVolume()) : 0; };
    return hint;
  };
}

void TfrMain::InstallExceptionHandler() {
  LogWrite(L"Set Application object");
  Application().OnShowHint = [this](std::wstring& hintStr, bool& canShow, THintInfo& info) {
    OnShowHint(hintStr, canShow, info);
  };
  // An exception a handler lets escape ends at the core, which keeps the playlist.
  Application().OnException = [](std::exception_ptr e) {
    std::wstring cls = L"unknown", what;
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      const std::string w = ex.what(), c = typeid(ex).name();
      cls.assign(c.begin(), c.end());
      what.assign(w.begin(), w.end());
    } catch (...) {
    }
    if (Core) Core->AppException(cls, what);
  };
}

// The design-time panels: control panel below, playlist on the right, the
// timeline strip free; the playlist, its splitter and the strip start hidden.
void TfrMain::CreatePanels() {
  auto panel = [](TControl& parent, TPanel*& field, const wchar_t* name, TAlign align, TRect bounds,
                  bool doubleBuffered = false) {
    auto* p = parent.Own(new TPanel());
    TPanel::CreateArgs a;
    a.Bounds = bounds;
    a.Align = align;
    a.DoubleBuffered = doubleBuffered;
    p->Create(parent, a);
    p->Name = name;
    field = p;
  };
  BrandBorder = std::make_unique<TBrandBorder>(*this);
  TControl& host = *BrandBorder->Holder;
  const TRect client = host.ClientRect();
  panel(host, pnPlayList, L"pnPlayList", TAlign::Right, kq::Bounds(client.Width() - 160, 0, 160, client.Height()));
  pnPlayList->Hide();
  spPlayList = host.Own(new TSplitter());
  spPlayList->Create(host, TAlign::Right, 7);
  spPlayList->Name = L"spPlayList";
  spPlayList->MinSize = 160;
  spPlayList->Hide();
  panel(host, pnControl, L"pnControl", TAlign::Bottom, kq::Bounds(0, client.Height() - 79, client.Width(), 79));
  panel(*pnControl, pnAdvanced, L"pnAdvanced", TAlign::Bottom, kq::Bounds(0, 50, client.Width(), 29));
  panel(*pnControl, pnStandard, L"pnStandard", TAlign::Top, kq::Bounds(0, 0, client.Width(), 29));
  panel(*pnPlayList, pnPlayListBottom, L"pnPlayListBottom", TAlign::Bottom, kq::Bounds(0, 0, 160, 54), true);
  panel(*pnPlayList, pnPlayListBottom2, L"pnPlayListBottom2", TAlign::Bottom, kq::Bounds(0, 0, 160, 24));
  edtSearch = pnPlayListBottom2->Own(new TEdit());
  TEdit::CreateArgs e;
  e.Bounds = kq::Bounds(2, 2, 156, 20);
  e.Border = false;
  edtSearch->Create(*pnPlayListBottom2, e);
  edtSearch->Name = L"edtSearch";
  edtSearch->SetAnchors(akLeft | akTop | akRight);
  WireSearchBox();
  panel(host, pnTL, L"pnTL", TAlign::None, kq::Bounds(0, 0, client.Width(), 5));
  pnTL->Color = clRed;
  pnTL->Hide();
  panel(*pnTL, pnTL_Left, L"pnTL_Left", TAlign::Left, kq::Bounds(0, 0, 50, 5));
  pnTL_Left->Tag = 1;
  panel(*pnTL, pnTL_Right, L"pnTL_Right", TAlign::Client, kq::Bounds(50, 0, client.Width() - 50, 5));
  pnTL_Right->Tag = 2;
  WireTimeLineStrip();
}

void TfrMain::CreateTimers() {
  for (const TTimerSpec& spec : kTimers) {
    auto t = std::make_unique<TTimer>();
    t->Name = spec.name;
    t->SetInterval(spec.interval);
    auto handler = spec.handler;
    // One with nothing to do yet keeps no system timer waking the thread (the
    // seek-preview follower gets its handler with the preview window).
    if (handler != &TfrMain::NoTimerWork && handler != &TfrMain::Timer1Timer) t->OnTimer = [this, handler](TTimer&) { (this->*handler)(); };
    bool on = spec.enabledAtLoad;
    // The settings pass that switches these ran before they existed.
    if (t->Name == L"tmrPosChapter") on = PrefBool(L"OSD.ShowChapterPos");
    if (t->Name == L"TimerDeleteFile") on = MainSettings().stCheckDFTimer;
    t->SetEnabled(on);
    timers_.push_back(std::move(t));
  }
}

TTimer* TfrMain::FindTimer(const std::wstring& name) {
  for (auto& t : timers_)
    if (t->Name == name) return t.get();
  return nullptr;
}

// The existence of "KQ.log" in the settings folder switches logging on; the
// setting only creates the file.
void TfrMain::ApplyLogFileRule() {
  if (!Core || !Core->Prefs) return;
  const std::wstring file = Core->GetPrefsDir(false, false) + L"KQ.log";
  const bool enabled = Core->Prefs->ReadBool(L"Core.EnableLogs");
  if (!FileExists(file)) {
    if (!enabled) return;
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      LogWrite(L"ERROR: Unable to create log file");
      return;
    }
    CloseHandle(h);
    LogOpenForProgram();
  } else if (!enabled) {
    Core->Prefs->WriteBool(L"Core.EnableLogs", true);
  }
}

void TfrMain::RefreshCPUUsage() {
  TTimer* cpu = FindTimer(L"tmrCPU");
  if (PrefBool(L"Core.CpuUsage")) {
    LogWrite(L"RefreshCPUUsage");
    CPU_StartWatch();
    if (cpu) cpu->SetEnabled(true);
  } else if (cpu) {
    cpu->SetEnabled(false);
  }
}

void TfrMain::Initialize() {
  if (MainSettings().stAdvSpeedVolume && player_) normalSpeedVolume_ = player_->CurVolume();
  const bool stayOnTop = PrefBool(L"FrontEnd.StayOnTop");
  SetCommandDown(268, PrefBool(L"Playlist.Repeat"));
  SetCommandDown(270, PrefBool(L"Playlist.ShowBookmarks"));
  SetMuteDown(PrefBool(L"FrontEnd.Mute"));
  SetCommandDown(201, stayOnTop);
  if (MainSettings().stOnTopIdx == 0)
    SetStayOnTop(stayOnTop);
  else
    RefreshStayOnTopUsingCurrentState();
  DragAcceptFiles(Handle(), TRUE);
  if (TTimer* tick = FindTimer(L"Timer")) tick->SetEnabled(true);
  State.TrayUsed = PrefInt(L"FrontEnd.MinimizeToTray");
  if (State.TrayUsed == 3) ApplyTrayOnlyMode();
  // The shell's answer is a round trip to another process: after the start,
  // and on this thread, which owns the icon's record.
  if (State.TrayUsed >= 2)
    MainThreadQueue::Instance().Post([this] {
      if (frMain == this && !AppClosing) AddTrayIcon();
    });
  EnableControls(false);
  // The first mouse tick compares against not hovering.
  fsLastHover_ = false;
}

// The on-top mode applied to the playing state as it is now.
void TfrMain::RefreshStayOnTopUsingCurrentState() {
  switch (MainSettings().stOnTopIdx) {
    case 0:
      if (Core) Core->Cmd(KQC_WINDOW_ON_TOP);
      break;
    case 1: SetStayOnTop(true); break;
    case 2: SetStayOnTop(GetPlayerState() == 1); break;
    case 3: SetStayOnTop(GetPlayerState() == 1 && IsFullScreen()); break;
    default: break;
  }
}

// No taskbar button: the window becomes a tool window, hidden around the
// change so the shell takes it.
void TfrMain::ApplyTrayOnlyMode() {
  const HWND h = Handle();
  const bool visible = IsWindowVisible(h) != FALSE;
  if (visible) ShowWindow(h, SW_HIDE);
  const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
  SetWindowLongPtrW(h, GWL_EXSTYLE, (ex & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
  if (visible) ShowWindow(h, SW_SHOW);
}

void TfrMain::PostponedPowerInit() {
  const HWND h = Handle();
  PSNHandle_VidPwTOut = RegisterPowerSettingNotification(h, &GUID_VIDEO_POWERDOWN_TIMEOUT, DEVICE_NOTIFY_WINDOW_HANDLE);
  PSNHandle_BatPerRem =
      RegisterPowerSettingNotification(h, &GUID_BATTERY_PERCENTAGE_REMAINING, DEVICE_NOTIFY_WINDOW_HANDLE);
  PSNHandle_AwayMode = RegisterPowerSettingNotification(h, &GUID_SYSTEM_AWAYMODE, DEVICE_NOTIFY_WINDOW_HANDLE);
  PSNHandle_MonitorPowerOn = RegisterPowerSettingNotification(h, &GUID_MONITOR_POWER_ON, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void TfrMain::Finalize() {
  LogWrite(L"TfrMain.Finalize");
  RemoveTrayHookAtExit();
  DeleteTrayIcon();
  SupressScreenSaver(false);
  if (Core && Core->Prefs) Core->Prefs->WriteBool(L"FrontEnd.PanelsState", pnControl && pnControl->Visible());
  SaveWindowPlace();
  // The skinned parts show models that go after this.
  RemoveKQS();
}

void TfrMain::FormDestroy() {
  LogWrite(L"+TfrMain.FormDestroy");
  LogWrite(L"UnregisterPowerSettingNotification");
  for (HPOWERNOTIFY* h : {&PSNHandle_VidPwTOut, &PSNHandle_BatPerRem, &PSNHandle_AwayMode, &PSNHandle_MonitorPowerOn}) {
    if (*h) UnregisterPowerSettingNotification(*h);
    *h = nullptr;
  }
  LogWrite(L"Free components");
  Application().OnMessage = nullptr;
  DeleteTrayIcon();
  // The hint window's sources read this form: no hint may outlive it.
  Application().ResetHintWindow();
  Application().HintWindowClass = nullptr;
  Application().OnShowHint = nullptr;
  playGrid_.reset();
  preview_.reset();
  LogWrite(L"-TfrMain.FormDestroy");
}

std::wstring TfrMain::LoadedFileName() const { return player_ ? player_->LoadedFileName : std::wstring(); }

void TfrMain::AttachPlayer(TPlayer* player, CKQPlayerVideo* video, TPlayList* list) {
  player_ = player;
  video_ = video;
  list_ = list;
  radioHost_->Player() = player;
  radioHost_->Video() = video;
  radioHost_->List() = list;
  if (!list) playGrid_.reset();
  CreatePlayGrid();
}

void TfrMain::EnableInterfaceTimer() {
  if (TTimer* tick = FindTimer(L"Timer")) tick->SetEnabled(true);
}

int32_t TfrMain::GetPlayerState() {
  return PlayerStateFor(LoadedFileName(), [this] { return video_ ? video_->GetPlayerState() : 0; });
}

std::wstring TfrMain::Text(const std::wstring& key) { return LangStr(key); }

std::wstring TfrMain::GetNameRecord(const std::wstring& title, const std::wstring& streamKind) {
  const TSettingsCache& c = MainSettings();
  std::wstring folder = c.stRrSavePath;
  if (!DirectoryExists(folder)) folder = c.stGetPrefsDir;
  folder = AddTrailingBackslash(folder);
  // Without splitting, the file is named after the entry, not the song.
  std::wstring name = title;
  if (!c.stCodecs_KQBB_RecSS) {
    const TPlayEntry* e = list_ ? list_->GetPlayingEntry() : nullptr;
    name = e ? std::wstring(e->Title) : std::wstring();
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring file =
      RecordingFileName(c.stRrFNTemplate, name, streamKind, {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute},
                        folder.size());
  LogWrite(L"TfrMain.GetNameRecord: " + folder + file);
  return folder + file;
}

void TfrMain::PostRecTimerTick() {
  postRecArmed_ = false;
  if (Core) Core->Cmd(KQC_FILE_RADIO_RECORD_START);
}

void TfrMain::SetHistoryOpening(bool opening) {
  if (history_) history_->MediaOpening = opening;
}

void TfrMain::SeedHistoryItem(const std::wstring& file, const std::wstring& hash, bool audioOnly) {
  if (history_) history_->MediaIdKnown(file, hash, !audioOnly);
}

void TfrMain::SoundMute() {
  SetMuteDown(!MuteDown());
  if (Core && Core->Prefs) Core->Prefs->WriteBool(L"FrontEnd.Mute", MuteDown());
  if (player_) player_->RefreshVolume();
}

void TfrMain::StopCoreTimer() {
  if (coreTimer_) coreTimer_->SetEnabled(false);
}

// The meter's figure goes to the front of the caption line.
void TfrMain::TmrCPU_Timer() {
  // A caption taken from the playing file is left as it is.
  if (State.Caption_from_Playfile) return;
  const std::wstring usage = GetCPUUsageText();
  cpuText_ = usage.empty() ? std::wstring() : L"[CPU: " + usage + L"]";
  SetCaption(L"");
}

int64_t TfrMain::StreamConnectedMs() const {
  const ULONGLONG at = radioHost_ ? radioHost_->ConnectedAt() : 0;
  return at && player_ && player_->State.RadioStream ? static_cast<int64_t>(GetTickCount64() - at) : 0;
}

TfrMain::~TfrMain() {
  PlayerLink() = TPlayerLink{};
  FormDestroy();
  StopCoreTimer();
  timers_.clear();
  SetCommandWindow(nullptr, nullptr);
  if (Handle()) DestroyWindow(Handle());
  for (HFONT f : searchFonts_)
    if (f) DeleteObject(f);
}

}  // namespace kq
