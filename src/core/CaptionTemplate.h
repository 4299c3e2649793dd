#pragma once
// Skin text templates: "{POS}", "{DUR}", "{TITLE}" and "{TIME}" filled from
// the player and main-window state the caller gathers.
#include <cstdint>
#include <string>

namespace kq {

struct TCaptionState {
  bool panelOrCaptionVisible = false;  // control panel or caption bar shown
  bool playerExists = false;
  bool fileLoaded = false;
  int64_t globalPosMs = 0;  // the main window's cached position
  int64_t durMs = 0;
  bool radioStream = false;
  int64_t radioElapsedMs = 0;  // time of day now minus the stream's start
  bool reverseTime = false;
  bool removeZeroes = false;
  bool audioSkin = false;
  std::wstring curSkinName;
  std::wstring captionText;
  int hour = 0, minute = 0, second = 0;  // time of day now
};

// Leaves result as it was when neither the control panel nor the caption bar
// is visible.
void SysText(const std::wstring& tmpl, std::wstring& result, const TCaptionState& st);

// The separate playlist window's position line.
struct TAdvPosState {
  int64_t posMs = 0, durMs = 0;
  bool streamConnected = false;  // a connected stream counts the time since it connected
  int64_t connectedMs = 0;
  bool removeZeroes = false;
  bool audioSkinAtStart = false;  // the skin at start is the audio one of the pair
};
// Three blanks, the position, "/" and the duration.
std::wstring AdvPlaylistPosText(const TAdvPosState& st);

}  // namespace kq
