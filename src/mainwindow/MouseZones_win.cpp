// The edge zones of the video panel on the main window: the regulator bar
// (pnReg with its filled part pnReg1 and the rest pnReg2), its mouse, the
// wheel over it and the timers that show, follow and hide it.
#include <windows.h>

#include <algorithm>

#include "commands/CommandCenter.h"
#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperFormat.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/SettingsCache.h"
#include "menu/FullPopupMenu_win.h"
#include "platform/gui/ExtCtrls.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoHelpers.h"
#include "playback/VideoPropsModel.h"

namespace kq {

namespace {

CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }

TColor Bgr(uint32_t c) { return static_cast<TColor>(c & 0xFFFFFF); }

std::wstring SpeedText(int32_t rate) { return LangStr(L"Command.104") + L": " + RateText(rate); }

}  // namespace

// Without settings it returns at once and regs_ keeps what it holds. The fallback is taken for a
// missing key alone, so a stored 0 stays 0.
void TfrMain::ReadMouseRegSettings() {
  CXMLPrefs* p = Prefs();
  if (!p) return;
  regs_ = kq::ReadMouseRegSettings(
      [p](const std::wstring& k, int32_t fallback) { return p->ExistAttr(k) ? p->ReadInteger(k) : fallback; });
  if (TTimer* t = FindTimer(L"tmrReg")) t->SetInterval(static_cast<unsigned>(regs_.JumpTmrInterval));
  LogWrite(L"  regulators: settings read");
  CreateZoneBar();
}

// The bar's panels, once, beside the video panel (the first settings pass
// may come before the panels exist; the pointer over the video asks again).
void TfrMain::CreateZoneBar() {
  if (pnReg || !pnVideo) return;
  TControl& parent = *this;
  TPanel::CreateArgs a;
  a.Bounds = Bounds(50, 50, 50, 15);
  pnReg = parent.Own(new TPanel());
  pnReg->Create(parent, a);
  pnReg->Name = L"pnReg";
  pnReg->Hide();
  a.Bounds = Bounds(0, 0, 50, 15);
  a.Align = TAlign::Left;
  pnReg1 = pnReg->Own(new TPanel());
  pnReg1->Create(*pnReg, a);
  pnReg1->Name = L"pnReg1";
  pnReg1->Color = clRed;
  a.Bounds = Bounds(50, 0, 557, 15);
  a.Align = TAlign::Client;
  pnReg2 = pnReg->Own(new TPanel());
  pnReg2->Create(*pnReg, a);
  pnReg2->Name = L"pnReg2";
  pnReg2->Color = clGray;
  // The two parts cover pnReg between them, so the mouse reaches them and not pnReg. The handlers
  // pass the part on as sender, which ZonePos needs.
  for (TPanel* b : {pnReg1, pnReg2}) {
    b->OnMouseDown = [this](TControl& c, TMouseButton btn, TShiftState s, int x, int y) { ZoneMouseDown(c, btn, s, x, y); };
    b->OnMouseMove = [this](TControl& c, TShiftState s, int x, int y) { ZoneMouseMove(c, s, x, y); };
    b->OnMouseUp = [this](TControl& c, TMouseButton btn, TShiftState s, int x, int y) { ZoneMouseUp(c, btn, s, x, y); };
  }
  // At the limit the bar counts as not showing; a lower count would make MouseZoneBarShowing true
  // before a zone was entered.
  zone_.ShowTicks = regs_.ShowLimit;
  LogWrite(L"  regulators: zone bar made");
}

// Goes by the tick count, not by the panel: after HideMouseZoneOSD this is false at once, while
// pnReg may stay visible until TickMouseZones hides it.
bool TfrMain::MouseZoneBarShowing() { return pnReg && zone_.ShowTicks < regs_.ShowLimit; }

// Full screen with no panel up: the zones' full-screen thickness and switch.
bool TfrMain::ZonesBare() const {
  return fullScreen_ && !(pnControl && pnControl->Visible()) && !CaptionBarVisible() && !PlayListVisible();
}

// The video panel in the window's client coordinates, where the bar lies.
TMainRect TfrMain::VideoRectInParent() const {
  if (!pnVideo) return {};
  RECT r{};
  GetWindowRect(pnVideo->Handle(), &r);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

int TfrMain::MouseZoneAtScreen(POINT cursor) const {
  if (!pnVideo) return 0;
  ::ScreenToClient(Handle(), &cursor);
  return MouseZoneAt(regs_, VideoRectInParent(), cursor.x, cursor.y, ZonesBare());
}

// The move handler's look at the zones. A held left button is a drag of
// something else: no bar comes meanwhile.
void TfrMain::TrackMouseZones(POINT cursor, bool leftHeld) {
  CreateZoneBar();
  if (!pnReg || !ZoneCursorMoved(zone_.CursorPos, cursor.x, cursor.y)) return;
  zone_.CursorPos = {cursor.x, cursor.y};
  const int n = MouseZoneAtScreen(cursor);
  if (MouseZoneBarShowing() && n != zone_.Index) HideMouseZoneOSD();
  if (leftHeld || n == 0) {
    HideMouseZoneOSD();
    return;
  }
  if (zone_.Index == n && MouseZoneBarShowing()) {
    zone_.ShowTicks = 0;
    return;
  }
  zone_.Index = n;
  // An entry already waiting keeps its count, so steady movement does not put the bar off; if the
  // pointer crosses into another zone meanwhile, just Index changes.
  if (!zone_.EntryPending) {
    zone_.EntryTicks = 0;
    zone_.EntryPending = true;
  }
}

// The 100 ms move timer: a timed fast scan ends at its limit; a zone
// entered shows its bar from the second tick on, when the cursor is still in it.
void TfrMain::ZoneEntryTick() {
  if (scanLimit_ > 0 && ++scanTicks_ > scanLimit_) {
    scanLimit_ = 0;
    if (GetPlayerState() == 4) {
      Play(-1, true);
      // The normal speed's volume comes back at once: no wait on the window thread.
      if (MainSettings().stAdvSpeedVolume && player_) {
        player_->SetVolume(normalSpeedVolume_);
        SyncAdvPlayListVolume();
      }
      if (video_) video_->JumpBackward(std::max<int64_t>(0, video_->GetPlayingPos() - 50));
    }
  }
  // While another window is in front the entry stays pending and its ticks do not count, so the
  // bar can still come once this window is active again.
  if (!MainSettings().stEnableReg || !zone_.EntryPending || GetForegroundWindow() != Handle()) return;
  if (++zone_.EntryTicks < 2) return;
  zone_.EntryPending = false;
  zone_.ShowTicks = 0;
  POINT p{};
  GetCursorPos(&p);
  // Index dates from the last noted move, so the cursor is looked up again; a pointer that has
  // crossed the zone quickly brings up no bar.
  if (MouseZoneAtScreen(p) == zone_.Index) ShowMouseZone(zone_.Index);
  zone_.CursorPos = {p.x, p.y};
}

// The interface tick: the bar stays in front (a position bar follows
// playback) while shown; once its time ran out it is hidden and the resting
// cursor noted, so only a real move brings it back. Zones switched off in
// the settings take a bar still up (and its text) with them.
void TfrMain::TickMouseZones() {
  const int32_t state = GetPlayerState();
  const bool follows = regs_.Zones[static_cast<size_t>(zone_.Index)].Mode == 6 && state != 0 && state != 5 &&
                       player_ && player_->GetDuration() != 0;
  const bool barUp = pnReg && pnReg->Visible();
  // Without pnReg both the enabled flag and barUp are false, which gives Idle, so the other cases
  // use the panel without a test. ZoneTick also advances ShowTicks through the reference, for a
  // hidden bar too.
  switch (ZoneTick(MainSettings().stEnableReg && pnReg, barUp, zone_.ShowTicks, regs_.ShowLimit, follows)) {
    case TZoneTick::Follow:
      pnReg->BringToFront();
      zone_.Redraw = true;
      RefreshZoneBar(zone_.Index, false, false);
      break;
    case TZoneTick::Front: pnReg->BringToFront(); break;
    // This case comes back on each tick past the limit, hence the test for Visible. The cursor is
    // noted again each time, so TrackMouseZones measures a move from a fresh position.
    case TZoneTick::Hide: {
      if (pnReg->Visible()) pnReg->Hide();
      POINT p{};
      if (GetCursorPos(&p)) zone_.CursorPos = {p.x, p.y};
      break;
    }
    case TZoneTick::End:
      HideMouseZoneOSD();
      pnReg->Hide();
      break;
    case TZoneTick::Idle: break;
  }
}

// n has to equal zone_.Index, because ZoneBarLength and SetZoneFill, reached through
// RefreshZoneBar, go by the index. The panel is shown again after its bounds, colours and fill are
// set, in that order: the fill is worked out from the new length.
void TfrMain::ShowMouseZone(int n) {
  if (!pnReg || n < 1 || n > 4) return;
  pnReg->Hide();
  const TRegZone& z = regs_.Zones[static_cast<size_t>(n)];
  const bool beside = (n == 4 && ControlPanelVisible()) || (n == 2 && CaptionBarVisible()) || (n == 3 && PlayListVisible());
  // Full screen takes the thin bar unless the panel at that same edge is up: with Win 20 and Ful
  // 5, zone 4 is 5 thick, but 20 while the control panel shows. Zone 1 has no such panel and takes
  // Ful in any full screen.
  const int32_t t = !fullScreen_ || beside ? z.Win : z.Ful;
  const TMainRect r = ZoneBarRect(n, VideoRectInParent(), t);
  pnReg->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  pnReg1->SetAlign(ZoneUpright(n) ? TAlign::Bottom : TAlign::Left);
  pnReg1->Color = Bgr(z.Color);
  pnReg2->Color = Bgr(z.Background);
  zone_.ShowTicks = 0;
  zone_.Redraw = true;
  RefreshZoneBar(n, true, false);
  pnReg->Show();
  EraseAreaFrame(L"ShowMouseZone: area frame erased");
  pnReg->BringToFront();
  pnReg1->Invalidate();
  pnReg2->Invalidate();
}

// Ends the bar's time rather than hiding its panel, which goes with the next TickMouseZones. The
// text is erased only while the bar counts as showing, so that test has to come before ShowTicks
// is set to the limit.
void TfrMain::HideMouseZoneOSD() {
  if (MouseZoneBarShowing() && osd_) osd_->EraseOSD();
  if (TTimer* t = FindTimer(L"tmrReg")) t->SetEnabled(false);
  zone_.EntryPending = false;
  zone_.ShowTicks = regs_.ShowLimit;
  zone_.EntryTicks = 0;
}

int32_t TfrMain::ZoneBarLength() const {
  if (!pnReg) return 0;
  return ZoneUpright(zone_.Index) ? pnReg->Height() : pnReg->Width();
}

// Turns a point on either part into the distance from the bar's zero end, the bottom or the left.
// On a bar 400 high filled to 100, y 250 on pnReg2 gives 300 - 250 + 100 = 150, and y 40 on pnReg1
// gives 60. The result can lie beyond the bar during a drag; ApplyZoneValue clamps it.
int32_t TfrMain::ZonePos(TControl& sender, int x, int y) const {
  const bool second = &sender == pnReg2;
  if (ZoneUpright(zone_.Index)) return sender.Height() - y + (second ? pnReg1->Height() : 0);
  return x + (second ? pnReg1->Width() : 0);
}

// Reads all the quantities at once, whichever mode asks. What cannot be read keeps its default:
// position 0 without a file, zoom 100 without a video model, rate 13 without settings.
TZoneLevels TfrMain::ZoneLevels() {
  TZoneLevels q;
  q.Loaded = !LoadedFileName().empty();
  if (player_) {
    q.Volume = player_->CurVolume();
    q.MaxVolume = player_->MaxVolume();
    q.Duration = player_->GetDuration();
  }
  if (video_ && q.Loaded) q.Position = video_->GetPlayingPos();
  q.HaveModel = HasVideoModel();
  q.HavePicture = DSH() && q.Loaded && q.HaveModel;
  if (q.HavePicture) DSH()->GetBCS(q.B, q.C, q.S);
  q.Rate = Prefs() ? Prefs()->ReadInteger(L"Video.SpeedPlayRate") : 13;
  int32_t zx = 100, zy = 100;
  if (q.HaveModel) GetZoom(zx, zy);
  q.Zoom = zx;
  return q;
}

// Just pnReg1 is placed; pnReg2 is client-aligned and takes the rest. An upright fill stands on
// the bottom: 100 of 400 puts its top at 300.
void TfrMain::SetZoneFill(int32_t f) {
  if (!pnReg1) return;
  if (ZoneUpright(zone_.Index)) {
    pnReg1->SetBounds(0, pnReg->Height() - f, pnReg->Width(), f);
  } else {
    pnReg1->SetBounds(0, 0, f, pnReg->Height());
  }
}

// Redraws the fill from the real values. Redraw is a permit used up by one call: callers set it
// first, and without it the fill is not touched. With forRightDrag the fill is just noted in
// RightValuePos, as the start of a relative drag, and the bar stays as it is.
void TfrMain::RefreshZoneBar(int n, bool showOsd, bool forRightDrag) {
  // A text the bar repeats is placed anew: a top bar may have come over the old place.
  if (showOsd && osd_) osd_->ForceRender();
  if (!zone_.Redraw || !pnReg) return;
  zone_.Redraw = false;
  const int mode = regs_.Zones[static_cast<size_t>(n)].Mode;
  const TZoneLevels q = ZoneLevels();
  const int32_t f = ZoneFill(mode, ZoneBarLength(), q, regs_);
  if (showOsd) {
    switch (mode) {
      case 0: OSDInfo(LangStr(L"OSD.Volume") + L": " + std::to_wstring(q.Volume) + L"%", 0, false); break;
      case 1:
      case 2:
      case 3:
        if (q.HavePicture) {
          static const wchar_t* const kLabels[3] = {L"OSD.Brightness", L"OSD.Contrast", L"OSD.Saturation"};
          const std::wstring value =
              mode == 1 ? BrightnessToText(q.B) : (mode == 2 ? ContrastToText(q.C) : SaturationToText(q.S));
          OSDInfo(LangStr(kLabels[mode - 1]) + L" " + value + L"%", 0, false);
        }
        break;
      case 4: OSDInfo(SpeedText(q.Rate), 0, false); break;
      case 5: OSDInfo(LangStr(L"Video.Zoom") + L" " + std::to_wstring(q.Zoom) + L"%", 0, true); break;
      default: break;
    }
  }
  if (forRightDrag) {
    zone_.RightValuePos = f;
    return;
  }
  SetZoneFill(f);
}

// Sets the value that position p stands for, then moves the fill to p. Without Redraw the value is
// left alone and only the fill moves. Where nothing can be set, modes 5 to 7 drop p to 0, so the
// bar shows empty.
void TfrMain::ApplyZoneValue(int n, int32_t p) {
  const int32_t l = ZoneBarLength();
  p = std::clamp(p, 0, std::max(l, 0));
  if (zone_.Redraw) {
    zone_.Redraw = false;
    const int mode = regs_.Zones[static_cast<size_t>(n)].Mode;
    const TZoneLevels q = ZoneLevels();
    const int64_t v = ZoneValue(mode, p, l, q, regs_);
    switch (mode) {
      case 0:
        if (player_) player_->SetVolume(static_cast<int32_t>(v));
        SyncAdvPlayListVolume();
        break;
      case 1:
      case 2:
      case 3:
        if (q.HavePicture) {
          DSH()->SetBCS(mode == 1 ? static_cast<int32_t>(v) : q.B, mode == 2 ? static_cast<int32_t>(v) : q.C,
                        mode == 3 ? static_cast<int32_t>(v) : q.S);
        }
        break;
      case 4: {
        CXMLPrefs* pr = Prefs();
        if (!pr) break;
        pr->WriteInteger(L"Video.SpeedPlayRate", static_cast<int32_t>(v));
        const int32_t rate = pr->ReadInteger(L"Video.SpeedPlayRate");
        const int32_t state = GetPlayerState();
        // Rates are tenths, 15 being x1.5, so 10 is normal speed; in state 4 that goes out as
        // command 104 instead of a SpeedPlay. Outside states 4 and 1 the rate is just stored and
        // shown.
        if (rate == 10 && state == 4) {
          if (Core) Core->Cmd(104);
        } else if (state == 4 || state == 1) {
          SpeedPlay(true, -1);
        }
        OSDInfo(SpeedText(rate), 0, false);
        break;
      }
      case 5:
        if (q.HaveModel && HasVideo()) {
          State.ZoomPercent = static_cast<int32_t>(v);
          SetZoom(static_cast<int32_t>(v), static_cast<int32_t>(v));
          videoModel_->GeometryChanged();
          OSDInfo(LangStr(L"Misc.Zoom") + L": " + std::to_wstring(v) + L"%", 0, false);
        } else {
          p = 0;
        }
        break;
      case 6:
        if (q.Loaded && video_) video_->SetPosition(v);
        else p = 0;
        break;
      case 7:
        if (q.Loaded && video_) {
          // Noted before jumping: the text counts the jump from here and a middle click returns
          // here. A repeated jump notes it anew, so the way back covers the last jump alone.
          zone_.JumpOrigin = video_->GetPlayingPos();
          const int64_t jump = ZoneJumpMs(p, l, regs_);
          jump >= 0 ? video_->JumpForward(zone_.JumpOrigin + jump)
                    : video_->JumpBackward(std::max<int64_t>(zone_.JumpOrigin + jump, 0));
          // The fill springs back to the middle, the position that stands for no jump.
          p = l / 2;
          // Bounds the target for the text: from 90000 of 100000, a jump of +30000 is shown as
          // reaching 100000, so 10s. With an unknown duration of 0 there is no upper bound.
          int64_t target = std::max<int64_t>(zone_.JumpOrigin + jump, 0);
          if (q.Duration > 0) target = std::min(target, q.Duration);
          OSDInfo(ZoneJumpText(LangStr(L"OSD.Seek"), LangStr(L"Info.Sec"),
                               TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, target), target, q.Duration,
                               zone_.JumpOrigin),
                  0, false);
        } else {
          p = 0;
        }
        break;
      default:
        break;
    }
  }
  SetZoneFill(p);
}

void TfrMain::ZoneMouseDown(TControl& sender, TMouseButton button, TShiftState, int x, int y) {
  const int32_t p = ZonePos(sender, x, y);
  const int mode = regs_.Zones[static_cast<size_t>(zone_.Index)].Mode;
  if (button == TMouseButton::Left) {
    zone_.LastPos = p;
    zone_.Redraw = true;
    ApplyZoneValue(zone_.Index, p);
    zone_.LeftDrag = true;
    zone_.ShowTicks = 0;
    // Mode 7 repeats its jump by the timer while the button is held, since ZoneMouseMove applies
    // nothing in this mode.
    if (mode == 7)
      if (TTimer* t = FindTimer(L"tmrReg")) t->SetEnabled(true);
  } else if (button == TMouseButton::Middle) {
    const TZoneLevels q = ZoneLevels();
    switch (mode) {
      case 0:
        if (player_) player_->SetVolume(100);
        SyncAdvPlayListVolume();
        break;
      case 1: if (q.HavePicture) DSH()->SetBCS(0, q.C, q.S); break;
      case 2: if (q.HavePicture) DSH()->SetBCS(q.B, 100, q.S); break;
      case 3: if (q.HavePicture) DSH()->SetBCS(q.B, q.C, 150); break;
      case 4:
        if (Prefs()) Prefs()->WriteInteger(L"Video.SpeedPlayRate", 13);
        if (GetPlayerState() == 4 && Core) Core->Cmd(104);
        break;
      case 5:
        if (q.HaveModel) {
          State.ZoomPercent = 100;
          SetZoom(100, 100);
          SetPictureOffset(0, 0);
          videoModel_->GeometryChanged();
          OSDInfo(LangStr(L"Misc.Zoom") + L": 100%", 0, false);
        }
        break;
      case 6: if (q.Loaded && video_) video_->SetPosition(0); break;
      case 7: if (q.Loaded && video_) video_->SetPosition(zone_.JumpOrigin); break;
      default: break;
    }
    zone_.Redraw = true;
    RefreshZoneBar(zone_.Index, false, false);
  } else {
    // A right press changes no value yet. RightFresh lasts until the pointer moves more than a
    // pixel along the bar; released while still fresh, the button can open the menu in
    // ZoneMouseUp.
    zone_.RightPressPos = p;
    zone_.LastPos = p;
    zone_.RightFresh = true;
    zone_.Redraw = true;
    RefreshZoneBar(zone_.Index, false, true);
  }
}

void TfrMain::ZoneMouseMove(TControl& sender, TShiftState shift, int x, int y) {
  if (GetForegroundWindow() != Handle()) return;
  const int32_t p = ZonePos(sender, x, y);
  zone_.BarPos = p;
  ResetMouseTimeOut();
  const int mode = regs_.Zones[static_cast<size_t>(zone_.Index)].Mode;
  if (zone_.LeftDrag) {
    if (p != zone_.LastPos) zone_.Redraw = true;
    if ((shift & ssLeft) && mode != 7) ApplyZoneValue(zone_.Index, p);
    else RefreshZoneBar(zone_.Index, false, false);
    zone_.LastPos = p;
  }
  if ((shift & ssRight) && mode != 7 && (std::abs(p - zone_.RightPressPos) > 1 || !zone_.RightFresh)) {
    zone_.RightFresh = false;
    zone_.Redraw = true;
    // The drag is relative: with the value at 200 and the press at 50, moving to 80 sets 80 + 200
    // - 50 = 230, so the value does not leap to the pointer.
    ApplyZoneValue(zone_.Index, p + zone_.RightValuePos - zone_.RightPressPos);
    zone_.LastPos = p;
  }
  // Windows can send a move message without movement; equal coordinates therefore do not prolong
  // the bar's time.
  if (x != zone_.MouseX || y != zone_.MouseY) zone_.ShowTicks = 0;
  zone_.MouseX = x;
  zone_.MouseY = y;
}

void TfrMain::ZoneMouseUp(TControl&, TMouseButton button, TShiftState, int, int) {
  if (button == TMouseButton::Left) {
    zone_.LeftDrag = false;
    zone_.Redraw = true;
    zone_.ShowTicks = 0;
  } else if (button == TMouseButton::Right && zone_.RightFresh && regs_.PopUp) {
    POINT c{};
    GetCursorPos(&c);
    // A section header folds or unfolds: the menu shows again where it was.
    do {
      zone_.RegMenuReopen = false;
      // The next move over the bar counts as a move: the bar stays up.
      zone_.MouseX = zone_.MouseY = -1;
      PopupFlags.RegPop = true;
      // A tray menu's mark is not carried into the bar's own menu.
      State.PopupJustShown = false;
      ShowFullPopup(c.x, c.y);
      PopupFlags.RegPop = false;
    } while (zone_.RegMenuReopen);
  }
  if (TTimer* t = FindTimer(L"tmrReg")) t->SetEnabled(false);
}

// Each row of kCommands is a mode, with wheel down first and wheel up second; direction 0 counts
// as down. Row 5 holds no commands because zoom goes through MMashtab.
void TfrMain::MouseZoneWheel(int direction) {
  const bool down = direction < 1;
  static constexpr int kCommands[8][2] = {{404, 403}, {322, 321}, {324, 323}, {326, 325},
                                          {107, 106}, {0, 0},     {153, 152}, {153, 152}};
  const int mode = regs_.Zones[static_cast<size_t>(zone_.Index)].Mode;
  if (mode == 4) {
    if (!LoadedFileName().empty() && HasVideoModel() && Core) Core->Cmd(kCommands[4][down ? 0 : 1]);
  } else if (mode == 5) {
    MMashtab(down ? -1 : 1);
  } else if (CommandCenter) {
    CommandCenter->ProcessCommand(kCommands[mode][down ? 0 : 1]);
  }
  zone_.Redraw = true;
  RefreshZoneBar(zone_.Index, false, false);
}

void TfrMain::RefreshVolumeZone() {
  if (!MainSettings().stEnableReg || !MouseZoneBarShowing()) return;
  if (regs_.Zones[static_cast<size_t>(zone_.Index)].Mode != 0) return;
  zone_.Redraw = true;
  RefreshZoneBar(zone_.Index, false, false);
}

// Applies the position last noted by ZoneMouseMove again. In mode 7 a pointer held at 600 of 800
// thus asks for another 30 s on each call, with the default JumpScale, and the reset of ShowTicks
// keeps the bar up meanwhile.
void TfrMain::ZoneTimerTick() {
  if (!MainSettings().stEnableReg || !MouseZoneBarShowing()) return;
  zone_.Redraw = true;
  ApplyZoneValue(zone_.Index, zone_.BarPos);
  zone_.LeftDrag = true;
  zone_.ShowTicks = 0;
}

}  // namespace kq
