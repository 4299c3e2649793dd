#pragma once
// The network side of the audio source filter: one address read on a thread
// of its own into a bounded window of bytes that the graph reads from, with
// the stream events posted to the player's window and the recording.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "outside/audiosource/EventTexts.h"
#include "outside/audiosource/IcyStream.h"
#include "outside/audiosource/StreamSource.h"
#include "platform/net/HttpClient.h"

namespace kq {

// The process's one queue of event texts (TakeEventText).
EventTexts& StreamEventTexts();

class NetStream {
 public:
  // A live stream has no end: the graph sees this length, and reads near it
  // (tag probes at the end of a "file") get zeros.
  static constexpr int64_t kLiveLength = int64_t{1} << 40;

  NetStream() = default;
  ~NetStream();
  NetStream(const NetStream&) = delete;
  NetStream& operator=(const NetStream&) = delete;

  void SetWindow(HWND window) { window_ = window; }
  void SetSettings(const StreamSettings& s) { settings_ = s; }
  const StreamSettings& Settings() const { return settings_; }

  // Starts reading; waits, within the time-outs, for the answer's headers.
  HRESULT Open(const std::wstring& url);
  void Close();

  // Blocks until the bytes are there, the stream ends or reads are aborted.
  // S_FALSE past the end of a file or of a live stream that is over; got
  // tells how many bytes were there.
  HRESULT Read(int64_t offset, LONG size, BYTE* out, LONG* got = nullptr);
  void Length(int64_t& total, int64_t& available);
  // For a reader that takes the bytes as they come (the pushing pin): waits
  // up to waitMs for at least one byte at offset, moving offset up to the
  // oldest byte held when it fell out of the window. VFW_E_TIMEOUT when none
  // came, S_FALSE at the end of the stream, E_FAIL when reads are aborted.
  HRESULT ReadSome(int64_t& offset, LONG size, BYTE* out, LONG* got, DWORD waitMs);
  // The reader ran dry while playing: waits for a refill of the pre-buffer's
  // length after offset, posting its progress.
  void Refill(int64_t offset);
  // Up to size bytes held from the oldest on, without waiting.
  std::string Peek(size_t size);
  // Aborted reads fail at once (stopping, flushing, leaving the graph).
  void AbortReads(bool abort);

  bool IsMp3() const { return info_.streamKind == "MP3"; }
  bool Shoutcast() const { return info_.shoutcast; }
  bool Live();
  std::wstring StationName();
  bool TitleArtist(std::wstring& title, std::wstring& artist);
  int BufferingPercent();

  HRESULT RecordStart(const std::wstring& file);
  HRESULT RecordStop();
  std::wstring WritingName();

 private:
  void Run();
  void Post(int code, LPARAM value);
  void PostText(int code, const std::string& utf8);
  void OnAudio(std::string_view audio);
  void OnMeta(std::string_view meta);
  void CloseRecordLocked();

  HWND window_ = nullptr;
  StreamSettings settings_;
  std::wstring url_;
  std::thread thread_;
  HttpClient client_;
  std::atomic<bool> quit_{false};
  HANDLE wake_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE finished_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // set while no thread runs

  std::mutex lock_;
  std::condition_variable changed_;
  ByteWindow bytes_{1};
  bool headersKnown_ = false;
  bool failed_ = false;
  bool ended_ = false;
  bool abort_ = false;
  bool live_ = true;
  int64_t contentLength_ = -1;
  int64_t prebufferBytes_ = 16 << 10;
  IcyInfo info_;
  std::string streamTitle_;
  bool titleKnown_ = false;
  int lastPercent_ = -1;       // the last figure posted
  int fill_ = 0;               // the fill in progress, 1..99; 0 while none
  bool prebuffered_ = false;  // the first fill reached 100 %
  HANDLE record_ = INVALID_HANDLE_VALUE;
  std::wstring writingName_;
};

}  // namespace kq
