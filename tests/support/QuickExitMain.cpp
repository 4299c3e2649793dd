// The test main of programs that build DirectShow graphs in-process.
// Wine's GStreamer threads can fault while such a process tears down, after
// every graph is released and every result is written; that fault is not the
// code under test, so the program ends without the tear-down.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
  return rc;
}
