// What the test environment promises every later test: an audio endpoint
// (without one DirectShow drops audio) and a display to draw on.
#include <windows.h>
#include <mmdeviceapi.h>

#include <gtest/gtest.h>

namespace {

TEST(Environment, HasDefaultAudioEndpoint) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  IMMDeviceEnumerator* devices = nullptr;
  ASSERT_EQ(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                             __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices)),
            S_OK);
  IMMDevice* endpoint = nullptr;
  EXPECT_EQ(devices->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint), S_OK)
      << "no audio device: is the PulseAudio null sink running?";
  if (endpoint) endpoint->Release();
  devices->Release();
  CoUninitialize();
}

TEST(Environment, HasDisplay) {
  EXPECT_GE(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_GE(GetSystemMetrics(SM_CYSCREEN), 768);
}

}  // namespace
