// The audio source filter against the local test server: the bytes the graph
// pulls, the stream events and their texts, recording, a dropped
// connection, HTTPS.
#include <windows.h>
#include <dshow.h>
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

    const std::string audio = Audio();
    std::ofstream(WinePath(kServerDir + "/radio.bin").c_str(), std::ios::binary).write(audio.data(), audio.size());
  }

  void TearDown() override {
    reader_.Reset();
    pin_.Reset();
    file_.Reset();
    source_.Reset();
    filter_.Reset();
    if (window_) DestroyWindow(window_);
    CoUninitialize();
  }

  static std::wstring WinePath(const std::string& p) { return test::WinePath(p); }

  std::wstring Radio(const std::string& extra, bool https = false) const {
    const std::string path = "/icy?file=" + kServerDir + "/radio.bin&every=1&rate=20000&burst=4000&metaint=1000" + extra;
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
      {TestServer::Get().WrongHost("/icy?file=" + kServerDir + "/radio.bin"), kErrorTls},
      {TestServer::Get().UnknownCa("/icy?file=" + kServerDir + "/radio.bin"), kErrorTls},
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
