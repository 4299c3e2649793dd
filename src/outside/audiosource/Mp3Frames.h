#pragma once
// MPEG audio frames in a byte stream, without the platform: the header of a
// frame (version, layer, rate, channels, size) and a splitter that cuts the
// audio bytes of a live stream into whole frames, finding its way back after
// a gap (a reconnect) or bytes that are no frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

struct Mp3Header {
  int version = 0;       // 10: MPEG-1, 20: MPEG-2, 25: MPEG-2.5
  int layer = 0;         // 1, 2 or 3
  int bitrate = 0;       // kbit/s
  int sampleRate = 0;    // Hz
  int channels = 0;      // 1 or 2
  int frameBytes = 0;    // the whole frame, header included
  int samples = 0;       // samples per channel in the frame
};

// The header at p (4 bytes); none when they are no valid header. Free-format
// bit rates are refused: their frame size is not in the header.
std::optional<Mp3Header> ParseMp3Header(const unsigned char* p);

class Mp3FrameSplitter {
 public:
  using FrameSink = std::function<void(std::string_view frame, const Mp3Header& header)>;

  explicit Mp3FrameSplitter(FrameSink sink) : sink_(std::move(sink)) {}

  // Bytes in pieces of any size; whole frames go to the sink in order.
  void Feed(std::string_view bytes);
  // The stream ended: a whole frame still held goes out; the rest is dropped.
  void Finish();
  // Forgets what is held (the stream goes on elsewhere).
  void Reset();
  // Bytes skipped as no part of a frame so far.
  uint64_t Skipped() const { return skipped_; }

 private:
  FrameSink sink_;
  std::string held_;
  uint64_t skipped_ = 0;
};

}  // namespace kq
