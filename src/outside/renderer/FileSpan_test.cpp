#include "outside/renderer/FileSpan.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(FileSpan, ReadsLandInThePartsThatHoldThem) {
  const std::vector<int64_t> sizes{100, 0, 50, 30};
  EXPECT_EQ(SpanLength(sizes), 180);
  EXPECT_EQ(SpanLength({}), 0);
  EXPECT_EQ(SpanLength({10, -5}), 10);
  struct Case {
    int64_t offset, length;
    std::vector<SpanPiece> pieces;
  } cases[] = {
      {0, 10, {{0, 0, 10}}},
      {95, 10, {{0, 95, 5}, {2, 0, 5}}},  // across the cut, past the empty part
      {100, 50, {{2, 0, 50}}},
      {140, 100, {{2, 40, 10}, {3, 0, 30}}},  // cut at the stream's end
      {0, 180, {{0, 0, 100}, {2, 0, 50}, {3, 0, 30}}},
      {180, 1, {}},
      {500, 1, {}},
      {-1, 10, {}},
      {10, 0, {}},
      {10, -4, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpanPieces(sizes, c.offset, c.length), c.pieces) << c.offset << "+" << c.length;
  EXPECT_TRUE(SpanPieces({}, 0, 10).empty());
}

// A title's cells out of its set: runs of the whole stream read as one.
TEST(FileSpan, RunsReadAsOneStreamLandInTheWholeStream) {
  const std::vector<SpanRun> runs{{4096, 100}, {0, 0}, {10000, 50}};
  EXPECT_EQ(RunsLength(runs), 150);
  struct Case {
    int64_t offset, length;
    std::vector<SpanRun> pieces;
  } cases[] = {
      {0, 10, {{4096, 10}}},
      {95, 10, {{4191, 5}, {10000, 5}}},  // across the gap, past the empty run
      {120, 100, {{10020, 30}}},          // cut at the last run's end
      {150, 1, {}},
      {-1, 10, {}},
      {10, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunPieces(runs, c.offset, c.length), c.pieces) << c.offset << "+" << c.length;
}

}  // namespace
}  // namespace kq
