#include "outside/renderer/DvdTitles.h"

#include <algorithm>
#include <cstring>

namespace kq {

namespace {

constexpr size_t kSector = 2048;
constexpr size_t kPgcitSector = 0xCC;  // in the title set's header
constexpr size_t kProgramMapOffset = 0xE6, kCellTableOffset = 0xE8;
constexpr size_t kCellEntryBytes = 24;
constexpr size_t kCellFirstSector = 8, kCellLastSector = 20;  // in a cell's entry
constexpr size_t kTitleTableSector = 0xC4;  // in the disc's header
constexpr size_t kTitleEntryBytes = 12;
constexpr uint32_t kMaxTitles = 99;

uint32_t BigEndian(std::string_view b, size_t at, size_t n, bool& ok) {
  if (at > b.size() || n > b.size() - at) {
    ok = false;
    return 0;
  }
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// Hours, minutes, seconds and frames in BCD; the frame byte's top two bits
// tell the rate (1: 25 per second, 3: 30 per second).
int64_t PlaybackTimeMs(std::string_view b, size_t at, bool& ok) {
  const uint32_t t = BigEndian(b, at, 4, ok);
  if (!ok) return 0;
  const uint8_t frameByte = uint8_t(t & 0xFF);
  const int rate = (frameByte >> 6) == 3 ? 30 : 25;
  const int frames = Bcd(frameByte & 0x3F);
  return ((int64_t(Bcd(uint8_t(t >> 24))) * 60 + Bcd(uint8_t(t >> 16))) * 60 + Bcd(uint8_t(t >> 8))) * 1000 +
         frames * 1000 / rate;
}

bool ReadChain(std::string_view b, size_t pgc, int titleSet, DvdTitle& title) {
  bool ok = true;
  const uint32_t programs = BigEndian(b, pgc + 2, 1, ok);
  const uint32_t cells = BigEndian(b, pgc + 3, 1, ok);
  title.titleSet = titleSet;
  title.durationMs = PlaybackTimeMs(b, pgc + 4, ok);
  const size_t map = pgc + BigEndian(b, pgc + kProgramMapOffset, 2, ok);
  const size_t table = pgc + BigEndian(b, pgc + kCellTableOffset, 2, ok);
  if (!ok || programs == 0 || cells == 0) return false;
  std::vector<int64_t> cellStarts(cells + 1, 0);
  int angle = 0;
  for (uint32_t c = 0; c < cells; ++c) {
    const size_t cell = table + c * kCellEntryBytes;
    // Block mode in the top two bits (1: first cell of a block), block type
    // below (1: angles): the other angles' cells run beside the first's.
    const uint32_t kind = BigEndian(b, cell, 1, ok);
    const bool angleBlock = ((kind >> 4) & 3) == 1 && (kind >> 6) != 0;
    angle = !angleBlock ? 0 : (kind >> 6) == 1 ? 1 : angle > 0 ? angle + 1 : -1;
    cellStarts[c + 1] = cellStarts[c] + (angle > 1 || angle < 0 ? 0 : PlaybackTimeMs(b, cell + 4, ok));
    title.cells.push_back(DvdCell{BigEndian(b, cell + kCellFirstSector, 4, ok),
                                  BigEndian(b, cell + kCellLastSector, 4, ok), angle});
  }
  for (uint32_t p = 0; p < programs && ok; ++p) {
    const uint32_t entryCell = BigEndian(b, map + p, 1, ok);  // numbered from 1
    if (entryCell < 1 || entryCell > cells) return false;
    title.chapterStartsMs.push_back(cellStarts[entryCell - 1]);
  }
  return ok;
}

}  // namespace

std::vector<DvdTitle> ReadTitleSetInfo(std::string_view b, int titleSet) {
  std::vector<DvdTitle> titles;
  if (b.size() < kSector || b.substr(0, 12) != "DVDVIDEO-VTS") return titles;
  bool ok = true;
  const size_t pgcit = size_t(BigEndian(b, kPgcitSector, 4, ok)) * kSector;
  const uint32_t chains = BigEndian(b, pgcit, 2, ok);
  for (uint32_t i = 0; ok && i < chains; ++i) {
    // Bit 7: the chain a title starts with; below it the title's number.
    const uint32_t category = BigEndian(b, pgcit + 8 + i * 8, 1, ok);
    const size_t pgc = pgcit + BigEndian(b, pgcit + 8 + i * 8 + 4, 4, ok);
    if (!ok || !(category & 0x80)) continue;
    DvdTitle title;
    title.setTitle = int(category & 0x7F);
    if (ReadChain(b, pgc, titleSet, title)) titles.push_back(std::move(title));
  }
  return titles;
}

std::vector<DvdTitleEntry> ReadVideoManagerInfo(std::string_view b) {
  std::vector<DvdTitleEntry> entries;
  if (b.size() < kSector || b.substr(0, 12) != "DVDVIDEO-VMG") return entries;
  bool ok = true;
  const size_t table = size_t(BigEndian(b, kTitleTableSector, 4, ok)) * kSector;
  const uint32_t count = BigEndian(b, table, 2, ok);
  if (!ok || table == 0 || count > kMaxTitles) return entries;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = table + 8 + i * kTitleEntryBytes;
    DvdTitleEntry e;
    e.angles = int(BigEndian(b, at + 1, 1, ok));
    e.chapters = int(BigEndian(b, at + 2, 2, ok));
    e.titleSet = int(BigEndian(b, at + 6, 1, ok));
    e.setTitle = int(BigEndian(b, at + 7, 1, ok));
    if (!ok) return {};
    if (e.angles < 1 || e.angles > 9) e.angles = 1;  // 1 to 9 on a disc
    entries.push_back(e);
  }
  return entries;
}

void TakeAngles(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table) {
  for (DvdTitle& t : titles)
    for (const DvdTitleEntry& e : table)
      if (e.titleSet == t.titleSet && e.setTitle == t.setTitle) t.angles = e.angles;
}

void OrderByTable(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table) {
  std::vector<DvdTitle> ordered;
  std::vector<bool> taken(titles.size(), false);
  for (const DvdTitleEntry& e : table)
    for (size_t i = 0; i < titles.size(); ++i)
      if (!taken[i] && titles[i].titleSet == e.titleSet && titles[i].setTitle == e.setTitle) {
        taken[i] = true;
        ordered.push_back(std::move(titles[i]));
        break;
      }
  for (size_t i = 0; i < titles.size(); ++i)
    if (!taken[i]) ordered.push_back(std::move(titles[i]));
  titles = std::move(ordered);
}

std::vector<DvdSectors> AngleSectors(const DvdTitle& title, int angle) {
  std::vector<DvdSectors> runs;
  const std::vector<DvdCell>& cells = title.cells;
  // An authoring tool that leaves the sectors out writes zeros.
  if (std::none_of(cells.begin(), cells.end(), [](const DvdCell& c) { return c.lastSector > 0; })) return runs;
  for (size_t i = 0; i < cells.size(); ++i) {
    const DvdCell* pick = &cells[i];
    if (cells[i].angle == 1) {
      // The block runs while the angles count up; pick the wanted one.
      pick = nullptr;
      size_t end = i;
      for (; end < cells.size() && cells[end].angle == int(end - i) + 1; ++end)
        if (cells[end].angle == angle + 1) pick = &cells[end];
      i = end - 1;
    } else if (cells[i].angle != 0) {
      return {};  // a block that does not start with its first angle
    }
    if (!pick || pick->lastSector < pick->firstSector) return {};
    if (!runs.empty() && pick->firstSector <= runs.back().last) return {};
    if (!runs.empty() && pick->firstSector == runs.back().last + 1)
      runs.back().last = pick->lastSector;
    else
      runs.push_back(DvdSectors{pick->firstSector, pick->lastSector});
  }
  return runs;
}

const DvdTitle* LongestTitle(const std::vector<DvdTitle>& titles) {
  const DvdTitle* longest = nullptr;
  for (const DvdTitle& t : titles)
    if (!longest || t.durationMs > longest->durationMs) longest = &t;
  return longest;
}

int64_t DiscId(const std::vector<std::string_view>& informationFiles) {
  // 64-bit FNV-1a over each file's length and bytes.
  uint64_t h = 0xCBF29CE484222325ull;
  auto add = [&h](uint8_t b) {
    h ^= b;
    h *= 0x100000001B3ull;
  };
  for (std::string_view f : informationFiles) {
    for (int shift = 0; shift < 64; shift += 8) add(uint8_t(uint64_t(f.size()) >> shift));
    for (char c : f) add(uint8_t(c));
  }
  return int64_t(h & 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace kq
