#pragma once
// Subpicture units and the program-stream packs that carry them, written as
// a DVD authoring tool writes them: each line run-length coded, the two
// fields apart, a control sequence to start and one to stop.
#include <cstdint>
#include <string>
#include <vector>

namespace kq::test {

// Pixel values 0-3, a string a row.
using FixtureRows = std::vector<std::string>;

inline void PutNibble(std::string& out, bool& half, uint32_t v) {
  if (!half) out += char(v << 4);
  else out.back() = char(uint8_t(out.back()) | v);
  half = !half;
}

// One line: runs of equal values, the last one "to the end of the line".
inline void EncodeLine(std::string& out, const std::string& row) {
  bool half = false;
  for (size_t x = 0; x < row.size();) {
    size_t n = 1;
    while (x + n < row.size() && row[x + n] == row[x] && n < 255) ++n;
    const uint32_t value = uint32_t(row[x] - '0');
    const uint32_t code = x + n == row.size() ? value : uint32_t(n << 2 | value);
    const int nibbles = x + n == row.size() ? 4 : n < 4 ? 1 : n < 16 ? 2 : n < 64 ? 3 : 4;
    for (int i = nibbles - 1; i >= 0; --i) PutNibble(out, half, (code >> (4 * i)) & 0xF);
    x += n;
  }
}

struct FixtureSubpicture {
  int x = 0, y = 0;
  FixtureRows rows;          // characters '0'-'3'
  uint16_t colours = 0x3210;  // palette index for values 3, 2, 1, 0 (a nibble each)
  uint16_t alphas = 0xFFF0;   // opacity 0-15 for values 3, 2, 1, 0
  uint16_t startDelay = 0;    // in units of 1,024 ticks of 90 kHz
  int stopDelay = -1;         // -1: no stop
  bool forced = false;
};

inline std::string Be16(uint32_t v) { return std::string{char(v >> 8), char(v & 0xFF)}; }

// A colour change command's lines: from firstLine to lastLine, each point
// a column from which values take its colours and contrasts.
struct FixtureChangePoint {
  int column;
  uint16_t colours, alphas;
};
struct FixtureLineChange {
  int firstLine, lastLine;
  std::vector<FixtureChangePoint> points;
};

// The command's bytes after its code: its size (its own two bytes
// included), the ranges and the end code.
inline std::string ColourChangeBytes(const std::vector<FixtureLineChange>& lines) {
  std::string body;
  for (const FixtureLineChange& l : lines) {
    const uint32_t v = uint32_t(l.firstLine) << 16 | uint32_t(l.points.size() & 0xF) << 12 | uint32_t(l.lastLine);
    body += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    for (const FixtureChangePoint& p : l.points)
      body += {char(p.column >> 8), char(p.column), char(p.colours >> 8), char(p.colours), char(p.alphas >> 8),
               char(p.alphas)};
  }
  body += std::string("\x0F\xFF\xFF\xFF", 4);
  const size_t n = body.size() + 2;
  return std::string{char(n >> 8), char(n & 0xFF)} + body;
}

// colourChange: a colour change command's bytes after its code, put into
// the first control sequence (none when empty).
inline std::string SubpictureUnitBytes(const FixtureSubpicture& s, const std::string& colourChange = {}) {
  std::string data;
  size_t fields[2];
  for (int f = 0; f < 2; ++f) {
    fields[f] = 4 + data.size();
    for (size_t y = size_t(f); y < s.rows.size(); y += 2) EncodeLine(data, s.rows[y]);
  }
  const size_t table = 4 + data.size();
  const int w = int(s.rows.empty() ? 1 : s.rows[0].size()), h = int(s.rows.size());
  const uint32_t x2 = uint32_t(s.x + w - 1), y2 = uint32_t(s.y + h - 1);
  std::string first = Be16(s.startDelay);
  std::string commands;
  commands += char(s.forced ? 0x00 : 0x01);
  commands += char(0x03) + Be16(s.colours);
  commands += char(0x04) + Be16(s.alphas);
  commands += char(0x05);
  commands += {char(s.x >> 4), char((s.x & 0xF) << 4 | x2 >> 8), char(x2 & 0xFF)};
  commands += {char(s.y >> 4), char((s.y & 0xF) << 4 | y2 >> 8), char(y2 & 0xFF)};
  commands += char(0x06) + Be16(uint32_t(fields[0])) + Be16(uint32_t(fields[1]));
  if (!colourChange.empty()) commands += char(0x07) + colourChange;
  commands += char(0xFF);
  std::string sequences;
  const size_t second = table + 4 + commands.size();
  if (s.stopDelay >= 0) {
    sequences = first + Be16(uint32_t(second)) + commands;
    sequences += Be16(uint32_t(s.stopDelay)) + Be16(uint32_t(second)) + char(0x02) + char(0xFF);
  } else {
    sequences = first + Be16(uint32_t(table)) + commands;
  }
  std::string unit = Be16(0) + Be16(uint32_t(table)) + data + sequences;
  unit.replace(0, 2, Be16(uint32_t(unit.size())));
  return unit;
}

// A 33-bit time stamp in the five bytes of a packet header.
inline std::string PtsBytes(int64_t pts) {
  return {char(0x21 | ((pts >> 29) & 0x0E)), char(pts >> 22), char(0x01 | ((pts >> 14) & 0xFE)), char(pts >> 7),
          char(0x01 | ((pts << 1) & 0xFE))};
}

// An MPEG-2 pack header (14 bytes, no stuffing).
inline std::string PackHeader() {
  return std::string("\x00\x00\x01\xBA", 4) + std::string{char(0x44), 0, 4, 0, 4, 1, 1, char(0x89), char(0xC3), char(0xF8)};
}

// Private stream 1 packets of substream 0x20 + stream, a pack each, the
// first with the time stamp, each sector filled up with padding.
inline std::vector<std::string> SubpicturePacks(const std::string& unit, int stream, int64_t pts,
                                                size_t perPacket = 2000) {
  std::vector<std::string> sectors;
  for (size_t at = 0; at < unit.size(); at += perPacket) {
    const std::string part = unit.substr(at, perPacket);
    const std::string header = at == 0 ? std::string{char(0x81), char(0x80), 5} + PtsBytes(pts)
                                       : std::string{char(0x81), 0, 0};
    std::string pes = std::string("\x00\x00\x01\xBD", 4) + Be16(uint32_t(header.size() + 1 + part.size())) + header +
                      char(0x20 + stream) + part;
    std::string sector = PackHeader() + pes;
    if (sector.size() + 6 <= 2048) {
      const size_t pad = 2048 - sector.size() - 6;
      sector += std::string("\x00\x00\x01\xBE", 4) + Be16(uint32_t(pad)) + std::string(pad, char(0xFF));
    }
    sector.resize(2048, char(0xFF));
    sectors.push_back(sector);
  }
  return sectors;
}

// A navigation pack whose presentation control starts at pts.
inline std::string NavigationPack(int64_t pts) {
  std::string pci(980, '\0');
  pci[0] = 0;  // the control packet's substream
  pci.replace(13, 4, std::string{char(pts >> 24), char(pts >> 16), char(pts >> 8), char(pts)});
  std::string sector = PackHeader() + std::string("\x00\x00\x01\xBF", 4) + Be16(uint32_t(pci.size())) + pci;
  std::string dsi(1018, '\0');
  dsi[0] = 1;
  sector += std::string("\x00\x00\x01\xBF", 4) + Be16(uint32_t(dsi.size())) + dsi;
  sector.resize(2048, '\0');
  return sector;
}

}  // namespace kq::test
