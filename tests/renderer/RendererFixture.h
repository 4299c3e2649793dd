#pragma once
// The renderer library as the player binds it, set up on a window of the
// test's own with a 320x240 video panel inside; what the library posts to
// the window is kept for the test to read.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"

namespace kq::test {

// A shown top-level window of the test's own, of class `className` on
// `proc`, with a 320x240 video panel inside.
struct VideoTestWindow {
  HWND Main = nullptr, Panel = nullptr;
};
VideoTestWindow CreateVideoTestWindow(const wchar_t* className, WNDPROC proc, const wchar_t* title);
// Runs the message loop until the condition holds or the time is up.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

class RendererFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the message loop until the condition holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
  void Pump(DWORD ms) { PumpUntil([] { return false; }, ms); }
  int64_t Position();

  // The wParam of each message `msg` the window got since set-up (or since
  // the last ClearReceived), in order.
  static std::vector<WPARAM> Received(UINT msg);
  static void ClearReceived();

  // When set, closing the library must take less than this.
  DWORD cleanUpLimitMs_ = 0;
  RendererModule module_;
  std::unique_ptr<TGraphBuilder> lib_;
  HWND main_ = nullptr;
  HWND panel_ = nullptr;
};

}  // namespace kq::test
