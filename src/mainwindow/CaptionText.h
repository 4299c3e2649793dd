#pragma once
// The one-line status text of the caption bar and the taskbar title, built
// from plain values so every rule can be checked without a window.
#include <cstdint>
#include <functional>
#include <string>

namespace kq {

// Which name the playing entry shows (before the counters are added).
struct TCaptionName {
  bool hasEntry = false;
  std::wstring loadedName;  // the player's loaded file
  std::wstring entryPath, entryFileName, entryTitle;
  bool isDvd = false, isUrl = false, isBluRay = false;
  std::wstring dvdCaption, bdDirName;
  bool captionFromTags = false;
  std::wstring tagsText;  // the entry's tags in caption mode
};
// The name; fromFile says it came from the loaded file, not the entry.
std::wstring CaptionNameFor(const TCaptionName& in, bool* fromFile = nullptr);

// The shut-down and alarm part (" [...]"), empty when nothing is armed.
struct TSchedulerCaption {
  bool powerOffEnabled = false;
  int32_t condition = 0;  // 0 at a time, 1 at playlist end, 2 at file end
  int32_t action = 0;     // 0 sleep .. 5 leave full screen
  bool fixedClockTime = false;
  int32_t hour = 0, minute = 0, second = 0;  // now
  std::wstring listHour, listMinute;         // the armed clock time's texts
  std::wstring countdown;                    // the remaining time otherwise
  bool showPLEnd = true;
  bool alarmEnabled = false;
  std::wstring timeAlarma;  // begins with a blank
};
std::wstring SchedulerCaptionText(const TSchedulerCaption& in, const std::function<std::wstring(const std::wstring&)>& text);

struct TCaptionLine {
  std::wstring fixedText;  // shown while no file is loaded; empty: idle line
  bool fileLoaded = false;
  std::wstring cpuText, name, repeatText, schedulerText, dxvaDesc, versionText;
  int32_t count = 0, pos = -1;
  // Audio-only media with bookmarks shows the bookmark it is in.
  bool bookmarkCounter = false;
  int32_t bookmarkIndex = -1, bookmarkCount = 0;
  int32_t cyclicRestartCount = 0;
  bool recordingActive = false;
};
std::wstring CaptionLineFor(const TCaptionLine& in);

// The title the taskbar shows: the name and the product with its version.
std::wstring ApplicationTitleFor(const std::wstring& name, bool fileLoaded, const std::wstring& version);

}  // namespace kq
