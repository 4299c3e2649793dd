// Quick popups of the control panel's buttons in the running player: the
// subtitle button's list switches the subtitles off by real clicks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

class QuickPopups : public PlayerTest {
 protected:
  DWORD ProcessId() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    return pid;
  }
  // The renderer's subtitle line over the video.
  HWND SubtitleWindow() const { return FindChildOfClass(main_, L"KQRendererText"); }
  HWND OpenMenuOn(HWND control) {
    ClickWindow(control, true);
    HWND menu = nullptr;
    if (!WaitUntil([&] {
          const auto w = ProcessWindows(ProcessId(), L"#32768");
          return !w.empty() && IsWindowVisible(menu = w.front());
        }, 10000))
      return nullptr;
    Sleep(300);  // the menu has drawn itself
    return menu;
  }
};

TEST_F(QuickPopups, TheSubtitleButtonsListSwitchesTheSubtitlesOff) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  const std::wstring clip = session_->Folder().File(L"subbed.mkv");
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), clip.c_str(), FALSE));
  session_->Folder().WriteFile(L"subbed.srt", "1\r\n00:00:00,000 --> 00:10:00,000\r\nA LINE OF SUBTITLES\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  HWND line = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (line = SubtitleWindow()) != nullptr && IsWindowVisible(line); }, 20000))
      << "no subtitles over the video";

  ASSERT_TRUE(BringToFront(main_));
  const HWND button = Find(L"skin.Subtitles.Show").Handle;
  ASSERT_NE(button, nullptr);
  const HWND menu = OpenMenuOn(button);
  ASSERT_NE(menu, nullptr) << "no menu";
  SaveWindowPng(menu, L"Z:\\tmp\\menu44b-subtitle-popup.png");
  // Rows: "- Subtitles #1 -", show subtitles, "None", the file; a separator,
  // the second track's header, its show command and "none found"; a
  // separator, open subtitles, a separator, subtitle options.
  const RECT r = WindowRect(menu);
  const int row = (r.bottom - r.top - 6 - 3 * 3) / 9;
  ASSERT_GT(row, 12);
  Click(POINT{(r.left + r.right) / 2, r.top + 3 + 2 * row + row / 2});
  EXPECT_TRUE(session_->WaitForLog(L"__Disable1"));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(line); }, 10000)) << "the subtitles stayed";
}

}  // namespace
}  // namespace kq::test
