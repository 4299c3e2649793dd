/*
 * Compares the file-information text with complete expected strings, so line order, empty lines
 * and CR LF ends all count. The fixture puts its own label texts behind the global language
 * manager, and the expected lines are written with those labels. The scratch folder supplies real
 * files, because formatting a local entry may read its size from disk and write it back into the
 * entry. One test covers a local video entry, one a radio URL and a size of 0, and the last one
 * the two number formatters on their own.
 */
#include "playback/FileInfoText.h"

#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

// Labels read as the texts of a language file.
class FileInfoText : public ::testing::Test {
 protected:
  // Info.FileSize and Info.VideoSize both read "Size" here, so the expected text of a video has
  // two Size lines that are told apart by their group alone.
  void SetUp() override {
    lang_.LoadFromBytes(
        "Info.Location=Location\nInfo.FileName=File name\nInfo.FileFormat=Format\nInfo.FileSize=Size\n"
        "Info.Duration=Duration\nInfo.ChaptersNav=Chapters\nInfo.Yep=Yes\nInfo.Nope=No\nInfo.Cover=Cover\n"
        "Info.Cover.Available=available\nInfo.Cover.Unavailable=none\nInfo.Cover.Mime=Cover MIME\n"
        "Info.Cover.Data=Cover data\nInfo.Stream=Stream\nInfo.TypeVideo=Video\nInfo.TypeAudio=Audio\n"
        "Info.TypeText=Text\nInfo.TypeRadio=Radio\nInfo.TypeAlbumInfo=Album\nInfo.Title=Title\n"
        "Info.Artist=Artist\nInfo.Codec=Codec\nInfo.VideoSize=Size\nInfo.Subs.Lang=Language\n"
        "Info.FIleOveralLBtr=Bit rate\nInfo.TrackPos=Track\nInfo.icyName=Name\nInfo.icyDesc=Description\n"
        "Info.icyContentType=Content\nForms.AddRadio.sgResults.Playing=Playing\nInfo.Album=Album name\n"
        "Info.Subs.sTitle=Subtitle title\nInfo.Channels=Channels\nInfo.FrameRate=Frame rate\n");
    // The manager is registered by address, so lang_ has to stay alive for as long as it is set.
    SetLanguageManager(&lang_);
  }
  // Runs before the fixture's members are destroyed, so the global pointer is cleared while lang_
  // still exists.
  void TearDown() override { SetLanguageManager(nullptr); }
  CLanguageManager lang_;
  test::ScratchFolder dir_;
};

// Fills nearly every group at once to pin down their order: file facts, title, track, album,
// video, audio streams, then subtitles.
TEST_F(FileInfoText, VideoFileWithStreams) {
  TPlayEntry e;
  e.PathFileName = dir_ / L"film.mkv";
  // 1536 bytes is 1.5 * 1024, which gives both "1.50 KB" and the grouped "1,536" on the Size line.
  ASSERT_TRUE(WriteFileBytes(HostPath(e.PathFileName), std::string(1536, 'x')));
  e.FileName = L"film.mkv";
  e.FileFormat = L"Matroska";
  e.EditInfo().FileFormatDesc = L"MKV";
  e.FileSize = 10;  // read again from disk
  e.EditInfo().FilePlaytime = L"1h 2min";
  e.HasMenu = true;
  e.EditInfo().FileOverallBtr = L"2 000 kb/s";
  e.HasCover = true;
  e.EditInfo().CoverMime = L"image/png";
  e.EditInfo().CoverData = L"iVBO";
  e.Title = L"Film";
  e.EditInfo().TrackName_Pos = L"3";
  e.HasAlbumInfo = true;
  e.EditInfo().Album = L"Best of";
  e.HasVideo = true;
  e.EditInfo().vFormat = L"AVC";
  e.EditInfo().vWidth = 1280;
  e.EditInfo().vHeight = 720;
  e.EditInfo().vAspectRatio = L"16:9";
  e.EditInfo().vFrameRate = L"25.000 fps";
  e.EditInfo().vTitle = L"Film";  // same as the title: not repeated
  // The two streams fill different fields, which shows that an empty field gives no line and that
  // the numbering starts at 1.
  e.EditInfo().AStreams.resize(2);
  e.EditInfo().AStreams[0].aLanguage = L"English";
  e.EditInfo().AStreams[0].aFormat = L"AAC";
  e.EditInfo().AStreams[1].aChannels = L"6";
  e.EditInfo().LStreams.push_back({L"1", L"", L"", L"", L"", L"", L""});  // nothing to show, still counted
  // The second and the last field surface as the Language and Subtitle title lines; the empty ones
  // between them leave no trace.
  e.EditInfo().LStreams.push_back({L"2", L"de", L"", L"", L"", L"", L"Forced"});
  EXPECT_EQ(FormatFileInfo(e),
            L"Location: " + e.PathFileName +
                L"\r\n"
                L"File name: film.mkv\r\n"
                L"Format: Matroska (MKV)\r\n"
                L"Size: 1.50 KB (1,536 bytes)\r\n"
                L"Duration: 1h 2min\r\n"
                L"Chapters: Yes\r\n"
                L"Bit rate: 2 000 kb/s\r\n"
                L"Cover: available\r\n"
                L"Cover MIME: image/png\r\n"
                L"Cover data: iVBO\r\n"
                L"\r\n"
                L"Title: Film\r\n"
                L"\r\n"
                L"Track: 3\r\n"
                L"\r\n"
                L"Stream: Album\r\n"
                L"Album name: Best of\r\n"
                L"\r\n"
                L"Stream: Video\r\n"
                L"Codec: AVC\r\n"
                L"Size: 1280 x 720 (16:9)\r\n"
                L"Frame rate: 25.000 fps\r\n"
                L"\r\n"
                L"Stream: Audio #1\r\n"
                L"Language: English\r\n"
                L"Codec: AAC\r\n"
                L"\r\n"
                L"Stream: Audio #2\r\n"
                L"Channels: 6\r\n"
                L"\r\n"
                L"Stream: Text #2\r\n"
                L"Language: de\r\n"
                L"Subtitle title: Forced\r\n");
  // Formatting changes its argument: the stale 10 has been replaced by the size found on disk.
  EXPECT_EQ(e.FileSize, 1536);
}

TEST_F(FileInfoText, RadioStreamAndEmptySize) {
  TPlayEntry radio;
  radio.IsURL = true;
  radio.PathFileName = radio.FileName = L"http://127.0.0.1/stream";
  // With this size on a URL the expected text has no Size line, and no Format or Chapters line
  // either.
  radio.FileSize = -1;
  // With radio info present the title is labelled "Playing" instead of "Title".
  radio.HasRadioInfo = true;
  radio.Title = L"Song";
  radio.EditInfo().icyName = L"Jazz FM";
  radio.EditInfo().icyDesc = L"JAZZ fm";  // same as the name but for case
  radio.EditInfo().icyContentType = L"audio/mpeg";
  // The stream kind is added to the content type in brackets and upper case: "audio/mpeg (MP3)".
  radio.EditInfo().icyStreamKind = L"mp3";
  EXPECT_EQ(FormatFileInfo(radio),
            L"Location: http://127.0.0.1/stream\r\nFile name: http://127.0.0.1/stream\r\nCover: none\r\n\r\n"
            L"Playing: Song\r\n\r\nStream: Radio\r\nName: Jazz FM\r\nContent: audio/mpeg (MP3)\r\n");

  // Size 0 is shown as it is, without looking at the disk.
  TPlayEntry e;
  e.PathFileName = dir_ / L"a.mp3";
  ASSERT_TRUE(WriteFileBytes(HostPath(e.PathFileName), "abc"));
  e.FileName = L"a.mp3";
  // FileFormat was left empty, yet a local file still gets its Format line, with nothing after the
  // label.
  const std::wstring text = FormatFileInfo(e);
  EXPECT_NE(text.find(L"\r\nFormat: \r\nSize: 0\r\nChapters: No\r\nCover: none\r\n\r\n"), std::wstring::npos) << text;
  // The file holds 3 bytes, so a 0 here proves that the disk was not consulted.
  EXPECT_EQ(e.FileSize, 0);
}

// The cases sit on the unit borders: 1023 is still in bytes and 1024 is the first KB value. The LL
// suffix makes 3 << 30 a 64-bit shift, as the result 3,221,225,472 does not fit a 32-bit int.
TEST(FileInfoSizes, Texts) {
  struct {
    int64_t bytes;
    const wchar_t* size;
    const wchar_t* grouped;
  } cases[] = {
      {0, L"0 Byte(s)", L"0"},
      {1023, L"1023 Byte(s)", L"1,023"},
      {1024, L"1.00 KB", L"1,024"},
      {1536, L"1.50 KB", L"1,536"},
      {1048576, L"1.00 MB", L"1,048,576"},
      {3LL << 30, L"3.00 GB", L"3,221,225,472"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatSizeText(c.bytes), c.size);
    EXPECT_EQ(FormatGroupedNumber(c.bytes), c.grouped);
  }
}

}  // namespace
}  // namespace kq
