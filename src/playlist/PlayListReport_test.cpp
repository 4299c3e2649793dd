/*
 * Runs SaveReport over playlists of files in scratch folders and reads the written report back, as
 * raw bytes where the encoding matters and as decoded text elsewhere; one case checks an output
 * that cannot be written. AddEntry and FillThree supply entries with hand-set fields, Context a
 * fixed time and version, and ProgressHost records what the report tells the window. Files meant
 * to appear must exist on disk, because entries without one are skipped. A fresh context for each
 * report keeps the totals from adding up across runs.
 */
#include "playlist/PlayListReport.h"

#include <gtest/gtest.h>

#include <map>

#include "core/StringHelpers.h"
#include "core/TestSupport_test.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"
#include "playlist/PlayListTestSupport_test.h"
#include "platform/PathText.h"

namespace kq {
namespace {

using test::Fixture;
using test::Put;
using test::ScratchFolder;

class ProgressHost : public TPlayListHost {
 public:
  std::vector<std::wstring> progress;
  int repaints = 0;
  // Starts with a text the report does not set, so that an empty caption afterwards proves
  // SetCaption was called.
  std::wstring caption = L"unset";
  void ShowProgress(const std::wstring& t) override { progress.push_back(t); }
  void RepaintGrid() override { ++repaints; }
  void SetCaption(const std::wstring& t) override { caption = t; }
  // The text needs two %d, for the position and the count that SaveReport formats into it; other
  // keys come back unchanged, as in the default host.
  std::wstring Text(const std::wstring& key) override {
    return key == L"Caption.ReportProgress" ? L"Report %d of %d" : key;
  }
};

// The reference is taken before the pointer moves into the list; the entry itself stays where it
// is, so callers can go on filling it. The files hold filler bytes, so the media fields a test
// needs are set by hand.
TPlayEntry& AddEntry(TPlayList& pl, const std::wstring& path) {
  auto e = std::make_unique<TPlayEntry>();
  e->PathFileName = path;
  e->FileName = ExtractFileName(path);
  e->InfoAlreadyFilled = true;
  TPlayEntry& ref = *e;
  pl.Entries.Add(std::move(e));
  return ref;
}

// Three entries: a video with a hostile title, a missing file, a song.
void FillThree(TPlayList& pl, const ScratchFolder& dir) {
  // The file is 3000 bytes long and FileSize is left unset, so the report has to read the size
  // from disk.
  TPlayEntry& v = AddEntry(pl, Put(dir, L"Tom & Jerry.avi", std::string(3000, 'v')));
  v.Title = L"<script>alert(1)</script> & Co";
  v.Artist = L"Hanna";
  v.FileFormat = L"AVI";
  v.EditInfo().FilePlaytime = L"7min 5s";
  // In milliseconds: 7 min 5 s is 425 s. The play time text above is set separately and has to
  // agree by hand.
  v.Duration = 425000;
  v.VideoCount = 1;
  v.EditInfo().vFormat = L"XviD";
  v.EditInfo().vWidth = 640;
  v.EditInfo().vHeight = 480;
  v.EditInfo().vAspectRatio = L"4:3";
  v.EditInfo().vFrameRate = L"25.000 fps";
  v.EditInfo().vBitRate = L"1 200 kb/s";
  v.EditInfo().vBitRateMd = L"VBR";
  v.AudioCount = 2;
  v.EditInfo().AStreams.resize(2);
  v.EditInfo().AStreams[0].aFormat = L"MP3";
  v.EditInfo().AStreams[0].aLanguage = L"English";
  v.EditInfo().AStreams[1].aFormat = L"AC-3";
  v.EditInfo().AStreams[1].aLanguage = L"Fran\u00e7ais";
  v.LangsCount = 1;
  v.EditInfo().LStreams.push_back({L"1", L"en", L"SRT", L"", L"", L"", L"<i>SDH</i>"});

  // Never created on disk. Its 99000 ms would show up in the total if the entry were not skipped.
  TPlayEntry& gone = AddEntry(pl, dir / L"gone.mp3");
  gone.Title = L"Never written";
  gone.Duration = 99000;

  TPlayEntry& s = AddEntry(pl, Put(dir, L"song.mp3"));
  s.Artist = L"The \"Quotes\"";
  s.FileFormat = L"MPEG Audio";
  s.EditInfo().FilePlaytime = L"3min";
  s.Duration = 180000;
  s.FileSize = 5000000;  // known: not read again
  s.AudioCount = 1;
  s.EditInfo().AStreams.resize(1);
  s.EditInfo().AStreams[0].aFormat = L"MP3";
}

// A fixed time and version keep the output the same on each run, which the byte comparison with
// the golden file depends on.
TReportContext Context() {
  TReportContext ctx;
  ctx.LastUpdate = FormatReportLastUpdate(DateTime{2026, 12, 3, 9, 5, 7, 0});
  ctx.Version = CVersionInfo(1, 2, 3, 45);
  return ctx;
}

// The encoding is the one detected from the written bytes. A mismatch is recorded without stopping
// the test, and the text is still returned.
std::wstring ReadReport(const std::wstring& path, TextEncoding expected) {
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(HostPath(path), bytes));
  const DecodedText d = DecodeTextBytes(bytes);
  EXPECT_EQ(d.encoding, expected);
  return d.text;
}

TEST(PlayListReport, GoldenFromTemplateFile) {
  ScratchFolder dir;
  // ReportTemplatePath joins without adding a separator, so the folder has to be passed with its
  // trailing backslash.
  const std::wstring templ = ReportTemplatePath(dir / L"");
  Put(dir, kReportTemplateFile, Fixture("report.template.txt"));
  ProgressHost host;
  TPlayList pl(&host);
  FillThree(pl, dir);
  TReportContext ctx = Context();
  test::LogCapture log;
  ASSERT_TRUE(SaveReport(pl, dir / L"out.html", templ, ctx));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"out.html"), bytes));
  EXPECT_EQ(bytes, Fixture("report.golden.html"));  // UTF-8 with BOM like the template
  // The sum of the first and third entries; the missing file's 99000 is not in it.
  EXPECT_EQ(ctx.Totals.Duration, 425000 + 180000);
  EXPECT_EQ(ctx.Totals.Size, 3000 + 5000000);
  EXPECT_EQ(pl.Entries.At(0)->FileSize, 3000);
  EXPECT_EQ(test::Logged(log, L"+TPlayGrid.SaveReport"), 1u);
  EXPECT_EQ(test::Logged(log, L" Using template: " + templ), 1u);
  EXPECT_EQ(test::Logged(log, L"-TPlayGrid.SaveReport"), 1u);
  EXPECT_EQ(host.caption, L"");
}

TEST(PlayListReport, BuiltInTemplate) {
  ScratchFolder dir;
  ProgressHost host;
  TPlayList pl(&host);
  FillThree(pl, dir);
  TReportContext ctx = Context();
  // Nothing was put at this template path, so SaveReport uses the built-in text.
  ASSERT_TRUE(SaveReport(pl, dir / L"out.html", dir / L"Report\\Extended HTML.txt", ctx));
  const std::wstring html = ReadReport(dir / L"out.html", TextEncoding::Ansi);
  EXPECT_EQ(html.find(L"%"), html.find(L"95%") + 2);  // every placeholder filled
  EXPECT_NE(html.find(L"<title>KQ report</title>"), std::wstring::npos);
  EXPECT_NE(html.find(L"<td bgcolor=\"#CCCCCC\"><b>1</b></td>\r\n<td>Tom &amp; Jerry.avi</td>"), std::wstring::npos);
  EXPECT_NE(html.find(L"<b>XviD</b> (N/A, N/A), 640x480 (4:3) 25.000 fps <b>BitRate:</b> 1 200 kb/s (VBR)"),
            std::wstring::npos);
  EXPECT_NE(html.find(L"<b>3</b></td>\r\n<td>song.mp3</td>"), std::wstring::npos);
  EXPECT_NE(html.find(L"<td>none</td>\r\n<td>#1 <b>MP3</b>"), std::wstring::npos);  // the song has no video
  EXPECT_EQ(html.find(L"<b>2</b>"), std::wstring::npos);                           // the missing file
  EXPECT_EQ(html.find(L"#FFFFEE"), std::wstring::npos);  // rows 1 and 3 both sit at even indexes
  // 425000 + 180000 ms is 605 s, or 0:10:05, and 5003000 bytes over 1048576 is 4.77 MB. The file
  // count is 3 because it includes the missing entry.
  EXPECT_NE(html.find(L"Total duration: 0:10:05, total size: 4.77 MB, files: 3, last update: 03-12-2026 (09:05)"),
            std::wstring::npos);
  EXPECT_NE(html.find(L"Generated with Corvalyn vv1.2.3.45 using internal template"), std::wstring::npos);
}

TEST(PlayListReport, BuiltInTemplateKeepsOtherScripts) {
  ScratchFolder dir;
  // Pins the ANSI code page, so the result does not depend on the machine: 1252 has a byte for the
  // accented e but none for Cyrillic letters or the note symbol.
  SetAnsiCodePageForTests(1252);
  TPlayList pl;
  AddEntry(pl, Put(dir, L"Caf\u00e9 \u041c\u043e\u0441\u043a\u0432\u0430 \xD83C\xDFB5.avi"));
  TReportContext ctx;
  ASSERT_TRUE(SaveReport(pl, dir / L"out.html", dir / L"none.txt", ctx));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"out.html"), bytes));
  SetAnsiCodePageForTests(0);
  // The accented e stays a single byte, E9, each Cyrillic letter becomes a reference (U+041C is
  // 1052), and the surrogate pair becomes one reference, not two.
  EXPECT_NE(bytes.find("<td>Caf\xe9 &#1052;&#1086;&#1089;&#1082;&#1074;&#1072; &#127925;.avi</td>"), std::string::npos);
}

TEST(PlayListReport, MarkersAndProgress) {
  ScratchFolder dir;
  struct {
    std::string templ;
    std::wstring expected;
  } cases[] = {
      // Neither entry marker: the foot is the text from its tenth character.
      {"abcdefghijklmnop %No%", L"jklmnop %No%"},
      // Split and section markers match exactly; a start without its end stays.
      {"H%entrystart%x%EntryStart%[%no%]%VideoStart%%VideoWidth%%EntryEnd%F",
       L"H%entrystart%x[1]%VideoStart%%VideoWidth%[2]%VideoStart%%VideoWidth%F"},
      {"%EntryStart%<%DataFooterStart%%SIZE%%DataFooterEnd%|%videostart%x%videoend%>%EntryEnd%",
       L"<1 bytes|%videostart%x%videoend%><1 bytes|%videostart%x%videoend%>"},
  };
  for (const auto& c : cases) {
    ProgressHost host;
    TPlayList pl(&host);
    // The width gives %VideoWidth% a value to show, so finding the name itself in the output means
    // the unclosed section was left alone.
    for (int i = 0; i < 2; ++i) AddEntry(pl, Put(dir, L"f" + IntToWStr(i) + L".avi")).EditInfo().vWidth = 64;
    const std::wstring templ = Put(dir, L"t.txt", c.templ);
    TReportContext ctx;
    ASSERT_TRUE(SaveReport(pl, dir / L"o.txt", templ, ctx));
    // The templates have no final line break; the added CR LF comes from SaveReport ending each
    // template line with one.
    EXPECT_EQ(ReadReport(dir / L"o.txt", TextEncoding::Ansi), c.expected + L"\r\n") << c.templ.c_str();
  }

  // Progress after every sixth written entry, numbered by playlist position.
  ProgressHost host;
  TPlayList pl(&host);
  AddEntry(pl, dir / L"missing.avi");
  for (int i = 0; i < 13; ++i) AddEntry(pl, Put(dir, L"p" + IntToWStr(i) + L".avi"));
  TReportContext ctx;
  ASSERT_TRUE(SaveReport(pl, dir / L"o.txt", Put(dir, L"t.txt", "%EntryStart%.%EntryEnd%"), ctx));
  // The missing file holds position 1, so the sixth written entry is at position 7 and the twelfth
  // at 13. The thirteenth completes no further group of six and gives no message.
  EXPECT_EQ(host.progress, (std::vector<std::wstring>{L"Report 7 of 14", L"Report 13 of 14"}));
  EXPECT_EQ(host.repaints, 2);
  EXPECT_EQ(host.caption, L"");
}

TEST(PlayListReport, UnwritableOutputFails) {
  ScratchFolder dir;
  TPlayList pl;
  TReportContext ctx;
  // The list is empty, but head and foot are still built and written, so the false comes from the
  // output folder that does not exist.
  EXPECT_FALSE(SaveReport(pl, dir / L"no\\such\\folder\\out.html", dir / L"none.txt", ctx));
}

}  // namespace
}  // namespace kq
