// The video panel's mouse: presses and releases turned into commands and
// drags, the moves that carry the drags out, the speed gesture held by the
// middle button, and the main window's wheel. The decisions are MouseRules';
// this file reads the event, the settings and the window and acts.
#include <windows.h>
#include <windowsx.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "commands/CommandCenter.h"
#include "commands/ExecutorTargets.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MouseRules.h"
#include "mainwindow/SeekPreview_win.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/VideoPanel_win.h"
#include "menu/FullPopupMenu_win.h"
#include "platform/Format.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoPropsModel.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

// The fallback is used when there are no preferences or the key does not exist; a key that exists
// is read whatever it holds.
int PrefOr(const std::wstring& key, int fallback) {
  if (!Core || !Core->Prefs || !Core->Prefs->ExistAttr(key)) return fallback;
  return Core->Prefs->ReadInteger(key);
}

void WritePref(const wchar_t* key, int32_t value) {
  if (Core && Core->Prefs) Core->Prefs->Write(key, value, false);
}

void SendCommand(int id) {
  if (CommandCenter) CommandCenter->ProcessCommand(id);
}

void CoreCmd(int id) {
  if (Core) Core->Cmd(id);
}

// The cursor when the event was queued: on a loaded machine it may have
// gone on since, and the thresholds are about the event.
POINT EventCursor() {
  // The position is packed into two signed halves. The GET_ macros keep the sign, which matters on
  // monitors left of or above the primary one, where coordinates are negative.
  const DWORD m = GetMessagePos();
  return {GET_X_LPARAM(m), GET_Y_LPARAM(m)};
}

TMainPoint At(POINT p) { return {p.x, p.y}; }
bool Same(TMainPoint a, TMainPoint b) { return a.X == b.X && a.Y == b.Y; }

TMouseKeys KeysOf(TShiftState shift) {
  TMouseKeys k;
  k.shift = (shift & ssShift) != 0;
  k.ctrl = (shift & ssCtrl) != 0;
  k.alt = (shift & ssAlt) != 0;
  k.left = (shift & ssLeft) != 0;
  k.right = (shift & ssRight) != 0;
  k.middle = (shift & ssMiddle) != 0;
  return k;
}

// Gathers the mouse settings afresh for each event, some from the settings cache and the others
// from the preferences. The fallbacks here are what a user without stored values gets.
TMousePrefs ReadMousePrefs() {
  const TSettingsCache& st = MainSettings();
  TMousePrefs p;
  p.Left = PrefOr(L"Mouse.Left", 3);
  p.LeftDbl = PrefOr(L"Mouse.LeftDbl", 1);
  p.Middle = PrefOr(L"Mouse.Middle", 0);
  p.Right = PrefOr(L"Mouse.Right", 0);
  p.ShowOnRClick = PrefOr(L"Playlist.ShowOnMouseRClick", 0) != 0;
  p.PauseMoveWindow = PrefOr(L"Nastr.PauseMoveWindow", 0) != 0;
  p.PauseNotActive = st.stPauseNotActive;
  p.NotMoveVideo = st.stNotMoveVideo;
  p.Global = st.stGlobal;
  p.ShowAreaRC = PrefOr(L"Mouse.Area.ShowAreaRC", 0) != 0;
  p.DeltaActive = st.DeltaActive;
  return p;
}

// Double clicks on the renderer's picture come as two presses: its window
// forwards presses only, so a second press soon and near enough is the
// double click the panel itself would have reported.
struct TPressMemory {
  DWORD time = 0;
  POINT at{};
  bool armed = false;
} lastLeftPress;

// Compares this press with the remembered one and then remembers this one, so it must be called
// once per press. The unsigned time difference stays right when the message clock wraps. The
// system metrics give the full width and height of the double click rectangle, hence the halves: a
// width of 4 allows 2 pixels to either side.
bool SecondPress(POINT at) {
  const DWORD now = GetMessageTime();
  const bool second = lastLeftPress.armed && now - lastLeftPress.time <= GetDoubleClickTime() &&
                      std::abs(at.x - lastLeftPress.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(at.y - lastLeftPress.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // A press that completed a double click is stored unarmed, so three quick presses give one
  // double click and not two.
  lastLeftPress = {now, at, !second};
  return second;
}

RECT WindowRectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Whether a screen point lies strictly inside a named control of the form.
bool InsideControl(TControl& form, const wchar_t* name, POINT p) {
  TControl* c = form.FindControl(name);
  // A control that is absent, has no window or is hidden contains no point.
  if (!c || !c->Handle() || !IsWindowVisible(c->Handle())) return false;
  const RECT r = WindowRectOf(c->Handle());
  // A control from 100 to 200 takes the points 101 to 198.
  return p.x > r.left && p.x < r.right - 1 && p.y > r.top && p.y < r.bottom - 1;
}

}  // namespace

// Connects the panels to the handlers below. The bottom playlist panel shares only the release and
// move handlers, which tell it from the video panel by their sender.
void TfrMain::WireVideoPanelMouse() {
  if (!pnVideo) return;
  pnVideo->OnMouseDown = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
    pnMovieMouseDown(s, b, sh, x, y);
  };
  pnVideo->OnMouseUp = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
    pnMovieMouseUp(s, b, sh, x, y);
  };
  pnVideo->OnMouseMove = [this](TControl& s, TShiftState sh, int x, int y) { pnMovieMouseMove(s, sh, x, y); };
  pnVideo->OnDblClick = [this](TControl&) { pnMovieDblClick(); };
  if (pnPlayListBottom) {
    pnPlayListBottom->OnMouseUp = [this](TControl& s, TMouseButton b, TShiftState sh, int x, int y) {
      pnMovieMouseUp(s, b, sh, x, y);
    };
    pnPlayListBottom->OnMouseMove = [this](TControl& s, TShiftState sh, int x, int y) {
      pnMovieMouseMove(s, sh, x, y);
    };
  }
}

// The click that just activated the window is no double click.
void TfrMain::pnMovieDblClick() { State.MovieDblClick = MovieDblClickCounts(MainSettings().DeltaActive, tick_.ActiveTicks); }

void TfrMain::ActivationPlayPause() {
  if (ActivationClick(State, MainSettings().stPauseNotActive) == TClickPlay::Toggle) SendCommand(102);
}

// Records where and how the press happened, then tries the speed gesture, the left button's action
// and the middle button's function in that order. The client coordinates are ignored in favour of
// the screen position, because a drag moves the window and client coordinates would move with it.
void TfrMain::pnMovieMouseDown(TControl&, TMouseButton button, TShiftState shift, int, int) {
  TMainFormState& s = State;
  const POINT cur = EventCursor();
  const TMouseKeys k = KeysOf(shift);
  const TMousePrefs p = ReadMousePrefs();
  const bool left = button == TMouseButton::Left, right = button == TMouseButton::Right,
             middle = button == TMouseButton::Middle;
  const bool dblByPanel = (shift & ssDouble) != 0;
  // The order of the tests matters: SecondPress remembers the press it is given, so only left
  // presses that the panel did not already report as double may reach it.
  const bool dblByPresses = left && !dblByPanel && SecondPress(cur);
  // The panel has reported this double click itself, so the remembered press must not pair with
  // the next one.
  if (left && dblByPanel) lastLeftPress.armed = false;
  const RECT w = WindowRectOf(Handle());

  ResetPlaylistSearch();
  s.SpeedLatched = false;
  if (right) s.NotTimelineWheel = true;
  s.CursorHideBlocked = false;
  if (right) {
    s.appWasInAct = 1;
    s.inactiveTime = -1;
    s.RightDragUsed = false;
    s.RightButtonDown = true;
    // At 100 percent the anchor is the press relative to the panel. With the cursor at 500, the
    // window at 100 and the panel's left at 4 it is 396. While the picture is zoomed, X becomes -1
    // instead.
    if (s.ZoomPercent == 100)
      s.ZoomAnchor = {cur.x - w.left - pnVideo->Left(), cur.y - w.top - pnVideo->Top()};
    else
      s.ZoomAnchor.X = -1;
  }
  if (left) s.LeftButtonDown = true;
  ResetMouseTimeOut();
  // All three positions start at the press, so the first move measures its step from here.
  s.MouseDownPos = s.MousePrevPos = s.tekMousePos = At(cur);
  // The window's place at the press is the fixed base from which DragWindowTo works out each new
  // place.
  s.MouseDownFormPos = {w.left, w.top};
  if (left) s.flagDown = true;
  if (pmFull) pmFull->Visible = false;

  const bool areas = HotAreasOn();
  if (areas) {
    s.AreaAtPress = static_cast<uint8_t>(AreaUnderPress(cur));
    // Shift gives 1, Ctrl 2 and neither 3; with both held Shift wins.
    s.ModifierAtPress = k.shift ? 1 : k.ctrl ? 2 : 3;
  }

  // The speed gesture: speed play by the cursor's place while the button is held.
  if ((middle || (right && !p.ShowAreaRC)) && s.AreaAtPress == 4) {
    s.CursorHideBlocked = true;
    // Taken before speed play starts, since LeaveSpeedGesture needs it to work out where playback
    // goes on.
    s.SpeedStartPos = video_ ? video_->GetPlayingPos() : 0;
    const int32_t state = GetPlayerState();
    // Only playing (1) or speed play (4) can begin the gesture. In other states the press falls
    // through, and a middle press still runs its own function.
    if (state == 1 || state == 4) {
      // LeaveSpeedGesture reads this key again, so the rate stored last decides how far playback
      // steps back.
      WritePref(L"Video.SpeedPlayRate", SpeedRateAtPress(cur.x - w.left, pnVideo->Width(), k.ctrl, k.alt));
      SpeedPlay(true, -1);
      s.SpeedGesture = true;
      // Leaving here keeps a middle press that began the gesture from also running the command set
      // for the middle button.
      return;
    }
  }

  if (left) {
    const TLeftPress r = DecideLeftPress(p, k, areas, s.AreaAtPress, IsFullScreen(), s.WheelZoomed);
    // A press on a hot area starts no window or picture drag. The regulators are recorded at this
    // point, before any move can reach AreaDrag.
    if (r.AreaPress) {
      s.MouseAction = TMouseAction::maNone;
      TakeRegulatorSnapshot();
    } else {
      s.MouseAction = r.Action;
      if (r.SetSharedPos) s.SharedCurPos = At(cur);
      if (r.ArmRewind) s.flRewindStart = true;
      if (r.ActivationPlay) ActivationPlayPause();
      if (r.Command) SendCommand(r.Command);
    }
  }

  if (middle) {
    s.appWasInAct = 1;
    s.inactiveTime = -1;
    // On a hot area the middle button sends 204 whatever "Mouse.Middle" holds, and the area is
    // cleared so that later moves do not treat the press as an area drag.
    if (areas && s.AreaAtPress != 0) {
      s.MouseAction = TMouseAction::maNone;
      s.AreaAtPress = 0;
      SendCommand(204);
    } else if (const int32_t c = MiddleCommand(p.Middle); c < 0) {
      NextWheelFunctionByMiddle();
    } else if (c > 0) {
      SendCommand(c);
    }
  }
  // Done last, so the press is handled as usual first; the flag set here is acted on at a release.
  if (dblByPresses) pnMovieDblClick();
}

// "Mouse.Middle" 4: the middle button steps the plain wheel's function.
void TfrMain::NextWheelFunctionByMiddle() {
  // The eight values not listed are false, so without stored settings the wheel steps through
  // functions 4, 5 and 6 only.
  static constexpr bool kDefaults[15] = {false, false, false, false, true, true, true};
  bool on[15];
  for (int n = 0; n < 15; ++n) on[n] = PrefOr(L"Mouse.WheelOpts.Wheel" + std::to_wstring(n), kDefaults[n]) != 0;
  const int32_t next = NextWheelFunction(PrefOr(L"Mouse.Wheel", 0), on);
  // Every function but 8 gives up the zoom: the percentage, the offset and the model's zoom go
  // back together, and GeometryChanged follows once both model values are in place.
  if (next != 8) {
    if (State.ZoomPercent != 100) {
      State.ZoomPercent = 100;
      if (videoModel_) {
        videoModel_->Ofs = {0, 0};
        videoModel_->Zoom = {100, 100};
      }
      State.LastZoom = 100;
      if (videoModel_) videoModel_->GeometryChanged();
    }
    State.WheelZoomed = false;
  }
  WritePref(L"Mouse.Wheel", next);
  OSDInfo(Text(L"Config.Mouse.Wheel") + L": " + Text(L"Config.Mouse.WheelType." + std::to_wstring(next)), 0, false);
}

// Ends speed play, both when the button is released and when the release was missed. It does
// nothing unless speed play is running and not marked to be kept. Normal play comes first, then
// the step back, then the volume.
void TfrMain::LeaveSpeedGesture(bool atRelease) {
  if (GetPlayerState() != 4 || State.SpeedKept) return;
  Play(-1, true);
  State.CursorHideBlocked = false;
  // The step depends on the rate and on whether a real release ended the gesture; a negative
  // result means no jump.
  const int64_t back = SpeedLeaveBack(PrefOr(L"Video.SpeedPlayRate", 10), atRelease);
  if (back >= 0 && video_) video_->JumpBackward(SpeedLeaveTarget(State.SpeedStartPos, video_->GetPlayingPos(), back));
  if (MainSettings().stAdvSpeedVolume && player_) {
    // Puts back the volume held for normal speed and brings the separate playlist window's bar
    // into line.
    player_->SetVolume(normalSpeedVolume_);
    SyncAdvPlayListVolume();
  }
}

// Handles a release in a fixed order: a last missed move, the end of the speed gesture, a used
// right drag, the left button's decision, a pending double click, and then area clicks or the
// right button's menu. Each early return keeps the later steps from acting on the same release.
// The released button is added to the shift state for the missed move, because a release message
// no longer lists its own button as held.
void TfrMain::pnMovieMouseUp(TControl& sender, TMouseButton button, TShiftState shift, int, int) {
  // A release where no move was seen (a busy machine merges input): the drag
  // or pan takes its last step before the release ends it.
  if (button != TMouseButton::Middle && !Same(At(EventCursor()), State.MousePrevPos))
    pnMovieMouseMove(sender, static_cast<TShiftState>(shift | (button == TMouseButton::Left ? ssLeft : ssRight)), 0, 0);
  TMainFormState& s = State;
  const POINT cur = EventCursor();
  const TMousePrefs p = ReadMousePrefs();
  const bool left = button == TMouseButton::Left, right = button == TMouseButton::Right,
             middle = button == TMouseButton::Middle;
  if (middle) s.StatusPreview = 0;
  if (left) {
    s.LeftButtonDown = false;
    s.flagDown = false;
  }
  s.HoverArea = 0;

  // A latched gesture outlives its button, so only an unlatched one is ended here. SpeedKept is
  // cleared after LeaveSpeedGesture, which still has to read it.
  if (s.SpeedGesture && (middle || (right && !p.ShowAreaRC))) {
    if (!s.SpeedLatched) {
      s.SpeedGesture = false;
      s.CursorHideBlocked = false;
      LeaveSpeedGesture(true);
    }
    s.SpeedKept = false;
    s.MouseAction = TMouseAction::maNone;
    return;
  }
  if (right) {
    if (&sender == pnPlayListBottom) return;  // its own menu
    s.RightButtonDown = false;
    if (s.RightDragUsed) {
      // The right button panned or served the wheel: its release opens nothing.
      s.WheelZoomed = false;
      s.RightDragUsed = false;
      return;
    }
  }
  // A press that has wandered is no longer a click on the area where it began, so the area steps
  // below pass it over.
  if (s.AreaAtPress != 0 && MovedBeyond(At(cur), s.MouseDownPos, 1)) s.AreaAtPress = 0;

  const bool areas = HotAreasOn();
  if (left) {
    const TLeftRelease r = DecideLeftRelease(p, s, At(cur), tick_.ActiveTicks, IsFullScreen(), IsFullScreen());
    // The decision can end the release here; a pending double click is dropped with it, so it
    // cannot fire at the next release.
    if (r.End) {
      s.MovieDblClick = false;
      ResetMouseTimeOut();
      return;
    }
    if (r.ActivationPlay) ActivationPlayPause();
    if (r.Command) SendCommand(r.Command);
    if (r.Rewind) {
      // Cleared before the seek, so one press rewinds or skips once.
      s.flRewindStart = false;
      if (player_ && video_) player_->SeekTo(video_->GetPlayingPos() + r.RewindMs);
    }
  }
  // On a hot area two quick clicks are left to the area. Elsewhere the double click command is
  // sent and the return keeps the release from doing more. A command of 0 sends nothing but still
  // ends the release.
  if (s.MovieDblClick && !IsAnyVideoPanelAreaClicked(cur)) {
    s.MovieDblClick = false;
    if (const int32_t c = DblClickCommand(p.LeftDbl, p.Left)) SendCommand(c);
    return;
  }
  if (left) {
    ResetMouseTimeOut();
    if (areas && s.AreaAtPress != 0) {
      // The area is cleared before the click is carried out, so the press is already finished if
      // the action brings in further mouse events.
      s.AreaAtPress = 0;
      AreaClick(cur, (shift & ssShift) != 0);
    }
  }
  if (right) {
    // The edge tests need panel coordinates, while the popup and the hot areas take the screen
    // position.
    const POINT pc = pnVideo->ScreenToClient(cur);
    const int pw = pnVideo->Width(), ph = pnVideo->Height();
    if (areas && s.AreaAtPress != 0 && p.ShowAreaRC) {
      s.AreaAtPress = 0;
      // A click on the playlist's edge goes on to the decision below even though it began on an
      // area; other area clicks end here.
      if (!PlayListEdgeClick(p, s, pc.x, pc.y, pw, ph, PrefOr(L"Mouse.AreaSize.DyT", 15))) {
        AreaFrameRightClick(cur, (shift & ssShift) != 0);
        s.MouseAction = TMouseAction::maNone;
        return;
      }
    }
    TRightReleaseIn in;
    in.x = pc.x;
    in.y = pc.y;
    in.panelW = pw;
    in.panelH = ph;
    in.cursorX = cur.x;
    in.fullScreen = IsFullScreen();
    in.playListVisible = PlayListVisible();
    in.movedBeyond5 = MovedBeyond(At(cur), s.MouseDownPos, 5);
    // A window that lies on no monitor gives null, and monitorW then keeps its default.
    if (HMONITOR m = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONULL)) {
      MONITORINFO mi{};
      mi.cbSize = sizeof(mi);
      if (GetMonitorInfoW(m, &mi)) in.monitorW = mi.rcMonitor.right - mi.rcMonitor.left;
    }
    const TRightRelease r = DecideRightRelease(p, s, in);
    // A pan that ends here must return before the menu and playlist cases.
    if (r == TRightRelease::PanEnded) {
      s.MouseAction = TMouseAction::maNone;
      return;
    }
    if (pmFull) pmFull->Visible = false;
    s.CursorHideBlocked = false;
    switch (r) {
      case TRightRelease::ControlPanel: SendCommand(200); break;
      case TRightRelease::HidePlayList: ShowPlayList(false, true); break;
      case TRightRelease::ShowPlayListFullScreen:
        // The area frame is erased before the playlist appears over the picture.
        if (areas) EraseAreaFrame(L"OFF_OSD6");
        ShowPlayList(true, true);
        s.ShowedByCmd = true;
        break;
      case TRightRelease::ShowPlayList: ShowPlayList(true, true); break;
      case TRightRelease::Popup:
        s.CursorHideBlocked = false;
        s.PopupJustShown = true;
        ShowFullPopup(cur.x, cur.y);
        break;
      case TRightRelease::PlayPause: SendCommand(102); break;
      default: break;
    }
  }
  s.MouseAction = TMouseAction::maNone;
}

// Carries out whatever the press began: the speed gesture first, then hot areas, then moving the
// window, moving or zooming the picture, and panning with the right button. Steps are measured
// from MousePrevPos, which is updated only at the very end. A move that returns early therefore
// leaves its distance to the next one that gets through.
void TfrMain::pnMovieMouseMove(TControl& sender, TShiftState shift, int, int) {
  TMainFormState& s = State;
  const TSettingsCache& st = MainSettings();
  // The pointer left the seek bar: a marking there has ended.
  SkinGlobals().SkipMarking = SkinGlobals().SeekBarPressed = false;
  PopupFlags.ExitTimelinePop = false;
  LeaveSeekBarHover();
  const TMouseKeys k = KeysOf(shift);
  // The button flags are checked against the buttons this event reports, because a release may
  // have gone to another window.
  RepairButtons(s, k.left, k.right);
  s.StatusPreview = 0;
  const POINT cur = EventCursor();
  const TMainPoint at = At(cur);
  const RECT w = WindowRectOf(Handle());
  const bool showAreaRC = PrefOr(L"Mouse.Area.ShowAreaRC", 0) != 0;

  // Held, the gesture needs a press that began in area 4; latched, it goes on with no button down.
  // The cursor's place across the panel sets the rate at each move, and the return keeps the same
  // move from dragging anything.
  if (((k.middle || (k.right && !showAreaRC)) && s.AreaAtPress == 4) || s.SpeedLatched) {
    if (GetPlayerState() == 4) {
      s.CursorHideBlocked = true;
      WritePref(L"Video.SpeedPlayRate",
                SpeedRateAtMove(cur.x - w.left, pnVideo->Width(), k.ctrl, k.alt, st.MaxSpeedMiddle));
      SpeedPlay(true, -1);
      return;
    }
  } else if (s.SpeedGesture && GetPlayerState() == 4 && !s.SpeedKept) {
    LeaveSpeedGesture(false);  // the button went up where this panel did not see it
  }
  // The left button went up without a release arriving here. The drag ends, and the press point
  // moves to the cursor so that an old distance cannot start a new one.
  if (!k.left && s.MouseAction == TMouseAction::maMoveWindow) {
    s.MouseAction = TMouseAction::maNone;
    s.MouseDownPos = at;
    s.flagDown = false;
  }
  // Windows also sends move messages when the pointer has not moved, and those must not restart
  // the time-out.
  if (!Same(at, s.LastMovePos)) {
    ResetMouseTimeOut();
    s.LastMovePos = at;
  }
  const bool areas = HotAreasOn();
  if (areas && &sender != pnVideo) EraseAreaFrame(L"OFF_OSD1");
  if (!list_ || PlayFileBusy) return;
  if (st.stEnableReg) TrackMouseZones(cur, k.left);
  // While the left button is held from a press outside the areas, hovering is not tested, so a
  // window drag across the picture does not light up the areas.
  if (areas && !(k.left && s.AreaAtPress == 0)) {
    s.HoverArea = s.HoverAreaFunc = 0;
    TestArea(cur);
    AreaFrameHover(cur, k.shift);
  }
  // AreaDrag returns true when it has used the move.
  if (k.left && AreaDrag(cur, k.shift, k.ctrl)) return;
  const TMousePrefs p = ReadMousePrefs();
  // With "Mouse.Left" at 3 the press becomes a window drag once it has moved beyond the limit of
  // 5, so a slightly shaky click stays a click. Moving or zooming the picture, once begun, is not
  // replaced.
  if (p.Left == 3 && k.left && s.MouseAction != TMouseAction::maMoveMovie &&
      s.MouseAction != TMouseAction::maZoomMovie && MovedBeyond(at, s.MouseDownPos, 5))
    s.MouseAction = TMouseAction::maMoveWindow;
  // A press that still belongs to an area moves neither the window nor the picture.
  if (s.AreaAtPress != 0) return;
  if (!Same(at, s.MousePrevPos)) {
    if (s.MouseTimeIn > 30)
      ResetMouseTimeOut();
    else
      ++s.MouseTimeIn;
  }
  const bool loaded = !LoadedFileName().empty();
  const int dx = at.X - s.MousePrevPos.X, dy = at.Y - s.MousePrevPos.Y;
  switch (s.MouseAction) {
    case TMouseAction::maMoveWindow:
      if (!IsFullScreen() && k.left && s.flagDown) DragWindowTo(at);
      break;
    case TMouseAction::maMoveMovie:
      if (videoModel_ && loaded) {
        videoModel_->Ofs.X += dx;
        videoModel_->Ofs.Y += dy;
        videoModel_->GeometryChanged();
        OSDInfo(L"X: " + std::to_wstring(videoModel_->Ofs.X) + L", Y: " + std::to_wstring(videoModel_->Ofs.Y), 0,
                false);
      }
      break;
    case TMouseAction::maZoomMovie:
      if (videoModel_ && loaded) {
        // Screen y grows downwards, so the sign is turned: dragging from 300 up to 290 gives a dy
        // of -10 and a zoom step of +10.
        videoModel_->DeltaZoom(dx, -dy);
        s.LastZoom = videoModel_->Zoom.X;
      }
      break;
    default:
      break;
  }
  // A right drag pans the zoomed picture.
  if ((s.WheelZoomed || !st.stNotMoveVideo) && k.right && videoModel_ && s.ZoomPercent != 100 &&
      !Same(at, s.MousePrevPos)) {
    const TMainPoint o = PanOffset({videoModel_->Ofs.X, videoModel_->Ofs.Y}, dx, dy, k.alt, pnVideo->Width(),
                                   pnVideo->Height(), s.ZoomPercent);
    videoModel_->Ofs = {o.X, o.Y};
    s.LastZoom = videoModel_->Zoom.X;
    videoModel_->GeometryChanged();
    OSDInfo(L"X: " + std::to_wstring(o.X) + L", Y: " + std::to_wstring(o.Y), 0, false);
    // The release reads this and opens neither the menu nor the playlist after a pan.
    s.RightDragUsed = true;
  }
  // Must stay last, since both the drags and the pan above compare with the previous position.
  s.MousePrevPos = at;
}

// The window follows the cursor from where both were at the press, sticking
// to and staying inside the work area as the settings say.
void TfrMain::DragWindowTo(TMainPoint cursor) {
  const TSettingsCache& st = MainSettings();
  const RECT r = WindowRectOf(Handle());
  const int32_t wdt = r.right - r.left, hgt = r.bottom - r.top;
  TMainPoint pos{State.MouseDownFormPos.X + cursor.X - State.MouseDownPos.X,
                 State.MouseDownFormPos.Y + cursor.Y - State.MouseDownPos.Y};
  if (st.stSticky || st.stDoNotAcrossWA) {
    TMainRect work;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // If the window lies on no monitor, or the monitor cannot be read, the nearest one's bounds
    // serve as the work area.
    if (HMONITOR m = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONULL); m && GetMonitorInfoW(m, &mi)) {
      work = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    } else {
      const TRect n = GetNearestMonitor();
      work = {n.Left, n.Top, n.Right, n.Bottom};
    }
    pos = DragPlace(pos, wdt, hgt, work, st.stSticky, st.stDoNotAcrossWA, st.stStickySize);
  }
  // A window held at an edge often keeps its place while the cursor moves on, and is then not
  // moved again.
  if (pos.X != r.left || pos.Y != r.top)
    SetWindowPos(Handle(), nullptr, pos.X, pos.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Drops the held keys and any drag without waiting for a release. Latched speed play goes on
// running and only loses its flags; an unlatched gesture is ended through LeaveSpeedGesture as one
// without a release.
void TfrMain::CancelMouseAction() {
  TMainFormState& s = State;
  s.ShiftKeyDown = s.CtrlKeyDown = s.AltKeyDown = false;
  s.MouseAction = TMouseAction::maNone;
  s.flagDown = false;
  if (s.SpeedLatched) {
    if (GetPlayerState() == 4) s.CursorHideBlocked = true;
    s.SpeedLatched = s.SpeedKept = s.SpeedGesture = false;
    return;
  }
  if (s.SpeedGesture) {
    if (GetPlayerState() == 4 && !s.SpeedKept) LeaveSpeedGesture(false);
    s.SpeedGesture = false;
  }
}

// Clears the latch and the press without touching playback itself.
void TfrMain::ClsFlagSpeed() {
  State.SpeedLatched = State.SpeedKept = false;
  State.AreaAtPress = 0;
  State.CursorHideBlocked = false;
  State.MouseAction = TMouseAction::maNone;
}

// One wheel notch of the main window, wherever it was turned.
void TfrMain::OnMouseWheel(WPARAM wp, LPARAM lp) {
  TMainFormState& s = State;
  const TSettingsCache& st = MainSettings();
  int delta = GET_WHEEL_DELTA_WPARAM(wp);
  // The inversion changes only the local delta. The preview case reads the message again and so
  // gets the turn as it came.
  if (st.stWheelInvert) delta = -delta;
  const bool up = delta > 0;
  // The keys as they were at this message, never the window's key flags:
  // a key-up that went to another window leaves those set.
  const WORD held = GET_KEYSTATE_WPARAM(wp);
  TMouseKeys k;
  k.shift = (held & MK_SHIFT) != 0;
  k.ctrl = (held & MK_CONTROL) != 0;
  // The wheel message lists Shift, Ctrl and the mouse buttons but not Alt, so Alt is asked for
  // separately, as it was when this message was queued.
  k.alt = GetKeyState(VK_MENU) < 0;
  k.left = (held & MK_LBUTTON) != 0;
  k.right = (held & MK_RBUTTON) != 0;
  k.middle = (held & MK_MBUTTON) != 0;
  RepairButtons(s, k.left, k.right);
  const POINT cur{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  const bool loaded = !LoadedFileName().empty() && video_;

  TWheelIn in;
  in.previewShown = preview_ && preview_->Visible();
  in.seekBarPressed = SkinGlobals().SeekBarPressed;
  in.previewStepOn = st.Algoritm_Preview == 1 && st.stDeltaPreviewOn;
  in.zoneBarWheel = st.stEnableReg && regs_.WheelChange && MouseZoneBarShowing();
  in.notZoomRW = st.stNotZoomRW;
  in.playerState = GetPlayerState();
  in.inSpeedButton = InsideControl(*this, L"skin.Player.SpeedPlay", cur);
  in.sliderWheel = st.stRejimWheelSlider;
  in.inSeekBar = in.sliderWheel && InsideControl(*this, L"skin.seeker", cur);
  in.inVolumeSlider = in.sliderWheel && InsideControl(*this, L"skin.slider", cur);
  in.areasOn = HotAreasOn();
  in.areaWheel = PrefOr(L"Mouse.Area.RejimWheel", 1) != 0;
  // A plain notch over the preview puts the key frame mode back to the user's setting, undoing the
  // false that a stepping notch writes below.
  if (in.previewShown && in.previewStepOn && !(k.alt || k.ctrl || k.shift))
    MainSettings().varPreview_KeyFrame = st.stPreview_KeyFrame;

  switch (RouteWheel(in, s, k)) {
    case TWheelRoute::PreviewWheel:
      // The message as the preview would have had it: its size, not a seek.
      PreviewWheel(GET_WHEEL_DELTA_WPARAM(wp));
      return;
    case TWheelRoute::PreviewStep: {
      // Falls back from the preview's own length to the file's and at last to 1, so the division
      // below never has a zero divisor.
      const int64_t dur = previewDuration_ > 0 ? previewDuration_ : (s.FGlobalDur > 0 ? s.FGlobalDur : 1);
      // With several keys held Alt comes before Ctrl, and the remaining case takes the Shift step.
      const int64_t step = k.alt ? st.stAltDeltaPreview : k.ctrl ? st.stCtrlDeltaPreview : st.stShiftDeltaPreview;
      MainSettings().varPreview_KeyFrame = false;
      previewPos_ += up ? step : -step;
      const TSkinGlobals& bar = SkinGlobals();
      const RECT w = WindowRectOf(Handle());
      // Turns the preview time into a screen x with 12 pixels left free at each end of the bar. On
      // a bar 524 wide, halfway through gives 500 / 2 + 12 = 262 from its left side. The cursor is
      // moved there too, so it stays on the time the preview shows.
      const int x = w.left + (IsFullScreen() ? 0 : 4) + bar.SeekBarLeft +
                    static_cast<int>(std::nearbyint(static_cast<double>(previewPos_) * (bar.SeekBarWidth - 24) / dur + 12));
      SetCursorPos(x, cur.y);
      PlacePreviewWindow(x);
      return;
    }
    case TWheelRoute::Zone:
      MouseZoneWheel(delta);
      return;
    case TWheelRoute::RightZoom:
      MMashtab(up ? 1 : -1);
      s.RightDragUsed = true;  // the release then opens nothing
      return;
    case TWheelRoute::SpeedButton:
      SendCommand(up ? 106 : 107);
      return;
    case TWheelRoute::SeekBar:
      if (loaded && videoModel_) {
        const int64_t pos = video_->GetPlayingPos();
        // The step is signed, and its sign also picks the jump direction; the target passed on is
        // an absolute position.
        const int64_t stepMs = SeekBarWheelStep(up, k, false, st.stTLDelta1, st.stTLDelta2, st.stTLDelta3);
        if (stepMs > 0)
          video_->JumpForward(pos + stepMs);
        else
          video_->JumpBackward(pos + stepMs);
      }
      return;
    case TWheelRoute::VolumeSlider:
      SendCommand(up ? 403 : 404);
      return;
    case TWheelRoute::HotArea: {
      // The area is tested at the notch's own position before its function is read, since the
      // pointer's last move may have been elsewhere.
      TestArea(cur);
      TAreaWheelIn a;
      a.code = s.HoverAreaFunc;
      a.up = up;
      a.fileLoaded = loaded && videoModel_;
      a.tlDelta1 = st.stTLDelta1;
      a.tlDelta2 = st.stTLDelta2;
      a.tlDelta3 = st.stTLDelta3;
      const TAreaWheel r = AreaWheel(a, k);
      if (r.Jump) {
        // The jump is counted from the tracked global position, unlike the seek bar case, which
        // asks the video.
        const int64_t target = s.FGlobalPos + r.JumpMs;
        if (r.JumpMs > 0)
          video_->JumpForward(target);
        else
          video_->JumpBackward(target);
        return;
      }
      if (r.Kind == TWheelKind::Command) {
        SendCommand(r.Command);
        return;
      }
      if (r.Kind == TWheelKind::CoreCommand) {
        CoreCmd(r.Command);
        return;
      }
      if (r.Kind == TWheelKind::Zoom) {
        MMashtab(up ? 1 : -1);
        return;
      }
      // An area whose function gives the wheel nothing to do leaves the notch to the general
      // setting.
      break;
    }
    case TWheelRoute::General:
      break;
  }
  GeneralWheel(up, k);
}

// The function the preferences give the keys held at this notch.
void TfrMain::GeneralWheel(bool up, const TMouseKeys& k) {
  TMainFormState& s = State;
  const TWheelPref pref = WheelPrefFor(k);
  const int32_t function = PrefOr(pref.Key, pref.Default);
  // A frame step pumps messages, so another notch can arrive in here before it is done.
  // FrameStepIdle is 3 when idle and 1 during a step, and such a notch is dropped instead of
  // nesting a second step.
  if (function == 3 && !s.LeftButtonDown) {
    if (s.FrameStepIdle != 3) return;  // a frame step still runs; its message loop brought this notch
    s.FrameStepIdle = 1;
  }
  const TWheelAction a = WheelFunctionAction(function, up, s.LeftButtonDown);
  const bool loaded = !LoadedFileName().empty() && video_ && videoModel_;
  switch (a.Kind) {
    case TWheelKind::Command: SendCommand(a.Command); break;
    case TWheelKind::CoreCommand: CoreCmd(a.Command); break;
    case TWheelKind::FrameStep:
      // The command is set down for the length of the step. Pumping messages before each 50 ms
      // wait lets the change be painted, so a single notch holds the caller for at least 100 ms.
      SetCommandDown(150, true);
      ProcessMessages();
      Sleep(50);
      ProcessMessages();
      if (video_) video_->FrameStep(a.Amount);
      ProcessMessages();
      Sleep(50);
      ProcessMessages();
      SetCommandDown(150, false);
      break;
    case TWheelKind::Aspect: CoreCmd(a.Command); break;
    case TWheelKind::Zoom: MMashtab(a.Amount); break;
    case TWheelKind::WindowScale:
      if (!IsFullScreen()) {
        TVideoFormat fmt{};
        if (video_) video_->GetVideoImageInfo(fmt);
        // The present scale in percent: a panel 960 wide showing a 1920 picture gives 50, so a
        // notch asks for 53 or 47. Below 15 it is not made smaller. An unknown width counts as 0
        // and avoids the division.
        const int32_t scale = fmt.width > 0 ? pnVideo->Width() * 100 / fmt.width : 0;
        if (a.Amount > 0)
          ResizeScaled(scale + 3, false);
        else if (scale >= 15)
          ResizeScaled(scale - 3, false);
        CenterForm();
      }
      break;
    case TWheelKind::AudioDelay:
      if (loaded) video_->AudioChangeShift(video_->SoundCurrentDelay() + a.Amount);
      break;
    case TWheelKind::SubsDelay:
      if (loaded && Core && Core->Prefs) {
        // The order matters: the new delay is stored, the cache reads it back, and only then is
        // the video told to take up its subtitle settings. The message asks the video again, so it
        // shows the delay in force.
        Core->Prefs->Write(L"Subtitles.View.Timing.Delay", video_->SubsCurrentDelay() + a.Amount, false);
        MainSettings().stSubsDelay = Core->Prefs->ReadInteger(L"Subtitles.View.Timing.Delay");
        video_->SetSubsPrefs();
        const int32_t d = video_->SubsCurrentDelay();
        OSDInfo(Format(Text(L"OSD.SubtitleShift"), d,
                       Text(d >= 0 ? L"OSD.SubtitleShiftKind.S" : L"OSD.SubtitleShiftKind.F")),
                0, false);
      }
      break;
    default:
      break;
  }
  // Marks the frame step as finished, so the next notch may start one.
  s.FrameStepIdle = 3;
}

}  // namespace kq
