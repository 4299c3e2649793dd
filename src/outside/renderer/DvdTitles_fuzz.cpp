// The DVD information files from any bytes: the first byte says whether
// they are read as a title set's or the disc's own.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>

#include "outside/renderer/DvdTitles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace kq;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Both files begin with their mark; the fuzzer need not find it.
  std::string bytes(data[0] & 1 ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS");
  bytes.append(in.substr(std::min<size_t>(in.size(), 12)));
  if (data[0] & 1) {
    const auto table = ReadVideoManagerInfo(bytes);
    for (const DvdTitleEntry& e : table)
      if (e.angles < 1 || e.angles > 9) __builtin_trap();
  } else {
    auto titles = ReadTitleSetInfo(bytes, 1);
    TakeAngles(titles, {});
    for (const DvdTitle& t : titles) {
      if (t.chapterStartsMs.empty() || t.chapterStartsMs.front() < 0) __builtin_trap();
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
