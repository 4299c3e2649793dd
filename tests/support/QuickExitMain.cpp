// The test main of programs that build DirectShow graphs in-process.
// Wine's GStreamer threads can fault while such a process tears down, after
// every graph is released and every result is written; that fault is not the
// code under test. The program ends without the tear-down and says so on its
// last line, which tools/wine-run reads to tell this fault from a real crash.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  // Not when listing: ctest reads that output as test names.
  if (!GTEST_FLAG_GET(list_tests)) std::printf("kq-test: ending with code %d\n", rc);
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
  return rc;
}
