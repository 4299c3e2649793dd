// Network streams in the running player, from the local test server: an
// endless SHOUTcast stream is heard, its titles reach the caption and the
// playlist entry, a server that hangs up gives a connection error without
// holding the window, an MP4 file over HTTP shows its picture, buffering
// shows over the video area and as a band on the seek bar, a local clip after a stream previews its frames
// on the seek bar, and the record command (or automatic recording) writes
// files named after the stream's titles while the caption line is marked
// with "* ", the on-screen name of a long one broken at its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "platform/UrlEncode.h"
#include "support/NullSink.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

constexpr int kPlay = 100, kStop = 103;
// Unix folders: the server reads its files there.
const std::string kServerDir = KQ_TEST_SERVER_DIR;

std::wstring Windows(const std::string& unixPath) {
  std::wstring w = L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
  for (wchar_t& c : w) c = c == L'/' ? L'\\' : c;
  return w;
}

// Made once per run beside the server's files: bare MP3 frames (no tags, no
// Xing frame) that the server loops as one endless stream, and 10 s of a flat
// #3366CC picture in MP4.
std::string MediaDir() {
  const std::string dir = kServerDir + "/e2e-net";
  if (std::filesystem::exists(Windows(dir + "/done"))) return dir;
  const std::string ff = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
  ShellUntil("mkdir -p " + dir + " && " + ff + "-f lavfi -i sine=f=550:d=10 -c:a libmp3lame -b:a 64k -ar 44100 "
             "-write_xing 0 -id3v2_version 0 -f mp3 " + dir + "/radio.mp3 && " + ff +
             "-f lavfi -i color=c=0x3366CC:s=160x120:r=10:d=10 -f lavfi -i sine=f=440:d=10 -c:v libx264 "
             "-preset ultrafast -pix_fmt yuv420p -g 10 -c:a aac -shortest " + dir + "/clip.mp4 && touch " + dir +
             "/done", dir + "/done", 90);
  return dir;
}
std::string RadioFile() { return MediaDir() + "/radio.mp3"; }

void Audible(CXMLPrefs& p) {
  p.WriteString(L"Sound.Volume", L"100");
  p.WriteBool(L"FrontEnd.Mute", false);
}

// The window thread answers a message within the bound.
bool Answers(HWND w, UINT boundMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, boundMs, &result) != 0;
}

// The end of the player's log, for failure messages.
std::string LogTail(const Session& s) {
  const std::wstring log = s.Log();
  return Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
}

// A player whose one playlist entry is `url`, told to play it; its main
// window, or null.
HWND StartPlaying(Session& s, const std::wstring& url) {
  s.WritePlayList(url + L"\r\n\r\n");
  HWND main = s.Start();
  if (main) s.Post(kPlay);
  return main;
}

// Started on one stream, brought to the front once it answers, then played:
// for tests that read what shows over the window.
HWND StartPlayingInFront(Session& s, const std::wstring& url) {
  s.WritePlayList(url + L"\r\n\r\n");
  HWND main = s.Start();
  if (!main || !s.WaitForLog(L"=== Application is responsible") ||
      !WaitUntil([&] { return IsWindowVisible(main) != FALSE; }) || !BringToFront(main))
    return nullptr;
  s.Post(kPlay);
  return main;
}

std::wstring StreamTitleIn(const std::wstring& caption) {
  const size_t at = caption.find(L"Song ");
  return at == std::wstring::npos ? L"" : caption.substr(at, caption.find(L' ', at + 5) - at);
}

// What the window shows of the time: its position and duration, the time
// line's length, and every text of the window and its controls.
struct ShownTime {
  long long pos = -1, dur = -1, lineMax = -1;
  std::wstring texts;
};
ShownTime ReadShownTime(HWND main) {
  ShownTime t;
  t.texts = Caption(main);
  for (const ControlInfo& c : DescribeForm(main).Controls) {
    if (c.Line.find(L"playstate=") != std::wstring::npos) {
      t.pos = c.Number(L"pos");
      t.dur = c.Number(L"dur");
    } else if (c.Name == L"skin.seeker") {
      t.lineMax = c.Number(L"max");
    }
    t.texts += L"\n" + c.Text;
  }
  return t;
}

TEST(NetStream, RadioStreamIsHeardAndItsTitlesReachCaptionAndEntry) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  EnableTestHooks();  // the window tells what it shows of the time
  Session s(&Audible);
  HWND main = StartPlaying(s, url);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the stream did not connect\n" << LogTail(s);

  // The caption follows the stream's titles, which change every 3 s.
  std::wstring first;
  ASSERT_TRUE(WaitFor([&] { return !(first = StreamTitleIn(Caption(main))).empty(); }, 15000))
      << Narrow(Caption(main));
  EXPECT_TRUE(WaitFor([&] { return StreamTitleIn(Caption(main)) != first && !StreamTitleIn(Caption(main)).empty(); },
                      15000))
      << "the caption stays " << Narrow(Caption(main));

  const std::vector<int16_t> sound = RecordNullSink(2);
  ASSERT_GT(sound.size(), 44100u) << "nothing recorded from the null sink";
  EXPECT_GT(LevelDbfs(sound), -30.0) << "the stream is not heard";

  // The stream has no end: no duration, a time line with no scale, and the
  // time it has played counting up; no time of 100 hours or more anywhere.
  ShownTime shown;
  EXPECT_TRUE(WaitFor([&] { return (shown = ReadShownTime(main)).pos > 2000; }, 15000)) << shown.pos;
  EXPECT_EQ(shown.dur, 0);
  EXPECT_EQ(shown.lineMax, 0);
  EXPECT_FALSE(std::regex_search(shown.texts, std::wregex(L"\\d{3,}:\\d\\d:\\d\\d"))) << Narrow(shown.texts);
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-live-stream.png"));

  // The events came in their order; event 4 put the title into the entry.
  const std::vector<std::wstring> lines = LogLines(s.Folder().File(L"KQ.log"));
  EXPECT_EQ(FirstOutOfOrder(lines, {L"WndProc->BASS: event #0", L"WndProc->BASS: event #3 (MP3)",
                                    L"WndProc->BASS: event #5", L"WndProc->BASS: event #4 IN", L"Title: Song *",
                                    L"Artist: Artist *"}),
            L"");
  ASSERT_TRUE(s.Exit());
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(L"Song "), std::wstring::npos) << Narrow(kqp);
  EXPECT_NE(kqp.find(url), std::wstring::npos) << Narrow(kqp);
}

TEST(NetStream, ServerHangingUpGivesEventOneAndNoHang) {
  // About 2 s of sound, then the server hangs up (and again on each reconnect).
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&drop=20000&burst=4000");
  Session s(&Audible);
  HWND main = StartPlaying(s, url);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << LogTail(s);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #1", 20000)) << "no connection error after the drop";
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(Answers(main, 2000)) << "the window thread is held";
    Sleep(200);
  }
  EXPECT_TRUE(s.Exit()) << "the player did not end after the drop";
}

TEST(NetStream, Mp4OverHttpPlaysWithPicture) {
  const std::wstring url = TestServer::Get().Http("/file?path=" + MediaDir() + "/clip.mp4");
  Session s(&Audible);
  HWND main = StartPlaying(s, url);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"-TPlayer.PlayFile")) << "the file did not open";
  // The clip's flat picture (#3366CC), within what scaling and the colour
  // conversion change, in the middle of the window.
  auto showsPicture = [&] {
    const COLORREF c = ScreenPixel(Center(main));
    auto within = [](int a, int b) { return a - b < 24 && b - a < 24; };
    return within(GetRValue(c), 0x33) && within(GetGValue(c), 0x66) && within(GetBValue(c), 0xCC);
  };
  EXPECT_TRUE(WaitFor(showsPicture, 15000)) << std::hex << ScreenPixel(Center(main)) << "\n" << LogTail(s);
  EXPECT_TRUE(s.Exit());
}

// The open-URL window by real keys: Ctrl+U adds a typed address to the
// playlist without playing it; Shift+F2 and an address typed without its
// scheme, then Enter, plays it.
TEST(NetStream, TheOpenUrlWindowAddsOrPlaysATypedAddress) {
  const std::wstring clip = TestServer::Get().Http("/file?path=" + MediaDir() + "/clip.mp4");
  const std::wstring added = clip + L"&added=1";
  auto withoutScheme = [](const std::wstring& a) { return a.substr(a.find(L"://") + 3); };
  Session s(&Audible);
  s.WritePlayList(L"");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  auto openWindow = [&](bool add) -> HWND {
    EXPECT_TRUE(BringToFront(main));
    PressKey(add ? 'U' : VK_F2, add, false, !add);
    HWND w = s.Process().WaitForWindow(L"KQOpenURL", 15000);
    if (w) {
      EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(w) && GetForegroundWindow() == w; }, 10000));
    }
    return w;
  };
  auto typeAddress = [&](HWND w, const std::wstring& address) {
    HWND edit = FindChildOfClass(FindChildOfClass(w, L"ComboBox"), L"Edit");
    ASSERT_NE(edit, nullptr);
    PressKey(VK_END);
    PressKey(VK_HOME, false, false, true);  // the last address, selected, gives way
    TypeText(address);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == address; })) << Narrow(WindowText(edit));
  };

  HWND w = openWindow(true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowText(w), L"Add URL to playlist");
  ASSERT_NO_FATAL_FAILURE(typeAddress(w, withoutScheme(added)));
  EXPECT_TRUE(SaveWindowPng(w, BuildFolder() + L"kq-open-url.png"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(w); }, 10000));

  ASSERT_EQ(openWindow(false), w) << "the window is kept for the run";
  EXPECT_EQ(WindowText(w), L"Open URL");
  ASSERT_NO_FATAL_FAILURE(typeAddress(w, withoutScheme(clip)));
  PressKey(VK_RETURN);
  auto showsPicture = [&] {
    const COLORREF c = ScreenPixel(Center(main));
    auto within = [](int a, int b) { return a - b < 24 && b - a < 24; };
    return within(GetRValue(c), 0x33) && within(GetGValue(c), 0x66) && within(GetBValue(c), 0xCC);
  };
  EXPECT_TRUE(WaitFor(showsPicture, 20000)) << std::hex << ScreenPixel(Center(main)) << "\n" << LogTail(s);
  EXPECT_EQ(Count(s.Log(), L"+TPlayer.PlayFile(" + added), 0u) << "the added address played";
  ASSERT_TRUE(s.Exit());
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(added), std::wstring::npos) << Narrow(kqp);
  EXPECT_NE(kqp.find(clip), std::wstring::npos) << Narrow(kqp);
}

HWND FindOsd(HWND main) { return FindChildOfClass(main, L"KQOsd"); }

// The resolver service of the video-site tests: one scripted answer serves
// both of its requests (the list reads Source and the qualities, the second
// URL and Title).
std::wstring g_resolver;
void ResolverSettings(CXMLPrefs& p) {
  Audible(p);
  p.WriteString(L"OSD.WithVideo", L"0");
  p.WriteString(L"Core.ResolverURL", g_resolver);
  p.WriteString(L"Core.TubeDomain", L"video.test");
  p.WriteString(L"Core.CABundle", TestServer::Get().CaBundle());
}
void ScriptResolver(const std::string& path, const std::string& answer) {
  TestServer::Get().Script(path + "/player_scripts/yt/index.php",
                           "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer.size()) +
                               "\r\nConnection: close\r\n\r\n" + answer);
  g_resolver = TestServer::Get().Https(path);
}

TEST(NetStream, AVideoSiteLinkPlaysTheStreamTheResolverNames) {
  const std::wstring clip = TestServer::Get().Http("/file?path=" + MediaDir() + "/clip.mp4");
  ScriptResolver("/tube-ok", "Source=Youtube\n22=MP4 720p\nURL=" + Narrow(UrlEncodeComponent(clip)) + "\nTitle=Blue\n");
  Session s(&ResolverSettings);
  HWND main = StartPlaying(s, L"https://www.video.test/watch?v=blue&t=0");
  ASSERT_NE(main, nullptr);
  auto showsPicture = [&] {
    const COLORREF c = ScreenPixel(Center(main));
    auto within = [](int a, int b) { return a - b < 24 && b - a < 24; };
    return within(GetRValue(c), 0x33) && within(GetGValue(c), 0x66) && within(GetBValue(c), 0xCC);
  };
  EXPECT_TRUE(WaitFor(showsPicture, 20000)) << std::hex << ScreenPixel(Center(main)) << "\n" << LogTail(s);
  // Both requests carry the link whole: its "&" cannot cut it.
  const std::string asked = TestServer::Get().Log("/tube-ok/");
  EXPECT_NE(asked.find("index.php?link=https%3A%2F%2Fwww.video.test%2Fwatch%3Fv%3Dblue%26t%3D0"), std::string::npos) << asked;
  EXPECT_NE(asked.find("index.php?yt_fmt=22&ytube_mp4=on&link=https%3A%2F%2F"), std::string::npos) << asked;
  EXPECT_TRUE(s.Exit());
}

// The service's reason stays on the display once the link, opened as it
// is, has failed too: the open's own failure says the same reason.
TEST(NetStream, AResolverErrorIsShownOnScreen) {
  ScriptResolver("/tube-error", "Error=This video is private\n");
  Session s(&ResolverSettings);
  HWND main = StartPlaying(s, L"https://video.test/watch?v=private");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"-TPlayer.PlayFile(loadmedia fail)")) << LogTail(s);
  HWND osd = nullptr;
  auto shown = [&] {
    osd = FindOsd(main);
    return osd && IsWindowVisible(osd) && WindowText(osd).find(L"This video is private") != std::wstring::npos;
  };
  EXPECT_TRUE(WaitFor(shown, 10000)) << (osd ? Narrow(WindowText(osd)) : "no display") << "\n" << LogTail(s);
  // Drawn: the display's pixels are not all one colour.
  if (osd && IsWindowVisible(osd)) {
    const ScreenImage img = GrabWindow(osd);
    bool varied = false;
    for (DWORD p : img.Pixels) varied = varied || p != img.Pixels.front();
    EXPECT_TRUE(varied) << "the display shows nothing";
    EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-resolver-error.png"));
  }
  EXPECT_TRUE(s.Exit());
}

void BufferingShown(CXMLPrefs& p) {
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteString(L"OSD.WithVideo", L"0");  // the own window, not the renderer
  p.WriteBool(L"Radio.Play.OnRadioMinimize", false);
  p.WriteBool(L"Nastr.Skin.MinAudioList", false);  // the audio view would give the list the whole width
}

TEST(NetStream, BufferingShowsOverTheVideoAreaWhileASlowServerFills) {
  // Enough at once for the splitter to start, then 3 KB/s for 8 KB/s of
  // sound: the splitter's next block keeps it waiting for many seconds.
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&burst=80000&rate=3000");
  EnableTestHooks();
  Session s(&BufferingShown);
  HWND main = StartPlayingInFront(s, url);
  ASSERT_NE(main, nullptr) << LogTail(s);
  HWND osd = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    osd = FindOsd(main);
    return osd && IsWindowVisible(osd) && WindowText(osd).find(L"Buffering...") != std::wstring::npos;
  }, 40000)) << "no buffering text shown: " << (osd ? Narrow(WindowText(osd)) : "no display") << "\n" << LogTail(s);
  // Over the video panel (its top row sits 2 pixels up), drawn in white.
  const FormState form = DescribeForm(main);
  const ControlInfo* panel = form.Find(L"pnVideo");
  ASSERT_NE(panel, nullptr);
  RECT video = WindowRect(panel->Handle);
  video.top -= 2;
  const RECT o = WindowRect(osd);
  EXPECT_TRUE(o.left >= video.left && o.top >= video.top && o.right <= video.right && o.bottom <= video.bottom)
      << o.left << "," << o.top << " " << o.right << "," << o.bottom;
  auto white = [&] {
    const ScreenImage img = GrabScreen(o);
    int n = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        n += GetRValue(c) > 245 && GetGValue(c) > 245 && GetBValue(c) > 245;
      }
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return white() > 40; })) << white();
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-buffering-osd.png"));
  EXPECT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the stream did not connect\n" << LogTail(s);
  EXPECT_TRUE(s.Exit());
}

// Filled, a stream that comes as fast as it plays buffers no more, and the
// display stops saying so (it said so for as long as the stream played).
TEST(NetStream, AStreamComingAsFastAsItPlaysStopsSayingItBuffers) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  EnableTestHooks();
  Session s(&BufferingShown);
  HWND main = StartPlayingInFront(s, url);
  ASSERT_NE(main, nullptr) << LogTail(s);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the stream did not connect\n" << LogTail(s);
  auto buffering = [&] {
    const HWND osd = FindOsd(main);
    return osd && IsWindowVisible(osd) && WindowText(osd).find(L"Buffering...") != std::wstring::npos;
  };
  // Two seconds without the text: the interface tick would have said it again.
  auto quietFor2s = [&] {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2000) {
      if (buffering()) return false;
      Sleep(50);
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(quietFor2s, 30000)) << "the display keeps saying the stream buffers";
  EXPECT_TRUE(s.Exit());
}

// A stream that comes slower than it plays runs dry and refills: the seek
// bar marks the part not buffered yet with its band until the stream plays
// again, and the display tells the percentage. Bytes that trickle in small
// pieces (no wait for them ever times out) still run dry, and the fill
// climbs; pieces larger than the refill show the band at their first byte.
TEST(NetStream, AStreamComingSlowerThanItPlaysRefillsWithTheBandOnTheSeekBar) {
  struct Case {
    const wchar_t* name;
    std::string query;
    bool climbs;
  } cases[] = {
      {L"trickle", "&burst=16000&rate=3000&chunk=20", true},
      {L"pieces", "&burst=16000&rate=3000", false},  // 8 KB pieces: 1 s of sound, the whole refill
  };
  EnableTestHooks();
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    Session s(&BufferingShown);
    HWND main = StartPlayingInFront(s, TestServer::Get().Http("/icy?file=" + RadioFile() + c.query));
    ASSERT_NE(main, nullptr) << LogTail(s);
    ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the stream did not connect\n" << LogTail(s);
    auto seeker = [&] {
      const FormState form = DescribeForm(main);
      const ControlInfo* bar = form.Find(L"skin.seeker");
      return bar ? *bar : ControlInfo{};
    };
    // The band's pixels in the built-in pack's mark colour (#E5484D).
    auto bandPixels = [&](const ControlInfo& bar) {
      const ScreenImage img = GrabWindow(bar.Handle);
      const int top = bar.Number(L"bandy"), height = bar.Number(L"bandh");
      int n = 0;
      for (int y = std::max(top, 0); y < std::min(top + height, img.Height); ++y)
        for (int x = 0; x < img.Width; ++x) {
          const COLORREF px = img.At(x, y);
          n += std::abs(GetRValue(px) - 0xE5) < 16 && std::abs(GetGValue(px) - 0x48) < 16 &&
               std::abs(GetBValue(px) - 0x4D) < 16;
        }
      return n;
    };
    // Climbing: within one refill (no 0 between), a figure above an earlier one.
    std::string figures;
    int lowest = 0, last = -1;
    bool climbed = false, drawn = false;
    const bool refilled = WaitFor([&] {
      const ControlInfo bar = seeker();
      const int level = bar.Number(L"buffering");
      if (level != last) figures += std::to_string(level) + " ";
      last = level;
      if (level > 0 && level < 100) {
        if (lowest == 0 || level < lowest) lowest = level;
        climbed = climbed || level > lowest;
        if (!drawn && bandPixels(bar) >= 10) {
          drawn = true;
          EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-buffering-band-" + c.name + L".png"));
        }
      } else if (level == 0) {
        lowest = 0;
      }
      return drawn && (climbed || !c.climbs);
    }, 30000);  // dry within seconds: trickled bytes played late kept it from refilling for a minute
    ASSERT_TRUE(refilled) << "climbed " << climbed << ", band drawn " << drawn << ", figures: " << figures << "\n"
                          << Narrow(seeker().Line) << "\n" << LogTail(s);
    // The display tells the percentage while the stream fills.
    const std::wregex told(L"Buffering\\.\\.\\. ([0-9]+)%");
    std::wstring text;
    EXPECT_TRUE(WaitUntil([&] {
      const HWND osd = FindOsd(main);
      text = osd && IsWindowVisible(osd) ? WindowText(osd) : L"";
      std::wsmatch m;
      return std::regex_search(text, m, told) && std::stoi(m[1].str()) >= 1 && std::stoi(m[1].str()) <= 100;
    }, 30000)) << Narrow(text);
    // Filled, it plays again and the band goes.
    EXPECT_TRUE(WaitUntil([&] { return seeker().Number(L"buffering") == 0; }, 30000)) << Narrow(seeker().Line);
    EXPECT_TRUE(s.Exit());
  }
}

void HashOnAdd(CXMLPrefs& p) {
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"Playlist.ReadHashOnAdd", true);
  p.WriteBool(L"Playlist.PlayOnAddFromCmdLine", false);
}

// The lines of `log` that start hashing a file whose path holds `name`.
size_t HashStarts(const std::wstring& log, const std::wstring& name) {
  size_t n = 0;
  for (size_t at = log.find(L"+TMediaSettings.GetFile64KHash("); at != std::wstring::npos;
       at = log.find(L"+TMediaSettings.GetFile64KHash(", at + 1)) {
    const size_t end = log.find(L'\n', at);
    n += log.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at).find(name) != std::wstring::npos;
  }
  return n;
}

// While a radio stream plays no content hash is read: a file handed over
// then is not hashed by the playlist's refresh; once the stream is stopped,
// the next file handed over is.
TEST(NetStream, NoContentHashIsReadWhileARadioStreamPlays) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  const std::wstring clip = Windows(MediaDir() + "/clip.mp4"), song = Windows(RadioFile());
  Session s(&HashOnAdd);
  HWND main = StartPlaying(s, url);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the stream did not connect\n" << LogTail(s);
  // The second program starts the log anew: what follows the add is found
  // from the add's own line.
  auto handOver = [&](const std::wstring& file) {
    TestProcess second(s.Folder().Exe(), L"\"" + file + L"\" /ADD", s.Folder().Path());
    EXPECT_TRUE(second.WaitForExit(20000));
    std::wstring section;
    EXPECT_TRUE(WaitFor([&] {
      const std::wstring log = s.Log();
      const size_t at = log.rfind(L"Prepare to Add: " + file);
      section = at == std::wstring::npos ? std::wstring() : log.substr(at);
      return section.find(L"-TPlaylistRefresh.RefreshImpl ENDED") != std::wstring::npos;
    }, 30000)) << "no refresh after the hand-over\n" << LogTail(s);
    return section;
  };
  const std::wstring during = handOver(clip);
  EXPECT_NE(during.find(L"TMediaSettings.GetFile64KHash: Entry is RADIO"), std::wstring::npos) << Narrow(during);
  EXPECT_EQ(HashStarts(during, L"clip.mp4"), 0u) << Narrow(during);
  EXPECT_EQ(HashStarts(during, L"://"), 0u) << Narrow(during);

  const size_t stopMark = s.Log().size();
  s.Post(kStop);
  ASSERT_TRUE(WaitFor([&] { return s.Log().find(L"-CKQPlayerVideo.StopMedia", stopMark) != std::wstring::npos; }, 20000))
      << LogTail(s);
  const std::wstring after = handOver(song);
  EXPECT_EQ(HashStarts(after, L"radio.mp3"), 1u) << Narrow(after);
  EXPECT_EQ(after.find(L"Entry is RADIO"), std::wstring::npos) << Narrow(after);
  ASSERT_TRUE(s.Exit());
}

void WithPreview(CXMLPrefs& p) {
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteString(L"Mouse.Preview.Enabled", L"1");
}

// The pixels of the clip's #3366CC in the middle of a window.
int ClipPixelsAmid(HWND w, int half) {
  const RECT r = WindowRect(w);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const ScreenImage img = GrabScreen(RECT{x - half, y - half, x + half, y + half});
  int n = 0;
  for (int j = 0; j < img.Height; ++j)
    for (int i = 0; i < img.Width; ++i) {
      const COLORREF c = img.At(i, j);
      n += std::abs(GetRValue(c) - 0x33) < 24 && std::abs(GetGValue(c) - 0x66) < 24 && std::abs(GetBValue(c) - 0xCC) < 24;
    }
  return n;
}

// After a stream, a local clip's seek bar previews its frames again.
TEST(NetStream, SeekPreviewReturnsForALocalClipAfterAStream) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  const std::wstring clip = Windows(MediaDir() + "/clip.mp4");
  EnableTestHooks();  // the seek bar is found in the window's control tree
  Session s(&WithPreview);
  s.WritePlayList(url + L"\r\n\r\n" + clip + L"\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  s.Post(kPlay);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the stream did not connect\n" << LogTail(s);
  ASSERT_TRUE(WaitFor([&] { return !StreamTitleIn(Caption(main)).empty(); }, 15000)) << Narrow(Caption(main));
  const size_t mark = s.Log().size();
  s.Post(KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(WaitFor([&] { return s.Log().find(L"-TPlayer.PlayFile", mark) != std::wstring::npos; }, 30000))
      << LogTail(s);
  ASSERT_TRUE(WaitFor([&] { return Caption(main).find(L"clip") != std::wstring::npos; }, 20000)) << Narrow(Caption(main));
  s.Post(101);  // pause: the preview, not the picture, follows the pointer
  const FormState form = DescribeForm(main);
  const ControlInfo* seeker = form.Find(L"skin.seeker");
  ASSERT_NE(seeker, nullptr);
  ASSERT_TRUE(BringToFront(main));
  const RECT bar = WindowRect(seeker->Handle);
  const int y = (bar.top + bar.bottom) / 2, x = (bar.left + bar.right) / 2;
  HWND preview = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    MoveMouse({x - 3, y});
    MoveMouse({x, y});
    preview = FindWindowW(L"KQPreview", nullptr);
    return preview && IsWindowVisible(preview) && ClipPixelsAmid(preview, 20) == 1600;
  }, 20000)) << "no preview of the clip\n" << LogTail(s);
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-preview-after-stream.png"));
  EXPECT_TRUE(s.Exit());
}

void Recording(CXMLPrefs& p) {
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"Radio.Recording.KQBB_Rec_SplitStream", true);
}

TEST(NetStream, RecordCommandWritesFilesNamedAfterTheTitlesIntoTheFolder) {
  constexpr int kRecordStart = 65, kRecordStop = 66;
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  EnableTestHooks();  // the record commands are taken from the test only
  Session s(&Recording);
  const std::wstring folder = s.Folder().File(L"Records");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  {
    CXMLPrefs p;
    ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
    p.WriteString(L"Radio.Recording.SavePath", folder);
    ASSERT_TRUE(p.SavePrefs(s.Folder().File(L"KQ.xml")));
  }
  s.WritePlayList(url + L"\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  s.Post(kPlay);
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << LogTail(s);
  auto files = [&] {
    std::vector<std::filesystem::path> out;
    for (const auto& f : std::filesystem::directory_iterator(folder)) out.push_back(f.path());
    std::sort(out.begin(), out.end());
    return out;
  };
  // A new title alone starts no recording.
  ASSERT_TRUE(WaitFor([&] { return !StreamTitleIn(Caption(main)).empty(); }, 15000)) << Narrow(Caption(main));
  EXPECT_TRUE(files().empty()) << Narrow(files().front().filename().wstring());
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kRecordStart, 0));
  // The start names a file after the current title; each new title splits.
  auto filled = [&] {
    const auto all = files();
    for (const auto& f : all)
      if (!std::filesystem::file_size(f)) return false;
    return all.size() >= 2;
  };
  ASSERT_TRUE(WaitFor(filled, 20000)) << files().size() << "\n" << LogTail(s);
  // The caption bar's line starts with "* " while the recording runs.
  const FormState form = DescribeForm(main);
  const ControlInfo* bar = form.Find(L"KQCaption");
  ASSERT_NE(bar, nullptr);
  auto recordingShown = [&] {
    const std::wstring line = Caption(bar->Handle);
    return line.size() > 2 && line[0] == L'*' && line[1] == L' ';
  };
  EXPECT_TRUE(WaitFor(recordingShown, 15000)) << Narrow(Caption(bar->Handle));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kRecordStop, 0));
  ASSERT_TRUE(s.WaitForLog(L"TfrMain.GetNameRecord: " + folder + L"\\["));
  EXPECT_TRUE(WaitFor([&] { return !recordingShown(); }, 15000)) << Narrow(Caption(bar->Handle));
  EXPECT_TRUE(s.Exit());
  const std::wregex name(LR"(\[\d{4}_\d\d_\d\d-\d\d-\d\d\] Artist (\d+) - Song (\d+)\.mp3)");
  std::vector<std::wstring> songs;
  for (const auto& f : files()) {
    std::wsmatch m;
    const std::wstring leaf = f.filename().wstring();
    ASSERT_TRUE(std::regex_match(leaf, m, name)) << Narrow(leaf);
    EXPECT_EQ(m[1].str(), m[2].str()) << Narrow(leaf);
    EXPECT_GT(std::filesystem::file_size(f), 0u) << Narrow(leaf);
    songs.push_back(m[2]);
  }
  std::sort(songs.begin(), songs.end());
  EXPECT_EQ(std::unique(songs.begin(), songs.end()), songs.end()) << "one file per title";
}

// A recording name too wide for the video area is shown on three lines:
// the text, the recording folder, and the file's name inside it, about
// three times as high as a message of one line.
TEST(NetStream, ALongRecordingNameIsShownBrokenAtItsFolder) {
  constexpr int kRecordStart = 65, kRecordStop = 66;
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  EnableTestHooks();  // the record commands are taken from the test only
  // The video area stays beside the list while the stream plays.
  Session s([](CXMLPrefs& p) {
    Recording(p);
    p.WriteBool(L"Nastr.Skin.MinAudioList", false);
  });
  const std::wstring folder = s.Folder().File(L"Radio records");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  {
    CXMLPrefs p;
    ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
    p.WriteString(L"Radio.Recording.SavePath", folder);
    ASSERT_TRUE(p.SavePrefs(s.Folder().File(L"KQ.xml")));
  }
  HWND main = StartPlaying(s, url);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !StreamTitleIn(Caption(main)).empty(); }, 20000))
      << Narrow(Caption(main)) << "\n" << LogTail(s);
  // Wide enough for the folder's line in the display's own font, so the
  // lines are not drawn smaller to fit; the whole name on one line is not.
  ASSERT_TRUE(SetWindowPos(main, nullptr, 20, 20, 1180, 600, SWP_NOZORDER));
  auto videoWidth = [&] {
    const std::optional<ControlInfo> v = DescribeForm(main).Find(L"pnVideo");
    return v ? v->Bounds.right - v->Bounds.left : 0;
  };
  ASSERT_TRUE(WaitFor([&] { return videoWidth() > 950; }, 10000)) << videoWidth();
  ASSERT_TRUE(BringToFront(main));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kRecordStart, 0));
  HWND osd = nullptr;
  std::wstring shown;
  auto says = [&](const std::wstring& start) {
    osd = FindOsd(main);
    shown = osd && IsWindowVisible(osd) ? WindowText(osd) : L"";
    return shown.rfind(start, 0) == 0;
  };
  const std::wstring wrapped = L"Recording: \r\n" + folder + L"\r\n\\[";
  // The place is read between two looks at the same text: a later message
  // may take the display at any time.
  RECT three{}, one{};
  ASSERT_TRUE(WaitFor([&] { return says(wrapped) && (three = WindowRect(osd), says(wrapped)); }, 15000))
      << Narrow(shown) << "\n" << LogTail(s);
  EXPECT_NE(shown.find(L".mp3"), std::wstring::npos) << Narrow(shown);
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-recording-wrapped.png"));
  // One line of the same font (the stop's message, or a buffering one a
  // busy machine brings over it): the broken name is about three times as high.
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kRecordStop, 0));
  auto oneLine = [&] { return says(L"") && !shown.empty() && shown.find(L"\r\n") == std::wstring::npos; };
  ASSERT_TRUE(WaitFor([&] { return oneLine() && (one = WindowRect(osd), oneLine()); }, 15000))
      << Narrow(shown) << "\n" << LogTail(s);
  EXPECT_GT(three.bottom - three.top, 2 * (one.bottom - one.top))
      << "three lines " << three.bottom - three.top << " high, one line " << one.bottom - one.top;
  EXPECT_TRUE(s.Exit());
}

void AutoRecording(CXMLPrefs& p) {
  Recording(p);
  p.WriteBool(L"Radio.Recording.AutoRec", true);
}

// Recorded automatically and split, a stream starts its first file with its
// first title and a new one at each title after it, with no command given.
TEST(NetStream, AutoRecordingSplitsTheStreamIntoOneFileATitle) {
  constexpr int kRecordStop = 66;
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  EnableTestHooks();  // the stop command is taken from the test only
  Session s(&AutoRecording);
  const std::wstring folder = s.Folder().File(L"Records");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  {
    CXMLPrefs p;
    ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
    p.WriteString(L"Radio.Recording.SavePath", folder);
    ASSERT_TRUE(p.SavePrefs(s.Folder().File(L"KQ.xml")));
  }
  HWND main = StartPlaying(s, url);
  ASSERT_NE(main, nullptr);
  auto files = [&] {
    std::vector<std::filesystem::path> out;
    for (const auto& f : std::filesystem::directory_iterator(folder)) out.push_back(f.path());
    std::sort(out.begin(), out.end());
    return out;
  };
  auto filled = [&] {
    int n = 0;
    for (const auto& f : files()) n += std::filesystem::file_size(f) > 0;
    return n >= 2;
  };
  ASSERT_TRUE(WaitFor(filled, 30000)) << files().size() << "\n" << LogTail(s);
  // The caption bar marks the recording; stopping the stream ends the mark
  // with the recording, with no record command given.
  const FormState form = DescribeForm(main);
  const ControlInfo* bar = form.Find(L"KQCaption");
  ASSERT_NE(bar, nullptr);
  auto marked = [&] {
    const std::wstring text = Caption(bar->Handle);
    return text.size() >= 2 && text[0] == L'*' && text[1] == L' ';
  };
  EXPECT_TRUE(WaitFor(marked, 15000)) << Narrow(Caption(bar->Handle));
  s.Post(kStop);
  EXPECT_TRUE(WaitFor([&] { return !marked() && StreamTitleIn(Caption(bar->Handle)).empty(); }, 10000))
      << Narrow(Caption(bar->Handle));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kRecordStop, 0));
  EXPECT_TRUE(s.Exit());
  const std::wregex name(LR"(\[\d{4}_\d\d_\d\d-\d\d-\d\d\] Artist (\d+) - Song (\d+)\.mp3)");
  std::vector<std::wstring> songs;
  for (const auto& f : files()) {
    std::wsmatch m;
    const std::wstring leaf = f.filename().wstring();
    ASSERT_TRUE(std::regex_match(leaf, m, name)) << "every file is a title's: " << Narrow(leaf);
    EXPECT_EQ(m[1].str(), m[2].str()) << Narrow(leaf);
    songs.push_back(m[2]);
  }
  std::sort(songs.begin(), songs.end());
  EXPECT_EQ(std::unique(songs.begin(), songs.end()), songs.end()) << "one file per title";
}

}  // namespace
}  // namespace kq::test

