// The file-information window in the running player: command 60 opens it
// for the playing entry with the file's real facts, real keys and clicks
// copy rows, the right-click menu copies everything, another entry refills
// it and a second request for the same entry closes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kNext = 254, kFileInfo = 60;

void EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

// "12.34 KB": the size text the window shows for a file of this size.
std::wstring KiloBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d);
  wchar_t text[64];
  swprintf(text, 64, L"%.2f KB", static_cast<double>(d.nFileSizeLow) / 1024.0);
  return text;
}

class FileInfo : public PlayerTest {
 protected:
  void SetUp() override {
    StartPlayer(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteBool(L"Playlist.Repeat", false);
      p.WriteString(L"OnOpen.SearchForNewFiles", L"0");  // the next entry is the list's, not the folder's
    }, kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"clip.mp4\r\n\r\n");
  }
  // Command 60 as the program's own (other programs may not send it).
  void Info() { TestCommand(kFileInfo); }
  std::wstring LogTail() {
    const std::wstring log = session_->Log();
    return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  }
  HWND InfoWindow() {
    const auto w = ProcessWindows(ProcessId(), L"KQInfo");
    return w.empty() ? nullptr : w.front();
  }
  DWORD ProcessId() {
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    return pid;
  }
  ControlInfo Grid(HWND info) {
    const FormState s = DescribeForm(info);
    const ControlInfo* g = s.Find(L"sgInfo");
    return g ? *g : ControlInfo{};
  }
  // The open menu's item (of three), clicked.
  bool ClickMenuItem(int index) {
    HWND menu = nullptr;
    if (!WaitUntil([&] {
          const auto w = ProcessWindows(ProcessId(), L"#32768");
          return !w.empty() && (menu = w.front()) != nullptr;
        }, 10000))
      return false;
    Sleep(300);  // the menu takes the mouse once it has drawn itself
    SaveShot(menu, L"file-info-copy-menu");
    const RECT r = WindowRect(menu);
    const int item = (r.bottom - r.top - 6) / 3;
    Click(POINT{(r.left + r.right) / 2, r.top + 3 + item * index + item / 2});
    return true;
  }
  // Right click on the grid, then the menu's second item ("Copy all").
  std::wstring CopyAllThroughTheMenu(HWND info) {
    EmptyTheClipboard();
    const ControlInfo g = Grid(info);
    EXPECT_TRUE(BringToFront(info));
    Click(Center(g.Handle), true);
    EXPECT_TRUE(ClickMenuItem(1)) << "no menu";
    EXPECT_TRUE(WaitUntil([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }, 10000));
    return ClipboardText();
  }
};

TEST_F(FileInfo, CommandOpensTheGridWithTheFilesFactsCopiesRowsRefillsAndCloses) {
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv")));

  Info();
  HWND info = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (info = InfoWindow()) != nullptr; }, 20000)) << "no information window\n" << Narrow(LogTail());
  EXPECT_TRUE(WaitUntil([&] { return WindowText(info) == L"File information"; }, 10000)) << Narrow(WindowText(info));
  ASSERT_TRUE(WaitUntil([&] { return Grid(info).Number(L"rows") > 15; }, 10000));
  EXPECT_TRUE(session_->WaitForLog(L"FileInfo: Calling RetrieveInfo"));

  // Everything, through the right-click menu.
  const std::wstring all = CopyAllThroughTheMenu(info);
  const std::wstring path = kMedia + L"long-a.mkv";
  for (const std::wstring& want :
       {L"Location: " + path + L"\r\n", std::wstring(L"File name: long-a.mkv\r\n"),
        L"File size: " + KiloBytes(path) + L" (", std::wstring(L"Duration: 0:00:3"),
        std::wstring(L"Frame size: 160 x 120 ("), std::wstring(L"Stream: Audio #1\r\n"),
        std::wstring(L"Stream: Audio #2\r\n"), std::wstring(L"Cover: not available\r\n")})
    EXPECT_NE(all.find(want), std::wstring::npos) << Narrow(want) << " in\n" << Narrow(all);

  // Keys: Home and Ctrl+C copy the first value; Shift+Down twice copies
  // three rows as parameter and value.
  const ControlInfo g = Grid(info);
  ASSERT_TRUE(BringToFront(info));
  Click(POINT{Center(g.Handle).x, WindowRect(g.Handle).top + 4 + g.Number(L"rowh") / 2});
  PressKey(VK_HOME);
  EmptyTheClipboard();
  PressKey('C', true);
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == path + L"\r\n"; }, 10000)) << Narrow(ClipboardText());
  PressKey(VK_DOWN, false, false, true);
  PressKey(VK_DOWN, false, false, true);
  EmptyTheClipboard();
  PressKey('C', true);
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText().rfind(L"Location: " + path + L"\r\nFile name: long-a.mkv\r\n", 0) == 0; },
                        10000))
      << Narrow(ClipboardText());
  // A click on the second row and Ctrl+C: its value alone.
  Click(POINT{Center(g.Handle).x, WindowRect(g.Handle).top + 4 + g.Number(L"rowh") * 3 / 2});
  EmptyTheClipboard();
  PressKey('C', true);
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == L"long-a.mkv\r\n"; }, 10000)) << Narrow(ClipboardText());

  const std::filesystem::path shots = std::filesystem::path(BuildFolder()) / ".." / ".." / "shots";
  std::filesystem::create_directories(shots);
  RedrawWindow(info, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(SaveWindowPng(info, (shots / "kq-file-info.png").wstring()));

  // The next entry plays: the open window closes and opens again by itself
  // with the new file's facts.
  EXPECT_TRUE(PostMessageW(main_, WM_KQTESTCOMMAND, kNext, 0));
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"clip.mp4"), 30000)) << Narrow(LogTail());
  const HWND first = info;
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(first) || !IsWindowVisible(first); }, 20000)) << "the first window stayed";
  ASSERT_TRUE(WaitUntil([&] { return (info = InfoWindow()) != nullptr && info != first; }, 20000))
      << "not opened again\n" << Narrow(LogTail());
  std::wstring second;
  EXPECT_TRUE(WaitUntil(
      [&] {
        second = CopyAllThroughTheMenu(info);
        return second.find(L"File name: clip.mp4") != std::wstring::npos;
      },
      30000))
      << Narrow(second);
  EXPECT_NE(second.find(L"Frame size: 320 x 240 ("), std::wstring::npos) << Narrow(second);
  EXPECT_EQ(ProcessWindows(ProcessId(), L"KQInfo").size(), 1u) << "one window";

  // The same request again closes it.
  Info();
  EXPECT_TRUE(WaitUntil([&] { return InfoWindow() == nullptr; }, 10000)) << "the window stayed";
  EXPECT_FALSE(IsWindow(info) && IsWindowVisible(info));
}

// A cover inside the tags: its picture row, and "Save cover" through the
// menu and the save dialog writes it as a bitmap of its colour.
TEST_F(FileInfo, CoverShowsAsAPictureRowAndSavesAsABitmap) {
  // A playlist of the covered tone alone, nothing playing: the selection's entry.
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"covered\\tone-cover.mp3\r\n\r\n"));
  Info();
  HWND info = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (info = InfoWindow()) != nullptr; }, 20000)) << "no information window\n" << Narrow(LogTail());
  ControlInfo g;
  ASSERT_TRUE(WaitUntil([&] { return (g = Grid(info)).Number(L"picture") > 0; }, 10000)) << Narrow(Grid(info).Line);
  // 300 x 300 scaled into the value column.
  EXPECT_EQ(g.Number(L"picturew"), g.Number(L"pictureh"));
  EXPECT_GT(g.Number(L"picturew"), 100);
  EXPECT_TRUE(session_->WaitForLog(L"ProcessInfo: Cover(image/jpeg, 300/300)"));
  const std::wstring all = CopyAllThroughTheMenu(info);
  for (const wchar_t* want : {L"Cover: available\r\n", L"Cover MIME type: image/jpeg\r\n", L"Cover type: Cover (front)\r\n",
                              L"Cover data: \r\n", L"Title: Test Tone\r\n"})
    EXPECT_NE(all.find(want), std::wstring::npos) << Narrow(want) << " in\n" << Narrow(all);

  // The cover row selected by the keys, a right click on its picture, then
  // the menu's third item.
  ASSERT_TRUE(BringToFront(info));
  ClickWindow(g.Handle);
  PressKey(VK_HOME);
  for (int i = 0; i < g.Number(L"picture"); ++i) PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Grid(info).Number(L"row") == g.Number(L"picture"); }));
  g = Grid(info);
  const RECT gr = WindowRect(g.Handle);
  const int pictureTop = gr.top + 2 + (g.Number(L"picture") - g.Number(L"top")) * g.Number(L"rowh");
  Click(POINT{gr.left + (gr.right - gr.left) / 2 + 20, pictureTop + 10}, true);
  ASSERT_TRUE(ClickMenuItem(2)) << "no menu";  // "Save cover..."
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return !(ProcessWindows(ProcessId(), L"#32770")).empty(); }, 20000)) << "no save dialog";
  dialog = ProcessWindows(ProcessId(), L"#32770").front();
  const std::wstring target = session_->Folder().File(L"front-cover");
  ASSERT_TRUE(BringToFront(dialog));
  TypeText(target);
  PressKey(VK_RETURN);
  const std::wstring written = target + L".bmp";
  ASSERT_TRUE(WaitUntil([&] { return GetFileAttributesW(written.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000))
      << Narrow(session_->Log().substr(session_->Log().size() > 2000 ? session_->Log().size() - 2000 : 0));
  EXPECT_TRUE(session_->WaitForLog(L"formInfo: Save Cover: " + written));
  std::string bmp;
  ASSERT_TRUE(WaitUntil([&] { return (bmp = ReadBytes(written)).size() > 300 * 300 * 3; }, 10000)) << bmp.size();
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  const auto* head = reinterpret_cast<const BITMAPFILEHEADER*>(bmp.data());
  const auto* bi = reinterpret_cast<const BITMAPINFOHEADER*>(bmp.data() + sizeof(BITMAPFILEHEADER));
  EXPECT_EQ(bi->biWidth, 300);
  EXPECT_EQ(bi->biHeight < 0 ? -bi->biHeight : bi->biHeight, 300);
  const auto* px = reinterpret_cast<const unsigned char*>(bmp.data()) + head->bfOffBits +
                   150 * ((300 * bi->biBitCount / 8 + 3) & ~3) + 150 * (bi->biBitCount / 8);
  EXPECT_NEAR(px[2], 0xD0, 16);
  EXPECT_NEAR(px[1], 0x60, 16);
  EXPECT_NEAR(px[0], 0x20, 16);
}

}  // namespace
}  // namespace kq::test
