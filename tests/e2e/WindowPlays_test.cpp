// The window plays: a three-clip playlist runs to its end by itself with the
// caption following each entry; pause, resume, stop and frame step work from
// command messages and from real clicks on the skinned buttons; screenshots
// land in a file, a sheet, a series and on the clipboard (read back here),
// stamped with the expanded template; shuffle walks every clip once a round;
// the caption follows the user's tag template.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPlay = 100, kPause = 101, kStop = 103, kFrameStep = 150, kScreenshot = 301, kScreenshotCB = 302,
              kThumbnails = 303, kSeries = 304;

// What the window reports of itself: the player state, the cached
// position and the pressed buttons.
struct WindowState {
  int state = -1;
  long long pos = -1, dur = -1;
  std::wstring down;
  bool Down(int command) const {
    return (L"," + down + L",").find(L"," + std::to_wstring(command) + L",") != std::wstring::npos;
  }
};

WindowState ReadState(HWND main) {
  WindowState w;
  for (const ControlInfo& c : DescribeForm(main).Controls) {
    if (c.Line.find(L"playstate=") == std::wstring::npos) continue;
    w.state = c.Number(L"playstate");
    w.pos = c.Number(L"pos");
    w.dur = c.Number(L"dur");
    const size_t at = c.Line.find(L"down=");
    w.down = c.Line.substr(at + 5, c.Line.find(L' ', at) - at - 5);
    break;
  }
  return w;
}

class WindowPlays : public PlayerTest {
 protected:
  void Start(const std::wstring& kqp, void (*choose)(CXMLPrefs&),
             const std::function<void(CXMLPrefs&)>& withFolder = nullptr) {
    MakeSession(choose);
    if (withFolder) {
      CXMLPrefs p;
      ASSERT_TRUE(p.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
      withFolder(p);
      ASSERT_TRUE(p.SavePrefs(session_->Folder().File(L"KQ.xml")));
    }
    Launch(kqp);
  }
  bool WaitState(int state, DWORD ms = 20000) {
    return WaitUntil([&] { return ReadState(main_).state == state; }, ms);
  }
  // The position moves on (playing: within a generous bound, as a loaded
  // machine may take its time) or stands (paused: over a second).
  bool Moving() {
    const long long a = ReadState(main_).pos;
    return WaitUntil([&] { return ReadState(main_).pos > a; }, 10000);
  }
  bool Standing() {
    const long long a = ReadState(main_).pos;
    Sleep(1000);
    return ReadState(main_).pos == a;
  }
  // The cached position once it has caught up after a pause: two readings
  // apart by a few ticks agree (a loaded machine may hold the ticks back).
  long long SettledPos() {
    long long a = ReadState(main_).pos;
    WaitUntil([&] {
      Sleep(300);
      const long long b = ReadState(main_).pos;
      return std::exchange(a, b) == b;
    }, 10000);
    return a;
  }
  void ClickSkin(const std::wstring& link) {
    const HWND button = Find(L"skin." + link).Handle;
    ASSERT_NE(button, nullptr) << Narrow(link);
    ASSERT_TRUE(BringToFront(main_));
    // From outside the window: a pointer left on the button by an earlier
    // test would move nowhere, and the button would never see it come.
    RECT w{};
    GetWindowRect(main_, &w);
    MoveMouse({w.left - 20, w.top - 20});
    MoveMouse(Center(button));
    ASSERT_TRUE(WaitUntil([&] { return Find(L"skin." + link).Has(L"hovered"); })) << Narrow(link);
    Click(Center(button));
  }
};

TEST_F(WindowPlays, ThreeClipsPlayToTheEndWithTheCaptionFollowingEachEntry) {
  Start(kMedia + L"clip.mp4\r\n\r\n" + kMedia + L"two-audio.mkv\r\n\r\n" + kMedia + L"languages.mkv\r\n\r\n",
        +[](CXMLPrefs& p) {
          p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
          p.WriteBool(L"FrontEnd.Mute", true);
          p.WriteBool(L"Playlist.Repeat", false);
          p.WriteString(L"OnOpen.SearchForNewFiles", L"0");  // no next file of the folder at the end
        });
  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  session_->Post(kPlay);
  // Every caption line and title seen, in order, until the last entry has
  // played out (the list stops on it).
  std::vector<std::wstring> lines, titles;
  const bool ended = WaitFor(
      [&] {
        const std::wstring line = Caption(caption), title = Caption(main_);
        if (lines.empty() || lines.back() != line) lines.push_back(line);
        if (titles.empty() || titles.back() != title) titles.push_back(title);
        if (line.find(L"[3/3] languages.mkv") == std::wstring::npos) return false;
        const WindowState w = ReadState(main_);
        return w.state != 1 || (w.dur > 0 && w.pos >= w.dur - 300);
      },
      60000);
  std::wstring seen;
  for (const auto& l : lines) seen += L"|" + l;
  ASSERT_TRUE(ended) << Narrow(seen) << "\n" << Narrow(session_->Log());
  auto inOrder = [](const std::vector<std::wstring>& got, const std::vector<std::wstring>& want) {
    size_t at = 0;
    for (const auto& g : got)
      if (at < want.size() && g.find(want[at]) != std::wstring::npos) ++at;
    return at == want.size();
  };
  EXPECT_TRUE(inOrder(lines, {L"[1/3] clip.mp4", L"[2/3] two-audio.mkv", L"[3/3] languages.mkv"})) << Narrow(seen);
  EXPECT_TRUE(inOrder(titles, {PlayerTitle(L"clip.mp4"), PlayerTitle(L"two-audio.mkv"), PlayerTitle(L"languages.mkv")}));
  // Nothing further plays: no fourth entry, no second round.
  EXPECT_TRUE(WaitUntil([&] { return Standing(); }, 10000)) << "the position still moves";
  const WindowState end = ReadState(main_);
  EXPECT_GE(end.pos, end.dur - 100) << end.pos << " of " << end.dur;
  EXPECT_NE(Caption(caption).find(L"[3/3] languages.mkv"), std::wstring::npos) << Narrow(Caption(caption));
  EXPECT_EQ(Count(session_->Log(), L"-TPlayer.PlayFile"), 3u);
}

TEST_F(WindowPlays, PauseResumeStopAndFrameStepFromCommandsAndSkinnedButtons) {
  Start(kMedia + L"long-a.mkv\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  // Commands.
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_TRUE(Moving());
  // The buttons follow the state the moment after; a loaded machine shows the gap.
  EXPECT_TRUE(WaitUntil([&] { return ReadState(main_).Down(kPlay); })) << Narrow(ReadState(main_).down);
  session_->Post(kPause);
  ASSERT_TRUE(WaitState(3));
  EXPECT_TRUE(Standing());
  EXPECT_TRUE(WaitUntil([&] {
    const WindowState w = ReadState(main_);
    return w.Down(kPause) && !w.Down(kPlay);
  })) << Narrow(ReadState(main_).down);
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_TRUE(Moving());
  // A frame step from playing pauses on the next frame (10 a second), and
  // steps on from there.
  session_->Post(kFrameStep);
  ASSERT_TRUE(WaitUntil([&] { return ReadState(main_).Down(kFrameStep); }));
  ASSERT_TRUE(WaitState(3));
  const long long stepped = SettledPos();
  session_->Post(kFrameStep);
  EXPECT_TRUE(WaitUntil([&] {
    const long long now = ReadState(main_).pos;
    return now >= stepped + 50 && now <= stepped + 400;
  })) << stepped << " -> " << ReadState(main_).pos;
  EXPECT_TRUE(Standing());
  session_->Post(kStop);
  ASSERT_TRUE(WaitState(0));
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle()));
  EXPECT_TRUE(session_->WaitForLog(L"-TfrMain.Stop"));

  // The skinned buttons: play/pause toggles, frame step steps.
  ClickSkin(L"App.SuperPlay");
  ASSERT_TRUE(WaitState(1)) << "the click did not play";
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv")));
  EXPECT_TRUE(Moving());
  ClickSkin(L"App.SuperPlay");
  ASSERT_TRUE(WaitState(3)) << "the second click did not pause";
  EXPECT_TRUE(Standing());
  ClickSkin(L"App.SuperPlay");
  ASSERT_TRUE(WaitState(1)) << "the third click did not resume";
  EXPECT_TRUE(Moving());
  ClickSkin(L"Player.FrameStep");
  ASSERT_TRUE(WaitState(3));
  ASSERT_TRUE(WaitUntil([&] { return ReadState(main_).Down(kFrameStep); }));
  const long long clicked = SettledPos();
  ClickSkin(L"Player.FrameStep");
  EXPECT_TRUE(WaitUntil([&] { return ReadState(main_).pos > clicked; })) << clicked;
  // After a frame step the play/pause button plays.
  ClickSkin(L"App.SuperPlay");
  ASSERT_TRUE(WaitState(1));
  EXPECT_TRUE(Moving());
  EXPECT_FALSE(ReadState(main_).Down(kFrameStep));
}

// Every file below the folder with the extension.
std::vector<std::filesystem::path> FilesIn(const std::wstring& folder, const std::wstring& ext) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ext) out.push_back(it->path());
  return out;
}

bool IsPng(const std::filesystem::path& p) { return ReadBytes(p.wstring()).rfind("\x89PNG", 0) == 0; }

// The quarter-mark text comes from a timer that playing arms and pausing
// stops: a step to just before the first quarter (310 s / 4) paused at once
// shows nothing past the mark, and playing on shows it.
TEST_F(WindowPlays, PlayArmsTheQuarterMarkTextAndPauseHoldsItBack) {
  Start(kMedia + L"long-5min.mkv\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"OSD.ShowPosDurInfo", true);
    p.WriteString(L"OSD.WithVideo", L"0");  // the own window, not the renderer's
    p.WriteInteger(L"OSD.Info.MinDuration", 1);
    p.WriteInteger(L"Seek.KeySeekItemIndex", 7);
    p.WriteInteger(L"Seek.KeySeek", 71);
  });
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return ReadState(main_).dur > 300000; }));
  // The open plays at its very end: a pause taken while it still runs is
  // undone by it.
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"-TPlayer.PlayFile\r\n") != std::wstring::npos; }, 20000));
  auto osdText = [&] {
    const HWND osd = FindChildOfClass(main_, L"KQOsd");
    return osd && IsWindowVisible(osd) ? WindowText(osd) : std::wstring();
  };
  auto quarterText = [&] { return osdText().find(L"Position / duration") == 0; };
  const long long quarter = ReadState(main_).dur / 4;
  session_->Post(152);
  session_->Post(kPause);
  ASSERT_TRUE(WaitState(3)) << "state " << ReadState(main_).state << "\n"
                            << Narrow(session_->Log().substr(session_->Log().size() > 6000 ? session_->Log().size() - 6000 : 0));
  const long long held = SettledPos();
  ASSERT_GT(held, 60000);
  ASSERT_LT(held, quarter - 1000) << "the step went past the mark";
  // Paused: the timer the step armed is stopped, nothing comes at the mark.
  EXPECT_FALSE(WaitUntil(quarterText, static_cast<DWORD>(quarter - held) + 4000)) << Narrow(osdText());
  session_->Post(kPlay);
  ASSERT_TRUE(WaitState(1));
  EXPECT_TRUE(WaitUntil(quarterText, static_cast<DWORD>(quarter - held) + 8000))
      << "playing armed no timer; shown: " << Narrow(osdText()) << " at " << ReadState(main_).pos << "\n"
      << Narrow(session_->Log().substr(session_->Log().size() > 6000 ? session_->Log().size() - 6000 : 0));
}

TEST_F(WindowPlays, ScreenshotsToAFileASheetASeriesAndTheClipboard) {
  std::wstring shots;
  Start(
      kMedia + L"long-a.mkv\r\n\r\n",
      +[](CXMLPrefs& p) {
        p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
        p.WriteBool(L"FrontEnd.Mute", true);
        p.WriteString(L"App.ScreenShotFormat", L"2");
        p.WriteString(L"App.ScreenShotPacks_Count", L"3");
        p.WriteBool(L"App.ScreenShotTimestamp", false);
        p.WriteBool(L"App.ScreenShotPacks_OpenDestination", false);
        p.WriteBool(L"Thumbnails.ShowOptions", false);  // the sheet at once, without its options window
      },
      [&](CXMLPrefs& p) {
        shots = session_->Folder().File(L"shots");
        p.WriteString(L"App.ScreenShotDir", shots);
      });
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(CreateDirectoryW(shots.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return ReadState(main_).pos > 1500; }, 20000));

  // A real click on the skin's screenshot button; the other three as the
  // test hooks' command message (they are not taken from other programs).
  ClickSkin(L"Player.ScreenShot");
  ASSERT_TRUE(WaitUntil([&] { return FilesIn(shots, L".png").size() == 1; }, 20000))
      << "no screenshot file\n" << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  EXPECT_TRUE(WaitUntil([&] { return IsPng(FilesIn(shots, L".png").front()); }));
  EXPECT_TRUE(session_->WaitForLog(L" ->SSFN: " + shots));

  // The clipboard: emptied here, filled with the picture by the player.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  TestCommand(kScreenshotCB);
  ASSERT_TRUE(WaitUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }, 20000)) << "nothing on the clipboard";
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_DIB);
  ASSERT_NE(data, nullptr);
  const auto* bi = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
  ASSERT_NE(bi, nullptr);
  const LONG width = bi->biWidth, height = bi->biHeight < 0 ? -bi->biHeight : bi->biHeight;
  const WORD bits = bi->biBitCount;
  // The middle pixel of the clip's flat #3366CC picture.
  const auto* pixels = reinterpret_cast<const BYTE*>(bi) + bi->biSize +
                       (bi->biCompression == BI_BITFIELDS && bi->biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0);
  const int bpp = bits / 8, stride = ((width * bits + 31) / 32) * 4;
  const BYTE* mid = bpp >= 3 ? pixels + (height / 2) * stride + (width / 2) * bpp : nullptr;
  const int b = mid ? mid[0] : -1, g = mid ? mid[1] : -1, r = mid ? mid[2] : -1;
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  EXPECT_NEAR(r, 0x33, 24);
  EXPECT_NEAR(g, 0x66, 24);
  EXPECT_NEAR(b, 0xCC, 24);
  // The temporary picture is gone; its folder and the screenshots stay.
  const std::wstring log = session_->Log();
  const size_t at = log.rfind(L" ->SSFN: ");
  ASSERT_NE(at, std::wstring::npos);
  const std::wstring temp = log.substr(at + 9, log.find(L"\r\n", at) - at - 9);
  EXPECT_EQ(temp.find(shots), std::wstring::npos) << "the clipboard's picture went through the screenshot folder";
  EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesW(temp.c_str()) == INVALID_FILE_ATTRIBUTES; }))
      << Narrow(temp);
  EXPECT_NE(GetFileAttributesW(temp.substr(0, temp.find_last_of(L'\\')).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(FilesIn(shots, L".png").size(), 1u);

  // A thumbnail sheet and a series of three.
  TestCommand(kThumbnails);
  EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesW((shots + L"\\long-a_thumbnail.png").c_str()) !=
                                     INVALID_FILE_ATTRIBUTES; },
                        30000));
  TestCommand(kSeries);
  EXPECT_TRUE(WaitUntil([&] { return FilesIn(shots, L".png").size() >= 5; }, 30000)) << FilesIn(shots, L".png").size();
}

// The taskbar thumbnail's buttons run their commands, and the bar follows the
// player's state (read from the refresh's log lines: Xvfb has no taskbar).
TEST_F(WindowPlays, TaskbarThumbnailButtonsRunTheirCommandsAndFollowTheState) {
  Start(kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"clip.mp4\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
  });
  constexpr UINT kThumbPlayPause = 0x4B51 + 2, kThumbNext = 0x4B51 + 3;
  auto click = [&](UINT id) { return PostMessageW(main_, WM_COMMAND, MAKEWPARAM(id, 0x1800 /*THBN_CLICKED*/), 0); };
  EXPECT_TRUE(session_->WaitForLog(
      L"Win7_UpdateThumbButtons: prev=0 stop=0 playpause=play next=1 overlay=-1 progress=none"));
  session_->Post(kPlay);
  ASSERT_TRUE(WaitState(1));
  EXPECT_TRUE(session_->WaitForLog(L"stop=1 playpause=pause next=1 overlay=2 progress=normal"));

  ASSERT_TRUE(click(kThumbPlayPause));
  ASSERT_TRUE(WaitState(3));
  EXPECT_TRUE(session_->WaitForLog(L"stop=1 playpause=play next=1 overlay=3 progress=paused"));

  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  ASSERT_TRUE(click(kThumbNext));
  EXPECT_TRUE(WaitUntil([&] { return Caption(caption).find(L"[2/2] clip.mp4") != std::wstring::npos; }, 20000))
      << Narrow(Caption(caption));
  EXPECT_TRUE(WaitState(1));
}

// The last refresh of the taskbar, as the log tells it.
std::wstring LastTaskbarLine(const std::wstring& log) {
  const size_t at = log.rfind(L"Win7_UpdateThumbButtons: prev=");
  return at == std::wstring::npos ? std::wstring() : log.substr(at, log.find(L'\n', at) - at);
}

// A stop by command, and the list's end unloading its last file, take the
// overlay and the progress off the taskbar button.
TEST_F(WindowPlays, TaskbarForgetsThePlayingStateOnStopAndAtTheListsEnd) {
  Start(kMedia + L"clip.mp4\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"OnDone.UnLoadLastFile", true);
  });
  auto taskbarShows = [&](std::initializer_list<const wchar_t*> parts) {
    return WaitUntil([&] {
      const std::wstring line = LastTaskbarLine(session_->Log());
      for (const wchar_t* p : parts)
        if (line.find(p) == std::wstring::npos) return false;
      return true;
    }, 20000);
  };
  const auto kPlaying = {L"stop=1 playpause=pause", L"overlay=2 progress=normal"};
  const auto kIdle = {L"stop=0 playpause=play", L"overlay=-1 progress=none"};
  session_->Post(kPlay);
  ASSERT_TRUE(WaitState(1));
  ASSERT_TRUE(taskbarShows(kPlaying)) << Narrow(LastTaskbarLine(session_->Log()));
  session_->Post(kStop);
  ASSERT_TRUE(WaitState(0));
  EXPECT_TRUE(taskbarShows(kIdle)) << Narrow(LastTaskbarLine(session_->Log()));

  session_->Post(kPlay);
  ASSERT_TRUE(WaitState(1));
  ASSERT_TRUE(taskbarShows(kPlaying)) << Narrow(LastTaskbarLine(session_->Log()));
  EXPECT_TRUE(session_->WaitForLog(L" No Shuffle, no RepeatOneFile, Exit", 30000));
  EXPECT_TRUE(WaitState(0));
  EXPECT_TRUE(taskbarShows(kIdle)) << Narrow(LastTaskbarLine(session_->Log()));
}

// A power-off job kept from the last run, an hour from now: the caption's
// countdown stays current (its colon blinks each second) with no file loaded
// and while a file plays, with nothing else rebuilding the caption.
TEST_F(WindowPlays, TheCaptionKeepsAKeptPowerOffCountdownCurrent) {
  Start(kMedia + L"long-5min.mkv\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.CheckDFStart", false);
    p.WriteBool(L"Core.CpuUsage", false);
  }, [](CXMLPrefs& p) {
    p.WriteBool(L"Scheduler.SaveState", true);
    p.WriteBool(L"FrontEnd.ShowPLEnd", true);
    p.WriteBool(L"Scheduler.PowerOff.Enabled", true);
    p.WriteInteger(L"Scheduler.PowerOff.Cond", 0);
    p.WriteBool(L"Scheduler.PowerOff.TimeType", false);  // after the time chosen
    p.WriteInteger(L"Scheduler.PowerOff.Hour", 1);
    p.WriteInteger(L"Scheduler.PowerOff.Min", 0);
    p.WriteInteger(L"Scheduler.PowerOff.Action", 4);  // pause playback
  });
  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  // The countdown's "HH:MM" after the last " - " inside its brackets; both
  // forms (colon and blank) must show within a few seconds.
  const auto bothForms = [&] {
    bool colon = false, blank = false;
    std::wstring seen;
    WaitUntil([&] {
      const std::wstring line = Caption(caption);
      const size_t dash = line.rfind(L" - "), end = line.find(L']', dash == std::wstring::npos ? 0 : dash);
      if (dash != std::wstring::npos && end == dash + 8) {
        const std::wstring t = line.substr(dash + 3, 5);
        if (seen.empty() || seen.substr(seen.size() - 5) != t) seen += L"|" + t;
        colon = colon || (t[2] == L':' && t.substr(0, 2) <= L"01");
        blank = blank || (t[2] == L' ' && t.substr(0, 2) <= L"01");
      }
      return colon && blank;
    }, 8000);
    return ::testing::AssertionResult(colon && blank) << Narrow(seen) << " in " << Narrow(Caption(caption));
  };
  EXPECT_TRUE(bothForms()) << "no file loaded";
  session_->Post(kPlay);
  ASSERT_TRUE(WaitState(1));
  EXPECT_TRUE(bothForms()) << "while playing";
  SaveWindowPng(main_, BuildFolder() + L"kq-poweroff-countdown.png");
}

// The skin's scheduler button, then only keys: a shut-down armed for the end
// of the file opens the countdown when the clip ends, and Cancel stops it;
// armed again as "exit the player", the end of the clip ends KQ.exe with its
// settings saved.
TEST_F(WindowPlays, SchedulerArmedByKeysActsAtTheEndOfTheFile) {
  Start(kMedia + L"clip.mp4\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.CheckDFStart", false);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
  });
  DWORD pid = 0;
  GetWindowThreadProcessId(main_, &pid);
  auto windowOf = [&](const wchar_t* cls) {
    HWND found = nullptr;
    WaitUntil([&] {
      for (HWND w : ProcessWindows(pid, cls))
        if (IsWindowVisible(w)) found = w;
      return found != nullptr;
    }, 10000);
    return found;
  };
  auto key = [](WORD vk) {
    PressKey(vk);
    Sleep(150);
  };
  // Tab from Close (which has the focus) reaches the power-off box first.
  auto arm = [&](int modeDowns) {
    ClickSkin(L"Application.Scheduler");
    const HWND dialog = windowOf(L"TfrScheduler");
    EXPECT_NE(dialog, nullptr) << "no scheduler";
    if (!dialog) return dialog;
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    Sleep(300);
    key(VK_TAB);
    key(VK_SPACE);
    key(VK_TAB);
    for (int i = 0; i < modeDowns; ++i) key(VK_DOWN);
    key(VK_TAB);
    key(VK_DOWN);
    key(VK_DOWN);
    SaveWindowPng(dialog, BuildFolder() + L"kq-scheduler.png");
    key(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); })) << "OK left the dialog open";
    return dialog;
  };

  ASSERT_NE(arm(0), nullptr);
  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  EXPECT_NE(Caption(caption).find(L"At the end of the file: shut down the computer"), std::wstring::npos)
      << Narrow(Caption(caption));
  session_->Post(kPlay);
  const HWND countdown = windowOf(L"TfrShutdown");
  ASSERT_NE(countdown, nullptr) << "the end of the clip opened no countdown";
  Sleep(1500);
  SaveWindowPng(countdown, BuildFolder() + L"kq-shutdown.png");
  HWND cancel = nullptr;
  EnumChildWindows(countdown, [](HWND w, LPARAM lp) -> BOOL {
    if (WindowText(w) == L"Cancel") *reinterpret_cast<HWND*>(lp) = w;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&cancel));
  ASSERT_NE(cancel, nullptr);
  ClickWindow(cancel);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(countdown) || !IsWindowVisible(countdown); }, 15000));
  Sleep(2000);
  EXPECT_EQ(session_->Log().find(L"PowerControl: power off"), std::wstring::npos) << "Cancel did not stop it";
  ASSERT_TRUE(IsWindow(main_));

  // Run once, the job is off again; now "exit the player" (the second action).
  ASSERT_NE(arm(1), nullptr);
  session_->Post(kPlay);
  EXPECT_TRUE(session_->WaitForExit(30000)) << "the end of the clip did not end the player";
  main_ = nullptr;
  EXPECT_NE(session_->Log().find(L"TfrMain.ExecutePowerOffSchedulerActions"), std::wstring::npos);
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"Scheduler.PowerOff.Action"), 1);
  EXPECT_EQ(prefs.ReadInteger(L"Scheduler.PowerOff.Cond"), 2);
  EXPECT_FALSE(prefs.ReadBool(L"Scheduler.PowerOff.Enabled")) << "a job without kept state is off once run";
}

// An alarm kept from the last run, set for 08:00, on a clock that starts at
// 07:59:50: when the clock gets there the alarm's file joins the list and
// plays at the alarm's volume; the job stays armed (its state is kept).
TEST_F(WindowPlays, TheKeptAlarmPlaysItsFileWhenTheClockReachesItsTime) {
  SetEnvironmentVariableW(L"KQ_TEST_CLOCK", L"075950");
  const std::wstring alarmFile = kMedia + L"clip.mp4";
  Start(kMedia + L"long-5min.mkv\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.CheckDFStart", false);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
    p.WriteInteger(L"Sound.Volume", 90);
  }, [&](CXMLPrefs& p) {
    p.WriteBool(L"Scheduler.SaveState", true);
    p.WriteBool(L"Scheduler.Alarma.Enabled", true);
    p.WriteInteger(L"Scheduler.Alarma.Hour", 8);
    p.WriteInteger(L"Scheduler.Alarma.Min", 0);
    p.WriteString(L"Scheduler.Alarma.PlayFile", alarmFile);
    p.WriteBool(L"Scheduler.Alarma.DoVolume", true);
    p.WriteString(L"Scheduler.Alarma.Volume", L"35");
  });
  SetEnvironmentVariableW(L"KQ_TEST_CLOCK", nullptr);
  ASSERT_TRUE(session_->WaitForLog(L"Scheduler: test clock starts at 075950"));
  const ULONGLONG started = GetTickCount64();
  ASSERT_TRUE(session_->WaitForLog(L"+TPlayList.PlayEntry(1: " + alarmFile, 60000)) << "the alarm never played";
  // Not before the clock reached 08:00 (ten seconds; the timer looks every five).
  EXPECT_GE(GetTickCount64() - started, 5000u);
  EXPECT_EQ(session_->Log().find(L"+TPlayList.PlayEntry(0: "), std::wstring::npos) << "the list's own file played";
  EXPECT_TRUE(WaitState(1)) << ReadState(main_).state;
  // Kept, its timer runs on for the next day, but plays once in its minute.
  Sleep(11000);
  EXPECT_EQ(session_->Log().find(L"+TPlayList.PlayEntry(2: "), std::wstring::npos) << "the alarm played again";
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), 35);
  EXPECT_TRUE(prefs.ReadBool(L"Scheduler.Alarma.Enabled")) << "a kept job stays armed";
  EXPECT_NE(ReadUtf16File(session_->Folder().File(L"KQ.kqp")).find(alarmFile), std::wstring::npos);
}

// The alarm's volume box: a click on its right arrow is one step of 5, the
// arrow held repeats on its own, ever faster, up to 100.
TEST_F(WindowPlays, TheSchedulersVolumeArrowStepsOnceAClickAndRepeatsWhileHeld) {
  Start(kMedia + L"clip.mp4\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"Scheduler.Alarma.Volume", L"10");
  });
  ClickSkin(L"Application.Scheduler");
  DWORD pid = 0;
  GetWindowThreadProcessId(main_, &pid);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : ProcessWindows(pid, L"TfrScheduler"))
      if (IsWindowVisible(w)) dialog = w;
    return dialog != nullptr;
  }, 10000)) << "no scheduler";
  ASSERT_TRUE(BringToFront(dialog));
  auto child = [&](const wchar_t* cls, const std::wstring& text) {
    struct Q {
      const wchar_t* cls;
      std::wstring text;
      HWND found;
    } q{cls, text, nullptr};
    EnumChildWindows(dialog, [](HWND w, LPARAM lp) -> BOOL {
      auto* query = reinterpret_cast<Q*>(lp);
      if (_wcsicmp(WindowClass(w).c_str(), query->cls) == 0 && (query->text.empty() || WindowText(w) == query->text))
        query->found = w;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&q));
    return q.found;
  };
  // The alarm, then its volume, switched on by clicks.
  const HWND alarm = child(L"Button", L"Alarm");
  ASSERT_NE(alarm, nullptr);
  ClickWindow(alarm);
  const HWND volume = child(L"Button", L"Volume");
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(volume) != FALSE; }));
  ClickWindow(volume);
  const HWND box = child(L"TPrevNextEdit", L"");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(box) != FALSE; })) << "the volume box stays off";
  EXPECT_EQ(WindowText(box), L"10");
  RECT r = WindowRect(box);
  const POINT next{r.right - (r.bottom - r.top) / 2, (r.top + r.bottom) / 2};
  SaveWindowPng(dialog, BuildFolder() + L"kq-scheduler-volume-on.png");
  ClickButton(next, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(box) == L"15"; })) << Narrow(WindowText(box)) << " " << r.left << ","
                                                                     << r.top << " " << r.right << "," << r.bottom;
  Sleep(700);
  EXPECT_EQ(WindowText(box), L"15") << "a click is one step";

  // Held: it climbs by itself, two steps a tick after the first ones, and
  // stops at 100.
  ButtonDown(next, Button::Left);
  auto value = [&] { return static_cast<int>(std::wcstol(WindowText(box).c_str(), nullptr, 10)); };
  EXPECT_TRUE(WaitUntil([&] { return value() >= 30; }, 10000)) << Narrow(WindowText(box));
  std::vector<int> seen;
  WaitUntil([&] {
    const int v = value();
    if (seen.empty() || seen.back() != v) seen.push_back(v);
    return v >= 100;
  }, 20000);
  SaveWindowPng(dialog, BuildFolder() + L"kq-scheduler-volume.png");
  ButtonUp(next, Button::Left);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100) << "the held arrow stopped short";
  bool bigStep = false;
  for (size_t i = 1; i < seen.size(); ++i) bigStep |= seen[i] - seen[i - 1] >= 10;
  EXPECT_TRUE(bigStep) << "it never went faster";
  Sleep(700);
  EXPECT_EQ(WindowText(box), L"100");

  // The open dialog lists the entries an alarm may play: clearing the list
  // waits until it is closed.
  constexpr int kClearList = 260;
  TestCommand(kClearList);
  ASSERT_TRUE(session_->WaitForLog(L"OnKQCommand(260)"));
  Sleep(500);
  EXPECT_EQ(session_->Log().find(L"TPlaylist.Clear"), std::wstring::npos) << "cleared under the open scheduler";
  ASSERT_TRUE(BringToFront(dialog));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); })) << "Escape left the scheduler open";
  TestCommand(kClearList);
  EXPECT_TRUE(session_->WaitForLog(L"TPlaylist.Clear"));
}

// The stamp on a screenshot is the template expanded: the entry's title from
// the player, the length and the position from the renderer (paused, then
// taken to a bookmark by its digit key). Two runs, one with the template and
// one with the text it must become, give the same picture, and the text
// shows on it. BMP: the pixels alone, byte for byte.
TEST_F(WindowPlays, StampedScreenshotShowsTheTitleLengthAndPositionWithoutBraces) {
  std::string shots[2];
  const wchar_t* stamps[] = {L"{TITLE} {DURATION} {POSITION}", L"long-a 0:00:30 0:00:05"};
  static std::wstring stamp;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(Narrow(stamps[run]));
    stamp = stamps[run];
    std::wstring folder;
    Start(
        kMedia + L"long-a.mkv\r\n>B 00:00:05.500 [ 00:00:05 ] mark\r\n\r\n",
        +[](CXMLPrefs& p) {
          p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
          p.WriteBool(L"FrontEnd.Mute", true);
          p.WriteBool(L"Playlist.CheckDFStart", false);
          p.WriteString(L"App.ScreenShotFormat", L"0");
          p.WriteBool(L"App.ScreenShotTimestamp", true);
          p.WriteString(L"App.ScreenShotTimestampInfo", stamp);
        },
        [&](CXMLPrefs& p) {
          folder = session_->Folder().File(L"shots");
          p.WriteString(L"App.ScreenShotDir", folder);
        });
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(WaitUntil([&] { return ReadState(main_).pos > 1500; }, 20000));
    session_->Post(kPause);
    ASSERT_TRUE(WaitState(3));
    ASSERT_TRUE(BringToFront(main_));
    PressKey('1');
    // Within the stamp's fifth second (the seek lands on the whole second).
    ASSERT_TRUE(WaitUntil([&] { return ReadState(main_).pos >= 5000 && ReadState(main_).pos < 6000; }, 10000))
        << "the bookmark's key did not seek: pos=" << ReadState(main_).pos;
    ASSERT_TRUE(WaitState(3)) << "the seek left the pause";
    TestCommand(kScreenshot);
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(folder, L".bmp").size() == 1; }, 20000)) << "no screenshot file";
    const std::wstring file = FilesIn(folder, L".bmp").front().wstring();
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(file).size() > 160 * 120 * 3; }));
    shots[run] = ReadBytes(file);
    CopyFileW(file.c_str(), (BuildFolder() + L"kq-stamped-" + std::to_wstring(run) + L".bmp").c_str(), FALSE);
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
  EXPECT_TRUE(shots[0] == shots[1]) << "the stamp is not \"long-a 0:00:30 0:00:05\"";
  // Text pixels: far from the picture's flat #3366CC (bottom-up BGR rows).
  const std::string& bmp = shots[1];
  const size_t at = uint8_t(bmp[10]) | uint8_t(bmp[11]) << 8;
  int text = 0;
  for (size_t i = at; i + 2 < bmp.size(); i += 3)
    text += std::abs(uint8_t(bmp[i]) - 0xCC) + std::abs(uint8_t(bmp[i + 1]) - 0x66) +
                std::abs(uint8_t(bmp[i + 2]) - 0x33) > 150;
  EXPECT_GT(text, 30) << "no stamp drawn";
}

// The playing entry's place in the caption line, "[k/n]": k, or 0.
int CaptionIndex(const std::wstring& line) {
  const size_t open = line.find(L'['), slash = line.find(L'/', open);
  if (open == std::wstring::npos || slash == std::wstring::npos) return 0;
  return std::wcstol(line.c_str() + open + 1, nullptr, 10);
}

// A short text shown over the window: the OSD's own window or a text box
// the renderer draws over the picture.
bool ShowsText(HWND main, const std::wstring& text) {
  const HWND osd = FindChildOfClass(main, L"KQOsd");
  if (osd && IsWindowVisible(osd) && WindowText(osd) == text) return true;
  bool found = false;
  std::pair<const std::wstring*, bool*> want{&text, &found};
  EnumChildWindows(
      main,
      [](HWND h, LPARAM p) {
        auto* w = reinterpret_cast<std::pair<const std::wstring*, bool*>*>(p);
        if (WindowClass(h) == L"KQRendererText" && IsWindowVisible(h) &&
            WindowText(h).find(*w->first) != std::wstring::npos)
          *w->second = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&want));
  return found;
}

// Shuffle switched on by its command says so and latches its button; three
// steps forward then play each of the three clips once, in whatever order;
// switched off, it says so and the button is released.
TEST_F(WindowPlays, ShufflePlaysEveryClipOnceARound) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
  });
  // A third 30 s clip: none of them may end while the round is walked.
  const std::wstring third = session_->Folder().File(L"long-c.mkv");
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), third.c_str(), FALSE));
  Launch(kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"long-b.mkv\r\n\r\n" + third + L"\r\n\r\n");
  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  ASSERT_TRUE(PlayUntilPlaying());
  constexpr int kShuffle = 267, kNext = 254;
  session_->Post(kShuffle);
  EXPECT_TRUE(WaitUntil([&] { return ShowsText(main_, L"Shuffle: on"); }, 10000)) << "no \"Shuffle: on\"";
  EXPECT_TRUE(WaitUntil([&] { return ReadState(main_).Down(kShuffle); }, 10000)) << Narrow(ReadState(main_).down);
  std::vector<int> played;
  for (int step = 0; step < 3; ++step) {
    const size_t opened = Count(session_->Log(), L"-TPlayer.PlayFile");
    session_->Post(kNext);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return Count(session_->Log(), L"-TPlayer.PlayFile") > opened && PlayState() == 1 && !Opening() &&
                 CaptionIndex(Caption(caption)) > 0;
        },
        30000))
        << "step " << step << ": " << Narrow(Caption(caption));
    played.push_back(CaptionIndex(Caption(caption)));
  }
  std::string seen;
  for (int k : played) seen += std::to_string(k) + " ";
  std::sort(played.begin(), played.end());
  EXPECT_EQ(played, (std::vector<int>{1, 2, 3})) << "played in turn: " << seen;
  session_->Post(kShuffle);
  EXPECT_TRUE(WaitUntil([&] { return ShowsText(main_, L"Shuffle: off"); }, 10000)) << "no \"Shuffle: off\"";
  EXPECT_TRUE(WaitUntil([&] { return !ReadState(main_).Down(kShuffle); }, 10000)) << Narrow(ReadState(main_).down);
}

// The caption from the user's template: artist and title from the file's
// tags when it has an artist, else (a title kept in the list, no artist) the
// name, extension and zoom; the volume (its tag written in lower case) and
// the rate in both.
TEST_F(WindowPlays, TheCaptionFollowsTheTagTemplate) {
  Start(kMedia + L"tone.mp3\r\n\r\n" + kMedia + L"long-a.mkv\r\n>N Sunrise\r\n>1\r\n\r\n", +[](CXMLPrefs& p) {
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
    p.WriteInteger(L"Sound.Volume", 60);
    p.WriteBool(L"Nastr.TagsUseMediaInfo", true);
    p.WriteBool(L"FrontEnd.CaptionFromTags", true);
    p.WriteString(L"FrontEnd.CaptionTagsFmt", L"%IF(%A,%A - %T,%F%E %Z) %v %R");
  });
  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  session_->Post(kPlay);
  std::vector<std::wstring> lines;
  const bool second = WaitFor(
      [&] {
        const std::wstring line = Caption(caption);
        if (lines.empty() || lines.back() != line) lines.push_back(line);
        return line.find(L"[2/2]") != std::wstring::npos && PlayState() == 1;
      },
      60000);
  std::wstring seen;
  for (const auto& l : lines) seen += L"|" + l;
  ASSERT_TRUE(second) << Narrow(seen);
  auto shown = [&](const std::wstring& want) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& l) { return l.find(want) != std::wstring::npos; });
  };
  EXPECT_TRUE(shown(L"[1/2] KQ Tests - Test Tone 60% x1.0")) << Narrow(seen);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Caption(caption).find(L"[2/2] long-a.mkv 100% 60% x1.0") != std::wstring::npos && PlayState() == 1 &&
               !Opening();
      },
      20000))
      << Narrow(Caption(caption));
}

}  // namespace
}  // namespace kq::test
