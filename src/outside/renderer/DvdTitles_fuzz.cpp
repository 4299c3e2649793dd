// The DVD information files from any bytes: the first byte says whether
// they are read as a title set's or the disc's own. Their menus' commands
// run, and the bytes are read as a NAV pack too.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>

#include "outside/renderer/DvdMachine.h"
#include "outside/renderer/DvdMenus.h"
#include "outside/renderer/DvdNavPack.h"
#include "outside/renderer/DvdTitles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace kq;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Both files begin with their mark; the fuzzer need not find it.
  std::string bytes(data[0] & 1 ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS");
  bytes.append(in.substr(std::min<size_t>(in.size(), 12)));
  DvdMachine machine;
  for (const DvdChain& chain : ReadMenuChains(bytes)) {
    if (chain.cells.size() != chain.cellCommand.size()) __builtin_trap();
    machine.Run(chain.pre, DvdPlace{1, 1, chain.next, chain.prev, chain.goUp, int(chain.cells.size())});
    machine.Run(chain.cellCommands, DvdPlace{});
  }
  std::string sector(in.substr(0, 2048));
  sector.resize(2048, '\0');
  sector.replace(0, 4, std::string("\0\0\1\xBA", 4));  // the marks a NAV pack needs
  sector.replace(0x0E, 4, std::string("\0\0\1\xBB", 4));
  sector.replace(0x26, 4, std::string("\0\0\1\xBF", 4));
  sector[0x2C] = 0;
  const DvdButtons buttons = ReadNavPackButtons(sector);
  if (buttons.buttons.size() > 36) __builtin_trap();
  for (size_t b = 1; b <= buttons.buttons.size(); ++b)
    for (int d = 1; d <= 4; ++d) {
      const int to = NeighbourButton(buttons, int(b), d);
      if (to < 1 || to > int(buttons.buttons.size())) __builtin_trap();
    }
  for (const DvdButton& b : buttons.buttons) machine.RunOne(b.command, DvdPlace{});
  if (data[0] & 1) {
    const auto table = ReadVideoManagerInfo(bytes);
    for (const DvdTitleEntry& e : table)
      if (e.angles < 1 || e.angles > 9) __builtin_trap();
  } else {
    auto titles = ReadTitleSetInfo(bytes, 1);
    TakeAngles(titles, {});
    for (const DvdTitle& t : ReadLinkedChains(bytes, 1))
      if (t.setTitle != 0 || t.cells.size() != t.cellCommand.size()) __builtin_trap();
    for (const DvdTitle& t : titles) {
      if (t.chapterStartsMs.empty() || t.chapterStartsMs.front() < 0) __builtin_trap();
      if (t.cells.size() != t.cellCommand.size()) __builtin_trap();
      // An angle's runs go forward, never overlapping.
      for (int angle = 0; angle < 3; ++angle) {
        int64_t last = -1;
        for (const DvdSectors& s : AngleSectors(t, angle)) {
          if (s.first <= last || s.last < s.first) __builtin_trap();
          last = s.last;
        }
      }
    }
    LongestTitle(titles);
    const DvdStreams streams = ReadTitleSetStreams(bytes);
    if (streams.audio.size() > 8 || streams.subtitleLanguages.size() > 32) __builtin_trap();
    for (const DvdAudioStream& a : streams.audio)
      if (a.channels < 1 || a.channels > 8 || (!a.language.empty() && a.language.size() != 2)) __builtin_trap();
  }
  return 0;
}
