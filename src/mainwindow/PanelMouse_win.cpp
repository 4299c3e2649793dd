// Presses on the control panels and the caption bar, on the playlist grid and
// the playlist panel, the splitter's move and the drop menu.
#include <windows.h>

#include <string>
#include <utility>

#include "commands/CommandIds.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdZonePanel_win.h"
#include "mainwindow/PanelMouse.h"
#include "mainwindow/SettingsCache.h"
#include "menu/FullPopupMenu_win.h"
#include "platform/TextCase.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

TPanelButton PanelButton(TMouseButton b) {
  return b == TMouseButton::Right ? TPanelButton::Right
         : b == TMouseButton::Middle ? TPanelButton::Middle
                                     : TPanelButton::Left;
}

// The grid reports its buttons as numbers: 1 is right, 2 is middle and the rest count as left.
TPanelButton GridButton(int button) {
  return button == 1 ? TPanelButton::Right : button == 2 ? TPanelButton::Middle : TPanelButton::Left;
}

bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }

POINT CursorNow() {
  POINT c{};
  GetCursorPos(&c);
  return c;
}

}  // namespace

// The control panels and the caption bar share one set of handlers, which tell the senders apart
// themselves; the playlist panel has its own set. Panels that are null are passed over.
void TfrMain::WirePanelMouse() {
  for (TPanel* p : {pnControl, pnStandard, pnAdvanced, KQCaption}) {
    if (!p) continue;
    p->OnMouseDown = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
      pnControlMouseDown(s, b, sh, x, y);
    };
    // The video panel's move handling carries out the window drag a press starts.
    p->OnMouseMove = [this](TControl& s, TShiftState sh, int x, int y) { pnMovieMouseMove(s, sh, x, y); };
    p->OnMouseUp = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
      pnControlMouseUp(s, b, sh, x, y);
    };
  }
  // Only the control panel's own: the caption bar's double click is the window's.
  if (pnControl) pnControl->OnDblClick = [this](TControl&) { pnControlDblClick(); };
  if (pnPlayList) {
    pnPlayList->OnMouseDown = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
      pnPlayListMouseDown(s, b, sh, x, y);
    };
    pnPlayList->OnMouseMove = [this](TControl& s, TShiftState sh, int x, int y) { pnPlayListMouseMove(s, sh, x, y); };
    pnPlayList->OnMouseUp = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
      pnPlayListMouseUp(s, b, sh, x, y);
    };
  }
  if (spPlayList) spPlayList->OnMoved = [this](TControl&) { spPlayListMoved(); };
}

// Seen with the press that made it and cleared by the release after it.
void TfrMain::pnControlDblClick() { State.ControlDblClick = true; }

void TfrMain::pnControlMouseUp(TControl& sender, TMouseButton button, TShiftState, int, int) {
  State.ControlDblClick = false;
  if (button == TMouseButton::Middle) State.StatusPreview = 0;
  if (button == TMouseButton::Left) {
    State.flagDown = false;
    // Capture is given up only if this panel holds it, so another control's capture survives.
    if (GetCapture() == sender.Handle()) ReleaseCapture();
  }
  State.MouseAction = TMouseAction::maNone;
  State.PopupClickHandled = ReleaseKeepsPopupClick(PanelButton(button), State.PopupClickHandled);
  // The system opens a right click's menu only after this release: the
  // menu must still see what the press left it, so the release's clearing
  // waits until that menu has closed (EndControlMenuRelease).
  if (button == TMouseButton::Right) {
    State.ControlMenuRelease = true;
    return;
  }
  // Left and middle releases bring no menu, so their flags can go at once.
  ClearControlReleaseFlags();
}

// What a release on the control panels ends: a menu left open counts no
// more, a right press's work and the volume slider's "no menu" are done.
void TfrMain::ClearControlReleaseFlags() {
  if (pmFull) pmFull->Visible = false;
  State.PopupClickHandled = false;
  PopupFlags.OffPopup = false;
}

void TfrMain::EndControlMenuRelease() {
  // The exchange lets one right release clear the flags once; a call with no release pending
  // changes nothing.
  if (std::exchange(State.ControlMenuRelease, false)) ClearControlReleaseFlags();
}

void TfrMain::pnControlMouseDown(TControl& sender, TMouseButton button, TShiftState, int, int) {
  State.CursorHideBlocked = false;
  ResetMouseTimeOut();
  // Cursor and window corner are taken together, both in screen coordinates, as the starting point
  // of a possible drag.
  const POINT c = CursorNow();
  State.MouseDownPos = {c.x, c.y};
  State.MousePrevPos = State.MouseDownPos;
  RECT w{};
  GetWindowRect(Handle(), &w);
  State.MouseDownFormPos = {w.left, w.top};
  TSettingsCache& st = MainSettings();
  TControlPressInput in;
  in.Button = PanelButton(button);
  in.SenderIsPanel = dynamic_cast<TPanel*>(&sender) != nullptr;
  // The panel is known by its Name, so renaming it would turn its presses into those of the other
  // panels.
  in.SenderIsControl = sender.Name == L"pnControl";
  in.EnableSkinDouble = st.stEnableSkinDouble;
  in.MinAudioList = st.stMinAudioList;
  in.AudioSkinInUse = SameTextAscii(curSkinName_, st.stSkinA);
  in.PlEnableExt = st.stPL_EnableExt;
  const TControlPress press = ControlPanelPress(in);
  // Set anew by each press, so a mark left from an earlier click can't empty the wrong menu.
  State.PopupClickHandled = PressHandlesPopupClick(press);
  switch (press) {
    case TControlPress::MoveWindow:
      State.MouseAction = TMouseAction::maMoveWindow;
      State.flagDown = true;
      // The moves keep coming while the window follows the cursor.
      SetCapture(sender.Handle());
      break;
    case TControlPress::SwitchDoubleSkin:
      SwitchDoubleSkin();
      break;
    case TControlPress::ToggleExtColumn:
      st.stPL_ShowPlExt = !st.stPL_ShowPlExt;
      RepaintGrid();
      break;
    // Nothing to do yet: the mark stayed false for this press, so the menu that follows the
    // release keeps its items.
    case TControlPress::OpenMenu:
      break;
    case TControlPress::FullScreen:
    case TControlPress::TogglePlaylist:
      LogWrite(sender.Name);
      // Both middle-button actions share this line; ControlPanelPress gives FullScreen exactly
      // when the sender is the control panel, so the flag picks the command.
      if (Core) Core->Cmd(in.SenderIsControl ? KQC_WINDOW_FULLSCREEN : 206);
      break;
    case TControlPress::None:
      break;
  }
}

void TfrMain::SwitchDoubleSkin() {
  TSettingsCache& st = MainSettings();
  const TDoubleSkin next = NextDoubleSkin(st.stNumActiveSkin, st.stSkinV, st.stSkinDouble);
  // The reload below isn't passed a name, so the new choice goes into the cache and the
  // preferences first; without Core the name goes straight to LoadSkin.
  st.stNumActiveSkin = next.NumActive;
  if (Core && Core->Prefs) {
    Core->Prefs->WriteInteger(L"Nastr.Skin.NumActiveSkin", next.NumActive);
    Core->Prefs->WriteString(L"FrontEnd.Skin", next.Skin);
  }
  // Through the core's reload: the panels keep their sizes (the loader reads
  // the flag) and the docked playlist its width.
  TSkinGlobals& g = SkinGlobals();
  g.SkinDoubleSwitching = true;
  if (Core) Core->ReloadSkin();
  else LoadSkin(next.Skin);
  g.SkinDoubleSwitching = false;
  if (st.stCompactHeight && playGrid_) playGrid_->NewFont(playGrid_->Look());
}

void TfrMain::GridMouseDown(int button, bool leftHeld) {
  // Right pressed while left is held is the gesture that toggles the hints on release, so its menu
  // is marked as suppressed.
  State.PlaylistMenuSuppressed = button == 1 && leftHeld;
  const POINT c = CursorNow();
  State.MouseDownPosAdv = {c.x, c.y};
  RECT w{};
  GetWindowRect(Handle(), &w);
  // Where in the window it was grabbed: a cursor at (500, 300) over a window at (420, 260) gives
  // (80, 40).
  State.PlaylistGrabOffset = {c.x - w.left, c.y - w.top};
  State.CursorHideBlocked = false;
  // With stAdvDir on, a right press marks the popup click as handled; AdvDirPop is added only when
  // a right click isn't set to hide the playlist.
  if (MainSettings().stAdvDir && button == 1) {
    State.PopupClickHandled = true;
    if (!PrefBool(L"Playlist.ShowOnMouseRClick")) State.AdvDirPop = true;
  }
  State.PlaylistPressed = 1;
}

void TfrMain::GridMouseUp(int button, bool leftHeld) {
  const TPlaylistRelease r =
      PlayGridRelease(GridButton(button), leftHeld, State.PlaylistPressed == 1, PrefBool(L"Playlist.ShowOnMouseRClick"));
  if (r.ToggleHints) {
    TSettingsCache& st = MainSettings();
    st.stShowHintPL = !st.stShowHintPL;
    if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Nastr.ShowHintPL", st.stShowHintPL);
    // Leaves PlaylistPressed at 1 and the popup mark alone: the left button is still down, and its
    // own release clears them.
    return;
  }
  if (r.ToggleWidth) PLAYLIST_SIZE();
  if (r.HidePlaylist) ShowPlayList(false, true);
  State.PlaylistPressed = 0;
  State.PopupClickHandled = false;
}

void TfrMain::pnPlayListMouseDown(TControl& sender, TMouseButton, TShiftState, int, int) {
  State.CursorHideBlocked = false;
  RECT w{};
  GetWindowRect(Handle(), &w);
  State.MouseDownFormPos = {w.left, w.top};
  const POINT c = CursorNow();
  State.MouseDownPos = {c.x, c.y};
  // Any button starts this, as the handler doesn't look at which one. The capture below keeps the
  // moves coming when the cursor leaves the panel.
  State.PLMouseAction = TMouseAction::maMoveWindow;
  State.PlaylistPressed = 1;
  SetCapture(sender.Handle());
}

void TfrMain::pnPlayListMouseMove(TControl&, TShiftState, int, int) {
  // Hover displays are cleared before the drag test, so a plain move does it too.
  HideMouseZoneOSD();
  LeaveSeekBarHover();
  if (HotAreasOn() && osdPanel_ && osdPanel_->Shown()) {
    osdPanel_->EraseOSD();
    LogWrite(L"OFF_OSD10");
  }
  if (State.PLMouseAction != TMouseAction::maMoveWindow) return;
  POINT c{};
  if (!GetCursorPos(&c)) return;
  // A full-screen or maximized window stays put; the drag remains pending until the release.
  if (CommandDown(KQC_WINDOW_FULLSCREEN) || maximized_) return;
  DragWindowTo({c.x, c.y});
}

void TfrMain::pnPlayListMouseUp(TControl& sender, TMouseButton button, TShiftState, int, int) {
  State.PLMouseAction = TMouseAction::maNone;
  if (GetCapture() == sender.Handle()) ReleaseCapture();
  const TPlaylistRelease r =
      PlayListPanelRelease(PanelButton(button), State.PlaylistPressed == 1, PrefBool(L"Playlist.ShowOnMouseRClick"));
  if (r.HidePlaylist) ShowPlayList(false, true);
  if (r.ToggleWidth) PLAYLIST_SIZE();
  State.PlaylistPressed = 0;
}

void TfrMain::spPlayListMoved() {
  const TSettingsCache& st = MainSettings();
  if (st.stMinAudioList && PlayListVisible() && !HasVideo() && audioSkinLoaded_ && !fullScreen_ && pnPlayList) {
    // The compact audio layout keeps the playlist over the whole window.
    RECT holder{};
    GetClientRect(GetParent(pnPlayList->Handle()), &holder);
    const int want = holder.right - holder.left;
    // Only the width is corrected: a holder 800 wide and a playlist of 640 give 800, with left,
    // top and height kept. An equal width skips SetBounds.
    if (pnPlayList->Width() != want) {
      LogWrite(L"spPlaylistMoved: Correct playlist width");
      const TRect b = pnPlayList->BoundsRect();
      pnPlayList->SetBounds(b.Left, b.Top, want, b.Height());
    }
  }
  if (st.stAdvDir) AdvDirResize();
  if (st.stMinTL && st.MinTLAllowed && pnTL && pnVideo) PlaceTimeLineStrip();
  HideMouseZoneOSD();
}

TPopupMenu& TfrMain::DragToPLMenu() {
  // Built on the first call and kept, so the captions are read once and the check on the last item
  // outlives each popup.
  if (pmDragToPL_) return *pmDragToPL_;
  pmDragToPL_ = std::make_unique<TPopupMenu>();
  TMenuItem& items = pmDragToPL_->Items;
  items.Name = L"pmDragToPL";
  const wchar_t* names[] = {L"Addtocurrentpos1", L"Addtoplend1", L"Addtoplstart1"};
  // The position items must stay first and in this order: OnPopup checks items 0 to 2 by the same
  // numbers that are written to the preference.
  for (int i = 0; i < 3; ++i) {
    TMenuItem* item = items.Add(LangStr(L"DragToPL." + std::to_wstring(i)), [i](TMenuItem&) {
      if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"Playlist.DragToPL", i);
    });
    item->Name = names[i];
  }
  items.Add(L"-");
  TMenuItem* never = items.Add(LangStr(L"DragToPL.3"), [this](TMenuItem& self) {
    // Checks and unchecks itself; the position is still to be chosen.
    self.Checked = !self.Checked;
    // The preference is the inverse of the mark: checked writes false. The menu is then opened
    // again at the point of the last popup.
    if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Playlist.AskOnDropFiles", !self.Checked);
    PopupDragToPL(dragToPLAt_);
  });
  never->Name = L"Donotaskanymore1";
  pmDragToPL_->OnPopup = [this](TMenuItem&) {
    // Read afresh at each opening. Without preferences 3 stands in, which checks none; a stored 1
    // checks Addtoplend1.
    const auto checks = DragToPLChecks(Core && Core->Prefs ? Core->Prefs->ReadInteger(L"Playlist.DragToPL") : 3);
    for (int i = 0; i < 3; ++i) pmDragToPL_->Items.Items(i)->Checked = checks[static_cast<size_t>(i)];
  };
  return *pmDragToPL_;
}

void TfrMain::PopupDragToPL(POINT at) {
  // Kept for the reopening that the last item does.
  dragToPLAt_ = at;
  DragToPLMenu().Popup(at.x, at.y, this);
}

}  // namespace kq
