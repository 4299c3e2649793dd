#pragma once
// The menus of a DVD-Video folder: the program chains of the disc's menu
// space (VIDEO_TS.IFO) and of each title set's (VTS_nn_0.IFO), with their
// command tables and their cells' sectors in the space's menu VOB.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "outside/renderer/DvdTitles.h"

namespace kq {

// Menu ids as a navigator names them.
enum DvdMenuId : int {
  kDvdTitleMenu = 2,
  kDvdRootMenu = 3,
  kDvdSubpictureMenu = 4,
  kDvdAudioMenu = 5,
  kDvdAngleMenu = 6,
  kDvdChapterMenu = 7,
};

struct DvdChain {
  int entry = 0;  // the menu id the chain enters; 0 for none
  std::vector<DvdCommand> pre, post, cellCommands;
  std::vector<DvdCell> cells;     // sectors of the menu VOB
  std::vector<int> cellCommand;   // each cell's command number, from 1; 0 for none
  std::vector<int> cellStill;     // each cell's still after it, seconds; 255 for ever
  std::vector<int> programCells;  // each program's first cell, from 1
  int next = 0, prev = 0, goUp = 0;  // chain numbers, from 1; 0 for none
  int stillSeconds = 0;              // after the last cell; 255 for ever
  std::array<uint32_t, 16> palette{};  // its subpictures' colours, 0x00YYCrCb
};

// The menu chains of one language unit, chain n at index n - 1: the unit of
// `language` (two letters) when there is one, else the first. Empty when the
// file has no menus or its bytes are damaged.
std::vector<DvdChain> ReadMenuChains(std::string_view ifo, std::string_view language = {});

// The chain a disc plays first (VIDEO_TS.IFO states it); false when the
// file states none or its bytes are damaged.
bool ReadFirstPlayChain(std::string_view ifo, DvdChain& chain);

// A chain's pre, post and cell commands; false when its table is damaged.
// pgc is where the chain starts in the file.
bool ReadChainCommands(std::string_view ifo, size_t pgc, std::vector<DvdCommand>& pre,
                       std::vector<DvdCommand>& post, std::vector<DvdCommand>& cell);

// The number (from 1) of the chain that enters menu id; 0 for none.
int MenuEntry(const std::vector<DvdChain>& chains, int menuId);

}  // namespace kq
