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
  int setTitle = 0;  // the title's number within its set, from 1
  int angles = 1;
  int64_t durationMs = 0;
  std::vector<int64_t> chapterStartsMs;  // the first is 0
};

// The entry program chains of one title set's information file, one a
// title; empty when the bytes are no such file or are damaged. Of an angle
// block only the first angle's cells count towards the times.
std::vector<DvdTitle> ReadTitleSetInfo(std::string_view bytes, int titleSet);

// What the disc's own information file (VIDEO_TS.IFO) says of a title.
struct DvdTitleEntry {
  int titleSet = 0;
  int setTitle = 0;
  int angles = 1;
  int chapters = 0;
};

// The disc's title table; empty when the bytes are no such file or it is
// damaged.
std::vector<DvdTitleEntry> ReadVideoManagerInfo(std::string_view bytes);

// Each title's angle count from the disc's table; titles it does not list
// keep one angle.
void TakeAngles(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table);

// The longest of the titles; the first of equal ones. Null for none.
const DvdTitle* LongestTitle(const std::vector<DvdTitle>& titles);

// A disc's identity from its information files' bytes (VIDEO_TS.IFO, then
// each title set's, in order): the same wherever the disc is read from,
// never negative.
int64_t DiscId(const std::vector<std::string_view>& informationFiles);

}  // namespace kq
