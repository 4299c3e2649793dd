/*
 * Parses program chains out of the raw bytes of a DVD information file: the menu chains of one
 * language, and the chain the disc plays first. The public readers check the file's mark, find
 * where a chain starts and hand that to ReadChain, which fills a DvdChain and calls ReadCommands
 * for its command table. One Reader goes by reference through the whole walk, and its ok flag
 * stays off once a read fails, so several fields can be read before a single check. Offsets inside
 * a chain count from the chain's own first byte.
 */
#include "outside/renderer/DvdMenus.h"

#include <cctype>

namespace kq {

namespace {

constexpr size_t kSector = 2048;
// Where each file's header points at its menu chain table, in sectors.
constexpr size_t kManagerMenuTable = 0xC8, kSetMenuTable = 0xD0;
constexpr size_t kFirstPlayChain = 0x84;  // a byte offset in the disc's file
constexpr size_t kNextChain = 0x9C, kPrevChain = 0x9E, kGoUpChain = 0xA0, kStill = 0xA2, kPalette = 0xA4;
constexpr size_t kCommandTable = 0xE4, kProgramMap = 0xE6, kCellTable = 0xE8;
constexpr size_t kCellBytes = 24;
constexpr uint32_t kMaxUnits = 99, kMaxChains = 999, kMaxCommands = 128;

// Big-endian fields that turn `ok` off when they lie outside the bytes.
struct Reader {
  std::string_view b;
  bool ok = true;
  uint32_t At(size_t at, size_t n) {
    // Comparing n with the bytes left avoids a sum at + n that could wrap: with 10 bytes, at 8 and
    // n 4, 4 > 2 fails.
    if (at > b.size() || n > b.size() - at) {
      ok = false;
      return 0;
    }
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
  }
};

std::vector<DvdCommand> Commands(Reader& r, size_t at, uint32_t count) {
  std::vector<DvdCommand> out;
  // A failed read ends the loop but leaves the half-read command in the list, so callers must
  // check ok before they use it.
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    DvdCommand c{};
    for (size_t k = 0; k < 8; ++k) c[k] = uint8_t(r.At(at + i * 8 + k, 1));
    out.push_back(c);
  }
  return out;
}

bool ReadCommands(Reader& r, size_t pgc, std::vector<DvdCommand>& pre, std::vector<DvdCommand>& post,
                  std::vector<DvdCommand>& cell) {
  const uint32_t commandsAt = r.At(pgc + kCommandTable, 2);
  // An offset of 0 means the chain has no command table, which is valid: the three lists stay as
  // they were.
  if (!r.ok || !commandsAt) return r.ok;
  // Pre, post and cell command counts, then the table's last byte.
  const size_t t = pgc + commandsAt;
  const uint32_t preCount = r.At(t, 2), postCount = r.At(t + 2, 2), cellCount = r.At(t + 4, 2);
  // The cap is on the sum, so 100 pre and 29 post commands fail; three 16-bit counts cannot
  // overflow it.
  if (!r.ok || preCount + postCount + cellCount > kMaxCommands) return false;
  pre = Commands(r, t + 8, preCount);
  post = Commands(r, t + 8 + 8 * preCount, postCount);
  cell = Commands(r, t + 8 + 8 * (preCount + postCount), cellCount);
  return r.ok;
}

// On false the chain may be half filled, so callers must drop it.
bool ReadChain(Reader& r, size_t pgc, DvdChain& chain) {
  const uint32_t programs = r.At(pgc + 2, 1), cells = r.At(pgc + 3, 1);
  chain.next = int(r.At(pgc + kNextChain, 2));
  chain.prev = int(r.At(pgc + kPrevChain, 2));
  chain.goUp = int(r.At(pgc + kGoUpChain, 2));
  chain.stillSeconds = int(r.At(pgc + kStill, 1));
  for (size_t i = 0; i < chain.palette.size(); ++i) chain.palette[i] = r.At(pgc + kPalette + 4 * i, 4) & 0xFFFFFF;
  const uint32_t mapAt = r.At(pgc + kProgramMap, 2), cellsAt = r.At(pgc + kCellTable, 2);
  if (!r.ok || !ReadCommands(r, pgc, chain.pre, chain.post, chain.cellCommands)) return false;
  if (cells && (!mapAt || !cellsAt)) return false;
  for (uint32_t p = 0; p < programs && r.ok; ++p) {
    const uint32_t first = r.At(pgc + mapAt + p, 1);
    // A read past the bytes gives 0 and fails here too; in a chain without cells no program can
    // pass.
    if (first < 1 || first > cells) return false;
    chain.programCells.push_back(int(first));
  }
  for (uint32_t c = 0; c < cells && r.ok; ++c) {
    const size_t cell = pgc + cellsAt + c * kCellBytes;
    chain.cells.push_back(DvdCell{r.At(cell + 8, 4), r.At(cell + 20, 4), 0});
    chain.cellStill.push_back(int(r.At(cell + 2, 1)));
    chain.cellCommand.push_back(int(r.At(cell + 3, 1)));
  }
  return r.ok;
}

}  // namespace

std::vector<DvdChain> ReadMenuChains(std::string_view b, std::string_view language) {
  std::vector<DvdChain> chains;
  if (b.size() < kSector) return chains;
  const std::string_view mark = b.substr(0, 12);
  if (mark != "DVDVIDEO-VMG" && mark != "DVDVIDEO-VTS") return chains;
  Reader r{b};
  // The header holds a sector number: 2 means byte 4096.
  const size_t table = size_t(r.At(mark == "DVDVIDEO-VMG" ? kManagerMenuTable : kSetMenuTable, 4)) * kSector;
  if (!r.ok || table == 0) return chains;
  // Language units: each a code and where its chains are, from the table.
  const uint32_t units = r.At(table, 2);
  if (!r.ok || units == 0 || units > kMaxUnits) return chains;
  // The first unit's offset, in the last four bytes of its 8-byte entry, is the fallback when no
  // code matches.
  size_t unit = table + r.At(table + 8 + 4, 4);
  for (uint32_t u = 0; u < units && language.size() == 2; ++u) {
    const size_t at = table + 8 + u * 8;
    // Only the file's letters are lowered, so language must come in lower case to match.
    const char code[2] = {char(std::tolower(int(r.At(at, 1)))), char(std::tolower(int(r.At(at + 1, 1))))};
    if (code[0] == language[0] && code[1] == language[1]) unit = table + r.At(at + 4, 4);
  }
  const uint32_t count = r.At(unit, 2);
  if (!r.ok || count > kMaxChains) return chains;
  for (uint32_t i = 0; i < count; ++i) {
    // Bit 7: an entry chain, its menu id below.
    const uint32_t category = r.At(unit + 8 + i * 8, 1);
    DvdChain chain;
    // A category of 0x82 gives entry 2; 0x02, without the top bit, gives 0.
    chain.entry = category & 0x80 ? int(category & 0x0F) : 0;
    // One damaged chain drops them all, since a chain's number is its place in the list and a gap
    // would shift those after it.
    if (!ReadChain(r, unit + r.At(unit + 8 + i * 8 + 4, 4), chain) || !r.ok) return {};
    chains.push_back(std::move(chain));
  }
  return chains;
}

bool ReadFirstPlayChain(std::string_view b, DvdChain& chain) {
  if (b.size() < kSector || b.substr(0, 12) != "DVDVIDEO-VMG") return false;
  Reader r{b};
  const size_t at = r.At(kFirstPlayChain, 4);
  // ReadChain appends cells and programs, so a chain used before must be emptied first.
  chain = DvdChain();
  if (!r.ok || at == 0 || !ReadChain(r, at, chain)) {
    chain = DvdChain();
    return false;
  }
  return true;
}

bool ReadChainCommands(std::string_view b, size_t pgc, std::vector<DvdCommand>& pre, std::vector<DvdCommand>& post,
                       std::vector<DvdCommand>& cell) {
  Reader r{b};
  return ReadCommands(r, pgc, pre, post, cell);
}

// Pass ids above 0, because chains that enter no menu hold 0 as their entry; the first match wins.
int MenuEntry(const std::vector<DvdChain>& chains, int menuId) {
  for (size_t i = 0; i < chains.size(); ++i)
    if (chains[i].entry == menuId) return int(i) + 1;
  return 0;
}

}  // namespace kq
