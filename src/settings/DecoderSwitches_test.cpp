/*
 * Checks the row tables, the header rules and the digest on plain vectors, without a window. The
 * tests change a row first and then call the click function, the same order the page uses. The
 * literal row numbers pin the table layout, so they have to change together with it.
 */
#include "settings/DecoderSwitches.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

using C = TRowCheck;

std::vector<C> AllOn(size_t n) { return std::vector<C>(n, C::On); }

TEST(DecoderSwitches, RowsAreTheFixedListsWithHeadersWithoutKeys) {
  ASSERT_EQ(DecoderRows().size(), 51u);
  ASSERT_EQ(SplitterRows().size(), 19u);
  for (size_t header : {0u, 25u}) EXPECT_EQ(DecoderRows()[header].Key, nullptr) << header;
  EXPECT_EQ(SplitterRows()[0].Key, nullptr);
  EXPECT_STREQ(DecoderRows()[2].Key, L"Codecs.Video.H264DXVA");
  EXPECT_STREQ(DecoderRows()[50].Key, L"Codecs.Audio.TAK");
  EXPECT_STREQ(SplitterRows()[18].Key, L"Codecs.Splitters.RAW");
}

TEST(DecoderSwitches, HeadersFollowTheirGroups) {
  auto d = AllOn(51);
  // 23 of the 24 video rows remain on, hence the Grayed header below.
  d[3] = C::Off;
  ClickDecoderRow(d, 3);
  EXPECT_EQ(d[0], C::Grayed);
  EXPECT_EQ(d[25], C::On) << "the audio header is not touched";
  EXPECT_TRUE(AnyHardwareDecoder(d));

  // Header off: every video row off, the DXVA controls go with them.
  d[0] = C::Off;
  ClickDecoderRow(d, 0);
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(d[static_cast<size_t>(i)], C::Off) << i;
  EXPECT_FALSE(AnyHardwareDecoder(d));
  // Only the software AVC row keeps them off; a hardware row turns them on.
  d[3] = C::On;
  ClickDecoderRow(d, 3);
  EXPECT_EQ(d[0], C::Grayed);
  EXPECT_FALSE(AnyHardwareDecoder(d));
  for (size_t hw : {2u, 4u, 6u, 8u}) {
    // A fresh copy for each round, so that one hardware row at a time is on.
    auto e = d;
    e[hw] = C::On;
    EXPECT_TRUE(AnyHardwareDecoder(e)) << hw;
  }
  // The audio header sets the audio rows only.
  d[25] = C::Off;
  ClickDecoderRow(d, 25);
  for (int i = 26; i <= 50; ++i) EXPECT_EQ(d[static_cast<size_t>(i)], C::Off) << i;
  EXPECT_EQ(d[3], C::On);

  auto s = AllOn(19);
  s[5] = C::Off;
  ClickSplitterRow(s, 5);
  EXPECT_EQ(s[0], C::Grayed);
  s[0] = C::On;
  ClickSplitterRow(s, 0);
  EXPECT_EQ(GroupState(s, 1, 18), C::On);
}

TEST(DecoderSwitches, DigestHasOneDigitARowThenTheOtherSwitches) {
  // The remaining fields take their defaults, index 1 and three switches off, which make the
  // "1000" at the end.
  TCodecSwitches s{AllOn(51), AllOn(19)};
  const std::wstring all = CodecDigest(s);
  EXPECT_EQ(all, std::wstring(70, L'1') + L"1000");
  s.Decoders[7] = C::Off;
  // Row 7 was changed directly, so the header has to be settled by hand. The digest then starts
  // with 0 for the grayed header, six ones for rows 1 to 6 and 0 for row 7.
  SettleDecoderHeaders(s.Decoders);
  const std::wstring one = CodecDigest(s);
  EXPECT_NE(one, all);
  EXPECT_EQ(one.substr(0, 8), L"01111110") << "a grayed header counts as off";
  s.DxvaCheck = 3;
  s.TobrinRender = true;
  EXPECT_EQ(CodecDigest(s).substr(70), L"3001");
  EXPECT_EQ(CodecDigest(s), CodecDigest(s)) << "the same switches give the same digest";
}

}  // namespace
}  // namespace kq
