#pragma once
// The middle of a bench's measurements (the upper one of an even count);
// `none` when nothing was measured.
#include <algorithm>
#include <vector>

inline double Median(std::vector<double> v, double none = 0) {
  std::sort(v.begin(), v.end());
  return v.empty() ? none : v[v.size() / 2];
}
