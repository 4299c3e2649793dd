// The extended hot keys on the main window: the settings, the mode choice
// and what the number and step keys of each mode do to the player.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "browse/FolderModePanel_win.h"
#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/Format.h"
#include "platform/gui/Screen.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoPropsModel.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

// Turns a key press into an action on the player, the window or the playlist, according to the
// current mode number. HandleExtHotKey asks DecideExtHotKey what the key means, settles list, mode
// and fit keys itself, and passes the rest to ExtNumberAction or ExtStepAction, which switch on
// RejimNumKey. Those two read the live value, have a helper such as ExtVolume or ExtZoomStep
// compute the new one, and apply it. The typed entry lives in extEntry_ and the step sizes in
// extKeys_, so ReadExtHotKeySettings has to run before the step sizes mean anything. The handlers
// return true when the key is used up.
CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }

// The least video width these keys leave beside the docked playlist.
constexpr int kMinVideoWidth = 100;

// Work area and window bounds are both in screen coordinates, so the placing helpers can compare
// them directly.
TMainRect WorkOf(HWND h) {
  const TRect w = MonitorWorkArea(MonitorOfWindow(h));
  return {w.Left, w.Top, w.Right, w.Bottom};
}

TMainRect BoundsOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return {r.left, r.top, r.right, r.bottom};
}

int ZoomFloor() { return Prefs() ? Prefs()->ReadInteger(L"Mouse.WheelChange.MinZoom") : 50; }
// The ceiling is never below the floor, so the pair is a valid range even with odd settings: a
// minimum of 200 and a maximum of 150 give 200 to 200.
int ZoomCeiling() { return std::max(Prefs() ? Prefs()->ReadInteger(L"Mouse.WheelChange.MaxZoom") : 500, ZoomFloor()); }

// Takes edges, not a size: left 100 and right 500 make a window 400 wide. Stacking order and
// activation stay as they are.
void MoveWindowTo(HWND h, const TMainRect& r) {
  SetWindowPos(h, nullptr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TFolderModePanel& Folders() { return TFolderModePanel::Instance(); }

// The folder mode's row: selected, played, and selected again (playing
// may list the folder anew).
void PlayFolderRow(int row) {
  Folders().SelectIndex(row);
  Folders().PlaySelected();
  Folders().SelectIndex(row);
}

}  // namespace

// Decides whether keys act on the folder's files or on the playlist. All three conditions must
// hold; the setting alone is not enough while the panel is hidden.
bool TfrMain::FolderModeShowing() { return MainSettings().stAdvDir && PlayListVisible() && FolderPanelShown(); }

void TfrMain::ReadExtHotKeySettings() {
  CXMLPrefs* p = Prefs();
  // Without preferences the former settings and mode stay in force.
  if (!p) return;
  // The kq:: is needed: inside the class the plain name would find this method, not the free
  // function that takes a reader.
  extKeys_ = kq::ReadExtHotKeySettings([p](const std::wstring& key) { return p->ReadInteger(key); });
  RejimNumKey = extKeys_.Mode;
  LogWrite(L"  extended hot keys: mode " + std::to_wstring(RejimNumKey));
}

// False hands the key back to the caller for its ordinary meaning; true means it is used up, even
// where nothing could be done.
bool TfrMain::HandleExtHotKey(WORD key, TShiftState shift) {
  using K = TExtKeyDecision::TKind;
  const bool sh = (shift & ssShift) != 0, alt = (shift & ssAlt) != 0, ctrl = (shift & ssCtrl) != 0;
  const bool listShown = PlayListVisible() && playGrid_;
  const TExtKeyDecision d = DecideExtHotKey(extKeys_, extEntry_, RejimNumKey, key, sh, alt, ctrl, listShown);
  if (d.KeepFromList && FolderModeShowing()) Folders().KeepKeyFromFiles();
  switch (d.Kind) {
    case K::None:
    case K::EmptySlot:
      return false;
    case K::Swallow:
      return true;
    case K::ListTop:
    case K::ListBottom:
    case K::SelectFirst:
    case K::SelectLast: {
      // An empty list still uses up the key, and leaving here keeps last from becoming -1.
      if (!list_ || list_->Count() == 0) return true;
      const int32_t last = list_->Count() - 1;
      const int32_t target = d.Kind == K::ListTop || d.Kind == K::SelectFirst ? 0 : last;
      // The move is an exchange, not a shift: with row 3 selected, ListTop swaps entries 3 and 0
      // and the rows between stay put. With no valid selection nothing is swapped, but the
      // selection still goes to the target row.
      if (d.Kind == K::ListTop || d.Kind == K::ListBottom) {
        const int32_t sel = playGrid_->State.SelIndex;
        if (sel >= 0 && sel <= last) list_->SwapEntries(sel, target);
      }
      playGrid_->State.SelIndex = target;
      playGrid_->Invalidate();
      return true;
    }
    case K::ModeChosen: {
      // Stored at once, so the choice does not depend on a later save of the settings.
      if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"ExtHotKey.RejimNumKey", RejimNumKey);
      OSDInfo(ExtModeMessage(extEntry_.CurSlot, LangStr(L"ExtHotKey." + std::to_wstring(RejimNumKey))), 0, false);
      return true;
    }
    case K::FitWindow:
      ExtFitWindow();
      return true;
    case K::Act:
      break;
  }
  // A number action that returns false is not the end: the same key may still count as a step.
  if (d.Number && ExtNumberAction(d)) return true;
  if (d.Step) return ExtStepAction(d);
  return false;
}

// Applies the entry held in extEntry_, which the decision has to have updated first. False means
// the mode has no use for the key at the moment, for instance because nothing is loaded.
bool TfrMain::ExtNumberAction(const TExtKeyDecision& d) {
  const int mode = RejimNumKey, kind = extEntry_.EntryKind, v = extEntry_.EntryValue;
  const bool loaded = !LoadedFileName().empty() && player_;
  switch (mode) {
    case 0:
      return false;
    case 1:
      if (!player_) return false;
      player_->SetVolume(ExtVolume(kind, v, player_->CurVolume()));
      SyncAdvPlayListVolume();
      return true;
    case 2:
    case 12: {
      if (!loaded || !video_) return false;
      ExtJump(d.Sign * ExtJumpMs(mode, kind, v, d.Digit));
      // Mode 2 leaves a marker of ten times the entry, so 7 gives 70. SetExtHotKeyMarker writes
      // the same field.
      if (mode == 2) extEntry_.DeltaXMove = v * 10;
      return true;
    }
    case 3:
    case 13:
      if (!loaded) return false;
      ExtApplySpeed(ExtSpeedRate(mode, kind, v, d.Digit, d.Sign < 0), true);
      return true;
    case 4: {
      // The level counts from 1 and the array from 0. In this mode the step keys move nothing;
      // they only choose level 1 or 2 for the next move.
      const int step = extKeys_.Deltas[4][static_cast<size_t>(extEntry_.MoveStepLevel - 1)];
      MoveWindowTo(Handle(), ExtWindowPlace(kind, d.Digit, BoundsOf(Handle()), WorkOf(Handle()), step));
      return true;
    }
    case 5: {
      bool design = false;
      const TMainRect r = ExtWindowSize(kind, v, BoundsOf(Handle()), WorkOf(Handle()), CaptionBarVisible(), design);
      // When the helper sets design, its rectangle is not used and command 205 sizes the window
      // instead.
      if (design) {
        if (Core) Core->Cmd(205);
      } else {
        MoveWindowTo(Handle(), r);
      }
      return true;
    }
    case 6: {
      if (!loaded || !DSH() || !HasVideoModel()) return false;
      // One mode, two jobs: a negative sign pans the picture by the digit pressed, any other sign
      // zooms it.
      if (d.Sign < 0) {
        int32_t zx = 100, zy = 100;
        GetZoom(zx, zy);
        TVideoPropsModel* m = VideoModel();
        int32_t ox = m->Ofs.X, oy = m->Ofs.Y;
        ExtPan(d.Digit, zx, zy, pnVideo ? pnVideo->Width() : 0, pnVideo ? pnVideo->Height() : 0, ox, oy);
        SetPictureOffset(ox, oy);
        PictureGeometryChanged();
        return true;
      }
      int32_t zx = 100, zy = 100;
      GetZoom(zx, zy);
      const int z = ExtZoom(kind, v, zx, ZoomFloor(), ZoomCeiling());
      // Below 100% any pan is dropped before the zoom is applied; from 100% up the offset is kept.
      if (z < 100) SetPictureOffset(0, 0);
      ExtApplyZoom(z);
      return true;
    }
    case 18: {
      if (!loaded) return false;
      int rate = 160, ticks = 0;
      ExtScan(kind, v, d.Digit, d.Sign < 0, rate, ticks);
      // SpeedPlay is given no rate, so the preference has to be written before the call.
      if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"Video.SpeedPlayRate", rate);
      SpeedPlay(true, -1);
      scanTicks_ = 0;
      scanLimit_ = ticks;
      return true;
    }
    case 15:
    case 16:
    case 17: {
      // Rotation is done only with renderer type 1; with another the key is handed back.
      if (!loaded || !video_ || MainSettings().stRendererType != 1) return false;
      int32_t axes[3] = {};
      video_->VideoGetAngles(axes[0], axes[1], axes[2]);
      int32_t& a = axes[mode - 15];
      // Entering 0 on an axis already at 0 clears the other two. In mode 16, angles 30, 0, 15
      // become 0, 0, 0, and the -1 below has all three saved.
      if (kind == 1 && a == 0 && v == 0) {
        for (int i = 0; i < 3; ++i)
          if (i != mode - 15) axes[i] = 0;
      } else {
        a = ExtAngle(kind, v, d.Sign, a);
      }
      ExtApplyAngles(axes, kind == 1 && v == 0 ? -1 : mode - 15);
      return true;
    }
    case 7:
    case 8:
    case 9: {
      if (!loaded || !DSH() || !HasVideoModel()) return false;
      int32_t b = 0, c = 0, s = 0;
      DSH()->GetBCS(b, c, s);
      // SetBCS takes all three values together, so the two not being changed are read first and
      // written back as they were.
      int32_t& target = mode == 7 ? b : (mode == 8 ? c : s);
      target = ExtPictureValue(mode, kind, v, target);
      DSH()->SetBCS(b, c, s);
      return true;
    }
    case 10:
      if (!loaded || !video_) return false;
      video_->AudioChangeShift(ExtDelayMs(kind, v, d.Sign, video_->audioParams.audio_time_shift));
      return true;
    case 11:
      if (loaded && video_) ExtSubtitleDelay(ExtDelayMs(kind, v, d.Sign, video_->SubsCurrentDelay()));
      return true;
    case 19:
      if (!PlayListVisible() || !pnPlayList) return true;
      // The sign picks the border: positive sets the playlist's width, otherwise the folder
      // tree's, and that only while the folder mode shows.
      if (d.Sign > 0) {
        const int w = ExtPlaylistWidth(kind, v, BoundsOf(Handle()).Right - BoundsOf(Handle()).Left, kMinVideoWidth);
        SetPlaylistWidth(w);
      } else if (FolderModeShowing()) {
        Folders().SetTreeWidth(ExtTreeWidth(kind, v, pnPlayList->Width()));
      }
      return true;
    case 14: {
      // Entries are typed from 1 and rows count from 0, so 1 plays row 0. An entry of 0 gives -1
      // and is refused by the range checks.
      const int32_t index = v - 1;
      const int files = static_cast<int>(Folders().Files().size());
      if (FolderModeShowing() && files > 0 && index >= 0 && index < files) {
        PlayFolderRow(index);
      } else if (list_ && index >= 0 && index < list_->Count()) {
        list_->PlayEntry(index, -1, true);
      }
      return true;
    }
    default:
      return false;
  }
}

bool TfrMain::ExtStepAction(const TExtKeyDecision& d) {
  const int mode = RejimNumKey;
  // Modes 0 and 18 have no steps. The range check also protects the Deltas lookup below, so it
  // must stay ahead of it.
  if (mode <= 0 || mode == 18 || mode > kExtModes) return false;
  const int step = extKeys_.Deltas[static_cast<size_t>(mode)][static_cast<size_t>(d.Level - 1)];
  const bool loaded = !LoadedFileName().empty() && player_;
  switch (mode) {
    case 1:
      if (!player_) break;
      player_->SetVolume(ExtVolumeStep(player_->CurVolume(), step, d.Plus, player_->MaxVolume()));
      SyncAdvPlayListVolume();
      break;
    case 2:
    case 12:
      if (loaded && video_) ExtJump(d.Plus ? step : -step);
      break;
    case 3:
    case 13: {
      // Steps start from the stored rate, where 10 stands for x1.0, not from the rate playing now.
      const int rate = Prefs() ? Prefs()->ReadInteger(L"Video.SpeedPlayRate") : 10;
      if (loaded) ExtApplySpeed(ExtSpeedStep(rate, step, d.Plus), false);
      break;
    }
    case 4:
      extEntry_.MoveStepLevel = d.Plus ? 1 : 2;
      break;
    case 6:
      if (loaded && DSH() && HasVideoModel()) {
        int32_t zx = 100, zy = 100;
        GetZoom(zx, zy);
        ExtApplyZoom(ExtZoomStep(zx, step, d.Plus, ZoomFloor(), ZoomCeiling()));
      }
      break;
    case 15:
    case 16:
    case 17:
      if (loaded && video_ && MainSettings().stRendererType == 1) {
        int32_t axes[3] = {};
        video_->VideoGetAngles(axes[0], axes[1], axes[2]);
        // The angles are stepped one axis at a time: modes 15, 16 and 17 map to indexes 0, 1 and
        // 2, and only that axis is saved.
        axes[mode - 15] = ExtAngleStep(axes[mode - 15], step, d.Plus, mode != 17);
        ExtApplyAngles(axes, mode - 15);
      }
      break;
    case 5:
      MoveWindowTo(Handle(), ExtWindowSizeStep(BoundsOf(Handle()), WorkOf(Handle()), step, d.Plus, d.Sign < 0));
      break;
    case 7:
    case 8:
    case 9:
      if (loaded && DSH() && HasVideoModel()) {
        int32_t b = 0, c = 0, s = 0;
        DSH()->GetBCS(b, c, s);
        int32_t& target = mode == 7 ? b : (mode == 8 ? c : s);
        target = ExtPictureStep(mode, target, step, d.Plus);
        DSH()->SetBCS(b, c, s);
      }
      break;
    case 10:
      if (loaded && video_) video_->AudioChangeShift(video_->audioParams.audio_time_shift + (d.Plus ? step : -step));
      break;
    case 11:
      if (loaded && video_) ExtSubtitleDelay(video_->SubsCurrentDelay() + (d.Plus ? step : -step));
      break;
    case 19:
      if (!PlayListVisible() || !pnPlayList) break;
      if (d.Sign > 0) {
        const int ww = BoundsOf(Handle()).Right - BoundsOf(Handle()).Left;
        SetPlaylistWidth(ExtPlaylistWidthStep(pnPlayList->Width(), step, d.Plus, ww, kMinVideoWidth));
      } else if (FolderModeShowing()) {
        Folders().SetTreeWidth(ExtTreeWidthStep(Folders().TreeWidth(), step, d.Plus, pnPlayList->Width()));
      }
      break;
    case 14: {
      const int files = static_cast<int>(Folders().Files().size());
      if (FolderModeShowing() && files > 0) {
        // Level 2 moves ten rows, level 1 one; the configured step is not used here. From row 4,
        // level 2 forward aims at row 14, and with only 12 files nothing plays: the move neither
        // wraps nor stops at the end.
        const int row = Folders().SelectedIndex() + (d.Plus ? 1 : -1) * (d.Level == 2 ? 10 : 1);
        if (row >= 0 && row < files) PlayFolderRow(row);
        break;
      }
      if (!list_ || list_->Count() == 0) break;
      int32_t at = list_->GetPlayPos();
      // With no playing entry the step starts from the grid's selection. If that is -1 too, one
      // step forward gives 0 and plays the first entry.
      if (at < 0 && playGrid_) at = playGrid_->State.SelIndex;
      const int32_t index = at + (d.Plus ? 1 : -1) * (d.Level == 2 ? 10 : 1);
      if (index >= 0 && index < list_->Count()) list_->PlayEntry(index, -1, true);
      break;
    }
    default:
      break;
  }
  // Used up even if the step could not be applied, so the key does not go on to another meaning.
  return true;
}

// The delay reaches the player through the preference: written, then loaded by SetSubsPrefs. The
// message shows the value read back from the player. Callers check video_ first.
void TfrMain::ExtSubtitleDelay(int32_t delayMs) {
  if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"Subtitles.View.Timing.Delay", delayMs);
  video_->SetSubsPrefs();
  const int32_t now = video_->SubsCurrentDelay();
  OSDInfo(Format(LangStr(L"OSD.SubtitleShift"), now,
                 LangStr(now >= 0 ? L"OSD.SubtitleShiftKind.S" : L"OSD.SubtitleShiftKind.F")),
          0, false);
}

void TfrMain::ExtApplyZoom(int zoom) {
  SetZoom(zoom, zoom);
  State.LastZoom = zoom;
  OSDInfo(LangStr(L"Misc.Zoom") + L": " + std::to_wstring(zoom) + L"%", 0, false);
}

// The angles to the renderer; the axis changed (-1: all three) to its preference.
void TfrMain::ExtApplyAngles(const int32_t (&values)[3], int axis) {
  video_->VideoSetAngle(values[0], values[1], values[2], true);
  // The renderer has its angles by now, so without preferences the turn still shows but is not
  // kept.
  CXMLPrefs* p = Prefs();
  if (!p) return;
  const wchar_t* keys[3] = {L"Video.BCS.AngleX", L"Video.BCS.AngleY", L"Video.BCS.AngleZ"};
  for (int i = 0; i < 3; ++i)
    if (axis < 0 || axis == i) p->WriteInteger(keys[i], values[i]);
}

void TfrMain::ExtJump(int64_t deltaMs) {
  const int64_t target = video_->GetPlayingPos() + deltaMs;
  // Only the backward jump is limited: from 4000 ms, a jump of -10000 gives -6000 and becomes 0.
  // Callers make sure video_ exists.
  deltaMs >= 0 ? video_->JumpForward(target) : video_->JumpBackward(std::max<int64_t>(target, 0));
}

// The stored rate, and speed play restarted at it (or normal play at x1.0).
void TfrMain::ExtApplySpeed(int rate, bool say) {
  CXMLPrefs* p = Prefs();
  if (!p) return;
  p->WriteInteger(L"Video.SpeedPlayRate", rate);
  // Read back, so the choice below follows what the preferences hold, not what was asked for.
  const int stored = p->ReadInteger(L"Video.SpeedPlayRate");
  const int32_t state = GetPlayerState();
  // A rate of 20 starts speed play in states 1 and 4 and is merely stored in others. A rate of 10
  // calls Play only from state 4.
  if (stored != 10) {
    if (state == 4 || state == 1) SpeedPlay(true, -1);
    return;
  }
  if (state != 4) return;
  Play(-1, true);
  if (!say) return;
  OSDInfo(LangStr(L"Command.104") + L": " + RateText(stored), 0, false);
}

// F6: a narrow window of the picture's shape in a corner of the work area,
// or the whole work area when nothing with a picture plays.
void TfrMain::SetExtHotKeyMarker(int value) { extEntry_.DeltaXMove = value; }

void TfrMain::ExtFitWindow() {
  sizingByWidth_ = true;
  const TRect work = MonitorWorkArea(MonitorOfWindow(Handle()));
  const int32_t state = GetPlayerState();
  TVideoFormat f{};
  if ((state == 1 || state == 3 || state == 4) && video_) {
    // Full screen is left before the picture and window are measured.
    if (IsFullScreen() && Core) Core->Cmd(204);
    video_->GetVideoImageInfo(f);
  }
  // The format starts zeroed, so this also catches the case where nothing was asked for, and it
  // keeps the ratio below from dividing by zero.
  if (f.width == 0 || f.height == 0) {
    SetWindowPos(Handle(), nullptr, work.Left, work.Top, work.Width(), work.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (FolderModeShowing() && Folders().TreeWidth() >= 20) Folders().ToggleFoldersPanel();
    // PLAYLIST_SIZE toggles and measures the window, so it comes after the resize and only if the
    // list is not already wide: under 1820 on a 1920 work area.
    if (pnPlayList && pnPlayList->Width() < work.Width() - kMinVideoWidth) PLAYLIST_SIZE();
    return;
  }
  // The sizes below are the fit's own: the aspect lock leaves them alone.
  programResize_ = true;
  // Clears the flag on leaving the function, by whichever way, so the aspect lock cannot stay
  // switched off.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{programResize_};
  const double ratio = double(f.width) / double(f.height);
  if (Core) Core->Cmd(200);
  const int32_t w = std::max(Prefs() ? Prefs()->ReadInteger(L"Nastr.Size.F6Width") : 220, 100);
  // The width is set first because the height is worked out from the video panel's width, which
  // follows the window's.
  SetWindowPos(Handle(), nullptr, 0, 0, w, Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  // For a 16:9 picture in a panel 208 wide, 208 / 1.778 gives 117; with a caption of 24, controls
  // of 40 and the fixed 8 the window is 189 high.
  const int32_t h = (CaptionBarVisible() ? KQCaption->Height() : 0) + (ControlPanelVisible() ? pnControl->Height() : 0) +
                    static_cast<int32_t>(std::lround((pnVideo ? pnVideo->Width() : w) / ratio)) + 8;
  RECT r{};
  GetWindowRect(Handle(), &r);
  int32_t left = r.left, top = r.top;
  // Corners need the final width and height: with a work area ending at 1920 by 1040, choice 5
  // puts a 220 by 189 window at 1700, 851. Values outside 1 to 5 leave it where it stands.
  switch (Prefs() ? Prefs()->ReadInteger(L"ExtHotKey.GoWindow") : 2) {
    case 1: left = work.Left + (work.Width() - w) / 2, top = work.Top + (work.Height() - h) / 2; break;
    case 2: left = work.Left, top = work.Top; break;
    case 3: left = work.Right - w, top = work.Top; break;
    case 4: left = work.Left, top = work.Bottom - h; break;
    case 5: left = work.Right - w, top = work.Bottom - h; break;
    default: break;
  }
  SetWindowPos(Handle(), nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kq
