// The skip-list and subtitle dialogs beyond their main paths: the skip
// list's switches rule the marking keys at once, its save button proposes
// the clip's own file on a right click, and the subtitle position grid
// stays free once the dialog has overridden an ASS file's own styles.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "e2e/PlaybackDialogsFixture.h"
#include "support/DialogDriver.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

class PlaybackDialogsMore : public PlaybackDialogs {};

// Alt+E: emptied time edits are filled from the position by a middle click;
// a right click on Save proposes "clip.skip"; the auto-save switch checked
// here makes the next range marked by the keys land in "clip.skip" without
// the settings being reopened.
TEST_F(PlaybackDialogsMore, SkipListSwitchesRuleTheMarkingKeysAndSaveProposesTheClipsFile) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  const std::wstring clip = Clip(L"long-5min.mkv", L"clip.mkv");
  const std::wstring skip = session_->Folder().File(L"clip.skip");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(BringToFront(main_));
  PressKey('E', false, true);
  HWND dlg = Dialog(L"TfrmAutoSeek");
  ASSERT_NE(dlg, nullptr) << "Alt+E showed no skip-list dialog";

  HWND hh = Control(dlg, L"edtHH"), ss = Control(dlg, L"edtSS");
  ASSERT_NE(hh, nullptr);
  ClickWindow(Control(dlg, L"btnCls"));
  ASSERT_TRUE(WaitUntil([&] { return WindowText(hh).empty() && WindowText(ss).empty(); }, 15000));
  // Text on the clipboard, as an earlier copy leaves it: the middle click
  // must not paste it into the edit.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    const std::wstring junk = L"Location: elsewhere";
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (junk.size() + 1) * sizeof(wchar_t))) {
      memcpy(GlobalLock(mem), junk.c_str(), (junk.size() + 1) * sizeof(wchar_t));
      GlobalUnlock(mem);
      SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
  }
  ClickButton(Center(ss), Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(hh) == L"00" && WindowText(ss).size() == 2; }, 15000))
      << "a middle click did not fill the edits: " << Narrow(WindowText(hh)) << ":" << Narrow(WindowText(ss));

  ClickWindow(Control(dlg, L"btnSave"), true);
  HWND save = WaitForDialog(ProcessId(), L"Save opening/ending settings", 15000);
  ASSERT_NE(save, nullptr) << "a right click on Save showed no save dialog";
  HWND name = FileNameEdit(save);
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(name) == L"clip.skip"; }, 15000)) << Narrow(WindowText(name));
  EXPECT_TRUE(AnswerDialog(save, IDCANCEL));
  EXPECT_FALSE(std::filesystem::exists(skip));

  ClickWindow(Control(dlg, L"cbAutoSaveOE"));
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));

  // Start and end marks two seconds apart make one range, saved at once.
  TestCommand(162);
  Sleep(2500);
  TestCommand(163);
  // The file shows up before its keys are written: wait for the range.
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(skip).find("E=1") != std::string::npos; }, 10000))
      << "the marked range was not auto-saved: " << ReadBytes(skip);
  const std::string text = ReadBytes(skip);
  EXPECT_NE(text.find("[OE1]"), std::string::npos) << text;
  EXPECT_NE(text.find("E=1"), std::string::npos) << text;
}

// An ASS file places its own lines, so the position grid starts disabled;
// any change of the look (here the font dialog, even cancelled) frees it,
// and once applied the override holds: the grid is free when the dialog
// opens again.
TEST_F(PlaybackDialogsMore, SubtitlePositionGridStaysFreeOnceTheStylesAreOverridden) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  const std::wstring clip = Clip(L"long-5min.mkv", L"clip.mkv");
  session_->Folder().WriteFile(L"clip.ass",
                               "[Script Info]\r\nTitle: x\r\n\r\n[Events]\r\n"
                               "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                               "Dialogue: 0,0:00:00.00,0:04:00.00,Default,,0,0,0,,ASS LINE\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  HWND line = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (line = FindChildOfClass(main_, L"KQRendererText")) && IsWindowVisible(line); },
                        20000));
  const auto open = [&] {
    EXPECT_TRUE(BringToFront(main_));
    PressKey('S', false, false, true);
    return Dialog(L"TfrSubtitles");
  };
  HWND subs = open();
  ASSERT_NE(subs, nullptr) << "Shift+S showed no subtitle options";
  HWND rb1 = Control(subs, L"rb1");
  ASSERT_NE(rb1, nullptr);
  EXPECT_FALSE(IsWindowEnabled(rb1)) << "the grid is free for an ASS file's own placement";
  Shot(subs, "kq-subtitle-options-ass.png");

  ClickWindow(Control(subs, L"bSubs1Font"));
  HWND font = WaitForDialog(ProcessId(), L"Font");
  ASSERT_NE(font, nullptr) << "no font dialog";
  EXPECT_TRUE(AnswerDialog(font, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(rb1) != FALSE; }, 15000)) << "a look change left the grid off";
  ClickWindow(Control(subs, L"btnOk"));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(subs) || !IsWindowVisible(subs); }, 10000));

  subs = open();
  ASSERT_NE(subs, nullptr) << "Shift+S showed no subtitle options the second time";
  rb1 = Control(subs, L"rb1");
  ASSERT_NE(rb1, nullptr);
  EXPECT_TRUE(IsWindowEnabled(rb1)) << "the applied override was forgotten";
  Shot(subs, "kq-subtitle-options-ass-overridden.png");
  ASSERT_TRUE(BringToFront(subs));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(subs) || !IsWindowVisible(subs); }, 10000));
}

}  // namespace
}  // namespace kq::test
