#pragma once
// A title set information file as a DVD authoring tool writes it, with only
// the parts a player reads: the header's mark, the program chain table's
// sector and, per chain, its length, program map and cell times.
#include <cstdint>
#include <string>
#include <vector>

namespace kq::test {

struct FixtureChain {
  std::vector<int64_t> cellMs;     // each cell's length, whole frames at 25 per second
  std::vector<int> programCells;  // each program's first cell, numbered from 1
};

inline std::string IfoBigEndian(uint32_t v, int n) {
  std::string b;
  for (int i = n - 1; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
  return b;
}

// Hours, minutes, seconds and frames in BCD; 25 frames per second.
inline std::string IfoTime(int64_t ms) {
  auto bcd = [](int64_t v) { return char(((v / 10) << 4) | (v % 10)); };
  std::string t;
  t += bcd(ms / 3600000);
  t += bcd(ms / 60000 % 60);
  t += bcd(ms / 1000 % 60);
  t += char(0x40 | bcd(ms % 1000 / 40));
  return t;
}

inline std::string TitleSetIfo(const std::vector<FixtureChain>& chains) {
  std::string file(2048, '\0');
  file.replace(0, 12, "DVDVIDEO-VTS");
  file.replace(0xCC, 4, IfoBigEndian(1, 4));  // the chain table in sector 1
  std::string table = IfoBigEndian(uint32_t(chains.size()), 2) + std::string(6, '\0');
  std::string bodies;
  const size_t head = 8 + 8 * chains.size();
  for (const FixtureChain& c : chains) {
    const size_t at = head + bodies.size();
    table += IfoBigEndian(0x81000000, 4) + IfoBigEndian(uint32_t(at), 4);
    int64_t total = 0;
    for (int64_t ms : c.cellMs) total += ms;
    std::string pgc(0xEC, '\0');
    pgc[2] = char(c.programCells.size());
    pgc[3] = char(c.cellMs.size());
    pgc.replace(4, 4, IfoTime(total));
    const size_t map = pgc.size();
    for (int cell : c.programCells) pgc += char(cell);
    while (pgc.size() % 2) pgc += '\0';
    const size_t cells = pgc.size();
    for (int64_t ms : c.cellMs) pgc += std::string(4, '\0') + IfoTime(ms) + std::string(16, '\0');
    pgc.replace(0xE6, 2, IfoBigEndian(uint32_t(map), 2));
    pgc.replace(0xE8, 2, IfoBigEndian(uint32_t(cells), 2));
    bodies += pgc;
  }
  return file + table + bodies;
}

}  // namespace kq::test
