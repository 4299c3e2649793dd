// The built-in skin on a window of its own, driven with real input: its
// colours on screen, the play button, the seek bar and the volume slider.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ZipReader.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

class SkinWindow : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void Start() {
    EnableTestHooks();
    app_ = std::make_unique<TestProcess>(BuildFolder() + L"KQSkinDemo.exe");
    form_ = app_->WaitForWindow(L"KQSkinDemoForm");
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; }));
    ASSERT_TRUE(BringToFront(form_));
    ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Handle != nullptr; }));
  }
  void TearDown() override {
    if (app_ && app_->Running()) {
      PostMessageW(form_, WM_CLOSE, 0, 0);
      EXPECT_TRUE(app_->WaitForExit(10000));
      EXPECT_EQ(app_->ExitCode(), 0u);
    }
  }
  ControlInfo Find(const std::wstring& name) {
    const FormState s = DescribeForm(form_);
    const ControlInfo* c = s.Find(name);
    return c ? *c : ControlInfo{};
  }
  std::wstring Status() { return WindowText(Find(L"lblStatus").Handle); }
  // A number of the state line ("pos=123").
  long long Field(const std::wstring& key) {
    const std::wstring s = L" " + Status();
    const size_t at = s.find(L" " + key + L"=");
    return at == std::wstring::npos ? -1 : std::stoll(s.substr(at + key.size() + 2));
  }
  POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // The shipped audio pack unpacked into "Skins\\<name>", each member
  // through `edit` (its name and bytes) first.
  void UnpackAudioPack(const std::wstring& name,
                       const std::function<void(const std::wstring&, std::string&)>& edit) {
    const std::wstring folder = BuildFolder() + L"Skins\\" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    ZipReader zip;
    ASSERT_TRUE(zip.OpenFile(BuildFolder() + L"Skins\\Rurez Audio.kqs"));
    for (size_t i = 0; i < zip.Members().size(); ++i) {
      std::string bytes;
      ASSERT_TRUE(zip.Extract(i, bytes));
      ASSERT_NO_FATAL_FAILURE(edit(zip.Members()[i].name, bytes));
      const std::wstring path = folder + L"\\" + zip.Members()[i].name;
      HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(f, INVALID_HANDLE_VALUE);
      DWORD n = 0;
      WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
      CloseHandle(f);
    }
  }
  // Adds `attrs` after the first occurrence of `after` in interface.xml.
  static void AddAttrs(const std::wstring& member, std::string& bytes, const std::string& after,
                       const std::string& attrs) {
    if (member != L"interface.xml") return;
    const size_t at = bytes.find(after);
    ASSERT_NE(at, std::string::npos) << after;
    bytes.insert(at + after.size(), " " + attrs);
  }

  std::unique_ptr<TestProcess> app_;
  HWND form_ = nullptr;
};

constexpr COLORREF kGround = RGB(0x1A, 0x1D, 0x23);

TEST_F(SkinWindow, ShowsTheSkinColoursInBorderCaptionAndControlPanel) {
  HWND caption = Find(L"KQCaption").Handle, panel = Find(L"pnControl").Handle;
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(panel, nullptr);
  const POINT captionGap = At(caption, 24, 12), panelGap = At(panel, 200, 35);
  const RECT wr = WindowRect(form_);
  const POINT rim{wr.left + 1, wr.top + 200};
  ASSERT_TRUE(WaitUntil([&] {
    return ScreenPixel(captionGap) == kGround && ScreenPixel(panelGap) == kGround &&
           ScreenPixel(rim) == RGB(0x34, 0x3A, 0x46);
  })) << std::hex << ScreenPixel(captionGap) << " " << ScreenPixel(panelGap) << " " << ScreenPixel(rim);
  // The play button's face is the accent blue.
  const POINT play = At(Find(L"skin.App.SuperPlay").Handle, 8, 16);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(play) == RGB(0x3D, 0x8B, 0xFD); })) << std::hex << ScreenPixel(play);
  EXPECT_TRUE(SaveWindowPng(form_, BuildFolder() + L"skin-window.png"));
}

TEST_F(SkinWindow, ClickingPlayStartsTheClipAndDraggingTheSeekBarSeeks) {
  HWND play = Find(L"skin.App.SuperPlay").Handle;
  ASSERT_NE(play, nullptr);
  MoveMouse(Center(play));
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.App.SuperPlay").Has(L"hovered"); }));
  Click(Center(play), true);  // the right button shows the press but runs nothing
  Click(Center(play));
  ASSERT_TRUE(WaitUntil([&] { return Field(L"loaded") == 1 && Field(L"playing") == 1; })) << Status();
  EXPECT_NE(Status().find(L"cmd=102"), std::wstring::npos) << Status();
  ASSERT_TRUE(WaitUntil([&] { return Field(L"pos") > 0; })) << "the clip does not run: " << Status();
  // The caption's title follows on the next tick.
  EXPECT_TRUE(WaitUntil([&] {
    return Find(L"skin.text.{TITLE}").Line.find(L"text=Generated clip - KQ") != std::wstring::npos;
  })) << Find(L"skin.text.{TITLE}").Line;

  const ControlInfo seeker = Find(L"skin.seeker");
  const int w = seeker.Bounds.right - seeker.Bounds.left;
  ASSERT_GT(w, 100);
  // A drag seeks live and the release seeks to where it ends.
  Drag(At(seeker.Handle, 60, 18), At(seeker.Handle, w / 2, 18));
  ASSERT_TRUE(WaitUntil([&] { return Field(L"seeks") >= 2; })) << Status();
  const long long want = (w / 2 - 12) * 7'200'000LL / (w - 24);
  ASSERT_TRUE(WaitUntil([&] { return Field(L"pos") >= want && Field(L"pos") < want + 5000; }))
      << Status() << " want " << want;
  // The bar follows: its painted position is the player's.
  EXPECT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Number(L"pos") >= want; }));
  SaveWindowPng(form_, BuildFolder() + L"skin-window-playing.png");
}

TEST_F(SkinWindow, ClickOnTheVolumeSliderSetsTheVolumeFromX) {
  HWND slider = Find(L"skin.slider").Handle;
  ASSERT_NE(slider, nullptr);
  Click(At(slider, 40, 7));
  EXPECT_TRUE(WaitUntil([&] { return Field(L"vol") == 52; })) << Status();  // (40 - 4) * 100 div 68
  Click(At(slider, 75, 7));
  EXPECT_TRUE(WaitUntil([&] { return Field(L"vol") == 100; })) << Status();
}

// A skin text is a grip of its panel: both buttons' presses are handed on
// to the control panel's handling; the left release still runs its link.
TEST_F(SkinWindow, APressOnASkinTextGoesToItsPanelToo) {
  const HWND text = Find(L"skin.text.Position.Switch./{DUR}").Handle;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Field(L"grips"), 0);
  Click(Center(text));
  EXPECT_TRUE(WaitUntil([&] { return Field(L"grips") == 1 && Field(L"cmd") == 108; })) << Status();
  Click(Center(text), true);
  EXPECT_TRUE(WaitUntil([&] { return Field(L"grips") == 2; })) << Status();
  // A press on a button is not a grip.
  Click(Center(Find(L"skin.PList.Save").Handle));
  ASSERT_TRUE(WaitUntil([&] { return Field(L"cmd") == 261; })) << Status();
  EXPECT_EQ(Field(L"grips"), 2);
}

TEST_F(SkinWindow, BorderAnswersTheHitTestAndInsetsTheContent) {
  const ControlInfo holder = Find(L"BrandBorderHolder");
  EXPECT_EQ(holder.Bounds.left, 5);
  EXPECT_EQ(holder.Bounds.top, 3);
  EXPECT_EQ(holder.Bounds.right - holder.Bounds.left, 590);
  EXPECT_EQ(holder.Bounds.bottom - holder.Bounds.top, 442);
  const RECT wr = WindowRect(form_);
  const int fw = wr.right - wr.left;
  struct Case {
    int x, y;
    LRESULT want;
  } cases[] = {{3, 3, HTTOPLEFT}, {3, 100, HTLEFT}, {100, 100, HTCLIENT}, {fw - 6, 100, HTCLIENT},
               {fw - 5, 100, HTRIGHT}, {fw - 10, 3, HTTOPRIGHT}, {100, 447, HTBOTTOM}};
  for (const Case& c : cases) {
    const LRESULT got = SendMessageW(form_, WM_NCHITTEST, 0, MAKELPARAM(wr.left + c.x, wr.top + c.y));
    EXPECT_EQ(got, c.want) << c.x << "," << c.y;
  }
}

TEST_F(SkinWindow, FallbackButtonPostsItsCommandOnlyForALeftClickInside) {
  HWND hb = Find(L"hbPlay").Handle;
  ASSERT_NE(hb, nullptr);
  Click(Center(hb), true);
  const RECT r = WindowRect(hb);
  // Pressed, then the pointer leaves before the release: nothing is posted.
  Drag(Center(hb), {r.right + 40, r.bottom + 40}, 5);
  // A volume click behind it: once it shows, anything the drag posted would have come.
  Click(At(Find(L"skin.slider").Handle, 40, 7));
  ASSERT_TRUE(WaitUntil([&] { return Field(L"vol") == 52; })) << Status();
  EXPECT_EQ(Field(L"cmd"), 0) << Status();
  Click(Center(hb));
  ASSERT_TRUE(WaitUntil([&] { return Field(L"cmd") == 100; })) << Status();
  EXPECT_EQ(Field(L"loaded"), 0);  // only command 100 came, never the play command of another control
}

// Packs from "Skins": the shipped audio skin loads; a damaged pack and a
// name leaving the folder fall back to the built-in skin.
TEST_F(SkinWindow, PacksComeFromTheSkinsFolderAndDamagedOnesFallBack) {
  const std::wstring broken = BuildFolder() + L"Skins\\Broken.kqs";
  HANDLE f = CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(f, "PK\x03\x04 damaged", 12, &n, nullptr);
  CloseHandle(f);
  struct Case {
    const wchar_t* name;
    const wchar_t* pack;
    COLORREF playFace;
  } cases[] = {{L"Rurez Audio.kqs", L"pack=file", RGB(0x1F, 0xB8, 0xA6)},
               {L"Broken.kqs", L"pack=builtin", RGB(0x3D, 0x8B, 0xFD)},
               {L"..\\KQSkinDemo.exe", L"pack=builtin", RGB(0x3D, 0x8B, 0xFD)}};
  for (const Case& c : cases) {
    TearDown();
    SetEnvironmentVariableW(L"KQ_SKIN_NAME", c.name);
    Start();
    SetEnvironmentVariableW(L"KQ_SKIN_NAME", nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Status().find(c.pack) != std::wstring::npos; })) << c.name << ": " << Status();
    HWND play = Find(L"skin.App.SuperPlay").Handle;
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(At(play, 8, 16)) == c.playFace; }))
        << c.name << std::hex << " " << ScreenPixel(At(play, 8, 16));
  }
  DeleteFileW(broken.c_str());
}

// A pack in a folder whose caption title is centred: on the whole window
// while it is short, squeezed between the caption buttons when long.
TEST_F(SkinWindow, CentredTitleSqueezesBetweenTheCaptionButtons) {
  ASSERT_NO_FATAL_FAILURE(UnpackAudioPack(L"CenterTitle", [](const std::wstring& member, std::string& bytes) {
    AddAttrs(member, bytes, "text=\"{TITLE}\"", "align=\"center\"");
  }));
  struct Case {
    const wchar_t* title;
    bool squeezed;
  } cases[] = {{L"Short", false}, {L"A very long title of a clip that will never fit between the caption buttons of "
                                   L"this window, however wide it may be made", true}};
  for (const Case& c : cases) {
    TearDown();
    SetEnvironmentVariableW(L"KQ_SKIN_NAME", L"CenterTitle");
    SetEnvironmentVariableW(L"KQ_DEMO_TITLE", c.title);
    Start();
    SetEnvironmentVariableW(L"KQ_SKIN_NAME", nullptr);
    SetEnvironmentVariableW(L"KQ_DEMO_TITLE", nullptr);
    ASSERT_NE(Status().find(L"pack=file"), std::wstring::npos) << Status();
    const RECT wr = WindowRect(form_);
    const int half = (wr.right - wr.left) / 2;
    const bool placed = WaitUntil([&] {
      const RECT b = Find(L"skin.text.{TITLE}").Bounds;
      return c.squeezed ? b.left == 70 && b.right == 590 - 70
                        : std::abs((b.left + b.right) / 2 - half) <= 1 && b.right - b.left < 200;
    });
    const RECT b = Find(L"skin.text.{TITLE}").Bounds;
    EXPECT_TRUE(placed) << c.title << ": " << b.left << ".." << b.right;
  }
}

// A press of the middle button while the right one marks a range on the
// seek bar ends the marking; moving on with the right button held marks again.
TEST_F(SkinWindow, AMiddlePressEndsASeekBarMarking) {
  Click(Center(Find(L"skin.App.SuperPlay").Handle));
  ASSERT_TRUE(WaitUntil([&] { return Field(L"loaded") == 1; })) << Status();
  const HWND seeker = Find(L"skin.seeker").Handle;
  auto marking = [&] { return Find(L"skin.seeker").Number(L"marking"); };
  ASSERT_EQ(marking(), 0) << Find(L"skin.seeker").Line;
  ButtonDown(At(seeker, 60, 12), Button::Right);
  for (int x = 70; x <= 140; x += 10) MoveMouse(At(seeker, x, 12));
  ASSERT_TRUE(WaitUntil([&] { return marking() == 1; }, 10000)) << Find(L"skin.seeker").Line;
  ButtonDown(At(seeker, 140, 12), Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return marking() == 0; }, 10000)) << Find(L"skin.seeker").Line;
  ButtonUp(At(seeker, 140, 12), Button::Middle);
  MoveMouse(At(seeker, 150, 12));
  EXPECT_TRUE(WaitUntil([&] { return marking() == 1; }, 10000)) << Find(L"skin.seeker").Line;
  ButtonUp(At(seeker, 150, 12), Button::Right);
  EXPECT_TRUE(WaitUntil([&] { return marking() == 0; }, 10000)) << Find(L"skin.seeker").Line;
}

// The seek bar keeps the bitmap font its element names and draws its labels
// in the system font `tickfont` names, when installed, at `tickfontsz`; the
// built-in pack names neither (Tahoma at 7 points).
TEST_F(SkinWindow, TheSeekBarTakesTheFontsItsElementNames) {
  const ControlInfo builtIn = Find(L"skin.seeker");
  EXPECT_EQ(builtIn.Number(L"font"), 0) << builtIn.Line;
  EXPECT_EQ(builtIn.Number(L"ticksize"), 7) << builtIn.Line;
  EXPECT_NE(builtIn.Line.find(L"tickfont=Tahoma"), std::wstring::npos) << builtIn.Line;
  struct Case {
    const wchar_t* pack;
    std::string attrs;
    int font, size;
    const wchar_t* tickFont;
  } cases[] = {
      {L"SeekerFont", "font=\"Digits\" tickfont=\"Marlett\" tickfontsz=\"9\"", 1, 9, L"tickfont=Marlett"},
      // A font that is not installed keeps Tahoma; a size that is no number is 7.
      {L"SeekerNoFont", "tickfont=\"No Such Face\" tickfontsz=\"big\"", 0, 7, L"tickfont=Tahoma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.pack).string());
    ASSERT_NO_FATAL_FAILURE(UnpackAudioPack(c.pack, [&c](const std::wstring& member, std::string& bytes) {
      AddAttrs(member, bytes, "type=\"Seeker\"", c.attrs);
    }));
    TearDown();
    SetEnvironmentVariableW(L"KQ_SKIN_NAME", c.pack);
    Start();
    SetEnvironmentVariableW(L"KQ_SKIN_NAME", nullptr);
    ASSERT_NE(Status().find(L"pack=file"), std::wstring::npos) << Status();
    const ControlInfo seeker = Find(L"skin.seeker");
    EXPECT_EQ(seeker.Number(L"font"), c.font) << seeker.Line;
    EXPECT_EQ(seeker.Number(L"ticksize"), c.size) << seeker.Line;
    EXPECT_NE(seeker.Line.find(c.tickFont), std::wstring::npos) << seeker.Line;
    std::error_code ec;
    std::filesystem::remove_all(BuildFolder() + L"Skins\\" + c.pack, ec);
  }
}

}  // namespace
}  // namespace kq::test
