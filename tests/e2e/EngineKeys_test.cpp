// The engine's keys as real input on generated clips: chapters in a clip's
// headers become bookmarks that Ctrl+PageDown steps through, as it steps
// through a DVD title's chapters (its stream cut into two files), text over the
// video follows the on-screen display's settings, Q shows the renderer's
// debug overlay, the number pad moves the picture and Alt+` centres it, I
// shows the picture's size, NP. steps the picture's aspect ratio, a DVD
// title starts in the preferred audio language. Effects are read from the player's state, the
// windows over the video, the screen and the saved playlist.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "PlayerSession.h"
#include "core/XMLPrefs.h"
#include "outside/renderer/DvdTitlesFixture_test.h"
#include "support/NullSink.h"
#include "support/PlayerWindows.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// The renderer's text boxes over the picture that are shown now.
std::vector<HWND> TextBoxes(HWND main) {
  std::vector<HWND> boxes;
  EnumChildWindows(
      main,
      [](HWND h, LPARAM out) {
        if (WindowClass(h) == L"KQRendererText" && IsWindowVisible(h))
          reinterpret_cast<std::vector<HWND>*>(out)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

// The shown box whose text contains `part`; null when none.
HWND TextBoxWith(HWND main, const std::wstring& part) {
  for (HWND h : TextBoxes(main))
    if (WindowText(h).find(part) != std::wstring::npos) return h;
  return nullptr;
}

std::string AllTexts(HWND main) {
  std::string all;
  for (HWND h : TextBoxes(main)) all += "[" + Narrow(WindowText(h)) + "] ";
  return all.empty() ? "no text over the video" : all;
}

bool Near(COLORREF c, int r, int g, int b, int tolerance = 40) {
  return std::abs(GetRValue(c) - r) <= tolerance && std::abs(GetGValue(c) - g) <= tolerance &&
         std::abs(GetBValue(c) - b) <= tolerance;
}

int CountColour(const ScreenImage& img, int r, int g, int b) {
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += Near(img.At(x, y), r, g, b);
  return n;
}

class EngineKeys : public PlayerTest {
 protected:
  int Pos() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"pos=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  }
  HWND VideoPanel() const {
    const FormState form = DescribeForm(main_);
    const ControlInfo* panel = form.Find(L"pnVideo");
    return panel ? panel->Handle : nullptr;
  }
  // The clip's blue-grey (#3366CC) picture on the panel's middle row: the
  // margins left and right of it, {-1, -1} when none shows.
  std::pair<int, int> PictureMargins() const {
    const ScreenImage img = GrabWindow(VideoPanel());
    const int y = img.Height / 2;
    int first = -1, last = -1;
    for (int x = 0; x < img.Width; ++x)
      if (Near(img.At(x, y), 0x33, 0x66, 0xCC, 30)) {
        if (first < 0) first = x;
        last = x;
      }
    return first < 0 ? std::pair{-1, -1} : std::pair{first, img.Width - 1 - last};
  }
  // The blue-grey picture's width over its height, across the panel's
  // middle row and column; 0 when none shows.
  double PictureShape() const {
    const ScreenImage img = GrabWindow(VideoPanel());
    int w = 0, h = 0;
    for (int x = 0; x < img.Width; ++x) w += Near(img.At(x, img.Height / 2), 0x33, 0x66, 0xCC, 30);
    for (int y = 0; y < img.Height; ++y) h += Near(img.At(img.Width / 2, y), 0x33, 0x66, 0xCC, 30);
    return w > 0 && h > 0 ? double(w) / h : 0.0;
  }
  // On a failure: the log's end.
  void TearDown() override {
    if (HasFailure() && session_) {
      const std::vector<std::wstring> lines = LogLines(session_->Folder().File(L"KQ.log"));
      for (const std::wstring& l : lines)
        if (l.find(L"not connected") == std::wstring::npos) std::cout << Narrow(l) << "\n";
      std::cout << std::endl;
    }
    PlayerTest::TearDown();
  }
  DWORD ProcessId() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    return pid;
  }
  // Everything the file-information window lists, through its menu's
  // "Copy all".
  std::wstring CopyAllOf(HWND info) {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    const FormState form = DescribeForm(info);
    const ControlInfo* grid = form.Find(L"sgInfo");
    if (!grid || !BringToFront(info)) return {};
    Click(Center(grid->Handle), true);
    HWND menu = nullptr;
    if (!WaitUntil([&] {
          const auto w = ProcessWindows(ProcessId(), L"#32768");
          return !w.empty() && (menu = w.front()) != nullptr;
        }, 10000))
      return {};
    Sleep(300);  // the menu takes the mouse once it has drawn itself
    const RECT r = WindowRect(menu);
    const int item = (r.bottom - r.top - 6) / 3;
    Click(POINT{(r.left + r.right) / 2, r.top + 3 + item + item / 2});
    WaitUntil([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }, 10000);
    return ClipboardText();
  }
  void ExitNow() {
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
};

TEST_F(EngineKeys, ChaptersOfAClipBecomeBookmarksThatCtrlPageDownStepsThrough) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); },
                                      kMedia + L"chapters.mkv\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // The chapters are read once the open is through; a key before that
  // would find no bookmark and move to the next entry.
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_LT(Pos(), 9000) << "the clip should have only begun";

  // From the first chapter to the second: a seek, far ahead of the clock.
  PressKey(VK_NEXT, true);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 9900 && Pos() < 19000; }, 8000)) << "pos=" << Pos();
  // And on to the third.
  PressKey(VK_NEXT, true);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 19900 && Pos() < 29000; }, 8000)) << "pos=" << Pos();

  // B's bookmark is announced over the video.
  PressKey('B');
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"Bookmark added") != nullptr; }, 8000)) << AllTexts(main_);

  ExitNow();
  const std::wstring kqp = ReadUtf16File(session_->Folder().File(L"KQ.kqp"));
  EXPECT_EQ(Count(kqp, L"\r\n>B "), 4u) << Narrow(kqp);
  for (const wchar_t* chapter : {L"[0:00:00] Opening", L"[0:00:10] Middle", L"[0:00:20] Closing"})
    EXPECT_NE(kqp.find(chapter), std::wstring::npos) << Narrow(chapter) << " in\n" << Narrow(kqp);
}

// A DVD-Video folder whose title the disc cut into two VOB files: the
// folder plays the title, Ctrl+PageDown steps its chapters into the second
// file, the picture plays on there, and a menu request says there is none.
void WriteTwoFileDisc(const TestFolder& disc) {
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", VideoManagerIfo({{1, 1, 1, 3}}));
  // Its header states the sound's languages and a French subtitle, which
  // the title's own stream leaves unsaid.
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", WithStreams(TitleSetIfo({{{10000, 10000, 10000}, {1, 2, 3}}}), 0x5000,
                                                         {{0x00, 0x00, "en"}, {0x00, 0x00, "de"}}, {"fr"}));
  const std::vector<std::string> parts = VobParts(ReadBytes(kMedia + L"long-a.mkv"), 2);
  ASSERT_EQ(parts.size(), 2u);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", parts[0]);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_2.VOB", parts[1]);
}

TEST_F(EngineKeys, ADvdTitleOverTwoFilesPlaysAndCtrlPageDownStepsItsChapters) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTwoFileDisc(disc));
  const std::wstring kqp = disc.File(L"VIDEO_TS\\VIDEO_TS.IFO") + L"\r\n\r\n";
  ASSERT_NO_FATAL_FAILURE(StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); }, kqp));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_LT(Pos(), 9000) << "the title should have only begun";

  PressKey(VK_NEXT, true);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 9900 && Pos() < 19000; }, 8000)) << "pos=" << Pos();
  // The third chapter lies in the second file; the picture goes on there.
  // The step names the title and the chapter reached.
  PressKey(VK_NEXT, true);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 19900 && Pos() < 29000; }, 8000)) << "pos=" << Pos();
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"Title 1: [0:00:20] Chapter 3") != nullptr; }, 8000))
      << AllTexts(main_);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 22000; }, 10000)) << "pos=" << Pos();
  EXPECT_EQ(PlayState(), 1);
  EXPECT_GT(PictureMargins().first, -1) << "the title's blue-grey picture";

  // The root menu (command 501): no navigator here to show it.
  TestCommand(501);
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"DVD menus are not available") != nullptr; }, 8000))
      << AllTexts(main_);
  SaveShot(main_, L"dvd-title-no-menu.png");
  EXPECT_EQ(PlayState(), 1);
}

TEST_F(EngineKeys, TextOverTheVideoTheDebugOverlayAndThePictureFollowTheKeys) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"OSD.UseSkinColor", false);
        p.WriteInteger(L"OSD.Info.Font.Color", 0x00FF00);  // green text
        p.WriteInteger(L"OSD.Info.Font.Size", 40);
        p.WriteBool(L"OSD.BG.IsColor", true);
        p.WriteInteger(L"OSD.BG.Color", 0x0000FF);  // on red
        p.WriteInteger(L"OSD.Info.Duration", 4);
        p.WriteBool(L"OSD.InfoStrEnabled", true);
        p.WriteString(L"OSD.InfoStr", L"{TITLE}{FORMAT} - {IFHASVIDEO}{VIDEOWIDTH}x{VIDEOHEIGHT} ({VIDEOFORMAT}){/IFHASVIDEO}");
      },
      kMedia + L"long-a.mkv\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(BringToFront(main_));

  // I: the playing file's facts, its picture size among them, in the
  // display's own colours and size.
  PressKey('I');
  HWND info = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (info = TextBoxWith(main_, L"160x120")) != nullptr; }, 10000))
      << AllTexts(main_);
  EXPECT_EQ(WindowText(info).find(L'{'), std::wstring::npos) << Narrow(WindowText(info));
  const RECT box = WindowRect(info);
  EXPECT_EQ(WindowText(info).rfind(L"long-a", 0), 0u) << Narrow(WindowText(info));
  EXPECT_NE(WindowText(info).find(L" - 160x120 (AVC)"), std::wstring::npos) << Narrow(WindowText(info));
  // Size 40 (+5), well above the default 20 (+5).
  EXPECT_GT(box.bottom - box.top, 50) << "box height " << box.bottom - box.top;
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenImage img = GrabWindow(info);
    return CountColour(img, 255, 0, 0) > 200 && CountColour(img, 0, 255, 0) > 50;
  })) << "red box with green text";

  // Q: the renderer's debug overlay names the file; Q again takes it away.
  PressKey('Q');
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"long-a.mkv") != nullptr; }, 8000)) << AllTexts(main_);
  PressKey('Q');
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"long-a.mkv") == nullptr; }, 8000)) << AllTexts(main_);

  // NP6 moves the picture one pixel right per press; Alt+` centres it again.
  // The information text goes first, so the panel shows the picture alone.
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"160x120") == nullptr; }, 15000));
  std::pair<int, int> before{-1, -1};
  ASSERT_TRUE(WaitUntil([&] { return (before = PictureMargins()).first >= 0; }, 8000)) << "no picture on the panel";
  for (int i = 0; i < 12; ++i) PressKey(VK_NUMPAD6);
  EXPECT_TRUE(WaitUntil([&] { return PictureMargins().first == before.first + 12; }, 8000))
      << "left margin from " << before.first << " to " << PictureMargins().first;
  // The window may fit itself to the picture again: centred is what counts.
  PressKey(VK_OEM_3, false, true);
  EXPECT_TRUE(WaitUntil([&] {
    const auto m = PictureMargins();
    return m.first >= 0 && std::abs(m.first - m.second) <= 1;
  }, 8000)) << "margins " << PictureMargins().first << " and " << PictureMargins().second;

  // NP. steps the aspect ratio: the 4:3 picture takes another shape.
  double shape = 0;
  ASSERT_TRUE(WaitUntil([&] { return (shape = PictureShape()) > 0; }, 8000));
  EXPECT_NEAR(shape, 4.0 / 3.0, 0.1);
  PressKey(VK_DECIMAL);
  EXPECT_TRUE(WaitUntil([&] { return std::abs(PictureShape() - shape) > 0.1; }, 8000))
      << "the picture stayed " << PictureShape();
  // The first step is 16:9, and the display says so.
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"Aspect ratio: 16:9") != nullptr; }, 8000))
      << AllTexts(main_);
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-aspect-step.png"));
}

// The overlay has one flag, the engine's, and a stop clears it and takes the
// overlay away: the first Q on the file played next shows it again instead
// of asking for "off".
TEST_F(EngineKeys, AStopClearsTheDebugOverlaySoTheNextQShowsItAgain) {
  constexpr int kUnload = 103;
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); }, kMedia + L"long-a.mkv\r\n\r\n"));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(PlayUntilPlaying()) << "round " << round;
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"long-a.mkv") == nullptr; }, 15000))
        << "round " << round << ": " << AllTexts(main_);
    PressKey('Q');
    EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"long-a.mkv") != nullptr; }, 8000))
        << "round " << round << ": " << AllTexts(main_);
    if (round == 1) {
      EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-debug-overlay-after-stop.png"));
    }
    session_->Post(kUnload);
    ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"+CKQPlayerVideo.StopMedia") > size_t(round); }, 15000));
  }
}

// Speed play asked for in a pause runs at the stored rate, with or without
// the alternative pause.
TEST_F(EngineKeys, SpeedPlayFromAPauseRunsWithOrWithoutTheAlternativePause) {
  for (const bool alter : {false, true}) {
    SCOPED_TRACE(alter ? "alternative pause" : "plain pause");
    static bool alterNow;
    alterNow = alter;
    ASSERT_NO_FATAL_FAILURE(StartPlayer(
        [](CXMLPrefs& p) {
          p.WriteBool(L"Playlist.CheckDFStart", false);
          p.WriteBool(L"FrontEnd.Mute", true);
          p.WriteBool(L"Nastr.AlterSpeedPause", alterNow);
          p.WriteInteger(L"Video.SpeedPlayRate", 20);
        },
        kMedia + L"long-a.mkv\r\n\r\n"));
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    session_->Post(102);
    ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000)) << PlayState();
    const int paused = Pos();
    session_->Post(104);
    EXPECT_TRUE(WaitUntil([&] { return PlayState() == 4; }, 10000)) << PlayState();
    EXPECT_TRUE(WaitUntil([&] { return Pos() > paused + 1500; }, 15000)) << "from " << paused << " to " << Pos();
    EXPECT_EQ(PlayState(), 4);
    ExitNow();
    session_.reset();
  }
}

// The disc's title opens in the sound the DVD settings prefer, German, the
// second stream its information file states; the streams are named by their
// languages. Which tone a stream carries follows the splitter's pin order,
// which under Wine need not be the file's: the next stream is the first,
// English, and is heard as the other tone.
TEST_F(EngineKeys, ADvdTitleStartsInThePreferredAudioLanguage) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTwoFileDisc(disc));
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"FrontEnd.Mute", false);
        p.WriteString(L"DVD.Langs.Audio", L"German");
      },
      disc.File(L"VIDEO_TS\\VIDEO_TS.IFO") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  double first = 0;
  ASSERT_TRUE(WaitUntil([&] {
    first = ToneHz(RecordNullSink(2));
    return std::abs(first - 440) < 20 || std::abs(first - 550) < 20;
  }, 12000)) << first << " Hz";
  TestCommand(401);
  EXPECT_TRUE(WaitUntil([&] { return TextBoxWith(main_, L"[en] (1/2)") != nullptr; }, 8000)) << AllTexts(main_);
  const double other = std::abs(first - 440) < 20 ? 550 : 440;
  double next = 0;
  EXPECT_TRUE(WaitUntil([&] { return std::abs((next = ToneHz(RecordNullSink(2))) - other) < 20; }, 12000))
      << next << " Hz after the switch, " << first << " Hz before";
}

TEST_F(EngineKeys, ShiftIListsTheCodecsFrameRateChannelsAndSampleRate) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      kMedia + L"long-a.mkv\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // The open's own start would reopen the window for the file.
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(BringToFront(main_));
  PressKey('I', false, false, true);
  HWND info = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(ProcessId(), L"KQInfo");
    return !w.empty() && (info = w.front()) != nullptr;
  }, 20000)) << "no information window";
  ASSERT_TRUE(WaitUntil([&] {
    const auto g = DescribeForm(info).Find(L"sgInfo");
    return g && g->Number(L"rows") > 15;
  }, 10000));
  // The copy goes through a right-click menu: again when a busy machine
  // let the click miss it.
  std::wstring all;
  EXPECT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(ProcessId(), L"KQInfo");
    return !w.empty() && (all = CopyAllOf(w.front())).find(L"Codec: ") != std::wstring::npos;
  }, 40000)) << "nothing copied";
  // 10 frames a second of H.264; two mono AAC streams at 44.1 kHz.
  for (const wchar_t* want : {L"Codec: AVC\r\n", L"Frame rate: 10.000 FPS\r\n", L"Codec: AAC\r\n",
                              L"Channels: 1 channel\r\n", L"Sample rate: 44.1 kHz\r\n"})
    EXPECT_NE(all.find(want), std::wstring::npos) << Narrow(want) << " in\n" << Narrow(all);
  EXPECT_EQ(all.find(L"N/A"), std::wstring::npos) << Narrow(all);
}

// Shift+I on a DVD entry: the disc's format, the title's length and chapter
// navigation, the picture and sound streams of the title's stream, the
// languages and the subtitle stream (with its coding) its information file
// states.
TEST_F(EngineKeys, ShiftIOnADvdTellsOfTheTitleItPlays) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTwoFileDisc(disc));
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      disc.File(L"VIDEO_TS\\VIDEO_TS.IFO") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(BringToFront(main_));
  PressKey('I', false, false, true);
  HWND info = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(ProcessId(), L"KQInfo");
    return !w.empty() && (info = w.front()) != nullptr;
  }, 20000)) << "no information window";
  ASSERT_TRUE(WaitUntil([&] {
    const auto g = DescribeForm(info).Find(L"sgInfo");
    return g && g->Number(L"rows") > 15;
  }, 10000));
  EXPECT_TRUE(SaveWindowPng(info, BuildFolder() + L"kq-dvd-info.png"));
  // The copy goes through a right-click menu: again when a busy machine
  // let the click miss it. A start while the window shows reopens it for
  // the title (the DVD's title may start late on a busy machine): the
  // window is looked up anew, and copied again until it tells of the title.
  const std::vector<std::wstring> wants = {L"Format: .ifo (DVD Video)\r\n", L"Duration: 0:00:30\r\n",
                                           L"Chapter navigation: Yes\r\n", L"Frame size: 160 x 120",
                                           L"Stream: Audio #2\r\n", L"Sample rate: 44.1 kHz\r\n",
                                           L"Language: en\r\n", L"Language: de\r\n",
                                           L"Stream: Subtitles #1\r\n", L"Language: fr\r\n", L"Format: RLE\r\n",
                                           L"Codec: MPEG-2 Video\r\n", L"Standard: PAL\r\n", L"Codec: AC-3\r\n"};
  std::wstring all;
  EXPECT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(ProcessId(), L"KQInfo");
    if (w.empty()) return false;
    all = CopyAllOf(w.front());
    return std::all_of(wants.begin(), wants.end(),
                       [&](const std::wstring& s) { return all.find(s) != std::wstring::npos; });
  }, 40000)) << "the window never told of the title";
  for (const std::wstring& want : wants)
    EXPECT_NE(all.find(want), std::wstring::npos) << Narrow(want) << " in\n" << Narrow(all);
}

}  // namespace
}  // namespace kq::test
