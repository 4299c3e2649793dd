/*
 * Turns the player's whole-number sound settings into factors, and derives from each block's peak
 * a normalisation gain that carries over to the next block.
 */
#include "outside/renderer/SoundShape.h"

#include <algorithm>
#include <cmath>

namespace kq {

namespace {
constexpr double kNormTarget = 0.9;  // the peak normalisation aims at
}

SoundShape ShapeSound(int32_t boost, int32_t shiftMs, int32_t pitch, int32_t normMethod, int32_t normFactor,
                      bool recover, int32_t regainStep) {
  SoundShape s;
  s.gain = 1.0 + std::clamp(boost, 0, 50) / 10.0;
  s.pitch = pitch > 0 ? pitch / 1000.0 : 1.0;
  // Widened before multiplying: in 32 bits a shift beyond about 214 seconds would overflow. 500 ms
  // gives 5000000.
  s.shift100ns = int64_t(shiftMs) * 10000;
  s.normalise = normMethod != 0;
  s.normMaxGain = std::max(normFactor, 100) / 100.0;
  s.normRegain = recover ? std::clamp(regainStep, 0, 100) / 100.0 : 0.0;
  return s;
}

double Normaliser::Next(float peak, const SoundShape& shape) {
  // Resetting while off makes the next block after switching on start afresh, not from an old
  // gain.
  if (!shape.normalise) {
    Reset();
    return 1.0;
  }
  // Silence has no peak to divide by and aims at the top. With a top of 4, a peak of 0.45 wants
  // 0.9 / 0.45 = 2.
  const double want = peak > 0 ? std::min(shape.normMaxGain, kNormTarget / peak) : shape.normMaxGain;
  if (!started_ || want < gain_)
    gain_ = want;
  else if (shape.normRegain > 0)
    gain_ = std::min(want, gain_ * (1.0 + shape.normRegain));
  started_ = true;
  return gain_;
}

float Peak(const float* samples, size_t count) {
  float peak = 0;
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

void ApplyGain(float* samples, size_t count, double gain) {
  // A gain of exactly 1 leaves the samples untouched, so values beyond full scale are not clipped
  // either.
  if (gain == 1.0) return;
  const float g = float(gain);
  for (size_t i = 0; i < count; ++i) samples[i] = std::clamp(samples[i] * g, -1.0f, 1.0f);
}

}  // namespace kq
