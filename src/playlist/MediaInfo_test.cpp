/*
 * Checks how RetrieveInfo fills a playlist entry, using a fake service that answers from a map
 * instead of reading media files. A test sets up the answers, builds an entry from a path, calls
 * RetrieveInfo and compares the entry's fields. The fake also counts its lookups, so a test can
 * tell a fresh read from one skipped because the entry was filled before.
 */
#include "playlist/MediaInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "playlist/PlayEntry.h"

namespace kq {
namespace {

class FakeSource : public TMediaInfoSource {
 public:
  std::map<std::tuple<int, int, std::wstring>, std::wstring> values;
  bool opens = true, closes = true;
  int asked = 0;
  bool MIOpen(const std::wstring&) override { return opens; }
  std::wstring MIGet(int kind, int stream, const std::wstring& p) override {
    // Lookups that find nothing count too; MIOpen and MIClose do not.
    ++asked;
    const auto it = values.find({kind, stream, p});
    return it == values.end() ? std::wstring() : it->second;
  }
  bool MIClose() override { return closes; }
};

TPlayEntry Entry(const std::wstring& path) {
  TPlayEntry e;
  e.PathFileName = path;
  e.FileName = path.substr(path.find_last_of(L'\\') + 1);
  return e;
}

TEST(MediaInfo, VideoFileFields) {
  FakeSource src;
  src.values = {{{0, 0, L"VideoCount"}, L"1"},
                {{0, 0, L"AudioCount"}, L"2"},
                {{0, 0, L"RemixedBy"}, L"dj"},
                {{0, 0, L"Written_Date"}, L"2001"},
                {{1, 0, L"Duration"}, L"5000"},
                {{1, 0, L"Duration/String3"}, L"01:02:03.456"},
                {{1, 0, L"Encoded_Application"}, L"x"},
                {{1, 0, L"FrameRate"}, L"23.976"},
                {{1, 0, L"Title"}, L"video title"},
                {{2, 0, L"Duration"}, L"7000"},
                {{2, 1, L"Duration/String3"}, L"00:00:07.000"},
                {{2, 1, L"StreamSize"}, L"777"}};
  TPlayEntry e = Entry(L"C:\\m\\film.mkv");
  ASSERT_TRUE(RetrieveInfo(&e, src, false));
  EXPECT_TRUE(e.HasVideo && e.HasAudio && e.HasAlbumInfo && e.InfoAlreadyFilled);
  EXPECT_FALSE(e.HasSubs);
  EXPECT_EQ(e.Info().FileEncAuthor, L"dj");
  EXPECT_EQ(e.Info().RecordDate, L"2001");
  // The video time loses its milliseconds, 01:02:03.456 becoming 01:02:03, while the audio time
  // below keeps them.
  EXPECT_EQ(e.Info().vPlayTime, L"01:02:03");
  EXPECT_EQ(e.Info().vEncodedBy, L"x ()");
  EXPECT_FLOAT_EQ(e.Info().vFrameRate_f, 23.976f);
  ASSERT_EQ(e.Info().AStreams.size(), 2u);
  EXPECT_EQ(e.Info().AStreams[1].aPlayTime, L"00:00:07.000");
  EXPECT_EQ(e.Info().AStreams[1].avStreamSize, 777);
  // Audio stream 0 is longer, at 7000, yet does not win over the video's 5000.
  EXPECT_EQ(e.Duration, 5000);  // no container duration: the video's
  EXPECT_EQ(e.Title, L"video title");
  const int asked = src.asked;
  EXPECT_TRUE(RetrieveInfo(&e, src, false));
  EXPECT_EQ(src.asked, asked);  // filled before: nothing asked
}

TEST(MediaInfo, TitlesAndFallbacks) {
  FakeSource src;
  src.values = {{{0, 0, L"AudioCount"}, L"2"},
                {{0, 0, L"Title"}, L"tag title"},
                {{2, 0, L"Duration"}, L"3000"},
                {{2, 1, L"Duration"}, L"9000"}};
  TPlayEntry url = Entry(L"http://host/stream.mp3");
  url.IsURL = true;
  // Set before the read: this address keeps its own title although the service offers a tag title.
  url.Title = L"Radio";
  ASSERT_TRUE(RetrieveInfo(&url, src, false));
  EXPECT_EQ(url.Title, L"Radio");
  EXPECT_EQ(url.Duration, 9000);  // the longest audio stream

  // With the general Title gone, the next entry falls back to its file name, less only the last
  // extension: song.name.mp3 gives song.name.
  src.values.erase({0, 0, L"Title"});
  TPlayEntry bare = Entry(L"C:\\m\\song.name.mp3");
  ASSERT_TRUE(RetrieveInfo(&bare, src, false));
  EXPECT_EQ(bare.Title, L"song.name");

  TPlayEntry bd = Entry(L"D:\\BDMV\\PLAYLIST\\00001.mpls");
  ASSERT_TRUE(RetrieveInfo(&bd, src, false));
  const int asked = src.asked;
  ASSERT_TRUE(RetrieveInfo(&bd, src, false));
  EXPECT_GT(src.asked, asked);  // Blu-ray: asked every time
}

TEST(MediaInfo, Failures) {
  FakeSource src;
  TPlayEntry e = Entry(L"C:\\a.avi");
  EXPECT_FALSE(RetrieveInfo(nullptr, src, false));
  EXPECT_FALSE(RetrieveInfo(&e, src, true));
  EXPECT_EQ(src.asked, 0);
  src.opens = false;
  EXPECT_FALSE(RetrieveInfo(&e, src, false));
  EXPECT_TRUE(e.Title.empty());
  src.opens = true;
  // A failed close makes the result false after the fields were set, and the entry is not marked
  // as filled.
  src.closes = false;
  EXPECT_FALSE(RetrieveInfo(&e, src, false));
  EXPECT_EQ(e.Title, L"a");  // fields kept
  EXPECT_FALSE(e.InfoAlreadyFilled);
}

}  // namespace
}  // namespace kq
