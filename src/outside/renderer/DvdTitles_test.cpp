#include "outside/renderer/DvdTitles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "outside/renderer/DvdTitlesFixture_test.h"

namespace kq {
namespace {

using test::TitleSetIfo;

std::string Ascii(const wchar_t* w) {
  std::string s;
  for (; *w; ++w) s += char(*w);
  return s;
}

TEST(DvdTitles, ChainsGiveLengthsAndChapterStartsFromTheirCells) {
  // A short trailer, then the feature of four cells in three programs.
  const std::string ifo = TitleSetIfo({{{12000}, {1}}, {{600000, 1200000, 40, 1800000}, {1, 2, 4}}});
  const auto titles = ReadTitleSetInfo(ifo, 3);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].durationMs, 12000);
  EXPECT_EQ(titles[0].chapterStartsMs, std::vector<int64_t>{0});
  EXPECT_EQ(titles[1].titleSet, 3);
  EXPECT_EQ(titles[1].durationMs, 3600040);
  EXPECT_EQ(titles[1].chapterStartsMs, (std::vector<int64_t>{0, 600000, 1800040}));
  ASSERT_NE(LongestTitle(titles), nullptr);
  EXPECT_EQ(LongestTitle(titles)->durationMs, 3600040);
}

// A title's chain keeps its commands, each cell's end and still, and its
// own still: what runs when the title plays out.
TEST(DvdTitles, ChainsKeepTheirCommandsStillsAndCellEnds) {
  const std::array<uint8_t, 8> callMenu{0x30, 0x08, 0, 0, 0x01, 0x83, 0, 0};
  const std::array<uint8_t, 8> setG1{0x71, 0, 0, 0x01, 0, 0x05, 0, 0};
  const std::array<uint8_t, 8> linkCell3{0x20, 0x07, 0, 0, 0, 0, 0, 0x03};
  test::FixtureChain feature{{5000, 20000, 1000}, {1, 2}, {setG1}, {callMenu}, {3, 0, 255}, 7, {linkCell3, callMenu},
                             {0, 2, 1}};
  const auto titles = ReadTitleSetInfo(TitleSetIfo({{{12000}, {1}}, feature}, {}, {1, 2}), 1);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].chain, 1);
  EXPECT_TRUE(titles[0].pre.empty());
  EXPECT_TRUE(titles[0].post.empty());
  EXPECT_EQ(titles[0].cellStill, std::vector<int>{0});
  EXPECT_EQ(titles[0].stillSeconds, 0);
  const DvdTitle& t = titles[1];
  EXPECT_EQ(t.chain, 2);
  EXPECT_EQ(t.pre, std::vector<DvdCommand>{setG1});
  EXPECT_EQ(t.post, std::vector<DvdCommand>{callMenu});
  EXPECT_EQ(t.cellEndsMs, (std::vector<int64_t>{5000, 25000, 26000}));
  EXPECT_EQ(t.cellStill, (std::vector<int>{3, 0, 255}));
  EXPECT_EQ(t.stillSeconds, 7);
  EXPECT_EQ(t.chapterStartsMs, (std::vector<int64_t>{0, 5000}));
  EXPECT_EQ(t.cellCommands, (std::vector<DvdCommand>{linkCell3, callMenu}));
  EXPECT_EQ(t.cellCommand, (std::vector<int>{0, 2, 1}));
}

// A title with two angles: its second angle's cells run beside the first's
// and add no time. Only a title's entry chain is a title; the others are
// the chains commands may link to.
TEST(DvdTitles, AngleBlocksAndChainsThatStartNoTitle) {
  // Cells: intro, angle block (first, other, last), ending.
  const std::string ifo = TitleSetIfo({{{10000, 20000, 20000, 20000, 5000}, {1, 2, 5}}, {{90000}, {1}}},
                                      {{0x00, 0x50, 0x90, 0xD0, 0x00}}, {2, 1});
  std::string notEntry = ifo;
  notEntry[2048 + 8 + 8] = 0x01;  // the second chain continues title 1
  const auto titles = ReadTitleSetInfo(ifo, 1);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].setTitle, 2);
  EXPECT_EQ(titles[0].chapterStartsMs, (std::vector<int64_t>{0, 10000, 30000}));
  EXPECT_EQ(ReadTitleSetInfo(notEntry, 1).size(), 1u);
  EXPECT_TRUE(ReadLinkedChains(ifo, 1).empty());
  const auto linked = ReadLinkedChains(notEntry, 1);
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0].chain, 2);
  EXPECT_EQ(linked[0].setTitle, 0);
  EXPECT_EQ(linked[0].titleSet, 1);
  EXPECT_EQ(linked[0].cellEndsMs, std::vector<int64_t>{90000});

  // The disc's table: title 1 is set 1's second title, with three angles.
  const auto table = ReadVideoManagerInfo(test::VideoManagerIfo({{1, 2, 3, 3}, {1, 1, 1, 1}, {2, 1, 0, 1}}));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].titleSet, 1);
  EXPECT_EQ(table[0].setTitle, 2);
  EXPECT_EQ(table[0].chapters, 3);
  EXPECT_EQ(table[2].angles, 1) << "no angle at all reads as one";
  auto withAngles = titles;
  TakeAngles(withAngles, table);
  EXPECT_EQ(withAngles[0].angles, 3);
  EXPECT_EQ(withAngles[1].angles, 1);

  const std::string cut = test::VideoManagerIfo({{1, 1, 2, 1}});
  EXPECT_TRUE(ReadVideoManagerInfo(cut.substr(0, cut.size() - 5)).empty());
  EXPECT_TRUE(ReadVideoManagerInfo(ifo).empty()) << "a title set's file is no disc table";
  EXPECT_TRUE(ReadVideoManagerInfo(std::string(2048, '\0')).empty());
}

// The titles go in the disc table's order; titles it leaves out follow in
// the order they were read, and a title the table names twice comes once.
TEST(DvdTitles, TitlesTakeTheDiscTablesOrder) {
  auto title = [](int set, int number) {
    DvdTitle t;
    t.titleSet = set;
    t.setTitle = number;
    return t;
  };
  const std::vector<DvdTitle> read{title(1, 1), title(1, 2), title(2, 1)};
  struct Case {
    const char* what;
    std::vector<DvdTitleEntry> table;
    std::vector<std::pair<int, int>> order;
  } cases[] = {
      {"no table", {}, {{1, 1}, {1, 2}, {2, 1}}},
      {"the table's order", {{2, 1}, {1, 2}, {1, 1}}, {{2, 1}, {1, 2}, {1, 1}}},
      {"left out go last", {{2, 1}}, {{2, 1}, {1, 1}, {1, 2}}},
      {"named twice, and a title no set holds", {{1, 2}, {1, 2}, {3, 1}}, {{1, 2}, {1, 1}, {2, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<DvdTitle> titles = read;
    OrderByTable(titles, c.table);
    std::vector<std::pair<int, int>> got;
    for (const DvdTitle& t : titles) got.emplace_back(t.titleSet, t.setTitle);
    EXPECT_EQ(got, c.order) << c.what;
  }
}

// Each angle plays the cells outside the blocks and its own cell of each
// block; cells that do not tell their sectors give nothing to read.
TEST(DvdTitles, AnglesReadTheirOwnCellsSectors) {
  // Intro (sectors 0-9), a block of two angles (10-19, 20-29), ending (30-39).
  const test::FixtureSectors sectors{{0, 9}, {10, 19}, {20, 29}, {30, 39}};
  const std::vector<uint8_t> kinds{0x00, 0x50, 0xD0, 0x00};
  auto title = [&](const test::FixtureSectors& s, const std::vector<uint8_t>& k) {
    const auto titles = ReadTitleSetInfo(TitleSetIfo({{{1000, 2000, 2000, 1000}, {1, 2}}}, {k}, {}, {s}), 1);
    return titles.size() == 1 ? titles[0] : DvdTitle{};
  };
  const DvdTitle two = title(sectors, kinds);
  ASSERT_EQ(two.cells.size(), 4u);
  EXPECT_EQ(two.cells[2], (DvdCell{20, 29, 2}));
  using Runs = std::vector<DvdSectors>;
  struct Case {
    const char* what;
    test::FixtureSectors sectors;
    std::vector<uint8_t> kinds;
    int angle;
    Runs runs;
  } cases[] = {
      {"first angle: touching cells joined", sectors, kinds, 0, {{0, 19}, {30, 39}}},
      {"second angle", sectors, kinds, 1, {{0, 9}, {20, 39}}},
      {"no third angle", sectors, kinds, 2, {}},
      {"no block: every cell", sectors, {0, 0, 0, 0}, 0, {{0, 39}}},
      {"sectors not told", {}, kinds, 0, {}},
      {"no block, sectors not told", {}, {0, 0, 0, 0}, 0, {}},
      {"a cell ending before it starts", {{0, 9}, {19, 10}, {20, 29}, {30, 39}}, kinds, 0, {}},
      {"a cell going back", {{0, 9}, {10, 19}, {20, 29}, {5, 39}}, kinds, 1, {}},
      {"a block without its first cell", sectors, {0x00, 0x90, 0xD0, 0x00}, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AngleSectors(title(c.sectors, c.kinds), c.angle), c.runs) << c.what;
}

TEST(DvdTitles, FramesCountAtTheRateTheTimeStates) {
  std::string ifo = TitleSetIfo({{{1000}, {1}}});
  // 0:00:01 and 15 frames at 30 per second.
  const size_t pgc = 2048 + 16;
  ifo[pgc + 4 + 3] = char(0xC0 | 0x15);
  const auto titles = ReadTitleSetInfo(ifo, 1);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].durationMs, 1500);
}

TEST(DvdTitles, OtherAndDamagedFilesGiveNoTitles) {
  const std::string ifo = TitleSetIfo({{{1000, 2000}, {1, 2}}});
  EXPECT_TRUE(ReadTitleSetInfo("", 1).empty());
  EXPECT_TRUE(ReadTitleSetInfo(std::string(4096, 'x'), 1).empty());
  EXPECT_TRUE(ReadTitleSetInfo(ifo.substr(0, ifo.size() - 30), 1).empty()) << "cells cut off";
  std::string badCell = ifo;
  badCell[2048 + 16 + 0xEC + 1] = 9;  // a program starting at a cell that is not there
  EXPECT_TRUE(ReadTitleSetInfo(badCell, 1).empty());
  EXPECT_EQ(LongestTitle({}), nullptr);
}

// A PAL 16:9 set with AC-3 5.1 in English, stereo PCM at 96 kHz with no
// language, MPEG sound, DTS and a coding no player names; two subtitles.
TEST(DvdTitles, TitleSetHeaderNamesItsStreams) {
  const std::string ifo = test::WithStreams(TitleSetIfo({{{1000}, {1}}}), 0x5C00,
                                            {{0x00, 0x05, "EN"}, {0x80, 0x11, ""}, {0x40, 0x01, "de"},
                                             {0xC0, 0x05, "fr"}, {0xE0, 0x01, "1x"}},
                                            {"en", ""});
  const DvdStreams s = ReadTitleSetStreams(ifo);
  EXPECT_EQ(s.videoFormat, "MPEG-2 Video");
  EXPECT_EQ(s.standard, "PAL");
  EXPECT_EQ(s.width, 720);
  EXPECT_EQ(s.height, 576);
  EXPECT_DOUBLE_EQ(s.aspect, 16.0 / 9.0);
  EXPECT_DOUBLE_EQ(s.frameRate, 25.0);
  const std::vector<DvdAudioStream> audio{{"AC-3", 6, 48000, "en"},
                                          {"PCM", 2, 96000, ""},
                                          {"MPEG Audio", 2, 48000, "de"},
                                          {"DTS", 6, 48000, "fr"},
                                          {"", 2, 48000, ""}};  // letters only
  EXPECT_EQ(s.audio, audio);
  EXPECT_EQ(s.subtitleLanguages, (std::vector<std::string>{"en", ""}));

  // NTSC MPEG-1 at 352x240 and 4:3, no sound or subtitles.
  const DvdStreams small = ReadTitleSetStreams(test::WithStreams(TitleSetIfo({{{1000}, {1}}}), 0x0018, {}, {}));
  EXPECT_EQ(small.videoFormat, "MPEG-1 Video");
  EXPECT_EQ(small.standard, "NTSC");
  EXPECT_EQ(small.width, 352);
  EXPECT_EQ(small.height, 240);
  EXPECT_DOUBLE_EQ(small.aspect, 4.0 / 3.0);
  EXPECT_NEAR(small.frameRate, 29.97, 0.01);
  EXPECT_TRUE(small.audio.empty());
}

TEST(DvdTitles, StreamCountsPastADiscsLimitsOrOtherFilesGiveNoStreams) {
  std::string ifo = TitleSetIfo({{{1000}, {1}}});
  EXPECT_TRUE(ReadTitleSetStreams(std::string(4096, 'x')).videoFormat.empty());
  EXPECT_TRUE(ReadTitleSetStreams(ifo.substr(0, 1000)).videoFormat.empty());
  ifo[0x203] = 9;  // nine audio streams: a disc holds eight
  EXPECT_TRUE(ReadTitleSetStreams(ifo).videoFormat.empty());
  ifo[0x203] = 0;
  ifo[0x255] = 33;
  EXPECT_TRUE(ReadTitleSetStreams(ifo).videoFormat.empty());
}

TEST(DvdTitles, ThePreferredLanguagePicksItsFirstStream) {
  const std::vector<std::string> streams{"en", "de", "", "de", "iw"};
  const struct {
    const wchar_t* name;
    int stream;
  } cases[] = {{L"German", 1},  {L"english", 0}, {L"Hebrew", 4},  // an old disc's code for it
               {L"French", -1}, {L"Default", -1}, {L"Klingon", -1}, {L"", -1}};
  for (const auto& c : cases) EXPECT_EQ(PreferredStream(streams, c.name), c.stream) << Ascii(c.name);
  // Every name but the first has a two-letter code.
  ASSERT_GT(DiscLanguages().size(), 1u);
  EXPECT_STREQ(DiscLanguages()[0].name, L"Default");
  for (const DiscLanguage& l : DiscLanguages().subspan(1)) EXPECT_EQ(std::strlen(l.code), 2u) << Ascii(l.name);
}

// The header's streams in the order it lists them; the chain's table says
// which substream carries each.
TEST(DvdTitles, TheChainsTableMapsSubpictureStreamsToSubstreams) {
  const std::string ifo =
      test::WithSubpictureSubstreams(test::TitleSetIfo({{{1000}, {1}}, {{2000}, {1}}}), 1, {3, -1, 0});
  const auto titles = ReadTitleSetInfo(ifo, 1);
  ASSERT_EQ(titles.size(), 2u);
  struct Case {
    int stream, substream;
  } cases[] = {{0, 3}, {1, -1}, {2, 0}, {3, -1}, {31, -1}, {32, -1}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(SubpictureSubstream(titles[1].subpictureControl, c.stream, false), c.substream) << c.stream;
  // Wide pictures take the substream of the entry's second byte.
  std::array<uint32_t, 32> control{};
  control[0] = 0x85060000;
  EXPECT_EQ(SubpictureSubstream(control, 0, false), 5);
  EXPECT_EQ(SubpictureSubstream(control, 0, true), 6);
  // A table that marks nothing there (the first chain's) carries each in its own number.
  EXPECT_EQ(SubpictureSubstream(titles[0].subpictureControl, 2, false), 2);
  EXPECT_EQ(SubpictureSubstream(titles[0].subpictureControl, 32, false), -1);
}

// The chain's audio table says which stream carries each stream the header
// lists: the splitter's streams go by those numbers, and a stream the table
// marks absent has no place.
TEST(DvdTitles, TheChainsTablePlacesAudioStreamsByTheirCarryingNumbers) {
  const std::string ifo = test::WithAudioStreamNumbers(test::TitleSetIfo({{{1000}, {1}}, {{2000}, {1}}}), 1, {1, 0});
  const auto titles = ReadTitleSetInfo(ifo, 1);
  ASSERT_EQ(titles.size(), 2u);
  const DvdAudioStream ac3{"AC-3", 2, 48000, ""}, mpeg{"MPEG Audio", 2, 48000, ""};
  EXPECT_EQ(AudioStreamPlaces(titles[1].audioControl, {ac3, ac3}), (std::vector<int>{1, 0}));
  // A table that marks nothing there (the first chain's): each in its own place.
  EXPECT_EQ(AudioStreamPlaces(titles[0].audioControl, {ac3, ac3, ac3}), (std::vector<int>{0, 1, 2}));

  const auto entry = [](int number) { return uint16_t(number < 0 ? 0 : 0x8000 | number << 8); };
  struct Case {
    const char* name;
    std::vector<int> numbers;
    std::vector<DvdAudioStream> audio;
    std::vector<int> places;
  } cases[] = {
      {"gaps close up", {2, 5, 0}, {ac3, ac3, ac3}, {1, 2, 0}},
      {"absent", {1, -1, 0}, {ac3, ac3, ac3}, {1, -1, 0}},
      {"one carrier for two", {0, 0, 1}, {ac3, ac3, ac3}, {0, 0, 1}},
      {"same number, other coding", {0, 0}, {ac3, mpeg}, {0, 1}},
  };
  for (const Case& c : cases) {
    std::array<uint16_t, 8> control{};
    for (size_t i = 0; i < c.numbers.size(); ++i) control[i] = entry(c.numbers[i]);
    EXPECT_EQ(AudioStreamPlaces(control, c.audio), c.places) << c.name;
  }
  // Other bits of the entry are no part of the number.
  std::array<uint16_t, 8> control{};
  control[0] = 0x8000 | 0x0100 | 0x0055;
  EXPECT_EQ(AudioStreamPlaces(control, {ac3, ac3}), (std::vector<int>{0, -1}));
}

// The identity follows the files' bytes and their order, and how they split.
TEST(DvdTitles, DiscIdFollowsTheInformationFilesBytes) {
  const std::string menu(2048, 'm'), set = TitleSetIfo({{{1000}, {1}}});
  const int64_t id = DiscId({menu, set});
  EXPECT_GE(id, 0);
  EXPECT_EQ(DiscId({std::string(menu), std::string(set)}), id);
  std::string changed = set;
  changed.back() ^= 1;
  EXPECT_NE(DiscId({menu, changed}), id);
  EXPECT_NE(DiscId({set, menu}), id);
  EXPECT_NE(DiscId({"ab", "c"}), DiscId({"a", "bc"}));
  EXPECT_NE(DiscId({}), DiscId({""}));
}

}  // namespace
}  // namespace kq
