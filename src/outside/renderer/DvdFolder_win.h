#pragma once
// A DVD-Video folder as the graphs here play it: no DVD navigator, so each
// title's set of VOB files plays as one stream, with the title's chapters.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outside/renderer/ContainerTracks.h"
#include "outside/renderer/DvdMenus.h"
#include "outside/renderer/DvdTitles.h"
#include "outside/renderer/FileSpan.h"

namespace kq {

struct DvdPlayTitle {
  std::vector<std::wstring> parts;  // the title set's VOB files, in order
  std::vector<ContainerChapter> chapters;
  int32_t angles = 1;
  int64_t durationMs = 0;
  // Each angle's bytes of the parts; none when the cells do not tell them
  // (then the parts play whole, as the first angle).
  std::vector<std::vector<SpanRun>> angleRuns;
  std::wstring name;  // a Blu-ray playlist's file name
  DvdStreams streams;  // as the title set's header describes them
  int titleSet = 0, setTitle = 0;  // where a DVD's information files keep it
  std::array<uint32_t, 16> palette{};  // its subpictures' colours, 0x00YYCrCb
  std::array<uint32_t, 32> subpictureControl{};  // which substream carries each subpicture stream
  std::array<uint16_t, 8> audioControl{};        // which stream carries each audio stream
  int chain = 0;  // its chain's number in the set
  std::vector<DvdCommand> pre, post;
  std::vector<int64_t> cellEndsMs;  // of the first angle's time
  std::vector<int> cellStill;       // seconds; 255 for ever
  int stillSeconds = 0;             // the chain's, after its last cell
  std::vector<DvdCommand> cellCommands;
  std::vector<int> cellCommand;  // each cell's, from 1; 0 for none
};

// A menu space: the disc's (VIDEO_TS) or a title set's, its chains' cells
// in the one menu VOB.
struct DvdMenuSpace {
  std::wstring vob;
  std::vector<DvdChain> chains;
};

struct DvdDisc {
  std::vector<DvdPlayTitle> titles;  // in the disc's order
  size_t longest = 0;                // the title a disc opens with
  int64_t discId = 0;
  bool bluray = false;  // the titles are a Blu-ray folder's playlists
  std::vector<DvdTitleEntry> table;         // the disc's title table
  DvdMenuSpace managerMenus;                 // the title menu's
  std::vector<DvdMenuSpace> setMenus;        // by title set number
  // The sets' chains that start no title, which a title's commands may
  // link to; each plays as a title of number 0 would.
  std::vector<DvdPlayTitle> linkedChains;
  int firstPlay = 0;  // the disc's first-play chain among the title menu's chains (from 1); 0 for none
};

// A DVD-Video folder, the VIDEO_TS folder inside one, or a file of it; false
// for other names and for a folder with no title whose set has VOB files.
// Menus in the language of two letters `menuLanguage` where the disc has it.
bool ReadDvdDisc(const std::wstring& name, DvdDisc& disc, std::string_view menuLanguage = {});

}  // namespace kq
