// A DVD-Video folder with a title menu of two buttons, played in KQ.exe:
// the title menu shows its picture with the first button framed, a real
// Down key frames the second, Space plays the title it leads to, and the
// menu called from there goes back into that title where it was left. The
// title set's root menu leads to its chapter menu, from which Backspace
// goes up to the root menu and then back into the title. A menu that plays
// out without a still goes where its post commands say. A disc whose
// first-play chain jumps to the title menu opens on it; a title whose post
// commands call the menu shows it after its end and goes back into the
// title from there; a title's cell with a still holds before going on; a
// title's navigation timer links to another chain when it runs out. A
// title's cell commands and pre commands link within it or leave it, a
// post command plays a chain that starts no title, and a still for ever
// at a title's end waits as a pause does, the play button showing it,
// until one press of Space. A menu whose highlight names no button to
// activate at its selection's end stays. A disc without first play starts
// in its title; its program's end stops it, the player too when the disc
// is no file any more. The caption names the menu while one shows and
// the title a menu starts.
// Effects are read from the video panel's pixels and the player's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "PlayerSession.h"
#include "core/XMLPrefs.h"
#include "outside/renderer/DvdMenusFixture_test.h"
#include "outside/renderer/DvdSubpicturesFixture_test.h"
#include "support/PlayerWindows.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

bool Near(COLORREF c, int r, int g, int b, int tolerance = 40) {
  return std::abs(GetRValue(c) - r) <= tolerance && std::abs(GetGValue(c) - g) <= tolerance &&
         std::abs(GetBValue(c) - b) <= tolerance;
}

// A clip grown to whole sectors by an EBML void element after its segment,
// which a Matroska reader skips as it skips any void.
std::string ToSectors(std::string clip) {
  size_t pad = (2048 - clip.size() % 2048) % 2048;
  if (pad == 0) return clip;
  if (pad < 9) pad += 2048;
  std::string v{char(0xEC), char(0x01)};
  for (int i = 6; i >= 0; --i) v += char(((pad - 9) >> (8 * i)) & 0xFF);
  return clip + v + std::string(pad - 9, '\0');
}

uint32_t Sectors(const std::string& bytes) { return uint32_t(bytes.size() / 2048); }

// The title menu's two buttons side by side: the left plays title 1, the
// right title 2.
const FixtureCommand kToTitle2{0x30, 0x02, 0, 0, 0, 0x02, 0, 0};
std::vector<FixtureButton> TitleButtons() {
  return {{10, 40, 69, 79, 0, 2, 0, 2, {0x30, 0x02, 0, 0, 0, 0x01, 0, 0}}, {90, 40, 149, 79, 1, 0, 1, 0, kToTitle2}};
}
// Menu times are in 90 kHz ticks; a highlight time of all ones is none.
constexpr uint32_t kSecond = 90000, kNoTime = 0xFFFFFFFF;

// Title 1 blue-grey, title 2 red, both in title set 1; the title menu's
// buttons sit side by side on its green picture (160x120) and jump to
// them. The set's root menu has one button on the left that links to its
// chapter menu, whose one button is on the right and which goes up to
// the root menu.
// firstPlay: the commands of the disc's first-play chain, when it has one.
void WriteMenuDisc(const TestFolder& disc, const std::vector<FixtureCommand>& firstPlay = {}) {
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string blue = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  const std::string red = ToSectors(ReadBytes(kMedia + L"angle-red.mkv"));
  const std::string menu = NavPack(TitleButtons()) + ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  ASSERT_GT(blue.size(), 2048u);
  ASSERT_GT(red.size(), 2048u);
  std::string manager = WithMenus(VideoManagerIfo({{1, 1, 1, 1}, {1, 2, 1, 1}}),
                                  {{2, {}, {}, {}, {{0, Sectors(menu) - 1}}}});
  if (!firstPlay.empty()) manager = WithFirstPlay(manager, {0, firstPlay, {}, {}, {}});
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", manager);
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", menu);
  const std::string green = ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  const std::string root = NavPack({{10, 40, 69, 79, 0, 0, 0, 0, {0x20, 0x04, 0, 0, 0, 0, 0, 0x02}}}) + green;
  const std::string chapters = NavPack({{90, 40, 149, 79, 0, 0, 0, 0, {0x30, 0x05, 0, 0x01, 0, 0x02, 0, 0}}}) + green;
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 WithMenus(TitleSetIfo({{{30000}, {1}}, {{30000}, {1}}}, {}, {1, 2},
                                       {{{0, Sectors(blue) - 1}}, {{Sectors(blue), Sectors(blue) + Sectors(red) - 1}}}),
                           {{3, {}, {}, {}, {{0, Sectors(root) - 1}}},
                            {7, {}, {}, {}, {{Sectors(root), Sectors(root) + Sectors(chapters) - 1}}, 1}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.VOB", root + chapters);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", blue + red);
}

// The title menu's own subpicture draws both buttons white; the selected
// one takes its highlight's colours instead, red at half contrast over the
// green picture.
constexpr int kMenuSelect = 0x00500080, kMenuAction = 0x00600080;
FixtureSubpicture ButtonPictures() {
  std::string rows(60, '1');
  rows += std::string(20, '0') + std::string(60, '1');
  FixtureSubpicture buttons;
  buttons.x = 10;
  buttons.y = 40;
  buttons.rows.assign(40, rows);
  buttons.colours = 0x0010;  // value 1: white
  buttons.alphas = 0x00F0;
  return buttons;
}
std::string MenuWithButtonPictures() {
  const FixtureSubpicture buttons = ButtonPictures();
  std::vector<FixtureButton> list{{10, 40, 69, 79, 0, 2, 0, 2, {0x30, 0x02, 0, 0, 0, 0x01, 0, 0}},
                                  {90, 40, 149, 79, 1, 0, 1, 0, {0x30, 0x02, 0, 0, 0, 0x02, 0, 0}}};
  std::string menu = NavPack(list, 0, {{uint32_t(kMenuSelect), uint32_t(kMenuAction)}}) +
                     ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  for (const std::string& s : SubpicturePacks(SubpictureUnitBytes(buttons), 0, 0x10000)) menu += s;
  return menu;
}

std::array<uint32_t, 16> MenuPalette() {
  std::array<uint32_t, 16> p{};
  p[1] = 0xEB8080;  // white
  p[5] = 0x51F05A;  // red
  p[6] = 0x912236;  // green
  return p;
}

// The disc's menu space alone: a title menu, green with one button on the
// left that plays title 1; firstPlay: the first-play chain's commands.
void WriteTitleMenu(const TestFolder& disc, const std::vector<FixtureCommand>& firstPlay = {}) {
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string menu = NavPack({{10, 40, 69, 79, 0, 0, 0, 0, {0x30, 0x02, 0, 0, 0, 0x01, 0, 0}}}) +
                           ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  std::string manager = WithMenus(VideoManagerIfo({{1, 1, 1, 1}}), {{2, {}, {}, {}, {{0, Sectors(menu) - 1}}}});
  if (!firstPlay.empty()) manager = WithFirstPlay(manager, {0, firstPlay, {}, {}, {}});
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", manager);
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", menu);
}

const FixtureCommand kJumpTitleMenu{0x30, 0x06, 0, 0, 0, 0x42, 0, 0};

class DvdTitleMenu : public PlayerTest {
 protected:
  // The player started on the disc and playing its first entry.
  void PlayDisc(const TestFolder& disc) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); },
                                        disc.File(L"VIDEO_TS\\VIDEO_TS.IFO") + L"\r\n\r\n"));
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    ASSERT_TRUE(BringToFront(main_));
    ParkMouseOffWindows(session_->ProcessId());
  }
  int StateNumber(const wchar_t* name) const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"pos=") != std::wstring::npos) return c.Number(name);
    return -1;
  }
  int Pos() const { return StateNumber(L"pos"); }
  // The play button shows playing (else paused).
  bool PlayingFace() const {
    const std::wstring d = Downs();
    return d.find(L",100,") != std::wstring::npos && d.find(L",101,") == std::wstring::npos;
  }
  bool PausedFace() const {
    const std::wstring d = Downs();
    return d.find(L",101,") != std::wstring::npos && d.find(L",100,") == std::wstring::npos;
  }
  // The commands whose fallback buttons are latched, as ",100,206,": 100
  // the play button's playing face, 101 its paused one.
  std::wstring Downs() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls) {
      const size_t at = c.Line.find(L" down=");
      if (c.Line.find(L"playstate=") == std::wstring::npos || at == std::wstring::npos) continue;
      return L"," + c.Line.substr(at + 6, c.Line.find(L' ', at + 6) - at - 6) + L",";
    }
    return {};
  }
  // The skin's play button as it shows.
  ScreenImage PlayButton() const { return GrabWindow(DescribeForm(main_).Find(L"skin.App.SuperPlay")->Handle); }
  std::string PlayButtonLine() const { return Narrow(DescribeForm(main_).Find(L"skin.App.SuperPlay")->Line); }
  static int Differing(const ScreenImage& a, const ScreenImage& b) {
    if (a.Width != b.Width || a.Height != b.Height) return a.Width * a.Height + 1;
    int n = 0;
    for (size_t i = 0; i < a.Pixels.size(); ++i) n += a.Pixels[i] != b.Pixels[i];
    return n;
  }
  int Dur() const { return StateNumber(L"dur"); }
  // Both the window's text and the caption line drawn over the window say it.
  bool CaptionSays(const wchar_t* text) const {
    const std::optional<ControlInfo> line = DescribeForm(main_).Find(L"KQCaption");
    return line && line->Text.find(text) != std::wstring::npos && WindowText(main_).find(text) != std::wstring::npos;
  }
  std::string Captions() const {
    const std::optional<ControlInfo> line = DescribeForm(main_).Find(L"KQCaption");
    return "window \"" + Narrow(WindowText(main_)) + "\", line \"" + (line ? Narrow(line->Text) : "") + "\"";
  }
  HWND VideoPanel() const {
    const FormState form = DescribeForm(main_);
    const ControlInfo* panel = form.Find(L"pnVideo");
    return panel ? panel->Handle : nullptr;
  }
  struct Seen {
    int colour = 0;             // pixels of the colour asked for
    int highlight = 0;          // yellow frame pixels
    int left = -1, right = -1;  // the frame's extent across the panel
    int width = 0;
  };
  Seen Look(int r, int g, int b) const {
    const ScreenImage img = GrabWindow(VideoPanel());
    Seen s;
    s.width = img.Width;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        s.colour += Near(c, r, g, b, 30);
        if (Near(c, 255, 255, 0, 30)) {
          ++s.highlight;
          if (s.left < 0 || x < s.left) s.left = x;
          if (x > s.right) s.right = x;
        }
      }
    return s;
  }
  std::string Describe(const Seen& s) const {
    return "colour px " + std::to_string(s.colour) + ", highlight px " + std::to_string(s.highlight) + " from x " +
           std::to_string(s.left) + " to " + std::to_string(s.right) + " of " + std::to_string(s.width) +
           "; pos=" + std::to_string(Pos()) + " dur=" + std::to_string(Dur()) +
           " state=" + std::to_string(PlayState());
  }
  // The disc's manager menu as one chain over `vob`, the player started on
  // the disc and its first title's blue picture showing.
  void PlayWithManagerMenu(TestFolder& disc, const std::string& vob, const FixtureMenu& chain) {
    disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", WithMenus(VideoManagerIfo({{1, 1, 1, 1}, {1, 2, 1, 1}}), {chain}));
    disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", vob);
    ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
    Seen seen;
    ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500; }, 15000)) << Describe(seen);
  }
  void TearDown() override {
    if (HasFailure() && session_) {
      for (const std::wstring& l : LogLines(session_->Folder().File(L"KQ.log")))
        if (l.find(L"not connected") == std::wstring::npos) std::cout << Narrow(l) << "\n";
      std::cout << std::endl;
    }
    PlayerTest::TearDown();
  }
};

TEST_F(DvdTitleMenu, TheTitleMenuShowsItsButtonsMovesOnKeysPlaysATitleAndResumesIt) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  // Both titles last as long: the first plays.
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500; }, 15000)) << Describe(seen);

  // Command 500: the title menu, green, its first (left) button framed.
  TestCommand(500);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && seen.right < seen.width / 2;
  }, 15000)) << Describe(seen);
  SaveShot(main_, L"dvd-title-menu.png");

  // Down: the second button, to the right, is framed instead.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.highlight > 20 && seen.left > seen.width / 2;
  }, 10000)) << Describe(seen);
  SaveShot(main_, L"dvd-title-menu-second.png");

  // Space activates it: title 2, red, from its start, playing.
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0xCC, 0x33, 0x33);
    return seen.colour > 500 && seen.highlight == 0 && PlayState() == 1;
  }, 15000)) << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] { return Dur() >= 29000 && Dur() <= 31000 && Pos() >= 2000 && Pos() < 20000; }, 15000))
      << Describe(seen);

  // The menu again, then Backspace (back from the menu): title 2 goes on
  // from where it was, not from its start.
  const int left = Pos();
  TestCommand(500);
  EXPECT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0xAA, 0x44)).colour > 500 && seen.highlight > 20; }, 15000))
      << Describe(seen);
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_BACK);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0xCC, 0x33, 0x33);
    return seen.colour > 500 && seen.highlight == 0 && Pos() >= left - 500 && Dur() >= 29000;
  }, 15000)) << Describe(seen) << " left at " << left;
}

TEST_F(DvdTitleMenu, TheRootMenuLeadsToTheChapterMenuAndBackspaceGoesUpThenBackIntoTheTitle) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500 && Pos() >= 2000; }, 15000))
      << Describe(seen);
  const int left = Pos();

  // Command 501: the root menu, its one button on the left.
  TestCommand(501);
  auto menuFramed = [&](bool onTheRight) {
    return WaitUntil([&] {
      seen = Look(0x33, 0xAA, 0x44);
      return seen.colour > 500 && seen.highlight > 20 &&
             (onTheRight ? seen.left > seen.width / 2 : seen.right < seen.width / 2);
    }, 15000);
  };
  EXPECT_TRUE(menuFramed(false)) << "root menu: " << Describe(seen);
  // Space: its button links to the chapter menu, whose button is on the right.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_SPACE);
  EXPECT_TRUE(menuFramed(true)) << "chapter menu: " << Describe(seen);
  // Backspace: up to the root menu; again: back into title 1 where it was.
  PressKey(VK_BACK);
  EXPECT_TRUE(menuFramed(false)) << "root menu again: " << Describe(seen);
  PressKey(VK_BACK);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0x66, 0xCC);
    return seen.colour > 500 && seen.highlight == 0 && Pos() >= left - 500 && PlayState() == 1;
  }, 15000)) << Describe(seen) << " left at " << left;
}

// The title menu's chain plays a moving picture (red, then green) with no
// still after it; its post command links to a second chain, a still green
// picture with one button.
TEST_F(DvdTitleMenu, AMenuThatPlaysOutFollowsItsPostCommands) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  const std::string moving = ToSectors(ReadBytes(kMedia + L"halves.mkv"));
  const std::string still = NavPack({{90, 40, 149, 79, 0, 0, 0, 0, {0x30, 0x02, 0, 0, 0, 0x02, 0, 0}}}) +
                            ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  FixtureMenu first{2, {}, {{0x20, 0x04, 0, 0, 0, 0, 0, 0x02}}, {}, {{0, Sectors(moving) - 1}}};
  first.still = 0;
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO",
                 WithMenus(VideoManagerIfo({{1, 1, 1, 1}, {1, 2, 1, 1}}),
                           {first, {0, {}, {}, {}, {{Sectors(moving), Sectors(moving) + Sectors(still) - 1}}}}));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", moving + still);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500; }, 15000)) << Describe(seen);

  TestCommand(500);
  EXPECT_TRUE(WaitUntil([&] { return (seen = Look(0xCC, 0x33, 0x33)).colour > 500; }, 15000))
      << "the moving menu's first half: " << Describe(seen);
  // Its ten seconds played out, the second chain's still with its button.
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && seen.left > seen.width / 2;
  }, 40000)) << Describe(seen);
  EXPECT_EQ(PlayState(), 1);
}

// The menu's button pictures show, the selected one in the highlight's
// colours blended half over the picture beneath, and Down moves those
// colours to the other button; no frame of the stand-in's own is drawn.
TEST_F(DvdTitleMenu, TheMenusButtonPicturesTakeTheDiscsHighlightColours) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  const std::string menu = MenuWithButtonPictures();
  FixtureMenu title{2, {}, {}, {}, {{0, Sectors(menu) - 1}}};
  title.palette = MenuPalette();
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", WithMenus(VideoManagerIfo({{1, 1, 1, 1}, {1, 2, 1, 1}}), {title}));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", menu);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500; }, 15000)) << Describe(seen);

  // Red at contrast 8 of 15 over #33AA44, and the white of the other button.
  const auto buttons = [&](int& selectedLeft, int& selectedRight, int& whiteLeft, int& whiteRight) {
    const ScreenImage img = GrabWindow(VideoPanel());
    selectedLeft = selectedRight = whiteLeft = whiteRight = 0;
    seen = Seen();
    seen.width = img.Width;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        const bool left = x < img.Width / 2;
        if (Near(c, 160, 87, 32, 30)) ++(left ? selectedLeft : selectedRight);
        if (Near(c, 255, 255, 255, 30)) ++(left ? whiteLeft : whiteRight);
        seen.highlight += Near(c, 255, 255, 0, 30);
      }
  };
  int selL = 0, selR = 0, whiteL = 0, whiteR = 0;
  const auto describe = [&] {
    return "selected colours left " + std::to_string(selL) + " right " + std::to_string(selR) + ", white left " +
           std::to_string(whiteL) + " right " + std::to_string(whiteR) + "; " + Describe(seen);
  };
  TestCommand(500);
  EXPECT_TRUE(WaitUntil([&] {
    buttons(selL, selR, whiteL, whiteR);
    return selL > 500 && whiteR > 500 && selR < 50 && whiteL < 50;
  }, 15000)) << describe();
  EXPECT_EQ(seen.highlight, 0) << describe();
  SaveShot(main_, L"dvd-menu-button-pictures.png");

  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] {
    buttons(selL, selR, whiteL, whiteR);
    return selR > 500 && whiteL > 500 && selL < 50 && whiteR < 50;
  }, 10000)) << describe();
  SaveShot(main_, L"dvd-menu-button-pictures-second.png");
}

// A menu cell with two subpictures shows the one current at the menu's
// time: the unselected button white first, red from 3 s on.
TEST_F(DvdTitleMenu, AMenuShowsTheSubpictureCurrentAtItsTime) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  std::string menu = MenuWithButtonPictures();
  FixtureSubpicture red = ButtonPictures();
  red.colours = 0x0050;
  for (const std::string& s : SubpicturePacks(SubpictureUnitBytes(red), 0, 0x10000 + 3 * 90000)) menu += s;
  FixtureMenu title{2, {}, {}, {}, {{0, Sectors(menu) - 1}}};
  title.palette = MenuPalette();
  ASSERT_NO_FATAL_FAILURE(PlayWithManagerMenu(disc, menu, title));

  // The right button's pixels, white and red.
  int white = 0, redSeen = 0;
  const auto look = [&] {
    const ScreenImage img = GrabWindow(VideoPanel());
    white = redSeen = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = img.Width / 2; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        white += Near(c, 255, 255, 255, 30);
        redSeen += Near(c, 255, 0, 0, 40);
      }
  };
  const auto describe = [&] {
    return "white " + std::to_string(white) + ", red " + std::to_string(redSeen) + "; pos=" + std::to_string(Pos());
  };
  TestCommand(500);
  EXPECT_TRUE(WaitUntil([&] {
    look();
    return white > 500 && redSeen < 50;
  }, 15000)) << describe();
  SaveShot(main_, L"dvd-menu-first-picture.png");
  EXPECT_TRUE(WaitUntil([&] {
    look();
    return redSeen > 500 && white < 50;
  }, 10000)) << describe();
  SaveShot(main_, L"dvd-menu-second-picture.png");
}

// A menu's highlight shows only from its start time: no button is framed
// before 2 s and the left one is after; a NAV pack later in the cell brings
// a new highlight at 4 s whose one button, on the right, replaces them.
TEST_F(DvdTitleMenu, AMenusHighlightShowsFromItsStartAndANewOneReplacesItsButtons) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  const std::string menu = NavPack(TitleButtons(), 0, {}, {1, 0, 2 * kSecond, kNoTime, kNoTime}) +
                           ToSectors(ReadBytes(kMedia + L"menu-green.mkv")) +
                           NavPack({{90, 40, 149, 79, 0, 0, 0, 0, kToTitle2}}, 0, {},
                                   {1, 3 * kSecond, 4 * kSecond, kNoTime, kNoTime});
  ASSERT_NO_FATAL_FAILURE(PlayWithManagerMenu(disc, menu, {2, {}, {}, {}, {{0, Sectors(menu) - 1}}}));
  Seen seen;

  TestCommand(500);
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0xAA, 0x44)).colour > 500; }, 15000)) << Describe(seen);
  // Looked at over the menu's first one and a half seconds: nothing framed.
  int framed = 0, looks = 0;
  for (const ULONGLONG until = GetTickCount64() + 10000; Pos() < 1500 && GetTickCount64() < until; Sleep(50), ++looks)
    framed = std::max(framed, (seen = Look(0x33, 0xAA, 0x44)).highlight);
  EXPECT_GT(looks, 0) << Describe(seen);
  EXPECT_EQ(framed, 0) << "framed before its start: " << Describe(seen);
  SaveShot(main_, L"dvd-menu-highlight-before.png");
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.highlight > 20 && seen.right < seen.width / 2;
  }, 10000)) << Describe(seen);
  SaveShot(main_, L"dvd-menu-highlight-started.png");
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.highlight > 20 && seen.left > seen.width / 2;
  }, 10000)) << Describe(seen);
  SaveShot(main_, L"dvd-menu-highlight-replaced.png");
}

// A menu whose highlight's selection ends at 2 s with a button to be
// activated then (from 1; 0 for none), button 1 being the one selected:
// button 2 plays title 2 without a key; without one the menu stays.
class DvdForcedActivate : public DvdTitleMenu, public ::testing::WithParamInterface<int> {};

TEST_P(DvdForcedActivate, AMenusForcedButtonRunsWhenItsSelectionEnds) {
  const int forced = GetParam();
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  const std::string menu = NavPack(TitleButtons(), 0, {}, {1, 0, 0, kNoTime, 2 * kSecond, forced}) +
                           ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  ASSERT_NO_FATAL_FAILURE(PlayWithManagerMenu(disc, menu, {2, {}, {}, {}, {{0, Sectors(menu) - 1}}}));
  Seen seen;

  TestCommand(500);
  ASSERT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && seen.right < seen.width / 2;
  }, 15000)) << Describe(seen);
  EXPECT_LT(Pos(), 1800) << "the menu left before its selection ended: " << Describe(seen);
  // The caption follows the disc: the menu's while it shows, then the title its button plays.
  EXPECT_TRUE(WaitUntil([&] { return CaptionSays(L"Menu"); }, 5000)) << Captions();
  EXPECT_FALSE(CaptionSays(L"Title 1:")) << Captions();
  if (forced == 0) {
    // Well past the selection's end: the same menu, its first button still framed, playing.
    ASSERT_TRUE(WaitUntil([&] { return Pos() >= 4000; }, 15000)) << Describe(seen);
    seen = Look(0x33, 0xAA, 0x44);
    EXPECT_TRUE(seen.colour > 500 && seen.highlight > 20 && seen.right < seen.width / 2 && PlayState() == 1)
        << Describe(seen);
    EXPECT_EQ(Look(0xCC, 0x33, 0x33).colour, 0) << "a title played";
    EXPECT_TRUE(CaptionSays(L"Menu")) << Captions();
    SaveShot(main_, L"dvd-menu-forced-none.png");
    return;
  }
  SaveShot(main_, L"dvd-menu-forced-before.png");
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0xCC, 0x33, 0x33);
    return seen.colour > 500 && seen.highlight == 0 && PlayState() == 1 && Dur() >= 29000 && Dur() <= 31000;
  }, 15000)) << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] { return CaptionSays(L"Title 2: "); }, 5000)) << Captions();
  Sleep(1200);  // the skin draws the caption line anew each second
  SaveShot(main_, L"dvd-menu-forced-title.png");
}

INSTANTIATE_TEST_SUITE_P(DvdTitleMenu, DvdForcedActivate, ::testing::Values(2, 0),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return p.param ? "Button" + std::to_string(p.param) : std::string("NoButton");
                         });

// A second title started from the menu: with subtitles hidden its preferred
// language's stream is chosen but stays hidden until S; the header lists
// French before English while the chain's table carries English in
// substream 0 and French in 1; English draws white at half contrast, so
// the red picture shows through it.
TEST_F(DvdTitleMenu, ATitleStartedWhileSubtitlesAreHiddenKeepsThemHiddenUntilShown) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  const std::string blue = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  std::string red = ToSectors(ReadBytes(kMedia + L"angle-red.mkv")) + NavigationPack(0x10000);
  const auto at = [](double seconds) { return 0x10000 + int64_t(seconds * 90000); };
  FixtureSubpicture englishBlock;
  englishBlock.x = 200;
  englishBlock.y = 400;
  englishBlock.rows.assign(120, std::string(320, '1'));
  englishBlock.colours = 0x0010;  // white
  englishBlock.alphas = 0x0080;   // half
  FixtureSubpicture frenchBlock = englishBlock;
  frenchBlock.y = 60;
  frenchBlock.colours = 0x0060;  // green
  frenchBlock.alphas = 0x00F0;
  for (const std::string& s : SubpicturePacks(SubpictureUnitBytes(englishBlock), 0, at(1))) red += s;
  for (const std::string& s : SubpicturePacks(SubpictureUnitBytes(frenchBlock), 1, at(1))) red += s;
  std::array<uint32_t, 16> palette = MenuPalette();
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 WithSubpictureSubstreams(
                     WithPalette(WithStreams(TitleSetIfo({{{30000}, {1}}, {{30000}, {1}}}, {}, {1, 2},
                                                         {{{0, Sectors(blue) - 1}},
                                                          {{Sectors(blue), Sectors(blue) + Sectors(red) - 1}}}),
                                             0x5000, {}, {"fr", "en"}),
                                 1, palette),
                     1, {1, 0}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", blue + red);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"Subtitles.Show", false);
        p.WriteString(L"DVD.Langs.Subs", L"English");
      },
      disc.File(L"VIDEO_TS\\VIDEO_TS.IFO") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500; }, 15000)) << Describe(seen);
  TestCommand(500);
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0xAA, 0x44)).colour > 500 && seen.highlight > 20; }, 15000))
      << Describe(seen);
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_DOWN);
  PressKey(VK_SPACE);

  // White at half over #CC3333, the green French block, and opaque white
  // where the English block is.
  int english = 0, frenchSeen = 0, white = 0;
  const auto look = [&] {
    const ScreenImage img = GrabWindow(VideoPanel());
    english = frenchSeen = white = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        english += Near(c, 231, 160, 160, 30);
        frenchSeen += Near(c, 0, 255, 0, 60);
        white += y > img.Height / 2 && Near(c, 255, 255, 255, 20);  // the on-screen text is at the top
      }
  };
  const auto describe = [&] {
    return "english " + std::to_string(english) + ", french " + std::to_string(frenchSeen) + ", white " +
           std::to_string(white) + "; pos=" + std::to_string(Pos()) + " dur=" + std::to_string(Dur());
  };
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0xCC, 0x33, 0x33)).colour > 500 && Pos() >= 3000; }, 20000))
      << Describe(seen);
  look();
  EXPECT_LT(english + frenchSeen + white, 100) << "hidden: " << describe();
  SaveShot(main_, L"dvd-title-subtitles-hidden.png");

  PressKey('S');
  EXPECT_TRUE(WaitUntil([&] {
    look();
    return english > 2000;
  }, 10000)) << describe();
  EXPECT_LT(frenchSeen + white, 100) << describe();
  SaveShot(main_, L"dvd-title-subtitles-english.png");

  // Paused, S still takes the picture away: the frame is drawn again.
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 8000)) << describe();
  PressKey('S');
  EXPECT_TRUE(WaitUntil([&] {
    look();
    return english < 100 && (seen = Look(0xCC, 0x33, 0x33)).colour > 500;
  }, 10000)) << describe();
  EXPECT_EQ(PlayState(), 3);
}

TEST_F(DvdTitleMenu, ADiscWhoseFirstPlayJumpsToTheTitleMenuOpensOnIt) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc, {{0x30, 0x06, 0, 0, 0, 0x42, 0, 0}}));  // JumpSS title menu
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  // No title plays: the menu shows with its first button framed.
  Seen seen;
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && seen.right < seen.width / 2;
  }, 15000)) << Describe(seen);
  EXPECT_EQ(Look(0x33, 0x66, 0xCC).colour, 0) << "a title showed";
  EXPECT_TRUE(WaitUntil([&] { return CaptionSays(L"Menu"); }, 5000)) << Captions();
  SaveShot(main_, L"dvd-first-play-menu.png");

  // Backspace has no title to go back to: the menu stays and still moves.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_BACK);
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && seen.left > seen.width / 2;
  }, 10000)) << Describe(seen);
  // Its button plays title 2.
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0xCC, 0x33, 0x33);
    return seen.colour > 500 && seen.highlight == 0 && PlayState() == 1;
  }, 15000)) << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] { return CaptionSays(L"Title 2: "); }, 5000)) << Captions();
}

// One title, ten seconds red then green, whose post command calls the
// title menu (resuming at its first cell).
TEST_F(DvdTitleMenu, ATitleWhosePostCommandCallsTheMenuShowsItAfterItsEnd) {
  TestFolder disc;
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string title = ToSectors(ReadBytes(kMedia + L"halves.mkv"));
  const std::string menu = NavPack({{10, 40, 69, 79, 0, 0, 0, 0, {0x30, 0x02, 0, 0, 0, 0x01, 0, 0}}}) +
                           ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO",
                 WithMenus(VideoManagerIfo({{1, 1, 1, 1}}), {{2, {}, {}, {}, {{0, Sectors(menu) - 1}}}}));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", menu);
  FixtureChain chain{{10000}, {1}};
  chain.post = {{0x30, 0x08, 0, 0, 0x01, 0x42, 0, 0}};  // CallSS title menu, resume at cell 1
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", TitleSetIfo({chain}, {}, {1}, {{{0, Sectors(title) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0xCC, 0x33, 0x33)).colour > 500; }, 15000)) << Describe(seen);

  // Its end: the menu with its button, still playing, not stopped or moved on.
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20;
  }, 30000)) << Describe(seen);
  EXPECT_EQ(PlayState(), 1);
  SaveShot(main_, L"dvd-title-post-menu.png");

  // Backspace: back into the title at its first cell, red again.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_BACK);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0xCC, 0x33, 0x33);
    return seen.colour > 500 && seen.highlight == 0 && PlayState() == 1 && Pos() < 5000;
  }, 15000)) << Describe(seen);
}

// A 30 s title in two cells, the first 5 s long with a 3 s still after it.
TEST_F(DvdTitleMenu, ATitleCellWithAStillHoldsThenGoesOn) {
  TestFolder disc;
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string title = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  const uint32_t half = Sectors(title) / 2;
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", VideoManagerIfo({{1, 1, 1, 2}}));
  FixtureChain chain{{5000, 25000}, {1, 2}};
  chain.cellStill = {3, 0};
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 TitleSetIfo({chain}, {}, {1}, {{{0, half - 1}, {half, Sectors(title) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));

  // From the cell's end the position stands while the player still plays,
  // then it moves on.
  ASSERT_TRUE(WaitUntil([&] { return Pos() >= 4900; }, 20000)) << "pos " << Pos();
  const ULONGLONG held = GetTickCount64();
  bool played = true;
  ASSERT_TRUE(WaitUntil([&] {
    played = played && PlayState() == 1;
    return Pos() >= 5800;
  }, 20000)) << "pos " << Pos();
  const ULONGLONG heldMs = GetTickCount64() - held;
  EXPECT_GE(heldMs, 2500u);
  EXPECT_LE(heldMs, 9000u);
  EXPECT_TRUE(played) << "the state left playing during the still";
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 8000 && PlayState() == 1; }, 15000)) << "pos " << Pos();
  EXPECT_GT(Look(0x33, 0x66, 0xCC).colour, 500);
}

// The first-play chain plays title 1 (blue, 30 s in cells of 5, 5 and
// 20 s, a program each), whose pre command links to program 2 and whose
// second cell's command links back to cell 1.
TEST_F(DvdTitleMenu, APreCommandStartsTheTitleAtItsProgramAndACellCommandLinksBack) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTitleMenu(disc, {{0x30, 0x02, 0, 0, 0, 0x01, 0, 0}}));  // JumpTT 1
  const std::string title = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  const uint32_t third = Sectors(title) / 3;
  FixtureChain chain{{5000, 5000, 20000}, {1, 2, 3}};
  chain.pre = {{0x20, 0x06, 0, 0, 0, 0, 0, 0x02}};   // LinkPGN 2
  chain.cell = {{0x20, 0x07, 0, 0, 0, 0, 0, 0x01}};  // LinkCN 1
  chain.cellCommand = {0, 1, 0};
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 TitleSetIfo({chain}, {}, {1},
                             {{{0, third - 1}, {third, 2 * third - 1}, {2 * third, Sectors(title) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));

  // The first time shown is program 2's, not the title's start.
  int first = 0;
  ASSERT_TRUE(WaitUntil([&] { return (first = Pos()) > 0; }, 10000));
  EXPECT_GE(first, 4500) << "pos " << first;
  EXPECT_LT(first, 9000) << "pos " << first;
  // Cell 2 played out: back to cell 1, not on into cell 3.
  ASSERT_TRUE(WaitUntil([&] { return Pos() >= 9000; }, 15000)) << "pos " << Pos();
  EXPECT_TRUE(WaitUntil([&] { return Pos() > 0 && Pos() < 4000; }, 8000)) << "pos " << Pos();
  EXPECT_EQ(PlayState(), 1);
  EXPECT_GT(Look(0x33, 0x66, 0xCC).colour, 500);
}

// A title (blue, 30 s) whose first cell, 5 s long, has a command that
// jumps to the title menu.
TEST_F(DvdTitleMenu, ATitleCellsCommandJumpsToTheMenuWhenTheCellEnds) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTitleMenu(disc));
  const std::string title = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  const uint32_t half = Sectors(title) / 2;
  FixtureChain chain{{5000, 25000}, {1}};
  chain.cell = {kJumpTitleMenu};
  chain.cellCommand = {1, 0};
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 TitleSetIfo({chain}, {}, {1}, {{{0, half - 1}, {half, Sectors(title) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500 && Pos() >= 3000; }, 15000))
      << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20;
  }, 15000)) << Describe(seen);
  EXPECT_EQ(PlayState(), 1);
  SaveShot(main_, L"dvd-title-cell-command-menu.png");
}

// Title 1 (red, then green; 10 s) links in its post command to chain 2 of
// its set, which starts no title: 30 s of blue, whose post command jumps
// to the title menu.
TEST_F(DvdTitleMenu, APostCommandPlaysAChainThatStartsNoTitleThenItsPostCommands) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTitleMenu(disc));
  const std::string title = ToSectors(ReadBytes(kMedia + L"halves.mkv"));
  const std::string blue = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  FixtureChain first{{10000}, {1}};
  first.post = {{0x20, 0x04, 0, 0, 0, 0, 0, 0x02}};  // LinkPGCN 2
  FixtureChain linked{{30000}, {1}};
  linked.post = {kJumpTitleMenu};
  linked.entry = false;
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 TitleSetIfo({first, linked}, {}, {1, 1},
                             {{{0, Sectors(title) - 1}}, {{Sectors(title), Sectors(title) + Sectors(blue) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title + blue);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0xCC, 0x33, 0x33)).colour > 500; }, 15000)) << Describe(seen);
  // Its own time shows: the player hears of it as of a title.
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0x66, 0xCC);
    return seen.colour > 500 && PlayState() == 1 && Dur() >= 29000 && Dur() <= 31000;
  }, 25000)) << "the linked chain: " << Describe(seen);
  SaveShot(main_, L"dvd-title-linked-chain.png");
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20;
  }, 45000)) << "its post command's menu: " << Describe(seen);
  EXPECT_EQ(PlayState(), 1);
}

// A title (red, then green; 10 s) whose one cell holds for ever after it,
// and whose post command then jumps to the title menu.
TEST_F(DvdTitleMenu, AStillForEverAtATitlesEndWaitsAsAPauseUntilSpace) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteTitleMenu(disc));
  const std::string title = ToSectors(ReadBytes(kMedia + L"halves.mkv"));
  FixtureChain chain{{10000}, {1}};
  chain.cellStill = {255};
  chain.post = {kJumpTitleMenu};
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", TitleSetIfo({chain}, {}, {1}, {{{0, Sectors(title) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0xCC, 0x33, 0x33)).colour > 500; }, 15000)) << Describe(seen);
  ASSERT_TRUE(WaitUntil([&] { return PlayingFace(); }, 5000)) << Narrow(Downs());
  // Its face once painted: two looks alike.
  ScreenImage playing;
  ASSERT_TRUE(WaitUntil([&] {
    const ScreenImage first = PlayButton();
    Sleep(300);
    playing = PlayButton();
    return Differing(first, playing) == 0;
  }, 5000)) << PlayButtonLine();

  // Its end: the last picture stays and the player shows a pause, its play
  // button too, with no menu however long it waits.
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 25000)) << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] { return PausedFace() && Differing(PlayButton(), playing) > 10; }, 5000))
      << Narrow(Downs()) << ", button pixels changed " << Differing(PlayButton(), playing) << ", "
      << PlayButtonLine();
  EXPECT_FALSE(WaitUntil([&] { return Look(0x33, 0xAA, 0x44).highlight > 20 || PlayState() != 3; }, 3000))
      << Describe(Look(0x33, 0xAA, 0x44));
  seen = Look(0x33, 0xAA, 0x44);
  EXPECT_GT(seen.colour, 500) << Describe(seen);
  SaveShot(main_, L"dvd-title-still-for-ever.png");

  // One Space ends it: the post command's menu, playing, the button's face too.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && PlayState() == 1;
  }, 15000)) << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] { return PlayingFace() && Differing(PlayButton(), playing) == 0; }, 5000))
      << Narrow(Downs()) << ", button pixels changed " << Differing(PlayButton(), playing) << ", "
      << PlayButtonLine();
  SaveShot(main_, L"dvd-title-still-ended.png");
}

// A disc without a first-play chain whose one title (red, then green;
// 10 s) has no post command: the caption names the title from the start,
// and at its end the disc's play stops. Its information file still there,
// the playlist's end-of-media rules take over; gone (the disc is no file
// any more), the player stops at once.
class DvdPlayStops : public DvdTitleMenu, public ::testing::WithParamInterface<bool> {};

TEST_P(DvdPlayStops, ADiscWithoutFirstPlayStartsInItsTitleAndItsEndStopsIt) {
  const bool keepFile = GetParam();
  TestFolder disc;
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string title = ToSectors(ReadBytes(kMedia + L"halves.mkv"));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", VideoManagerIfo({{1, 1, 1, 1}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", TitleSetIfo({{{10000}, {1}}}, {}, {1}, {{{0, Sectors(title) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", title);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  EXPECT_TRUE(WaitUntil([&] { return CaptionSays(L"Title 1: "); }, 3000)) << Captions();
  EXPECT_TRUE(session_->WaitForLog(L" .. DVD_Domain_Title", 3000));
  EXPECT_TRUE(WaitUntil([&] { return Look(0xCC, 0x33, 0x33).colour > 500; }, 15000)) << Describe(Look(0xCC, 0x33, 0x33));
  if (!keepFile) {
    ASSERT_TRUE(DeleteFileW(disc.File(L"VIDEO_TS\\VIDEO_TS.IFO").c_str())) << GetLastError();
  }

  ASSERT_TRUE(session_->WaitForLog(L" .. DVD_DOMAIN_Stop", 25000)) << Describe(Look(0x33, 0xAA, 0x44));
  // The title's caption goes either way: the file's name, or none.
  EXPECT_TRUE(WaitUntil([&] { return !CaptionSays(L"Title 1:"); }, 5000)) << Captions();
  if (keepFile)
    EXPECT_TRUE(session_->WaitForLog(L"+TPlayList.OnPlayerDone", 5000));
  else
    EXPECT_TRUE(WaitUntil([&] { return PlayState() == 0; }, 5000)) << Describe(Look(0x33, 0xAA, 0x44));
  Sleep(1000);  // any event still queued is handled
  const std::vector<std::wstring> lines = LogLines(session_->Folder().File(L"KQ.log"));
  const auto stop = std::find(lines.begin(), lines.end(), L".. DVD_DOMAIN_Stop");
  ASSERT_NE(stop, lines.end());
  const bool stopped = std::find(stop, lines.end(), L"+TfrMain.Stop") != lines.end();
  const bool complete = std::find(stop, lines.end(), L"WMVideoEvent: EC_COMPLETE") != lines.end();
  EXPECT_EQ(stopped, !keepFile) << "the player stopped at the stop domain";
  EXPECT_EQ(complete, keepFile) << "the end of media reached the playlist";
  SaveShot(main_, keepFile ? L"dvd-play-stops-file.png" : L"dvd-play-stops-no-file.png");
}

INSTANTIATE_TEST_SUITE_P(DvdTitleMenu, DvdPlayStops, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "FileKept" : "FileGone");
                         });

// The title menu's first cell plays a moving picture (red, then green from
// 5 s) and holds its last picture for 4 s; its second cell is a still green
// picture with a button.
TEST_F(DvdTitleMenu, AMenuCellWithAStillHoldsItsPictureBeforeTheNextCell) {
  TestFolder disc;
  ASSERT_NO_FATAL_FAILURE(WriteMenuDisc(disc));
  const std::string moving = ToSectors(ReadBytes(kMedia + L"halves.mkv"));
  const std::string still = NavPack({{90, 40, 149, 79, 0, 0, 0, 0, {0x30, 0x02, 0, 0, 0, 0x02, 0, 0}}}) +
                            ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  FixtureMenu menu{2, {}, {}, {}, {{0, Sectors(moving) - 1}, {Sectors(moving), Sectors(moving) + Sectors(still) - 1}}};
  menu.cellStill = {4, 0};
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", WithMenus(VideoManagerIfo({{1, 1, 1, 1}, {1, 2, 1, 1}}), {menu}));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", moving + still);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500; }, 15000)) << Describe(seen);

  TestCommand(500);
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0xCC, 0x33, 0x33)).colour > 500; }, 15000)) << Describe(seen);
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0xAA, 0x44)).colour > 500; }, 15000)) << Describe(seen);
  const ULONGLONG green = GetTickCount64();
  // 5 s of green play, then 4 s held: the second cell's button after both.
  ASSERT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0xAA, 0x44);
    return seen.colour > 500 && seen.highlight > 20 && seen.left > seen.width / 2;
  }, 30000)) << Describe(seen);
  const ULONGLONG waited = GetTickCount64() - green;
  EXPECT_GE(waited, 7000u) << "the cell's picture was not held";
  EXPECT_LE(waited, 20000u);
  EXPECT_EQ(PlayState(), 1);
}

// A disc opened on its title menu by its first-play chain, with one title
// of two chapters: a chapter step finds no chapters in the menu and leaves
// its picture where it was, as a navigator refuses it there.
TEST_F(DvdTitleMenu, AChapterStepInAMenuLeavesTheMenuAsItIs) {
  TestFolder disc;
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string blue = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  const std::string menu = NavPack({{10, 40, 69, 79, 0, 0, 0, 0, {0x30, 0x02, 0, 0, 0, 0x01, 0, 0}}}) +
                           ToSectors(ReadBytes(kMedia + L"menu-green.mkv"));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO",
                 WithFirstPlay(WithMenus(VideoManagerIfo({{1, 1, 1, 2}}), {{2, {}, {}, {}, {{0, Sectors(menu) - 1}}}}),
                               {0, {{0x30, 0x06, 0, 0, 0, 0x42, 0, 0}}, {}, {}, {}}));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.VOB", menu);
  const uint32_t half = Sectors(blue) / 2;
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 TitleSetIfo({{{15000, 15000}, {1, 2}}}, {}, {1}, {{{0, half - 1}, {half, Sectors(blue) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", blue);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0xAA, 0x44)).colour > 500 && seen.highlight > 20; }, 15000))
      << Describe(seen);
  TestCommand(507);  // next chapter
  EXPECT_FALSE(WaitUntil([&] { return Pos() >= 14000; }, 3000)) << "the menu's picture went to the chapter's time";
  seen = Look(0x33, 0xAA, 0x44);
  EXPECT_TRUE(seen.colour > 500 && seen.highlight > 20 && PlayState() == 1) << Describe(seen);
  // Its button still plays the title, from its start.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0x33, 0x66, 0xCC);
    return seen.colour > 500 && seen.highlight == 0 && Pos() < 10000 && PlayState() == 1;
  }, 15000)) << Describe(seen);
}

// The first-play chain jumps to title 1 (blue), whose pre command sets the
// navigation timer to 3 s with chain 2, title 2 (red).
TEST_F(DvdTitleMenu, ATitlesNavigationTimerLinksToItsChainWhenItRunsOut) {
  TestFolder disc;
  ASSERT_TRUE(CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr));
  const std::string blue = ToSectors(ReadBytes(kMedia + L"long-a.mkv"));
  const std::string red = ToSectors(ReadBytes(kMedia + L"angle-red.mkv"));
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", WithFirstPlay(VideoManagerIfo({{1, 1, 1, 1}, {1, 2, 1, 1}}),
                                                           {0, {{0x30, 0x02, 0, 0, 0, 0x01, 0, 0}}, {}, {}, {}}));
  FixtureChain timed{{30000}, {1}};
  timed.pre = {{0x52, 0, 0x00, 0x03, 0x00, 0x02, 0, 0}};  // SetNVTMR 3 s, chain 2
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 TitleSetIfo({timed, {{30000}, {1}}}, {}, {1, 2},
                             {{{0, Sectors(blue) - 1}}, {{Sectors(blue), Sectors(blue) + Sectors(red) - 1}}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", blue + red);
  ASSERT_NO_FATAL_FAILURE(PlayDisc(disc));
  Seen seen;
  // Blue for a while first: past 2 s of play the timer has not run out.
  ASSERT_TRUE(WaitUntil([&] { return (seen = Look(0x33, 0x66, 0xCC)).colour > 500 && Pos() >= 2000; }, 15000))
      << Describe(seen);
  EXPECT_TRUE(WaitUntil([&] {
    seen = Look(0xCC, 0x33, 0x33);
    return seen.colour > 500 && PlayState() == 1 && Pos() < 10000;
  }, 15000)) << Describe(seen);
}

}  // namespace
}  // namespace kq::test
