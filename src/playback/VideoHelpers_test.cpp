/*
 * Checks the helpers with real files in a scratch folder and with tables of values. The file cases
 * build up step by step: each lookup depends on the files created before it, and the later
 * screenshot checks change the options left by the earlier ones. The value cases use a text
 * function that wraps the key in angle brackets, so they need no language file.
 */
#include "playback/VideoHelpers.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

using test::ScratchFolder;

// A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
void Touch(const std::wstring& p) { ASSERT_TRUE(WriteFileBytes(HostPath(p), "x")); }

TEST(VideoHelpers, CompanionFiles) {
  ScratchFolder dir;
  EXPECT_EQ(FindVideoForFile(dir / L"movie.srt", false), dir / L"movie.srt");
  EXPECT_EQ(FindVideoForFile(dir / L"movie.srt", true), L"");
  // The mkv is created first, yet the avi must win: the extension list decides, not the age of the
  // file.
  Touch(dir / L"movie.mkv");
  Touch(dir / L"movie.avi");
  EXPECT_EQ(FindVideoForFile(dir / L"movie.srt", true), dir / L"movie.avi");

  // Each file rules out one mistake: talk.mkv and talk.srt fit the name but are no audio,
  // other.mka is audio with the wrong name.
  Touch(dir / L"talk.mkv");
  Touch(dir / L"talk.srt");
  Touch(dir / L"talk.rus.mka");
  Touch(dir / L"other.mka");
  // The length check keeps size() - 4 from wrapping round on a short path.
  auto isAudio = [](const std::wstring& p) { return p.size() > 4 && SameTextAscii(p.substr(p.size() - 4), L".mka"); };
  EXPECT_EQ(FindAudioForVideo(dir / L"talk.mkv", isAudio), dir / L"talk.rus.mka");
  EXPECT_EQ(FindAudioForVideo(dir / L"movie.mkv", isAudio), L"");
}

TEST(VideoHelpers, ScreenshotTarget) {
  ScratchFolder dir;
  TScreenshotOptions o;
  o.picturesFolder = dir / L"Pictures";
  // 1 h + 2 min + 3 s + 4 ms = 3600000 + 120000 + 3000 + 4, which the stamp shows as 1-02-03-004.
  o.positionMs = 3723004;
  struct {
    const char* name;
    std::wstring in;
    bool withPos, withoutExt, sanitize;
    std::wstring want;
  } cases[] = {
      {"file name", L"  C:\\v\\clip.one.mkv ", false, false, false, o.picturesFolder + L"\\clip.one-.jpg"},
      {"stamp", L"C:\\v\\clip.mkv", true, false, false, o.picturesFolder + L"\\clip-1-02-03-004.jpg"},
      {"without ext", L"C:\\v\\clip.mkv", false, true, false, o.picturesFolder + L"\\clip-"},
      {"sanitized dots", L"C:\\v\\clip.one.mkv", false, false, true, o.picturesFolder + L"\\clip_one-.jpg"},
      {"address kept whole", L"http://h/a.mp4", false, false, true, o.picturesFolder + L"\\http___h_a-.jpg"},
      {"long name", std::wstring(200, L'a'), false, false, false, o.picturesFolder + L"\\Corvalyn Screenshot-.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetermineScreenshotDir(c.in, L"", true, false, c.withPos, c.withoutExt, c.sanitize, o), c.want);
  }
  // The test never makes this folder, so the calls above must have done it.
  EXPECT_TRUE(DirectoryExists(HostPath(o.picturesFolder)));
  // Folder only; bmp forced; the media's own folder inside the chosen one.
  o.screenShotDir = dir / L"Shots";
  o.createRelatedDirectory = true;
  // Without a file name the bmp flag leaves no trace in the result, which ends in a backslash. The
  // colon in the media name becomes an underscore.
  EXPECT_EQ(DetermineScreenshotDir(L"x.mkv", L"C:\\v\\My:Clip.mkv", false, true, false, false, false, o),
            dir / L"Shots\\My_Clip\\");
  EXPECT_TRUE(DirectoryExists(HostPath(dir / L"Shots\\My_Clip")));
  o.createRelatedDirectory = false;
  o.format = 2;
  // The forced bmp beats format 2, which gives png in the next check.
  EXPECT_EQ(DetermineScreenshotDir(L"x.mkv", L"", true, true, false, false, false, o), dir / L"Shots\\x-.bmp");
  EXPECT_EQ(DetermineScreenshotDir(L"x.mkv", L"", true, false, false, false, false, o), dir / L"Shots\\x-.png");
}

TEST(VideoHelpers, ValuesAndChoices) {
  EXPECT_EQ(BrightnessToText(-100), L"0");
  EXPECT_EQ(BrightnessToText(-1), L"49");
  EXPECT_EQ(BrightnessToText(100), L"100");
  EXPECT_EQ(ContrastToText(100), L"50");
  // 299 / 3 is 99.67, cut to 99.
  EXPECT_EQ(SaturationToText(299), L"99");
  EXPECT_EQ(SaturationToText(150), L"50");
  EXPECT_EQ(ChangedPitch(1000, -2000), 100);
  EXPECT_EQ(ChangedPitch(1000, 5000), 6000);

  auto text = [](const std::wstring& k) { return L"<" + k + L">"; };
  struct {
    int32_t x, y;
    const wchar_t* want;
  } ar[] = {{0, 0, L"<OSD.AspectRatioAsIs>"},     {16, 9, L"<OSD.AspectRatio>: 16:9"},
            {1, 0, L"<OSD.AspectRatioByWidth>"},  {0, 1, L"<OSD.AspectRatioByHeight>"},
            {-1, -1, L"<OSD.AspectRatioFree>"},   {-10, -10, L"<OSD.AspectRatioPixel>"},
            {2, 0, L""}};
  for (const auto& c : ar) EXPECT_EQ(AspectRatioText(c.x, c.y, text), c.want) << c.x << "," << c.y;

  EXPECT_EQ(StoredAspectRatioCommand(false, 3), 310);
  const int32_t stored[] = {311, 312, 313, 314, 318, 315, 317, 0};
  // Value 7 is one past the table and must give 0.
  for (int32_t v = 0; v < 8; ++v) EXPECT_EQ(StoredAspectRatioCommand(true, v), stored[v]) << v;

  TAspectCycle cyc;
  // Stepping back from index 0 wraps to 7, and the next step forward wraps to 0 again.
  cyc.step = -1;
  EXPECT_EQ(cyc.Next(), 317);
  EXPECT_EQ(cyc.index, 7);
  cyc.step = 1;
  EXPECT_EQ(cyc.Next(), 310);
  EXPECT_EQ(cyc.Next(), 311);

  int32_t x = 0, y = 0;
  EXPECT_TRUE(ParseCustomAspectRatio(L" 47 : 20 ", x, y));
  EXPECT_EQ(x, 47);
  EXPECT_EQ(y, 20);
  EXPECT_FALSE(ParseCustomAspectRatio(L"47:x", x, y));
  EXPECT_FALSE(ParseCustomAspectRatio(L"47", x, y));
}

}  // namespace
}  // namespace kq
