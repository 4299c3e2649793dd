#pragma once
// Window sizes that follow the video and the docked playlist: the fit that
// removes black bars, the playlist's normal/widest toggle, and the window
// switches of the command line.
#include <cstdint>
#include <optional>
#include <string>

namespace kq {

struct TFitInput {
  int32_t videoW = 0, videoH = 0;  // the picture
  int32_t panelW = 0, panelH = 0;  // the video panel
  int32_t formLeft = 0, formTop = 0, formW = 0, formH = 0;
  int32_t extraH = 0;     // caption bar + control panel, when visible
  int32_t playListW = 0;  // the docked playlist when visible, else 0
  bool keepCentre = true;  // "OnOpen.Center" is 0
};
struct TFitResult {
  bool changed = false;
  int32_t left = 0, top = 0, width = 0, height = 0;
};
// The window shrunk to the picture's aspect; unchanged when the picture or
// the panel has no size or the aspects already match.
TFitResult FitWindowToVideoRect(const TFitInput& in);

struct TPlaylistSizeInput {
  int32_t formW = 0, playListW = 0;
  int32_t minVideoWidth = 100, minWidthPL = 0, deltaWidthPnVideo = 13;
  bool minAudioList = false, audioSkin = false, playListVisible = false, hasVideo = true;
  bool audioFileOrNothing = false;  // no file loaded, or its extension is an audio one
  bool fullScreen = false;
};
struct TPlaylistSizeState {
  int32_t plMaximized = 0, savedPLWidth = 50;
};
// No file, or one whose extension is among the audio masks ("*.MP3;*.OGG;"):
// the compact audio view may give the playlist nearly all the width.
bool AudioFileOrNothing(const std::wstring& fileName, const std::wstring& audioMasks);
// The playlist's new width after the toggle; nullopt: unchanged.
std::optional<int32_t> TogglePlaylistSize(const TPlaylistSizeInput& in, TPlaylistSizeState& st);

// Showing or hiding the docked playlist: the window keeps its width (the
// video panel gives way), grows in height only where the playlist's bottom
// bar would not fit, and remembers the windowed width on hiding.
struct TShowPlayListInput {
  bool visibility = false;            // asked for
  bool panelVisible = false, buttonDown = false;
  bool fullScreen = false, audioView = false, compactAudio = false;  // compact: minimal audio list, no video
  bool useAlign = false, panelsShown = false;  // control panel or caption bar visible
  bool hoverShown = false;                     // one of them is shown by hovering
  int32_t windowW = 0, videoPanelH = 0, playListBottomH = 0;
  int32_t panelW = 0, widthPLOkno = 160, minWidthPL = 160, deltaWidthPnVideo = 13;
};
struct TShowPlayListResult {
  bool skip = false;  // nothing to do, not even the log line
  int32_t growH = 0;  // the window grows by this
  bool splitterVisible = false;
  int32_t panelW = 0;        // the panel's width afterwards
  int32_t widthPLOkno = 0;   // the remembered windowed width afterwards
  bool widthCorrected = false;  // "Correct playlist width"
  bool alignVideo = true;  // the video panel fills the client area (with UseAlign and changed visibility)
  bool alignDecided = false;
};
TShowPlayListResult ShowPlayListLayout(const TShowPlayListInput& in);

// The docked playlist's width on leaving full screen: the remembered
// windowed width while it leaves the picture 200 pixels, else all but 200;
// the compact audio list keeps its strip. nullopt: unchanged.
struct TWindowedPlaylistInput {
  int32_t windowW = 0, widthPLOkno = 160, deltaWidthPnVideo = 13;
  bool compactAudio = false, playListVisible = false;
};
struct TWindowedPlaylistWidth {
  std::optional<int32_t> width;
  const wchar_t* log = nullptr;  // the line that says which rule took it
};
TWindowedPlaylistWidth WindowedPlaylistWidth(const TWindowedPlaylistInput& in);

// "/ZOOM" value: the steps after the step to the smallest zoom; nullopt
// when there is nothing to do.
struct TZoomSteps {
  int32_t x = 0, y = 0;
};
TZoomSteps CmdLineZoomSteps(const std::wstring& value);
// "/RATIO" value "X:Y"; nullopt without a colon.
std::optional<std::pair<int32_t, int32_t>> CmdLineRatio(const std::wstring& value);

}  // namespace kq
