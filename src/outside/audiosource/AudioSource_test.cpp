// The audio source filter against the local test server: the bytes the graph
// pulls, the stream events and their texts, recording, a dropped
// connection, HTTPS.
#include <windows.h>
#include <dshow.h>
#include <psapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "outside/audiosource/StreamSource.h"
#include "platform/Unicode.h"
#include "support/TestServer.h"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;
using test::TestServer;

const std::string kServerDir = KQ_TEST_SERVER_DIR;

struct Event {
  int code;
  LPARAM value;
};
std::vector<Event> g_events;

LRESULT CALLBACK EventProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kStreamEventMessage) g_events.push_back({static_cast<int>(wp), lp});
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s = path;
  return s.substr(0, s.find_last_of(L'\\') + 1);
}

std::string ReadAll(const std::wstring& file) {
  std::ifstream in(file.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream's audio: 5,000 bytes that the server sends over and over.
std::string Audio() {
  std::string a;
  for (int i = 0; i < 5000; ++i) a += static_cast<char>((i * 31 + i / 251) & 0xFF);
  return a;
}

// True when bytes are the looped audio from some offset on.
bool IsLoopedAudio(const std::string& bytes, const std::string& audio) {
  if (bytes.empty()) return false;
  for (size_t start = 0; start < audio.size(); ++start) {
    bool same = true;
    for (size_t i = 0; i < bytes.size() && same; ++i) same = bytes[i] == audio[(start + i) % audio.size()];
    if (same) return true;
  }
  return false;
}

class AudioSource : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    module_ = LoadLibraryW((Folder() + kAudioSourceModule).c_str());
    ASSERT_NE(module_, nullptr);
    take_ = reinterpret_cast<TakeEventTextFn>(reinterpret_cast<void*>(GetProcAddress(module_, kTakeEventTextExport)));
    ASSERT_NE(take_, nullptr);
    using GetClassObject = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    ASSERT_NE(get, nullptr);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(get(kClsidAudioSource, IID_PPV_ARGS(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&filter_)), S_OK);
    ASSERT_EQ(filter_.As(&source_), S_OK);
    ASSERT_EQ(filter_.As(&file_), S_OK);
    CLSID id{};
    filter_->GetClassID(&id);
    EXPECT_TRUE(id == kClsidAudioSource);

    WNDCLASSW wc{};
    wc.lpfnWndProc = EventProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KQAudioSourceTest";
    RegisterClassW(&wc);
    window_ = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    source_->SetEventWindow(window_);
    settings_.connectTimeoutMs = 5000;
    settings_.readTimeoutMs = 5000;
    settings_.reconnects = 0;
    wcscpy(settings_.caBundle, TestServer::Get().CaBundle().c_str());
    source_->SetSettings(&settings_);
    g_events.clear();

    // Each test program its own file: the cases run side by side, and one
    // rewriting a shared file under another's server cut its stream short.
    const std::string audio = Audio();
    std::ofstream(WinePath(RadioFile()).c_str(), std::ios::binary).write(audio.data(), audio.size());
  }

  static std::string RadioFile() {
    return kServerDir + "/radio-" + std::to_string(GetCurrentProcessId()) + ".bin";
  }

  void TearDown() override {
    reader_.Reset();
    pin_.Reset();
    file_.Reset();
    source_.Reset();
    filter_.Reset();
    if (window_) DestroyWindow(window_);
    CoUninitialize();
    DeleteFileW(WinePath(RadioFile()).c_str());
  }

  static std::wstring WinePath(const std::string& p) { return test::WinePath(p); }

  std::wstring Radio(const std::string& extra, bool https = false) const {
    const std::string path = "/icy?file=" + RadioFile() + "&every=1&rate=20000&burst=4000&metaint=1000" + extra;
    return https ? TestServer::Get().Https(path) : TestServer::Get().Http(path);
  }

  HRESULT Load(const std::wstring& url) {
    const HRESULT hr = file_->Load(url.c_str(), nullptr);
    if (SUCCEEDED(hr)) {
      filter_->FindPin(L"Output", &pin_);
      if (pin_) pin_.As(&reader_);
    }
    return hr;
  }

  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (done()) return true;
      if (GetTickCount64() >= end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }

  const Event* Find(int code, size_t from = 0) const {
    for (size_t i = from; i < g_events.size(); ++i)
      if (g_events[i].code == code) return &g_events[i];
    return nullptr;
  }

  std::wstring Take(LPARAM token) {
    wchar_t buf[1024];
    const int n = take_(token, buf, 1024);
    return n < 0 ? L"<unknown>" : std::wstring(buf);
  }

  HMODULE module_ = nullptr;
  TakeEventTextFn take_ = nullptr;
  ComPtr<IBaseFilter> filter_;
  ComPtr<IStreamSource> source_;
  ComPtr<IFileSourceFilter> file_;
  ComPtr<IPin> pin_;
  ComPtr<IAsyncReader> reader_;
  HWND window_ = nullptr;
  StreamSettings settings_;
};

TEST_F(AudioSource, RadioGivesItsAudioWithoutMetadataAndTellsTitlesByEvents) {
  ASSERT_EQ(Load(Radio("")), S_OK);
  ASSERT_TRUE(reader_);
  LONGLONG total = 0, available = 0;
  ASSERT_EQ(reader_->Length(&total, &available), S_OK);
  EXPECT_GT(total, LONGLONG{1} << 32) << "a live stream has no end";
  std::string pulled(30000, '\0');
  for (size_t at = 0; at < pulled.size(); at += 3000)
    ASSERT_EQ(reader_->SyncRead(LONGLONG(at), 3000, reinterpret_cast<BYTE*>(&pulled[at])), S_OK);
  const std::string audio = Audio();
  std::string expected;
  while (expected.size() < pulled.size()) expected += audio;
  EXPECT_TRUE(pulled == expected.substr(0, pulled.size())) << "the graph gets the audio alone";
  // A probe for tags at the end of the "file" is answered at once.
  BYTE tail[128] = {1};
  EXPECT_EQ(reader_->SyncRead(total - 128, 128, tail), S_OK);
  EXPECT_EQ(tail[0], 0);

  ASSERT_TRUE(PumpUntil([&] { return Find(kRadioStreamTitle) && Find(kRadioStation) && Find(kRadioHeaders); }, 5000));
  EXPECT_EQ(g_events.front().code, kRadioConnecting);
  const Event* connected = Find(kRadioConnected);
  ASSERT_NE(connected, nullptr);
  EXPECT_EQ(Take(connected->value), L"MP3");
  EXPECT_EQ(take_(connected->value, nullptr, 0), -1) << "a text is taken once";
  EXPECT_EQ(Take(Find(kRadioHeaders)->value),
            L"KQ Test Radio|Generated tones|Tones|64|http://127.0.0.1/||audio/mpeg||MP3");
  EXPECT_EQ(Take(Find(kRadioStreamTitle)->value), L"Artist 0 - Song 0");
  ASSERT_NE(Find(kRadioBuffering), nullptr);
  EXPECT_EQ(Find(kRadioError), nullptr);

  wchar_t title[256], artist[256], station[256];
  EXPECT_EQ(source_->GetStationName(station, 256), S_OK);
  EXPECT_STREQ(station, L"KQ Test Radio");
  BOOL shoutcast = FALSE;
  source_->IsShoutcast(&shoutcast);
  EXPECT_TRUE(shoutcast);
  // Titles change every second: the next one comes as events 5 and 4.
  const size_t seen = g_events.size();
  ASSERT_TRUE(PumpUntil([&] { return Find(kRadioStreamTitle, seen) && Find(kRadioTitleArtist, seen); }, 6000));
  const std::wstring next = Take(Find(kRadioStreamTitle, seen)->value);
  EXPECT_NE(next, L"Artist 0 - Song 0");
  EXPECT_EQ(source_->GetTitleArtist(title, artist, 256), S_OK);
  EXPECT_EQ(std::wstring(artist) + L" - " + title, next.substr(0, next.size()));
}

TEST_F(AudioSource, RecordsTheAudioAndSplitsIntoANewFile) {
  ASSERT_EQ(Load(Radio("")), S_OK);
  const std::wstring first = WinePath(kServerDir + "/rec-1.mp3"), second = WinePath(kServerDir + "/rec-2.mp3");
  DeleteFileW(first.c_str());  // an earlier run's
  DeleteFileW(second.c_str());
  wchar_t name[MAX_PATH];
  EXPECT_EQ(source_->GetWritingName(name, MAX_PATH), S_FALSE);
  ASSERT_EQ(source_->RecordStart(first.c_str()), S_OK);
  EXPECT_EQ(source_->GetWritingName(name, MAX_PATH), S_OK);
  EXPECT_EQ(first, name);
  // Each file gets its share as the audio comes; a loaded machine may hold
  // the stream back for a while.
  EXPECT_TRUE(PumpUntil([&] { return ReadAll(first).size() > 4000; }, 15000));
  ASSERT_EQ(source_->RecordStart(second.c_str()), S_OK);  // the split
  EXPECT_TRUE(PumpUntil([&] { return ReadAll(second).size() > 4000; }, 15000));
  ASSERT_EQ(source_->RecordStop(), S_OK);
  EXPECT_EQ(source_->GetWritingName(name, MAX_PATH), S_FALSE);
  const std::string a = ReadAll(first), b = ReadAll(second);
  EXPECT_GT(a.size(), 4000u);
  EXPECT_GT(b.size(), 4000u);
  EXPECT_TRUE(IsLoopedAudio(a + b, Audio())) << "the files hold the audio the server sent, without gaps";
}

// Names come from stream titles: a second song of the same name, or a
// second start in the same minute, must not wipe out the first file.
TEST_F(AudioSource, RecordingNeverOverwritesAndAFailedSplitStopsTheOldFile) {
  ASSERT_EQ(Load(Radio("")), S_OK);
  const std::wstring folder = WinePath(kServerDir + "/rec-keep");
  const std::wstring earlier = folder + L"\\song.mp3";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* old : {L"song.mp3", L"song (2).mp3", L"song (3).mp3"})
    DeleteFileW((folder + L"\\" + old).c_str());
  std::ofstream(earlier.c_str(), std::ios::binary) << "earlier";
  wchar_t name[MAX_PATH];
  for (const wchar_t* expected : {L"song (2).mp3", L"song (3).mp3"}) {
    ASSERT_EQ(source_->RecordStart(earlier.c_str()), S_OK);
    ASSERT_EQ(source_->GetWritingName(name, MAX_PATH), S_OK);
    EXPECT_EQ(folder + L"\\" + expected, name);
    EXPECT_TRUE(PumpUntil([&] { return ReadAll(name).size() > 2000; }, 15000)) << "nothing written";
  }
  EXPECT_EQ(ReadAll(earlier), "earlier");

  // The split's new file cannot be made: the old one stops growing.
  const std::wstring last = name;
  EXPECT_TRUE(FAILED(source_->RecordStart((folder + L"\\missing\\next.mp3").c_str())));
  EXPECT_EQ(source_->GetWritingName(name, MAX_PATH), S_FALSE);
  const size_t size = ReadAll(last).size();
  PumpUntil([] { return false; }, 1000);
  EXPECT_EQ(ReadAll(last).size(), size) << "the old file goes on growing";
  EXPECT_EQ(source_->RecordStop(), S_FALSE);
}

// A write that fails (here: to a pipe whose reader went away, as a full
// disk or a lost drive would) ends the recording with event 1, and the
// stream plays on.
TEST_F(AudioSource, AFailedWriteEndsTheRecordingWithEventOne) {
  ASSERT_EQ(Load(Radio("")), S_OK);
  const std::wstring pipe = L"\\\\.\\pipe\\kq-record-" + std::to_wstring(GetCurrentProcessId());
  HANDLE reader = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 1 << 20, 1 << 20, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_EQ(source_->RecordStart(pipe.c_str()), S_OK);
  char got[1000];
  DWORD n = 0;
  EXPECT_TRUE(ReadFile(reader, got, sizeof(got), &n, nullptr) && n > 0) << "nothing recorded";
  CloseHandle(reader);
  ASSERT_TRUE(PumpUntil([&] { return Find(kRadioError) != nullptr; }, 10000)) << "the failure goes unseen";
  EXPECT_EQ(Find(kRadioError)->value, kErrorRecord);
  wchar_t name[MAX_PATH];
  EXPECT_EQ(source_->GetWritingName(name, MAX_PATH), S_FALSE);
  std::vector<BYTE> buf(20000);
  EXPECT_EQ(reader_->SyncRead(0, 20000, buf.data()), S_OK) << "the stream stopped with the recording";
}

// A file's length is what the server claims: the memory follows the bytes
// that came, not the claim.
TEST_F(AudioSource, AClaimedLengthIsNotAllocatedAtOnce) {
  PROCESS_MEMORY_COUNTERS before{}, after{};
  GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before));
  ASSERT_EQ(Load(TestServer::Get().Http("/slow/400000000?ms=200")), S_OK);
  BYTE head[100];
  ASSERT_EQ(reader_->SyncRead(0, 100, head), S_OK);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(head[i], i % 251);
  GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after));
  EXPECT_LT(after.WorkingSetSize, before.WorkingSetSize + (100u << 20));
  EXPECT_LT(after.PagefileUsage, before.PagefileUsage + (100u << 20));
}

// Tries count from each drop: a stream that drops more often than the
// setting allows tries plays on as long as each reconnect brings sound.
TEST_F(AudioSource, EveryDropGetsItsTries) {
  settings_.reconnects = 1;
  settings_.reconnectDelayMs = 50;
  source_->SetSettings(&settings_);
  const std::string at = "&at=" + std::to_string(GetTickCount64());
  ASSERT_EQ(Load(Radio("&drop=6000&plan=dddp" + at)), S_OK);
  std::vector<BYTE> buf(30000);
  EXPECT_EQ(reader_->SyncRead(0, 30000, buf.data()), S_OK) << "the stream ended at a drop";
  PumpUntil([] { return false; }, 200);
  std::vector<LPARAM> errors;
  for (const Event& e : g_events)
    if (e.code == kRadioError) errors.push_back(e.value);
  EXPECT_EQ(errors, std::vector<LPARAM>(3, kErrorLost));
}

TEST_F(AudioSource, ADroppedConnectionGivesEventOneAndEndsTheReads) {
  // Time-outs far beyond the test's bound: a read that waited on would show.
  settings_.readTimeoutMs = 60000;
  source_->SetSettings(&settings_);
  ASSERT_EQ(Load(Radio("&drop=12000")), S_OK);
  std::vector<BYTE> buf(40000);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(reader_->SyncRead(0, 12000, buf.data()), S_OK);
  EXPECT_EQ(reader_->SyncRead(0, 40000, buf.data()), S_FALSE) << "a short read at the end";
  EXPECT_LT(GetTickCount64() - start, 30000u) << "the reads wait for no more bytes";
  ASSERT_TRUE(PumpUntil([&] { return Find(kRadioError) != nullptr; }, 8000));
  EXPECT_EQ(Find(kRadioError)->value, kErrorLost);
}

TEST_F(AudioSource, RefusedAddressesFailTheLoadWithEventOne) {
  struct Case {
    std::wstring url;
    LPARAM code;
  };
  const Case cases[] = {
      {TestServer::Get().Http("/status/404"), kErrorHttpStatus},
      {TestServer::Get().WrongHost("/icy?file=" + RadioFile()), kErrorTls},
      {TestServer::Get().UnknownCa("/icy?file=" + RadioFile()), kErrorTls},
      {L"http://127.0.0.1:1/", kErrorConnect},
  };
  // Time-outs far beyond the test's bound: a load that waited them out would show.
  settings_.connectTimeoutMs = settings_.readTimeoutMs = 60000;
  source_->SetSettings(&settings_);
  for (const auto& c : cases) {
    g_events.clear();
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(FAILED(file_->Load(c.url.c_str(), nullptr)));
    EXPECT_LT(GetTickCount64() - start, 30000u);
    ASSERT_TRUE(PumpUntil([&] { return Find(kRadioError) != nullptr; }, 10000));
    EXPECT_EQ(Find(kRadioError)->value, c.code);
  }
}

TEST_F(AudioSource, HttpsStreamsAndWholeFilesWithTheirLength) {
  ASSERT_EQ(Load(Radio("", true)), S_OK);
  std::vector<BYTE> buf(8000);
  ASSERT_EQ(reader_->SyncRead(0, 8000, buf.data()), S_OK);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), Audio().substr(0, 8000) + Audio().substr(0, 3000));

  // A file with its length: bytes anywhere in it, read in any order.
  ASSERT_EQ(Load(TestServer::Get().Https("/bytes/300000")), S_OK);
  LONGLONG total = 0, available = 0;
  reader_->Length(&total, &available);
  EXPECT_EQ(total, 300000);
  BYTE tail[100], head[100];
  ASSERT_EQ(reader_->SyncRead(299900, 100, tail), S_OK);
  ASSERT_EQ(reader_->SyncRead(0, 100, head), S_OK);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(tail[i], (299900 + i) % 251);
    EXPECT_EQ(head[i], i % 251);
  }
}

}  // namespace
}  // namespace kq
