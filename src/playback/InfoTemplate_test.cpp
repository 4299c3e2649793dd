/*
 * Checks template expansion on the sample entry, on changed copies of it and on a real file in a
 * scratch folder. Live() supplies a fixed player state, and the tests alter single fields of the
 * entry or the state to reach a fallback. Several expectations depend on the order of the
 * replacements or on which searches ignore case, so a reordering in the expansion shows up here.
 */
#include "playback/InfoTemplate.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

// The counters, speed, zoom and volume differ from the fixed sample values, so a mix-up of the two
// sources changes the text. Now is fixed as well, which keeps {TIME} at 08:05:07.
TInfoLiveState Live() {
  TInfoLiveState live;
  live.EntryCount = 7;
  live.PlayingIndex = 2;
  live.Duration = 600000;
  // 600000 - 61000 leaves 539000 ms, the 0:08:59 expected for {REMAINS}.
  live.Position = 61000;
  live.PlaybackRate = 0.5;
  live.Volume = 80;
  live.HasPictureModel = true;
  live.FreeProps = true;
  live.ZoomX = 120;
  live.ZoomY = 90;
  live.FileLoaded = true;
  live.AudioStreamIndex = 0;
  live.AudioStreamCount = 1;
  live.Now = DateTime{2026, 12, 13, 8, 5, 7, 0};
  return live;
}

TEST(InfoTemplate, PlaceholdersOfTheSampleEntryWithLiveState) {
  auto e = FillSampleInfo();
  // Emptied to bring out the "N/A" fallback among otherwise filled audio fields.
  e->EditInfo().AStreams[0].aMuxingMode = L"";
  const TInfoLiveState live = Live();
  struct {
    const wchar_t* templ;
    const wchar_t* expected;
  } cases[] = {
      {L"{Title} - {artist}", L"Title - Artist"},
      {L"{TITLE}{FORMAT}|{FILENAME}|{PATHFILENAME}", L"Titleavi|movie|C:\\bla\\movie.avi"},
      {L"{CODECS}", L"AVC (V_MPEG4/ISO/AVC) + AAC (A_AAC)"},
      {L"{DURATION} {REMAINS} {POSITION} {TIME}", L"0:22:45 0:08:59 0:01:01 08:05:07"},
      {L"{SIZE}", L"340.28 MB"},
      {L"{COUNT} {CURRENT} {PLAYBACKSPEED} {ZOOM} {VOLUME}", L"7 3 x0.5 120% x 90% 80%"},
      {L"{VideoFormat}|{VideoCodecID}|{VideoFormatInfo}|{VideoFormatProfile}|{VideoDuration}",
       L"AVC|V_MPEG4/ISO/AVC|AVC Info|Main@L4.1|00:01:10"},
      {L"{videowidth}x{VIDEOHEIGHT} {VideoAspectRatio} {VIDEOFPS} {VIDEOBITRATE} {VIDEOBITRATEMODE}",
       L"1024x520 16:9 23.976 fps 1000 VBR"},
      {L"{AUDIOFORMAT}|{AUDIOFORMATINFO}|{AUDIOFORMATPROFILE}|{AUDIOMUXINGMODE}|{AUDIODURATION}",
       L"AAC|AAC Info|AAC Profile|N/A|1h 34min"},
      {L"{AUDIOBITRATE} {AUDIOBITRATEMODE} {AUDIOSAMPLERATE} {AUDIOCHANNELS} {AUDIOCHANNELSPOS}",
       L"1000 CBR 48.0 KHz 2 L R"},
      {L"{AUDIOLANGUAGE} {AUDIOSTREAM}/{AUDIOSTREAMSCOUNT}", L"Russian 1/2"},
      {L"{IFHASVIDEO}v{/ifhasvideo}{ifhasaudio}a{/IFHASAUDIO}", L"va"},  // tags dropped in any case
      {L"{TITLE}{TITLE} {unknown}", L"TitleTitle {unknown}"},
  };
  // The cases can share one entry: it counts as filled and has a size, so expanding does not
  // change it.
  for (const auto& c : cases) EXPECT_EQ(ExpandInfoTemplate(c.templ, e.get(), false, false, live), c.expected) << c.templ;

  // Fallbacks: title from the file name, bit rates from the file's.
  e->Title.clear();
  // Just the last extension is dropped, giving "my.movie". FileFormat is still "avi", but {FORMAT}
  // stays empty because the title is.
  e->FileName = L"my.movie.mkv";
  e->EditInfo().vBitRate.clear();
  e->EditInfo().vBitRateMd.clear();
  EXPECT_EQ(ExpandInfoTemplate(L"{TITLE}[{FORMAT}] {VIDEOBITRATE} {VIDEOBITRATEMODE}", e.get(), false, false, live),
            L"my.movie[] 1000 VBR");
  // With the file's overall values gone too, the chain ends at "N/A".
  e->EditInfo().FileOverallBtr.clear();
  e->EditInfo().FileOverallBtrMd.clear();
  EXPECT_EQ(ExpandInfoTemplate(L"{VIDEOBITRATE} {VIDEOBITRATEMODE}", e.get(), false, false, live), L"N/A N/A");
  // Values are expanded by the placeholders that follow them.
  e->Title = L"{ARTIST}?";
  // {ARTIST} is replaced before {TITLE}, so the one brought in by the title is not searched for
  // again.
  EXPECT_EQ(ExpandInfoTemplate(L"{title}", e.get(), false, false, live), L"{ARTIST}?");
  e->Artist = L"{VOLUME}";
  e->Title = L"x";
  // {VOLUME} is replaced after {ARTIST}, so here the inserted text is expanded.
  EXPECT_EQ(ExpandInfoTemplate(L"{ARTIST}", e.get(), false, false, live), L"80%");
}

TEST(InfoTemplate, SampleAndKeptTimeTags) {
  auto e = FillSampleInfo();
  // The default state has duration 0, position 0 and no stream, so the values expected below can
  // come from nothing but the sample branch.
  TInfoLiveState live;  // nothing playing
  // The remaining time is 1364949 - 123456 = 1241493 ms, shown as 0:20:41.
  EXPECT_EQ(ExpandInfoTemplate(L"{POSITION}/{DURATION} {REMAINS}", e.get(), true, true, live),
            L"0:02:03/0:22:45 0:20:41");
  EXPECT_EQ(ExpandInfoTemplate(L"{ZOOM} {VOLUME} {COUNT} {CURRENT} {PLAYBACKSPEED} {AUDIOSTREAM}", e.get(), true,
                               true, live),
            L"140% 57% 2 10 x1.3 1");
  // Screenshot stamps: the renderer gets the time tags as written.
  live.Volume = 5;
  // {ZOOM} vanishes because the state has no picture model, which leaves the space before the bar.
  EXPECT_EQ(ExpandInfoTemplate(L"{Position} {DURATION} {REMAINS} {VOLUME} {ZOOM}|", e.get(), true, false, live),
            L"{Position} {DURATION} {REMAINS} 5% |");
  // No file loaded: stream counter 0.
  EXPECT_EQ(ExpandInfoTemplate(L"{AUDIOSTREAM}", e.get(), false, false, live), L"0");
}

TEST(InfoTemplate, ConditionalBlocks) {
  auto video = FillSampleInfo();
  auto audio = FillSampleInfo();
  // The stream facts and HasVideo stay filled; the count alone switches the video block off.
  audio->VideoCount = 0;
  auto silent = FillSampleInfo();
  // Likewise, the audio stream is still in the list, but a count of 0 hides it.
  silent->AudioCount = 0;
  const TInfoLiveState live = Live();
  // Removing a block takes out the first upper-case one, so a lower-case block or a second block
  // stays. Keeping a block drops its tags in any case, as the mixed-case last row shows.
  struct {
    TPlayEntry* entry;
    const wchar_t* templ;
    const wchar_t* expected;
  } cases[] = {
      {audio.get(), L"A{IFHASVIDEO}V {VIDEOWIDTH}{/IFHASVIDEO}B", L"AB"},
      {audio.get(), L"{ifhasvideo}x{/ifhasvideo}", L"{ifhasvideo}x{/ifhasvideo}"},
      {audio.get(), L"{IFHASVIDEO}1{/IFHASVIDEO}-{IFHASVIDEO}2{/IFHASVIDEO}", L"-{IFHASVIDEO}2{/IFHASVIDEO}"},
      {audio.get(), L"{/IFHASVIDEO}x{IFHASVIDEO}", L"{/IFHASVIDEO}x{IFHASVIDEO}"},  // closing tag first
      {audio.get(), L"{IFHASVIDEO}x", L"{IFHASVIDEO}x"},
      {audio.get(), L"{VIDEOWIDTH} {IFHASAUDIO}{AUDIOFORMAT}{/IFHASAUDIO}", L"{VIDEOWIDTH} AAC"},
      {silent.get(), L"<{IFHASAUDIO}{AUDIOFORMAT}{/IFHASAUDIO}>{AUDIOFORMAT}{IFHASVIDEO}{VIDEOWIDTH}{/IFHASVIDEO}",
       L"<>{AUDIOFORMAT}1024"},
      {video.get(), L"{IfHasVideo}{VideoFormat}{/IFHASVIDEO}", L"AVC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandInfoTemplate(c.templ, c.entry, false, false, live), c.expected) << c.templ;
  }
  // The audio test also needs the chosen stream to exist.
  audio->EditInfo().AStreams.clear();
  // AudioCount is still 2 here, so it is the empty stream list that removes the block.
  EXPECT_EQ(ExpandInfoTemplate(L"[{IFHASAUDIO}a{/IFHASAUDIO}]", audio.get(), false, false, live), L"[]");
}

TEST(InfoTemplate, ChosenAudioStream) {
  auto e = FillSampleInfo();
  RAudioStream second;
  second.aFormat = L"DTS";
  second.aLanguage = L"English";
  e->EditInfo().AStreams.push_back(second);
  TInfoLiveState live = Live();
  // Index 1 counts as chosen because the engine reports two streams; with the count of 1 from
  // Live() stream 0 would be described.
  live.AudioStreamCount = 2;
  live.AudioStreamIndex = 1;
  EXPECT_EQ(ExpandInfoTemplate(L"{AUDIOSTREAM}/{AUDIOSTREAMSCOUNT} {AUDIOFORMAT} {AUDIOLANGUAGE}", e.get(), false,
                               false, live),
            L"2/2 DTS English");
  live.AudioStreamIndex = 5;  // outside the engine's streams: stream 0
  EXPECT_EQ(ExpandInfoTemplate(L"{AUDIOFORMAT}", e.get(), false, false, live), L"AAC");
}

TEST(InfoTemplate, EntrySettling) {
  const std::wstring templ = L"{TITLE} {SIZE}";
  TInfoLiveState live = Live();
  // PlayingEntry is null in this state too, so there is nothing to fall back on.
  EXPECT_EQ(ExpandInfoTemplate(templ, nullptr, false, false, live), templ);  // nothing playing
  TPlayEntry radio;
  radio.IsURL = true;
  radio.Title = L"Station";
  // The title is set, yet a URL returns the template with its placeholders.
  EXPECT_EQ(ExpandInfoTemplate(templ, &radio, false, false, live), templ);

  // The playing entry stands in for an absent one; its facts are filled
  // first and its size read from disk.
  test::ScratchFolder dir;
  // Starts unfilled and with size 0, so both the callback and the disk read are due.
  TPlayEntry playing;
  playing.PathFileName = dir / L"clip.avi";
  playing.FileName = L"clip.avi";
  ASSERT_TRUE(WriteFileBytes(HostPath(playing.PathFileName), std::string(100, 'x')));
  int filled = 0;
  live.PlayingEntry = &playing;
  live.RetrieveInfo = [&](TPlayEntry& x) {
    ++filled;
    x.Title = L"Filled";
    // Without this flag the second expansion would call the callback again and the count below
    // would be 2.
    x.InfoAlreadyFilled = true;
  };
  EXPECT_EQ(ExpandInfoTemplate(templ, nullptr, false, false, live), L"Filled 100 bytes");
  // The size was stored in the entry itself, not just used for the text.
  EXPECT_EQ(playing.FileSize, 100);
  EXPECT_EQ(ExpandInfoTemplate(templ, nullptr, false, false, live), L"Filled 100 bytes");
  EXPECT_EQ(filled, 1);
}

TEST(InfoTemplate, DefaultSettingsTemplate) {
  // The doubled backslashes put the four characters in the string, which have to become a line
  // break before the expansion, as that step does not convert them.
  const std::wstring templ = ExpandTemplateLineBreaks(
      L"{TITLE}{FORMAT} \\r\\n{IFHASVIDEO}Video: {VIDEOWIDTH}x{VIDEOHEIGHT}@{VIDEOFPS} "
      L"({VIDEOFORMAT}){/IFHASVIDEO}\\r\\n{IFHASAUDIO}Audio: {AUDIOSTREAM}/{AUDIOSTREAMSCOUNT}, {AUDIOLANGUAGE}, "
      L"({AUDIOFORMAT}){/IFHASAUDIO}");
  auto e = FillSampleInfo();
  // Turns the sample's "1/2" into "1/1".
  e->AudioCount = 1;
  EXPECT_EQ(ExpandInfoTemplate(templ, e.get(), false, false, Live()),
            L"Titleavi \r\nVideo: 1024x520@23.976 fps (AVC)\r\nAudio: 1/1, Russian, (AAC)");
}

TEST(InfoTemplate, FormatCodecs) {
  auto e = FillSampleInfo();
  EXPECT_EQ(FormatCodecs(*e), L"AVC (V_MPEG4/ISO/AVC) + AAC (A_AAC)");
  e->VideoCount = 0;
  // Copies the first stream to show that equal streams are listed twice.
  e->EditInfo().AStreams.push_back(e->EditInfo().AStreams[0]);
  EXPECT_EQ(FormatCodecs(*e), L"AAC (A_AAC) + AAC (A_AAC)");
  e->EditInfo().AStreams.clear();
  // With no video count and no streams there is no separator left over either.
  EXPECT_EQ(FormatCodecs(*e), L"");
}

}  // namespace
}  // namespace kq
