// The sound, subtitle, thumbnail and filter dialogs in the running player,
// as a user drives them with real keys and clicks: the equaliser's preset
// files round-trip (a damaged one changes nothing), the subtitle options
// change the line over the video, the thumbnail options shape the sheet, F9
// lists the graph's filters and the skip list is kept in ".skip" files.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/PlaybackDialogsFixture.h"
#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/NullSink.h"
#include "support/HintDriver.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

// Shift+A: the equaliser switched on and the 600 Hz band pulled to the
// bottom lowers a 770 Hz tone as heard on the null sink; a preset saved and
// loaded again gives the same bands; a damaged preset file is refused and
// leaves them. Opened again while it is up, the dialog stays one.
TEST_F(PlaybackDialogs, EqualiserLowersTheToneAndItsPresetFilesRoundTrip) {
  MakeSession(+[](CXMLPrefs& p) { p.WriteBool(L"Playlist.Repeat", false); });
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"tone770.wav", L"tone.wav") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // The tone is at -21 dBFS; a recording that starts before the sound does
  // reads lower, so the level is taken once a whole second holds it.
  double flat = -200;
  ASSERT_TRUE(WaitUntil([&] { return (flat = LevelDbfs(RecordNullSink(1))) > -23.0; }, 20000))
      << "the tone is not heard whole: " << flat << " dBFS";

  ASSERT_TRUE(BringToFront(main_));
  PressKey('A', false, false, true);
  HWND props = Dialog(L"TfrAudioProps");
  ASSERT_NE(props, nullptr) << "Shift+A showed no sound options";
  EXPECT_EQ(WindowText(props), L"Sound options");
  ClickWindow(Control(props, L"cbEqEnabled"));
  HWND band = Control(props, L"tbBand_4");
  ASSERT_NE(band, nullptr);
  Click(Center(band));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(band) == band; }, 15000));
  // Pulled to the bottom: the band is lowered by the full gain.
  PressKey(VK_END);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(band, TBM_GETPOS, 0, 0) == 100; }, 15000));
  EXPECT_EQ(WindowText(Control(props, L"pnBandVal4")), L"-100");
  // The filter 170 Hz off the tone's pitch takes about 7.7 dB of the full 12.
  double lowered = 0;
  EXPECT_TRUE(WaitUntil([&] { return (lowered = LevelDbfs(RecordNullSink(1))) < flat - 5.0; }, 15000))
      << flat << " dBFS flat, " << lowered << " dBFS with the band lowered";
  std::printf("equaliser: %.2f dBFS flat, %.2f dBFS lowered\n", flat, lowered);
  Shot(props, "kq-audio-props.png");

  // Saved as a preset, the band moved again, the preset loaded back.
  const std::wstring preset = session_->Folder().File(L"low.eq");
  ClickWindow(Control(props, L"btnSave"));
  ASSERT_TRUE(AnswerFileDialog(ProcessId(), preset));
  // The file shows up before its last key is written: wait for the band.
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(preset).find("B4=100") != std::string::npos; }, 5000))
      << ReadBytes(preset);
  ASSERT_TRUE(BringToFront(props));
  Click(Center(band));
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(band, TBM_GETPOS, 0, 0) == -100; }, 15000));
  ClickWindow(Control(props, L"btnOpen"));
  ASSERT_TRUE(AnswerFileDialog(ProcessId(), preset));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(band, TBM_GETPOS, 0, 0) == 100; }, 15000)) << "the preset's band 4";

  // A damaged preset: refused with a message, the bands stay.
  const std::wstring damaged = session_->Folder().File(L"damaged.eq");
  session_->Folder().WriteFile(L"damaged.eq", std::string("[EQ]\r\nB4=\x01\x02loud\r\nB1=-40\r\n"));
  ClickWindow(Control(props, L"btnOpen"));
  ASSERT_TRUE(AnswerFileDialog(ProcessId(), damaged));
  HWND refusal = WaitForDialog(ProcessId(), L"Sound options");
  ASSERT_NE(refusal, nullptr) << "no message for the damaged preset";
  Shot(refusal, "kq-audio-props-damaged-eq.png");
  EXPECT_TRUE(AnswerDialog(refusal, IDOK));
  EXPECT_EQ(SendMessageW(band, TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendMessageW(Control(props, L"tbBand_1"), TBM_GETPOS, 0, 0), 0);

  // Opened again while it is up: the same dialog, no second one.
  TestCommand(402);
  Sleep(1500);
  int dialogs = 0;
  for (HWND h : ProcessWindows(ProcessId(), L"TfrAudioProps")) dialogs += IsWindowVisible(h) ? 1 : 0;
  EXPECT_EQ(dialogs, 1) << "a second sound options dialog";

  ASSERT_TRUE(BringToFront(props));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(props) || !IsWindowVisible(props); }, 10000));
  CXMLPrefs& saved = SavedPrefs();
  EXPECT_EQ(Bands(saved), L"0,0,0,100,0,0,0,0,0,0,");
  EXPECT_TRUE(saved.ReadBool(L"AudioSw.Eq.Enabled"));
}

// Shift+A, the balance dragged to the right with the mouse: while the button
// is held its hint shows the value the thumb is at and travels with it; the
// sound leans to the right channel; the 0 key centres it again.
TEST_F(PlaybackDialogs, BalanceHintFollowsTheDragAndTheSoundLeansThatWay) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Time", L"30");  // hints stay until the next one
  });
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"tone770.wav", L"tone.wav") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return LevelDbfs(RecordNullSink(1)) > -23.0; }, 20000)) << "the tone is not heard";

  ASSERT_TRUE(BringToFront(main_));
  PressKey('A', false, false, true);
  HWND props = Dialog(L"TfrAudioProps");
  ASSERT_NE(props, nullptr) << "Shift+A showed no sound options";
  HWND balance = Control(props, L"tbBalance");
  ASSERT_NE(balance, nullptr);
  ASSERT_TRUE(BringToFront(props));
  const POINT thumb = Center(balance);  // centred: the thumb is in the middle
  auto pos = [&] { return int(SendMessageW(balance, TBM_GETPOS, 0, 0)); };
  // The hint as the value reads: hundredths, halves to even, then " %".
  auto wanted = [](int at) { return std::to_wstring(int(std::nearbyint(at / 100.0))) + L" %"; };
  std::wstring shown;
  auto hintShows = [&](const std::wstring& want) {
    return WaitUntil([&] {
      const HWND h = ShownHint();
      return h && (shown = WindowText(h)) == want;
    }, 10000);
  };

  ButtonDown(thumb, Button::Left);
  LONG hintLeft[2] = {};
  const int steps[2] = {40, 100};
  for (int k = 0, dx = 4; k < 2; ++k) {
    for (; dx <= steps[k]; dx += 4) {
      MoveMouse({thumb.x + dx, thumb.y});
      Sleep(30);
    }
    // A loaded machine may still be taking the moves: the value is read
    // with the hint once the thumb has come to rest.
    const int target = k == 0 ? 499 : 5000;
    EXPECT_TRUE(WaitUntil([&] { return pos() > target; }, 10000)) << "the drag did not move the balance: " << pos();
    int at = pos();
    EXPECT_TRUE(WaitUntil([&] {
      const HWND h = ShownHint();
      at = pos();
      return h && (shown = WindowText(h)) == wanted(at);
    }, 10000)) << Narrow(shown) << " shown at " << at;
    if (const HWND h = ShownHint()) hintLeft[k] = WindowRect(h).left;
  }
  EXPECT_GE(hintLeft[1] - hintLeft[0], 40) << "the hint stayed where the drag began";
  EXPECT_TRUE(SaveWindowPng(props, (Shots() / "kq-audio-props-balance.png").wstring()));
  ButtonUp({thumb.x + steps[1], thumb.y}, Button::Left);
  const int right = pos();
  EXPECT_GT(right, 5000);

  // Leaning right: the left channel is far quieter than the right.
  std::vector<int16_t> left, rightCh;
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<int16_t> s = RecordNullSink(1);
    left.clear();
    rightCh.clear();
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      left.push_back(s[i]);
      rightCh.push_back(s[i + 1]);
    }
    return !s.empty() && LevelDbfs(left) < LevelDbfs(rightCh) - 10.0;
  }, 15000)) << LevelDbfs(left) << " dBFS left, " << LevelDbfs(rightCh) << " dBFS right";

  ASSERT_TRUE(BringToFront(props));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(balance) == balance; }, 15000)) << "the drag left the focus elsewhere";
  PressKey('0');
  EXPECT_TRUE(WaitUntil([&] { return pos() == 0; }, 15000));
  EXPECT_TRUE(hintShows(L"0 %")) << Narrow(shown);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(props) || !IsWindowVisible(props); }, 10000));
}

// Shift+S: a larger font and another colour chosen in the font dialog; the
// line over the video grows and takes the colour.
TEST_F(PlaybackDialogs, SubtitleOptionsChangeTheLinesSizeAndColour) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  const std::wstring clip = Clip(L"long-5min.mkv", L"clip.mkv");
  session_->Folder().WriteFile(L"clip.srt", "1\r\n00:00:00,000 --> 00:04:00,000\r\nSUBTITLE LINE\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  HWND line = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (line = FindChildOfClass(main_, L"KQRendererText")) && IsWindowVisible(line); },
                        20000));
  const RECT before = WindowRect(line);

  ASSERT_TRUE(BringToFront(main_));
  PressKey('S', false, false, true);
  HWND subs = Dialog(L"TfrSubtitles");
  ASSERT_NE(subs, nullptr) << "Shift+S showed no subtitle options";
  EXPECT_EQ(WindowText(subs), L"Subtitle options");
  Shot(subs, "kq-subtitle-options.png");

  // The font dialog: size 36 and the colour above white in its list (aqua).
  ClickWindow(Control(subs, L"bSubs1Font"));
  HWND font = WaitForDialog(ProcessId(), L"Font");
  ASSERT_NE(font, nullptr) << "no font dialog";
  HWND size = FindWindowExW(GetDlgItem(font, 0x472), nullptr, L"Edit", nullptr);
  ASSERT_NE(size, nullptr);
  ASSERT_TRUE(ClickIntoField(size));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"36");
  HWND colour = GetDlgItem(font, 0x473);
  ASSERT_NE(colour, nullptr);
  SendMessageW(colour, CB_SETCURSEL, WPARAM(SendMessageW(colour, CB_GETCURSEL, 0, 0) - 1), 0);
  SendMessageW(font, WM_COMMAND, MAKEWPARAM(0x473, CBN_SELCHANGE), LPARAM(colour));
  EXPECT_TRUE(AnswerDialog(font, IDOK));
  ClickWindow(Control(subs, L"btnOk"));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(subs) || !IsWindowVisible(subs); }, 10000));

  EXPECT_TRUE(WaitUntil([&] {
    line = FindChildOfClass(main_, L"KQRendererText");
    return line && (WindowRect(line).bottom - WindowRect(line).top) > (before.bottom - before.top) * 3 / 2;
  }, 10000)) << "the line did not grow";
  Shot(main_, "kq-subtitle-options-applied.png");
  // Aqua text: pixels with much green and blue but little red.
  const ScreenImage img = GrabWindow(line);
  int aqua = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) {
      const COLORREF c = img.At(x, y);
      if (GetRValue(c) < 90 && GetGValue(c) > 190 && GetBValue(c) > 190) ++aqua;
    }
  EXPECT_GT(aqua, 20) << "no text in the new colour";
  CXMLPrefs& saved = SavedPrefs();
  EXPECT_EQ(saved.ReadInteger(L"Subtitles.View.Font.Size"), 36);
}

// Command 303 with "Thumbnails.ShowOptions" on shows the options; 3 rows by
// 2 columns make a sheet of that grid.
TEST_F(PlaybackDialogs, ThumbnailOptionsShapeTheSheet) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"Thumbnails.ShowOptions", true);
    p.WriteInteger(L"App.ScreenShotFormat", 2);
  });
  const std::wstring clip = Clip(L"halves.mkv", L"sheet.mkv");
  const std::wstring shots = session_->Folder().File(L"shots");
  CreateDirectoryW(shots.c_str(), nullptr);
  {
    CXMLPrefs p;
    ASSERT_TRUE(p.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    p.WriteString(L"App.ScreenShotDir", shots);
    ASSERT_TRUE(p.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  TestCommand(303);
  HWND dlg = Dialog(L"TfrmSaveThumbs");
  ASSERT_NE(dlg, nullptr) << "no thumbnail options";
  EXPECT_EQ(WindowText(dlg), L"Save thumbnails");
  HWND rows = Control(dlg, L"edtRows"), cols = Control(dlg, L"edtCols"), width = Control(dlg, L"edtWidth");
  ASSERT_TRUE(rows && cols && width);
  for (auto [edit, text] : {std::pair{rows, L"3"}, std::pair{cols, L"2"}, std::pair{width, L"160"}}) {
    ASSERT_TRUE(ClickIntoField(edit));
    PressKey(VK_END);
    PressKey(VK_HOME, false, false, true);
    TypeText(text);
  }
  EXPECT_EQ(WindowText(rows), L"3");
  Shot(dlg, "kq-thumbnail-options.png");
  ClickWindow(Control(dlg, L"btnOK"));
  const std::wstring sheet = shots + L"\\sheet_thumbnail.png";
  // Wait for the whole header, not just the file's name.
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(sheet).size() > 24; }, 30000)) << "no sheet";
  CXMLPrefs& saved = SavedPrefs();
  EXPECT_EQ(saved.ReadInteger(L"Thumbnails.Rows"), 3);
  EXPECT_EQ(saved.ReadInteger(L"Thumbnails.Cols"), 2);
  EXPECT_EQ(saved.ReadInteger(L"Thumbnails.Width"), 160);
  // The sheet is 160 wide; two columns of 74 x 55 cells in three rows under
  // a three-line header: 58 + 3 x (55 + 14 + 4) + 4 = 281 high.
  const std::string png = ReadBytes(sheet);
  ASSERT_GT(png.size(), 24u);
  const auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 160u);
  EXPECT_NEAR(double(be32(20)), 281.0, 12.0) << "not three rows of two";
}

// F9: the graph's filters by name; Shift+I still shows the file's facts.
TEST_F(PlaybackDialogs, FilterGraphListsTheFiltersByName) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"long-5min.mkv\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F9);
  HWND graph = Dialog(L"TfrFilters");
  ASSERT_NE(graph, nullptr) << "F9 showed no filter graph";
  EXPECT_EQ(WindowText(graph), L"Filters");
  const FormState s = DescribeForm(graph);
  const ControlInfo* box = s.Find(L"FltBox");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->Line.find(L"filters="), std::wstring::npos);
  EXPECT_NE(box->Line.find(L"Renderer"), std::wstring::npos) << Narrow(box->Line);
  EXPECT_NE(WindowText(Control(graph, L"mmProps")).find(L"Name: "), std::wstring::npos);
  Shot(graph, "kq-filter-graph.png");
  ASSERT_TRUE(BringToFront(graph));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(graph) || !IsWindowVisible(graph); }, 10000));

  ASSERT_TRUE(BringToFront(main_));
  PressKey('I', false, false, true);
  HWND info = Dialog(L"KQInfo");
  ASSERT_NE(info, nullptr) << "Shift+I showed no file information";
}

// Each dialog's hints wear the system's tooltip colours in a black frame
// while it is up; once it is closed by Esc the play button's hint wears the
// skin's colours again.
TEST_F(PlaybackDialogs, HintsTakeTheDialogColoursWhileADialogIsUp) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"Thumbnails.ShowOptions", true);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteString(L"FrontEnd.Hints.Time", L"30");
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
  });
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"long-5min.mkv\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // A pause during the open is undone by its play.
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(BringToFront(main_));
  const auto playInfo = DescribeForm(main_).Find(L"skin.App.SuperPlay");
  ASSERT_TRUE(playInfo.has_value());
  const HWND play = playInfo->Handle;
  // Paused by its button: a playing picture keeps taking the hint away.
  ClickWindow(play);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000)) << "the play button did not pause: " << PlayState();
  HWND hint = HintAt(Center(play), L"");
  ASSERT_NE(hint, nullptr) << "no hint over the play button";
  const std::wstring playHint = WindowText(hint);
  const COLORREF infoBk = GetSysColor(COLOR_INFOBK);
  HintLook skin;
  ASSERT_TRUE(WaitUntil([&] { return (skin = LookOf(hint)).Ground != infoBk; }, 10000)) << std::hex << skin.Ground;

  struct Case {
    const char* Opener;
    WORD Key;  // 0: command 303
    bool Shift, Ctrl;
    const wchar_t* Form;
    const wchar_t* Control;
  };
  const Case cases[] = {
      {"F2, the own open dialog", VK_F2, false, false, L"KQOpenDialog", L"btnBack"},
      {"Shift+V", 'V', true, false, L"TfrVideoProps", L"tbBr"},
      {"Shift+S", 'S', true, false, L"TfrSubtitles", L"cbShowSubs"},
      {"Shift+A", 'A', true, false, L"TfrAudioProps", L"cbNormalize"},
      {"Shift+I", 'I', true, false, L"KQInfo", L"sgInfo"},
      {"command 303", 0, false, false, L"TfrmSaveThumbs", L"cbDontShowAgain"},
      {"Ctrl+H, the history", 'H', false, true, L"TfrmHistory", L"BFirst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Opener);
    ASSERT_TRUE(BringToFront(main_));
    if (c.Key) PressKey(c.Key, c.Ctrl, false, c.Shift);
    else TestCommand(303);
    HWND dlg = Dialog(c.Form);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(BringToFront(dlg));
    const HWND control = Control(dlg, c.Control);
    ASSERT_NE(control, nullptr);
    // The normalisation list takes the mouse once the processing is on.
    if (!IsWindowEnabled(control)) ClickWindow(Control(dlg, L"cbEnableAudioSwitcher"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(control) != FALSE; }, 10000));
    // The grid's hints belong to its rows: the first one.
    const POINT at = c.Key == 'I' ? POINT{WindowRect(control).left + 40, WindowRect(control).top + 8} : Center(control);
    hint = HintAt(at, playHint);
    ASSERT_NE(hint, nullptr) << "no hint in the dialog";
    EXPECT_TRUE(WaitUntil([&] { return LookOf(hint) == HintLook{infoBk, RGB(0, 0, 0)}; }, 10000))
        << std::hex << LookOf(hint).Ground << " " << LookOf(hint).Frame;
    const std::string shot = std::string("kq-hint-in-") + Narrow(c.Form) + ".png";
    EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), (Shots() / shot).wstring()));
    ASSERT_TRUE(BringToFront(dlg));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));

    ASSERT_TRUE(BringToFront(main_));
    const std::wstring dialogHint = WindowText(hint);
    // A hint taken away before it was painted is asked for again.
    bool skinned = false;
    for (int round = 0; round < 3 && !skinned; ++round) {
      hint = HintAt(Center(play), dialogHint);
      ASSERT_NE(hint, nullptr) << "no hint over the play button after the dialog";
      // A loaded machine may take seconds to paint the hint it has placed.
      skinned = WaitUntil([&] { return LookOf(hint) == skin; }, 6000);
      MoveMouse({WindowRect(main_).left + 5, WindowRect(main_).top + 5});
    }
    EXPECT_TRUE(skinned) << std::hex << LookOf(hint).Ground << " " << LookOf(hint).Frame;
  }
}

// F9's window with real input: the splitter widens the text panel but never
// below its minimum, the wheel scrolls the graph (sideways with Ctrl) even
// with the pointer over it while the text has the focus, and a press beside
// the boxes drags the graph, the point pressed staying under the pointer.
TEST_F(PlaybackDialogs, FilterGraphSplitsScrollsAndPans) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"long-5min.mkv\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F9);
  HWND graph = Dialog(L"TfrFilters");
  ASSERT_NE(graph, nullptr) << "F9 showed no filter graph";
  ASSERT_TRUE(BringToFront(graph));
  const HWND memo = Control(graph, L"mmProps"), split = Control(graph, L"Split");
  const HWND view = Control(graph, L"pnFltBox"), box = Control(graph, L"FltBox");
  ASSERT_TRUE(memo && split && view && box);
  const auto width = [](HWND w) { return WindowRect(w).right - WindowRect(w).left; };
  ASSERT_EQ(width(memo), 290);

  // Left of its minimum it stays; 200 px right it follows, the graph beside it.
  const POINT grip = Center(split);
  DragButton(grip, {grip.x - 120, grip.y}, Button::Left);
  Sleep(300);
  EXPECT_EQ(width(memo), 290) << "the text panel went below its minimum";
  DragButton(grip, {grip.x + 200, grip.y}, Button::Left);
  ASSERT_TRUE(WaitUntil([&] { return width(memo) == 490; }, 15000)) << width(memo);
  const auto rectText = [](HWND w) {
    const RECT r = WindowRect(w);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(view).left == WindowRect(memo).right + 5; }, 15000))
      << "memo " << rectText(memo) << " split " << rectText(split) << " view " << rectText(view) << " box "
      << rectText(box) << " form " << rectText(graph);
  Shot(graph, "kq-filter-graph-split.png");

  // The graph is now wider than its view.
  RECT client{};
  GetClientRect(view, &client);
  const int range = width(box) - client.right;
  ASSERT_GT(range, 40) << "the graph fits its view; nothing to scroll";
  const auto offset = [&] {
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    return WindowRect(box).left - origin.x;
  };
  ASSERT_EQ(offset(), 0);
  ClickIntoField(memo);
  const POINT inView{WindowRect(view).left + 10, WindowRect(view).top + 10};
  EXPECT_TRUE(WheelHeldUntil(inView, -1, Held{.ctrl = true}, [&] { return offset() == -std::min(120, range); }))
      << offset();
  const int top = WindowRect(box).top;
  EXPECT_TRUE(WheelHeldUntil(inView, 1, Held{.ctrl = true}, [&] { return offset() == 0; })) << offset();
  Wheel(inView, -1);
  Sleep(300);
  EXPECT_EQ(offset(), 0) << "the wheel alone scrolled sideways";
  EXPECT_LE(WindowRect(box).top, top);

  // Pressed in the empty corner above the first row and dragged 40 px left.
  const POINT from{WindowRect(box).left + 3, WindowRect(box).top + 3};
  ButtonDown(from, Button::Left);
  for (int i = 1; i <= 8; ++i) MoveMouse({from.x - 5 * i, from.y});
  EXPECT_TRUE(WaitUntil([&] { return offset() == -40; }, 15000)) << offset();
  ButtonUp({from.x - 40, from.y}, Button::Left);
  Sleep(200);
  EXPECT_EQ(offset(), -40);
  // Back past the start it stops at the left edge.
  const POINT again{WindowRect(box).left + 43, WindowRect(box).top + 3};
  DragButton(again, {again.x + 100, again.y}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return offset() == 0; }, 15000)) << offset();
  Shot(graph, "kq-filter-graph-panned.png");
  ASSERT_TRUE(BringToFront(graph));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(graph) || !IsWindowVisible(graph); }, 10000));
}

// Alt+E: two ranges typed into the grid and kept by the automatic save make
// "clip.skip" with OE1 and OE2, which the next run shows again.
TEST_F(PlaybackDialogs, SkipListDialogSavesTwoRangesToTheClipsSkipFile) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"OnOpen.LoadOE", true);
  });
  const std::wstring clip = Clip(L"long-5min.mkv", L"clip.mkv");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // The open's end loads the clip's (empty) list into the dialog.
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(BringToFront(main_));
  PressKey('E', false, true);
  HWND dlg = Dialog(L"TfrmAutoSeek");
  ASSERT_NE(dlg, nullptr) << "Alt+E showed no skip-list dialog";
  HWND grid = Control(dlg, L"sg");
  ASSERT_NE(grid, nullptr);
  const RECT g = WindowRect(grid);
  // Cells: a 20-pixel header, then rows of 20; the mark column is 59 wide.
  const auto cell = [&](int row, int col) {
    const int w = g.right - g.left - 4, half = (w - 59) / 2;
    return POINT{g.left + 2 + (col == 1 ? 59 + half / 2 : 59 + half + half / 2), g.top + 2 + 20 * (row + 1) + 10};
  };
  const auto sgLine = [&] {
    const auto c = DescribeForm(dlg).Find(L"sg");
    return c ? c->Line : std::wstring();
  };
  // Typed once the cell's editor has the keys; done once the grid holds it.
  const auto type = [&](int row, int col, const wchar_t* text) {
    ASSERT_TRUE(BringToFront(dlg));
    DoubleClick(cell(row, col));
    ASSERT_TRUE(WaitUntil([&] {
      const HWND f = FocusOf(dlg);
      return f && IsChild(grid, f) && IsWindowVisible(f);
    }, 10000)) << "no editor in cell " << row << "," << col << ": " << Narrow(sgLine());
    TypeText(text);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return sgLine().find(text) != std::wstring::npos; }, 10000))
        << Narrow(text) << " not in " << Narrow(sgLine());
  };
  ASSERT_NO_FATAL_FAILURE(type(0, 1, L"00:00:05"));
  ASSERT_NO_FATAL_FAILURE(type(0, 2, L"00:00:10"));
  ClickWindow(Control(dlg, L"btnAdd"));
  ASSERT_TRUE(WaitUntil([&] {
    const auto c = DescribeForm(dlg).Find(L"sg");
    return c && c->Number(L"rows") == 2;
  }, 10000)) << Narrow(sgLine());
  ASSERT_NO_FATAL_FAILURE(type(1, 1, L"00:00:20"));
  ASSERT_NO_FATAL_FAILURE(type(1, 2, L"00:00:25"));
  ClickWindow(Control(dlg, L"cbAutoSaveOE"));
  Shot(dlg, "kq-auto-seek.png");
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));
  const std::wstring skip = session_->Folder().File(L"clip.skip");
  // The file shows up before its keys are written: wait for the second range.
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(skip).find("[OE2]") != std::string::npos; }, 5000))
      << "no clip.skip with two ranges: " << ReadBytes(skip);
  const std::string text = ReadBytes(skip);
  EXPECT_NE(text.find("[OE1]"), std::string::npos) << text;
  EXPECT_NE(text.find("[OE2]"), std::string::npos) << text;
  EXPECT_NE(text.find("X1=00:00:20"), std::string::npos) << text;

  // Opened again in a new run, the clip brings its two ranges back: the
  // file outlives the dialog's close and the player's exit.
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  ASSERT_TRUE(std::filesystem::exists(skip)) << "clip.skip went away";
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // The list comes once the open has ended (the player says "playing" before).
  ASSERT_TRUE(session_->WaitForLog(L"Skip list: 2 interval(s)"));
  ASSERT_TRUE(BringToFront(main_));
  PressKey('E', false, true);
  dlg = Dialog(L"TfrmAutoSeek");
  ASSERT_NE(dlg, nullptr) << "Alt+E showed no skip-list dialog the second time";
  EXPECT_TRUE(WaitUntil([&] {
    const auto c = DescribeForm(dlg).Find(L"sg");
    return c && c->Number(L"rows") == 2;
  }, 5000)) << Narrow(DescribeForm(dlg).Find(L"sg")->Line);
  Shot(dlg, "kq-auto-seek-reopened.png");
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));
}

}  // namespace
}  // namespace kq::test
