#pragma once
// DVD subtitles: the subpicture units a title's program stream carries in
// private stream 1 (substreams 0x20-0x3F), and each unit decoded into the
// picture it shows and when.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// One subpicture unit of a stream (0-31), whole, with the time stamp of its
// first packet in 90 kHz ticks.
struct SubpictureUnit {
  int stream = 0;
  int64_t pts = 0;
  std::string bytes;
};

// Takes a title's sectors (2,048-byte packs) in order and puts together the
// units their packets carry, a unit often spread over several packets.
class SubpictureGatherer {
 public:
  // One sector; units it completes are added to done. Sectors that are no
  // pack are passed over.
  void Feed(std::string_view sector, std::vector<SubpictureUnit>& done);
  // After a jump in the sectors: units begun before it are dropped.
  void Restart();
  // The first navigation pack's start time (its presentation time, 90 kHz);
  // -1 before one was met.
  int64_t FirstNavigationPts() const { return firstNavPts_; }
  // The latest time stamp of any packet met; -1 before one.
  int64_t LatestPts() const { return latestPts_; }

 private:
  struct Pending {
    int64_t pts = -1;  // -1: none begun
    std::string bytes;
  };
  void TakePayload(int stream, int64_t pts, std::string_view data, std::vector<SubpictureUnit>& done);
  std::array<Pending, 32> pending_;
  int64_t firstNavPts_ = -1;
  int64_t latestPts_ = -1;
};

// A decoded unit: its picture inside the video frame, as 0xAARRGGBB words a
// row after the other (alpha 0 see-through), and when it shows, counted
// from the unit's time stamp.
struct SubpictureImage {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> values;  // each pixel's value 0-3, as the unit codes it
  int64_t startMs = 0;
  int64_t stopMs = -1;  // -1: until the next unit
  bool forced = false;  // shown even with subtitles off
};

// The picture of one whole unit with the title's 16 colours (0x00RRGGBB),
// the ranges its colour change command names in their own colours and
// contrasts. False, with nothing to show, for a damaged unit (a damaged
// colour change command too) or one that never starts showing.
bool DecodeSubpicture(std::string_view unit, const std::array<uint32_t, 16>& palette, SubpictureImage& image);

// A colour of a title's table, 0x00YYCrCb, as 0x00RRGGBB.
uint32_t YCrCbToRgb(uint32_t yCrCb);

// The pixels inside the area (picture pixels, the last ones included) take
// the colours a menu button's highlight gives: four palette indexes and four
// contrasts (0 see-through, 15 opaque) for values 3, 2, 1, 0, a nibble each,
// as 0xCCCCAAAA (colours above, contrasts below).
void ColourArea(SubpictureImage& image, int left, int top, int right, int bottom, uint32_t colourAndContrast,
                const std::array<uint32_t, 16>& palette);

// The image blended into a 24-bit BGR picture (rows `stride` bytes apart,
// the bottom row first when bottomUp), stretched to the rectangle x, y, w, h
// of it; each pixel by its alpha, so what lies under a half-opaque pixel
// shows through half.
void BlendSubpicture(uint8_t* bgr, int width, int height, int stride, bool bottomUp, const SubpictureImage& image,
                     int x, int y, int w, int h);

// One colour over another by the first one's alpha (0xAARRGGBB over
// 0x00RRGGBB); the result has no alpha.
uint32_t BlendPixel(uint32_t over, uint32_t under);

}  // namespace kq
