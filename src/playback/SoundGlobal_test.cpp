#include "playback/SoundGlobal.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

class ComThread : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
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
  if (applied) {
    EXPECT_NEAR(after, 0.5f, 0.01f);
    sound.SetGlobalVolume(before);
  } else {
    EXPECT_FLOAT_EQ(after, before);
  }
}

}  // namespace
}  // namespace kq
