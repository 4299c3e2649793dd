/*
 * Converts PCM samples to floats and back, one value at a time, with the byte layout chosen by
 * PcmKind. Integers are divided by half their range on the way in and multiplied by it on the way
 * out, where ToInt rounds and clips.
 */
#include "outside/renderer/PcmSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kq {
namespace {

// Full scale of an integer sample of that many bits, and back with rounding
// and clipping.
int32_t ToInt(float v, double scale, double lowest, double highest) {
  const double x = std::nearbyint(double(v) * scale);
  // Clipped while still a double, because casting an out-of-range value to int32_t is undefined.
  // For 16 bits, 1.0 scales to 32768 and becomes 32767.
  return int32_t(std::clamp(x, lowest, highest));
}

}  // namespace

PcmKind PcmKindOf(bool isFloat, int bitsPerSample) {
  if (isFloat) return bitsPerSample == 32 ? PcmKind::F32 : PcmKind::None;
  switch (bitsPerSample) {
    case 8: return PcmKind::U8;
    case 16: return PcmKind::S16;
    case 24: return PcmKind::S24;
    case 32: return PcmKind::S32;
    default: return PcmKind::None;
  }
}

size_t PcmBytes(PcmKind kind) {
  switch (kind) {
    case PcmKind::U8: return 1;
    case PcmKind::S16: return 2;
    case PcmKind::S24: return 3;
    case PcmKind::S32:
    case PcmKind::F32: return 4;
    default: return 0;
  }
}

// Little-endian throughout, as PCM in a wave format is.
void PcmToFloat(PcmKind kind, const uint8_t* in, size_t samples, float* out) {
  for (size_t i = 0; i < samples; ++i) {
    switch (kind) {
      // Unsigned bytes have silence at 128: 192 gives 64 / 128 = 0.5.
      case PcmKind::U8: out[i] = float((int(in[i]) - 128) / 128.0); break;
      case PcmKind::S16: {
        const int16_t v = int16_t(uint16_t(in[2 * i] | in[2 * i + 1] << 8));
        out[i] = float(v / 32768.0);
        break;
      }
      case PcmKind::S24: {
        const uint8_t* p = in + 3 * i;
        // The three bytes fill the top of the word, so the shift back down copies the sign: 00 00
        // 80 becomes 0x80000000, then -8388608.
        const int32_t v = int32_t(uint32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24)) >> 8;
        out[i] = float(v / 8388608.0);
        break;
      }
      case PcmKind::S32: {
        const uint8_t* p = in + 4 * i;
        const int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        out[i] = float(v / 2147483648.0);
        break;
      }
      case PcmKind::F32: std::memcpy(out + i, in + 4 * i, 4); break;
      default: out[i] = 0; break;
    }
  }
}

void FloatToPcm(PcmKind kind, const float* in, size_t samples, uint8_t* out) {
  for (size_t i = 0; i < samples; ++i) {
    switch (kind) {
      case PcmKind::U8: out[i] = uint8_t(ToInt(in[i], 128.0, -128, 127) + 128); break;
      case PcmKind::S16: {
        // Going unsigned keeps the two's complement bits for splitting into bytes: -0.5 gives
        // -16384, stored as 00 C0.
        const uint32_t v = uint32_t(ToInt(in[i], 32768.0, -32768, 32767));
        out[2 * i] = uint8_t(v), out[2 * i + 1] = uint8_t(v >> 8);
        break;
      }
      case PcmKind::S24: {
        const uint32_t v = uint32_t(ToInt(in[i], 8388608.0, -8388608, 8388607));
        uint8_t* p = out + 3 * i;
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
        break;
      }
      case PcmKind::S32: {
        const uint32_t v = uint32_t(ToInt(in[i], 2147483648.0, -2147483648.0, 2147483647.0));
        uint8_t* p = out + 4 * i;
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
        break;
      }
      // Copied bit for bit, so values beyond full scale pass unclipped.
      case PcmKind::F32: std::memcpy(out + 4 * i, in + i, 4); break;
      // Leaves out untouched, whereas PcmToFloat writes zeros for None.
      default: break;
    }
  }
}

}  // namespace kq
