/*
 * Decides, from plain values and without touching a window, what a press or release on the control
 * panels and the playlist side leads to. The functions keep no state: the caller fills in the
 * facts, carries out the returned action and remembers marks such as a handled popup click until a
 * later event.
 */
#include "mainwindow/PanelMouse.h"

namespace kq {

TControlPress ControlPanelPress(const TControlPressInput& in) {
  switch (in.Button) {
    case TPanelButton::Left:
      return TControlPress::MoveWindow;
    case TPanelButton::Right:
      // Tested first, so with both features on, a panel other than the control switches skins; the
      // extra column gets the press only when the audio skin is in use with MinAudioList.
      if (in.EnableSkinDouble && in.SenderIsPanel && !in.SenderIsControl && !(in.MinAudioList && in.AudioSkinInUse))
        return TControlPress::SwitchDoubleSkin;
      if (in.PlEnableExt && in.SenderIsPanel)
        return in.SenderIsControl ? TControlPress::OpenMenu : TControlPress::ToggleExtColumn;
      return TControlPress::None;
    case TPanelButton::Middle:
      if (!in.SenderIsPanel) return TControlPress::None;
      return in.SenderIsControl ? TControlPress::FullScreen : TControlPress::TogglePlaylist;
  }
  return TControlPress::None;
}

bool PressHandlesPopupClick(TControlPress press) {
  return press == TControlPress::SwitchDoubleSkin || press == TControlPress::ToggleExtColumn;
}

bool ReleaseKeepsPopupClick(TPanelButton button, bool handled) { return handled && button == TPanelButton::Right; }

TDoubleSkin NextDoubleSkin(uint8_t numActive, const std::wstring& skinV, const std::wstring& skinDouble) {
  // Any value but 1 goes back to the first skin, so 2 and a stray 0 both give 1.
  return numActive == 1 ? TDoubleSkin{2, skinDouble} : TDoubleSkin{1, skinV};
}

TPlaylistRelease PlayGridRelease(TPanelButton button, bool leftHeld, bool pressed, bool showOnRightClick) {
  TPlaylistRelease r;
  if (button == TPanelButton::Right && leftHeld) {
    r.ToggleHints = true;
    r.ClearPressed = false;  // the press stays pending until the next release
    return r;
  }
  r.ToggleWidth = button == TPanelButton::Middle && pressed;
  r.HidePlaylist = button == TPanelButton::Right && showOnRightClick;
  return r;
}

TPlaylistRelease PlayListPanelRelease(TPanelButton button, bool pressed, bool showOnRightClick) {
  TPlaylistRelease r;
  r.HidePlaylist = button == TPanelButton::Right && showOnRightClick;
  r.ToggleWidth = button == TPanelButton::Middle && pressed;
  return r;
}

std::array<bool, 3> DragToPLChecks(int32_t dragToPL) {
  std::array<bool, 3> checks{};
  if (dragToPL >= 0 && dragToPL <= 2) checks[static_cast<size_t>(dragToPL)] = true;
  return checks;
}

}  // namespace kq
