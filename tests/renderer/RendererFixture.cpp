/*
 * Gives the renderer tests a window, a message loop and a library set up on that window. SetUp
 * starts COM, loads the module, binds the library to it and hands over the windows, and TearDown
 * takes these down again. The window procedure stores messages in one static list that Received
 * filters by number. Posted messages reach that list only when they are dispatched, so a test has
 * to pump before it reads them.
 */
#include "renderer/RendererFixture.h"

#include <objbase.h>

#include <utility>

namespace kq::test {
namespace {

// Shared by all fixtures in the process, so SetUp empties it before each test.
std::vector<std::pair<UINT, WPARAM>> g_received;

LRESULT CALLBACK EventWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER) g_received.emplace_back(msg, wp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

VideoTestWindow CreateVideoTestWindow(const wchar_t* className, WNDPROC proc, const wchar_t* title) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  // When the name is already registered this call fails, and the window below uses the existing
  // class with its first procedure.
  RegisterClassExW(&wc);
  VideoTestWindow w;
  w.Main = CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr,
                           nullptr, wc.hInstance, nullptr);
  if (!w.Main) return w;
  w.Panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 320, 240, w.Main,
                            nullptr, wc.hInstance, nullptr);
  ShowWindow(w.Main, SW_SHOW);
  return w;
}

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Tested before the deadline, so a zero time-out still drains the queue and checks the
    // condition once.
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    // Each event the library announces is fetched, as the main window does.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void RendererFixture::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ASSERT_TRUE(module_.Load(ProgramFolder()));
  lib_ = std::make_unique<TGraphBuilder>(module_.Handle());
  const VideoTestWindow w = CreateVideoTestWindow(L"KQTestEventWindow", EventWindowProc, L"test");
  main_ = w.Main;
  panel_ = w.Panel;
  ASSERT_NE(main_, nullptr);
  // Comes before System_Setup, so messages posted during set-up are kept.
  ClearReceived();
  ASSERT_EQ(lib_->System_Setup(main_, panel_, nullptr, 0, 0), S_OK);
}

void RendererFixture::TearDown() {
  if (lib_) {
    const ULONGLONG start = GetTickCount64();
    lib_->System_CleanUp();
    if (cleanUpLimitMs_) {
      EXPECT_LT(GetTickCount64() - start, cleanUpLimitMs_) << "closing the library hung";
    }
  }
  if (main_) DestroyWindow(main_);
  // The binding was made from the module's handle, so it goes before the module is unloaded.
  lib_.reset();
  module_.Unload();
  CoUninitialize();
}

bool RendererFixture::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  return PumpMessagesUntil(done, timeoutMs);
}

int64_t RendererFixture::Position() {
  int64_t p = -1;
  lib_->Playback_GetPosition(&p);
  return p;
}

std::vector<WPARAM> RendererFixture::Received(UINT msg) {
  std::vector<WPARAM> out;
  for (const auto& [m, wp] : g_received)
    if (m == msg) out.push_back(wp);
  return out;
}

void RendererFixture::ClearReceived() { g_received.clear(); }

}  // namespace kq::test
