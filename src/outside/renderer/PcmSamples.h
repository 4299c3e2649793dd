#pragma once
// Audio samples between the stream's integer or float PCM and the floats
// the tempo stretcher works on.
#include <cstddef>
#include <cstdint>

namespace kq {

enum class PcmKind { None, U8, S16, S24, S32, F32 };

// The kind of a PCM format by its sample container; None for one that is
// not taken (64-bit float, odd sizes).
PcmKind PcmKindOf(bool isFloat, int bitsPerSample);
size_t PcmBytes(PcmKind kind);

// samples values, not frames; out holds samples floats or samples *
// PcmBytes(kind) bytes. Floats are full scale at +-1 and clipped on the way
// back.
void PcmToFloat(PcmKind kind, const uint8_t* in, size_t samples, float* out);
void FloatToPcm(PcmKind kind, const float* in, size_t samples, uint8_t* out);

}  // namespace kq
