// A DVD-Video folder's subtitles in the real player: the title's subpicture
// streams drawn over the picture at their times, S hiding and showing them,
// the next stream showing the other language, a forced picture showing
// with subtitles hidden, and a picture whose colour change command
// recolours part of it. The title's sound starts in the preferred language
// where the chain's table says it is carried.
//
// Wine's GStreamer has no MPEG program-stream splitter, so the title's
// stream is a Matroska clip (which the splitter plays) with the disc's
// navigation and subpicture packs after it, where the splitter never reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayerSession.h"
#include "core/XMLPrefs.h"
#include "outside/renderer/DvdSubpicturesFixture_test.h"
#include "outside/renderer/DvdTitlesFixture_test.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

constexpr int64_t kBasePts = 0x10000;  // the first navigation pack's time
constexpr double kTicksPerSecond = 90000.0 / 1024;
// Pixels of a block over the picture, and as good as none: text over the
// video may hold a little of the same colour.
constexpr int kBlock = 2000, kNone = 300;

// A block of one colour (palette index) in the 720x576 frame.
FixtureSubpicture Block(int x, int y, int w, int h, int colour, double showSeconds, bool forced) {
  FixtureSubpicture s;
  s.x = x;
  s.y = y;
  s.rows.assign(size_t(h), std::string(size_t(w), '1'));
  s.colours = uint16_t(colour << 4);
  s.alphas = 0x00F0;  // value 1 opaque, 0 see-through
  s.stopDelay = int(showSeconds * kTicksPerSecond);
  s.forced = forced;
  return s;
}

void Append(std::string& vob, const std::vector<std::string>& sectors) {
  for (const std::string& s : sectors) vob += s;
}

// One five-minute title, English and French subtitles: English a red
// block low in the frame from 1 s on; French a green block high in it from
// 1 s to 40 s, then a forced yellow one.
void WriteSubtitledDisc(const TestFolder& disc) {
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", VideoManagerIfo({{1, 1, 1, 1}}));
  std::array<uint32_t, 16> palette{};
  palette[1] = 0xD29210;  // yellow
  palette[5] = 0x51F05A;  // red
  palette[6] = 0x912236;  // green
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 WithPalette(WithStreams(TitleSetIfo({{{310000}, {1}}}), 0x5000, {{0x00, 0x00, "en"}}, {"en", "fr"}),
                             0, palette));
  std::string vob = ReadBytes(kMedia + L"long-5min.mkv");
  ASSERT_FALSE(vob.empty());
  vob.resize((vob.size() + 2047) / 2048 * 2048, '\0');
  vob += NavigationPack(kBasePts);
  const auto at = [](double seconds) { return kBasePts + int64_t(seconds * 90000); };
  Append(vob, SubpicturePacks(SubpictureUnitBytes(Block(200, 420, 320, 100, 5, 299, false)), 0, at(1)));
  Append(vob, SubpicturePacks(SubpictureUnitBytes(Block(200, 60, 320, 100, 6, 39, false)), 1, at(1)));
  Append(vob, SubpicturePacks(SubpictureUnitBytes(Block(160, 240, 400, 60, 1, 260, true)), 1, at(40)));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", vob);
}

// One five-minute title with two sound streams: the header lists French
// first and English second, while the chain's table carries English in
// stream 0 and French in stream 1. One English subtitle: a red block low
// in the frame from 1 s on whose colour change command turns its lower
// half green.
void WriteCarriedDisc(const TestFolder& disc) {
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", VideoManagerIfo({{1, 1, 1, 1}}));
  std::array<uint32_t, 16> palette{};
  palette[5] = 0x51F05A;  // red
  palette[6] = 0x912236;  // green
  const std::string streams =
      WithStreams(TitleSetIfo({{{310000}, {1}}}), 0x5000, {{0x00, 0x01, "fr"}, {0x00, 0x01, "en"}}, {"en"});
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", WithAudioStreamNumbers(WithPalette(streams, 0, palette), 0, {1, 0}));
  std::string vob = ReadBytes(kMedia + L"long-5min.mkv");
  ASSERT_FALSE(vob.empty());
  vob.resize((vob.size() + 2047) / 2048 * 2048, '\0');
  vob += NavigationPack(kBasePts);
  const std::string change = ColourChangeBytes({{470, 519, {{0, 0x0060, 0x00F0}}}});
  Append(vob, SubpicturePacks(SubpictureUnitBytes(Block(200, 420, 320, 100, 5, 299, false), change), 0,
                              kBasePts + 90000));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", vob);
}

// An external VobSub named stem: one picture of colour rgb at row y from
// 1 s on, its unit in the .sub file, its time and colours in the index.
void WriteVobSub(const TestFolder& folder, const std::wstring& stem, uint32_t rgb, int y) {
  std::string sub;
  Append(sub, SubpicturePacks(SubpictureUnitBytes(Block(200, y, 320, 100, 1, 299, false)), 0, 90000));
  char colour[16];
  std::snprintf(colour, sizeof colour, "%06x", unsigned(rgb));
  std::string palette = "palette: 000000, " + std::string(colour);
  for (int i = 2; i < 16; ++i) palette += ", 000000";
  folder.WriteFile(stem + L".idx", "# VobSub index file, v7\r\nsize: 720x576\r\n" + palette +
                                       "\r\nid: en, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n");
  folder.WriteFile(stem + L".sub", sub);
}

bool Near(COLORREF c, int r, int g, int b) {
  return std::abs(GetRValue(c) - r) <= 40 && std::abs(GetGValue(c) - g) <= 40 && std::abs(GetBValue(c) - b) <= 40;
}

class DvdSubtitles : public PlayerTest {
 protected:
  // The shown text box over the picture that holds `part`.
  bool TextShown(const std::wstring& part) const {
    struct Look {
      std::wstring part;
      bool found = false;
    } look{part};
    EnumChildWindows(
        main_,
        [](HWND h, LPARAM p) {
          auto* l = reinterpret_cast<Look*>(p);
          if (WindowClass(h) == L"KQRendererText" && IsWindowVisible(h) &&
              WindowText(h).find(l->part) != std::wstring::npos)
            l->found = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    return look.found;
  }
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
  // Pixels of each colour over the picture, and the rows they span.
  struct Seen {
    int yellow = 0, red = 0, green = 0;
    int redTop = -1, greenTop = -1;
  };
  Seen Look() const {
    const ScreenImage img = GrabWindow(VideoPanel());
    Seen s;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        if (Near(c, 255, 255, 0)) ++s.yellow;
        if (Near(c, 255, 0, 0) && s.red++ == 0) s.redTop = y;
        if (Near(c, 0, 255, 0) && s.green++ == 0) s.greenTop = y;
      }
    return s;
  }
  // The player's own texts over the picture, and the renderer's.
  std::wstring ShownTexts() const {
    std::wstring all;
    for (const wchar_t* kind : {L"KQRendererText", L"KQOsd"}) {
      struct Texts {
        const wchar_t* kind;
        std::wstring* all;
      } texts{kind, &all};
      EnumChildWindows(
          main_,
          [](HWND h, LPARAM p) {
            auto* t = reinterpret_cast<Texts*>(p);
            if (WindowClass(h) == t->kind && IsWindowVisible(h)) *t->all += WindowText(h) + L"\n";
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&texts));
    }
    return all;
  }
  static std::string Describe(const Seen& s) {
    return "yellow " + std::to_string(s.yellow) + ", red " + std::to_string(s.red) + " from row " +
           std::to_string(s.redTop) + ", green " + std::to_string(s.green) + " from row " + std::to_string(s.greenTop);
  }
  // The player started on one file, playing it.
  void PlayUntilItPlays(void (*choose)(CXMLPrefs&), const std::wstring& file) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer(choose, file + L"\r\n\r\n"));
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  }
  // Track 1's red picture shows low in the picture and alone; S hides it
  // and shows it again.
  void RedShowsLowAndFollowsS(const wchar_t* shot) {
    Seen seen;
    EXPECT_TRUE(WaitUntil([&] { return (seen = Look()).red > kBlock; }, 20000)) << Describe(seen);
    EXPECT_GT(seen.redTop, GrabWindow(VideoPanel()).Height / 2) << Describe(seen);
    EXPECT_LT(seen.green + seen.yellow, kNone) << Describe(seen);
    SaveShot(main_, shot);
    ASSERT_TRUE(BringToFront(main_));
    PressKey('S');
    EXPECT_TRUE(WaitUntil([&] { return (seen = Look()).red < kNone; }, 8000)) << Describe(seen);
    PressKey('S');
    EXPECT_TRUE(WaitUntil([&] { return (seen = Look()).red > kBlock; }, 8000)) << Describe(seen);
  }
};

TEST_F(DvdSubtitles, TheChosenStreamsPicturesShowAtTheirTimesAndFollowTheKeys) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteSubtitledDisc(disc));
  ASSERT_NO_FATAL_FAILURE(PlayUntilItPlays([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); },
                                            disc.File(L"VIDEO_TS\\VIDEO_TS.IFO")));
  // The player chooses the first stream, English: its red block.
  ASSERT_NO_FATAL_FAILURE(RedShowsLowAndFollowsS(L"dvd-subpicture-english.png"));
  Seen seen;
  const int panelHeight = GrabWindow(VideoPanel()).Height;

  // The next stream, French: the green block high in the picture instead.
  TestCommand(353);
  // Named by the language the title set's header states.
  EXPECT_TRUE(WaitUntil([&] { return TextShown(L"French (2 of 2)"); }, 8000)) << "the stream's name over the picture";
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look();
    return seen.green > kBlock && seen.red < kNone;
  }, 8000)) << Describe(seen);
  EXPECT_LT(seen.greenTop, panelHeight / 2) << Describe(seen);
  SaveShot(main_, L"dvd-subpicture-french.png");
  ASSERT_LT(Pos(), 38000) << "the French block was to be seen before its forced one";

  // Hidden, French shows nothing until its forced picture's time, then that.
  ASSERT_TRUE(BringToFront(main_));
  PressKey('S');
  EXPECT_TRUE(WaitUntil([&] { return (seen = Look()).green < kNone; }, 8000)) << Describe(seen);
  EXPECT_LT(seen.yellow + seen.red, kNone) << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 41000; }, 60000)) << "pos=" << Pos();
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look();
    return seen.yellow > kBlock;
  }, 8000)) << "the forced block with subtitles off: " << Describe(seen);
  EXPECT_LT(seen.green + seen.red, kNone) << Describe(seen);
  SaveShot(main_, L"dvd-subpicture-forced.png");
}

// A VobSub beside a clip shows with it; one dropped on a playing clip opens
// the clip again with it, where it was.
TEST_F(DvdSubtitles, AVobSubBesideAClipShowsAndADroppedOneReopensTheClipWithIt) {
  TestFolder media;
  media.WriteFile(L"clip.mkv", ReadBytes(kMedia + L"long-5min.mkv"));
  WriteVobSub(media, L"clip", 0xFF0000, 420);
  ASSERT_NO_FATAL_FAILURE(
      PlayUntilItPlays([](CXMLPrefs& p) { p.WriteBool(L"FrontEnd.Mute", true); }, media.File(L"clip.mkv")));
  ASSERT_NO_FATAL_FAILURE(RedShowsLowAndFollowsS(L"vobsub-beside.png"));
  Seen seen;
  const int panelHeight = GrabWindow(VideoPanel()).Height;

  WriteVobSub(media, L"dropped", 0x00FF00, 60);
  const size_t opens = Count(session_->Log(), L"-TPlayer.PlayFile");
  const RECT r = WindowRect(VideoPanel());
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(main_, &centre);
  ASSERT_TRUE(PostShellDrop(main_, {media.File(L"dropped.idx")}, centre));
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-TPlayer.PlayFile") > opens; }, 20000))
      << "the clip was not opened again";
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look();
    return seen.green > kBlock;
  }, 20000)) << Describe(seen);
  EXPECT_LT(seen.greenTop, panelHeight / 2) << Describe(seen);
  SaveShot(main_, L"vobsub-dropped.png");
}

// English preferred: the stream the chain's table says carries English
// plays, though the header lists it second, and each stream is named by
// the language it carries. The subtitle's colour change shows red above
// and green below.
TEST_F(DvdSubtitles, ThePreferredSoundIsTheCarriedOneAndAColourChangeRecoloursItsPart) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteCarriedDisc(disc));
  ASSERT_NO_FATAL_FAILURE(PlayUntilItPlays(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteString(L"DVD.Langs.Audio", L"English");
      },
      disc.File(L"VIDEO_TS\\VIDEO_TS.IFO")));
  Seen seen;
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look();
    return seen.red > kBlock / 4 && seen.green > kBlock / 4;
  }, 20000)) << Describe(seen);
  EXPECT_GT(seen.greenTop, seen.redTop) << Describe(seen);
  SaveShot(main_, L"dvd-subpicture-colour-change.png");

  // The next sound stream from the English one is the second, French.
  const size_t switches = Count(session_->Log(), L" ->Sound_SwitchStream(1)");
  TestCommand(401);
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), L" ->Sound_SwitchStream(1)") > switches; }, 8000))
      << "the first stream, English, was not the one playing";
  EXPECT_TRUE(WaitUntil([&] { return ShownTexts().find(L"[fr] (2/2)") != std::wstring::npos; }, 8000))
      << Narrow(ShownTexts());
  SaveShot(main_, L"dvd-audio-carried.png");
  TestCommand(401);
  EXPECT_TRUE(WaitUntil([&] { return ShownTexts().find(L"[en] (1/2)") != std::wstring::npos; }, 8000))
      << Narrow(ShownTexts());
}

}  // namespace
}  // namespace kq::test
