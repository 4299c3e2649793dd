#include "outside/audiosource/Mp3Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/audiosource/IcyStream.h"

namespace kq {
namespace {

std::optional<Mp3Header> Parse(std::initializer_list<int> bytes) {
  std::vector<unsigned char> b(bytes.begin(), bytes.end());
  return ParseMp3Header(b.data());
}

TEST(Mp3Header, ReadsEachVersionAndRefusesWhatIsNoHeader) {
  struct Case {
    std::initializer_list<int> bytes;
    int version, layer, rate, channels, frameBytes, samples;
  };
  const Case valid[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, 10, 3, 44100, 2, 417, 1152},   // MPEG-1, 128 kbit/s
      {{0xFF, 0xFB, 0x92, 0xC4}, 10, 3, 44100, 1, 418, 1152},   // padded, mono
      {{0xFF, 0xFB, 0x54, 0x00}, 10, 3, 48000, 2, 192, 1152},   // 64 kbit/s at 48 kHz
      {{0xFF, 0xF3, 0x84, 0x00}, 20, 3, 24000, 2, 192, 576},    // MPEG-2, 64 kbit/s
      {{0xFF, 0xE3, 0x40, 0xC0}, 25, 3, 11025, 1, 208, 576},    // MPEG-2.5, 32 kbit/s
      {{0xFF, 0xFD, 0x90, 0x00}, 10, 2, 44100, 2, 522, 1152},   // layer II, 160 kbit/s
  };
  for (const Case& c : valid) {
    const auto h = Parse(c.bytes);
    ASSERT_TRUE(h) << c.frameBytes;
    EXPECT_EQ(h->version, c.version);
    EXPECT_EQ(h->layer, c.layer);
    EXPECT_EQ(h->sampleRate, c.rate);
    EXPECT_EQ(h->channels, c.channels);
    EXPECT_EQ(h->frameBytes, c.frameBytes);
    EXPECT_EQ(h->samples, c.samples);
  }
  const std::initializer_list<int> invalid[] = {
      {0xFE, 0xFB, 0x90, 0x64},  // no sync
      {0xFF, 0xEB, 0x90, 0x64},  // reserved version
      {0xFF, 0xF9, 0x90, 0x64},  // reserved layer
      {0xFF, 0xFB, 0x00, 0x64},  // free format
      {0xFF, 0xFB, 0xF0, 0x64},  // bad bit rate
      {0xFF, 0xFB, 0x9C, 0x64},  // reserved sample rate
      {0xFF, 0xFB, 0x90, 0x66},  // reserved emphasis
  };
  for (const auto& bytes : invalid) EXPECT_FALSE(Parse(bytes)) << std::hex << bytes.begin()[1];
}

// A frame with the header and a body that tells frames apart.
std::string Frame(unsigned char b1, unsigned char b2, unsigned char b3, int index) {
  const unsigned char head[4] = {0xFF, b1, b2, b3};
  const auto h = ParseMp3Header(head);
  std::string f(static_cast<size_t>(h->frameBytes), static_cast<char>(index));
  f.replace(0, 4, reinterpret_cast<const char*>(head), 4);
  return f;
}

std::vector<std::string> Split(const std::string& bytes, size_t piece, uint64_t* skipped = nullptr) {
  std::vector<std::string> out;
  Mp3FrameSplitter s([&](std::string_view f, const Mp3Header&) { out.emplace_back(f); });
  for (size_t i = 0; i < bytes.size(); i += piece) s.Feed(std::string_view(bytes).substr(i, piece));
  s.Finish();
  if (skipped) *skipped = s.Skipped();
  return out;
}

// What a radio sends: a tag with a false sync in it, frames of both paddings
// cut by metadata blocks; the frames come out whole whatever the reads.
TEST(Mp3FrameSplitter, FindsTheFramesBehindJunkAndThroughStrippedMetadata) {
  std::vector<std::string> frames;
  for (int i = 0; i < 40; ++i) frames.push_back(Frame(0xFB, i % 3 ? 0x90 : 0x92, 0x64, i));
  std::string audio = std::string("ID3\x03\0\0\0\0\0\x10\xFF\xFB\x90\x64junk", 18);
  for (const auto& f : frames) audio += f;
  std::string wire;
  for (size_t at = 0; at < audio.size(); at += 1000) {
    wire += audio.substr(at, 1000);
    if (at + 1000 <= audio.size()) wire += std::string("\x02StreamTitle='A - B';\0\0\0\0\0\0\0\0\0\0\0", 33);
  }
  for (size_t piece : {size_t{1}, size_t{5}, size_t{417}, size_t{4096}}) {
    std::string stripped;
    IcyDemuxer d(1000, [&](std::string_view a) { stripped += a; }, [](std::string_view) {});
    for (size_t i = 0; i < wire.size(); i += piece) d.Feed(std::string_view(wire).substr(i, piece));
    ASSERT_EQ(stripped, audio);
    uint64_t skipped = 0;
    const auto got = Split(stripped, piece, &skipped);
    ASSERT_EQ(got.size(), frames.size()) << "piece " << piece;
    EXPECT_EQ(got, frames) << "piece " << piece;
    EXPECT_EQ(skipped, 18u);
  }
}

// A reconnect leaves half a frame before the new connection's bytes; the
// frames on both sides come out and the half does not.
TEST(Mp3FrameSplitter, DropsTheBrokenFrameAtAReconnect) {
  std::vector<std::string> frames;
  std::string bytes;
  for (int i = 0; i < 5; ++i) bytes += frames.emplace_back(Frame(0xF3, 0x84, 0x00, i));
  bytes += Frame(0xF3, 0x84, 0x00, 99).substr(0, 100);
  for (int i = 5; i < 10; ++i) bytes += frames.emplace_back(Frame(0xF3, 0x84, 0x00, i));
  EXPECT_EQ(Split(bytes, 64), frames);
  // A stream that changes its format mid-way is followed too.
  std::string changed = frames[0] + frames[1];
  std::vector<std::string> expected = {frames[0], frames[1]};
  for (int i = 0; i < 3; ++i) changed += expected.emplace_back(Frame(0xFB, 0x54, 0x00, i));
  EXPECT_EQ(Split(changed, 7), expected);
}

}  // namespace
}  // namespace kq
