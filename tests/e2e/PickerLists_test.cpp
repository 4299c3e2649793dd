// The first-start dialog's skin and language pickers as a new user meets
// them: skin cards with large previews, scrolled by the wheel, the scroll
// bar and the arrow keys, the card under the mouse lit and its web address
// picked out; language cards with their flags; the chosen card's skin kept.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/SettingsWindow.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

size_t DistinctColours(const RECT& r) {
  const ScreenImage img = GrabScreen(r);
  return std::set<DWORD>(img.Pixels.begin(), img.Pixels.end()).size();
}

POINT At(HWND list, int x, int y) {
  POINT p{x, y};
  ClientToScreen(list, &p);
  return p;
}

int State(HWND dlg, const wchar_t* list, const wchar_t* key) {
  const FormState s = DescribeForm(dlg);
  const auto* c = s.Find(list);
  return c ? c->Number(key) : INT_MIN;
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 8 && std::abs(GetGValue(a) - GetGValue(b)) < 8 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 8;
}

class PickerLists : public SettingsWindowTest {};

TEST_F(PickerLists, FirstStartCardsScrollLightUpAndKeepTheChosenSkin) {
  PortablePlayerFolder folder;
  for (const wchar_t* dir : {L"Skins", L"Skins\\Alpha", L"Skins\\Beta", L"Skins\\Gamma"})
    CreateDirectoryW(folder.File(dir).c_str(), nullptr);
  for (const std::string name : {"Alpha", "Beta", "Gamma"}) {
    const std::wstring dir = L"Skins\\" + std::wstring(name.begin(), name.end()) + L"\\";
    folder.WriteFile(dir + L"interface.xml", "<SKIN/>");
    folder.WriteFile(dir + L"skininfo.txt",
                     "SkinTitle=" + name + " skin\r\nSkinAuthor=Tests\r\nSkinVer=0.1\r\nSkinCmt=A plain test skin\r\n");
  }
  // A language of another program version, with its flag and its updater.
  folder.WriteFile(L"Langs\\Deutsch.txt",
                   "LangName=Deutsch\r\nLangVer=1.0\r\nLangFlagCode=1\r\nLangAuthor=Tester\r\nLangUpdatedBy=Someone\r\n");
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND dlg = WaitForStartOpts(kq);
  ASSERT_NE(dlg, nullptr) << "no first-start dialog";
  FormState s = DescribeForm(dlg);
  ASSERT_TRUE(s.Ok());
  ASSERT_NE(s.Find(L"SknLst"), nullptr);
  ASSERT_NE(s.Find(L"LngLst"), nullptr);
  const HWND skins = s.Find(L"SknLst")->Handle, langs = s.Find(L"LngLst")->Handle;
  EXPECT_EQ(s.Find(L"SknLst")->Number(L"count"), 4);
  // A 200 x 150 preview and its margin make the card.
  const int card = s.Find(L"SknLst")->Number(L"card");
  ASSERT_EQ(card, 158);
  RECT client{};
  GetClientRect(skins, &client);
  const int maxOffset = 4 * card - client.bottom;
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));

  // The built-in card's preview fills its 200 x 150 place.
  const POINT pic = At(skins, 4, card / 2 - 75);
  EXPECT_TRUE(WaitUntil([&] { return DistinctColours({pic.x + 10, pic.y + 10, pic.x + 190, pic.y + 140}) > 20; }, 15000))
      << "no preview";
  EXPECT_TRUE(Shot(dlg, L"first-start-pickers.png"));

  // The card under the mouse takes the hover colour; its address the link state.
  MoveMouse(At(skins, 300, card + 40));
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"hover") == 1; }, 15000));
  EXPECT_TRUE(WaitUntil([&] {
    return Near(ScreenPixel(At(skins, client.right - 3, card + 2)), GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
  }, 15000)) << "the hovered card keeps its ground";
  EXPECT_EQ(State(dlg, L"SknLst", L"link"), -1);
  // The built-in card's address: two text lines above its bottom, right of the picture.
  const int th = 13;  // Tahoma 8 at 96 dpi
  MoveMouse(At(skins, 200 + 16, card - 2 * th - 8 + th / 2));
  EXPECT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"link") == 0; }, 15000)) << "the web address under the mouse";
  EXPECT_EQ(State(dlg, L"SknLst", L"hover"), 0);
  EXPECT_TRUE(Shot(dlg, L"first-start-pickers-hover.png"));

  // The wheel: 53 pixels a notch, back again, never above the top.
  const POINT middle = At(skins, 300, 100);
  Wheel(middle, -1);
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"offset") == 53; }, 15000));
  Wheel(middle, 2);
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"offset") == 0; }, 15000));
  // The scroll bar's down arrow: one card.
  const RECT wr = WindowRect(skins);
  Click({wr.right - 9, wr.bottom - 9});
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"offset") == card; }, 15000));

  // A click selects the card under it; the arrows walk and keep the selection in view.
  Click(At(skins, 300, 60));
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"index") == 1; }, 15000));
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"index") == 3; }, 15000));
  EXPECT_EQ(State(dlg, L"SknLst", L"offset"), maxOffset) << "the last card's bottom on the list's bottom";
  PressKey(VK_DOWN);
  PressKey(VK_UP);
  ASSERT_TRUE(WaitUntil([&] { return State(dlg, L"SknLst", L"index") == 2; }, 15000));
  EXPECT_EQ(State(dlg, L"SknLst", L"offset"), 2 * card) << "the card's top on the list's top";

  // Languages: two cards fit, so the wheel leaves them; each has its flag.
  EXPECT_EQ(State(dlg, L"LngLst", L"count"), 2);
  const int langCard = State(dlg, L"LngLst", L"card");
  ASSERT_GT(langCard, 30);
  Wheel(At(langs, 100, 20), -1);
  Sleep(300);
  EXPECT_EQ(State(dlg, L"LngLst", L"offset"), 0);
  // Deutsch first (black top band of its flag), then English (red cross).
  EXPECT_TRUE(Near(ScreenPixel(At(langs, 4 + 7, 4 + 2)), RGB(20, 20, 20)));
  EXPECT_TRUE(Near(ScreenPixel(At(langs, 4 + 7, langCard + 4 + 5)), RGB(206, 17, 38)));
  EXPECT_TRUE(Near(ScreenPixel(At(langs, 4 + 2, langCard + 4 + 2)), RGB(255, 255, 255)));
  EXPECT_TRUE(Shot(dlg, L"first-start-pickers-scrolled.png"));

  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));
  PressKey(VK_RETURN);
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr) << "Return did not start the player";
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000));
  EXPECT_EQ(StoredPref(folder.File(L"KQ.xml"), L"FrontEnd.Skin"), L"Beta");
}

}  // namespace
}  // namespace kq::test
