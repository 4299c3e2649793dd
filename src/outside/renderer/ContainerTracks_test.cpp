#include "outside/renderer/ContainerTracks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kq {
namespace {

using Bytes = std::string;
using Kind = ContainerTrack::Kind;

std::vector<ContainerTrack> Read(const Bytes& file) {
  return ReadContainerTracks(
      [&](uint64_t offset, void* out, size_t n) {
        if (offset >= file.size()) return size_t(0);
        n = std::min<size_t>(n, file.size() - size_t(offset));
        std::memcpy(out, file.data() + offset, n);
        return n;
      },
      file.size());
}

Bytes BigEndian(uint64_t v, int n) {
  Bytes b;
  for (int i = n - 1; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
  return b;
}

// An EBML element: the ID as written (1 to 4 bytes), the size as an 8-byte
// variable-length integer, or the "unknown" size.
Bytes Ebml(uint32_t id, const Bytes& content, bool unknownSize = false) {
  const int idLength = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  return BigEndian(id, idLength) + (unknownSize ? Bytes("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8)
                                                : "\x01" + BigEndian(content.size(), 7)) +
         content;
}

Bytes TrackEntry(int type, const Bytes& language, const Bytes& bcp47 = "", const Bytes& name = "") {
  Bytes e = Ebml(0xD7, "\x01") + Ebml(0x83, BigEndian(type, 1));
  if (!language.empty()) e += Ebml(0x22B59C, language);
  if (!bcp47.empty()) e += Ebml(0x22B59D, bcp47);
  if (!name.empty()) e += Ebml(0x536E, name);
  return Ebml(0xAE, e);
}

Bytes Matroska(const Bytes& segmentContent, bool unknownSegment = false) {
  return Ebml(0x1A45DFA3, Ebml(0x4282, "matroska")) + Ebml(0x18538067, segmentContent, unknownSegment);
}

Bytes Box(const char* type, const Bytes& content) {
  return BigEndian(content.size() + 8, 4) + Bytes(type, 4) + content;
}

uint16_t Packed(const char* l) {
  return uint16_t(((l[0] - 0x60) << 10) | ((l[1] - 0x60) << 5) | (l[2] - 0x60));
}

Bytes Trak(const char* handler, const char* language, int mdhdVersion = 0) {
  const Bytes times = mdhdVersion == 1 ? Bytes(28, '\0') : Bytes(16, '\0');
  const Bytes mdhd = Box("mdhd", BigEndian(mdhdVersion, 1) + Bytes(3, '\0') + times +
                                     BigEndian(Packed(language), 2) + Bytes(2, '\0'));
  const Bytes hdlr = Box("hdlr", Bytes(8, '\0') + Bytes(handler, 4) + Bytes(12, '\0') + "Handler\0");
  return Box("trak", Box("tkhd", Bytes(84, '\0')) + Box("mdia", mdhd + hdlr));
}

TEST(ContainerTracks, MatroskaTracksWithTheirLanguages) {
  const Bytes tracks = Ebml(0x1654AE6B, TrackEntry(1, "und") + TrackEntry(2, "eng", "", "Main") +
                                            TrackEntry(2, "ger") + TrackEntry(0x11, "por", "pt-BR") +
                                            TrackEntry(0x11, ""));
  const Bytes info = Ebml(0x1549A966, Ebml(0x2AD7B1, BigEndian(1000000, 3)));
  const auto read = Read(Matroska(info + tracks + Ebml(0x1F43B675, Bytes(64, 'x'))));
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].kind, Kind::kVideo);
  EXPECT_EQ(read[0].language, "") << "und states no language";
  EXPECT_EQ(read[1].kind, Kind::kAudio);
  EXPECT_EQ(read[1].language, "eng");
  EXPECT_EQ(read[1].name, "Main");
  EXPECT_EQ(read[2].language, "ger");
  EXPECT_EQ(read[3].kind, Kind::kSubtitle);
  EXPECT_EQ(read[3].language, "pt-BR") << "the newer element stands for the track";
  EXPECT_EQ(read[4].language, "");
  const auto audio = TracksOfKind(read, Kind::kAudio);
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[1].language, "ger");
}

TEST(ContainerTracks, MatroskaSegmentOfUnknownSizeAndClustersFirst) {
  const Bytes tracks = Ebml(0x1654AE6B, TrackEntry(2, "fre"));
  // A live-written segment: its size unknown; a sized cluster before the tracks.
  auto read = Read(Matroska(Ebml(0x1F43B675, Bytes(32, 'x')) + tracks, true));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].language, "fre");
  // A cluster of unknown size hides what follows it.
  EXPECT_TRUE(Read(Matroska(Ebml(0x1F43B675, Bytes(32, 'x'), true) + tracks)).empty());
}

TEST(ContainerTracks, Mp4TracksWithTheMovieBoxAfterTheData) {
  const Bytes moov = Box("moov", Box("mvhd", Bytes(100, '\0')) + Trak("vide", "und") +
                                     Trak("soun", "eng") + Trak("soun", "deu", 1) + Trak("sbtl", "fra"));
  const auto read = Read(Box("ftyp", "isom\0\0\0\0") + Box("mdat", Bytes(200, 'x')) + moov);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].kind, Kind::kVideo);
  EXPECT_EQ(read[0].language, "");
  EXPECT_EQ(read[1].kind, Kind::kAudio);
  EXPECT_EQ(read[1].language, "eng");
  EXPECT_EQ(read[2].language, "deu") << "version 1 header";
  EXPECT_EQ(read[3].kind, Kind::kSubtitle);
  EXPECT_EQ(read[3].language, "fra");
}

TEST(ContainerTracks, OtherAndDamagedFilesGiveNoTracks) {
  const Bytes mkv = Matroska(Ebml(0x1654AE6B, TrackEntry(2, "eng") + TrackEntry(2, "ger")));
  const Bytes mp4 = Box("ftyp", "isom") + Box("moov", Trak("soun", "eng"));
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", ""},
      {"an MP3 frame", Bytes("\xFF\xFB\x90\x64") + Bytes(400, '\0')},
      {"RIFF", "RIFF\x24\0\0\0WAVEfmt "},
      {"a cut Matroska header", mkv.substr(0, 30)},
      {"a cut MP4 movie box", mp4.substr(0, mp4.size() - 20)},
      {"a box claiming more than the file", Box("ftyp", "isom") + BigEndian(0xFFFFFF00u, 4) + "moov"},
      {"a box of size 4", Box("ftyp", "isom") + BigEndian(4, 4) + "moov" + Bytes(16, '\0')},
  };
  for (const auto& c : cases) EXPECT_TRUE(Read(c.file).empty()) << c.what;
  // Whole files still read after the cases above.
  EXPECT_EQ(Read(mkv).size(), 2u);
  EXPECT_EQ(Read(mp4).size(), 1u);
}

}  // namespace
}  // namespace kq
