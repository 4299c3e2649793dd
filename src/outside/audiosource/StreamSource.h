#pragma once
// What the renderer library asks of the audio source filter beyond
// DirectShow: where its events go, its settings, the radio texts and the
// recording. The filter lives in "KQAudioSource.dll" beside the renderer.
#include <windows.h>
#include <unknwn.h>

#include <cstdint>

namespace kq {

// {8C1BF7B1-7B42-4894-9FD4-66D6F6A5B51D}
inline constexpr CLSID kClsidAudioSource = {
    0x8C1BF7B1, 0x7B42, 0x4894, {0x9F, 0xD4, 0x66, 0xD6, 0xF6, 0xA5, 0xB5, 0x1D}};
// {0E7A43D2-6B1C-4C55-8E0A-5C2B9D7F3A61}
inline constexpr IID kIidStreamSource = {
    0x0E7A43D2, 0x6B1C, 0x4C55, {0x8E, 0x0A, 0x5C, 0x2B, 0x9D, 0x7F, 0x3A, 0x61}};

inline constexpr wchar_t kAudioSourceModule[] = L"KQAudioSource.dll";
inline constexpr wchar_t kAudioSourceName[] = L"KQ Bass Source";
// Posted to the event window: wParam the event code 0 to 7, lParam its value
// or, for the texts of events 3, 5 and 7, a token for TakeEventText.
inline constexpr UINT kStreamEventMessage = 36926;

enum StreamEvent : int {
  kRadioConnecting = 0,
  kRadioError = 1,       // lParam: one of StreamErrorCode
  kRadioBuffering = 2,   // lParam: percent
  kRadioConnected = 3,   // text: the stream kind ("MP3")
  kRadioTitleArtist = 4,
  kRadioStreamTitle = 5, // text: the new stream title
  kRadioStation = 6,
  kRadioHeaders = 7,     // text: the header list
};

enum StreamErrorCode : int {
  kErrorConnect = 1,     // no connection, or no answer in time
  kErrorHttpStatus = 2,  // the server refused (not 2xx)
  kErrorTls = 3,         // TLS failed or the certificate was refused
  kErrorLost = 4,        // the connection ended while playing
  kErrorStopped = 5,     // stopped by the player: shown to no one
  kErrorNoAudio = 6,     // the answer is no media the graph can read
  kErrorRecord = 7,      // the recording could not be written and stopped
};

struct StreamSettings {
  int connectTimeoutMs = 10000;
  int readTimeoutMs = 15000;
  int reconnects = 2;           // attempts after a live stream drops
  int reconnectDelayMs = 1000;
  // Both lengths of sound become bytes at the stream's bit rate ("icy-br",
  // else 128 kbit/s).
  int prebufferMs = 1000;       // awaited before the graph is built; 100 %
  int bufferMs = 5000;          // kept for the graph to read, at least windowBytes
  int windowBytes = 4 << 20;
  int maxFileBytes = 512 << 20;   // a progressive file is kept whole up to this
  wchar_t caBundle[MAX_PATH] = L"";  // empty: "cacert.pem" beside the module
};

// COM interfaces end with Release, never with a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct IStreamSource : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetEventWindow(HWND window) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSettings(const StreamSettings* settings) = 0;
  // Texts into the caller's buffers of capacity characters (with the zero).
  virtual HRESULT STDMETHODCALLTYPE GetStationName(wchar_t* buffer, int capacity) = 0;
  // S_FALSE while no stream title arrived.
  virtual HRESULT STDMETHODCALLTYPE GetTitleArtist(wchar_t* title, wchar_t* artist, int capacity) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsShoutcast(BOOL* shoutcast) = 0;
  virtual HRESULT STDMETHODCALLTYPE BufferingPercent(int* percent) = 0;
  // Writes the stream's audio bytes to the file from now on; a second call
  // closes the first file and goes on in the new one (a split). An existing
  // file is never overwritten: " (2)", " (3)"... go before the extension
  // (GetWritingName tells the name). A file that cannot be made ends the
  // recording, a split's first file too; one that cannot be written ends it
  // with event 1 and kErrorRecord.
  virtual HRESULT STDMETHODCALLTYPE RecordStart(const wchar_t* file) = 0;
  virtual HRESULT STDMETHODCALLTYPE RecordStop() = 0;
  // S_FALSE and an empty text while nothing is written.
  virtual HRESULT STDMETHODCALLTYPE GetWritingName(wchar_t* buffer, int capacity) = 0;
  // TRUE for a stream with no end (no length told, or SHOUTcast): it has no
  // duration, whatever length the reader shows the splitter.
  virtual HRESULT STDMETHODCALLTYPE IsLive(BOOL* live) = 0;
};
#pragma GCC diagnostic pop

// The module's export for the event texts: copies the text of the token into
// buffer (cut to capacity - 1 characters, zero-terminated) and forgets it;
// returns the text's length, or -1 for an unknown or already taken token.
// With no buffer it only tells the length.
using TakeEventTextFn = int(__stdcall*)(LPARAM token, wchar_t* buffer, int capacity);
inline constexpr char kTakeEventTextExport[] = "TakeEventText";

}  // namespace kq

// For ComPtr::As and IID_PPV_ARGS.
__CRT_UUID_DECL(kq::IStreamSource, 0x0E7A43D2, 0x6B1C, 0x4C55, 0x8E, 0x0A, 0x5C, 0x2B, 0x9D, 0x7F, 0x3A, 0x61)
