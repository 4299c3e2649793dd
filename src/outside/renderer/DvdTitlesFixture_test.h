#pragma once
// A title set information file as a DVD authoring tool writes it, with only
// the parts a player reads: the header's mark, the program chain table's
// sector and, per chain, its length, program map and cell times.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kq::test {

struct FixtureChain {
  std::vector<int64_t> cellMs;     // each cell's length, whole frames at 25 per second
  std::vector<int> programCells;  // each program's first cell, numbered from 1
  std::vector<std::array<uint8_t, 8>> pre{}, post{};  // the chain's commands
  std::vector<int> cellStill{};  // each cell's still in seconds (else none)
  int still = 0;               // the chain's, after its last cell
  std::vector<std::array<uint8_t, 8>> cell{};  // the chain's cell commands
  std::vector<int> cellCommand{};  // each cell's command number, from 1 (else none)
  bool entry = true;               // the chain a title starts with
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

// cellKinds, when given, holds each chain's cells' first bytes (block mode
// and type); setTitles each chain's title number (else 1); cellSectors each
// chain's cells' first and last sectors (else 0 and 0).
using FixtureSectors = std::vector<std::pair<uint32_t, uint32_t>>;
inline std::string TitleSetIfo(const std::vector<FixtureChain>& chains,
                               const std::vector<std::vector<uint8_t>>& cellKinds = {},
                               const std::vector<int>& setTitles = {},
                               const std::vector<FixtureSectors>& cellSectors = {}) {
  std::string file(2048, '\0');
  file.replace(0, 12, "DVDVIDEO-VTS");
  file.replace(0xCC, 4, IfoBigEndian(1, 4));  // the chain table in sector 1
  std::string table = IfoBigEndian(uint32_t(chains.size()), 2) + std::string(6, '\0');
  std::string bodies;
  const size_t head = 8 + 8 * chains.size();
  for (size_t n = 0; n < chains.size(); ++n) {
    const FixtureChain& c = chains[n];
    const size_t at = head + bodies.size();
    const uint32_t title = n < setTitles.size() ? uint32_t(setTitles[n]) : 1;
    table += IfoBigEndian(((c.entry ? 0x80 : 0) | title) << 24, 4) + IfoBigEndian(uint32_t(at), 4);
    int64_t total = 0;
    for (int64_t ms : c.cellMs) total += ms;
    std::string pgc(0xEC, '\0');
    pgc[2] = char(c.programCells.size());
    pgc[3] = char(c.cellMs.size());
    pgc.replace(4, 4, IfoTime(total));
    pgc[0xA2] = char(c.still);
    if (!c.pre.empty() || !c.post.empty() || !c.cell.empty()) {
      pgc.replace(0xE4, 2, IfoBigEndian(uint32_t(pgc.size()), 2));
      pgc += IfoBigEndian(uint32_t(c.pre.size()), 2) + IfoBigEndian(uint32_t(c.post.size()), 2) +
             IfoBigEndian(uint32_t(c.cell.size()), 2) + std::string(2, '\0');
      for (const auto* list : {&c.pre, &c.post, &c.cell})
        for (const auto& command : *list) pgc.append(reinterpret_cast<const char*>(command.data()), 8);
    }
    const size_t map = pgc.size();
    for (int cell : c.programCells) pgc += char(cell);
    while (pgc.size() % 2) pgc += '\0';
    const size_t cells = pgc.size();
    for (size_t i = 0; i < c.cellMs.size(); ++i) {
      const uint8_t kind = n < cellKinds.size() && i < cellKinds[n].size() ? cellKinds[n][i] : 0;
      const auto sectors = n < cellSectors.size() && i < cellSectors[n].size() ? cellSectors[n][i]
                                                                               : std::pair<uint32_t, uint32_t>{};
      const char still = char(i < c.cellStill.size() ? c.cellStill[i] : 0);
      const char command = char(i < c.cellCommand.size() ? c.cellCommand[i] : 0);
      pgc += std::string(1, char(kind)) + std::string(1, '\0') + still + command + IfoTime(c.cellMs[i]) +
             IfoBigEndian(sectors.first, 4) + std::string(8, '\0') + IfoBigEndian(sectors.second, 4);
    }
    pgc.replace(0xE6, 2, IfoBigEndian(uint32_t(map), 2));
    pgc.replace(0xE8, 2, IfoBigEndian(uint32_t(cells), 2));
    bodies += pgc;
  }
  return file + table + bodies;
}

// The header's stream attributes: the video's two bytes, each audio
// stream's first two bytes and language (empty: none stated), each
// subpicture stream's language.
struct FixtureAudio {
  uint8_t coding;   // coding in the top three bits
  uint8_t details;  // sample rate in bits 5-4, channels - 1 in bits 2-0
  std::string language;
};
inline std::string WithStreams(std::string ifo, uint16_t video, const std::vector<FixtureAudio>& audio,
                               const std::vector<std::string>& subtitles) {
  ifo.replace(0x200, 2, IfoBigEndian(video, 2));
  ifo.replace(0x202, 2, IfoBigEndian(uint32_t(audio.size()), 2));
  for (size_t i = 0; i < audio.size(); ++i) {
    const FixtureAudio& a = audio[i];
    const uint8_t stated = a.language.empty() ? 0 : 0x04;
    std::string attr{char(a.coding | stated), char(a.details)};
    attr += a.language.empty() ? std::string(2, '\0') : a.language.substr(0, 2);
    attr += std::string(4, '\0');
    ifo.replace(0x204 + 8 * i, 8, attr);
  }
  ifo.replace(0x254, 2, IfoBigEndian(uint32_t(subtitles.size()), 2));
  for (size_t i = 0; i < subtitles.size(); ++i) {
    std::string attr{char(subtitles[i].empty() ? 0 : 1), '\0'};
    attr += subtitles[i].empty() ? std::string(2, '\0') : subtitles[i].substr(0, 2);
    attr += std::string(2, '\0');
    ifo.replace(0x256 + 6 * i, 6, attr);
  }
  return ifo;
}

// A chain's 16 subpicture colours (0x00YYCrCb each) in its colour table.
inline std::string WithPalette(std::string ifo, size_t chain, const std::array<uint32_t, 16>& colours) {
  const size_t entry = 2048 + 8 + 8 * chain + 4;
  const size_t pgc = 2048 + (size_t(uint8_t(ifo[entry])) << 24 | size_t(uint8_t(ifo[entry + 1])) << 16 |
                             size_t(uint8_t(ifo[entry + 2])) << 8 | size_t(uint8_t(ifo[entry + 3])));
  for (size_t i = 0; i < colours.size(); ++i) ifo.replace(pgc + 0xA4 + 4 * i, 4, IfoBigEndian(colours[i], 4));
  return ifo;
}

// A chain's subpicture control table: for each stream of the header's list,
// the substream that carries it (the same for every way of showing); -1
// for a stream the chain does not have.
inline std::string WithSubpictureSubstreams(std::string ifo, size_t chain, const std::vector<int>& substreams) {
  const size_t entry = 2048 + 8 + 8 * chain + 4;
  const size_t pgc = 2048 + (size_t(uint8_t(ifo[entry])) << 24 | size_t(uint8_t(ifo[entry + 1])) << 16 |
                             size_t(uint8_t(ifo[entry + 2])) << 8 | size_t(uint8_t(ifo[entry + 3])));
  for (size_t i = 0; i < substreams.size(); ++i) {
    const uint32_t id = uint32_t(substreams[i]) & 0x1F;
    const uint32_t v = substreams[i] < 0 ? 0 : 0x80000000u | id << 24 | id << 16 | id << 8 | id;
    ifo.replace(pgc + 0x1C + 4 * i, 4, IfoBigEndian(v, 4));
  }
  return ifo;
}

// A chain's audio control table: for each audio stream of the header's
// list, the number of the stream that carries it; -1 for a stream the
// chain does not have.
inline std::string WithAudioStreamNumbers(std::string ifo, size_t chain, const std::vector<int>& numbers) {
  const size_t entry = 2048 + 8 + 8 * chain + 4;
  const size_t pgc = 2048 + (size_t(uint8_t(ifo[entry])) << 24 | size_t(uint8_t(ifo[entry + 1])) << 16 |
                             size_t(uint8_t(ifo[entry + 2])) << 8 | size_t(uint8_t(ifo[entry + 3])));
  for (size_t i = 0; i < numbers.size(); ++i) {
    const uint32_t v = numbers[i] < 0 ? 0 : 0x8000u | (uint32_t(numbers[i]) & 7) << 8;
    ifo.replace(pgc + 0x0C + 2 * i, 2, IfoBigEndian(v, 2));
  }
  return ifo;
}

struct FixtureTitle {
  int titleSet;
  int setTitle;
  int angles;
  int chapters;
};

// The disc's own information file with its title table in sector 1.
inline std::string VideoManagerIfo(const std::vector<FixtureTitle>& titles) {
  std::string file(2048, '\0');
  file.replace(0, 12, "DVDVIDEO-VMG");
  file.replace(0xC4, 4, IfoBigEndian(1, 4));
  std::string table = IfoBigEndian(uint32_t(titles.size()), 2) + std::string(2, '\0') +
                      IfoBigEndian(uint32_t(8 + 12 * titles.size() - 1), 4);
  for (const FixtureTitle& t : titles)
    table += std::string{char(0x3C), char(t.angles)} + IfoBigEndian(uint32_t(t.chapters), 2) +
             std::string(2, '\0') + std::string{char(t.titleSet), char(t.setTitle)} + IfoBigEndian(0, 4);
  return file + table;
}

// A title's stream cut into n files as a disc cuts it, at whole sectors.
inline std::vector<std::string> VobParts(const std::string& stream, size_t n) {
  std::vector<std::string> parts;
  const size_t step = (stream.size() / n + 2047) / 2048 * 2048;
  for (size_t at = 0; at < stream.size(); at += step) parts.push_back(stream.substr(at, step));
  return parts;
}

}  // namespace kq::test
