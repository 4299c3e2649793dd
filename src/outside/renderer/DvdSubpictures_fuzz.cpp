// Sectors of a title's stream from any bytes, gathered into subpicture
// units, and each unit and the bytes themselves decoded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "outside/renderer/DvdSubpictures.h"

// A trap marks a broken promise of the decoder or gatherer; input they merely refuse is a normal
// run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kq;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::array<uint32_t, 16> palette{};
  for (uint32_t i = 0; i < 16; ++i) palette[i] = 0x111111 * i;
  const auto check = [&](std::string_view unit) {
    SubpictureImage img;
    if (DecodeSubpicture(unit, palette, img)) {
      if (img.width < 1 || img.height < 1 || img.pixels.size() != size_t(img.width) * size_t(img.height))
        __builtin_trap();
      // A stop time of -1 means none was stated, so it is not compared.
      if (img.stopMs >= 0 && img.stopMs <= img.startMs) __builtin_trap();
    } else if (!img.pixels.empty()) {
      __builtin_trap();
    }
  };
  // Straight to the decoder, as the gatherer drops sectors without a pack header.
  check(in);
  SubpictureGatherer g;
  std::vector<SubpictureUnit> done;
  for (size_t at = 0; at < in.size(); at += 2048) g.Feed(in.substr(at, 2048), done);
  for (const SubpictureUnit& u : done) {
    // The stream number comes from five bits, and units stating under 4 bytes are dropped.
    if (u.stream < 0 || u.stream > 31 || u.bytes.size() < 4) __builtin_trap();
    check(u.bytes);
  }
  return 0;
}
