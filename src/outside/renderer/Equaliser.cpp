/*
 * Turns band positions into decibel levels and filters interleaved samples in place, the bands one
 * after another, each on the output of the one before. Process calls Design only when the format
 * or the levels differ from the last design, and the filter memory carries over between calls so
 * that consecutive buffers join up.
 */
#include "outside/renderer/Equaliser.h"

#include <cmath>

namespace kq {

const std::array<double, kEqBands> kEqCentres = {60, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};

std::array<double, kEqBands> EqDecibels(const int32_t* positions, int32_t gainDb) {
  std::array<double, kEqBands> db{};
  for (int i = 0; i < kEqBands; ++i) {
    const int32_t p = positions[i] < -100 ? -100 : positions[i] > 100 ? 100 : positions[i];
    // The scale runs downwards, hence the minus: with a gain of 12, position 50 gives -6 dB.
    db[size_t(i)] = -double(p) * gainDb / 100.0;
  }
  return db;
}

// Peaking filters after the audio cookbook (R. Bristow-Johnson), about one
// octave wide.
void Equaliser::Design(int channels, int sampleRate, const std::array<double, kEqBands>& db) {
  constexpr double kPi = 3.14159265358979323846, kQ = 1.41;
  for (size_t i = 0; i < size_t(kEqBands); ++i) {
    // At 22050 Hz the bound is 9922.5, so the 12, 14 and 16 kHz bands drop out.
    active_[i] = db[i] != 0.0 && kEqCentres[i] < sampleRate * 0.45;
    if (!active_[i]) continue;
    // The gain at the centre is a squared, hence 40 and not 20: 12 dB gives a of about 2, a
    // fourfold amplitude.
    const double a = std::pow(10.0, db[i] / 40.0);
    const double w = 2 * kPi * kEqCentres[i] / sampleRate;
    const double alpha = std::sin(w) / (2 * kQ);
    const double a0 = 1 + alpha / a;
    filters_[i] = {(1 + alpha * a) / a0, -2 * std::cos(w) / a0, (1 - alpha * a) / a0, -2 * std::cos(w) / a0,
                   (1 - alpha / a) / a0};
  }
  // A new level or rate keeps the memory, but another channel count changes its layout.
  if (channels != channels_) states_.assign(size_t(kEqBands) * size_t(channels), State{});
  channels_ = channels;
  sampleRate_ = sampleRate;
  db_ = db;
}

void Equaliser::Reset() {
  for (State& s : states_) s = State{};
}

void Equaliser::Process(float* samples, size_t frames, int channels, int sampleRate,
                        const std::array<double, kEqBands>& db) {
  if (!samples || channels <= 0 || sampleRate <= 0 || EqFlat(db)) return;
  if (channels != channels_ || sampleRate != sampleRate_ || db != db_) Design(channels, sampleRate, db);
  for (size_t band = 0; band < size_t(kEqBands); ++band) {
    if (!active_[band]) continue;
    const Biquad& f = filters_[band];
    for (int c = 0; c < channels; ++c) {
      State& s = states_[band * size_t(channels) + size_t(c)];
      float* x = samples + c;
      for (size_t n = 0; n < frames; ++n, x += channels) {
        const double in = *x;
        const double out = f.b0 * in + f.b1 * s.x1 + f.b2 * s.x2 - f.a1 * s.y1 - f.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = in;
        s.y2 = s.y1;
        s.y1 = out;
        *x = float(out);
      }
    }
  }
}

}  // namespace kq
