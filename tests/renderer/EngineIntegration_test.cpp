// The engine object over the real renderer library: a generated clip with two
// audio streams is opened, its audio stream switched, seeked, photographed
// and sheeted, then closed; repeated cycles leave no handles or threads.
#include <windows.h>
#include <objbase.h>
#include <dshow.h>
#include <tlhelp32.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/XMLPrefs.h"
#include "playback/EngineStartup_win.h"
#include "renderer/RendererFixture.h"
#include "support/TestFolder.h"

namespace kq {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

class Host : public TWindowVideoHost {
 public:
  using TWindowVideoHost::TWindowVideoHost;
  RendererWindow VideoPanelHandle() override { return panel; }
  int64_t PlayerDuration() override { return duration; }
  HWND panel = nullptr;
  int64_t duration = 0;
};

int32_t ThreadCount() {
  const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int32_t n = 0;
  for (BOOL ok = Thread32First(snap, &entry); ok; ok = Thread32Next(snap, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snap);
  return n;
}

// Every open handle value of the process (Wine does not count them for us).
int32_t HandleCount() {
  int32_t n = 0;
  DWORD flags = 0;
  for (uintptr_t h = 4; h < 0x20000; h += 4)
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++n;
  return n;
}

int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class EngineIntegration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const test::VideoTestWindow w = test::CreateVideoTestWindow(L"KQEngineTestMain", Proc, L"engine");
    main_ = w.Main;
    host_.SetWindow(main_);
    host_.panel = w.Panel;
    prefs_.LoadPrefsFromStream("<APP/>", L"APP");
    prefs_.WriteBool(L"App.Portable", true);
    prefs_.WriteInteger(L"App.ScreenShotFormat", 2);
    prefs_.WriteInteger(L"App.ScreenShotQuality", 70);
    prefs_.WriteInteger(L"Thumbnails.Rows", 2);
    prefs_.WriteInteger(L"Thumbnails.Cols", 2);
    prefs_.WriteString(L"Thumbnails.Width", L"400");
    engine_ = CreatePlayerVideo(&prefs_, &host_, folder_.Path());
    ASSERT_TRUE(engine_->GrBuilder);
  }
  void TearDown() override {
    engine_.reset();
    DestroyWindow(main_);
    CoUninitialize();
  }

  void Pump(DWORD ms) { test::PumpMessagesUntil([] { return false; }, ms); }

  // One full cycle; the files it writes are named by round.
  void Cycle(int round) {
    const std::wstring clip = kMedia + L"two-audio.mkv";
    ASSERT_TRUE(engine_->LoadMedia(clip, false));
    host_.loaded = clip;
    host_.duration = engine_->GetDuration();
    ASSERT_GT(host_.duration, 500);
    EXPECT_TRUE(engine_->HasVideo());
    ASSERT_EQ(engine_->GetAudioStreamsCount(), 2);
    EXPECT_EQ(engine_->GetAudioStreamIndex(), 0);
    engine_->SetAudioStream(1, -1);
    EXPECT_EQ(engine_->GetAudioStreamIndex(), 1);
    EXPECT_EQ(engine_->ManualAudioIndex, 1);
    Pump(200);
    engine_->SetPosition(500);
    EXPECT_GE(engine_->GetPlayingPos(), 450);
    Pump(100);
    const std::wstring shot = folder_.File(L"shot" + std::to_wstring(round) + L".png");
    engine_->SaveScreenshot(shot, false);
    EXPECT_GT(FileSize(shot), 100) << "no screenshot";
    const std::wstring sheet = folder_.File(L"sheet" + std::to_wstring(round) + L".png");
    engine_->SaveThumbs(sheet);
    EXPECT_GT(FileSize(sheet), 100) << "no thumbnail sheet";
    EXPECT_TRUE(engine_->StopMedia());
    host_.loaded.clear();
    EXPECT_EQ(engine_->GetPlayerState(), psStopped);
    Pump(200);
  }

  static constexpr int kCycles = 3;
  struct Growth {
    int32_t handles, threads;  // over kCycles cycles
  };
  // Growth over kCycles cycles; with `settled`, measured once it holds (or
  // the time is up), as threads end on their own time, later on a loaded
  // machine.
  Growth Measure(const std::function<void()>& cycle, const std::function<bool(const Growth&)>& settled = nullptr) {
    Pump(1000);
    const int32_t handles = HandleCount(), threads = ThreadCount();
    for (int i = 0; i < kCycles && !HasFatalFailure(); ++i) {
      cycle();
      Pump(1000);
    }
    auto now = [&] { return Growth{HandleCount() - handles, ThreadCount() - threads}; };
    if (settled) test::PumpMessagesUntil([&] { return settled(now()); }, 20000);
    return now();
  }

  // The same clip in a bare graph of the system's filters.
  void RawGraphCycle() {
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    EXPECT_GE(graph->RenderFile((kMedia + L"two-audio.mkv").c_str(), nullptr), 0);
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_PPV_ARGS(&control));
    control->Run();
    Pump(300);
    control->Stop();
    control->Release();
    graph->Release();
  }

  test::TestFolder folder_;
  CXMLPrefs prefs_;
  Host host_;
  HWND main_ = nullptr;
  std::unique_ptr<CKQPlayerVideo> engine_;
};

TEST_F(EngineIntegration, OpenSwitchSeekShootSheetAndCloseWithoutLeaks) {
  // The first cycle starts the platform's own decoder threads and caches.
  Cycle(0);
  ASSERT_FALSE(HasFatalFailure());
  // The configuration went to the INI file in portable mode, once.
  EXPECT_GT(FileSize(folder_.File(L"KQ-Renderer.ini")), 0);
  // Wine's own filter graph keeps some handles and a thread after each
  // graph it built; the engine may keep no more than that.
  const Growth raw = Measure([this] { RawGraphCycle(); });
  int round = 1;
  auto withinRaw = [&](const Growth& g) {
    return g.handles <= raw.handles + 10 * kCycles && g.threads < raw.threads + kCycles;
  };
  const Growth engine = Measure([&] { Cycle(round++); }, withinRaw);
  std::printf("over %d cycles: raw graph %d handles %d threads, engine %d handles %d threads\n", kCycles,
              raw.handles, raw.threads, engine.handles, engine.threads);
  EXPECT_LE(engine.handles, raw.handles + 10 * kCycles);
  // Decoder threads end on their own time; one kept per cycle is a leak.
  EXPECT_LT(engine.threads, raw.threads + kCycles);
}

}  // namespace
}  // namespace kq
