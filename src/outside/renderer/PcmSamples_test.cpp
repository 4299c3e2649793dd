#include "outside/renderer/PcmSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

TEST(PcmSamples, KindsByContainer) {
  EXPECT_EQ(PcmKindOf(false, 8), PcmKind::U8);
  EXPECT_EQ(PcmKindOf(false, 24), PcmKind::S24);
  EXPECT_EQ(PcmKindOf(false, 32), PcmKind::S32);
  EXPECT_EQ(PcmKindOf(true, 32), PcmKind::F32);
  EXPECT_EQ(PcmKindOf(true, 64), PcmKind::None);
  EXPECT_EQ(PcmKindOf(false, 20), PcmKind::None);
  EXPECT_EQ(PcmBytes(PcmKind::S24), 3u);
}

// Each integer kind: silence, both ends and a value between go to floats and
// come back the same; floats beyond full scale are clipped.
TEST(PcmSamples, IntegersGoToFloatsAndBack) {
  struct Case {
    PcmKind kind;
    std::vector<uint8_t> bytes;   // silence, lowest, highest, one more sample
    std::vector<float> floats;
  } cases[] = {
      {PcmKind::U8, {0x80, 0x00, 0xFF, 0xC0}, {0.0f, -1.0f, 127 / 128.0f, 0.5f}},
      {PcmKind::S16, {0, 0, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0xC0}, {0.0f, -1.0f, 32767 / 32768.0f, -0.5f}},
      {PcmKind::S24, {0, 0, 0, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x40},
       {0.0f, -1.0f, float(8388607 / 8388608.0), 0.5f}},
      {PcmKind::S32, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0xC0},
       {0.0f, -1.0f, 1.0f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    std::vector<float> f(4);
    PcmToFloat(c.kind, c.bytes.data(), 4, f.data());
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(f[i], c.floats[i]) << i;
    std::vector<uint8_t> back(c.bytes.size());
    FloatToPcm(c.kind, f.data(), 4, back.data());
    if (c.kind != PcmKind::S32) {
      EXPECT_EQ(back, c.bytes);  // 32 bits do not fit a float
    }
    const float loud[2] = {3.0f, -3.0f};
    std::vector<uint8_t> clipped(2 * PcmBytes(c.kind));
    FloatToPcm(c.kind, loud, 2, clipped.data());
    std::vector<float> again(2);
    PcmToFloat(c.kind, clipped.data(), 2, again.data());
    EXPECT_NEAR(again[0], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(again[1], -1.0f);
  }
}

}  // namespace
}  // namespace kq
