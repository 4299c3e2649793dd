// The hot areas of the video panel on the window: the panel's geometry fed
// to the area rules, and what a click, a drag or hovering in an area does.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MouseAreas.h"
#include "mainwindow/OsdZonePanel_win.h"
#include "mainwindow/SettingsCache.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoPropsModel.h"

namespace kq {

namespace {

// What the last hover test found and what the frame shows.
struct TAreaRun {
  // Hover is written by TestArea alone, and the frame and drag code reads it without testing
  // again, so it is as fresh as the last TestArea call.
  TAreaTest Hover;
  int32_t FramedArea = kAreaNone;
  // Half of INT_MIN lies far from real cursor places, so the first hover counts as moved, yet
  // subtracting it from a cursor coordinate does not overflow int.
  POINT LastFramePos{INT_MIN / 2, INT_MIN / 2};
  int32_t LastDragX = INT_MIN, LastDragY = INT_MIN;
  TZoomToggle SavedZoom;
  TRegulatorStart RegulatorStart;
};

// One static object, built at the first call and kept until the program ends, so hover, drag and
// zoom data last between mouse messages.
TAreaRun& Run() {
  static TAreaRun run;
  return run;
}

// A missing core or preference store reads as 0, the same as a stored 0.
int32_t PrefInt(const wchar_t* key) { return Core && Core->Prefs ? Core->Prefs->ReadInteger(key) : 0; }

TAreaFunctions Functions() { return Core && Core->Prefs ? ReadAreaFunctions(*Core->Prefs) : TAreaFunctions{}; }

}  // namespace

bool TfrMain::HotAreasOn() const {
  return kq::HotAreasOn(MainSettings().stGlobal, fullScreen_, MouseAreaSettings().stGlobalAllRejim);
}

// The panel's screen rectangle is the base; the frame is drawn in the client
// area of the panel's parent, where the display panel lives.
TAreaGeometry TfrMain::AreaGeometry() const {
  // Without a video panel the result still carries the grid and the full screen flag, but its
  // rectangle keeps the defaults.
  TAreaGeometry g;
  g.Grid = MainSettings().AreaGrid;
  g.FullScreen = fullScreen_;
  if (!pnVideo) return g;
  RECT v{};
  GetWindowRect(pnVideo->Handle(), &v);
  g.Left = v.left, g.Top = v.top, g.Width = v.right - v.left, g.Height = v.bottom - v.top;
  POINT origin{0, 0};
  ::ClientToScreen(GetParent(pnVideo->Handle()), &origin);
  g.WindowLeft = origin.x, g.WindowTop = origin.y;
  return g;
}

int32_t TfrMain::AreaUnderPress(POINT cursor) const {
  return kq::AreaAtPress({cursor.x, cursor.y}, AreaGeometry(), MouseAreaSettings());
}

// This asks for the global switch only, not HotAreasOn, so the full screen state plays no direct
// part in the answer.
bool TfrMain::IsAnyVideoPanelAreaClicked(POINT cursor) const {
  return MainSettings().stGlobal && AreaUnderPress(cursor) != kAreaNone;
}

// Stores the result for AreaDrag and DrawAreaFrame and mirrors area and function as bytes into
// State. The functions are asked for anew on each call, so nothing of them is cached here.
int32_t TfrMain::TestArea(POINT cursor) {
  Run().Hover = kq::TestArea({cursor.x, cursor.y}, AreaGeometry(), MouseAreaSettings(), Functions());
  State.HoverArea = static_cast<uint8_t>(Run().Hover.Area);
  State.HoverAreaFunc = static_cast<uint8_t>(Run().Hover.Func);
  return Run().Hover.Area;
}

int32_t TfrMain::HoverArea() const { return Run().Hover.Area; }

void TfrMain::ReadMouseAreaSettings() {
  if (Core && Core->Prefs) kq::ReadMouseAreaSettings(*Core->Prefs, MouseAreaSettings());
}

// Start values that AreaDrag adds its delta to. What can't be read now, such as the position
// without a loaded file, keeps its earlier value, so a user of such a field must check for the
// file first, as AreaDrag does.
void TfrMain::TakeRegulatorSnapshot() {
  TRegulatorStart& st = Run().RegulatorStart;
  if (player_) st.Volume = player_->CurVolume();
  DshGetBCS(st.Brightness, st.Contrast, st.Saturation);
  st.SpeedRate = PrefInt(L"Video.SpeedPlayRate");
  if (!LoadedFileName().empty() && HasVideoModel() && video_) {
    st.Position = video_->GetPlayingPos();
    st.AudioDelay = video_->SoundCurrentDelay();
  }
}

// FramedArea stays as it was after erasing, and the line is logged only when a frame was really on
// show.
void TfrMain::EraseAreaFrame(const wchar_t* logLine) {
  if (!osdPanel_ || !osdPanel_->Shown()) return;
  osdPanel_->EraseOSD();
  LogWrite(logLine);
}

// Draws from the stored hover result, so TestArea has to run first. Area and cursor are noted for
// AreaFrameHover, which uses them to spot a change of area and to hold back a redraw close by.
void TfrMain::DrawAreaFrame(POINT cursor, bool shift) {
  const TAreaTest& h = Run().Hover;
  if (!osdPanel_ || h.Area == kAreaNone) return;
  const TFrameMarks m = FrameMarks(h.Func, MouseAreaSettings().stMoveMin, shift);
  osdPanel_->Info(h.Frame.Left, h.Frame.Top, h.Frame.Right - h.Frame.Left, h.Frame.Bottom - h.Frame.Top, h.Divider,
                  m.First, m.Second, 0, 0, 0);
  Run().FramedArea = h.Area;
  Run().LastFramePos = cursor;
}

void TfrMain::AreaFrameHover(POINT cursor, bool shift) {
  TestArea(cursor);
  TAreaRun& r = Run();
  const bool shown = osdPanel_ && osdPanel_->Shown();
  if (r.Hover.Area == kAreaNone || !r.Hover.HintWanted) {
    // With no area or no hint wanted, a frame goes away only if it belongs to another area than
    // the one under the cursor.
    if (shown && r.FramedArea != r.Hover.Area) EraseAreaFrame(L"OFF_OSD2");
    return;
  }
  if (shown) {
    if (r.FramedArea != r.Hover.Area) {
      // Crossing into another area only erases here. The new frame can come at a later call, once
      // the panel no longer reports itself as shown.
      EraseAreaFrame(L"OFF_OSD3");
      LogWrite(L"PredNomerArea<>NomerArea");
    }
    return;
  }
  // A hidden frame isn't drawn again near the place of the last one. After a frame at (500, 300),
  // a hover at (520, 310) draws nothing, while (521, 300) goes on.
  if (std::abs(cursor.x - r.LastFramePos.x) <= 20 && std::abs(cursor.y - r.LastFramePos.y) <= 20) return;
  if (!MouseAreaSettings().stFrame) return;
  DrawAreaFrame(cursor, shift);
  if (State.TrayUsed == 3) Sleep(50);
}

// Redraws even inside the framed area, so the marks follow the Shift state. The stFrame preference
// and the 20 pixel distance are not asked here, unlike in hovering.
void TfrMain::AreaFrameRightClick(POINT cursor, bool shift) {
  const int32_t framed = Run().FramedArea;
  if (TestArea(cursor) != framed) EraseAreaFrame(L"OFF_OSD5");
  DrawAreaFrame(cursor, shift);
  Sleep(100);
}

// Returns true when the area has used up the move, even if no value changed, and false when the
// move is not the area's. The area pressed must still be the hovered one, so sliding into a
// neighbour stops the regulating.
bool TfrMain::AreaDrag(POINT cursor, bool shift, bool ctrl) {
  const uint8_t area = State.AreaAtPress;
  if (MainSettings().stOffMoveOnlyWhell || !HotAreasOn() || area == kAreaNone || area != Run().Hover.Area) return false;
  TAreaRun& r = Run();
  const uint8_t modifier = AreaModifier(shift, ctrl);
  if (modifier != State.ModifierAtPress) {
    // A new modifier drags on from here with its own scale.
    State.MouseDownPos = {cursor.x, cursor.y};
    State.ModifierAtPress = modifier;
    // The snapshot must go with the new press point: the delta starts from zero again, and with
    // the old start values the regulator would fall back to where the drag began.
    TakeRegulatorSnapshot();
    return true;
  }
  if (area == kAreaLeftTop || area == kAreaRightTop || !pnVideo) return false;
  const TAreaPoint press{State.MouseDownPos.X, State.MouseDownPos.Y};
  // The delta runs from the press point and not from the previous move, so each result is start
  // value plus whole delta and rounding doesn't add up.
  const TDragDelta d = AreaDragDelta(area, press, {cursor.x, cursor.y}, pnVideo->Width(), pnVideo->Height());
  const bool fileAndModel = !LoadedFileName().empty() && HasVideoModel() && video_ && player_;
  const TRegulatorStart& start = r.RegulatorStart;
  // The direction is chosen against the position at the start of the drag, not the current one; an
  // equal target goes backward.
  auto jumpTo = [this, &start](int64_t target) {
    if (target > start.Position) video_->JumpForward(target);
    else video_->JumpBackward(target);
    Sleep(100);
  };
  if (area == kAreaBottom) {
    if (!fileAndModel) return false;
    // Only horizontal movement counts on the time line. A move with the same x is used up without
    // another jump.
    if (cursor.x == r.LastDragX) return true;
    r.LastDragX = cursor.x;
    int64_t target;
    if (TimeLineJumpMode(MouseAreaSettings().stMoveMin, shift)) {
      target = TimeLineDragTarget(d.Delta, ctrl, pnVideo->Width(), start.Position);
    } else {
      // A dead zone of 10 pixels around the press keeps a shaky click from seeking; 11 pixels is
      // the first distance that jumps.
      if (std::abs(cursor.x - press.X) <= 10) return true;
      const int32_t state = GetPlayerState();
      if (state != 3 && state != 0) Pause(false);
      target = start.Position + d.Delta;
    }
    // Targets outside the file are dropped, not clamped, yet the move is still used up. With a
    // duration of 60000, 59999 jumps and 60000 does not.
    if (target > 0 && target < player_->GetDuration()) jumpTo(target);
    return true;
  }
  const int32_t func = r.Hover.Func;
  if (func == kAreaFnSeek) {
    if (!fileAndModel) return false;
    // The top area is dragged sideways and the other seek areas up and down, so the last place,
    // the current one and the dead zone must all use the same axis.
    const bool horizontal = area == kAreaTop;
    int32_t& last = horizontal ? r.LastDragX : r.LastDragY;
    const int32_t now = horizontal ? cursor.x : cursor.y;
    if (now == last) return true;
    last = now;
    int64_t target;
    if (MouseAreaSettings().stMoveMin) {
      target = SeekDragTarget(modifier, start, d);
    } else {
      if (std::abs(now - (horizontal ? press.X : press.Y)) <= 10) return true;
      const int32_t state = GetPlayerState();
      if (state != 3 && state != 0) Pause(false);
      target = start.Position + d.Delta;
    }
    jumpTo(target);
    return true;
  }
  if (func < kAreaFnVolume || func > kAreaFnSpeed) return false;
  // Volume is the one regulator that works without a loaded file. This test also covers the use of
  // video_ in the audio delay case below.
  if (func != kAreaFnVolume && !fileAndModel) return false;
  const std::optional<int32_t> v = RegulatorValue(func, modifier, start, d, player_ ? player_->MaxVolume() : 100);
  if (!v) return true;
  int b = 0, c = 100, s = 100;
  switch (func) {
    case kAreaFnVolume:
      if (player_) player_->SetVolume(*v);
      SyncAdvPlayListVolume();
      break;
    case kAreaFnBrightness:
    case kAreaFnContrast:
    case kAreaFnSaturation:
      // Only while the helper is there to take them.
      if (!DshGetBCS(b, c, s)) break;
      // All three values are set in one call, so the two not being dragged go back as they were
      // just read.
      DshSetBCS(func == kAreaFnBrightness ? *v : b, func == kAreaFnContrast ? *v : c,
                func == kAreaFnSaturation ? *v : s);
      break;
    case kAreaFnAudioDelay:
      video_->AudioChangeShift(*v);
      break;
    case kAreaFnSpeed: {
      // The rate is stored in any state, while SpeedPlay, which isn't handed the value, is called
      // only in states 4 and 1.
      if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"Video.SpeedPlayRate", *v);
      const int32_t state = GetPlayerState();
      if (state == 4 || state == 1) SpeedPlay(true, -1);
      break;
    }
    default:
      break;
  }
  return true;
}

// Works out area and function afresh from the cursor rather than from the stored hover result, and
// clears the pressed area first, so AreaDrag refuses moves until a new press sets it.
void TfrMain::AreaClick(POINT cursor, bool shift) {
  State.AreaAtPress = kAreaNone;
  const TAreaClick c = AreaClickAt({cursor.x, cursor.y}, AreaGeometry(), Functions(), shift);
  LogWrite(L"TfrMain.AreaClick(" + std::to_wstring(c.Code) + L", " + std::to_wstring(c.Position) + L")");
  const bool fileAndModel = !LoadedFileName().empty() && HasVideoModel() && video_ && player_;
  int b = 0, ct = 100, s = 100;
  switch (c.Code) {
    case kAreaFnVolume:
      // The click position acts as a switch: 51 gives volume 100, 50 gives 0.
      if (player_) player_->SetVolume(c.Position > 50 ? 100 : 0);
      SyncAdvPlayListVolume();
      break;
    case kAreaFnBrightness:
    case kAreaFnContrast:
    case kAreaFnSaturation:
      if (!fileAndModel || !DshGetBCS(b, ct, s)) break;
      if (c.Code == kAreaFnBrightness) b = 0;
      if (c.Code == kAreaFnContrast) ct = 100;
      if (c.Code == kAreaFnSaturation) s = 150;
      DshSetBCS(b, ct, s);
      break;
    case kAreaFnAudioDelay:
      if (!fileAndModel) break;
      if (!video_->HasAudio()) OSDInfo(LangStr(L"OSD.NoAudioStream"), 0, false);
      else video_->AudioChangeShift(0);
      break;
    case kAreaFnSpeed: {
      if (!fileAndModel) break;
      const int32_t rate = SpeedZoneRate(c.Position, MouseAreaSettings());
      if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"Video.SpeedPlayRate", rate);
      const int32_t state = GetPlayerState();
      // Rate 10 doesn't go through SpeedPlay: in state 4 Play is called instead, and in other
      // states only the preference changes.
      if (rate != 10) {
        if (state == 4 || state == 1) SpeedPlay(true, -1);
      } else if (state == 4) {
        Play(-1, true);
      }
      break;
    }
    case kAreaFnSeek:
      // These are the commands of wheel function 1 in MouseRules.cpp; a position above 50 sends
      // the one for wheel up.
      if (fileAndModel && Core) Core->Cmd(c.Position > 50 ? 152 : 153);
      break;
    case kAreaFnTimeLine: {
      if (!fileAndModel) break;
      const TSettingsCache& st = MainSettings();
      const TTimeLineClick t = TimeLineClick(c.Position, TimeLineJumpMode(MouseAreaSettings().stMoveMin, shift),
                                             st.stDinamicDelta, st.stTLDelta1, st.stTLDelta2, st.stTLDelta3);
      if (t.What == TTimeLineClick::FrameBack) {
        FrameBack();
      } else if (t.What == TTimeLineClick::FrameForward) {
        FrameStep();
      } else {
        // The target stops at the start of the file: at 3000 ms a step of -5000 goes to 0. The
        // direction comes from the sign of the step, not from the clamped target.
        const int64_t target = std::max<int64_t>(video_->GetPlayingPos() + t.DeltaMs, 0);
        if (t.DeltaMs > 0) video_->JumpForward(target);
        else video_->JumpBackward(target);
      }
      break;
    }
    case kAreaFnZoomToggle: {
      State.WheelZoomed = false;
      if (!videoModel_) break;
      // Only the horizontal zoom is read, but the result is set for both axes. ToggleZoom works on
      // now in place, and SavedZoom lives in Run(), so it carries over from one click to the next.
      TZoomToggle now{videoModel_->Zoom.X, videoModel_->Ofs.X, videoModel_->Ofs.Y};
      ToggleZoom(now, Run().SavedZoom);
      videoModel_->Ofs = {now.OffsetX, now.OffsetY};
      videoModel_->SetZoom({now.Percent, now.Percent});
      // State has to follow the model, as DecideRightRelease compares ZoomPercent with 100 to
      // recognise the end of a pan.
      State.LastZoom = State.ZoomPercent = now.Percent;
      videoModel_->GeometryChanged();
      OSDInfo(LangStr(L"Misc.Zoom") + L": " + std::to_wstring(now.Percent) + L"%", 0, false);
      break;
    }
    case kAreaFnMouseSettings:
      // The settings open at the page and tab they were left on: here, the
      // Mouse page with its areas in front.
      if (Core && Core->Prefs) {
        // Both values must be stored before the command below opens the settings.
        Core->Prefs->WriteInteger(L"Config.ActivePage", 3);
        Core->Prefs->WriteInteger(L"Config.ActiveTabMouse", 1);
      }
      if (Core) Core->Cmd(450);
      break;
    case 14:
      if (fileAndModel && Core) Core->Cmd(352);
      break;
    default:
      // Codes without a case of their own may still stand for a corner command; 0 means there is
      // none.
      if (const int32_t cmd = CornerCommand(c.Code); cmd != 0 && Core) Core->Cmd(cmd);
      break;
  }
  State.MouseAction = TMouseAction::maNone;
}

}  // namespace kq
