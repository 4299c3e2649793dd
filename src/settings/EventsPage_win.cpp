/*
 * Describes the Events page as two tables, one binding controls to settings and one placing them,
 * and leaves plain reading and storing to the base class. The code below the tables fills the
 * monitor list, raises tiny size limits and keeps dependent boxes consistent. UpdateLang builds
 * the monitor list and ReadPrefs selects in it, so the list has to be filled before a stored
 * monitor can be shown. UpdateEnables holds the rules between boxes and remembers the last state
 * of two of them in fullScreen_ and resize_.
 */
#include "settings/EventsPage_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/gui/Screen.h"

namespace kq {

namespace {

// Three texts for the range 0..2 that kFields gives cbDefaultSz; a further text needs that limit
// raised as well. The null pointer ends the list.
const wchar_t* const kStartSizes[] = {L"Config.OnStart.Resize.1", L"Config.OnStart.Resize.2",
                                      L"Config.OnStart.Resize.3", nullptr};
// Six texts for the range 0..5 of cbMoveWindow, ended by a null pointer.
const wchar_t* const kMoves[] = {L"Config.OnLoad.MoveWindow.0", L"Config.OnLoad.MoveWindow.1",
                                 L"Config.OnLoad.MoveWindow.2", L"Config.OnLoad.MoveWindow.3",
                                 L"Config.OnLoad.MoveWindow.4", L"Config.OnLoad.MoveWindow.5", nullptr};

using K = TFieldKind;
using R = TReload;
constexpr int32_t kMaxLimit = 100000;  // a size limit beyond any desktop is a typing error

// "OnOpen.FullScreen" comes before "OnOpen.Resize": with both stored on, the
// second wins when the rule between them runs after reading.
const TFieldBinding kFields[] = {
    {L"cbDefaultSz", K::Choice, L"OnStart.Resize", 1, 0, 2, 1, L"Config.OnStart.Resize", false, false, R::None, false,
     kStartSizes},
    {L"cbStartCenter", K::Check, L"OnStart.Center", 1, 0, 0, 1, L"Config.OnLoad.Center"},
    {L"cbDefaultDisp", K::Choice, L"OnStart.Monitor", 0, 0, 15, 1, L"Config.OnStart.AlwaysPrMonitor", true},
    {L"cbAlwaysPrMon", K::Check, L"OnStart.AlwaysPrMonitor", 1, 0, 0, 1, L"Config.Events.AlwaysPrMon"},
    {L"cbOnLastMonitor", K::Check, L"OnStart.OnLastUsedMonitor", 0, 0, 0, 1, L"Forms.Events.AutoDetect"},
    {L"cbOpenPlay", K::Check, L"OnStart.OpenPlay", 0, 0, 0, 1, L"Config.Events.OpenPlay"},
    {L"cbEvOpenHidePanels", K::Check, L"OnOpen.HidePanels", 0, 0, 0, 1, L"Config.OnLoad.HidePanel", true},
    {L"cbEvOpenFullScreen", K::Check, L"OnOpen.FullScreen", 0, 0, 0, 1, L"Config.OnLoad.FullScreen"},
    {L"cbEvOpenResize", K::Check, L"OnOpen.Resize", 1, 0, 0, 1, L"Config.OnLoad.Resize", true},
    {L"cbMoveWindow", K::Choice, L"OnOpen.Center", 1, 0, 5, 1, nullptr, false, false, R::None, false, kMoves},
    {L"cbResizeMaxInDesktop", K::Check, L"OnOpen.ResizeMaxInDesktop", 1, 0, 0, 1,
     L"Config.OnStart.ResizeMaxInDesktop", true},
    {L"edMaxWidthResize", K::Number, L"OnOpen.MaxWidthResize", 0, 0, kMaxLimit, 1, L"Config.OnStart.MaxWidthResize",
     true},
    {L"edMaxHeightResize", K::Number, L"OnOpen.MaxHeightResize", 0, 0, kMaxLimit, 1,
     L"Config.OnStart.MaxHeightResize", true},
    {L"cbSeekLast", K::Check, L"OnOpen.SeekLastPos", 0, 0, 0, 1, L"Config.OnLoad.SeekLastPos", true},
    {L"cbApplySettings", K::Check, L"OnOpen.ApplySettings", 0, 0, 0, 1, L"Config.OnLoad.ApplySettings", true},
    {L"cbEnableOE", K::Check, L"OnOpen.EnableOE", 0, 0, 0, 1, L"Config.OnLoad.EnableOE", true},
    {L"cbMediaHistory", K::Check, L"MediaHistory.Enabled", 0, 0, 0, 1, L"Config.Events.EnableMH", true},
    {L"cbOnMinimizePause", K::Check, L"OnMinimize.Pause", 1, 0, 0, 1, L"Config.OnMinimize.Pause", true},
    {L"cbRestorePlayback", K::Check, L"OnMinimize.RestorePlayback", 1, 0, 0, 1, L"Config.OnMinimize.RestorePlayback"},
    {L"cbPauseDeActivation", K::Check, L"Nastr.PauseDeActivation", 0, 0, 0, 1, L"Config.Events.PauseDeActivation"},
    {L"cbOnDoneRewind", K::Check, L"OnDone.Rewind", 0, 0, 0, 1, L"Config.OnDone.Rewind", true},
    {L"cbFSOut", K::Check, L"OnDone.SwitchToOriginalSz", 0, 0, 0, 1, L"Config.Events.OnPlaybackEnd.FSOut"},
    {L"cbPlayDoneOnFileEnd", K::Check, L"OnDone.PlayDoneOnFileEnd", 1, 0, 0, 1, L"Config.Events.PlayDoneOnFileEnd"},
};

using P = TPlaceKind;
// kHalf is the width of one of two columns inside a group: the second starts at 12 + 262 = 274 and
// ends at 536, just within the 540 of kW.
constexpr int kW = 540, kHalf = 262;

// Names have to match those in kFields and in the methods below, which look controls up by name.
// Groups are stacked by hand with a gap of 4: gbOnStart ends at 2 + 170 = 172 and gbOnOpen starts
// at 176. A taller group therefore means moving everything under it.
const TPlace kPlaces[] = {
    {L"gbOnStart", P::Group, Bounds(8, 2, kW, 170), nullptr, L"Config.OnStart"},
    {L"cbDefaultSz", P::Combo, Bounds(12, 20, kW - 24, 24), L"gbOnStart", nullptr, false, 200},
    {L"cbStartCenter", P::Check, Bounds(212, 47, kW - 224, 20), L"gbOnStart"},
    {L"cbDefaultDisp", P::Combo, Bounds(12, 71, kW - 24, 24), L"gbOnStart", nullptr, false, 200},
    {L"cbAlwaysPrMon", P::Check, Bounds(212, 98, kW - 224, 20), L"gbOnStart"},
    {L"cbOnLastMonitor", P::Check, Bounds(212, 120, kW - 224, 20), L"gbOnStart"},
    {L"cbOpenPlay", P::Check, Bounds(12, 144, kW - 24, 20), L"gbOnStart"},
    {L"gbOnOpen", P::Group, Bounds(8, 176, kW, 136), nullptr, L"Config.OnLoad"},
    {L"cbEvOpenHidePanels", P::Check, Bounds(12, 20, kHalf, 20), L"gbOnOpen"},
    {L"cbEvOpenFullScreen", P::Check, Bounds(12 + kHalf, 20, kHalf, 20), L"gbOnOpen"},
    {L"cbEvOpenResize", P::Check, Bounds(12, 44, kHalf, 20), L"gbOnOpen"},
    {L"cbResizeMaxInDesktop", P::Check, Bounds(12 + kHalf, 44, kHalf, 20), L"gbOnOpen"},
    {L"edMaxWidthResize", P::Edit, Bounds(12, 70, 250, 22), L"gbOnOpen", nullptr, false, 170},
    {L"edMaxHeightResize", P::Edit, Bounds(12 + kHalf, 70, 250, 22), L"gbOnOpen", nullptr, false, 170},
    {L"cbMoveWindow", P::Combo, Bounds(12, 100, kW - 24, 24), L"gbOnOpen", L"Command.3210", false, 200},
    {L"GBLoad", P::Group, Bounds(8, 316, kW, 68), nullptr, L"Config.OnLoad.Load"},
    {L"cbSeekLast", P::Check, Bounds(12, 20, kHalf, 20), L"GBLoad"},
    {L"cbApplySettings", P::Check, Bounds(12 + kHalf, 20, kHalf, 20), L"GBLoad"},
    {L"cbEnableOE", P::Check, Bounds(12, 44, kHalf, 20), L"GBLoad"},
    {L"cbMediaHistory", P::Check, Bounds(12 + kHalf, 44, kHalf, 20), L"GBLoad"},
    {L"cbOnMinimizePause", P::Check, Bounds(20, 388, kHalf - 8, 20)},
    {L"cbRestorePlayback", P::Check, Bounds(20 + kHalf, 388, kHalf, 20)},
    {L"cbPauseDeActivation", P::Check, Bounds(20, 410, kW - 24, 20)},
    {L"gbOnFileEnd", P::Group, Bounds(8, 434, kW, 70), nullptr, L"Config.Events.OnPlaybackEnd"},
    {L"cbOnDoneRewind", P::Check, Bounds(12, 20, kHalf, 20), L"gbOnFileEnd"},
    {L"cbFSOut", P::Check, Bounds(12 + kHalf, 20, kHalf, 20), L"gbOnFileEnd"},
    {L"cbPlayDoneOnFileEnd", P::Check, Bounds(12, 44, kW - 24, 20), L"gbOnFileEnd"},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }

// An unchecked cast: pass only controls that kPlaces creates as P::Check.
TCheckBox* Box(TControl* c) { return static_cast<TCheckBox*>(c); }

}  // namespace

TCPEvents::TCPEvents() : TBoundPage(kPlaces, kFields) { Name = L"CPEvents"; }

void TCPEvents::CreateControls() {
  TBoundPage::CreateControls();
  // Leaving a size limit: 1..49 becomes 50 (0 is no limit). Other text stays
  // as typed, so that OK can point at it rather than store a guess.
  for (const wchar_t* name : {L"edMaxWidthResize", L"edMaxHeightResize"}) {
    TControl* edit = Control(name);
    // Runs on leaving the box rather than on each key, otherwise typing 800 would be changed at
    // its first digit. Typed 30 becomes 50, 0 and 640 stay, and text that is no number fails
    // TryStrToInt and is left alone.
    edit->OnExit = [edit](TControl&) {
      int32_t v = 0;
      if (TryStrToInt(edit->Text(), v) && v != 0 && v < 50) edit->SetText(L"50");
    };
  }
}

void TCPEvents::UpdateLang() {
  TBoundPage::UpdateLang();
  // Sets the label beside the list, not the list itself, and is skipped when no such label was
  // created.
  if (TControl* c = FindControl(L"cbMoveWindowLabel")) c->SetText(LangStrBare(L"Command.3210"));
  // The caption has a place for the history size, so it is formatted here after the base class has
  // set its texts; 5 is shown while no size is stored.
  const int max = Prefs().ExistAttr(L"MediaHistory.Max") ? Prefs().ReadInteger(L"MediaHistory.Max") : 5;
  if (TControl* c = Control(L"cbMediaHistory")) c->SetText(Format(LangStr(L"Config.Events.EnableMH"), max));
  auto* monitors = static_cast<TComboBox*>(Control(L"cbDefaultDisp"));
  // The items contain a translated word, so a language change rebuilds the whole list. The
  // selection is saved first because clearing the list would lose it.
  const int index = monitors->ItemIndex();
  monitors->Clear();
  int number = 0;
  for (const TMonitor& m : Monitors()) {
    const std::wstring primary = m.Primary ? Format(L"[%s]", LangStr(L"Primary")) : std::wstring();
    // Numbers shown to the user start at 1 while list positions start at 0: the first monitor
    // reads like "#1: 1920x1080 [Primary]" and has index 0.
    monitors->AddItem(Format(L"#%d: %dx%d %s", ++number, m.Bounds.Width(), m.Bounds.Height(), primary));
  }
  monitors->SetItemIndex(index);
}

void TCPEvents::ReadPrefs() {
  LogWrite(L"+TCPEvents.ReadPrefs");
  TBoundPage::ReadPrefs();
  auto* monitors = static_cast<TComboBox*>(Control(L"cbDefaultDisp"));
  // A monitor that is no longer connected falls back to the first one: a stored 2 with two
  // monitors listed is out of range and selects index 0. The same happens to any stored number
  // while the list is still empty.
  const int stored = Prefs().ReadInteger(L"OnStart.Monitor");
  monitors->SetItemIndex(stored < 0 || stored >= monitors->Count() ? 0 : stored);
  // Both stored on: the resize box wins.
  fullScreen_ = false;
  // Clearing both remembered states makes every ticked box look newly ticked to UpdateEnables. It
  // tests the resize box first, so that one stays on and full screen is switched off. Keeping old
  // states here could let the pair pass unresolved.
  resize_ = false;
  UpdateEnables();
  LogWrite(L"-TCPEvents.ReadPrefs");
}

// Applies the rules between boxes after a read or a change. Full screen and resize exclude each
// other, and the one that has just been turned on wins.
void TCPEvents::UpdateEnables() {
  TCheckBox* full = Box(Control(L"cbEvOpenFullScreen"));
  TCheckBox* resize = Box(Control(L"cbEvOpenResize"));
  // A box counts as newly on when it is ticked now but was not at the last call. With full screen
  // on, ticking resize meets the first test and clears full screen. Ticking full screen again then
  // fails the first test, since resize_ is already true, and the second one clears resize.
  if (resize->Checked() && !resize_) full->SetChecked(false);
  else if (full->Checked() && !fullScreen_) resize->SetChecked(false);
  // Remembered only after the conflict is settled, so that the next call compares with what the
  // user really sees. The size limits below follow the settled value too.
  fullScreen_ = full->Checked();
  resize_ = resize->Checked();
  for (const wchar_t* n : {L"cbResizeMaxInDesktop", L"edMaxWidthResize", L"edMaxHeightResize",
                           L"edMaxWidthResizeLabel", L"edMaxHeightResizeLabel"})
    if (TControl* c = FindControl(n)) c->SetEnabled(resize_);
  // Either of these two boxes decides the monitor by itself, so ticking one greys out the other
  // and the list of monitors as well.
  const bool primary = Box(Control(L"cbAlwaysPrMon"))->Checked(), last = Box(Control(L"cbOnLastMonitor"))->Checked();
  Control(L"cbAlwaysPrMon")->SetEnabled(!last);
  Control(L"cbOnLastMonitor")->SetEnabled(!primary);
  Control(L"cbDefaultDisp")->SetEnabled(!primary && !last);
  // Resuming has meaning only if minimizing pauses, so the box follows cbOnMinimizePause. Its tick
  // is kept while it is disabled.
  Control(L"cbRestorePlayback")->SetEnabled(Box(Control(L"cbOnMinimizePause"))->Checked());
}

}  // namespace kq
