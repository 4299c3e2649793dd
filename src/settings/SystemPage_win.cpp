/*
 * Builds the System settings page from two tables, one tying controls to preference paths and one
 * placing them, and handles in code what the tables do not cover. ReadPrefs loads the portable and
 * log boxes by hand, UpdateEnables greys out dependent controls, and AfterApply carries out what
 * the boxes ask for, moving the data files through SwitchPortable when the mode changes. A timer
 * lowers level_ and repaints the battery preview with the colours chosen on the page. Export and
 * Import exchange settings with a chosen file, and a finished import asks for a restart and closes
 * the settings window without applying it.
 */
#include "settings/SystemPage_win.h"

#include <shellapi.h>

#include <algorithm>

#include "commands/CommandExecutor.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreFolders_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "mainwindow/MainForm.h"
#include "platform/FileSystem.h"
#include "playlist/PlayGrid_win.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Canvas.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "settings/BatteryPreview.h"
#include "settings/ConfigWindow_win.h"
#include "settings/DataMove.h"
#include "settings/HiddenSet_win.h"
#include "settings/SettingsData.h"

namespace kq {

namespace {

// Each list ends with nullptr, and an item's position is the index its row in kFields counts. The
// six tray click items therefore go with a maximum of 5 and the four wheel items with 3, so adding
// or moving an item means checking those rows too.
const wchar_t* const kTrayModes[] = {L"Config.Window.Tray.0", L"Config.Window.Tray.1", L"Config.Window.Tray.2",
                                     L"Config.Window.Tray.3", nullptr};
const wchar_t* const kTrayClicks[] = {L"Config.Interface.Tray.MC.1", L"Config.Interface.Tray.MC.2",
                                      L"Config.Interface.Tray.MC.3", L"Config.Interface.Tray.MC.4",
                                      L"Config.Interface.Tray.MC.5", L"Config.Mouse.WheelType.15", nullptr};
const wchar_t* const kTrayWheel[] = {L"Config.Mouse.WheelType.0", L"Config.Mouse.WheelType.1",
                                     L"Config.Mouse.WheelType.10", L"Config.Mouse.WheelType.15", nullptr};
const wchar_t* const kCorners[] = {L"Config.System.Battery.Pos.0", L"Config.System.Battery.Pos.1",
                                   L"Config.System.Battery.Pos.2", L"Config.System.Battery.Pos.3", nullptr};

using K = TFieldKind;
using R = TReload;

// The first text in a row is the control's name and must match a row in kPlaces. cbMultiUser and
// cbEnableLogs have no row here because they depend on files as well as preferences; ReadPrefs and
// AfterApply handle them. Colours keep red in the low byte, as GetSysColor does: 4227327 is
// 0x4080FF, so red 255, green 128, blue 64.
const TFieldBinding kFields[] = {
    {L"cbTray", K::Choice, L"FrontEnd.MinimizeToTray", 2, 0, 3, 1, L"Config.Window.Tray", true, false, R::App,
     false, kTrayModes},
    {L"cbMC_Left", K::Choice, L"FrontEnd.Tray.Left", 0, 0, 5, 1, L"Config.Mouse.Left", false, false, R::None, false,
     kTrayClicks},
    {L"cbMC_LeftDbl", K::Choice, L"FrontEnd.Tray.LeftDbl", 5, 0, 5, 1, L"Config.Mouse.LeftDbl", false, false,
     R::None, false, kTrayClicks},
    {L"cbMC_Middle", K::Choice, L"FrontEnd.Tray.Middle", 4, 0, 5, 1, L"Config.Interface.Tray.MC.MMB", false, false,
     R::None, false, kTrayClicks},
    {L"cbMC_MiddleClk", K::Choice, L"FrontEnd.Tray.Middle_Wheel", 3, 0, 3, 1, L"Config.Interface.Tray.MC.MMB_Wheel",
     false, false, R::None, false, kTrayWheel},
    {L"cbMultiInstance", K::Check, L"FrontEnd.MultiInstance", 0, 0, 0, 1, L"Config.Window.MultiInstance", true,
     false, R::App},
    {L"cbCheckUpdates", K::Check, L"Core.UpdateCheckEnabled", 1, 0, 0, 1, L"Config.System.CheckForUpdates"},
    {L"cbCPUUsage", K::Check, L"Core.CPUUsage", 0, 0, 0, 1, L"Config.System.CPUUsage", true},
    {L"cbShowBattery", K::Check, L"Core.Battery.Enabled", 1, 0, 0, 1, L"Config.System.Battery"},
    {L"gbBatteryPos", K::Choice, L"Core.Battery.Pos", 0, 0, 3, 1, L"Config.System.Battery.Pos", false, false,
     R::None, false, kCorners},
    {L"tbTrans", K::Slider, L"Core.Battery.Trans", 35, 10, 100, 1, L"Config.System.Battery.Trans"},
    {L"shBatBrd", K::Color, L"Core.Battery.Colors.Border", 64, 0, 0, 1, L"Config.System.Battery.Border", false,
     false, R::Media},
    {L"shBatBack", K::Color, L"Core.Battery.Colors.Back", 12632256, 0, 0, 1, L"Config.System.Battery.Back", false,
     false, R::Media},
    {L"shBatLow", K::Color, L"Core.Battery.Colors.Low", 4227327, 0, 0, 1, nullptr, false, false, R::Media},
    {L"shBatMiddle", K::Color, L"Core.Battery.Colors.Middle", 8454143, 0, 0, 1, nullptr, false, false, R::Media},
    {L"shBatHight", K::Color, L"Core.Battery.Colors.Hight", 4441912, 0, 0, 1, nullptr, false, false, R::Media},
};

using P = TPlaceKind;
// Widths are worked out from this so that margins match: a group at left 10 is 520 - 20 = 500 wide
// and leaves 10 on the right, and a combo at left 12 inside it is 476 wide and leaves 12.
constexpr int kSheetW = 520;

// Parents are named by text, and each tab or group stands above the rows that name it; keep that
// order when adding controls.
const TPlace kPlaces[] = {
    {L"tsTray", P::Tab, Bounds(8, 8, 540, 504), nullptr, L"Config.Interface.Tray"},
    {L"tsMisc", P::Tab, Bounds(8, 8, 540, 504), nullptr, L"Config.Video.tsMisc"},
    // Tray
    {L"gbTray", P::Group, Bounds(10, 10, kSheetW - 20, 58), L"tsTray", L"Config.Window.Tray"},
    {L"cbTray", P::Combo, Bounds(12, 22, 300, 24), L"gbTray"},
    {L"gbTrayMC", P::Group, Bounds(10, 78, kSheetW - 20, 146), L"tsTray", L"Config.Interface.Tray.MC"},
    {L"cbMC_Left", P::Combo, Bounds(12, 24, kSheetW - 44, 24), L"gbTrayMC", nullptr, false, 190},
    {L"cbMC_LeftDbl", P::Combo, Bounds(12, 54, kSheetW - 44, 24), L"gbTrayMC", nullptr, false, 190},
    {L"cbMC_Middle", P::Combo, Bounds(12, 84, kSheetW - 44, 24), L"gbTrayMC", nullptr, false, 190},
    {L"cbMC_MiddleClk", P::Combo, Bounds(12, 114, kSheetW - 44, 24), L"gbTrayMC", nullptr, false, 190},
    {L"cbMultiInstance", P::Check, Bounds(14, 238, kSheetW - 30, 22), L"tsTray"},
    {L"cbCheckUpdates", P::Check, Bounds(14, 264, kSheetW - 30, 22), L"tsTray"},
    // Other
    {L"cbMultiUser", P::Check, Bounds(14, 10, kSheetW - 30, 22), L"tsMisc", L"Config.MultiUser"},
    {L"LP", P::Label, Bounds(32, 34, kSheetW - 50, 18), L"tsMisc"},
    {L"btnExeName", P::Button, Bounds(32, 56, 240, 26), L"tsMisc", L"Config.System.OpenPlayer"},
    {L"cbCPUUsage", P::Check, Bounds(14, 92, kSheetW - 30, 22), L"tsMisc"},
    {L"cbEnableLogs", P::Check, Bounds(14, 120, 250, 22), L"tsMisc", L"Forms.System.LogFiles"},
    {L"btnOpenLogsDir", P::Button, Bounds(272, 118, 232, 26), L"tsMisc", L"Config.System.OpenLogs"},
    {L"cbShowBattery", P::Check, Bounds(14, 154, kSheetW - 30, 22), L"tsMisc"},
    {L"gbBatteryPos", P::Radios, Bounds(14, 180, 176, 116), L"tsMisc"},
    {L"tbTrans", P::Track, Bounds(200, 184, 304, 30), L"tsMisc", nullptr, false, 110},
    {L"shBatBrd", P::Color, Bounds(200, 222, 254, 20), L"tsMisc", nullptr, false, 210},
    {L"shBatBack", P::Color, Bounds(200, 246, 254, 20), L"tsMisc", nullptr, false, 210},
    {L"shBatLow", P::Color, Bounds(200, 270, 254, 20), L"tsMisc", nullptr, false, 210},
    {L"shBatMiddle", P::Color, Bounds(200, 294, 254, 20), L"tsMisc", nullptr, false, 210},
    {L"shBatHight", P::Color, Bounds(200, 318, 254, 20), L"tsMisc", nullptr, false, 210},
    {L"pbtnExpert", P::Button, Bounds(14, 390, 160, 28), L"tsMisc", L"Config.btnExpert", true},
    {L"pbtnExport", P::Button, Bounds(180, 390, 160, 28), L"tsMisc", L"Config.Export", true},
    {L"pbtnImport", P::Button, Bounds(346, 390, 160, 28), L"tsMisc", L"Config.Import", true},
    {L"lbProgress", P::Label, Bounds(14, 426, kSheetW - 30, 18), L"tsMisc"},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }
// File names are appended to this folder and to ProgramDir() directly, as in PrefsDir() +
// L"KQ.log", so both must end with a separator.
std::wstring PrefsDir() { return Core->GetPrefsDir(false, false); }
std::wstring ProgramDir() { return Core->PlayerPath(); }

// An unchecked cast: the caller must name a control that really is a check box. ReadPrefs and
// AfterApply use the result without a null test, so cbMultiUser and cbEnableLogs have to stay in
// kPlaces.
TCheckBox* Check(TControl* c) { return static_cast<TCheckBox*>(c); }

// Replaces each %s, in either case, with the number: "below %s%" with 25 gives "below 25%". The
// search runs on a lowered copy and the position is used on the original. The loop ends because
// every pass removes one percent sign and puts in only digits.
std::wstring Filled(const std::wstring& text, int level) {
  std::wstring out = text;
  for (size_t at; (at = LowerCaseAscii(out).find(L"%s")) != std::wstring::npos;)
    out.replace(at, 2, std::to_wstring(level));
  return out;
}

// The existence test keeps a stored 0 apart from a missing value: only a missing one gives 25
// here, or 60 in HighLevel().
int LowLevel() { return Prefs().ExistAttr(L"Core.Battery.LowLevel") ? Prefs().ReadInteger(L"Core.Battery.LowLevel") : 25; }
int HighLevel() {
  return Prefs().ExistAttr(L"Core.Battery.HighLevel") ? Prefs().ReadInteger(L"Core.Battery.HighLevel") : 60;
}

}  // namespace

TCPSystem::TCPSystem() : TBoundPage(kPlaces, kFields) { Name = L"CPSystem"; }

// The base call comes first because it makes the controls from kPlaces that the lookups below
// need. The battery preview is added by hand, since it has no row there.
void TCPSystem::CreateControls() {
  TBoundPage::CreateControls();
  if (TControl* lp = Control(L"LP")) {
    lp->SetText(Core->PlayerExe());
    lp->Hint = Core->PlayerExe();
  }
  if (TControl* misc = Control(L"tsMisc")) {
    // The tab takes ownership of the paint box; pbBattery only points to it and must not be
    // deleted here.
    pbBattery = misc->Own(new TPaintBox);
    pbBattery->Create(*misc, Bounds(14, 304, 176, 70));
    pbBattery->Name = L"pbBattery";
    pbBattery->OnPaint = [this](TControl&, TCanvas& c) { PaintBattery(c); };
  }
  tmrBattery.SetInterval(50);
  tmrBattery.OnTimer = [this](TTimer&) {
    // Counts 100, 99 and so on to 0, then starts again at 100. That is 101 steps of 50 ms, so one
    // sweep takes about five seconds and passes through every colour band.
    level_ = level_ <= 0 ? 100 : level_ - 1;
    if (pbBattery) pbBattery->Invalidate();
  };
  // Returns to the second tab if AfterApply stored 1. The change handler is called by hand so that
  // it runs for the restored tab as well.
  if (Prefs().ReadInteger(L"Config.ActiveTabSystem") == 1 && Tabs()) {
    Tabs()->SetTabIndex(1);
    Tabs()->OnChange(*Tabs());
  }
}

void TCPSystem::UpdateLang() {
  TBoundPage::UpdateLang();
  if (TControl* c = Control(L"cbMultiUser")) c->Hint = LangStr(L"Config.MultiUser.Hint");
  if (TControl* c = Control(L"btnExeName")) c->Hint = LangStr(L"Config.ExeName.Hint");
  if (TControl* c = Control(L"cbEnableLogs")) c->Hint = Format(LangStr(L"Forms.System.LogFiles.Hint"), PrefsDir());
  // These three colour rows have no caption key in kFields because their texts need a number
  // filled in. Low and middle both take the low level, high takes the high level, so a language
  // change has to build them again.
  const std::pair<const wchar_t*, std::wstring> levels[] = {
      {L"shBatLow", Filled(LangStr(L"Config.System.Battery.Low"), LowLevel())},
      {L"shBatMiddle", Filled(LangStr(L"Config.System.Battery.Middle"), LowLevel())},
      {L"shBatHight", Filled(LangStr(L"Config.System.Battery.Hight"), HighLevel())},
  };
  for (const auto& [name, text] : levels)
    if (TControl* l = FindControl(std::wstring(name) + L"Label")) l->SetText(text);
  UpdateHiddden();
}

// The base call fills the bound controls first. The CPU box is then remembered so that AfterApply
// can tell whether it changed, and UpdateEnables runs last because it depends on the boxes set
// here.
void TCPSystem::ReadPrefs() {
  TBoundPage::ReadPrefs();
  cpuAtRead_ = Value(L"cbCPUUsage").Checked;
  bool portable = Prefs().ReadBool(L"App.Portable");
  if (!portable && FileExists(PrefsDir() + L"KQ.portable")) Prefs().WriteBool(L"App.Portable", true);
  Check(Control(L"cbMultiUser"))->SetChecked(portable || FileExists(ProgramDir() + L"KQ.portable"));
  // The box is ticked only if logging is on and the log file exists. With the preference on but
  // KQ.log gone it shows unticked, and the next apply then stores logging as off.
  Check(Control(L"cbEnableLogs"))->SetChecked(Prefs().ReadBool(L"Core.EnableLogs") && FileExists(PrefsDir() + L"KQ.log"));
  UpdateEnables();
}

// Tray mode 0 disables the click choices, and a hidden indicator disables its position and
// transparency. Labels and single radio buttons are listed by their own names, which add "Label"
// or the item's number to the control's name. The colour rows stay enabled.
void TCPSystem::UpdateEnables() {
  const bool tray = Value(L"cbTray").Index != 0;
  for (const wchar_t* n : {L"gbTrayMC", L"cbMC_Left", L"cbMC_LeftDbl", L"cbMC_Middle", L"cbMC_MiddleClk",
                           L"cbMC_LeftLabel", L"cbMC_LeftDblLabel", L"cbMC_MiddleLabel", L"cbMC_MiddleClkLabel"})
    if (TControl* c = FindControl(n)) c->SetEnabled(tray);
  const bool battery = Value(L"cbShowBattery").Checked;
  for (const wchar_t* n : {L"gbBatteryPos", L"gbBatteryPos0", L"gbBatteryPos1", L"gbBatteryPos2", L"gbBatteryPos3",
                           L"tbTrans"})
    if (TControl* c = FindControl(n)) c->SetEnabled(battery);
  if (TControl* logs = Control(L"btnOpenLogsDir")) logs->SetEnabled(Check(Control(L"cbEnableLogs"))->Checked());
  RunPreview();
  if (pbBattery) pbBattery->Invalidate();
}

// The preview moves while the page is shown and the indicator is on.
void TCPSystem::RunPreview() { tmrBattery.SetEnabled(Visible() && Value(L"cbShowBattery").Checked); }

bool TCPSystem::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_SHOWWINDOW) {
    Progress(L"");
    if (wp) level_ = 100;
    // Windows sends WM_SHOWWINDOW before the window's visibility changes, so wp decides here and
    // not Visible() as in RunPreview. Each showing starts again from a full battery.
    tmrBattery.SetEnabled(wp && Value(L"cbShowBattery").Checked);
  }
  return TBoundPage::HandleMessage(msg, wp, lp, result);
}

// Paints from back to front: background, body and terminal in the border colour, the inside over
// the body, and the charge bar last. Another order would cover the parts that belong on top.
// Colours come from the controls, so choices not yet applied already show.
void TCPSystem::PaintBattery(TCanvas& canvas) {
  const TRect all = pbBattery->ClientRect();
  const TBatteryShape s = BatteryShape(all.Width(), all.Height(), level_);
  const int opacity = BatteryOpacity(Value(L"tbTrans").Index);
  const auto face = static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE));
  auto fill = [&](const TBatteryBox& b, const wchar_t* shape) {
    // For a colour control, Index holds the colour value itself. Mixing it with the button face
    // imitates transparency, as the preview has only the page behind it.
    canvas.Brush.Color = static_cast<TColor>(BlendColor(static_cast<uint32_t>(Value(shape).Index), face, opacity));
    canvas.FillRect(TRect{b.Left, b.Top, b.Right, b.Bottom});
  };
  canvas.Brush.Color = static_cast<TColor>(face);
  canvas.FillRect(all);
  fill(s.Body, L"shBatBrd");
  fill(s.Terminal, L"shBatBrd");
  fill(s.Inside, L"shBatBack");
  const TBatteryColor c = BatteryColorOf(level_, LowLevel(), HighLevel());
  // An empty bar, with no width, is not painted at all.
  if (s.Bar.Right > s.Bar.Left)
    fill(s.Bar, c == TBatteryColor::High ? L"shBatHight" : c == TBatteryColor::Middle ? L"shBatMiddle" : L"shBatLow");
}

// Compares the boxes with the earlier state and acts only on differences. The old log setting must
// be read before it is overwritten near the end, or a change could no longer be seen.
void TCPSystem::AfterApply() {
  // The caption's CPU figure starts or stops at once.
  const bool cpu = Value(L"cbCPUUsage").Checked;
  if (frMain && cpu != cpuAtRead_) {
    frMain->RefreshCPUUsage();
    if (!cpu) frMain->SetCaption(L"");
  }
  // Remembering the applied state keeps a second apply, with the page still open, from treating
  // the same change as new.
  cpuAtRead_ = cpu;
  // The battery indicator goes at once when it is switched off.
  if (!Value(L"cbShowBattery").Checked && frMain && frMain->AttachedVideo() && !frMain->LoadedFileName().empty()) {
    // A failure to hide the indicator is swallowed so that the portable and log settings below are
    // still applied.
    try {
      frMain->AttachedVideo()->SetBatteryCharge(static_cast<int8_t>(-1));  // 255: hidden
    } catch (...) {
    }
  }
  const bool wantPortable = Check(Control(L"cbMultiUser"))->Checked();
  const bool portable = Prefs().ReadBool(L"App.Portable");
  if (wantPortable != portable) SwitchPortable(wantPortable);

  const bool logs = Check(Control(L"cbEnableLogs"))->Checked(), logsOn = Prefs().ReadBool(L"Core.EnableLogs");
  TDiskDataFiles files;
  if (!logs && logsOn) {
    // The log is not deleted here; an empty KQ_log_del.txt is left beside it. Both folders are
    // searched because the log may lie in either, depending on the mode.
    for (const std::wstring& dir : {LocalProductFolder(), ProgramDir()})
      if (FileExists(dir + L"KQ.log")) files.CreateEmpty(dir + L"KQ_log_del.txt");
  } else if (logs && !logsOn) {
    // ReadPrefs ticks the box only when this file exists, so switching logging on creates it at
    // once.
    files.CreateEmpty(PrefsDir() + L"KQ.log");
  }
  if (logs != logsOn) NeedReloadApp = true;
  Prefs().WriteBool(L"Core.EnableLogs", logs);
  Prefs().WriteInteger(L"Config.ActiveTabSystem", Tabs() && Tabs()->TabIndex() == 1 ? 1 : 0);
}

void TCPSystem::SwitchPortable(bool toPortable) {
  TDataMove m;
  m.ToPortable = toPortable;
  m.ProgramFolder = ProgramDir();
  m.From = toPortable ? PrefsDir() : ProgramDir();
  m.To = toPortable ? ProgramDir() : LocalProductFolder();
  m.MoveVideoLog = Core->MainWindow && !Core->MainWindow->LoadedFileName().empty();
  // The copy that moves already says where it lives.
  m.SavePrefs = [toPortable] {
    Prefs().WriteBool(L"App.Portable", toPortable);
    return Prefs().SavePrefs();
  };
  // With both folders the same there is nothing to move, and App.Portable is left as it was.
  if (m.From == m.To) return;
  ForceDirectories(m.To);
  TDiskDataFiles files;
  const TDataMoveResult r = MoveDataFiles(files, m);
  // Files that failed are logged one by one, but it is Switched that decides whether the new mode
  // takes effect.
  for (const std::wstring& f : r.Failed) LogWrite(L"TCPSystem: not moved: " + m.From + f);
  if (!r.Switched) {
    // The settings stay where they are, and so does the mode.
    LogWrite(L"TCPSystem: the data files stay in " + m.From);
    // SavePrefs above may already have stored the new mode, so the old one is written back and
    // saved, and the box returns to match it.
    Prefs().WriteBool(L"App.Portable", !toPortable);
    Prefs().SavePrefs();
    Check(Control(L"cbMultiUser"))->SetChecked(!toPortable);
    return;
  }
  Prefs().WriteBool(L"App.Portable", toPortable);
  // The old file goes at the next start: whatever is saved from now on
  // (later applies, the exit, a declined restart) belongs in the moved copy.
  const bool settingsMoved = std::find(r.Moved.begin(), r.Moved.end(), L"KQ.xml") != r.Moved.end();
  // The active file is redirected only if KQ.xml was really moved and was the one in use. A
  // settings file opened from elsewhere stays active.
  if (settingsMoved && SameText(Prefs().FActiveFile, m.From + L"KQ.xml")) Prefs().FActiveFile = m.To + L"KQ.xml";
  NeedReloadApp = true;
}

void TCPSystem::Progress(const std::wstring& text) {
  if (TControl* l = Control(L"lbProgress")) {
    l->SetText(text);
    // Repainted at once because Export keeps the thread busy, and the text would otherwise not
    // show until it had finished.
    l->Repaint();
  }
}

// Merges the settings into the chosen file: an existing one is loaded first, a new one starts
// empty as UTF-16. The built-in DEFAULTSET resource serves as the catalogue, which stays empty if
// the resource is not found. Cancelling the dialog returns an empty name and changes nothing.
void TCPSystem::Export() {
  Progress(L"");
  const std::wstring file = ChooseSettingsFile(this, true, LangStr(L"Config.SaveDialogExport"),
                                               LangStr(L"Config.ErrorExport1"), L"Corvalyn");
  if (file.empty()) return;
  IniFile catalogue, out;
  std::string_view bytes;
  if (FindRcData(L"DEFAULTSET", bytes)) catalogue.LoadFromBytes(bytes);
  // The export keeps what the file holds besides; a file that is there but
  // cannot be read is left alone rather than replaced by the export alone.
  if (FileExists(file)) {
    if (!out.LoadFromFile(file)) {
      LogWrite(L"TCPSystem: could not read " + file + L", nothing exported");
      Progress(LangStr(L"Config.ErrorExport5"));
      return;
    }
  } else {
    out.SetEncoding(TextEncoding::Utf16LE);
  }
  Progress(LangStr(L"Config.ErrorExport2"));
  ExportSettings(Prefs(), catalogue, out, [this](int row, int rows) {
    // Only every fiftieth row updates the label, which limits the repainting: row 100 of 240 shows
    // "100 - 240", row 101 leaves that text standing.
    if (row % 50 == 0) Progress(std::to_wstring(row) + L" - " + std::to_wstring(rows));
  });
  if (!out.SaveToFile(file)) {
    LogWrite(L"TCPSystem: could not write " + file);
    Progress(LangStr(L"Config.ErrorExport5"));
    return;
  }
  Progress(LangStr(L"Config.ErrorExport3"));
}

void TCPSystem::Import() {
  Progress(L"");
  const std::wstring path = ChooseSettingsFile(this, false, LangStr(L"Config.ErrorExport4"),
                                               LangStr(L"Config.ErrorExport1"), L"Corvalyn");
  if (path.empty()) return;
  IniFile file;
  file.LoadFromFile(path);
  // Writes into the live preferences, so the lines below bring the playlist and subtitle state
  // into step with them straight away.
  ImportSettings(Prefs(), file, [](const std::wstring& line) { LogWrite(line); });
  if (frMain && frMain->Grid()) frMain->Grid()->SetShowBookmarks(Prefs().ReadBool(L"Playlist.ShowBookmarks"));
  // Subtitles shown or hidden as the imported settings say: the player's
  // flag and the executor's, which stands in for it while no player exists.
  const bool subsHidden = !Prefs().ReadBool(L"Subtitles.Show");
  if (frMain && frMain->AttachedPlayer()) frMain->AttachedPlayer()->State.SubsHidden = subsHidden;
  if (Core && Core->Executor) Core->Executor->Executor().s.subtitlesHidden = subsHidden;
  RestartRequested = true;
  // Closing with an apply would write the page's old control values over the settings just
  // imported.
  if (frConfig) frConfig->CloseWithoutApplying();
}

void TCPSystem::ButtonClicked(const std::wstring& name) {
  if (name == L"btnExeName") {
    // The /select switch makes Explorer open the folder with the program file highlighted instead
    // of starting the program.
    const std::wstring args = L"/e,/select, " + Core->PlayerExe();
    ShellExecuteW(nullptr, nullptr, L"explorer.exe", args.c_str(), nullptr, SW_SHOWNORMAL);
  } else if (name == L"btnOpenLogsDir") {
    ShellExecuteW(nullptr, L"open", PrefsDir().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else if (name == L"pbtnExpert") {
    Progress(L"");
    // A true result is treated like an import: restart, and close without applying, so that the
    // pages do not overwrite the edited values.
    if (ShowHiddenSettings()) {
      RestartRequested = true;
      if (frConfig) frConfig->CloseWithoutApplying();
    }
  } else if (name == L"pbtnExport") {
    Export();
  } else if (name == L"pbtnImport") {
    Import();
  }
}

}  // namespace kq
