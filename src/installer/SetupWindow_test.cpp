// The wizard under Wine with real input: pages, language, quit question.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/UserDataFolder.h"
#include "support/WindowDriver.h"

namespace kq::setup {
namespace {

// Finds the first child whose class and caption both match exactly and that is visible on screen.
// Controls of a hidden page are therefore not found, and the tests use a null result to show that
// a page is closed.
HWND Child(HWND parent, const std::wstring& cls, const std::wstring& text) {
  struct Find {
    std::wstring cls, text;
    HWND found = nullptr;
  } f{cls, text};
  // The callback captures nothing, so that it converts to the plain function pointer the API
  // takes; the wanted values and the result travel through the LPARAM instead.
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) {
        auto* want = reinterpret_cast<Find*>(p);
        if (test::WindowClass(h) == want->cls && test::WindowText(h) == want->text && IsWindowVisible(h)) {
          want->found = h;
          // FALSE ends the enumeration at the first match, so a later child with the same caption
          // cannot replace it.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// Each test gets a fresh installer process and drives it from outside with real clicks and keys.
// Nothing happens synchronously with the test, so every effect is awaited with WaitUntil before
// the next step relies on it.
class SetupWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removed before the process starts, so that values an earlier run left under this key cannot
    // influence the new one.
    RegistryKey::DeleteKey(HKEY_CURRENT_USER, L"SOFTWARE\\Halvane Team");
    p_ = std::make_unique<test::TestProcess>(test::BuildFolder() + Program(), L"", tmp_.Path());
    form_ = p_->WaitForWindow(L"KQSetupMainForm", 30000);
    ASSERT_NE(form_, nullptr);
    // The window handle exists before the form is shown, and Child accepts only visible controls,
    // so looking for buttons earlier would fail.
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowVisible(form_) != 0; }));
    test::BringToFront(form_);
  }
  // Called from SetUp and not from a constructor, so an override in a derived fixture takes
  // effect.
  virtual std::wstring Program() const { return L"KQ_Setup.exe"; }
  // The text of the process's message box, empty while it shows none (the
  // text is the box's item 0xFFFF).
  std::wstring MessageBoxText(HWND* box = nullptr) const {
    // #32770 is the system's dialog class, which message boxes use; the first such window of the
    // process is taken.
    for (HWND h : test::ProcessWindows(p_->Id(), L"#32770")) {
      if (box) *box = h;
      return test::WindowText(GetDlgItem(h, 0xFFFF));
    }
    return {};
  }
  // Waits for the quit question. The handle is looked up afresh on each poll, and the result is
  // null when no such window exists at the last look.
  HWND Question() {
    HWND q = nullptr;
    test::WaitUntil([&] {
      auto v = test::ProcessWindows(p_->Id(), L"KQSetupQuestion");
      q = v.empty() ? nullptr : v[0];
      return q && IsWindowVisible(q);
    });
    return q;
  }
  // Members are destroyed in reverse order, so the process object goes before the folder it was
  // started with.
  test::TestFolder tmp_;
  std::unique_ptr<test::TestProcess> p_;
  HWND form_ = nullptr;
};

TEST_F(SetupWizard, ClientSizeCaptionAndPagesFollowTheButtons) {
  RECT rc;
  GetClientRect(form_, &rc);
  // These are kWidth and kHeight of the form: the client area has the fixed size and the frame is
  // added around it.
  EXPECT_EQ(rc.right, 529);
  EXPECT_EQ(rc.bottom, 331);
  EXPECT_EQ(test::WindowText(form_), L"Corvalyn Setup");  // Wine's user language is English
  HWND settings = Child(form_, L"Button", L"Settings");
  ASSERT_NE(settings, nullptr);
  test::ClickWindow(settings);
  // The settings page: the generated association boxes and the folder.
  ASSERT_TRUE(test::WaitUntil([&] { return Child(form_, L"Button", L"Back") != nullptr; }));
  EXPECT_NE(Child(form_, L"Button", L"Associate video files with Corvalyn"), nullptr);
  EXPECT_NE(Child(form_, L"Button", L"On the desktop"), nullptr);
  // Another language renames every control.
  test::ClickWindow(Child(form_, L"Button", L"Back"));
  // The language labels belong to the logo page, so finding one again proves that Back has
  // returned there.
  ASSERT_TRUE(test::WaitUntil([&] { return Child(form_, L"Static", L"Deutsch") != nullptr; }));
  test::ClickWindow(Child(form_, L"Static", L"Deutsch"));
  // ApplyLanguage names the Install button before it sets the form's caption. Once the new caption
  // is seen, the button can be checked below without another wait.
  EXPECT_TRUE(test::WaitUntil([&] { return test::WindowText(form_) == L"Corvalyn-Setup"; }));
  EXPECT_NE(Child(form_, L"Button", L"Installieren"), nullptr);
}

TEST_F(SetupWizard, EscapeAsksBeforeQuittingAndNoKeepsTheWindow) {
  test::PressKey(VK_ESCAPE);
  HWND q = Question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(test::WindowText(q), L"Corvalyn");
  test::ClickWindow(Child(q, L"Button", L"No"));
  // The first question must be gone before the second is asked for, or Question could return the
  // old window.
  ASSERT_TRUE(test::WaitUntil([&] { return test::ProcessWindows(p_->Id(), L"KQSetupQuestion").empty(); }));
  EXPECT_TRUE(IsWindow(form_));
  test::ClickWindow(Child(form_, L"Button", L"Cancel"));
  q = Question();
  ASSERT_NE(q, nullptr);
  test::ClickWindow(Child(q, L"Button", L"Yes"));
  ASSERT_TRUE(p_->WaitForExit(20000));
  EXPECT_EQ(p_->ExitCode(), 7u);  // cancelled
}

TEST_F(SetupWizard, ARelativeInstallFolderIsRefusedAndTheWindowStays) {
  test::ClickWindow(Child(form_, L"Button", L"Settings"));
  ASSERT_TRUE(test::WaitUntil([&] { return Child(form_, L"Button", L"Back") != nullptr; }));
  HWND edit = test::FindChildOfClass(form_, L"Edit");
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(test::ClickIntoField(edit));
  test::PressKey(VK_END);
  // The length is read once, before the first key, and gives one Backspace per character, working
  // backwards from the end of the field.
  for (size_t i = test::WindowText(edit).size(); i > 0; --i) test::PressKey(VK_BACK);
  test::TypeText(L"Corvalyn Player");
  // Typed keys arrive asynchronously; clicking Install too soon would test a half-written path.
  ASSERT_TRUE(test::WaitUntil([&] { return test::WindowText(edit) == L"Corvalyn Player"; }));
  test::ClickWindow(Child(form_, L"Button", L"Install"));
  HWND box = nullptr;
  std::wstring said;
  ASSERT_TRUE(test::WaitUntil([&] { return !(said = MessageBoxText(&box)).empty(); }, 10000));
  EXPECT_NE(said.find(L"\"Corvalyn Player\" is not a full folder path"), std::wstring::npos) << test::WindowText(box);
  // Posted, so that the test does not wait inside the box's own handling; the command ends the box
  // as its OK button would.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // The form is disabled while its message box is up, so the button check below has to wait for
  // the box to go.
  ASSERT_TRUE(test::WaitUntil([&] { return test::ProcessWindows(p_->Id(), L"#32770").empty(); }));
  // Nothing ran: the window and its buttons are as they were.
  EXPECT_TRUE(IsWindowEnabled(Child(form_, L"Button", L"Install")));
  // False here means that the process is still running after half a second, so the refusal did not
  // end the wizard.
  EXPECT_FALSE(p_->WaitForExit(500));
  test::ClickWindow(Child(form_, L"Button", L"Cancel"));
  HWND q = Question();
  ASSERT_NE(q, nullptr);
  test::ClickWindow(Child(q, L"Button", L"Yes"));
  ASSERT_TRUE(p_->WaitForExit(20000));
}

// The language labels are underlined while the mouse is over them, and
// only then.
TEST_F(SetupWizard, LabelsAreUnderlinedUnderTheMouse) {
  // The logo starts at y = 8, so a point at y = 5 lies above it and touches no control.
  POINT away{5, 5};  // the form's own background
  ClientToScreen(form_, &away);
  test::Click(away);  // the pointer is first in the form
  // Covers both font pairs: Deutsch goes from normal to underlined, while English, the chosen
  // language, goes from bold to bold underlined.
  for (const wchar_t* text : {L"Deutsch", L"English"}) {
    HWND label = Child(form_, L"Static", text);
    ASSERT_NE(label, nullptr) << Utf16ToUtf8(text);
    const POINT c = test::Center(label);
    test::MoveMouse(away);
    // Gives the form time to drop an earlier underline, because this picture is the reference for
    // both comparisons.
    Sleep(500);
    const test::ScreenImage plain = test::GrabWindow(form_);
    // Walks the pointer there in fifths of the distance, as a hand would; a label 100 pixels away
    // is reached by 20, 40, 60, 80 and 100.
    for (int i = 1; i <= 5; ++i) test::MoveMouse(POINT{away.x + (c.x - away.x) * i / 5, away.y + (c.y - away.y) * i / 5});
    EXPECT_TRUE(test::WaitUntil([&] { return test::GrabWindow(form_).Pixels != plain.Pixels; }))
        << Utf16ToUtf8(text);
    test::MoveMouse(away);
    EXPECT_TRUE(test::WaitUntil([&] { return test::GrabWindow(form_).Pixels == plain.Pixels; }))
        << Utf16ToUtf8(text);
  }
}

// The flags of the labels and the logo as drawn: a pixel of the German flag's
// three stripes, then the logo's icon in blue, for Japanese in its wine red,
// and back in blue for another language.
TEST_F(SetupWizard, FlagsBesideTheLabelsAndJapaneseHasItsOwnLogo) {
  HWND german = Child(form_, L"Static", L"Deutsch");
  ASSERT_NE(german, nullptr);
  RECT r;
  GetWindowRect(german, &r);
  // A flag is 20 pixels wide with a gap of 4 before its label, hence 24, and is centred on the
  // label with a height of 14. Rows 2, 6 and 11 of those 14 fall into the top, middle and bottom
  // stripe.
  const int flagX = r.left - 24, flagY = (r.top + r.bottom - 14) / 2;
  EXPECT_EQ(test::ScreenPixel({flagX + 10, flagY + 2}), RGB(0, 0, 0));
  EXPECT_EQ(test::ScreenPixel({flagX + 10, flagY + 6}), RGB(0xDD, 0, 0));
  EXPECT_EQ(test::ScreenPixel({flagX + 10, flagY + 11}), RGB(0xFF, 0xCE, 0));
  EXPECT_TRUE(test::SaveShot(form_, L"setup-logo-page-flags.png"));

  // The logo is 440 wide, centred in 529 and drawn from y = 8, so its left edge is at 44 and the
  // sampled point is (79, 93) in the client area.
  POINT icon{(529 - 440) / 2 + 35, 8 + 85};  // inside the logo's rounded square
  ClientToScreen(form_, &icon);
  // Compares channels with a margin instead of expecting one exact colour.
  auto bluish = [&] {
    const COLORREF c = test::ScreenPixel(icon);
    return GetBValue(c) > GetRValue(c) + 60;
  };
  auto reddish = [&] {
    const COLORREF c = test::ScreenPixel(icon);
    return GetRValue(c) > GetBValue(c) + 40 && GetRValue(c) > GetGValue(c) + 60;
  };
  EXPECT_TRUE(bluish());
  test::ClickWindow(Child(form_, L"Static", L"Japanese"));
  EXPECT_TRUE(test::WaitUntil(reddish)) << std::hex << test::ScreenPixel(icon);
  EXPECT_TRUE(test::SaveShot(form_, L"setup-logo-page-japanese.png"));
  test::ClickWindow(Child(form_, L"Static", L"English"));
  EXPECT_TRUE(test::WaitUntil(bluish)) << std::hex << test::ScreenPixel(icon);
}

// The licence line's link opens the licence text, and again goes back.
TEST_F(SetupWizard, LicenceLinkShowsTheLicenceAndGoesBack) {
  HWND line = nullptr;
  EnumChildWindows(
      form_,
      [](HWND h, LPARAM p) {
        if (test::WindowClass(h) != L"KQSetupHrefLabel") return TRUE;
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&line));
  ASSERT_NE(line, nullptr);
  // The link is the blue part of the line: its middle.
  auto linkPoint = [&](POINT& at) {
    const test::ScreenImage img = test::GrabWindow(line);
    RECT blue{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x)
        if (img.At(x, y) == RGB(0, 0, 255)) blue = {std::min<LONG>(blue.left, x), std::min<LONG>(blue.top, y),
                                                    std::max<LONG>(blue.right, x), std::max<LONG>(blue.bottom, y)};
    // The right edge starts at -1 and only a blue pixel raises it, so a negative value means that
    // none was found.
    if (blue.right < 0) return false;
    RECT wr;
    GetWindowRect(line, &wr);
    at = {wr.left + (blue.left + blue.right) / 2, wr.top + (blue.top + blue.bottom) / 2};
    return true;
  };
  POINT at{};
  ASSERT_TRUE(test::WaitUntil([&] { return linkPoint(at); }));
  test::Click(at);
  HWND licence = nullptr;
  ASSERT_TRUE(test::WaitUntil([&] {
    // Cleared on each poll so that only the latest enumeration counts. The rich edit exists from
    // the start, hence the visibility test in the callback.
    licence = nullptr;
    EnumChildWindows(
        form_,
        [](HWND h, LPARAM p) {
          if (_wcsicmp(test::WindowClass(h).c_str(), L"RichEdit50W") != 0 || !IsWindowVisible(h)) return TRUE;
          *reinterpret_cast<HWND*>(p) = h;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&licence));
    return licence != nullptr;
  }));
  EXPECT_NE(Child(form_, L"Button", L"Back"), nullptr);
  EXPECT_EQ(Child(form_, L"Static", L"Deutsch"), nullptr);  // the logo page is hidden
  EXPECT_TRUE(test::SaveShot(form_, L"setup-licence.png"));
  // The licence line keeps its place on the licence page, so the same point hits the link again.
  test::Click(at);
  EXPECT_TRUE(test::WaitUntil([&] { return !IsWindowVisible(licence); }));
  EXPECT_NE(Child(form_, L"Static", L"Deutsch"), nullptr);
  EXPECT_NE(Child(form_, L"Button", L"Settings"), nullptr);
}

// A window of the player's class that never closes.
class HungPlayer {
 public:
  HungPlayer() {
    // A window's messages go to the thread that created it, so the window needs a thread of its
    // own with a message loop.
    thread_ = std::thread([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"CorvalynFront";
      RegisterClassW(&wc);
      hwnd_ = CreateWindowW(L"CorvalynFront", L"hung", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                            nullptr);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Only WM_APP itself ends the loop. The installer's player command is WM_APP + 2504, which
        // goes on to DefWindowProcW and has no effect.
        if (msg.message == WM_APP) break;
        DispatchMessageW(&msg);
      }
      // Done on this thread, because only the creating thread may destroy a window; the class can
      // be unregistered once its window is gone.
      DestroyWindow(hwnd_);
      UnregisterClassW(L"CorvalynFront", wc.hInstance);
    });
    while (!hwnd_) Sleep(10);
  }
  ~HungPlayer() {
    PostMessageW(hwnd_, WM_APP, 0, 0);
    // A std::thread must be joined before it is destroyed, or the program terminates.
    thread_.join();
  }

 private:
  std::thread thread_;
  std::atomic<HWND> hwnd_{nullptr};
};

TEST_F(SetupWizard, CancelEndsTheWaitForARunningPlayerAndTheLogIsKept) {
  test::UserDataFolder user;  // the default install folder, where the log stays
  HungPlayer player;
  test::ClickWindow(Child(form_, L"Button", L"Install"));
  // InsButtonClick disables the button before it calls Install, so a disabled button shows that
  // the run has begun.
  ASSERT_TRUE(test::WaitUntil([&] { return !IsWindowEnabled(Child(form_, L"Button", L"Install")); }, 10000));
  Sleep(1500);  // well into the wait
  EXPECT_TRUE(p_->Running());
  test::ClickWindow(Child(form_, L"Button", L"Cancel"));
  // By default a running player gets 30 seconds to close. An exit within this shorter limit can
  // therefore only come from the click on Cancel.
  ASSERT_TRUE(p_->WaitForExit(15000)) << "Cancel did not end the wait";
  EXPECT_EQ(p_->ExitCode(), 7u);
  std::string log;
  ASSERT_TRUE(ReadFileBytes(user.File(L"KQ_Ins.log"), log));
  EXPECT_NE(log.find("Найдено окно \"CorvalynFront\""), std::string::npos) << log;
  EXPECT_NE(log.find("Установка не удалась (код 7)"), std::string::npos) << log;
}

// The installer built without its payload: Install fails with a message that
// says why and where the log is, and the run ends with the payload's code.
class SetupWizardWithoutPayload : public SetupWizard {
 protected:
  std::wstring Program() const override { return L"setup_without_payload.exe"; }
};

TEST_F(SetupWizardWithoutPayload, InstallSaysThereAreNoProgramFiles) {
  test::UserDataFolder user;  // the default install folder, where the log stays
  test::ClickWindow(Child(form_, L"Button", L"Install"));
  HWND box = nullptr;
  std::wstring said;
  ASSERT_TRUE(test::WaitUntil([&] { return !(said = MessageBoxText(&box)).empty(); }, 20000));
  EXPECT_NE(said.find(L"The installer holds no program files."), std::wstring::npos) << said;
  EXPECT_NE(said.find(L"The log of this run is in " + user.File(L"KQ_Ins.log")), std::wstring::npos) << said;
  // InsButtonClick is blocked in the message box; closing the box lets it destroy the form and the
  // process end with Install's code.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(p_->WaitForExit(20000));
  EXPECT_EQ(p_->ExitCode(), 4u);
  std::string log;
  ASSERT_TRUE(ReadFileBytes(user.File(L"KQ_Ins.log"), log));
  EXPECT_NE(log.find("Error: FILES86 не найден"), std::string::npos) << log;
  EXPECT_FALSE(FileExists(user.File(L"KQ.exe")));
}

}  // namespace
}  // namespace kq::setup
