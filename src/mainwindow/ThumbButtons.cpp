/*
 * Starts from a copy of the last bar, so what a call does not touch carries over. The init phase
 * sets all five buttons from the list and the file, then the switch on the player state overrides
 * stop and play/pause. Overlay and progress restart from none at each call.
 */
#include "mainwindow/ThumbButtons.h"

namespace kq {

TThumbBar RefreshThumbBar(const TThumbBar& last, const TThumbInput& in) {
  TThumbBar bar = last;
  auto& b = bar.buttons;
  if (in.initPhase) {
    // An empty list gives -1, and a play position of -1 is not below it, so next stays off.
    const int32_t lastIndex = in.count - 1;
    b[0] = {in.hasPlaylist && in.playPos > 0, kThumbIconPrev};
    b[1] = {in.fileLoaded, kThumbIconStop};
    b[2] = {true, kThumbIconPlay};
    b[3] = {(in.hasPlaylist && (in.playPos < lastIndex || in.selIndex < lastIndex)) || in.searchForNewFiles > 0,
            kThumbIconNext};
    b[4] = {true, kThumbIconFullScreen};
  }
  bar.overlay = kThumbIconNone;
  bar.progress = TThumbProgress::None;
  switch (in.playerState) {
    case 1:
    case 4:
      b[1].enabled = b[2].enabled = true;
      b[2].icon = kThumbIconPause;
      bar.progress = TThumbProgress::Normal;
      bar.overlay = kThumbIconPause;
      break;
    case 0:
    case 5:
      b[1].enabled = false;
      b[2] = {true, kThumbIconPlay};
      break;
    case 3:
      b[1].enabled = b[2].enabled = true;
      b[2].icon = kThumbIconPlay;
      bar.progress = TThumbProgress::Paused;
      bar.overlay = kThumbIconPlay;
      break;
    default:
      break;
  }
  return bar;
}

}  // namespace kq
