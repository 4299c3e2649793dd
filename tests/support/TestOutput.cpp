// Linked into every Windows test program. Under Wine a test's output goes to
// a file (tools/wine-run), which the C runtime buffers: a program killed or
// faulting lost all it had printed. Unbuffered, what a test printed is kept,
// and a run that printed nothing at all is one whose program never started.
// The result line at the tests' end lets tools/wine-run tell a fault of
// Wine's own in the process's last moments from the tests' outcome.
#include <cstdio>

#include <gtest/gtest.h>

namespace {

class EndOfTests : public testing::EmptyTestEventListener {
  void OnTestProgramEnd(const testing::UnitTest& tests) override {
    // Not when listing: ctest reads that output as test names.
    if (GTEST_FLAG_GET(list_tests)) return;
    std::printf("kq-test: tests ended with code %d\n", tests.Passed() ? 0 : 1);
  }
};

[[maybe_unused]] const int kUnbuffered = [] {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  testing::UnitTest::GetInstance()->listeners().Append(new EndOfTests);
  return 0;
}();

}  // namespace
