/*
 * Checks report expansion with one hand-filled entry that has a video stream, two audio streams
 * and one subtitle stream. A table pairs a section and template with the exact text expected, and
 * separate tests cover absent streams, the side effects on totals and size, and the escaping
 * itself. Only the side-effect test touches the disk; elsewhere the preset size keeps the code
 * from looking for the file.
 */
#include "playlist/ReportTemplate.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

TPlayEntry VideoEntry() {
  TPlayEntry e;
  e.PathFileName = L"C:\\films\\a&b.mkv";
  e.FileName = L"a&b.mkv";
  // Non-zero, so no disk read takes place; 2048 bytes appear as "2.00 kB" in the table.
  e.FileSize = 2048;
  e.Duration = 3723400;  // 1:02:03.4
  e.FileFormat = L"Matroska";
  e.EditInfo().FilePlaytime = L"1h 2min";
  e.Artist = L"Ann <b>";
  // Marks the entry as complete, so a retrieval callback would not be called for it.
  e.InfoAlreadyFilled = true;
  e.VideoCount = 1;
  e.EditInfo().vWidth = 1920;
  e.EditInfo().vHeight = 800;
  e.EditInfo().vFormat = L"AVC";
  e.EditInfo().vFrameRate = L"25.000 fps";
  e.EditInfo().vBitRateMd = L"VBR";
  e.AudioCount = 2;
  RAudioStream a;
  a.aFormat = L"AAC";
  a.aLanguage = L"English";
  a.aChannels = L"2";
  e.EditInfo().AStreams.push_back(a);
  // The same object is changed and pushed again, so the second stream keeps the channel value "2".
  // That is why the expected audio text shows "2" in both copies.
  a.aFormat = L"AC-3";
  a.aLanguage = L"\"Dub\"";
  e.EditInfo().AStreams.push_back(a);
  e.LangsCount = 1;
  // Values are given by position. The percent sign in the title is there to come out as "&#37;".
  e.EditInfo().LStreams.push_back({L"1", L"German", L"SRT", L"", L"", L"", L"Forced 100%"});
  return e;
}

TEST(ReportTemplate, PlaceholdersBySection) {
  struct {
    int32_t kind;
    const wchar_t* templ;
    const wchar_t* expected;
  } cases[] = {
      {rsEntry, L"[%FileName%|%filename%]", L"[a&amp;b.mkv|a&amp;b.mkv]"},
      {rsEntry, L"%Title% %VideoFPS%", L"%Title% %VideoFPS%"},  // other sections' placeholders stay
      {rsDataHeader, L"%FullPath%", L"C:\\films\\a&amp;b.mkv"},
      {rsDataHeader, L"%FILEFORMAT% %VideoDuration% %VideoDurationText%", L"Matroska 1:02:03 1h 2min"},
      {rsDataHeader, L"%Artist%/%Title%", L"Ann &lt;b&gt;/N/A"},
      {rsDataHeader, L"%Size% %VideoFPS%", L"2.00 kB %VideoFPS%"},
      {rsVideo, L"%VideoWidth%x%VideoHeight% %VideoFormat% %VideoFPS%", L"1920x800 AVC 25.000 fps"},
      {rsVideo, L"%VideoAspectRatio% %VideoFormatInfo% %VideoFormatProfile%", L"N/A N/A N/A"},
      {rsVideo, L"%VideoBitRate% (%VideoBitRateMode%)", L"N/A (VBR)"},
      {rsAudio, L"#%AudioID% %AudioFormat% %AudioLanguage%", L"#1 AAC English<br>#2 AC-3 &quot;Dub&quot;"},
      {rsAudio, L"%AudioChannels%%AudioMuxingMode%%AudioBitRate%%AudioBitRateMode%", L"2N/AN/AN/A<br>2N/AN/AN/A"},
      {rsAudio, L"%AudioFormatInfo%%AudioFormatProfile%%AudioPlayTime%%AudioChannelsPos%",
       L"N/AN/AN/AN/A<br>N/AN/AN/AN/A"},
      {rsAudio, L"%AudioSampleRate%%AudioStreamSize%%AudioEncodedBy%", L"N/AN/AN/A<br>N/AN/AN/A"},
      {rsSubs, L"%SubsID%: %SubsLang% %SubsTitle%", L"1: German Forced 100&#37;"},
      {rsDataFooter, L"%SIZE% %Title%", L"2.00 kB %Title%"},
  };
  for (const auto& c : cases) {
    // Each case gets a new entry and new totals, because expansion may modify both.
    TPlayEntry e = VideoEntry();
    TReportTotals totals;
    EXPECT_EQ(ExpandReportTemplate(c.templ, &e, c.kind, totals), c.expected) << c.templ;
  }
}

TEST(ReportTemplate, MissingStreamsGiveNone) {
  TPlayEntry e = VideoEntry();
  TReportTotals totals;
  // Only the counts are cleared; the width and the subtitle stream are still present, so "none"
  // must come from the counts.
  e.VideoCount = 0;
  e.LangsCount = 0;
  EXPECT_EQ(ExpandReportTemplate(L"%VideoWidth%", &e, rsVideo, totals), L"none");
  EXPECT_EQ(ExpandReportTemplate(L"%SubsLang%", &e, rsSubs, totals), L"none");
  // Here it is the reverse: AudioCount is still 2 while the list is empty.
  e.EditInfo().AStreams.clear();  // a count without streams
  EXPECT_EQ(ExpandReportTemplate(L"%AudioFormat%", &e, rsAudio, totals), L"none");
  EXPECT_EQ(ExpandReportTemplate(L"%FileName%", nullptr, rsEntry, totals), L"");
}

TEST(ReportTemplate, EntrySectionAddsTotalsAndReadsSizeFromDisk) {
  test::ScratchFolder dir;
  const std::wstring path = dir / L"clip.avi";
  // 1536 bytes are one and a half times 1024, which gives the "1.50 kB" expected below.
  ASSERT_TRUE(WriteFileBytes(HostPath(path), std::string(1536, 'x')));
  TPlayEntry e = VideoEntry();
  e.PathFileName = path;
  e.FileSize = 0;
  e.InfoAlreadyFilled = false;
  int retrieved = 0;
  // Starting values other than zero show that the section adds to the totals instead of
  // overwriting them.
  TReportTotals totals{1000, 10};
  const TRetrieveInfo retrieve = [&](TPlayEntry& x) {
    ++retrieved;
    x.InfoAlreadyFilled = true;
  };
  // The returned text is ignored; this call is made for its effects on the entry and totals.
  ExpandReportTemplate(L"%FileName%", &e, rsEntry, totals, retrieve);
  EXPECT_EQ(retrieved, 1);
  EXPECT_EQ(e.FileSize, 1536);
  EXPECT_EQ(totals.Duration, 1000 + 3723400);
  EXPECT_EQ(totals.Size, 10 + 1536);
  // The footer does not read the disk, so this size is the one stored by the entry section above.
  EXPECT_EQ(ExpandReportTemplate(L"%Size%", &e, rsDataFooter, totals, retrieve), L"1.50 kB");
  // The callback set the flag on its first run, so the second expansion skipped it.
  EXPECT_EQ(retrieved, 1);
}

TEST(ReportTemplate, HtmlEscape) {
  EXPECT_EQ(HtmlEscape(L"<script>alert('x')</script> & \"%No%\""),
            L"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;&#37;No&#37;&quot;");
  // Characters outside the escaped set pass through unchanged, including non-ASCII ones.
  EXPECT_EQ(HtmlEscape(L"plain \u00e9"), L"plain \u00e9");
}

}  // namespace
}  // namespace kq
