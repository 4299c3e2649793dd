/*
 * Works out window and playlist widths, heights and positions as plain arithmetic on the values
 * passed in, and reads zoom and ratio values from text. No window is touched here: callers fill an
 * input struct and apply the result themselves. The one state carried between calls is the
 * toggle's, which the caller owns and must hand back unchanged so that the earlier width can be
 * restored.
 */
#include "mainwindow/WindowFit.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/PathText.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

// Rounds halves to the even neighbour.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t IntOrZero(const std::wstring& s) {
  wchar_t* end = nullptr;
  const long v = std::wcstol(s.c_str(), &end, 10);
  // The whole text must be a number: "12x" and an empty string both give 0.
  return end && end != s.c_str() && *end == 0 ? static_cast<int32_t>(v) : 0;
}

}  // namespace

TFitResult FitWindowToVideoRect(const TFitInput& in) {
  TFitResult r{false, in.formLeft, in.formTop, in.formW, in.formH};
  if (in.videoW <= 0 || in.videoH <= 0 || in.panelW <= 0 || in.panelH <= 0) return r;
  const float ratio = static_cast<float>(in.videoW) / static_cast<float>(in.videoH);
  const float panel = static_cast<float>(in.panelW) / static_cast<float>(in.panelH);
  // Only the side with black bars shrinks. A 1920x1080 picture in a 1000x500 panel has ratio 1.78
  // against 2, so the width becomes 889 + 8 plus the playlist and the height stays.
  if (panel > ratio) {
    r.width = RoundEven(in.panelH * static_cast<double>(ratio)) + 8 + in.playListW;
    if (in.keepCentre) r.left += (in.formW - r.width) / 2;
  } else if (panel < ratio) {
    r.height = RoundEven(in.panelW / static_cast<double>(ratio)) + in.extraH + 8;
    if (in.keepCentre) r.top += (in.formH - r.height) / 2;
  } else {
    return r;
  }
  // Rounding can lead back to the present size, so differing aspects alone don't count as a
  // change.
  r.changed = r.width != in.formW || r.height != in.formH;
  return r;
}

bool AudioFileOrNothing(const std::wstring& fileName, const std::wstring& audioMasks) {
  if (fileName.empty()) return true;
  const std::wstring ext = ExtractFileExt(fileName);
  if (ext.size() < 2) return false;
  // Whole masks only: ".MP" is not ".MP3".
  const std::wstring masks = L";" + UpperCase(audioMasks) + L";";
  // The added semicolons let the first and last masks match too.
  return masks.find(L";*" + UpperCase(ext) + L";") != std::wstring::npos;
}

std::optional<int32_t> TogglePlaylistSize(const TPlaylistSizeInput& in, TPlaylistSizeState& st) {
  if (in.minAudioList && in.playListVisible && !in.hasVideo && in.audioSkin) return std::nullopt;
  // A playlist narrowed since it was maximized fails the width test and is maximized again instead
  // of restored.
  if (st.plMaximized && in.playListW >= in.formW - in.minVideoWidth) {
    st.plMaximized = 0;
    if (st.savedPLWidth < in.minVideoWidth) st.savedPLWidth = in.minVideoWidth;
    // Runs after the raise above and may override it: in a 300 wide window a saved 100 leaves 200,
    // so minWidthPL is taken.
    if (in.formW - st.savedPLWidth < 220) st.savedPLWidth = in.minWidthPL;
    return st.savedPLWidth;
  }
  if (in.audioSkin && !in.playListVisible) return std::nullopt;
  st.plMaximized = 1;
  st.savedPLWidth = in.playListW;
  if (in.minAudioList && in.audioSkin && in.playListVisible && in.audioFileOrNothing)
    return in.fullScreen ? in.formW - in.minVideoWidth : in.formW - in.deltaWidthPnVideo;
  return in.formW - in.minVideoWidth;
}

TZoomSteps CmdLineZoomSteps(const std::wstring& value) {
  const size_t colon = value.find(L':');
  if (colon == std::wstring::npos) {
    const int32_t n = IntOrZero(value);
    return {n - 50, n - 50};
  }
  // "70:40" gives 20 and -10; an unreadable part counts as 0 and gives -50.
  return {IntOrZero(value.substr(0, colon)) - 50, IntOrZero(value.substr(colon + 1)) - 50};
}

std::optional<std::pair<int32_t, int32_t>> CmdLineRatio(const std::wstring& value) {
  const size_t colon = value.find(L':');
  if (colon == std::wstring::npos) return std::nullopt;
  return std::make_pair(IntOrZero(value.substr(0, colon)), IntOrZero(value.substr(colon + 1)));
}

TShowPlayListResult ShowPlayListLayout(const TShowPlayListInput& in) {
  TShowPlayListResult r;
  r.panelW = in.panelW;
  r.widthPLOkno = in.widthPLOkno;
  // Panel and button must both agree with the request; if only one does, the layout still runs.
  if (in.visibility == in.panelVisible && in.visibility == in.buttonDown) {
    r.skip = true;
    r.splitterVisible = in.panelVisible;
    return r;
  }
  if (in.visibility) {
    r.growH = std::max(in.playListBottomH + 15 - in.videoPanelH, 0);
    r.splitterVisible = !(in.audioView && in.fullScreen);
    if (!in.fullScreen) r.panelW = in.widthPLOkno;
    if (in.audioView) r.panelW = in.windowW;
  } else if (!in.fullScreen) {
    // Stored before the minimum is applied below, so the remembered width can be smaller than
    // minWidthPL.
    r.widthPLOkno = in.panelW;
  }
  if (r.panelW < in.minWidthPL) {
    r.panelW = in.minWidthPL;
    r.widthCorrected = true;
  }
  if (in.visibility && in.compactAudio && !in.fullScreen && r.panelW != in.windowW - in.deltaWidthPnVideo + 3) {
    r.panelW = in.windowW - in.deltaWidthPnVideo + 3;
    r.widthCorrected = true;
  }
  if (in.useAlign && in.visibility != in.panelVisible && in.panelsShown) {
    r.alignDecided = true;
    // panelVisible is still the state before the switch, so in full screen hiding gives true,
    // while showing needs hoverShown.
    r.alignVideo = !in.fullScreen || in.hoverShown || in.panelVisible;
  }
  return r;
}

TWindowedPlaylistWidth WindowedPlaylistWidth(const TWindowedPlaylistInput& in) {
  TWindowedPlaylistWidth r;
  // With 160 remembered, a 500 wide window keeps 160 and a 300 wide one gets 100.
  if (in.windowW - in.widthPLOkno >= 200) {
    r.width = in.widthPLOkno;
    r.log = L"Correct playlist width else";
  } else if (in.windowW > 200) {
    r.width = in.windowW - 200;
    r.log = L"Correct playlist width if";
  }
  // Replaces either width, and sets one even for windows of 200 or less; log still names the
  // earlier rule, or stays null.
  if (in.compactAudio && in.playListVisible) r.width = in.windowW - in.deltaWidthPnVideo + 3;
  return r;
}

}  // namespace kq
