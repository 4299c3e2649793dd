#pragma once
// The main window's rules that need no window: the path helper, the player
// state query, and what the audio source filter's stream events (message
// 36926) do to the playing entry, the caption and the on-screen display.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kq {

class TPlayEntry;

// Text with "\" appended unless it is empty or already ends with one.
std::wstring AddTrailingBackslash(const std::wstring& text);

// 0 while no file is loaded, whatever the engine would say; else the
// engine's state (1 playing, 3 paused, 4 speed play, 5 not playing, 0 stopped).
int32_t PlayerStateFor(const std::wstring& loadedFileName, const std::function<int32_t()>& engineState);

// Trimmed; at most its first 255 characters.
std::wstring TrimRadioTitle(const std::wstring& text);

// A moment as the recording names show it.
struct TRecordStamp {
  int year, month, day, hour, minute;
};

// The file name (no folder) of a radio recording: the template with
// "{DATE}" (yyyy_mm_dd), "{TIME}" (hh-nn) and "{TITLE}" replaced in any case,
// "Unknown" for an empty title or result, the extension of the stream kind
// ("aac"/"aac+" .aac, "ogg" .ogg, else .mp3) and forbidden characters made "_".
// The title comes from the stream: control characters become "_", a device
// name ("CON", "NUL", "COM1"...) gets a "_" in front, and the name is cut so
// that the folder of folderLength characters plus the name fits a path, with
// room left for the " (N)" of a name already taken.
std::wstring RecordingFileName(const std::wstring& pattern, const std::wstring& title,
                               const std::wstring& streamKind, const TRecordStamp& at,
                               size_t folderLength = 0);

// The longest file name and path (without the closing zero) the recording
// writes, and the room its " (N)" takes.
inline constexpr size_t kRecordNameMax = 255;
inline constexpr size_t kRecordPathMax = 259;
inline constexpr size_t kRecordNumberRoom = 6;

// Stream events of the audio source filter.
inline constexpr uint32_t kRadioEventMessage = 36926;
// Event 1's code for a recording that could not be written.
inline constexpr int64_t kRecordingFailed = 7;

class IRadioEventHost {
 public:
  virtual ~IRadioEventHost() = default;
  virtual void Log(const std::wstring& line) = 0;
  virtual std::wstring Text(const std::wstring& key) = 0;
  // Over the video only, past the display's suppression checks.
  virtual void ShowOSD(const std::wstring& text) = 0;
  // Calls TRadioEvents::ShowPending once the messages waiting now are handled.
  virtual void ScheduleDisplay() = 0;
  virtual void SetKeptCaption(const std::wstring& text) = 0;
  virtual void RebuildCaption() = 0;
  virtual std::wstring OpeningName() = 0;  // the name being opened
  virtual bool FileLoaded() = 0;
  virtual TPlayEntry* PlayingEntry() = 0;    // nil without one
  virtual TPlayEntry* EntryAtPlayPos() = 0;  // nil for an empty list
  // The engine's radio reads.
  virtual void PossibleNewTitleArtist(std::wstring& title, std::wstring& artist) = 0;
  virtual std::wstring StationName() = 0;
  virtual bool IsShoutcast() = 0;
  virtual bool SplitRecording() = 0;  // "Radio.Recording.KQBB_Rec_SplitStream"
  virtual void StartSplitRecording(const std::wstring& title, const std::wstring& streamKind) = 0;
  // Event 3's follow-ups.
  virtual void StreamConnected() = 0;  // stamps the time, raises the connected flag
  virtual void SwitchVisualView() = 0;
  virtual bool MinimizeOnRadio() = 0;  // the option is on, the window shown and not minimized
  virtual void RunCommand(int32_t id) = 0;
  virtual bool TrayInUse() = 0;
  virtual void SetTrayTip(const std::wstring& tip) = 0;
};

class TRadioEvents {
 public:
  explicit TRadioEvents(IRadioEventHost& host) : h_(host) {}

  // Events 3, 5 and 7 carry a text, the others none (std::nullopt) or a
  // number in `arg`. False for a code above 7.
  bool Handle(uint32_t code, int64_t arg, const std::optional<std::wstring>& text);

  // True for the events whose argument names a text.
  static bool CarriesText(uint32_t code) { return code == 3 || code == 5 || code == 7; }
  // Shows the latest error or buffering text of events 1 and 2. A burst of
  // them (posted by anyone) draws once, and no handler pumps the queue.
  void ShowPending();

  int32_t RadioBufferPercent = -1;
  int32_t LastShownPercent = -1;
  // The stream kind of event 3, stored into the entry once it is open.
  std::wstring StreamKind;

 private:
  void ResetBuffering() {
    RadioBufferPercent = LastShownPercent = -1;
    pendingText_.reset();
  }
  void Announce(std::wstring text);
  IRadioEventHost& h_;
  std::optional<std::wstring> pendingText_;
  bool displayScheduled_ = false;
};

// Splits a stream header list ("name|desc|genre|...") into the entry's
// icy fields; missing pieces leave a field as it was.
void ApplyStreamHeaders(TPlayEntry& entry, const std::wstring& list);

}  // namespace kq
