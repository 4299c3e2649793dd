/*
 * Checks reading and copying of fonts, then the processor usage sampler and its percent text. The
 * font cases go through a real preferences document built in memory. The sampler gets a fake
 * source that reads its clock and processor time through pointers to the test's own variables, so
 * a test moves time by changing them between calls of Text.
 */
#include "core/FontHelper.h"

#include <gtest/gtest.h>

#include "core/CpuUsage.h"
#include "core/XMLPrefs.h"

namespace kq {
namespace {

// Wraps the attributes in a document where they lie under "PlayList.Font", the prefix the test
// reads. It returns its own argument so that the call fits inside an expression.
CXMLPrefs& Prefs(CXMLPrefs& prefs, const char* fontAttrs) {
  prefs.LoadPrefsFromStream(std::string("<?xml version=\"1.0\"?>\r\n<APP>\r\n  <PlayList>\r\n    <Font ") +
                                fontAttrs + "/>\r\n  </PlayList>\r\n</APP>\r\n",
                            L"APP");
  return prefs;
}

TEST(TFontHelper, ReadFromINI) {
  // Italic and underline start switched on, so the check that reading clears them means something.
  const TFontData start{L"Tahoma", 9, 1, 255, false, true, true, false};
  // In the last row "12x" makes the result false and the size stays 9, yet the colour, read later,
  // still becomes -1.
  const struct {
    const char* attrs;
    bool ok;
    TFontData font;
  } cases[] = {
      {R"(Name="Segoe Print" Size="11" Charset="204" Color="8421504" Bold="1")", true,
       {L"Segoe Print", 11, 204, 8421504, true}},
      // All empty: the font stays, only its style is cleared.
      {R"(Name="" Size="" Charset="" Color="" Bold="")", true, {L"Tahoma", 9, 1, 255, false}},
      {"", true, {L"Tahoma", 9, 1, 255, false}},
      {R"(Size="12x" Color="-1" Bold="0")", false, {L"Tahoma", 9, 1, -1, false}},
  };
  for (const auto& c : cases) {
    CXMLPrefs prefs;
    TFontData font = start;
    EXPECT_EQ(TFontHelper().ReadFromINI(Prefs(prefs, c.attrs), font, L"PlayList.Font"), c.ok) << c.attrs;
    EXPECT_EQ(font.Name, c.font.Name) << c.attrs;
    EXPECT_EQ(font.Size, c.font.Size) << c.attrs;
    EXPECT_EQ(font.Charset, c.font.Charset) << c.attrs;
    EXPECT_EQ(font.Color, c.font.Color) << c.attrs;
    EXPECT_EQ(font.Bold, c.font.Bold) << c.attrs;
    EXPECT_FALSE(font.Italic || font.Underline || font.StrikeOut) << c.attrs;
  }
}

TEST(TFontHelper, CopyFontKeepsOnlyBold) {
  const TFontData source{L"Arial", 14, 204, 0xFF00, true, true, true, true};
  TFontData dest{L"Tahoma", 8, 1, 0, false, false, false, false};
  TFontHelper().CopyFont(source, dest);
  EXPECT_EQ(dest.Name, L"Arial");
  EXPECT_EQ(dest.Size, 14);
  EXPECT_EQ(dest.Charset, 204);
  EXPECT_EQ(dest.Color, 0xFF00);
  EXPECT_TRUE(dest.Bold);
  EXPECT_FALSE(dest.Italic || dest.Underline || dest.StrikeOut);
}

// A clock and process times the test moves by hand.
struct FakeTimes final : ICpuTimesSource {
  // The sampler takes over the source, so these pointers are how the test still reaches it. The
  // variables behind them must outlive the sampler.
  uint32_t* tick;
  uint64_t* cpu;
  int processors;
  bool ok = true;
  FakeTimes(uint32_t* t, uint64_t* c, int p) : tick(t), cpu(c), processors(p) {}
  bool Times(uint64_t& kernel, uint64_t& user) override {
    // The split is arbitrary, but kernel and user add up to *cpu exactly, as the rest of the
    // division goes to user.
    kernel = *cpu / 4;
    user = *cpu - kernel;
    return ok;
  }
  uint32_t TickCount() override { return *tick; }
  int Processors() override { return processors; }
};

TEST(TCpuUsageSampler, SamplesEveryQuarterSecondPerProcessor) {
  // 256 ms before the 32-bit count wraps, so adding 1000 leaves it at 744; the elapsed time is
  // right only with unsigned subtraction.
  uint32_t tick = 0xFFFFFF00u;  // the tick count wraps during the test
  uint64_t cpu = 0;
  auto s = TCpuUsageSampler::Create(std::make_unique<FakeTimes>(&tick, &cpu, 4));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Text(), L"00%");
  // 50 ms of processor time in 1000 ms on 4 processors: 5 % / 4 = 01%.
  tick += 1000;
  // Processor time counts in 100 ns units, 10000 to the millisecond.
  cpu += 50 * 10000;
  EXPECT_EQ(s->Text(), L"01%");
  // The raw usage, before it is divided by the number of processors.
  EXPECT_FLOAT_EQ(s->LastUsage(), 5.0f);
  // Within 250 ms the value stands.
  tick += 100;
  // These 100 ms are not lost: the next sample's 2100 ms are these plus 4 * 500.
  cpu += 100 * 10000;
  EXPECT_EQ(s->Text(), L"01%");
  // 2100 ms of processor time since the last sample 600 ms ago: 350 % / 4.
  tick += 500;
  cpu += 4 * 500 * 10000;
  EXPECT_EQ(s->Text(), L"88%");
}

TEST(TCpuUsageSampler, CreateFailsWithoutProcessTimes) {
  uint32_t tick = 0;
  uint64_t cpu = 0;
  auto source = std::make_unique<FakeTimes>(&tick, &cpu, 1);
  source->ok = false;
  EXPECT_FALSE(TCpuUsageSampler::Create(std::move(source)));
}

TEST(CpuPercentText, Table) {
  // Rounded to whole percent with at least two digits; values above 100 are not capped.
  const struct {
    double in;
    const wchar_t* out;
  } cases[] = {{0, L"00%"}, {1.25, L"01%"}, {7.4, L"07%"}, {9.5, L"10%"}, {100, L"100%"}, {250.2, L"250%"}};
  for (const auto& c : cases) EXPECT_EQ(CpuPercentText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kq
