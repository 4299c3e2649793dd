#pragma once
// A Blu-ray movie playlist file (BDMV\PLAYLIST\nnnnn.mpls): the clips it
// plays one after another and its chapter marks. Times on disc count
// 45,000 ticks a second; here they are milliseconds of the playlist.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

struct BlurayPlayItem {
  std::string clip;  // "00001": the stream file BDMV\STREAM\00001.m2ts
  int64_t inMs = 0, outMs = 0;  // the part of the clip played
  bool operator==(const BlurayPlayItem&) const = default;
};

struct BlurayPlaylist {
  std::vector<BlurayPlayItem> items;
  std::vector<int64_t> chapterStartsMs;  // entry marks, from the playlist's start
  int64_t DurationMs() const;
};

// False when the bytes are no playlist file or are damaged.
bool ReadBlurayPlaylist(std::string_view bytes, BlurayPlaylist& out);

}  // namespace kq
