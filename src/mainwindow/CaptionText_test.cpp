// The caption line, its name, the shut-down part with its blinking colon,
// and the taskbar title.
#include "mainwindow/CaptionText.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// Stands in for the language lookup and returns the key in angle brackets, so the expected texts
// show which key was asked for and no translation is needed.
std::wstring Key(const std::wstring& k) { return L"<" + k + L">"; }

// Later lines start as copies of earlier ones, so a field changed in `one` also reaches
// `firstOfTwo`, `bmkSingle`, `bmkList` and `everything`.
TEST(CaptionText, LineByCountBookmarksAndPrefixes) {
  struct Case {
    const char* what;
    TCaptionLine in;
    std::wstring want;
  };
  TCaptionLine idle;
  idle.versionText = L"Corvalyn v4.10";
  TCaptionLine fixed = idle;
  fixed.fixedText = L"Opening...";
  TCaptionLine one;
  one.fileLoaded = true;
  one.name = L"a.mkv";
  one.count = 1;
  one.pos = 0;
  // `pos` counts from zero, so position 0 of 2 reads [1/2].
  TCaptionLine firstOfTwo = one;
  firstOfTwo.count = 2;
  TCaptionLine bmkSingle = one;  // before the first of 3 bookmarks: 0/3
  bmkSingle.bookmarkCounter = true;
  bmkSingle.bookmarkCount = 3;
  // Both indexes are zero-based: position 3 of 5 reads 4/5 and bookmark 1 of 3 reads 2/3.
  TCaptionLine bmkList = bmkSingle;
  bmkList.count = 5;
  bmkList.pos = 3;
  bmkList.bookmarkIndex = 1;
  // Fixes the order of the parts: recording star, restart count, CPU text, counter, name, repeat,
  // scheduler, DXVA text.
  TCaptionLine everything = firstOfTwo;
  everything.cpuText = L"[CPU: 3%]";
  everything.repeatText = L" [R]";
  everything.schedulerText = L" [S]";
  everything.dxvaDesc = L"DXVA";
  everything.cyclicRestartCount = 2;
  everything.recordingActive = true;
  // Two blanks appear in the expected text because the idle line ends with one and the repeat text
  // brings its own.
  TCaptionLine repeatIdle = idle;
  repeatIdle.repeatText = L" [R]";
  const Case cases[] = {
      {"idle", idle, L" Corvalyn v4.10 "},
      {"idle with repeat", repeatIdle, L" Corvalyn v4.10  [R]"},
      {"fixed text while nothing is loaded", fixed, L"Opening..."},
      {"one entry has no counter", one, L" a.mkv "},
      {"first of two", firstOfTwo, L" [1/2] a.mkv "},
      {"bookmarks in a single entry", bmkSingle, L" [0/3] a.mkv "},
      {"bookmarks join the counter", bmkList, L" [4/5, 2/3] a.mkv "},
      {"prefixes and every part", everything, L"* {2} [CPU: 3%] [1/2] a.mkv [R] [S] DXVA"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionLineFor(c.in), c.want) << c.what;
}

TEST(CaptionText, NameFollowsTheEntryKind) {
  TCaptionName file;
  file.hasEntry = true;
  // The two paths differ in case alone and the entry's name is still expected, so the comparison
  // has to ignore case.
  file.loadedName = L"C:\\V\\A.MKV";
  file.entryPath = L"c:\\v\\a.mkv";
  file.entryFileName = L"a.mkv";
  // Starts true so that the check for false proves the call wrote to it.
  bool fromFile = true;
  EXPECT_EQ(CaptionNameFor(file, &fromFile), L"a.mkv");
  EXPECT_FALSE(fromFile);
  TCaptionName other = file;
  other.loadedName = L"C:\\V\\b.avi";
  EXPECT_EQ(CaptionNameFor(other, &fromFile), L"b.avi");
  EXPECT_TRUE(fromFile);
  TCaptionName tags = file;
  tags.captionFromTags = true;
  tags.tagsText = L"Artist - Song";
  EXPECT_EQ(CaptionNameFor(tags), L"Artist - Song");
  other.captionFromTags = true;
  other.tagsText = L"Artist - Song";
  EXPECT_EQ(CaptionNameFor(other), L"b.avi") << "a name from the file keeps it";
  TCaptionName dvd = file;
  dvd.isDvd = true;
  dvd.dvdCaption = L"Title 2, Chapter 3";
  EXPECT_EQ(CaptionNameFor(dvd), L"Title 2, Chapter 3");
  TCaptionName url = file;
  url.isUrl = true;
  url.entryTitle = L"Radio One";
  EXPECT_EQ(CaptionNameFor(url), L"Radio One");
  TCaptionName noEntry;
  noEntry.loadedName = L"D:\\x\\movie.mp4";
  EXPECT_EQ(CaptionNameFor(noEntry), L"movie.mp4");
  // A disc without a playlist entry: the title and chapter text wins; a
  // disc entry in a list of two shows it behind the counter.
  TCaptionName discOnly = noEntry;
  // Neither `hasEntry` nor `isDvd` is set here, so the disc caption alone has to beat the loaded
  // file's name.
  discOnly.dvdCaption = L"Title 1: Ch2/T0";
  EXPECT_EQ(CaptionNameFor(discOnly), L"Title 1: Ch2/T0");
  TCaptionLine discLine;
  discLine.fileLoaded = true;
  discLine.count = 2;
  discLine.pos = 1;
  discLine.name = CaptionNameFor(dvd);
  EXPECT_EQ(CaptionLineFor(discLine), L" [2/2] Title 2, Chapter 3 ");
  TCaptionName notDisc = file;
  notDisc.dvdCaption = L"Title 2, Chapter 3";
  EXPECT_NE(CaptionNameFor(notDisc), L"Title 2, Chapter 3") << "a file entry keeps its name";
  EXPECT_EQ(CaptionNameFor(TCaptionName{}), L"");
}

// One state is changed step by step, so each check inherits the fields set before it; reordering
// them changes what is tested.
TEST(CaptionText, SchedulerPartBlinksItsColonAndNamesTheAction) {
  TSchedulerCaption s;
  s.powerOffEnabled = true;
  s.condition = 0;
  s.action = 1;
  s.fixedClockTime = true;
  s.hour = 7;
  s.minute = 5;
  s.listHour = L"23";
  s.listMinute = L"30";
  // An even second shows the colon of the current time and an odd one a blank: 07:05 at 10, 07 05
  // at 11. The armed time keeps its colon.
  s.second = 10;
  EXPECT_EQ(SchedulerCaptionText(s, Key), L" [<Scheduler.TurnOff> - 07:05 / 23:30]");
  s.second = 11;
  EXPECT_EQ(SchedulerCaptionText(s, Key), L" [<Scheduler.TurnOff> - 07 05 / 23:30]");
  s.fixedClockTime = false;
  s.countdown = L"00:12:00";
  EXPECT_EQ(SchedulerCaptionText(s, Key), L" [<Scheduler.TurnOff> - 00:12:00]");
  // The countdown is still set, but a file-end condition must not show it.
  s.condition = 2;
  s.action = 5;
  EXPECT_EQ(SchedulerCaptionText(s, Key), L" [<Caption.OnFileEnd.FSOut>]");
  s.condition = 1;
  s.action = 4;
  s.alarmEnabled = true;
  s.timeAlarma = L" 06:30";
  EXPECT_EQ(SchedulerCaptionText(s, Key), L" [<Caption.PausePlayback>] [<Scheduler.Alarma> 06:30]");
  s.showPLEnd = false;
  EXPECT_EQ(SchedulerCaptionText(s, Key), L" [<Scheduler.Alarma> 06:30]");
  s.condition = 7;
  s.showPLEnd = true;
  s.alarmEnabled = false;
  EXPECT_EQ(SchedulerCaptionText(s, Key), L"") << "an unknown condition shows nothing";
  s.condition = 1;
  s.action = 9;
  EXPECT_EQ(SchedulerCaptionText(s, Key), L"");
}

// The separator and the blank before the version appear only when there is something to join, as
// the cases without a file and without a version show.
TEST(CaptionText, ApplicationTitle) {
  EXPECT_EQ(ApplicationTitleFor(L"a.mkv", true, L"v4.10"), L"a.mkv - Corvalyn v4.10");
  EXPECT_EQ(ApplicationTitleFor(L"", false, L"v4.10"), L"Corvalyn v4.10");
  EXPECT_EQ(ApplicationTitleFor(L"a.mkv", true, L""), L"a.mkv - Corvalyn");
}

}  // namespace
}  // namespace kq
