// Subtitle and sound keys in the running player, as real input: the line
// over the video is read back from the renderer's text boxes, the sound from
// the null sink, the stored choices from ms.xml.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/NullSink.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kStop = 103;

// The renderer's text boxes over the video that show now (subtitle lines
// and renderer-drawn messages share the class), in screen coordinates.
std::vector<RECT> ShownTextBoxes(HWND main) {
  std::vector<RECT> out;
  struct Walk {
    std::vector<RECT>* out;
  } walk{&out};
  EnumChildWindows(
      main,
      [](HWND w, LPARAM p) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        if (std::wstring(name) == L"KQRendererText" && IsWindowVisible(w))
          reinterpret_cast<Walk*>(p)->out->push_back(WindowRect(w));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return out;
}

int Height(const RECT& r) { return r.bottom - r.top; }

// How many pixel rows of a window on screen hold the line's light letters.
int LetterRows(HWND w) {
  const ScreenImage img = GrabScreen(WindowRect(w));
  int rows = 0;
  for (int y = 0; y < img.Height; ++y) {
    int light = 0;
    for (int x = 0; x < img.Width; ++x) {
      const COLORREF c = img.At(x, y);
      light += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
    }
    rows += light >= 2;
  }
  return rows;
}

// The texts of the renderer's boxes shown now, for checks and messages.
std::wstring ShownTexts(HWND main) {
  std::wstring all;
  EnumChildWindows(
      main,
      [](HWND w, LPARAM p) -> BOOL {
        if (WindowClass(w) == L"KQRendererText" && IsWindowVisible(w))
          *reinterpret_cast<std::wstring*>(p) += L"[" + WindowText(w) + L"] ";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

POINT ClientCenterOf(HWND main, HWND panel) {
  const RECT r = WindowRect(panel);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(main, &p);
  return p;
}

class SubtitlesAndSound : public PlayerTest {
 protected:
  // A 30 s clip copied into the player's folder, with files beside it.
  std::wstring Clip(const std::wstring& name) {
    const std::wstring clip = session_->Folder().File(name);
    EXPECT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), clip.c_str(), FALSE));
    return clip;
  }
  bool Front() { return BringToFront(main_); }
  int Position() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  }
  HWND SubtitleBox() const { return FindChildOfClass(main_, L"KQRendererText"); }
  std::string MediaSettings() const { return ReadBytes(session_->Folder().File(L"ms.xml")); }
  // The log's lines that hold the text, for a failure's message.
  std::string Lines(const std::wstring& text) const {
    std::string out;
    for (const std::wstring& l : LogLines(session_->Folder().File(L"KQ.log")))
      if (l.find(text) != std::wstring::npos || l.find(L"PlayFile") != std::wstring::npos ||
          l.find(L"Stop") != std::wstring::npos)
        out += Narrow(l) + "\n";
    return out;
  }
};

// S hides and shows the line, Shift+= draws it taller (its letters on
// screen), Alt+Right jumps to the next line (without it the gap would last
// 10 s of playing).
TEST_F(SubtitlesAndSound, KeysHideGrowAndStepTheSubtitleLine) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  const std::wstring clip = Clip(L"clip.mkv");
  session_->Folder().WriteFile(L"clip.srt",
                               "1\r\n00:00:00,000 --> 00:00:12,000\r\nFIRST LINE\r\n\r\n"
                               "2\r\n00:00:22,000 --> 00:00:29,000\r\nSECOND LINE\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  HWND line = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (line = SubtitleBox()) != nullptr && IsWindowVisible(line); }, 20000))
      << "no subtitles over the video";
  const int before = Height(WindowRect(line));
  int rowsBefore = 0;
  ASSERT_TRUE(WaitUntil([&] { return (rowsBefore = LetterRows(line)) >= 5; }, 10000))
      << "no letters drawn in the line: " << rowsBefore << " rows";

  ASSERT_TRUE(Front());
  PressKey('S');
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(line); }, 10000)) << "S left the line shown";
  PressKey('S');
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(line) != FALSE; }, 10000)) << "S did not show it again";
  for (int i = 0; i < 4; ++i) PressKey(VK_OEM_PLUS, false, false, true);
  EXPECT_TRUE(WaitUntil([&] { return Height(WindowRect(line)) >= before + 6; }, 10000))
      << "Shift+= did not make the line taller: " << before << " -> " << Height(WindowRect(line));
  // The letters themselves, as drawn on screen.
  int rowsAfter = 0;
  EXPECT_TRUE(WaitUntil([&] { return (rowsAfter = LetterRows(line)) >= rowsBefore + 4; }, 10000))
      << "the letters did not grow: " << rowsBefore << " -> " << rowsAfter << " rows";
  std::printf("subtitle letters: %d rows, %d after Shift+= four times\n", rowsBefore, rowsAfter);

  // The first line ends at 12 s; the next starts at 22 s.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(line); }, 15000));
  ASSERT_TRUE(Front());
  PressKey(VK_RIGHT, false, true);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(line) != FALSE; }, 8000)) << "Alt+Right did not reach the next line";
}

// Subtitles switched off in the settings stay off when the open chooses the
// clip's line by the preferred language; S shows it.
TEST_F(SubtitlesAndSound, SubtitlesSwitchedOffStayHiddenWhenTheOpenChoosesAStream) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"Subtitles.Show", false);
    TXMLNode* subtitles = p.NDoc.FindNodeQuiet(L"/APP/SUBTITLES");
    ASSERT_NE(subtitles, nullptr);
    TXMLNode* langs = p.NDoc.FindNodeQuiet(L"/APP/SUBTITLES/DEFAULTSUBSLANG");
    if (!langs) langs = subtitles->AddNode(L"DEFAULTSUBSLANG");
    langs->Clear();
    langs->AddNode(L"DefStream")->SetAttr(L"langstr", L"hidden");
  });
  const std::wstring clip = Clip(L"hidden.mkv");
  session_->Folder().WriteFile(L"hidden.srt", "1\r\n00:00:00,000 --> 00:00:29,000\r\nHIDDEN LINE\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"CKQPlayerVideo.SetSubsStream: 0")) << Lines(L"Subs");
  ASSERT_TRUE(WaitUntil([&] { return Position() >= 2000; }, 20000)) << Position();
  EXPECT_EQ(ShownTexts(main_).find(L"HIDDEN LINE"), std::wstring::npos) << Narrow(ShownTexts(main_));
  ASSERT_TRUE(Front());
  PressKey('S');
  EXPECT_TRUE(WaitUntil([&] { return ShownTexts(main_).find(L"HIDDEN LINE") != std::wstring::npos; }, 10000))
      << "S did not show the line: " << Narrow(ShownTexts(main_));
}

// An .ass script beside the clip is the first stream: its line asks for the
// top and sits at the top margin the settings give. A second track chosen
// by key shows the same stream at the other edge.
TEST_F(SubtitlesAndSound, AssLinePlacedByItsScriptAndASecondTrackShows) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteString(L"Subtitles.View.Align.Top", L"40");
  });
  const std::wstring clip = Clip(L"script.mkv");
  session_->Folder().WriteFile(L"script.ass",
                               "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[Events]\r\n"
                               "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                               "Dialogue: 0,0:00:00.00,0:00:29.00,Default,,0,0,0,,{\\an8}SCRIPT LINE\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  const HWND panel = Find(L"pnVideo").Handle;
  ASSERT_NE(panel, nullptr);
  HWND line = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (line = SubtitleBox()) != nullptr && IsWindowVisible(line); }, 20000))
      << "no line from the .ass script";
  const RECT video = WindowRect(panel);
  const RECT first = WindowRect(line);
  EXPECT_EQ(first.top - video.top, 40) << "not at the top margin";

  ASSERT_TRUE(Front());
  PressKey(VK_OEM_2, true);  // track 2: the first stream
  // Two boxes of the line's size: track 1 at the top, track 2 at the bottom.
  std::vector<RECT> twins;
  EXPECT_TRUE(WaitUntil([&] {
    twins.clear();
    for (const RECT& r : ShownTextBoxes(main_))
      if (r.right - r.left == first.right - first.left && Height(r) == Height(first)) twins.push_back(r);
    return twins.size() == 2;
  }, 10000)) << "the second track did not show";
  if (twins.size() == 2) {
    EXPECT_GT(std::abs(twins[0].top - twins[1].top), Height(first));
  }
}

// With XySubFilter preferred the renderer takes a SubStation script only
// with an open: one dropped on the playing clip reopens the clip with it,
// where it was, and its line shows. From the start the early line would
// show first.
TEST_F(SubtitlesAndSound, ScriptTheRendererTakesOnlyAtOpenReopensTheClipWhereItWas) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"Subtitles.BlockVSFilter", true);
    p.WriteBool(L"Subtitles.PreferXySub", true);
    p.WriteBool(L"OnOpen.SeekLastPos", false);
  });
  const std::wstring clip = Clip(L"clip.mkv");
  // Another name than the clip's: the open does not find it by itself.
  const std::wstring script = session_->Folder().File(L"dropped.ass");
  session_->Folder().WriteFile(L"dropped.ass",
                               "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[Events]\r\n"
                               "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                               "Dialogue: 0,0:00:00.00,0:00:06.00,Default,,0,0,0,,EARLY LINE\r\n"
                               "Dialogue: 0,0:00:09.00,0:00:29.00,Default,,0,0,0,,LATE LINE\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));
  // One step at a time, each waited for: keys queued on a busy machine
  // would carry the clip near its end before the drop.
  for (int step = 0; step < 6 && Position() <= 12000; ++step) {
    const int before = Position();
    ASSERT_TRUE(Front());
    PressKey(VK_RIGHT);
    WaitUntil([&] { return Position() > before + 4000; }, 10000);
  }
  ASSERT_GT(Position(), 12000) << "the clip did not get past 12 s";
  EXPECT_EQ(ShownTexts(main_).find(L"LINE"), std::wstring::npos) << "a line before the drop";

  const ControlInfo video = Find(L"pnVideo");
  ASSERT_NE(video.Handle, nullptr);
  const size_t opens = Count(session_->Log(), L"-TPlayer.PlayFile");
  ASSERT_TRUE(PostShellDrop(main_, {script}, ClientCenterOf(main_, video.Handle)));
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.OnDropFiles")) << Lines(L"ubtitle");
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-TPlayer.PlayFile") > opens; }, 20000))
      << "the clip was not opened again\n" << Lines(L"ubtitle");
  std::wstring seen;
  EXPECT_TRUE(WaitUntil([&] {
    const std::wstring now = ShownTexts(main_);
    if (now.find(L"EARLY LINE") != std::wstring::npos) seen += now;
    return now.find(L"LATE LINE") != std::wstring::npos;
  }, 20000)) << "the script's line did not show: " << Narrow(ShownTexts(main_)) << "\n" << Lines(L"ubtitle");
  EXPECT_TRUE(seen.empty()) << "the reopened clip started from its beginning: " << Narrow(seen);
  // The window's position follows the reopen's seek back on its next tick;
  // a clip started again from 0 would take 11 s to get there.
  EXPECT_TRUE(WaitUntil([&] { return Position() > 11000; }, 5000)) << Position() << "\n" << Lines(L"ubtitle");
  SaveShot(main_, L"subtitle-reopened");
}

// With per-file settings on, two steps of the subtitle delay from the
// current one are stored for the file at the stop.
TEST_F(SubtitlesAndSound, DelayKeysAreStoredForTheFileAtTheStop) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"OnOpen.ApplySettings", true);
  });
  const std::wstring clip = Clip(L"delayed.mkv");
  session_->Folder().WriteFile(L"delayed.srt", "1\r\n00:00:00,000 --> 00:00:29,000\r\nLINE\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return SubtitleBox() != nullptr; }, 20000));
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));  // the open sends the settings itself
  // Each step sends the settings again, from the delay the engine reports.
  for (int step = 0; step < 2; ++step) {
    const size_t sent = Count(session_->Log(), L"+CKQPlayerVideo.SetSubsPrefs");
    ASSERT_TRUE(Front());
    PressKey(VK_OEM_COMMA, true);  // later by 100 ms
    ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"+CKQPlayerVideo.SetSubsPrefs") > sent; }, 10000));
  }
  session_->Post(kStop);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.Stop"));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_NE(MediaSettings().find("SubsDelay=\"200\""), std::string::npos) << MediaSettings() << Lines(L"ubs");
}

// Up from 100 % to 150 % on the default settings: the boost makes the same
// tone louder on the null sink.
TEST_F(SubtitlesAndSound, UpPastFullVolumeIsLouder) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", false);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteString(L"Sound.Volume", L"100");
  });
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"tone.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  const std::vector<int16_t> full = RecordNullSink(2);
  ASSERT_GT(full.size(), 44100u) << "nothing recorded from the null sink";
  const size_t sent = Count(session_->Log(), L"+CKQPlayerVideo.SoundSetPrms");
  ASSERT_TRUE(Front());
  for (int i = 0; i < 10; ++i) PressKey(VK_UP);
  // Each step past 100 % sends the boost.
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"+CKQPlayerVideo.SoundSetPrms") >= sent + 10; }, 20000));
  Sleep(1500);  // the sound path is rebuilt once
  const std::vector<int16_t> boosted = RecordNullSink(2);
  ASSERT_GT(boosted.size(), 44100u);
  // 1.5 times the level is 3.5 dB.
  EXPECT_GT(LevelDbfs(boosted), LevelDbfs(full) + 2.0)
      << LevelDbfs(full) << " dB at 100 %, " << LevelDbfs(boosted) << " dB at 150 %";
}

// Where tones start in a recording, in ms from its beginning: a loud 10 ms
// window after at least 300 ms of quiet ones.
std::vector<double> ToneStartsMs(const std::vector<int16_t>& stereo) {
  constexpr size_t kWindow = 441 * 2;
  std::vector<double> starts;
  int quiet = 30;
  for (size_t i = 0; i + kWindow <= stereo.size(); i += kWindow) {
    double sum = 0;
    for (size_t j = i; j < i + kWindow; ++j) sum += std::abs(static_cast<double>(stereo[j]));
    const bool loud = sum / kWindow > 500;
    if (loud && quiet >= 30) starts.push_back(static_cast<double>(i / 2) / 44.1);
    quiet = loud ? 0 : quiet + 1;
  }
  return starts;
}

// SoundDelay 500 stored for a file starts its sound half a second after its
// picture. Two clips whose tone comes with a white picture play in one
// recording, the second with the delay: from the first to the second the
// tone's lag behind the picture grows by 0.5 s (the recorder's unknown start
// and the system's fixed latencies drop out of the difference).
TEST_F(SubtitlesAndSound, StoredSoundDelayStartsTheSoundLater) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", false);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteString(L"Sound.Volume", L"100");
    p.WriteBool(L"OnOpen.ApplySettings", true);
  });
  const std::wstring plain = kMedia + L"flash-a.mkv", delayed = kMedia + L"flash-b.mkv";
  // A first run files the delayed clip in ms.xml; the delay is written in.
  ASSERT_NO_FATAL_FAILURE(Launch(delayed + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  session_->Post(kStop);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.Stop"));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  std::string ms = MediaSettings();
  const size_t delay = ms.find("SoundDelay=\"\"");
  ASSERT_NE(delay, std::string::npos) << ms;
  ms.insert(delay + 12, "500");
  session_->Folder().WriteFile(L"ms.xml", ms);

  ASSERT_NO_FATAL_FAILURE(Launch(plain + L"\r\n" + delayed + L"\r\n\r\n"));
  const HWND video = Find(L"pnVideo").Handle;
  ASSERT_NE(video, nullptr);
  const auto white = [&] {
    const RECT v = WindowRect(video);
    const COLORREF c = ScreenPixel({(v.left + v.right) / 2, (v.top + v.bottom) / 2});
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
  };
  NullSinkRecording recording(16);
  ASSERT_TRUE(WaitUntil([&] { return recording.Running(); }, 20000)) << "the recorder did not start";
  bool was = white();
  session_->Post(KQC_PLAYBACK_PLAY);
  // When each picture turns white, by the test's clock.
  std::vector<ULONGLONG> shown;
  for (const ULONGLONG end = GetTickCount64() + 14000; shown.size() < 2 && GetTickCount64() < end; Sleep(2)) {
    const bool now = white();
    if (now && !was) shown.push_back(GetTickCount64());
    was = now;
  }
  const std::vector<int16_t> sound = recording.Finish();
  ASSERT_EQ(shown.size(), 2u) << "the white pictures were not seen";
  const std::vector<double> heard = ToneStartsMs(sound);
  ASSERT_EQ(heard.size(), 2u) << sound.size() / 2 << " frames recorded";
  const double lagGrowth = (heard[1] - heard[0]) - static_cast<double>(shown[1] - shown[0]);
  std::printf("the sound's lag behind the picture grew by %.0f ms\n", lagGrowth);
  EXPECT_NEAR(lagGrowth, 500.0, 200.0) << "tones " << heard[0] << " and " << heard[1] << " ms into the recording, "
                                       << "pictures " << shown[1] - shown[0] << " ms apart\n" << Lines(L"Delay");
}

// A key bound to the pitch lowers the tone by a tenth; the position goes on
// at normal speed.
TEST_F(SubtitlesAndSound, PitchKeyLowersTheToneAtTheSameSpeed) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", false);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteString(L"Sound.Volume", L"100");
    p.WriteString(L"Video.PitchDelta", L"100");
    p.WriteString(L"Command.c409", L"Ctrl+D");
  });
  const std::wstring tone = session_->Folder().File(L"pitch.wav");  // one stream of 440 Hz
  ASSERT_TRUE(CopyFileW((kMedia + L"tone24.wav").c_str(), tone.c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(Launch(tone + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  double normal = 0;
  EXPECT_TRUE(WaitUntil([&] { return std::abs((normal = ToneHz(RecordNullSink(2))) - 440.0) < 15.0; }, 20000))
      << normal << " Hz before the key";
  ASSERT_TRUE(Front());
  PressKey('D', true);
  double lowered = 0;
  EXPECT_TRUE(WaitUntil([&] { return std::abs((lowered = ToneHz(RecordNullSink(2))) - 396.0) < 15.0; }, 30000))
      << lowered << " Hz after the key, " << normal << " Hz before\n" << Lines(L"itch");
  // The position runs with the clock: not at speed play's 1.3.
  const DWORD t0 = GetTickCount();
  const int p0 = Position();
  Sleep(3000);
  const double rate = double(Position() - p0) / double(GetTickCount() - t0);
  EXPECT_GT(rate, 0.8);
  EXPECT_LT(rate, 1.15) << "the speed changed with the pitch";
}

// Right past the end of each of three clips moves on to the next one,
// each time (the title that moved on last differs).
TEST_F(SubtitlesAndSound, RightPastEachEndMovesOnEachTime) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    // Only Right moves on: a clip played to its end stays.
    p.WriteBool(L"OnDone.PlayDoneOnFileEnd", false);
  });
  std::wstring list;
  for (const wchar_t* name : {L"one.mkv", L"two.mkv", L"three.mkv"}) list += Clip(name) + L"\r\n";
  ASSERT_NO_FATAL_FAILURE(Launch(list + L"\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  for (const wchar_t* next : {L"two", L"three"}) {
    ASSERT_TRUE(Front());
    // Each Right jumps on by the step; past the end it moves on.
    EXPECT_TRUE(WaitUntil([&] {
      if (Caption(main_).find(next) != std::wstring::npos) return true;
      PressKey(VK_RIGHT);
      Sleep(500);
      return Caption(main_).find(next) != std::wstring::npos;
    }, 30000)) << "did not move on to " << Narrow(next) << ": " << Narrow(Caption(main_));
  }
}

// L after a stop opens the file again at the position stored for it.
TEST_F(SubtitlesAndSound, LResumesAfterAStop) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"OnOpen.SeekLastPos", true);
  });
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"resumed.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(Front());
  for (int i = 0; i < 3; ++i) {
    PressKey(VK_RIGHT);
    Sleep(300);
  }
  ASSERT_TRUE(WaitUntil([&] { return Position() > 12000; }, 10000));
  session_->Post(kStop);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.Stop"));
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 0; }, 10000));
  ASSERT_TRUE(Front());
  PressKey('L');
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1 && Position() > 8000; }, 20000))
      << "state " << PlayState() << " at " << Position();
}

// A sound file the renderer cannot read, added through the command's
// dialog: the player does not say it loaded it, does not switch to the last
// stream as an added sound asks, and does not keep it for the clip, so the
// next opening of the clip does not try it again.
TEST_F(SubtitlesAndSound, AnUnreadableAddedSoundIsNeitherSaidLoadedNorKept) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Nastr.ApplyEndSound", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"OnOpen.ApplySettings", true);
    p.WriteString(L"OSD.WithVideo", L"0");
  });
  const std::wstring clip = Clip(L"talk.mkv");
  // Not named after the clip: the opening would take it by itself.
  session_->Folder().WriteFile(L"dub.mka", "not a sound at all\r\n");
  const std::wstring dub = session_->Folder().File(L"dub.mka");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));
  TestCommand(400);
  DWORD pid = 0;
  GetWindowThreadProcessId(main_, &pid);
  ASSERT_TRUE(AnswerFileDialog(pid, dub)) << "no sound dialog took the name";
  const auto osd = [&] {
    const HWND w = FindChildOfClass(main_, L"KQOsd");
    return w && IsWindowVisible(w) ? WindowText(w) : std::wstring();
  };
  ASSERT_TRUE(session_->WaitForLog(L"-SoundLoadExternal: refused")) << Lines(L"SoundLoadExternal");
  EXPECT_EQ(osd().find(L"Loaded external audio"), std::wstring::npos) << Narrow(osd());
  session_->Post(kStop);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.Stop"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-TPlayer.PlayFile") >= 2; }, 30000));
  EXPECT_EQ(session_->Log().find(L"->External Audio Stream: " + dub), std::wstring::npos) << Lines(L"xternal");
  EXPECT_EQ(Count(session_->Log(), L"+SoundLoadExternal: " + dub), 1u) << Lines(L"SoundLoadExternal");
  EXPECT_EQ(session_->Log().find(L"CKQPlayerVideo.ApplyEndSound("), std::wstring::npos) << Lines(L"ApplyEndSound");
}

}  // namespace
}  // namespace kq::test
