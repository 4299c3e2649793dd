/*
 * Checks the container readers against small Matroska and MP4 files built byte by byte in memory.
 * BigEndian sits under Ebml and Box, which nest into track entries, chapter lists, clusters and
 * sample tables. The finished string reaches a reader through a callback that serves bytes from
 * it, and the returned structs are compared with what was written. The text tests go one step
 * further and hand the script to ParseSubtitles and SubtitleTrack, so the script must also suit
 * those. Each test builds its own bytes, so the tests need no order among themselves.
 */
#include "outside/renderer/ContainerTracks.h"
#include "outside/renderer/SrtSubtitles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace kq {
namespace {

using Bytes = std::string;
using Kind = ContainerTrack::Kind;

// Serves the string as if it were a file. The callback holds `file` by reference, which is enough
// because the reader is done when this call returns.
std::vector<ContainerTrack> Read(const Bytes& file) {
  return ReadContainerTracks(
      [&](uint64_t offset, void* out, size_t n) {
        // This test must come first: past the end, the subtraction below would wrap to a huge
        // unsigned count and the copy would leave the string.
        if (offset >= file.size()) return size_t(0);
        n = std::min<size_t>(n, file.size() - size_t(offset));
        std::memcpy(out, file.data() + offset, n);
        return n;
      },
      file.size());
}

// Writes the low n bytes of v, highest first, and drops whatever lies above them: 1000000 in 3
// bytes is 0F 42 40. n may be at most 8, since a larger shift is undefined for a 64-bit value.
Bytes BigEndian(uint64_t v, int n) {
  Bytes b;
  for (int i = n - 1; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
  return b;
}

// An EBML element: the ID as written (1 to 4 bytes), the size as an 8-byte
// variable-length integer, or the "unknown" size.
Bytes Ebml(uint32_t id, const Bytes& content, bool unknownSize = false) {
  // An EBML id carries its own length mark in its leading bits, so its magnitude tells how many
  // bytes to write: 0xD7 takes one, 0x536E two, 0x22B59C three, 0x1A45DFA3 four.
  const int idLength = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  // The leading 01 announces an 8-byte size, leaving seven bytes for the value. All ones in those
  // seven is the reserved "unknown" size; the content still follows, and a reader has to find its
  // end by other means.
  return BigEndian(id, idLength) + (unknownSize ? Bytes("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8)
                                                : "\x01" + BigEndian(content.size(), 7)) +
         content;
}

// An empty string leaves its element out altogether, which is how a track that states no language
// is made. The track number is fixed at 1, so this suits header tests only; blocks need TextEntry,
// which takes a number.
Bytes TrackEntry(int type, const Bytes& language, const Bytes& bcp47 = "", const Bytes& name = "") {
  Bytes e = Ebml(0xD7, "\x01") + Ebml(0x83, BigEndian(type, 1));
  if (!language.empty()) e += Ebml(0x22B59C, language);
  if (!bcp47.empty()) e += Ebml(0x22B59D, bcp47);
  if (!name.empty()) e += Ebml(0x536E, name);
  return Ebml(0xAE, e);
}

// The header element with the document type, then one segment around the content. `unknownSegment`
// affects the segment's size alone, not the header's.
Bytes Matroska(const Bytes& segmentContent, bool unknownSegment = false) {
  return Ebml(0x1A45DFA3, Ebml(0x4282, "matroska")) + Ebml(0x18538067, segmentContent, unknownSegment);
}

// The size field counts its own four bytes and the type's four, hence the 8: an empty box states
// 8. `type` must have four characters, as that many are copied.
Bytes Box(const char* type, const Bytes& content) {
  return BigEndian(content.size() + 8, 4) + Bytes(type, 4) + content;
}

// Packs three lowercase letters into 5 bits each, counting 'a' as 1. "eng" gives 5, 14 and 7, so 5
// * 1024 + 14 * 32 + 7 = 5575.
uint16_t Packed(const char* l) {
  return uint16_t(((l[0] - 0x60) << 10) | ((l[1] - 0x60) << 5) | (l[2] - 0x60));
}

Bytes Trak(const char* handler, const char* language, int mdhdVersion = 0) {
  // Version 1 widens both dates and the duration to 8 bytes: 8 + 8 + 4 + 8 = 28 against 4 * 4 =
  // 16. The language comes right after, so a reader that ignores the version picks it from the
  // wrong place.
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
  // An info element ahead of the tracks and a cluster behind them make the reader step over
  // elements that are not tracks.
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
  // Matroska gives a missing language element the default "eng", but the reader reports what is
  // stated, so the field stays empty.
  EXPECT_EQ(read[4].language, "");
  const auto audio = TracksOfKind(read, Kind::kAudio);
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[1].language, "ger");
}

// With the segment's size unknown, the reader has to go on without a stated end. The cluster's own
// size is what lets it reach the tracks behind.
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
  // The data box comes first, so the reader finds the movie box only by stepping over 200 bytes of
  // data by the box's size.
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
  // The EBML header takes 4 + 8 bytes for its id and size and 2 + 8 + 8 for the document type. The
  // cut at 30 below therefore keeps exactly that header and loses the whole segment.
  const Bytes mkv = Matroska(Ebml(0x1654AE6B, TrackEntry(2, "eng") + TrackEntry(2, "ger")));
  // Taking 20 bytes off the end leaves the movie box stating a size that runs past the file. The
  // box of size 4 below is smaller than its own 8-byte header, so it cannot be stepped over by its
  // size.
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

// Copies the bit pattern; a cast to an integer would convert the value instead. EBML stores floats
// as these bytes, highest first.
Bytes Double(double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return BigEndian(bits, 8);
}

// The 4-byte form, which EBML allows as well; a reader must go by the element's size to tell the
// two apart.
Bytes Float(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return BigEndian(bits, 4);
}

// An MP4 track with a sample description and a first frame duration.
Bytes TrakWithSamples(const char* handler, const char* entryType, uint32_t timescale, uint32_t delta,
                      int channels = 0, uint32_t rate = 0) {
  const Bytes mdhd = Box("mdhd", Bytes(12, '\0') + BigEndian(timescale, 4) + Bytes(4, '\0') +
                                     BigEndian(Packed("eng"), 2) + Bytes(2, '\0'));
  const Bytes hdlr = Box("hdlr", Bytes(8, '\0') + Bytes(handler, 4) + Bytes(12, '\0') + "Handler\0");
  Bytes entry = Bytes(6, '\0') + BigEndian(1, 2);
  // The channel count chooses the layout. Above 0 it is a sound entry, with the rate in 16.16
  // fixed point, hence the shift by 16. At 0 it is a picture entry, where 70 zeros bring the 8
  // bytes before them to the 78 of its fixed part.
  entry += channels ? Bytes(8, '\0') + BigEndian(channels, 2) + BigEndian(16, 2) + Bytes(4, '\0') +
                          BigEndian(uint64_t(rate) << 16, 4)
                    : Bytes(70, '\0');
  const Bytes stsd = Box("stsd", Bytes(4, '\0') + BigEndian(1, 4) + Box(entryType, entry));
  // One run of 250 samples lasting `delta` units each. The frame rate follows as timescale /
  // delta: 12800 / 512 = 25.
  const Bytes stts = Box("stts", Bytes(4, '\0') + BigEndian(1, 4) + BigEndian(250, 4) + BigEndian(delta, 4));
  const Bytes minf = Box("minf", Box("vmhd", Bytes(12, '\0')) + Box("stbl", stsd + stts));
  // minf ahead of hdlr: the kind is settled before the table is read.
  return Box("trak", Box("tkhd", Bytes(84, '\0')) + Box("mdia", mdhd + minf + hdlr));
}

TEST(ContainerTracks, CodecsRatesAndChannelsAsTheHeadersStateThem) {
  // The default duration is in nanoseconds per frame: 1000000000 / 40000000 = 25 frames per
  // second.
  const Bytes video = Ebml(0xAE, Ebml(0xD7, "\x01") + Ebml(0x83, BigEndian(1, 1)) + Ebml(0x86, "V_MPEG4/ISO/AVC") +
                                    Ebml(0x23E383, BigEndian(40000000, 4)));
  const Bytes audio = Ebml(0xAE, Ebml(0xD7, "\x02") + Ebml(0x83, BigEndian(2, 1)) + Ebml(0x86, "A_AAC") +
                                    Ebml(0x23E383, BigEndian(21333333, 4)) +
                                    Ebml(0xE1, Ebml(0xB5, Double(48000.0)) + Ebml(0x9F, BigEndian(6, 1))));
  const Bytes audio2 = Ebml(0xAE, Ebml(0x83, BigEndian(2, 1)) + Ebml(0x86, "A_MPEG/L3") +
                                     Ebml(0xE1, Ebml(0xB5, Float(22050.0f))));
  const auto mkv = Read(Matroska(Ebml(0x1654AE6B, video + audio + audio2)));
  ASSERT_EQ(mkv.size(), 3u);
  EXPECT_EQ(mkv[0].codecId, "V_MPEG4/ISO/AVC");
  EXPECT_DOUBLE_EQ(mkv[0].frameRate, 25.0);
  EXPECT_EQ(mkv[1].codecId, "A_AAC");
  EXPECT_EQ(mkv[1].channels, 6);
  EXPECT_DOUBLE_EQ(mkv[1].sampleRate, 48000.0);
  EXPECT_EQ(mkv[1].frameRate, 0.0) << "an audio block's duration is no frame rate";
  EXPECT_DOUBLE_EQ(mkv[2].sampleRate, 22050.0) << "a 4-byte float";
  EXPECT_EQ(mkv[2].channels, 0) << "not stated";

  // The sound track's 44100 / 1024 would come out near 43, a plausible but meaningless rate, so
  // the test expects 0 for it.
  const Bytes moov = Box("moov", TrakWithSamples("vide", "avc1", 12800, 512) +
                                     TrakWithSamples("soun", "mp4a", 44100, 1024, 2, 44100));
  const auto mp4 = Read(Box("ftyp", "isom") + moov);
  ASSERT_EQ(mp4.size(), 2u);
  EXPECT_EQ(mp4[0].kind, Kind::kVideo);
  EXPECT_EQ(mp4[0].codecId, "avc1");
  EXPECT_DOUBLE_EQ(mp4[0].frameRate, 25.0);
  EXPECT_EQ(mp4[1].codecId, "mp4a");
  EXPECT_EQ(mp4[1].channels, 2);
  EXPECT_DOUBLE_EQ(mp4[1].sampleRate, 44100.0);
  EXPECT_EQ(mp4[1].frameRate, 0.0);
  EXPECT_EQ(mp4[1].language, "eng");
}

TEST(ContainerTracks, CodecIdsGetTheirFormatsCommonName) {
  const struct {
    const char* id;
    const char* want;
  } cases[] = {
      {"V_MPEG4/ISO/AVC", "AVC"}, {"avc1", "AVC"},      {"V_MPEG4/ISO/ASP", "MPEG-4 Visual"},
      {"A_AAC/MPEG4/LC", "AAC"},  {"mp4a", "AAC"},      {"A_MPEG/L3", "MPEG Audio"},
      {"A_PCM/INT/LIT", "PCM"},   {"S_TEXT/UTF8", "UTF-8"}, {"V_QUICKTIME", "V_QUICKTIME"},
      {"", ""},
  };
  // "A_AAC/MPEG4/LC" shows that an id with a suffix still finds its format, while the AVC and ASP
  // ids share "V_MPEG4/ISO/" and must be told apart by what follows. An unknown or empty id comes
  // back unchanged.
  for (const auto& c : cases) EXPECT_EQ(CodecFormatName(c.id), c.want) << c.id;
}

std::vector<ContainerChapter> Chapters(const Bytes& file) {
  return ReadContainerChapters(
      [&](uint64_t offset, void* out, size_t n) {
        if (offset >= file.size()) return size_t(0);
        n = std::min<size_t>(n, file.size() - size_t(offset));
        std::memcpy(out, file.data() + offset, n);
        return n;
      },
      file.size());
}

Bytes Atom(uint64_t startNs, const Bytes& title) {
  // The 1 added keeps the chapter's id from being 0, which Matroska forbids, even for a chapter at
  // the very start. Times are in nanoseconds, so 1500000000 must read as 1500 ms.
  Bytes a = Ebml(0x73C4, BigEndian(startNs / 1000 + 1, 4)) + Ebml(0x91, BigEndian(startNs, 8));
  if (!title.empty()) a += Ebml(0x80, Ebml(0x85, title) + Ebml(0x437C, "eng"));
  return Ebml(0xB6, a);
}

// `count` replaces the true number of entries, so a list can claim 9 and hold 2; the reader is
// expected to keep those 2. Times are in units of 100 ns: 650000000 / 10000 = 65000 ms. A title's
// length has one byte, so titles must stay under 256 bytes.
Bytes Chpl(const std::vector<std::pair<uint64_t, Bytes>>& list, int count = -1) {
  Bytes c = Bytes("\x01\0\0\0", 4) + Bytes(4, '\0') + BigEndian(count < 0 ? list.size() : size_t(count), 1);
  for (const auto& [hundredNs, title] : list) c += BigEndian(hundredNs, 8) + BigEndian(title.size(), 1) + title;
  return Box("chpl", c);
}

TEST(ContainerTracks, ChaptersOfMatroskaAndMp4InTheOrderOfTheirStart) {
  using List = std::vector<std::pair<int64_t, std::string>>;
  const Bytes tracks = Ebml(0x1654AE6B, TrackEntry(1, "und"));
  // The first edition stores its chapters at 0, 20 and 10 s, out of order, so the expected lists
  // hold only if the reader sorts them. The second edition's title must not turn up.
  const Bytes editions = Ebml(0x45B9, Atom(0, "Intro") + Atom(20000000000ull, "Third") + Atom(10000000000ull, "Second")) +
                         Ebml(0x45B9, Atom(5000000000ull, "Other edition"));
  const Bytes cluster = Ebml(0x1F43B675, Bytes(32, 'x'));
  const Bytes mp4Head = Box("ftyp", "isom") + Box("mdat", Bytes(64, 'x'));
  // The damaged case keeps 60 bytes: 30 of header, 12 for the segment's id and size, 12 for those
  // of the tracks. The cut thus falls inside the track entry, before any chapter.
  const struct {
    const char* what;
    Bytes file;
    List want;
  } cases[] = {
      {"mkv, the first edition only", Matroska(tracks + Ebml(0x1043A770, editions) + cluster),
       {{0, "Intro"}, {10000, "Second"}, {20000, "Third"}}},
      {"mkv, chapters after a sized cluster", Matroska(tracks + cluster + Ebml(0x1043A770, editions)),
       {{0, "Intro"}, {10000, "Second"}, {20000, "Third"}}},
      {"mkv, a chapter without a title", Matroska(Ebml(0x1043A770, Ebml(0x45B9, Atom(1500000000ull, "")))),
       {{1500, ""}}},
      {"mkv without chapters", Matroska(tracks + cluster), {}},
      {"mp4 chapter list", mp4Head + Box("moov", Box("udta", Chpl({{0, "A"}, {650000000, "Later"}}))),
       {{0, "A"}, {65000, "Later"}}},
      {"mp4 list claiming more than it holds",
       mp4Head + Box("moov", Box("udta", Chpl({{0, "A"}, {10000000, "B"}}, 9))), {{0, "A"}, {1000, "B"}}},
      {"mp4 without a list", mp4Head + Box("moov", Trak("vide", "und")), {}},
      {"damaged mkv", Matroska(tracks + Ebml(0x1043A770, editions)).substr(0, 60), {}},
  };
  for (const auto& c : cases) {
    List got;
    for (const ContainerChapter& ch : Chapters(c.file)) got.emplace_back(ch.startMs, ch.title);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
}  // namespace kq

namespace kq {
namespace {

Bytes TextEntry(int number, const char* codec, const Bytes& language, const Bytes& name = "") {
  Bytes e = Ebml(0xD7, BigEndian(number, 1)) + Ebml(0x83, BigEndian(0x11, 1)) + Ebml(0x86, codec);
  if (!language.empty()) e += Ebml(0x22B59C, language);
  if (!name.empty()) e += Ebml(0x536E, name);
  return Ebml(0xAE, e);
}

// A block of one track: its number, the time against the cluster's, flags.
Bytes BlockBody(int track, int relative, const Bytes& data) {
  // The top bit marks a one-byte track number, so `track` must stay below 127. The time is signed
  // 16-bit: -20 is written as FF EC, letting a block start before its cluster's time.
  return Bytes(1, char(0x80 | track)) + BigEndian(uint16_t(int16_t(relative)), 2) + Bytes(1, '\0') + data;
}

std::vector<ContainerTextTrack> ReadText(const Bytes& file) {
  return ReadContainerTextTracks(
      [&](uint64_t offset, void* out, size_t n) {
        if (offset >= file.size()) return size_t(0);
        n = std::min<size_t>(n, file.size() - size_t(offset));
        std::memcpy(out, file.data() + offset, n);
        return n;
      },
      file.size());
}

// Text tracks come out as scripts the subtitle readers take: times from the
// cluster, the block and the timecode scale; durations from the block group.
TEST(ContainerTextTracks, MatroskaTextTracksBecomeScriptsOfTheirLines) {
  // Tracks 1 and 4 also have blocks in the clusters, so the reader must sort blocks by track
  // number. Track 4 is a subtitle track too, and its codec alone rules it out.
  const Bytes tracks = Ebml(0x1654AE6B, TrackEntry(1, "eng") + TextEntry(2, "S_TEXT/UTF8", "ger", "Deutsch") +
                                            TextEntry(3, "S_TEXT/ASS", "") + TextEntry(4, "S_HDMV/PGS", "eng"));
  // Units of 10 ms.
  const Bytes info = Ebml(0x1549A966, Ebml(0x2AD7B1, BigEndian(10000000, 4)));
  auto group = [](int track, int relative, int duration, const Bytes& data) {
    return Ebml(0xA0, Ebml(0xA1, BlockBody(track, relative, data)) + Ebml(0x9B, BigEndian(duration, 2)));
  };
  // Start is cluster plus block time, in 10 ms units. Track 2: 100 + 50 = 150, so 1500 ms, and 150
  // more units end it at 3000 ms. Track 3: 100 - 20 = 80, so 800 to 1800 ms.
  const Bytes first = Ebml(0x1F43B675, Ebml(0xE7, BigEndian(100, 2)) + Ebml(0xA3, BlockBody(1, 0, "video")) +
                                           group(2, 50, 150, "Erste Zeile\nzweite") +
                                           group(3, -20, 100, "0,0,Default,,0,0,0,,{\\an8}Oben, mit Komma") +
                                           group(4, 0, 100, "picture"));
  const Bytes second = Ebml(0x1F43B675, Ebml(0xE7, BigEndian(1000, 2)) + group(2, 0, 50, "Später"));
  const auto texts = ReadText(Matroska(info + tracks + first + second));
  ASSERT_EQ(texts.size(), 2u) << "picture subtitles are no text";
  EXPECT_EQ(texts[0].track.language, "ger");
  EXPECT_EQ(texts[0].track.name, "Deutsch");
  EXPECT_FALSE(texts[0].ass);
  EXPECT_TRUE(texts[1].ass);

  SubtitleTrack plain(ParseSubtitles(texts[0].script));
  EXPECT_EQ(plain.TextAt(1400), L"");
  EXPECT_EQ(plain.TextAt(1600), L"Erste Zeile\nzweite");
  EXPECT_EQ(plain.TextAt(3100), L"");
  EXPECT_EQ(plain.TextAt(10200), L"Sp\u00e4ter");
  EXPECT_EQ(plain.NextStart(2000), 10000);

  // The stored ASS line has no times, so they come from the block. Eight fields precede the text,
  // and the comma inside the text must not split it; the tag {\an8} becomes the alignment.
  SubtitleTrack ass(ParseSubtitles(texts[1].script));
  EXPECT_EQ(ass.TextAt(900), L"Oben, mit Komma");
  EXPECT_EQ(ass.AlignmentAt(900), 8);
  EXPECT_EQ(ass.TextAt(1900), L"");

  // A file without text tracks and another format give none.
  EXPECT_TRUE(ReadText(Matroska(info + Ebml(0x1654AE6B, TrackEntry(1, "eng")) + first)).empty());
  EXPECT_TRUE(ReadText("not a container").empty());
}

// An MP4 tx3g track: each sample a 16-bit length and its text, placed by
// the sample table (two chunks here, the second holding two samples).
Bytes TextTrak(const Bytes& language, const Bytes& name, const std::vector<std::pair<uint32_t, Bytes>>& samples,
               uint64_t dataAt, const char* entry = "tx3g") {
  const Bytes mdhd = Box("mdhd", Bytes(12, '\0') + BigEndian(1000, 4) + BigEndian(0, 4) +
                                     BigEndian(Packed(language.c_str()), 2) + Bytes(2, '\0'));
  const Bytes hdlr = Box("hdlr", Bytes(8, '\0') + "sbtl" + Bytes(12, '\0'));
  // Each sample gets a run of its own in the duration table. The eight zero bytes opening `stsz`
  // include a common size of 0, which says that the sizes are listed one by one.
  Bytes stts = BigEndian(0, 4) + BigEndian(samples.size(), 4), stsz = BigEndian(0, 8) + BigEndian(samples.size(), 4);
  for (const auto& [duration, text] : samples) {
    stts += BigEndian(1, 4) + BigEndian(duration, 4);
    stsz += BigEndian(text.size() + 2, 4);
  }
  // Chunk 1 holds one sample and chunk 2 the rest, three for the French track. `samples` therefore
  // needs at least two entries.
  const Bytes stsc = BigEndian(0, 4) + BigEndian(2, 4) + BigEndian(1, 4) + BigEndian(1, 4) + BigEndian(1, 4) +
                     BigEndian(2, 4) + BigEndian(samples.size() - 1, 4) + BigEndian(1, 4);
  // Chunk offsets count from the start of the file. The second chunk begins where the first sample
  // ends, past its text and 2-byte length, so the data at `dataAt` must be laid out just as
  // Samples writes it.
  const uint64_t second = dataAt + samples[0].second.size() + 2;
  const Bytes stco = BigEndian(0, 4) + BigEndian(2, 4) + BigEndian(dataAt, 4) + BigEndian(second, 4);
  const Bytes stsd = BigEndian(0, 4) + BigEndian(1, 4) + Box(entry, Bytes(8, '\0'));
  const Bytes stbl = Box("stbl", Box("stsd", stsd) + Box("stts", stts) + Box("stsc", stsc) + Box("stsz", stsz) +
                                     Box("stco", stco));
  Bytes trak = Box("mdia", mdhd + hdlr + Box("minf", stbl));
  if (!name.empty()) trak += Box("udta", Box("name", name));
  return Box("trak", trak);
}

// An empty text still takes two bytes, a length of 0. Such a sample shows nothing but uses up its
// duration, which is how gaps between lines are stored.
Bytes Samples(const std::vector<std::pair<uint32_t, Bytes>>& samples) {
  Bytes data;
  for (const auto& s : samples) data += BigEndian(s.second.size(), 2) + s.second;
  return data;
}

TEST(ContainerTextTracks, Mp4TimedTextTracksBecomeScriptsOfTheirLines) {
  // A gap, a line, a gap, a UTF-16 line: times in ms (timescale 1000).
  const std::vector<std::pair<uint32_t, Bytes>> french = {
      {500, ""}, {1000, "Premi\xC3\xA8re ligne\nsuite"}, {100, ""}, {400, Bytes("\xFE\xFF\0S\0p\0\xE4\0t", 10)}};
  const std::vector<std::pair<uint32_t, Bytes>> german = {{200, ""}, {800, "Zweite"}, {0, ""}};
  const Bytes head = Box("ftyp", "isom");
  const Bytes mdat1 = Samples(french), mdat2 = Samples(german);
  const Bytes mdat = Box("mdat", mdat1 + mdat2);
  // The first sample lies past the data box's 8-byte header: 12 + 8 = 20. With the data ahead of
  // the movie box, the offsets do not depend on how large that box grows.
  const uint64_t at = head.size() + 8;
  const Bytes moov = Box("moov", Trak("vide", "und") + TextTrak("fra", "Fran\xC3\xA7" "ais", french, at) +
                                     TextTrak("ger", "", german, at + mdat1.size()) +
                                     TextTrak("eng", "", german, at + mdat1.size(), "c608"));
  const auto texts = ReadText(head + mdat + moov);
  ASSERT_EQ(texts.size(), 2u) << "closed captions are no timed text";
  EXPECT_EQ(texts[0].track.language, "fra");
  EXPECT_EQ(texts[0].track.name, "Fran\xC3\xA7" "ais");
  EXPECT_FALSE(texts[0].ass);
  EXPECT_EQ(texts[1].track.language, "ger");
  EXPECT_EQ(texts[1].track.name, "");

  // Durations add up to the times: a gap to 500 ms, the first line to 1500, a gap to 1600, the
  // UTF-16 line to 2000.
  SubtitleTrack first(ParseSubtitles(texts[0].script));
  EXPECT_EQ(first.TextAt(400), L"");
  EXPECT_EQ(first.TextAt(600), L"Premi\u00e8re ligne\nsuite");
  EXPECT_EQ(first.TextAt(1550), L"");
  EXPECT_EQ(first.TextAt(1700), L"Sp\u00e4t");
  EXPECT_EQ(first.NextStart(600), 1600);
  SubtitleTrack second(ParseSubtitles(texts[1].script));
  EXPECT_EQ(second.TextAt(500), L"Zweite");
  EXPECT_EQ(second.TextAt(1100), L"");

  // Offsets past the file's end and a length longer than its sample give
  // no lines, and no reading outside the file.
  const Bytes broken = Box("moov", TextTrak("fra", "", french, 1 << 20));
  // The track itself is still listed, as its headers are whole; just its script is empty.
  const auto none = ReadText(head + mdat + broken);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].script, "");
  const std::vector<std::pair<uint32_t, Bytes>> overlong = {{100, "x"}, {100, "y"}};
  Bytes lying = Samples(overlong);
  // The first sample now claims 9 bytes of text although its table size is 3. It is dropped, yet
  // its 100 ms still count, so "y" starts at 100 ms and gets number 1.
  lying[1] = '\x09';
  const auto cut = ReadText(head + Box("mdat", lying) + Box("moov", TextTrak("fra", "", overlong, at)));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].script, "1\n00:00:00,100 --> 00:00:00,200\ny\n\n");
}

int64_t BitRate(const Bytes& file) {
  return ReadVideoBitRate(
      [&](uint64_t offset, void* out, size_t n) {
        if (offset >= file.size()) return size_t(0);
        n = std::min<size_t>(n, file.size() - size_t(offset));
        std::memcpy(out, file.data() + offset, n);
        return n;
      },
      file.size());
}

// The video's own rate counts its frames' bytes only, over the file's length.
TEST(ContainerBitRate, VideoFramesBytesOverTheLength) {
  // Matroska: 2 s (2000 units of 1 ms); the video is track 2.
  const Bytes info = Ebml(0x1549A966, Ebml(0x2AD7B1, BigEndian(1000000, 3)) + Ebml(0x4489, Double(2000.0)));
  const Bytes tracks = Ebml(0x1654AE6B, Ebml(0xAE, Ebml(0xD7, "\x01") + Ebml(0x83, BigEndian(2, 1))) +
                                            Ebml(0xAE, Ebml(0xD7, "\x02") + Ebml(0x83, BigEndian(1, 1))));
  // The video's blocks hold 1000 bytes on their own and 1500 inside a group, 2500 together. Over 2
  // s that makes 10000 bits per second; the 5000 bytes of sound must not count.
  const Bytes cluster = Ebml(0x1F43B675, Ebml(0xE7, BigEndian(0, 1)) + Ebml(0xA3, BlockBody(2, 0, Bytes(1000, 'v'))) +
                                             Ebml(0xA3, BlockBody(1, 0, Bytes(5000, 'a'))) +
                                             Ebml(0xA0, Ebml(0xA1, BlockBody(2, 40, Bytes(1500, 'v')))));
  EXPECT_EQ(BitRate(Matroska(info + tracks + cluster)), 2500 * 8 / 2);
  EXPECT_EQ(BitRate(Matroska(tracks + cluster)), 0) << "no length stated";

  // MP4: a sound track first, then video of 3 samples over 1.5 s.
  auto trak = [](const char* handler, const Bytes& stsz) {
    const Bytes mdhd = Box("mdhd", Bytes(12, '\0') + BigEndian(1000, 4) + BigEndian(1500, 4) + Bytes(4, '\0'));
    const Bytes hdlr = Box("hdlr", Bytes(8, '\0') + Bytes(handler, 4) + Bytes(12, '\0'));
    return Box("trak", Box("mdia", mdhd + hdlr + Box("minf", Box("stbl", Box("stsz", stsz)))));
  };
  // Common size 0, then three listed sizes: 6000 bytes over 1500 / 1000 s give 32000 bits per
  // second.
  const Bytes sizes = Bytes(4, '\0') + BigEndian(0, 4) + BigEndian(3, 4) + BigEndian(1000, 4) + BigEndian(2000, 4) +
                      BigEndian(3000, 4);
  // A common size of 500 for 3 samples and no list after it, so the total must come from the
  // product: 1500 bytes, 8000 bits per second.
  const Bytes fixed = Bytes(4, '\0') + BigEndian(500, 4) + BigEndian(3, 4);
  EXPECT_EQ(BitRate(Box("ftyp", "isom") + Box("moov", trak("soun", fixed) + trak("vide", sizes))), 6000 * 8 * 1000 / 1500);
  EXPECT_EQ(BitRate(Box("ftyp", "isom") + Box("moov", trak("vide", fixed))), 1500 * 8 * 1000 / 1500);
  EXPECT_EQ(BitRate(Box("ftyp", "isom") + Box("moov", trak("soun", fixed))), 0) << "no video";
  EXPECT_EQ(BitRate("not a container"), 0);
}

}  // namespace
}  // namespace kq
