/*
 * Checks the sound dialog's rules on plain values, without a window: preset lookup, snapping, the
 * hint's rounding, the shift text and preset files.
 */
#include "mainwindow/AudioPropsRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(AudioPropsRules, PresetsSnapSmallBandsAndMatchNamesFolded) {
  const auto presets = EqPresets();
  ASSERT_EQ(presets.size(), 20u);
  EXPECT_EQ(FindPreset(L"dance"), 4);
  EXPECT_EQ(FindPreset(L"FULL BASS & TREBLE"), 6);
  // Entry 0 doubles as the answer for an unknown name.
  EXPECT_EQ(FindPreset(L"nothing"), 0);
  EXPECT_FALSE(presets[kUserPreset].Fixed);
  // Through the band handler, Dance's 5 on band 4 ends at 0; Live's -5s too.
  EXPECT_EQ(SnapBand(presets[size_t(FindPreset(L"Dance"))].Bands[3]), 0);
  EXPECT_EQ(SnapBand(presets[size_t(FindPreset(L"Live"))].Bands[7]), 0);
  EXPECT_EQ(SnapBand(-6), -6);
}

TEST(AudioPropsRules, BalanceSnapsAndHintsInWholePercent) {
  EXPECT_EQ(SnapBalance(300, false), 0);
  EXPECT_EQ(SnapBalance(-499, false), 0);
  // 320 lies inside the snapping range and stays only because keys moved it.
  EXPECT_EQ(SnapBalance(320, true), 320);
  EXPECT_EQ(SnapBalance(500, false), 500);
  EXPECT_EQ(BalanceHint(2550), L"26 %");
  EXPECT_EQ(BalanceHint(2450), L"24 %");
  EXPECT_EQ(BandText(-100), L"100");
}

TEST(AudioPropsRules, ShiftEditKeepsDigitsAndOneMinus) {
  EXPECT_EQ(FilterShiftKey(L'a', L"12"), 0);
  EXPECT_EQ(FilterShiftKey(L'0', L"0"), 0);
  EXPECT_EQ(FilterShiftKey(L'-', L"-1"), 0);
  EXPECT_EQ(FilterShiftKey(L'3', L"12"), L'3');
  EXPECT_EQ(ShiftText(L"12a3"), L"123");
  EXPECT_EQ(ShiftValue(L"-250"), -250);
  EXPECT_EQ(ShiftValue(L"-"), 0);
  // FilterShiftKey lets a "-" be typed between two digits, so the conversion has to cope with it.
  EXPECT_EQ(ShiftValue(L"5-3"), 0);
  EXPECT_EQ(ShiftValue(L""), 0);
}

TEST(AudioPropsRules, PresetFilesRoundTripAndDamagedOnesAreRefused) {
  const TEqBands bands{-100, -50, 0, 10, 20, 30, 40, 50, 60, 100};
  EXPECT_EQ(ParseEqFile(EqFileText(bands)), bands);
  // A missing key is 0.
  EXPECT_EQ(ParseEqFile("[EQ]\r\nB1=-20\r\n"), (TEqBands{-20, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // In turn: no bytes, a key outside a section, another section, no number, a number out of range,
  // an empty value.
  for (const char* damaged : {"", "B1=10\r\n", "[Other]\r\nB1=1\r\n", "[EQ]\r\nB3=loud\r\n", "[EQ]\r\nB2=500\r\n",
                              "[EQ]\r\nB1=\r\n"})
    EXPECT_EQ(ParseEqFile(damaged), std::nullopt) << damaged;
  // The explicit length of 7 keeps the NUL and the bytes after it; a plain literal would end at
  // "[EQ]".
  EXPECT_EQ(ParseEqFile(std::string_view("[EQ]\0\x01\x02", 7)), std::nullopt);
}

}  // namespace
}  // namespace kq
