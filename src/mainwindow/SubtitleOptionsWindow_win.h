#pragma once
// TfrSubtitles: how the first subtitle track looks and is timed, read from
// and written to the preferences, then handed to the engine.
#include <windows.h>

#include <string>

namespace kq {

class ISubtitleOptionsHost {
 public:
  virtual ~ISubtitleOptionsHost() = default;
  virtual bool FileLoaded() = 0;
  virtual bool CurrentStreamIsAss() = 0;
  virtual bool PendingRedChange() = 0;   // an earlier session's styles still waiting
  virtual bool PendingBlueChange() = 0;  // its placement and timing likewise
  virtual bool OverridesStyles() = 0;    // the engine's subtitles ignore the file's own styles now
  virtual bool SubtitlesShown() = 0;
  virtual void ToggleSubtitles() = 0;  // command 352
  // The styles override the file's own once when `red`; the settings cache
  // is refreshed and the engine gets the preferences.
  virtual void Apply(bool red, bool blue) = 0;
  // The main window's subtitle file choice; true when one was loaded.
  virtual bool LoadSubtitles() = 0;
};

// Modal over `owner`.
void ShowSubtitleOptions(HWND owner, ISubtitleOptionsHost& host);

}  // namespace kq
