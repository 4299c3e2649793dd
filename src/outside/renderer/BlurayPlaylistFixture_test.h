#pragma once
// A movie playlist file as a Blu-ray authoring tool writes it, with only the
// parts a player reads: the header's mark and addresses, the play items'
// clips and times, and the marks.
#include <cstdint>
#include <string>
#include <vector>

namespace kq::test {

struct FixturePlayItem {
  std::string clip;  // five digits
  int64_t inMs = 0, outMs = 0;
};

struct FixtureMark {
  int kind = 1;  // 1 entry mark (a chapter), 2 link point
  int item = 0;
  int64_t atMs = 0;  // in the clip's own time
};

inline std::string MplsBigEndian(uint32_t v, int n) {
  std::string b;
  for (int i = n - 1; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
  return b;
}

inline std::string MplsFile(const std::vector<FixturePlayItem>& items, const std::vector<FixtureMark>& marks) {
  auto ticks = [](int64_t ms) { return MplsBigEndian(uint32_t(ms * 45), 4); };
  std::string list;
  list += MplsBigEndian(0, 2) + MplsBigEndian(uint32_t(items.size()), 2) + MplsBigEndian(0, 2);
  for (const FixturePlayItem& i : items) {
    // Clip name, codec, flags, STC id, times, then the rest of a real item (UO mask, still, stream table).
    std::string body = i.clip + "M2TS" + std::string(3, '\0') + ticks(i.inMs) + ticks(i.outMs) + std::string(12, '\0');
    list += MplsBigEndian(uint32_t(body.size()), 2) + body;
  }
  std::string markList = MplsBigEndian(uint32_t(marks.size()), 2);
  for (const FixtureMark& m : marks)
    markList += std::string(1, '\0') + char(m.kind) + MplsBigEndian(uint32_t(m.item), 2) + ticks(m.atMs) +
                MplsBigEndian(0xFFFF, 2) + MplsBigEndian(0, 4);
  const uint32_t listAt = 40;  // after the header and the application info a real file holds
  const uint32_t marksAt = listAt + 4 + uint32_t(list.size());
  std::string file = "MPLS0200" + MplsBigEndian(listAt, 4) + MplsBigEndian(marksAt, 4) + MplsBigEndian(0, 4);
  file.resize(listAt, '\0');
  file += MplsBigEndian(uint32_t(list.size()), 4) + list;
  file += MplsBigEndian(uint32_t(markList.size()), 4) + markList;
  return file;
}

}  // namespace kq::test
