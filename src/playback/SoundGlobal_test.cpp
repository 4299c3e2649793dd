/*
 * Checks the master volume wrapper in two ways: against the session's real playback endpoint, and
 * against a hand-written endpoint that stores what it is given. The first case needs COM on the
 * test thread, which the fixture starts and ends around it. The second needs no COM start, because
 * the fake goes in through the constructor that takes an endpoint. That lets it show that a
 * refused value never arrives at the endpoint.
 */
#include "playback/SoundGlobal.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kq {
namespace {

class ComThread : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  // Runs after the test body, so the body's TSoundGlobal has released its endpoint while COM was
  // still up.
  void TearDown() override { CoUninitialize(); }
};

using SoundGlobal = ComThread;

// The test session has a PulseAudio null sink, so there is an endpoint. Wine 8
// refuses to set its volume: the write must be harmless and report it.
TEST_F(SoundGlobal, ReadsTheMasterVolumeAndSurvivesARefusedWrite) {
  TSoundGlobal sound;
  ASSERT_TRUE(sound.HasEndpoint());
  const float before = sound.GetGlobalVolume();
  EXPECT_GE(before, 0.0f);
  EXPECT_LE(before, 1.0f);
  const bool applied = sound.SetGlobalVolume(0.5f);
  const float after = sound.GetGlobalVolume();
  // Either outcome passes: an applied write must read back near 0.5, a refused one must leave the
  // earlier level in place.
  if (applied) {
    EXPECT_NEAR(after, 0.5f, 0.01f);
    // Gives the session back the volume it had before the test.
    sound.SetGlobalVolume(before);
  } else {
    EXPECT_FLOAT_EQ(after, before);
  }
}

// An endpoint that records the scalars written to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordingEndpoint : public IAudioEndpointVolume {
 public:
  std::vector<float> written;
  float level = 0.25f;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // Just the two interfaces this class stands for are answered. A pointer handed out counts as a
    // new reference, as COM requires.
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IAudioEndpointVolume)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float v, LPCGUID) override {
    written.push_back(v);
    level = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* v) override {
    *v = level;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMute(BOOL, LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMute(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }

 private:
  // Starts at 1 for the test's own hold. The ComPtr takes it to 2 and back to 1, and Release never
  // deletes the object.
  ULONG refs_ = 1;
};
#pragma GCC diagnostic pop

// The scalar runs from 0.0 to 1.0: values outside are refused and never
// reach the device (1.5 must not turn it to full volume).
TEST(SoundGlobalRange, ValuesOutsideTheScalarAreRefused) {
  RecordingEndpoint endpoint;
  {
    // The inner block ends this object, and with it the last Release, while the endpoint still
    // exists.
    TSoundGlobal sound{Microsoft::WRL::ComPtr<IAudioEndpointVolume>(&endpoint)};
    // NaN fails both comparisons of the range check, so it is refused like 1.5 and -0.1.
    for (float v : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) EXPECT_FALSE(sound.SetGlobalVolume(v)) << v;
    EXPECT_TRUE(endpoint.written.empty());
    // Still the fake's starting level, as no write has come through.
    EXPECT_FLOAT_EQ(sound.GetGlobalVolume(), 0.25f);
    for (float v : {0.0f, 0.5f, 1.0f}) EXPECT_TRUE(sound.SetGlobalVolume(v)) << v;
    EXPECT_EQ(endpoint.written, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  }
}

}  // namespace
}  // namespace kq
