#include "outside/renderer/DvdSubpictures.h"

#include <gtest/gtest.h>

#include <functional>

#include "outside/renderer/DvdSubpicturesFixture_test.h"
#include "outside/renderer/DvdTitles.h"
#include "outside/renderer/DvdTitlesFixture_test.h"

namespace kq {
namespace {

using test::FixtureSubpicture;

std::array<uint32_t, 16> Palette() {
  std::array<uint32_t, 16> p{};
  for (uint32_t i = 0; i < 16; ++i) p[i] = 0x010101 * (i * 16);
  p[5] = 0xFF0000;
  p[9] = 0x00FF00;
  return p;
}

// The picture back as values 0-3, by the colour each value was given.
std::vector<std::string> Values(const SubpictureImage& img, const uint32_t (&look)[4]) {
  std::vector<std::string> rows;
  for (int y = 0; y < img.height; ++y) {
    std::string row;
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = img.pixels[size_t(y * img.width + x)];
      char c = '?';
      for (int v = 0; v < 4; ++v)
        if (p == look[v]) c = char('0' + v);
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DvdSubpictures, UnitsDecodeIntoTheirPictureColoursAndTimes) {
  // Runs of every length class, both fields, odd widths, a line of one value.
  const std::string wide = std::string(70, '1') + std::string(200, '2') + std::string(30, '3') + "0";
  struct Case {
    const char* name;
    FixtureSubpicture spu;
  } cases[] = {
      {"small", {10, 20, {"0123", "3210", "1111", "0000", "2"}, 0x5900, 0xF8F0, 5, 90, false}},
      {"long runs", {0, 0, {wide, std::string(301, '3'), wide}, 0x5900, 0xF8F0, 0, -1, false}},
      {"forced", {700, 500, {"12", "21"}, 0x5900, 0xF8F0, 0, 45, true}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's rows must be rectangular; pad short ones with 0.
    size_t w = 0;
    for (auto& r : c.spu.rows) w = std::max(w, r.size());
    for (auto& r : c.spu.rows) r.resize(w, '0');
    SubpictureImage img;
    ASSERT_TRUE(DecodeSubpicture(test::SubpictureUnitBytes(c.spu), Palette(), img));
    EXPECT_EQ(img.x, c.spu.x);
    EXPECT_EQ(img.y, c.spu.y);
    EXPECT_EQ(img.width, int(w));
    EXPECT_EQ(img.height, int(c.spu.rows.size()));
    // Colours 5 (value 3), 9 (value 2), 0 for 1 and 0; value 0 see-through,
    // value 2 half opaque.
    const uint32_t look[4] = {0x00000000, 0xFF000000, 0x88000000 | 0x00FF00, 0xFF000000 | 0xFF0000};
    EXPECT_EQ(Values(img, look), c.spu.rows);
    EXPECT_EQ(img.startMs, c.spu.startDelay * 1024 / 90);
    EXPECT_EQ(img.stopMs, c.spu.stopDelay < 0 ? -1 : c.spu.stopDelay * 1024 / 90);
    EXPECT_EQ(img.forced, c.spu.forced);
  }
}

TEST(DvdSubpictures, DamagedUnitsShowNothing) {
  const FixtureSubpicture spu{4, 4, {"0123", "3210", "1111"}, 0x5900, 0xF8F0, 0, 90, false};
  const std::string good = test::SubpictureUnitBytes(spu);
  const size_t table = size_t(uint8_t(good[2])) << 8 | uint8_t(good[3]);
  const auto set = [](std::string b, size_t at, std::string with) { return b.replace(at, with.size(), with); };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 3)},
      {"size past the bytes", set(good, 0, test::Be16(uint32_t(good.size() + 1)))},
      {"table past the unit", set(good, 2, test::Be16(uint32_t(good.size())))},
      {"table inside the header", set(good, 2, test::Be16(2))},
      {"unknown command", set(good, table + 4, "\x09")},
      {"sequence going back", set(good, table + 2, test::Be16(4))},
      {"area upside down", set(good, table + 4 + 1 + 3 + 3 + 1, std::string("\x00\x40\x00", 3))},
      {"field past the unit", set(good, table + 4 + 1 + 3 + 3 + 7 + 1, test::Be16(0xFFF0))},
      {"pixel data cut", set(set(good, table + 4 + 1 + 3 + 3 + 7 + 1, test::Be16(uint32_t(table - 1))),
                              table + 4 + 1 + 3 + 3 + 7 + 3, test::Be16(uint32_t(table - 1)))},
      {"never starts", set(good, table + 4, "\x02")},  // its start becomes a stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubpictureImage img;
    img.width = 7;
    EXPECT_FALSE(DecodeSubpicture(c.bytes, Palette(), img));
    EXPECT_TRUE(img.pixels.empty());
    EXPECT_EQ(img.width, 0);
  }
  SubpictureImage img;
  EXPECT_TRUE(DecodeSubpicture(good, Palette(), img)) << "the unit the cases spoil";
}

TEST(DvdSubpictures, PacksGiveWholeUnitsPerStream) {
  FixtureSubpicture spu{0, 0, {}, 0x5900, 0xF8F0, 0, 90, false};
  for (int y = 0; y < 40; ++y) {  // runs of one pixel: a unit of several packets
    spu.rows.emplace_back();
    for (int x = 0; x < 300; ++x) spu.rows.back() += char('0' + (x * 7 + y) % 4);
  }
  const std::string big = test::SubpictureUnitBytes(spu);
  spu.rows = {"12", "21"};
  const std::string small = test::SubpictureUnitBytes(spu);
  // Three packets of stream 1 with a unit of stream 4 between them, a
  // navigation pack first and a sector that is no pack.
  const auto bigPacks = test::SubpicturePacks(big, 1, 90000, 700);
  ASSERT_GE(bigPacks.size(), 3u);
  std::vector<std::string> sectors{test::NavigationPack(45000), std::string(2048, 'x'), bigPacks[0]};
  for (const std::string& s : test::SubpicturePacks(small, 4, 135000)) sectors.push_back(s);
  for (size_t i = 1; i < bigPacks.size(); ++i) sectors.push_back(bigPacks[i]);

  SubpictureGatherer g;
  std::vector<SubpictureUnit> done;
  EXPECT_EQ(g.FirstNavigationPts(), -1);
  for (const std::string& s : sectors) g.Feed(s, done);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].stream, 4);
  EXPECT_EQ(done[0].pts, 135000);
  EXPECT_EQ(done[0].bytes, small);
  EXPECT_EQ(done[1].stream, 1);
  EXPECT_EQ(done[1].pts, 90000);
  EXPECT_EQ(done[1].bytes, big);
  EXPECT_EQ(g.FirstNavigationPts(), 45000);
  EXPECT_EQ(g.LatestPts(), 135000);

  // A unit's rest without its beginning, or cut off by the next unit's
  // beginning or by a jump, is dropped.
  done.clear();
  g.Feed(bigPacks[1], done);
  g.Feed(bigPacks[0], done);
  g.Feed(test::SubpicturePacks(small, 1, 180000)[0], done);
  g.Feed(bigPacks[1], done);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].bytes, small);
  done.clear();
  g.Feed(bigPacks[0], done);
  g.Restart();
  for (size_t i = 1; i < bigPacks.size(); ++i) g.Feed(bigPacks[i], done);
  EXPECT_TRUE(done.empty());
}

TEST(DvdSubpictures, DamagedPacksAreReadNoFurtherThanTheirBytes) {
  const std::string pack = test::SubpicturePacks(test::SubpictureUnitBytes({0, 0, {"12"}, 0, 0, 0, -1, false}), 0, 9000)[0];
  SubpictureGatherer g;
  std::vector<SubpictureUnit> done;
  for (size_t n = 0; n < 40; ++n) g.Feed(std::string_view(pack).substr(0, n), done);
  std::string longPacket = pack;
  longPacket[18] = char(0x7F);  // its length past the sector
  g.Feed(longPacket, done);
  EXPECT_TRUE(done.empty());
  g.Feed(pack, done);
  EXPECT_EQ(done.size(), 1u);
}

// A menu's button picture: inside the selected button's area each value
// takes the highlight's colour and contrast, outside it keeps its own.
TEST(DvdSubpictures, AButtonsHighlightRecoloursItsAreaByPixelValue) {
  const FixtureSubpicture spu{10, 20, {"0123", "1230", "2301"}, 0x5900, 0xF8F0, 0, -1, false};
  SubpictureImage img;
  ASSERT_TRUE(DecodeSubpicture(test::SubpictureUnitBytes(spu), Palette(), img));
  const SubpictureImage before = img;
  // Values 3, 2, 1, 0: palette 9, 5, 15, 0; contrasts 15, 8, 4, 0.
  ColourArea(img, 11, 20, 12, 21, 0x95F0F840, Palette());
  const uint32_t look[4] = {0x00000000, 0x44F0F0F0, 0x88FF0000, 0xFF00FF00};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const size_t i = size_t(y * img.width + x);
      const bool inside = x >= 1 && x <= 2 && y <= 1;
      EXPECT_EQ(img.pixels[i], inside ? look[spu.rows[size_t(y)][size_t(x)] - '0'] : before.pixels[i])
          << x << "," << y;
    }
  // An area wholly outside the picture changes nothing.
  SubpictureImage outside = before;
  ColourArea(outside, 100, 100, 120, 120, 0x95F0F840, Palette());
  EXPECT_EQ(outside.pixels, before.pixels);
}

// A colour change command recolours its line ranges from each point's
// column on, by pixel value; lines and columns count in the frame, and a
// point left of the picture starts at its edge.
TEST(DvdSubpictures, AColourChangeRecoloursItsRangesFromEachColumnOn) {
  // Value 1 red and opaque, value 2 see-through.
  const FixtureSubpicture spu{10, 20, {"111111", "111111", "111111", "121212"}, 0x0050, 0x00F0, 0, -1, false};
  const std::string change = test::ColourChangeBytes({
      {21, 22, {{12, 0x0090, 0x00F0}, {14, 0x0050, 0x0080}}},
      {23, 40, {{0, 0x0990, 0x0F80}}},
  });
  SubpictureImage img;
  ASSERT_TRUE(DecodeSubpicture(test::SubpictureUnitBytes(spu, change), Palette(), img));
  const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, r = 0x88FF0000, g = 0x8800FF00;
  const std::vector<std::vector<uint32_t>> want{
      {R, R, R, R, R, R}, {R, R, G, G, r, r}, {R, R, G, G, r, r}, {g, G, g, G, g, G}};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      EXPECT_EQ(img.pixels[size_t(y * img.width + x)], want[size_t(y)][size_t(x)]) << x << "," << y;
  // A button's highlight still goes by the values the unit codes.
  EXPECT_EQ(img.values[size_t(3 * img.width + 1)], 2);
}

TEST(DvdSubpictures, DamagedColourChangesRefuseTheUnit) {
  const FixtureSubpicture spu{10, 20, {"1111", "1111", "1111"}, 0x0050, 0x00F0, 0, -1, false};
  const auto be = [](uint32_t v, int n) {
    std::string b;
    for (int i = n - 1; i >= 0; --i) b += char(v >> (8 * i));
    return b;
  };
  const auto sized = [&](const std::string& body) { return be(uint32_t(body.size() + 2), 2) + body; };
  const auto lines = [&](int first, int points, int last) { return be(uint32_t(first << 16 | points << 12 | last), 4); };
  const auto point = [&](int column) { return be(uint32_t(column), 2) + be(0x0090, 2) + be(0x00F0, 2); };
  const std::string end("\x0F\xFF\xFF\xFF", 4);
  std::string nine = lines(21, 9, 22);
  for (int i = 0; i < 9; ++i) nine += point(10 + i);
  struct Case {
    const char* name;
    std::string change;
  } cases[] = {
      {"no end code", sized(lines(21, 1, 22) + point(12))},
      {"no points", sized(lines(21, 0, 22) + end)},
      {"more points than a range holds", sized(nine + end)},
      {"lines upside down", sized(lines(22, 1, 21) + point(12) + end)},
      {"ranges out of order", sized(lines(23, 1, 30) + point(12) + lines(21, 1, 22) + point(12) + end)},
      {"ranges overlapping", sized(lines(21, 1, 23) + point(12) + lines(23, 1, 25) + point(12) + end)},
      {"columns right to left", sized(lines(21, 2, 22) + point(14) + point(12) + end)},
      {"a point cut off", sized(lines(21, 2, 22) + point(12)) },
      {"size past the unit", be(0xFFF0, 2) + lines(21, 1, 22) + point(12) + end},
      {"size within its own bytes", be(1, 2) + lines(21, 1, 22) + point(12) + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubpictureImage img;
    EXPECT_FALSE(DecodeSubpicture(test::SubpictureUnitBytes(spu, c.change), Palette(), img));
    EXPECT_TRUE(img.pixels.empty());
  }
  SubpictureImage img;
  EXPECT_TRUE(DecodeSubpicture(test::SubpictureUnitBytes(spu, sized(lines(21, 1, 22) + point(12) + end)), Palette(),
                               img))
      << "the command the cases spoil";
}

// Blending by alpha into a bottom-up BGR frame, stretched to its place and
// cut at the frame's edges.
TEST(DvdSubpictures, PicturesBlendIntoFramesByTheirAlpha) {
  struct Case {
    uint32_t pixel, under, blended;
  } cases[] = {
      {0xFFFF0000, 0x0000FF, 0xFF0000},  // opaque covers
      {0x00FF0000, 0x0000FF, 0x0000FF},  // see-through leaves the frame
      {0x88FFFFFF, 0x000000, 0x888888},  // half: half of each
      {0x88FF0000, 0x3366CC, 0xA0305F},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendPixel(c.pixel, c.under), c.blended) << std::hex << c.pixel;

  // A 2x1 picture stretched to 4x2 at (1, 1) of a 4x3 frame: it covers
  // rows 1-2 from column 1, its second pixel cut at the right edge.
  SubpictureImage img;
  img.width = 2;
  img.height = 1;
  img.pixels = {0xFFFF0000, 0x880000FF};
  const int w = 4, h = 3, stride = 12;
  std::vector<uint8_t> frame(size_t(stride * h), 0x40);
  BlendSubpicture(frame.data(), w, h, stride, true, img, 1, 1, 4, 2);
  const auto at = [&](int x, int y) {  // top row first
    const uint8_t* p = &frame[size_t((h - 1 - y) * stride + x * 3)];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t want = 0x404040;
      if (y >= 1 && x >= 1) want = x <= 2 ? 0xFF0000 : BlendPixel(0x880000FF, 0x404040);
      EXPECT_EQ(at(x, y), want) << x << "," << y;
    }
}

TEST(DvdSubpictures, TheChainsColourTableGivesTheTitlesPalette) {
  std::array<uint32_t, 16> colours{};
  colours[0] = 0x108080;   // black
  colours[1] = 0xEB8080;   // white
  colours[15] = 0x51F05A;  // red
  const std::string ifo = test::WithPalette(test::TitleSetIfo({{{1000}, {1}}, {{2000}, {1}}}), 1, colours);
  const auto titles = ReadTitleSetInfo(ifo, 1);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].palette, (std::array<uint32_t, 16>{}));
  EXPECT_EQ(titles[1].palette, colours);
  EXPECT_EQ(YCrCbToRgb(colours[0]), 0x000000u);
  EXPECT_EQ(YCrCbToRgb(colours[1]), 0xFFFFFFu);
  const uint32_t red = YCrCbToRgb(colours[15]);
  EXPECT_GE(red >> 16, 0xF0u);
  EXPECT_LE((red >> 8) & 0xFF, 0x08u);
  EXPECT_LE(red & 0xFF, 0x08u);
}

}  // namespace
}  // namespace kq
