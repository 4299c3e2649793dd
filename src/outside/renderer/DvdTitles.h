#pragma once
// The titles of a DVD-Video folder as its title set files (VTS_nn_0.IFO)
// list them: each program chain's length and the starts of its programs,
// the chapters a player offers.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// One navigation command as a disc stores it.
using DvdCommand = std::array<uint8_t, 8>;

// A cell of a title's chain: sectors of the title set's VOB stream (the
// set's VOB files one after another), the last one included.
struct DvdCell {
  int64_t firstSector = 0;
  int64_t lastSector = 0;
  int angle = 0;  // within an angle block its angle, from 1; 0 outside one, -1 in a block with no start
  bool operator==(const DvdCell&) const = default;
};

struct DvdTitle {
  int titleSet = 0;  // nn of VTS_nn_0.IFO
  int setTitle = 0;  // the title's number within its set, from 1
  int angles = 1;
  int64_t durationMs = 0;
  std::vector<int64_t> chapterStartsMs;  // the first is 0
  std::vector<DvdCell> cells;
  std::array<uint32_t, 16> palette{};  // the chain's colours for subpictures, 0x00YYCrCb
  // Each subpicture stream's entry of the chain's control table: whether it
  // is there and the substream that carries it for each way of showing.
  std::array<uint32_t, 32> subpictureControl{};
  // Each audio stream's entry of the chain's control table: whether it is
  // there and the stream number that carries it.
  std::array<uint16_t, 8> audioControl{};
  int chain = 0;  // its number in the set's chain table, from 1
  std::vector<DvdCommand> pre, post;
  std::vector<int64_t> cellEndsMs;  // where each cell ends in the title's time
  std::vector<int> cellStill;       // each cell's still after it, seconds; 255 for ever
  int stillSeconds = 0;             // after the last cell, before the post commands
  std::vector<DvdCommand> cellCommands;  // the chain's cell command table
  std::vector<int> cellCommand;          // each cell's command number in it, from 1; 0 for none
};

// The substream (0-31) that carries the title's subpicture stream (its
// number in the header's list) for a 4:3 or a wide picture; -1 when the
// control table says the stream is not there. A table that marks no stream
// at all there is taken as carrying each stream in its own number.
int SubpictureSubstream(const std::array<uint32_t, 32>& control, int stream, bool wide);

struct DvdSectors {
  int64_t first = 0;
  int64_t last = 0;  // included
  bool operator==(const DvdSectors&) const = default;
};

constexpr int64_t kDvdSectorBytes = 2048;

// The entry program chains of one title set's information file, one a
// title; empty when the bytes are no such file or are damaged. Of an angle
// block only the first angle's cells count towards the times.
std::vector<DvdTitle> ReadTitleSetInfo(std::string_view bytes, int titleSet);

// The set's other chains, those that start no title but that commands may
// link to, read as titles numbered 0 within the set.
std::vector<DvdTitle> ReadLinkedChains(std::string_view bytes, int titleSet);

// The sectors that play the title seen from angle (from 0), in order: the
// cells outside angle blocks and each block's cell of that angle, touching
// runs joined. Empty when the cells do not tell it: no sectors at all, a
// cell that ends before it starts, one that goes back over the one before,
// or a block without that angle.
std::vector<DvdSectors> AngleSectors(const DvdTitle& title, int angle);

// The streams a title set's header describes, as a player names them.
struct DvdAudioStream {
  std::string format;  // "AC-3", "MPEG Audio", "PCM", "DTS"; empty for a coding it does not name
  int channels = 0;
  int sampleRate = 0;
  std::string language;  // the stated two-letter code; empty when none is stated
  bool operator==(const DvdAudioStream&) const = default;
};

struct DvdStreams {
  std::string videoFormat;  // "MPEG-1 Video" or "MPEG-2 Video"; empty when no header
  std::string standard;     // "NTSC" or "PAL"
  int width = 0, height = 0;
  double aspect = 0;  // 4:3 or 16:9; 0 when not stated
  double frameRate = 0;
  std::vector<DvdAudioStream> audio;
  std::vector<std::string> subtitleLanguages;  // one a subpicture stream; empty texts where none is stated
};

// For each audio stream of the header's list, the splitter's stream that
// plays it: the streams the chain's control table says are there, in the
// order of the numbers that carry them (one number of one coding, one
// stream); -1 for a stream the table says the title lacks. A table that
// marks no stream at all there is taken as carrying each in its own place.
std::vector<int> AudioStreamPlaces(const std::array<uint16_t, 8>& control, const std::vector<DvdAudioStream>& audio);

// The streams of a title set from its information file's header; empty
// (no video format) when the bytes are no such file or the counts are past
// what a disc may hold.
DvdStreams ReadTitleSetStreams(std::string_view bytes);

// The languages a player may prefer on a disc, by name, with the code a
// disc states for each; the first, "Default", leaves the disc's own choice.
struct DiscLanguage {
  const wchar_t* name;
  const char* code;
};
std::span<const DiscLanguage> DiscLanguages();

// The first stream whose stated language is the one named (any case); -1
// for "Default", a name not in the list, or no stream in that language.
int PreferredStream(const std::vector<std::string>& languages, std::wstring_view languageName);

// What the disc's own information file (VIDEO_TS.IFO) says of a title.
struct DvdTitleEntry {
  int titleSet = 0;
  int setTitle = 0;
  int angles = 1;
  int chapters = 0;
};

// The disc's title table; empty when the bytes are no such file or it is
// damaged.
std::vector<DvdTitleEntry> ReadVideoManagerInfo(std::string_view bytes);

// Each title's angle count from the disc's table; titles it does not list
// keep one angle.
void TakeAngles(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table);

// The titles in the disc's order: those its table lists as it lists them,
// then the ones it leaves out, in their own order; each title once.
void OrderByTable(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table);

// The longest of the titles; the first of equal ones. Null for none.
const DvdTitle* LongestTitle(const std::vector<DvdTitle>& titles);

// A disc's identity from its information files' bytes (VIDEO_TS.IFO, then
// each title set's, in order): the same wherever the disc is read from,
// never negative.
int64_t DiscId(const std::vector<std::string_view>& informationFiles);

}  // namespace kq
