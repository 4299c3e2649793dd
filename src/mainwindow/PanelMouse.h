#pragma once
// Presses on the control panels, the caption bar and the playlist side:
// which action a press or release takes and the drop menu's marks.
// Platform-free.
#include <array>
#include <cstdint>
#include <string>

namespace kq {

enum class TPanelButton : uint8_t { Left, Right, Middle };

struct TControlPressInput {
  TPanelButton Button = TPanelButton::Left;
  bool SenderIsPanel = true;       // a panel, not a skinned text passing its press on
  bool SenderIsControl = false;    // the panel named "pnControl" itself
  bool EnableSkinDouble = false;   // a second skin is configured
  bool MinAudioList = false;
  bool AudioSkinInUse = false;     // the current skin is the audio skin
  bool PlEnableExt = false;        // the playlist's extra column may be toggled
};
enum class TControlPress : uint8_t { None, MoveWindow, SwitchDoubleSkin, ToggleExtColumn, OpenMenu, FullScreen,
                                     TogglePlaylist };
TControlPress ControlPanelPress(const TControlPressInput& in);

// A right press that already did its job (switched the double skin or the
// extension column) leaves the menu that its release brings empty. The menu
// message comes after the release: a right release keeps the mark for it,
// the menu takes it, any other press or release drops it.
bool PressHandlesPopupClick(TControlPress press);
bool ReleaseKeepsPopupClick(TPanelButton button, bool handled);

// The double skin's switch: the other one of the pair.
struct TDoubleSkin {
  uint8_t NumActive = 1;
  std::wstring Skin;
};
TDoubleSkin NextDoubleSkin(uint8_t numActive, const std::wstring& skinV, const std::wstring& skinDouble);

// A release on the playlist grid or the playlist panel.
struct TPlaylistRelease {
  bool ToggleHints = false, ToggleWidth = false, HidePlaylist = false, ClearPressed = true;
};
TPlaylistRelease PlayGridRelease(TPanelButton button, bool leftHeld, bool pressed, bool showOnRightClick);
TPlaylistRelease PlayListPanelRelease(TPanelButton button, bool pressed, bool showOnRightClick);

// The drop menu's three position items: "Playlist.DragToPL" 0, 1 or 2 checks
// its item; 3 (ask) and others none.
std::array<bool, 3> DragToPLChecks(int32_t dragToPL);

}  // namespace kq
