// The loaded file's skip intervals on the main window: loading and clearing
// them as files open, the marking commands, the seek bar's right-button
// marking and deletion, and the seek timer's jump over them.
#include <algorithm>

#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SeekPreview.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/TimelineHint_win.h"
#include "menu/FullPopupMenu_win.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }

}  // namespace

void TfrMain::ClearSkipIntervals() {
  SkipList.Items.clear();
  if (pnControl) pnControl->Invalidate();
}

void TfrMain::LoadSkipList(const std::wstring& skipFile, const std::wstring& media) {
  if (!ReadSkipFile(skipFile, media, SkipList)) return;
  // The list is this file's now: a later play must not take it for another's.
  SkipList.Duration = player_ ? player_->GetDuration() : 0;
  LogWrite(L"Skip list: " + std::to_wstring(SkipList.Items.size()) + L" interval(s) from " + skipFile);
  AddSkipBookmarks(SkipList, player_ ? player_->PlayingEntry() : nullptr, PrefBool(L"OnOpen.AddBookMarkOE"));
}

void TfrMain::SkipListChanged() {
  TPlayEntry* playing = player_ ? player_->PlayingEntry() : nullptr;
  AddSkipBookmarks(SkipList, playing, PrefBool(L"OnOpen.AddBookMarkOE"));
  if (MainSettings().stAutoSaveOE && list_ && list_->GetPlayPos() >= 0) {
    if (TPlayEntry* e = list_->GetPlayingEntry()) {
      if (!SaveOEmas(e->PathFileName, SkipList)) LogWrite(L"ERROR: the skip file of " + e->PathFileName + L" was not saved");
    }
  }
}

void TfrMain::SkipListEdited() {
  AddSkipBookmarks(SkipList, player_ ? player_->PlayingEntry() : nullptr, PrefBool(L"OnOpen.AddBookMarkOE"));
  if (pnControl) pnControl->Invalidate();
}

void TfrMain::SetAutoSeekMarks(int64_t start, int64_t end) {
  // Marks belong to the file they were set on: a lone one from another file is dropped.
  SetSkipMarks(State.AutoSeekMarks, start, end, LoadedFileName());
  MergeAutoSeekRange();
}

void TfrMain::MergeAutoSeekRange() {
  TSkipMarks& m = State.AutoSeekMarks;
  if (m.Start < 0 || m.End < 0) return;
  SkipList.Duration = player_ ? player_->GetDuration() : 0;
  SkipList.MergeRange(m.Start, m.End, PrefBool(L"OnOpen.Inversion"), false);
  m.Start = m.End = -1;
  SkipListChanged();
}

void TfrMain::SeekBarRightPress() {
  PopupFlags.ExitTimelinePop = true;
  PopupFlags.NotTimelineWheel = true;
  LogWrite(L"NotTimelineWheel := true OPTI");
}

void TfrMain::SeekBarMovedAway() { PopupFlags.NotTimelineWheel = false; }

void TfrMain::SeekBarMarkHint(bool show, int64_t ms) {
  if (!show) {
    CloseTimelineHint();
    return;
  }
  if (!timelineHint_) timelineHint_ = std::make_unique<TfrTimeline_Hint>();
  POINT p{};
  GetCursorPos(&p);
  timelineHint_->ShowAt(p.x, p.y + 20, L" " + TimelineHintText(ms), Handle());
}

void TfrMain::LeaveSeekBarHover() { CloseTimelineHint(); }

void TfrMain::CloseTimelineHint() {
  if (timelineHint_) timelineHint_->CloseHint();
}

void TfrMain::SeekBarMarked(int64_t startMs, int64_t endMs, int64_t durationMs) {
  SkipList.Duration = durationMs;
  SkipList.MergeRange(startMs, endMs, PrefBool(L"OnOpen.Inversion"), true);
  LogWrite(L"Skip interval marked: " + std::to_wstring(startMs) + L".." + std::to_wstring(endMs));
  SkipListChanged();
  CloseTimelineHint();
}

bool TfrMain::SeekBarDeleteAt(int x, int width) {
  const int64_t duration = player_ ? player_->GetDuration() : 0;
  bool handled = false;
  for (size_t i = 0; i < SkipList.Items.size();) {
    if (!BandHolds(SkipList.Items[i], x, width, duration)) {
      ++i;
      continue;
    }
    handled = true;
    const bool ask = !PrefBool(L"Nastr.DeleteAutoSeek");
    if (ask && MessageBoxW(Handle(), LangStr(L"uAutoSeek.btnDel.Hint").c_str(), LangStr(L"HiddenSet.warning").c_str(),
                           MB_YESNO | MB_ICONQUESTION) != IDYES) {
      ++i;
      continue;
    }
    SkipList.Delete(i);
    LogWrite(L"Skip interval deleted");
    if (MainSettings().stAutoSaveOE) SkipListChanged();
  }
  if (!handled) return false;
  SkipList.Normalize();
  AddSkipBookmarks(SkipList, player_ ? player_->PlayingEntry() : nullptr, PrefBool(L"OnOpen.AddBookMarkOE"));
  if (pnControl) pnControl->Invalidate();
  return true;
}

void TfrMain::SeekBarRightRelease(bool popup) {
  PopupFlags.ExitTimelinePop = false;
  if (!popup) return;
  POINT p{};
  GetCursorPos(&p);
  PopupFlags.TimelinePop = true;
  ShowFullPopup(p.x, p.y);
  PopupFlags.TimelinePop = false;
}

// Preview mode 2 shows the preview while the middle button is held; mode 3
// switches it (Shift: its time stamp) and opens the media again, as the
// renderer reads the switch at an opening.
void TfrMain::SeekBarMiddlePress(int x, int width, bool shift) {
  TSettingsCache& st = MainSettings();
  if (!previewAvailable_) return;
  if (st.stMouseAllowPreview == 2) {
    State.StatusPreview = 1;
    return;
  }
  if (st.stMouseAllowPreview != 3) return;
  CXMLPrefs* prefs = Core ? Core->Prefs.get() : nullptr;
  if (shift) {
    st.stPreview_timeEnabled = !st.stPreview_timeEnabled;
    if (prefs) prefs->WriteBool(L"Mouse.Preview.Time.Enabled", st.stPreview_timeEnabled);
    return;
  }
  if (!player_ || !video_ || LoadedFileName().empty() || PlayFileBusy || !Core || !Core->Executor) return;
  st.stMousePreviewOnOff = !st.stMousePreviewOnOff;
  if (prefs) prefs->WriteBool(L"Mouse.Preview.OnOff", st.stMousePreviewOnOff);
  // The reload writes the renderer's configuration again, with the new switch.
  video_->ClearConfigCache();
  const bool paused = GetPlayerState() == 3;
  const int64_t pos = player_->GetPosition();
  int32_t zx = 100, zy = 100;
  const bool model = HasVideoModel();
  if (model) GetZoom(zx, zy);
  const bool resize = st.stOnOpenResize;
  st.stOnOpenResize = false;
  if (player_) player_->Settings.stOnOpenResize = false;
  // The reload must not move the window away from the pointer.
  seekerClickActive_ = true;
  Core->Executor->Actions().ReloadMedia();
  seekerClickActive_ = false;
  st.stOnOpenResize = resize;
  if (player_) player_->Settings.stOnOpenResize = resize;
  player_->SeekTo(pos);
  if (model && HasVideoModel()) SetZoom(zx, zy);
  if (paused) Pause(false);
  if (!st.stMousePreviewOnOff) {
    State.StatusPreview = 0;
    return;
  }
  if (LoadedFileName().empty() || !PreviewPanelHandle()) return;
  previewPos_ = PreviewPositionAt(x, width, previewDuration_);
  POINT cur{};
  GetCursorPos(&cur);
  // Switched on by a click it comes up just above the pointer.
  SizeHiddenPreview();
  PlacePreviewWindow(cur.x, cur.y);
  State.StatusPreview = 1;
  PreviewSeekTo(previewPos_, true);
}

// Once a second: playback jumps past the enabled interval it is in, or,
// when that interval runs into the media's last second, goes on as at the end.
void TfrMain::TimerSeekSkipStep() {
  if (!MainSettings().stEnableOE || SkipList.Items.empty() || !player_ || LoadedFileName().empty()) return;
  if (GetPlayerState() == 3) return;
  int64_t target = 0;
  const int64_t duration = player_->GetDuration();
  switch (SkipList.AutoSkip(player_->GetPosition(), duration, target)) {
    case TSkipIntervals::TSkipAction::None:
      return;
    case TSkipIntervals::TSkipAction::Seek: {
      LogWrite(L"Skip interval: seek to " + std::to_wstring(target));
      // The jump lands where asked, not on a key frame before the interval's end.
      bool* keyFrame = video_ ? &video_->Settings.stKeyFrameTL : nullptr;
      const bool was = keyFrame && *keyFrame;
      if (keyFrame) *keyFrame = false;
      player_->SeekTo(target);
      if (keyFrame) *keyFrame = was;
      return;
    }
    case TSkipIntervals::TSkipAction::End:
      break;
  }
  LogWrite(L"Skip interval reaches the end");
  if (!list_) return;
  const TSettingsCache& s = MainSettings();
  if (s.stSchedulerPowerOffEnabled) {
    if (s.stSchedulerPowerOffCond == 1) {
      if (list_->IsRepeat() || !list_->Next()) list_->OnPlayerDone();
    } else if (s.stSchedulerPowerOffCond == 2) {
      if (s.stSchedulerPowerOffAction != 4) {
        if (Core) Core->Cmd(103);
      } else {
        ExecutePowerOffSchedulerAction();
      }
    }
    return;
  }
  if (!list_->Next()) list_->OnPlayerDone();
}

}  // namespace kq
