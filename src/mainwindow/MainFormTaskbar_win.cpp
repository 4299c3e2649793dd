// The taskbar button: the thumbnail's five buttons, the overlay icon while
// something plays or is paused, and the playback progress. Refreshes are
// asked for from anywhere on the window thread and applied once, later, by
// a posted message, so the caller never waits on the shell.
#include <windows.h>
#include <commctrl.h>

#include "commands/CommandDispatcher.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ThumbButtons.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Taskbar.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

// HandleTaskbarMessage subtracts this base from a click's id to get the button index, so 0x4B53 is
// index 2, play/pause.
constexpr UINT kThumbIdFirst = 0x4B51;  // five ids from here, in button order
constexpr int kThumbSize = 16;

// One white picture on the image list's clear colour.
void AddPicture(TImageList& list, int icon) {
  TBitmap bmp(kThumbSize, kThumbSize, 32);
  TCanvas& c = bmp.Canvas();
  // Lime is the colour list.Add masks out below, so whatever the white shapes leave uncovered
  // becomes transparent.
  c.Brush.Color = clLime;
  c.FillRect({0, 0, kThumbSize, kThumbSize});
  c.Brush.Color = clWhite;
  c.Pen.Color = clWhite;
  // The upright edge stands at x0 from y 3 to 12 and the tip is at x1, y 8: tri(4, 12) points
  // right, tri(12, 5) left.
  auto tri = [&](int x0, int x1) {  // pointing left when x0 > x1
    c.Polygon({{x0, 3}, {x0, 12}, {x1, 8}});
  };
  switch (icon) {
    case kThumbIconPrev:
      c.FillRect({3, 3, 5, 13});
      tri(12, 5);
      break;
    case kThumbIconStop:
      c.FillRect({4, 4, 12, 12});
      break;
    case kThumbIconPause:
      c.FillRect({4, 3, 7, 13});
      c.FillRect({9, 3, 12, 13});
      break;
    case kThumbIconPlay:
      tri(4, 12);
      break;
    case kThumbIconNext:
      tri(4, 11);
      c.FillRect({11, 3, 13, 13});
      break;
    case kThumbIconFullScreen:
      // With a clear brush the rectangles draw outlines only; two nested ones, a pixel apart, make
      // the frame thicker.
      c.Brush.Clear = true;
      c.Rectangle({2, 3, 14, 13});
      c.Rectangle({3, 4, 13, 12});
      break;
  }
  list.Add(bmp, clLime);
}

TTaskbarProgressState StateOf(TThumbProgress p) {
  switch (p) {
    case TThumbProgress::Normal: return TTaskbarProgressState::Normal;
    case TThumbProgress::Paused: return TTaskbarProgressState::Paused;
    default: return TTaskbarProgressState::None;
  }
}

}  // namespace

// Only records the request and posts kThumbRefreshMessage; HandleTaskbarMessage then calls
// RunThumbRefresh, which does the work. Requests made before that message arrives share one
// refresh.
void TfrMain::Win7_UpdateThumbButtons(bool initPhase) {
  if (AppClosing || AppTerminated) {
    LogWrite(L"Win7_UpdateThumbButtons: player is shutdown");
    return;
  }
  // Accumulated rather than assigned, so an init request joining an already queued plain refresh
  // is not lost.
  thumbInitPending_ = thumbInitPending_ || initPhase;
  if (updateTbIcons_Job) return;  // the refresh under way takes this one too
  // A failed post leaves the flag false, so the next call can post again; a pending init request
  // is kept for it.
  updateTbIcons_Job = PostMessageW(Handle(), kThumbRefreshMessage, 0, 0) != FALSE;
}

void TfrMain::RunThumbRefresh() {
  // Cleared before the work starts, so a request made during the refresh posts a new message
  // instead of being swallowed.
  updateTbIcons_Job = false;
  if (AppClosing || AppTerminated) return;
  const bool initPhase = thumbInitPending_;
  thumbInitPending_ = false;
  if (initPhase && !w7tb) {
    w7tb = std::make_unique<TImageList>(kThumbSize, kThumbSize);
    // The icon constants are used directly as image indexes for the buttons and the overlay, so
    // the pictures must go in in the constants' order.
    for (int icon = kThumbIconPrev; icon <= kThumbIconFullScreen; ++icon) AddPicture(*w7tb, icon);
  }
  if (!w7tb) return;  // nothing until start made the bar

  TThumbInput in;
  in.initPhase = initPhase;
  in.hasPlaylist = list_ != nullptr;
  if (list_) {
    in.playPos = list_->GetPlayPos();
    in.count = list_->Count();
  }
  in.selIndex = GridSelIndex();
  in.fileLoaded = !LoadedFileName().empty();
  in.searchForNewFiles = Core && Core->Prefs ? Core->Prefs->ReadInteger(L"OnOpen.SearchForNewFiles") : 0;
  in.playerState = GetPlayerState();
  // The previous bar goes in and the new one replaces it; HandleTaskbarMessage later checks clicks
  // against this stored state.
  thumbBar_ = RefreshThumbBar(thumbBar_, in);

  if (!tbTaskbar) tbTaskbar = std::make_unique<TTaskbar>();
  tbTaskbar->Buttons.resize(thumbBar_.buttons.size());
  for (size_t i = 0; i < thumbBar_.buttons.size(); ++i) {
    TThumbBarButton& b = tbTaskbar->Buttons[i];
    b.id = kThumbIdFirst + static_cast<UINT>(i);
    b.image = thumbBar_.buttons[i].icon;
    b.enabled = thumbBar_.buttons[i].enabled;
    b.hint = LangStr(L"Command." + std::to_wstring(kThumbCommands[i]));
  }
  HICON overlay = nullptr;
  if (thumbBar_.overlay != kThumbIconNone)
    overlay = ImageList_GetIcon(w7tb->Handle(), thumbBar_.overlay, ILD_TRANSPARENT);
  // An init pass attaches the window and pictures once Buttons is filled; a later pass only asks
  // whether that succeeded, and without it nothing is sent to the shell.
  const bool ready = initPhase ? tbTaskbar->Initialize(Handle(), w7tb->Handle()) : tbTaskbar->Initialized();
  if (initPhase && !ready) LogWrite(L"Win7_UpdateThumbButtons: the shell has no taskbar list");
  if (ready) {
    tbTaskbar->SetOverlayIcon(overlay, L"");
    tbTaskbar->SetProgressState(StateOf(thumbBar_.progress));
    if (!initPhase) tbTaskbar->ApplyChanges();
  }
  // ImageList_GetIcon creates an icon the caller owns, so it is freed on each pass, and only after
  // SetOverlayIcon has used it.
  if (overlay) DestroyIcon(overlay);
  // Indexed by the numeric value of TThumbProgress, so the names must stay in the enum's order.
  static const wchar_t* const kProgress[] = {L"none", L"normal", L"paused"};
  LogWrite(L"Win7_UpdateThumbButtons: prev=" + std::to_wstring(thumbBar_.buttons[0].enabled) +
           L" stop=" + std::to_wstring(thumbBar_.buttons[1].enabled) +
           L" playpause=" + std::wstring(thumbBar_.buttons[2].icon == kThumbIconPause ? L"pause" : L"play") +
           L" next=" + std::to_wstring(thumbBar_.buttons[3].enabled) +
           L" overlay=" + std::to_wstring(thumbBar_.overlay) +
           L" progress=" + kProgress[static_cast<int>(thumbBar_.progress)]);
}

void TfrMain::Win7_UpdateProgress(int64_t dur, int64_t pos) {
  // Negative values are dropped before the unsigned casts, where -1 would turn into
  // 18446744073709551615. Nothing is shown before the first refresh has created tbTaskbar.
  if (!tbTaskbar || dur < 0 || pos < 0) return;
  tbTaskbar->SetProgressValue(static_cast<uint64_t>(pos), static_cast<uint64_t>(dur));
}

void TfrMain::tb_PlaylistPrevExecute() {
  if (Core) Core->Cmd(kThumbCommands[0]);
  Win7_UpdateThumbButtons(false);
}
void TfrMain::tb_PlaybackStopExecute() {
  if (Core) Core->Cmd(kThumbCommands[1]);
  Win7_UpdateThumbButtons(false);
}
void TfrMain::tb_PlaybackPlayPauseExecute() {
  if (Core) Core->Cmd(kThumbCommands[2]);
  Win7_UpdateThumbButtons(false);
}
void TfrMain::tb_PlaylistNextExecute() {
  if (Core) Core->Cmd(kThumbCommands[3]);
  Win7_UpdateThumbButtons(false);
}
void TfrMain::tb_FullscreenExecute() {
  // Unlike the other four, this command goes through ExecuteCommand and not through Core.
  kq::ExecuteCommand(kThumbCommands[4]);
  Win7_UpdateThumbButtons(false);
}

// Returns true with result set when the message was the taskbar's; false leaves it to the caller,
// including a WM_COMMAND whose id is outside the five.
bool TfrMain::HandleTaskbarMessage(UINT msg, WPARAM wp, LRESULT& result) {
  if (msg == kThumbRefreshMessage) {
    RunThumbRefresh();
    result = 0;
    return true;
  }
  if (msg == TTaskbar::ButtonCreatedMessage()) {
    // The shell made the button again (it restarted): the bar goes back on.
    if (w7tb) Win7_UpdateThumbButtons(true);
    result = 0;
    return true;
  }
  if (msg != WM_COMMAND || HIWORD(wp) != TTaskbar::ClickedCode()) return false;
  const UINT id = LOWORD(wp);
  if (id < kThumbIdFirst || id >= kThumbIdFirst + kThumbCommands.size()) return false;
  // A button the bar shows as not clickable takes no click.
  if (!thumbBar_.buttons[id - kThumbIdFirst].enabled) {
    result = 0;
    return true;
  }
  // The cases follow the order of kThumbCommands and of the bar's buttons; reordering one means
  // reordering all three.
  switch (id - kThumbIdFirst) {
    case 0: tb_PlaylistPrevExecute(); break;
    case 1: tb_PlaybackStopExecute(); break;
    case 2: tb_PlaybackPlayPauseExecute(); break;
    case 3: tb_PlaylistNextExecute(); break;
    case 4: tb_FullscreenExecute(); break;
  }
  result = 0;
  return true;
}

}  // namespace kq
