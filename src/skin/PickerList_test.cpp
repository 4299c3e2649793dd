// The skin picker in-process under Wine: what changes the entries does to the
// scroll bar and the selection, and what a click or a key on a card or on
// its web address does, told by the window's own messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/gui/Form.h"
#include "skin/KQSkinList_win.h"

namespace kq {
namespace {

// Puts a real skin list on a small form and records what its three events report, so that a test
// can send window messages and then compare the records with the list's state.
class PickerListControl : public ::testing::Test {
 protected:
  void SetUp() override {
    TForm::CreateArgs a;
    a.ClassName = L"KQPickerListTest";
    a.Bounds = Bounds(40, 40, 10, 10);
    a.ClientWidth = 400;
    a.ClientHeight = 300;
    // An ASSERT that fails here ends the set-up and the test body is not run, so the tests can
    // count on a window.
    ASSERT_TRUE(form_.Create(a));
    ASSERT_TRUE(list_.Create(form_, Bounds(0, 0, 360, 250)));
    list_.OnSelectItem = [this](TControl&, int index) { selected_.push_back(index); };
    list_.OnAcceptItem = [this](TControl&) { ++accepted_; };
    list_.OnURLClick = [this](TControl&, const std::wstring& url) { urls_.push_back(url); };
  }
  void AddSkins(int n) {
    for (int i = 0; i < n; ++i)
      list_.AddItem({L"s" + std::to_wstring(i), nullptr, L"Skin", L"by us", L"1", L"https://example.test/skins", L""});
  }
  // Reads the bar from Windows and not from the list, which shows whether the two agree.
  SCROLLINFO Bar() const {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list_.Handle(), SB_VERT, &si);
    return si;
  }
  int ClientHeight() const { return list_.ClientRect().Height(); }
  LPARAM Point(int x, int y) const { return MAKELPARAM(x, y); }
  // SendMessage returns after the message is handled, so a check can follow at once.
  void Send(UINT msg, WPARAM wp, LPARAM lp) { SendMessageW(list_.Handle(), msg, wp, lp); }

  TForm form_;
  // Declared after the form and therefore destroyed before its parent.
  TKQSkinList list_;
  std::vector<int> selected_;
  std::vector<std::wstring> urls_;
  int accepted_ = 0;
};

TEST_F(PickerListControl, EntriesChangedInOneUpdateSetTheBarOnceAndStayInRange) {
  list_.BeginUpdate();
  AddSkins(20);
  // 1000 is the bar's maximum for an empty list, set at creation; the lock keeps it although 20
  // entries are there.
  EXPECT_EQ(Bar().nMax, 1000) << "no range while the list is locked";
  list_.EndUpdate();
  const int card = list_.CardHeight();
  ASSERT_EQ(card, 100) << "the 92-pixel picture and its margin";
  EXPECT_EQ(Bar().nMax, 20 * card);
  EXPECT_EQ(static_cast<int>(Bar().nPage), ClientHeight());

  EXPECT_FALSE(list_.Delete(-1));
  EXPECT_FALSE(list_.Delete(20));
  EXPECT_EQ(list_.ItemCount(), 20);
  // An index out of range means no card; it isn't moved to the nearest one.
  list_.SetCurrentItem(99);
  EXPECT_EQ(list_.CurrentItem(), -1);

  // Enter without a selection accepts nothing; with one it does.
  Send(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(accepted_, 0);
  list_.SetItemIndex(19);
  EXPECT_EQ(list_.ScrollOffset(), 20 * card - ClientHeight()) << "the last card's bottom on the list's bottom";
  EXPECT_EQ(Bar().nPos, list_.ScrollOffset());
  Send(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(accepted_, 1);
  // Deleting the selected last card: no selection, the offset back in range.
  EXPECT_TRUE(list_.Delete(19));
  EXPECT_EQ(list_.ItemIndex(), -1);
  // The range shrank by one card, so the offset comes down by 100 pixels with it.
  EXPECT_EQ(list_.ScrollOffset(), 19 * card - ClientHeight());

  list_.Clear();
  EXPECT_EQ(list_.ItemCount(), 0);
  EXPECT_EQ(Bar().nMax, 1000);
  EXPECT_EQ(list_.ScrollOffset(), 0);
  // Clear reports the lost selection through the same event as a click.
  EXPECT_EQ(selected_.back(), -1);
  // A negative turn scrolls down. The cast to WORD keeps its sign bits within the high half of the
  // parameter.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(list_.ScrollOffset(), 0) << "nothing to scroll";
}

TEST_F(PickerListControl, TheAddressFiresItsLinkAndNeitherSelectsNorAccepts) {
  AddSkins(3);
  const int card = list_.CardHeight();
  // Measured with the list's own font, so the points below hit the address whatever the text
  // height is on this machine.
  HDC dc = GetDC(list_.Handle());
  int th = 0, tw = 0;
  {
    TCanvas c(dc);
    c.Font.Name = L"Tahoma";
    c.Font.Size = 8;
    th = c.TextHeight(L"M");
    tw = c.TextWidth(L"https://example.test/skins");
  }
  ReleaseDC(list_.Handle(), dc);
  // The first card's bottom equals the card height because nothing is scrolled yet.
  const TPickerRect url = SkinUrlLine(card, list_.ImageWidth(), th, tw);
  const LPARAM onUrl = Point(url.left + 2, url.top + 1), offUrl = Point(url.right + 4, url.top + 1);

  Send(WM_MOUSEMOVE, 0, onUrl);
  EXPECT_EQ(list_.HoverItem(), 0);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, onUrl);
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_EQ(urls_[0], L"https://example.test/skins");
  EXPECT_EQ(list_.ItemIndex(), -1) << "the link click selects nothing";
  Send(WM_LBUTTONDOWN, MK_LBUTTON, offUrl);
  EXPECT_EQ(list_.ItemIndex(), 0);
  // Card 0 is selected by now, so it is the link alone that keeps the double click from accepting.
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, onUrl);
  EXPECT_EQ(accepted_, 0) << "a double click on the link";
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, offUrl);
  EXPECT_EQ(accepted_, 1);
  // The double-click message doesn't fire the link either; only the plain press did.
  EXPECT_EQ(urls_.size(), 1u);

  // Below the last card: no selection.
  list_.SetItemIndex(-1);
  // Five pixels past the third card. The point may lie below the visible area, which a sent
  // message allows.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 3 * card + 5 - list_.ScrollOffset()));
  EXPECT_EQ(list_.ItemIndex(), -1);
  // The arrows stop at the ends.
  list_.SetItemIndex(2);
  Send(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list_.ItemIndex(), 2);
  // Left acts like Up and goes from 2 to 1.
  Send(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(list_.ItemIndex(), 1);
}

}  // namespace
}  // namespace kq
