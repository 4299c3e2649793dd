#pragma once
// TfrAudioProps: the sound options — the processing chain, normalisation,
// time shift, balance, the audio stream and the ten-band equaliser with its
// presets and preset files.
#include <windows.h>

#include <string>

namespace kq {

class CKQPlayerVideo;

struct TAudioPropsResult {
  std::wstring Shift;          // the cleaned time-shift text
  bool NeedMediaReload = false;  // the chain was switched
};

class IAudioPropsHost {
 public:
  virtual ~IAudioPropsHost() = default;
  virtual CKQPlayerVideo* Video() = 0;  // null without an engine
  virtual bool FileLoaded() = 0;
  virtual void AddSound() = 0;  // the main window's additional audio file
  virtual std::wstring PrefsFolder() = 0;
  // After the dialog: the opener stores the shift and the chain's values,
  // reloads when asked and sets the volume again.
  virtual void Closed(const TAudioPropsResult& result) = 0;
};

// Modal over `owner`.
void ShowAudioProps(HWND owner, IAudioPropsHost& host);

}  // namespace kq
