#pragma once
// The stream directory's listing (an XML document, an element per station
// below the root) turned into station records after the user's bit-rate,
// format and black-list filters. The listing is scanned, not built into a
// tree: 70,000 entries must read in well under a second.
#include <cstdint>
#include <string>
#include <string_view>

#include "online/StationFiles.h"

namespace kq {

inline constexpr int32_t kMaxDirectoryEntries = 60000;
inline constexpr size_t kDirectoryFirstBatch = 30000;
// Directory texts are outside text: longer ones are cut.
inline constexpr size_t kMaxStationText = 512;

struct TDirectoryFilter {
  int32_t minBitrate = -1;
  int32_t maxBitrate = 320;
  // "?", "MP3", "AAC", "AAC+", "OGG": "1" allowed.
  std::wstring formatFlags = L"11111";
  bool formatFilterOn = true;
  const TBlackLists* blackLists = nullptr;  // prepared; nullptr: none
};

// "128" 128, "128000" 128 (first three characters), "Quality ..." 0, "abc" 0.
int32_t DirectoryBitrate(std::wstring_view text);
// Control characters become blanks and the text is cut to kMaxStationText.
std::wstring CleanStationText(std::wstring_view text);

struct TDirectoryParse {
  TStations stations;       // accepted, in document order, ind 0, 1, ...
  int32_t entriesRead = 0;  // entries looked at (at most kMaxDirectoryEntries)
  bool truncated = false;   // the listing held more
};
// From the listing's bytes: UTF-8 (the directory's own), UTF-16 by its
// mark, else the code-page guess for langId. False when the bytes are no
// text or hold no root element. Texts keep their character references
// (the grid decodes them).
bool ParseDirectoryBytes(std::string_view bytes, int32_t langId, const TDirectoryFilter& filter, TDirectoryParse& out);

}  // namespace kq
