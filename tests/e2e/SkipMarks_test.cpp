// Skip intervals on the real player: a right drag across the seek bar marks
// one, playback jumps over it and its ".skip" file holds it, a right click
// on its band deletes it; the marking commands add a band for a complete
// pair of marks only. Real input, bands read back as pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

class SkipMarks : public PlayerTest {
 protected:
  // The 30 s clip copied beside the program (its ".skip" file goes beside it), playing.
  void StartClip(void (*choose)(CXMLPrefs&)) {
    MakeSession(choose);
    clip_ = session_->Folder().File(L"clip.mkv");
    ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), clip_.c_str(), FALSE));
    Launch(clip_ + L"\r\n>N Clip\r\n\r\n");
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Handle != nullptr; }));
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(WaitUntil([&] { return Seeker().Number(L"max") >= 29000; }, 10000)) << Narrow(Seeker().Line);
  }
  void TearDown() override {
    if (HasFailure() && main_) {
      for (const ControlInfo& c : DescribeForm(main_).Controls) std::wcerr << c.Line << L"\n";
      const std::wstring log = session_->Log();
      std::wcerr << L"--- KQ.log ---\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0) << L"\n";
    }
    PlayerTest::TearDown();
  }
  ControlInfo Seeker() const { return Find(L"skin.seeker"); }
  int Width() const { return Seeker().Bounds.right - Seeker().Bounds.left; }
  // The seek bar's x of a position (ms) on the 30 s clip, and that point on the screen.
  int XOf(long long ms) const { return static_cast<int>(12 + (Width() - 24) * ms / Seeker().Number(L"max")); }
  POINT At(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(Seeker().Handle, &p);
    return p;
  }
  POINT BandPoint(long long ms) const { return At(XOf(ms), Seeker().Number(L"bandy")); }
  long long Pos() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  }
  bool MenuOpen() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"menu=open") != std::wstring::npos) return true;
    return false;
  }
  void SeekTo(long long ms) const { Click(At(XOf(ms), 12)); }
  std::wstring SkipFile() const { return clip_.substr(0, clip_.size() - 4) + L".skip"; }

  std::wstring clip_;
};

TEST_F(SkipMarks, RightDragMarksAnIntervalThatPlaybackSkipsAndARightClickDeletesIt) {
  ASSERT_NO_FATAL_FAILURE(StartClip(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"OnOpen.EnableOE", true);
    p.WriteBool(L"OnOpen.AutoSaveOE", true);
    p.WriteBool(L"Nastr.DeleteAutoSeek", true);
  }));
  const COLORREF before = ScreenPixel(BandPoint(15000));
  // Right to left: the same interval as left to right, 10 s to 20 s.
  DragButton(At(XOf(20000), 12), At(XOf(10000), 12), Button::Right, 12);
  ASSERT_TRUE(WaitUntil([&] { return Seeker().Number(L"skips") == 1; }, 10000));
  EXPECT_FALSE(MenuOpen()) << "a drag opens no menu";
  EXPECT_TRUE(session_->WaitForLog(L"Skip interval marked: "));
  // The band shows where the interval lies, in one colour, and not beside it.
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(BandPoint(15000)) != before; }, 5000));
  const COLORREF band = ScreenPixel(BandPoint(15000));
  EXPECT_EQ(ScreenPixel(BandPoint(12000)), band);
  EXPECT_NE(ScreenPixel(BandPoint(25000)), band);
  SaveWindowPng(main_, BuildFolder() + L"kq-skip-band.png");
  // Saved at once: "OE1" from about 10 s to about 20 s.
  std::string skip;
  EXPECT_TRUE(WaitUntil([&] { return !(skip = ReadBytes(SkipFile())).empty(); }, 5000));
  EXPECT_NE(skip.find("[OE1]"), std::string::npos) << skip;
  EXPECT_NE(skip.find("X1=00:00:"), std::string::npos) << skip;
  EXPECT_EQ(skip.find("[OE2]"), std::string::npos) << skip;
  // Playing into it jumps past its end.
  SeekTo(8000);
  EXPECT_TRUE(session_->WaitForLog(L"Skip interval: seek to", 20000));
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 19000; }, 15000)) << Pos();
  // A right click on the band takes it away (asked not to confirm), and no menu opens.
  ClickButton(BandPoint(15000), Button::Right);
  EXPECT_TRUE(WaitUntil([&] { return Seeker().Number(L"skips") == 0; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesW(SkipFile().c_str()) == INVALID_FILE_ATTRIBUTES; }, 15000));
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(BandPoint(15000)) != band; }, 15000));
}

TEST_F(SkipMarks, MarkingCommandsAddABandOnlyForACompletePair) {
  ASSERT_NO_FATAL_FAILURE(StartClip(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
  }));
  // An end mark alone waits for its start: no band from 0 to here.
  TestCommand(163);
  Sleep(2500);
  EXPECT_EQ(Seeker().Number(L"skips"), 0);
  EXPECT_EQ(session_->Log().find(L"Skip interval marked"), std::wstring::npos);
  // Its start completes the pair.
  TestCommand(162);
  EXPECT_TRUE(WaitUntil([&] { return Seeker().Number(L"skips") == 1; }, 10000));
  // Start at 12 s, end at 24 s: a second band there.
  const COLORREF before = ScreenPixel(BandPoint(18000));
  SeekTo(12000);
  ASSERT_TRUE(WaitUntil([&] { return Pos() >= 11000; }, 10000)) << Pos();
  TestCommand(162);
  SeekTo(24000);
  ASSERT_TRUE(WaitUntil([&] { return Pos() >= 23000; }, 10000)) << Pos();
  TestCommand(163);
  EXPECT_TRUE(WaitUntil([&] { return Seeker().Number(L"skips") == 2; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(BandPoint(18000)) != before; }, 15000));
  SaveWindowPng(main_, BuildFolder() + L"kq-skip-commands.png");
}

// A ".skip" file read when a file starts is that file's list: after marks
// made on the 30 s clip, the 5 min file's own list survives a pause and play
// (a list kept for a file whose length differs by more than 90 s would go).
TEST_F(SkipMarks, ASkipFileReadAtTheStartStaysOverAPauseAfterAnotherFilesMarks) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"OnOpen.LoadOE", true);
  });
  const PortablePlayerFolder& folder = session_->Folder();
  clip_ = folder.File(L"clip.mkv");
  const std::wstring skipped = folder.File(L"skipped.mkv");
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), clip_.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((kMedia + L"long-5min.mkv").c_str(), skipped.c_str(), FALSE));
  folder.WriteFile(L"skipped.skip", "[OE1]\r\nE=1\r\nX1=00:01:00\r\nX2=00:02:00\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip_ + L"\r\n\r\n" + skipped + L"\r\n\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Handle != nullptr; }));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return Seeker().Number(L"max") >= 29000; }, 10000)) << Narrow(Seeker().Line);
  TestCommand(163);
  TestCommand(162);
  ASSERT_TRUE(WaitUntil([&] { return Seeker().Number(L"skips") == 1; }, 10000));
  const size_t mark = session_->Log().size();
  session_->Post(KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"-TPlayList.PlayEntry", mark) != std::wstring::npos; }, 30000));
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1 && !Opening() && Seeker().Number(L"max") >= 290000; }, 20000))
      << Narrow(Seeker().Line);
  ASSERT_NE(session_->Log().find(L"Skip list: 1 interval(s) from ", mark), std::wstring::npos);
  // Read once its band shows: unlike the bar past it.
  ASSERT_TRUE(BringToFront(main_));
  ParkMouseOffWindows(session_->ProcessId());
  ASSERT_TRUE(WaitUntil([&] {
    return Seeker().Number(L"skips") == 1 && ScreenPixel(BandPoint(90000)) != ScreenPixel(BandPoint(200000));
  }, 10000)) << Narrow(Seeker().Line);
  const COLORREF before = ScreenPixel(BandPoint(90000));
  session_->Post(KQC_PLAYBACK_STOP);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000)) << PlayState();
  ASSERT_TRUE(PlayUntilPlaying());
  Sleep(1000);
  EXPECT_EQ(Seeker().Number(L"skips"), 1) << "a pause and play dropped the file's own list";
  EXPECT_EQ(ScreenPixel(BandPoint(90000)), before) << "its band went";
  SaveWindowPng(main_, BuildFolder() + L"kq-skip-loaded.png");
}

// An interval that runs to the end, with the scheduler's "at the end of the
// file: pause" job armed, pauses playback where the interval starts.
TEST_F(SkipMarks, AnIntervalToTheEndRunsTheSchedulersPauseJob) {
  ASSERT_NO_FATAL_FAILURE(StartClip(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"OnOpen.EnableOE", true);
    p.WriteBool(L"Scheduler.PowerOff.Enabled", true);
    p.WriteInteger(L"Scheduler.PowerOff.Cond", 2);
    p.WriteInteger(L"Scheduler.PowerOff.Action", 4);
  }));
  // A click lost while the window comes forward is given again.
  ASSERT_TRUE(WaitUntil([&] {
    if (Pos() >= 19000) return true;
    BringToFront(main_);
    SeekTo(20000);
    return WaitUntil([&] { return Pos() >= 19000; }, 3000);
  }, 15000)) << Pos();
  TestCommand(164);
  ASSERT_TRUE(WaitUntil([&] { return Seeker().Number(L"skips") == 1; }, 10000));
  EXPECT_TRUE(session_->WaitForLog(L"Skip interval reaches the end", 10000));
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.ExecutePowerOffSchedulerActions", 10000));
  auto state = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"playstate");
    return -1;
  };
  EXPECT_TRUE(WaitUntil([&] { return state() == 3; }, 10000)) << state();
  const long long at = Pos();
  EXPECT_LT(at, 27000) << "paused where the interval starts, not at the clip's end";
  Sleep(1500);
  EXPECT_EQ(state(), 3) << "the job runs once: nothing plays on";
  EXPECT_EQ(session_->Log().find(L"not connected: TfrMain.ExecutePowerOffSchedulerAction"), std::wstring::npos);
}

}  // namespace
}  // namespace kq::test
