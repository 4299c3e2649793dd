#pragma once
// The ten-band equaliser of the sound on its way to the renderer: one
// peaking filter per band and channel, each raising or lowering the level
// around its centre frequency by up to the engine's gain in decibels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kq {

constexpr int kEqBands = 10;
// The bands' centres in Hz (60 Hz .. 16 kHz).
extern const std::array<double, kEqBands> kEqCentres;

// The player's band positions (-100 top .. 100 bottom) as decibels: the top
// raises by `gainDb`, the bottom lowers by as much.
std::array<double, kEqBands> EqDecibels(const int32_t* positions, int32_t gainDb);
inline bool EqFlat(const std::array<double, kEqBands>& db) {
  for (double d : db)
    if (d != 0.0) return false;
  return true;
}

class Equaliser {
 public:
  // Interleaved float samples, in place. Bands above the Nyquist limit are left out.
  void Process(float* samples, size_t frames, int channels, int sampleRate, const std::array<double, kEqBands>& db);
  void Reset();

 private:
  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  };
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  void Design(int channels, int sampleRate, const std::array<double, kEqBands>& db);
  std::array<Biquad, kEqBands> filters_{};
  std::array<bool, kEqBands> active_{};
  std::vector<State> states_;  // band-major: band * channels + channel
  std::array<double, kEqBands> db_{};
  int channels_ = 0, sampleRate_ = 0;
};

}  // namespace kq
