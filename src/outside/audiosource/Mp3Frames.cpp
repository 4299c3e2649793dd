/*
 * Cuts a byte stream into whole MPEG audio frames. ParseMp3Header turns four bytes into a frame
 * length, and the splitter looks for the next header at that distance. held_ keeps the undecided
 * tail between calls, so pieces may have any size; Finish belongs after the last Feed, to release
 * a final frame that no header follows.
 */
#include "outside/audiosource/Mp3Frames.h"

namespace kq {
namespace {

// kbit/s by [MPEG-1 or not][layer - 1][index].
constexpr int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
constexpr int kRates[3] = {44100, 48000, 32000};

}  // namespace

// Reads p[0] to p[3], so the caller must have four bytes there.
std::optional<Mp3Header> ParseMp3Header(const unsigned char* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
  const int rateIndex = p[2] >> 4, freqIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (versionBits == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || freqIndex == 3)
    return std::nullopt;
  if ((p[3] & 3) == 2) return std::nullopt;  // a reserved emphasis
  Mp3Header h;
  h.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
  // The layer bits count down: 3 is layer 1 and 1 is layer 3.
  h.layer = 4 - layerBits;
  const bool mpeg1 = h.version == 10;
  h.bitrate = kBitrates[mpeg1 ? 0 : 1][h.layer - 1][rateIndex];
  h.sampleRate = kRates[freqIndex] / (h.version == 10 ? 1 : h.version == 20 ? 2 : 4);
  h.channels = (p[3] >> 6) == 3 ? 1 : 2;
  if (h.layer == 1) {
    h.samples = 384;
    // Layer 1 counts in slots of four bytes, so padding adds 4 here and 1 below.
    h.frameBytes = (12000 * h.bitrate / h.sampleRate + padding) * 4;
  } else {
    h.samples = h.layer == 3 && !mpeg1 ? 576 : 1152;
    // Multiplying first keeps the precision: layer 3 at 128 kbit/s and 44100 Hz gives 144 * 1000 *
    // 128 / 44100 = 417, or 418 with padding.
    h.frameBytes = h.samples / 8 * 1000 * h.bitrate / h.sampleRate + padding;
  }
  return h;
}

void Mp3FrameSplitter::Reset() { held_.clear(); }

void Mp3FrameSplitter::Feed(std::string_view bytes) {
  held_.append(bytes);
  size_t at = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(held_.data());
  while (held_.size() - at >= 4) {
    const std::optional<Mp3Header> h = ParseMp3Header(data + at);
    const size_t size = h ? static_cast<size_t>(h->frameBytes) : 0;
    // A frame is believed once the next header follows it where it says:
    // a sync in junk, or the half frame a reconnect leaves, has none there.
    if (h && held_.size() - at < size + 4) break;
    if (!h || !ParseMp3Header(data + at + size)) {
      // Moves a single byte, since a real header may begin inside the false one.
      ++at;
      ++skipped_;
      continue;
    }
    sink_(std::string_view(held_.data() + at, size), *h);
    at += size;
  }
  // The sink's views point into held_ and end here at the latest.
  held_.erase(0, at);
}

// Feed stops with less than one frame and four bytes left, so one try is enough.
void Mp3FrameSplitter::Finish() {
  const auto* data = reinterpret_cast<const unsigned char*>(held_.data());
  if (held_.size() >= 4)
    if (const std::optional<Mp3Header> h = ParseMp3Header(data); h && held_.size() >= size_t(h->frameBytes))
      sink_(std::string_view(held_.data(), size_t(h->frameBytes)), *h);
  held_.clear();
}

}  // namespace kq
