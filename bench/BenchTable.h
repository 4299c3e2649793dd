#pragma once
// One row of ./kq bench's table, printed for the kq script to gather:
//   @row <metric> <KQ> <anchor> <unit> <goal>
// goal: "ratio<=X" (KQ/anchor at most X), "below X" (KQ under X),
// "plus<=X" (KQ - anchor at most X), "within X%" (|KQ/anchor - 1| at most X%)
// or "-" (a figure with no goal).
#include <cstdio>

inline void BenchRow(const char* metric, double kq, double anchor, const char* unit, const char* goal) {
  std::printf("@row\t%s\t%.3f\t%.3f\t%s\t%s\n", metric, kq, anchor, unit, goal);
  std::fflush(stdout);
}
