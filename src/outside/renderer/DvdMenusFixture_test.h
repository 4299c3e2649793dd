#pragma once
// Menus as a DVD authoring tool writes them, with only the parts a player
// reads: a menu chain table in an information file, and a NAV pack with
// buttons at the start of a menu's cell.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "outside/renderer/DvdTitlesFixture_test.h"

namespace kq::test {

using FixtureCommand = std::array<uint8_t, 8>;

inline std::string Commands(const std::vector<FixtureCommand>& list) {
  std::string s;
  for (const FixtureCommand& c : list) s.append(reinterpret_cast<const char*>(c.data()), 8);
  return s;
}

struct FixtureMenu {
  int entry = 0;  // menu id; 0: no entry chain
  std::vector<FixtureCommand> pre, post, cell;
  std::vector<std::pair<uint32_t, uint32_t>> cells;  // first and last sectors in the menu VOB
  int goUp = 0;
  int still = 255;  // seconds after the last cell; 255 for ever
  std::vector<int> cellStill{};  // each cell's still in seconds (else none)
  std::array<uint32_t, 16> palette{};  // its subpictures' colours, 0x00YYCrCb
};

// One chain's bytes as a chain table holds them.
inline std::string ChainBytes(const FixtureMenu& m) {
  std::string pgc(0xEC, '\0');
  pgc[2] = char(m.cells.empty() ? 0 : 1);
  pgc[3] = char(m.cells.size());
  pgc.replace(0xA0, 2, IfoBigEndian(uint32_t(m.goUp), 2));
  pgc[0xA2] = char(m.still);
  for (size_t i = 0; i < m.palette.size(); ++i) pgc.replace(0xA4 + 4 * i, 4, IfoBigEndian(m.palette[i], 4));
  const size_t commands = pgc.size();
  pgc += IfoBigEndian(uint32_t(m.pre.size()), 2) + IfoBigEndian(uint32_t(m.post.size()), 2) +
         IfoBigEndian(uint32_t(m.cell.size()), 2) + std::string(2, '\0') + Commands(m.pre) + Commands(m.post) +
         Commands(m.cell);
  const size_t map = pgc.size();
  if (!m.cells.empty()) pgc += char(1);
  while (pgc.size() % 2) pgc += '\0';
  const size_t cells = pgc.size();
  for (size_t i = 0; i < m.cells.size(); ++i) {
    const char still = char(i < m.cellStill.size() ? m.cellStill[i] : 0);
    pgc += std::string(2, '\0') + still + '\0' + IfoTime(1000) + IfoBigEndian(m.cells[i].first, 4) +
           std::string(8, '\0') + IfoBigEndian(m.cells[i].second, 4);
  }
  pgc.replace(0xE4, 2, IfoBigEndian(uint32_t(commands), 2));
  pgc.replace(0xE6, 2, IfoBigEndian(uint32_t(map), 2));
  pgc.replace(0xE8, 2, IfoBigEndian(uint32_t(cells), 2));
  return pgc;
}

// The disc's information file with a first-play chain after its bytes.
inline std::string WithFirstPlay(std::string ifo, const FixtureMenu& chain) {
  ifo.replace(0x84, 4, IfoBigEndian(uint32_t(ifo.size()), 4));
  return ifo + ChainBytes(chain);
}

// The information file with a menu chain table of one language unit ("en")
// appended in a sector of its own.
inline std::string WithMenus(std::string ifo, const std::vector<FixtureMenu>& menus) {
  ifo.resize((ifo.size() + 2047) / 2048 * 2048, '\0');
  const bool manager = ifo.compare(0, 12, "DVDVIDEO-VMG") == 0;
  ifo.replace(manager ? 0xC8 : 0xD0, 4, IfoBigEndian(uint32_t(ifo.size() / 2048), 4));
  std::string unit = IfoBigEndian(uint32_t(menus.size()), 2) + std::string(6, '\0');
  std::string bodies;
  const size_t head = 8 + 8 * menus.size();
  for (const FixtureMenu& m : menus) {
    const uint32_t category = m.entry ? uint32_t(0x80 | m.entry) : 0;
    unit += IfoBigEndian(category << 24, 4) + IfoBigEndian(uint32_t(head + bodies.size()), 4);
    const std::string pgc = ChainBytes(m);
    bodies += pgc;
  }
  std::string table = IfoBigEndian(1, 2) + std::string(6, '\0') + "en" + std::string{'\0', char(0x80)} +
                      IfoBigEndian(16, 4);
  return ifo + table + unit + bodies;
}

struct FixtureButton {
  int left, top, right, bottom;
  int upper, lower, leftOf, rightOf;
  FixtureCommand command;
  bool autoAction = false;
  int colourSet = 1;
};

// A highlight colour set: the selected and the activated button's colours
// and contrasts (0xCCCCAAAA: palette indexes, then contrasts, for values
// 3, 2, 1, 0).
struct FixtureColours {
  uint32_t select = 0, action = 0;
};

// The highlight's status and times (90 kHz), the pack's unit's start, and
// the button activated when selection ends (from 1; 0 for none).
struct FixtureHighlight {
  int status = 1;  // a highlight, new in this unit
  uint32_t unitStart = 0, start = 0, end = 0, selectEnd = 0;
  int forcedActivate = 0;
};

// One sector: pack header, system header and the control packet whose
// highlight states the buttons.
inline std::string NavPack(const std::vector<FixtureButton>& buttons, int forcedSelect = 0,
                           const std::vector<FixtureColours>& colourSets = {}, const FixtureHighlight& times = {}) {
  std::string s(2048, '\0');
  s.replace(0, 4, std::string{'\0', '\0', '\1', char(0xBA)});
  s.replace(0x0E, 6, std::string{'\0', '\0', '\1', char(0xBB), '\0', char(0x12)});
  s.replace(0x26, 6, std::string{'\0', '\0', '\1', char(0xBF), char(0x03), char(0xD4)});
  const size_t pci = 0x2D, hl = pci + 0x60;
  s[hl + 1] = char(times.status);
  s.replace(pci + 0x0C, 4, IfoBigEndian(times.unitStart, 4));
  s.replace(hl + 2, 4, IfoBigEndian(times.start, 4));
  s.replace(hl + 6, 4, IfoBigEndian(times.end, 4));
  s.replace(hl + 10, 4, IfoBigEndian(times.selectEnd, 4));
  s[hl + 17] = char(buttons.size());
  s[hl + 20] = char(forcedSelect);
  s[hl + 21] = char(times.forcedActivate);
  for (size_t i = 0; i < colourSets.size() && i < 3; ++i) {
    s.replace(hl + 0x16 + 8 * i, 4, IfoBigEndian(colourSets[i].select, 4));
    s.replace(hl + 0x16 + 8 * i + 4, 4, IfoBigEndian(colourSets[i].action, 4));
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    const FixtureButton& b = buttons[i];
    const size_t at = pci + 0x8E + 18 * i;
    s.replace(at, 3, IfoBigEndian(uint32_t(b.colourSet << 22 | b.left << 12 | b.right), 3));
    s.replace(at + 3, 3, IfoBigEndian(uint32_t((b.autoAction ? 1 : 0) << 22 | b.top << 12 | b.bottom), 3));
    s[at + 6] = char(b.upper);
    s[at + 7] = char(b.lower);
    s[at + 8] = char(b.leftOf);
    s[at + 9] = char(b.rightOf);
    s.replace(at + 10, 8, std::string(reinterpret_cast<const char*>(b.command.data()), 8));
  }
  return s;
}

}  // namespace kq::test
