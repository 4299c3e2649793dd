#pragma once
// The titles of a DVD-Video folder as its title set files (VTS_nn_0.IFO)
// list them: each program chain's length and the starts of its programs,
// the chapters a player offers.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kq {

struct DvdTitle {
  int titleSet = 0;  // nn of VTS_nn_0.IFO
  int64_t durationMs = 0;
  std::vector<int64_t> chapterStartsMs;  // the first is 0
};

// The program chains of one title set's information file; empty when the
// bytes are no such file or are damaged.
std::vector<DvdTitle> ReadTitleSetInfo(std::string_view bytes, int titleSet);

// The longest of the titles; the first of equal ones. Null for none.
const DvdTitle* LongestTitle(const std::vector<DvdTitle>& titles);

// A disc's identity from its information files' bytes (VIDEO_TS.IFO, then
// each title set's, in order): the same wherever the disc is read from,
// never negative.
int64_t DiscId(const std::vector<std::string_view>& informationFiles);

}  // namespace kq
