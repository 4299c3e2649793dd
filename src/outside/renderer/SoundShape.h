#pragma once
// What the player's audio parameters and pitch make of the sound on its way
// to the renderer: a louder level (boost), a later or earlier start (time
// shift), another pitch at the same speed, a level that follows the
// loudness of the stream (normalisation) and the equaliser's bands.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kq {

struct SoundShape {
  double gain = 1.0;        // boost: 1 + a tenth per step
  double pitch = 1.0;       // 1000 per mille is normal; 0 or less counts as normal
  int64_t shift100ns = 0;   // the shift in stream time, 100 ns units
  bool normalise = false;
  double normMaxGain = 1.0; // the most normalisation raises a quiet stream
  double normRegain = 0.0;  // how far the level comes back per block, 0 none
  std::array<double, 10> eqDb{};  // the equaliser's bands, all 0 when it is off

  bool EqOn() const {
    for (double d : eqDb)
      if (d != 0.0) return true;
    return false;
  }
  bool Neutral() const {
    return gain == 1.0 && pitch == 1.0 && shift100ns == 0 && !normalise && !EqOn();
  }
};

// From the fields of the player's audio record and the pitch it sent.
// boost 0..50 (negative counts as 0), shiftMs as given, pitch per mille,
// normMethod non-zero turns normalisation on, normFactor its top in percent
// (below 100 counts as 100), regainStep the percent it recovers per block
// when recover is set.
SoundShape ShapeSound(int32_t boost, int32_t shiftMs, int32_t pitch, int32_t normMethod, int32_t normFactor,
                      bool recover, int32_t regainStep);

// Keeps the gain normalisation applies between blocks: a loud block brings
// it down at once, quieter ones raise it by the regain step, never above
// the top.
class Normaliser {
 public:
  // The gain for a block whose highest magnitude is peak (full scale 1).
  double Next(float peak, const SoundShape& shape);
  void Reset() {
    gain_ = 1.0;
    started_ = false;
  }

 private:
  double gain_ = 1.0;
  bool started_ = false;
};

// The highest magnitude of the samples; multiplying them, clipped to full scale.
float Peak(const float* samples, size_t count);
void ApplyGain(float* samples, size_t count, double gain);

}  // namespace kq
