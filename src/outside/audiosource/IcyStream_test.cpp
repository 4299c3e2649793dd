/*
 * Checks the stream code through its results alone: the demuxer against a wire image built by
 * Interleave, the title and header parsers against fixed cases, and the byte window against a
 * plain string of everything appended. The last test covers the bounded store of event texts. The
 * demuxer and window tests repeat the same work with several piece or start sizes, because their
 * state must not depend on how the bytes were cut.
 */
#include "outside/audiosource/IcyStream.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// A stream as a server sends it: metaInt audio bytes, then a length byte and
// the padded block (empty where no title changes).
std::string Interleave(const std::string& audio, int metaInt, const std::vector<std::string>& blocks) {
  std::string out;
  size_t block = 0;
  for (size_t at = 0; at < audio.size(); at += static_cast<size_t>(metaInt)) {
    out += audio.substr(at, static_cast<size_t>(metaInt));
    // A last stretch shorter than metaInt ends the stream with no length byte; one of exactly
    // metaInt bytes still gets its block.
    if (at + static_cast<size_t>(metaInt) > audio.size()) break;
    std::string text = block < blocks.size() ? blocks[block++] : std::string();
    // Rounds up to whole units: the 22 characters of the first block need 2 units and are padded
    // to 32 bytes, while an empty text gives 0 units and just the length byte.
    const size_t units = (text.size() + 15) / 16;
    text.resize(units * 16, '\0');
    out += static_cast<char>(units);
    out += text;
  }
  return out;
}

TEST(IcyDemuxer, SeparatesAudioAndBlocksAcrossAnyReadBoundaries) {
  std::string audio;
  // The pattern repeats only after 256 bytes, so a lost, doubled or shifted byte shows in the
  // comparison.
  for (int i = 0; i < 1000; ++i) audio += static_cast<char>(i * 7);
  const std::vector<std::string> blocks = {"StreamTitle='A - One';", "", "StreamTitle='B - Two';StreamUrl='x';"};
  const std::string wire = Interleave(audio, 100, blocks);
  // 99, 100 and 101 fall just around the interval, 1 splits every block, and 117 is one interval,
  // its length byte and 16 bytes, which ends inside the first block. The last size feeds
  // everything at once.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{99}, size_t{100}, size_t{101}, size_t{117}, wire.size()}) {
    std::string gotAudio;
    std::vector<std::string> gotMeta;
    IcyDemuxer d(100, [&](std::string_view a) { gotAudio += a; },
                 [&](std::string_view m) { gotMeta.emplace_back(m); });
    for (size_t i = 0; i < wire.size(); i += piece) d.Feed(std::string_view(wire).substr(i, piece));
    EXPECT_EQ(gotAudio, audio) << "piece " << piece;
    ASSERT_EQ(gotMeta.size(), 2u) << "piece " << piece;  // empty blocks are no blocks
    EXPECT_EQ(gotMeta[0], blocks[0]);
    EXPECT_EQ(gotMeta[1], blocks[2]);
  }
}

TEST(IcyDemuxer, WithoutMetaIntEverythingIsAudio) {
  std::string got;
  IcyDemuxer d(0, [&](std::string_view a) { got += a; }, [](std::string_view) { FAIL(); });
  // The bytes look like a length byte and a block, yet must come back whole. The count is 13 for
  // the key, 1 for the value, 2 for its end and 1 for the leading byte.
  d.Feed(std::string("\x02StreamTitle='x';", 17));
  EXPECT_EQ(got.size(), 17u);
}

TEST(IcyStream, StreamTitles) {
  // The optional tells an empty title, which is a result, from a block that names no title.
  struct Case {
    std::string block;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {"StreamTitle='Artist - Song';", "Artist - Song"},
      {"StreamTitle='';StreamUrl='';", ""},
      {"StreamTitle='Rock 'n' Roll - It's';StreamUrl='http://x/';", "Rock 'n' Roll - It's"},
      {"StreamTitle='Ends at the quote'", "Ends at the quote"},
      {"StreamTitle='cut", "cut"},
      {"StreamUrl='x';", std::nullopt},
      {"StreamTitle='Caf\xe9';", "Caf\xc3\xa9"},            // Latin-1
      {"StreamTitle='Caf\xc3\xa9';", "Caf\xc3\xa9"},        // UTF-8 as it stands
  };
  for (const auto& c : cases) EXPECT_EQ(StreamTitleOf(c.block), c.title) << c.block;

  // Only the first dash splits, so later ones stay in the title.
  EXPECT_EQ(SplitStreamTitle("Artist - Song - Live").artist, "Artist");
  EXPECT_EQ(SplitStreamTitle("Artist - Song - Live").title, "Song - Live");
  EXPECT_EQ(SplitStreamTitle("Only a title ").title, "Only a title");
  EXPECT_EQ(SplitStreamTitle("Only a title").artist, "");
}

TEST(IcyStream, Headers) {
  // The interval's name is in capitals on purpose: the lookup must ignore case.
  const HttpHeaders headers = {{"icy-name", "Test FM"},     {"ICY-METAINT", "8192"},
                               {"icy-genre", "Pop|Rock"},   {"icy-br", "64"},
                               {"icy-url", "http://x/"},    {"icy-description", "Tones"},
                               {"Content-Type", "audio/mpeg"}, {"Server", "KQTestServer"}};
  const IcyInfo info = ParseIcyHeaders(headers);
  EXPECT_TRUE(info.shoutcast);
  EXPECT_EQ(info.metaInt, 8192);
  EXPECT_EQ(info.name, "Test FM");
  EXPECT_EQ(info.streamKind, "MP3");
  // The empty field after the address is audioInfo, for which no header was given.
  EXPECT_EQ(IcyHeaderList(info), "Test FM|Tones|Pop/Rock|64|http://x/||audio/mpeg|KQTestServer|MP3");

  const IcyInfo plain = ParseIcyHeaders({{"Content-Type", "video/mp4"}, {"Content-Length", "5"}});
  EXPECT_FALSE(plain.shoutcast);
  EXPECT_EQ(plain.metaInt, 0);
  EXPECT_EQ(plain.streamKind, "");
  // The long numbers exceed nine digits and must give 0 rather than overflow.
  for (const char* bad : {"-5", "12x", "", "99999999999", "8888888888888888888888"})
    EXPECT_EQ(ParseIcyHeaders({{"icy-metaint", bad}}).metaInt, 0) << bad;

  EXPECT_EQ(StreamKindOf("audio/aacp"), "AAC+");
  // Case, outer blanks and the parameter must all be gone before the type is compared.
  EXPECT_EQ(StreamKindOf(" Audio/AAC ; rate=44100"), "AAC");
  EXPECT_EQ(StreamKindOf("application/ogg"), "OGG");
}

TEST(ByteWindow, KeepsTheNewestBytesAcrossTheWrap) {
  // With 10 the memory has its full size from the start; with 3 it grows to 6 and then to 10
  // before the first wrap.
  for (size_t initial : {size_t{10}, size_t{3}}) {
    SCOPED_TRACE(initial);
    ByteWindow w(10, initial);
    std::string all;
    char out[16];
    // Pieces of 1 to 7 bytes make 28 in all, so the 10-byte window wraps at varying positions.
    // Each piece has its own letter, which shows a misplaced copy.
    for (int i = 0; i < 7; ++i) {
      const std::string piece(static_cast<size_t>(i + 1), static_cast<char>('a' + i));
      w.Append(piece);
      all += piece;
      EXPECT_EQ(w.End(), static_cast<int64_t>(all.size()));
      EXPECT_EQ(w.Start(), std::max<int64_t>(0, w.End() - 10));
      ASSERT_TRUE(w.Read(w.Start(), static_cast<size_t>(w.End() - w.Start()), out));
      EXPECT_EQ(std::string(out, static_cast<size_t>(w.End() - w.Start())), all.substr(static_cast<size_t>(w.Start())));
    }
    EXPECT_FALSE(w.Read(w.Start() - 1, 2, out));  // already dropped
    EXPECT_FALSE(w.Read(w.End() - 1, 2, out));    // not yet there
    EXPECT_TRUE(w.Read(w.End(), 0, out));
    w.Append(std::string(25, 'z'));  // more than the window at once
    EXPECT_EQ(w.End() - w.Start(), 10);
    ASSERT_TRUE(w.Read(w.Start(), 10, out));
    EXPECT_EQ(std::string(out, 10), std::string(10, 'z'));
    EXPECT_EQ(w.Allocated(), 10u);
  }
}

// A file's window is as long as the server says; the memory follows what came.
TEST(ByteWindow, GrowsWithTheBytesNotWithTheClaimedLength) {
  ByteWindow w(size_t{512} << 20);
  EXPECT_LE(w.Allocated(), size_t{1} << 20);
  std::string all;
  for (int i = 0; all.size() < (3u << 20); ++i) {
    // Uneven lengths make the growth steps fall at irregular offsets.
    const std::string piece(static_cast<size_t>(7919 + i % 5000), static_cast<char>(i));
    w.Append(piece);
    all += piece;
  }
  // About 3 MiB is far below the capacity, so nothing may have been dropped.
  EXPECT_EQ(w.Start(), 0);
  EXPECT_EQ(w.End(), static_cast<int64_t>(all.size()));
  // Growth takes the larger of the need and twice the old size. The old size was already too small
  // for the bytes, so the new one stays within twice their count.
  EXPECT_LE(w.Allocated(), 2 * all.size());
  std::string back(all.size(), '\0');
  ASSERT_TRUE(w.Read(0, back.size(), back.data()));
  EXPECT_TRUE(back == all);
}

}  // namespace
}  // namespace kq

#include "outside/audiosource/EventTexts.h"

namespace kq {
namespace {

TEST(EventTexts, EachTextOnceAndBounded) {
  // Taking "two" leaves "one" alone, so the three later texts make four entries, one over this
  // bound.
  EventTexts texts(3);
  const intptr_t a = texts.Put(L"one");
  const intptr_t b = texts.Put(L"two");
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(texts.Peek(b), 3);
  EXPECT_EQ(texts.Take(b), L"two");
  EXPECT_EQ(texts.Take(b), std::nullopt);
  EXPECT_EQ(texts.Peek(b), -1);
  EXPECT_EQ(texts.Take(12345), std::nullopt);
  texts.Put(L"3");
  texts.Put(L"4");
  texts.Put(L"5");  // "one" is the oldest and goes
  EXPECT_EQ(texts.Take(a), std::nullopt);
}

}  // namespace
}  // namespace kq
