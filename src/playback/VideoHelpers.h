#pragma once
// Free-standing helpers that the player controller, the engine and the
// command executor share: companion files of a media, the screenshot
// target, pitch, aspect-ratio choices and picture-value texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kq {

// The first of name.avi, .mkv, .mp4, .mpg, .ogm, .wmv that exists; else the
// name itself, or empty with clearFirst.
std::wstring FindVideoForFile(const std::wstring& fileName, bool clearFirst);
// The first file beside the video whose name starts like the video's and
// that isAudio accepts (the playlist's audio classification); empty if none.
std::wstring FindAudioForVideo(const std::wstring& fileName, const std::function<bool(const std::wstring&)>& isAudio);

struct TScreenshotOptions {
  int32_t format = 1;                 // "App.ScreenShotFormat": 0 bmp, 1 jpg, else png
  std::wstring screenShotDir;         // "App.ScreenShotDir"
  bool createRelatedDirectory = false;  // "Video.CreateRelatedDirectoryName"
  std::wstring picturesFolder;        // the user's Pictures folder
  int64_t positionMs = 0;             // the player's current position
};
std::wstring DetermineScreenshotDir(std::wstring name, std::wstring mediaName, bool withFileName, bool forceBmp,
                                    bool withPosition, bool withoutExt, bool sanitize,
                                    const TScreenshotOptions& o);

std::wstring BrightnessToText(int32_t v);  // -100..100 as 0..100
std::wstring ContrastToText(int32_t v);    // 0..200 as 0..100
std::wstring SaturationToText(int32_t v);  // 0..300 as 0..100

// The pitch after a change: at least 100, no upper limit (1000 = normal).
int32_t ChangedPitch(int32_t pitch, int32_t delta);

// The on-screen text of an aspect ratio (text: the language texts).
std::wstring AspectRatioText(int32_t x, int32_t y, const std::function<std::wstring(const std::wstring&)>& text);
// The command that applies the stored choice ("Video.AspectRatioForced",
// "Video.AspectRatio"); 0 runs nothing.
int32_t StoredAspectRatioCommand(bool forced, int32_t aspectRatio);
// One step of the aspect-ratio cycle (index 0..7, step +1 or -1); the
// command for the new index.
struct TAspectCycle {
  int16_t index = 0;
  int16_t step = 1;
  int32_t Next();
};
// "Video.AspectRatioCustom" ("47:20"): false when a part is not an integer.
bool ParseCustomAspectRatio(std::wstring_view text, int32_t& x, int32_t& y);

}  // namespace kq
