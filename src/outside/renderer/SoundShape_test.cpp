#include "outside/renderer/SoundShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

TEST(SoundShape, ParametersBecomeGainPitchAndShift) {
  struct Case {
    int32_t boost, shiftMs, pitch;
    double gain, wantPitch;
    int64_t shift;
    bool neutral;
  } cases[] = {
      {0, 0, 1000, 1.0, 1.0, 0, true},
      {0, 0, 0, 1.0, 1.0, 0, true},          // no pitch sent yet
      {5, 0, 1000, 1.5, 1.0, 0, false},      // 150 % of 200 % with a top boost of 10
      {10, 0, 1000, 2.0, 1.0, 0, false},
      {80, 0, 1000, 6.0, 1.0, 0, false},     // above the top boost
      {-3, 0, 1000, 1.0, 1.0, 0, true},
      {0, 500, 1000, 1.0, 1.0, 5000000, false},
      {0, -200, 1000, 1.0, 1.0, -2000000, false},
      {0, 0, 900, 1.0, 0.9, 0, false},
  };
  for (const Case& c : cases) {
    const SoundShape s = ShapeSound(c.boost, c.shiftMs, c.pitch, 0, 400, false, 6);
    EXPECT_DOUBLE_EQ(s.gain, c.gain) << c.boost;
    EXPECT_DOUBLE_EQ(s.pitch, c.wantPitch) << c.pitch;
    EXPECT_EQ(s.shift100ns, c.shift) << c.shiftMs;
    EXPECT_EQ(s.Neutral(), c.neutral) << c.boost << " " << c.shiftMs << " " << c.pitch;
  }
}

TEST(SoundShape, GainClipsAtFullScale) {
  std::vector<float> v{0.25f, -0.25f, 0.75f, -0.9f};
  EXPECT_FLOAT_EQ(Peak(v.data(), v.size()), 0.9f);
  ApplyGain(v.data(), v.size(), 2.0);
  EXPECT_EQ(v, (std::vector<float>{0.5f, -0.5f, 1.0f, -1.0f}));
}

TEST(SoundShape, NormalisationRaisesQuietSoundUpToItsTopAndDropsAtOnceForLoud) {
  const SoundShape s = ShapeSound(0, 0, 1000, 1, 400, true, 10);
  Normaliser n;
  EXPECT_NEAR(n.Next(0.1f, s), 4.0, 1e-6);    // 0.9 / 0.1 would be 9: the top is 4
  EXPECT_NEAR(n.Next(0.45f, s), 2.0, 1e-6);   // a loud block: down at once
  EXPECT_NEAR(n.Next(0.1f, s), 2.2, 1e-6);    // quiet again: back by a tenth a block
  EXPECT_NEAR(n.Next(0.0f, s), 2.42, 1e-6);
  const SoundShape fixed = ShapeSound(0, 0, 1000, 1, 400, false, 10);
  Normaliser m;
  EXPECT_NEAR(m.Next(0.45f, fixed), 2.0, 1e-6);
  EXPECT_NEAR(m.Next(0.1f, fixed), 2.0, 1e-6);  // without recovery it stays down
  const SoundShape off = ShapeSound(0, 0, 1000, 0, 400, true, 10);
  EXPECT_NEAR(m.Next(0.1f, off), 1.0, 1e-6);
}

}  // namespace
}  // namespace kq
