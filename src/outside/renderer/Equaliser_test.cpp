#include "outside/renderer/Equaliser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kq {
namespace {

// Stereo sine of `hz` at 44.1 kHz, one second.
std::vector<float> Tone(double hz) {
  std::vector<float> s(44100 * 2);
  for (size_t n = 0; n < 44100; ++n) s[2 * n] = s[2 * n + 1] = float(0.5 * std::sin(2 * 3.14159265358979 * hz * double(n) / 44100));
  return s;
}

// The level of the left channel's second half (after the filters settle), in dB.
double LevelDb(const std::vector<float>& s) {
  double sum = 0;
  size_t count = 0;
  for (size_t n = s.size() / 4; n < s.size() / 2; ++n, ++count) sum += double(s[2 * n]) * s[2 * n];
  return 10 * std::log10(sum / double(count));
}

double Through(double hz, const int32_t (&positions)[10]) {
  std::vector<float> s = Tone(hz);
  Equaliser eq;
  eq.Process(s.data(), 44100, 2, 44100, EqDecibels(positions, 12));
  return LevelDb(s) - LevelDb(Tone(hz));
}

TEST(Equaliser, ABandMovesTheLevelAroundItsCentreOnly) {
  const int32_t down1k[10] = {0, 0, 0, 0, 100, 0, 0, 0, 0, 0};  // bottom: -12 dB
  const int32_t up1k[10] = {0, 0, 0, 0, -100, 0, 0, 0, 0, 0};
  EXPECT_NEAR(Through(1000, down1k), -12.0, 0.5);
  EXPECT_NEAR(Through(1000, up1k), 12.0, 0.5);
  EXPECT_GT(Through(60, down1k), -1.0) << "a band far away stays";
  const int32_t flat[10] = {};
  EXPECT_EQ(Through(1000, flat), 0.0);
}

TEST(Equaliser, PositionsBecomeDecibelsWithinTheGain) {
  const int32_t p[10] = {-100, 100, 50, 0, 300, -300, 0, 0, 0, 0};
  const auto db = EqDecibels(p, 12);
  EXPECT_DOUBLE_EQ(db[0], 12);
  EXPECT_DOUBLE_EQ(db[1], -12);
  EXPECT_DOUBLE_EQ(db[2], -6);
  EXPECT_DOUBLE_EQ(db[4], -12);
  EXPECT_DOUBLE_EQ(db[5], 12);
  EXPECT_FALSE(EqFlat(db));
}

TEST(Equaliser, BandsAboveNyquistAreLeftOut) {
  // 16 kHz at 22.05 kHz would be past the limit: the filter must stay stable.
  const int32_t top[10] = {0, 0, 0, 0, 0, 0, 0, -100, -100, -100};
  std::vector<float> s(22050 * 2, 0.25f);
  Equaliser eq;
  eq.Process(s.data(), 22050, 2, 22050, EqDecibels(top, 12));
  for (float v : s) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace kq
