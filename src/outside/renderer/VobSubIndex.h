#pragma once
// External VobSub subtitles: an index file (".idx", text) naming the frame
// size, the 16 colours and, per language, when each picture shows and where
// its unit lies in the ".sub" file beside it, which holds the units in the
// program-stream packs a DVD title carries them in.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

struct VobSubEntry {
  int64_t ms = 0;       // when the picture shows, the language's delay added
  int64_t filePos = 0;  // where its unit's first pack starts in the .sub file
};

struct VobSubLanguage {
  std::string code;  // two letters as the index names it ("en"); may be empty
  int stream = 0;    // its unit stream in the .sub file (0-31)
  std::vector<VobSubEntry> entries;
};

struct VobSubIndex {
  int width = 720, height = 576;
  std::array<uint32_t, 16> palette{};  // 0x00RRGGBB
  std::vector<VobSubLanguage> languages;  // only those with pictures
};

// False when the text has no palette or no language with a picture; lines
// it cannot read are passed over.
bool ParseVobSubIndex(std::string_view text, VobSubIndex& index);

// Reads bytes of the .sub file: up to count bytes from offset (fewer at its end).
using VobSubRead = std::function<std::string(int64_t offset, size_t count)>;

// The units of one language, by the time they show (ms). An entry whose
// unit cannot be put together from the packs at its place is left out.
std::map<int64_t, std::string> ReadVobSubUnits(const VobSubLanguage& language, const VobSubRead& read);

}  // namespace kq
