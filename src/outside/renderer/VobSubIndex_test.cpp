/*
 * Checks the reading of the index text and the gathering of units from the .sub data, with no file
 * on disk. The index tests feed literal text to the parser and look at the languages it keeps or
 * at its refusal. The unit test builds .sub bytes from fixture packs, notes the offset at which
 * each unit begins, and hands the reader a callback that serves slices of that string.
 */
#include "outside/renderer/VobSubIndex.h"

#include <gtest/gtest.h>

#include "outside/renderer/DvdSubpictures.h"
#include "outside/renderer/DvdSubpicturesFixture_test.h"

namespace kq {
namespace {

const char kIndex[] =
    "# VobSub index file, v7\r\n"
    "size: 720x480\r\n"
    "palette: 000000, ff0000, 00ff00, 0000ff, 111111, 222222, 333333, 444444, 555555, 666666, 777777, 888888, "
    "999999, aaaaaa, bbbbbb, cccccc\r\n"
    "id: en, index: 0\r\n"
    "timestamp: 00:00:01:500, filepos: 000000000\r\n"
    "timestamp: 00:01:02:003, filepos: 000001000\r\n"
    "timestamp: garbage\r\n"
    "id: fr, index: 1\r\n"
    "delay: 00:00:02:000\r\n"
    "timestamp: 00:00:01:000, filepos: 000002000\r\n"
    "id: de, index: 2\r\n";

TEST(VobSubIndex, ReadsSizeColoursAndEachLanguagesPictures) {
  VobSubIndex index;
  ASSERT_TRUE(ParseVobSubIndex(kIndex, index));
  EXPECT_EQ(index.width, 720);
  EXPECT_EQ(index.height, 480);
  EXPECT_EQ(index.palette[1], 0xFF0000u);
  EXPECT_EQ(index.palette[15], 0xCCCCCCu);
  // German has no picture: left out; the damaged line is passed over.
  ASSERT_EQ(index.languages.size(), 2u);
  EXPECT_EQ(index.languages[0].code, "en");
  ASSERT_EQ(index.languages[0].entries.size(), 2u);
  // One minute, two seconds and three thousandths: 60000 + 2000 + 3. The last field of a timestamp
  // counts milliseconds, not frames.
  EXPECT_EQ(index.languages[0].entries[1].ms, 62003);
  // File positions are hexadecimal, so the digits 000001000 mean 4096 bytes.
  EXPECT_EQ(index.languages[0].entries[1].filePos, 0x1000);
  EXPECT_EQ(index.languages[1].stream, 1);
  // 1000 from the timestamp plus 2000 from the delay line above it.
  EXPECT_EQ(index.languages[1].entries[0].ms, 3000) << "the language's delay counts";
}

TEST(VobSubIndex, RefusesAnIndexWithoutColoursOrPictures) {
  // The last text has sixteen colours and a picture, but its stream 40 lies beyond the 0-31 a
  // language may have.
  struct Case {
    const char* text;
  } cases[] = {
      {""},
      {"id: en, index: 0\ntimestamp: 00:00:01:000, filepos: 0\n"},                       // no palette
      {"palette: 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\nid: en, index: 0\ntimestamp: 00:00:01:000, filepos: 0\n"},  // 15
      {"palette: 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\nid: en, index: 0\n"},                   // no picture
      {"palette: 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\nid: en, index: 40\ntimestamp: 00:00:01:000, filepos: 0\n"},
  };
  for (const Case& c : cases) {
    VobSubIndex index;
    EXPECT_FALSE(ParseVobSubIndex(c.text, index)) << c.text;
  }
}

// Units where the index says, the second spread over two packs; an entry
// pointing at no unit of its stream is left out.
TEST(VobSubIndex, UnitsAreTakenFromTheirPlaceInTheSubFile) {
  test::FixtureSubpicture small;
  small.rows = {"0110", "1221"};
  test::FixtureSubpicture big;
  big.rows.assign(60, std::string(200, '1'));
  for (size_t y = 0; y < big.rows.size(); y += 2) big.rows[y] = std::string(100, '1') + std::string(100, '2');
  for (size_t y = 1; y < big.rows.size(); y += 3) big.rows[y][size_t(y)] = '3';
  const std::string unitA = test::SubpictureUnitBytes(small), unitB = test::SubpictureUnitBytes(big);
  std::string sub;
  for (const std::string& s : test::SubpicturePacks(unitA, 0, 90000)) sub += s;
  // Taken before the next unit is appended, so it is the offset of that unit's first pack.
  const int64_t second = int64_t(sub.size());
  const auto packs = test::SubpicturePacks(unitB, 0, 180000, unitB.size() / 2 + 1);
  // With a single pack the test would pass without ever joining two payloads.
  ASSERT_GT(packs.size(), 1u);
  for (const std::string& s : packs) sub += s;
  const int64_t other = int64_t(sub.size());
  for (const std::string& s : test::SubpicturePacks(unitA, 1, 270000)) sub += s;

  // The third entry points at packs of stream 1 while this language is stream 0, so it must yield
  // nothing.
  VobSubLanguage en{"en", 0, {{1000, 0}, {2000, second}, {3000, other}}};
  // substr throws when it starts past the end, hence the check; a count that runs over the end is
  // cut short by substr itself.
  const auto units = ReadVobSubUnits(en, [&](int64_t at, size_t n) {
    return at >= int64_t(sub.size()) ? std::string() : sub.substr(size_t(at), n);
  });
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units.at(1000), unitA);
  EXPECT_EQ(units.at(2000), unitB);
  SubpictureImage image;
  // An all-zero palette will do, as only the decoded size is looked at.
  EXPECT_TRUE(DecodeSubpicture(units.at(2000), std::array<uint32_t, 16>{}, image));
  EXPECT_EQ(image.width, 200);
}

}  // namespace
}  // namespace kq
