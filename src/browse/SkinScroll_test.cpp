// The large list and its scroll bar in-process under Wine: the bar's
// setters and skin, the list's creation state, its selection events and
// the bar driving the rows shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/SkinScroll_win.h"
#include "browse/VirtualList_win.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"

namespace kq {
namespace {

std::unique_ptr<TForm> MakeForm() {
  auto f = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"KQTestForm";
  a.Bounds = Bounds(50, 50, 10, 10);
  a.ClientWidth = 400;
  a.ClientHeight = 300;
  EXPECT_TRUE(f->Create(a));
  return f;
}

TEST(SkinScroll, SettersKeepThePositionInsideTheLength) {
  auto form = MakeForm();
  auto* bar = form->Own(new TSkinScroll);
  ASSERT_TRUE(bar->Create(*form));
  EXPECT_EQ(bar->Height(), 200);
  EXPECT_EQ(bar->Length(), 100);
  EXPECT_EQ(bar->SmallChange(), 1);
  EXPECT_EQ(bar->LargeChange(), 5);
  EXPECT_EQ(bar->ScrollSpeed(), 100);
  int changes = 0;
  bar->OnChenge = [&](TControl&) { ++changes; };
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetLength(40);  // below the position: the position follows
  EXPECT_EQ(bar->Position(), 40);
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(changes, 3);
  bar->SetLargeChange(0);
  bar->SetSmallChange(-3);
  EXPECT_EQ(bar->LargeChange(), 1);
  EXPECT_EQ(bar->SmallChange(), 1);
  bar->SetScrollSpeed(70);
  EXPECT_EQ(bar->Interval(), 70);
}

TEST(SkinScroll, ASkinSetsTheCellAndTheBarsWidth) {
  auto form = MakeForm();
  auto* bar = form->Own(new TSkinScroll);
  ASSERT_TRUE(bar->Create(*form));
  int changes = 0;
  bar->OnChenge = [&](TControl&) { ++changes; };
  TBitmap skin(100, 40, 24);
  ASSERT_TRUE(bar->SetSkinBitmap(skin));  // cells of width / 5 by height / 2
  EXPECT_EQ(bar->SkinWidth(), 20);
  EXPECT_EQ(bar->SkinHeight(), 20);
  EXPECT_EQ(bar->Width(), 20);
  EXPECT_EQ(bar->SkinBMP().Width(), 100);
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(bar->SetSkinBitmapEx(skin, 12, 17));
  EXPECT_EQ(bar->Width(), 12);
  EXPECT_FALSE(bar->SetSkinBitmapEx(skin, 21, 17)) << "five cells wider than the picture";
  EXPECT_FALSE(bar->SetSkinBitmap(TBitmap()));
  EXPECT_EQ(bar->Width(), 12);
  // Laid out wider, it stays one cell wide.
  bar->SetBounds(0, 0, 80, 200);
  EXPECT_EQ(bar->Width(), 12);
}

TEST(VirtualListBox, CreationStateAndSelectionEvents) {
  auto form = MakeForm();
  auto* list = form->Own(new TVirtualListBox);
  ASSERT_TRUE(list->Create(*form, Bounds(0, 0, 250, 150), 20));
  EXPECT_EQ(list->ItemsCount(), 3);
  EXPECT_TRUE(list->ShowSign);
  EXPECT_TRUE(list->WheelScroll);
  EXPECT_EQ(list->SelectedColor, MakeColor(0, 0x80, 0xC0));
  EXPECT_EQ(list->Font.Color, clRed);
  EXPECT_EQ(list->Font.Size, 12);
  EXPECT_EQ(list->SignFont.Color, clLime);
  TSkinScroll& bar = list->Scroll();
  EXPECT_EQ(bar.SmallChange(), 8);
  EXPECT_EQ(bar.LargeChange(), 16);
  EXPECT_EQ(bar.ScrollSpeed(), 70);

  list->ShowSign = false;
  list->SetItemsCount(30);
  const int visible = 150 / list->ItemHeight();
  ASSERT_LT(visible, 30);
  EXPECT_TRUE(bar.Visible());
  EXPECT_EQ(bar.Length(), (30 - visible) * 8);
  std::vector<int> seen;  // the row as each event sees it: before, then after
  list->OnItemIndexChanged = [&](TControl&) { seen.push_back(list->ItemIndex()); };
  list->OnItemIndexChange = [&](TControl&) { seen.push_back(list->ItemIndex()); };
  list->SetItemIndex(20);
  EXPECT_EQ(seen, (std::vector<int>{0, 20}));
  EXPECT_EQ(bar.Position(), (20 - visible + 1) * 8) << "the bar does not follow the selection";
  seen.clear();
  list->SetItemIndex(20);
  list->SetItemIndex(99);
  EXPECT_EQ(seen, (std::vector<int>{20, 29}));
  list->SetItemsCount(2);  // fewer rows than fit: no bar
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST(VirtualListBox, TheBarsArrowShowsTheNextRow) {
  auto form = MakeForm();
  auto* list = form->Own(new TVirtualListBox);
  ASSERT_TRUE(list->Create(*form, Bounds(0, 0, 250, 200), 20));
  list->ShowSign = false;
  list->SetItemsCount(40);
  ShowWindow(form->Handle(), SW_SHOWNOACTIVATE);
  TSkinScroll& bar = list->Scroll();
  const int h = bar.Height();
  ASSERT_GT(h, 2 * bar.SkinHeight());
  const LPARAM downArrow = MAKELPARAM(5, h - 5);
  SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, downArrow);
  SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, downArrow);
  EXPECT_EQ(bar.Position(), 8);
  EXPECT_EQ(list->TopRow(), 1);
  EXPECT_EQ(list->ItemIndex(), 0) << "scrolling moved the selection";
  // The right button on the track puts the thumb's middle there.
  const LPARAM nearEnd = MAKELPARAM(5, h - bar.SkinHeight() - 2);
  SendMessageW(bar.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, nearEnd);
  SendMessageW(bar.Handle(), WM_RBUTTONUP, 0, nearEnd);
  EXPECT_EQ(bar.Position(), bar.Length());
  EXPECT_EQ(list->TopRow(), bar.Length() / 8);
}

// The list acts on its own keys first; OnKeyDown then sees the row already
// moved, and a handler that takes the key cannot stop the move. A list
// without Home and End keys leaves its row but still reports the key.
TEST(VirtualListBox, OwnKeysComeBeforeTheKeyEvent) {
  struct Case {
    WORD key;
    bool homeEnd;
    int row;  // after the key, from row 5 of 20
  };
  const Case cases[] = {{VK_DOWN, true, 6}, {VK_UP, true, 4},  {VK_HOME, true, 0},
                        {VK_END, true, 19}, {VK_HOME, false, 5}, {VK_END, false, 5}};
  auto form = MakeForm();
  auto* list = form->Own(new TVirtualListBox);
  ASSERT_TRUE(list->Create(*form, Bounds(0, 0, 250, 200), 20));
  list->SetItemsCount(20);
  for (const Case& c : cases) {
    list->HomeEndKeys = c.homeEnd;
    list->SetItemIndex(5);
    int seenRow = -1;
    WORD seenKey = 0;
    list->OnKeyDown = [&](TControl&, WORD& key, TShiftState) {
      seenRow = list->ItemIndex();
      seenKey = key;
      key = 0;
    };
    SendMessageW(list->Handle(), WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(list->ItemIndex(), c.row) << "key " << c.key << " homeEnd " << c.homeEnd;
    EXPECT_EQ(seenRow, c.row) << "OnKeyDown ran before the list's move, key " << c.key;
    EXPECT_EQ(seenKey, c.key);
  }
  // Enter is the double click, run before OnKeyDown too.
  std::vector<std::string> order;
  list->OnDblClick = [&](TControl&) { order.push_back("dblclick"); };
  list->OnKeyDown = [&](TControl&, WORD&, TShiftState) { order.push_back("keydown"); };
  SendMessageW(list->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"dblclick", "keydown"}));
}

// A press on a list whose parent is hidden neither selects a row nor takes
// the focus.
TEST(VirtualListBox, APressWhileTheParentIsHiddenIsIgnored) {
  auto form = MakeForm();
  auto* panel = form->Own(new TPanel);
  ASSERT_TRUE(panel->Create(*form, {Bounds(0, 0, 300, 250), TAlign::None, L"", false, false}));
  auto* list = panel->Own(new TVirtualListBox);
  ASSERT_TRUE(list->Create(*panel, Bounds(0, 0, 250, 200), 20));
  list->ShowSign = false;
  list->SetItemsCount(6);
  ShowWindow(form->Handle(), SW_SHOW);
  const int h = list->ItemHeight();
  SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 2 * h + h / 2));
  SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 2 * h + h / 2));
  ASSERT_EQ(list->ItemIndex(), 2);
  ASSERT_EQ(GetFocus(), list->Handle()) << "a press on the shown list takes no focus here";
  SetFocus(form->Handle());
  panel->Hide();
  SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 4 * h + h / 2));
  SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 4 * h + h / 2));
  EXPECT_EQ(list->ItemIndex(), 2) << "the press selected a row of the hidden panel";
  EXPECT_NE(GetFocus(), list->Handle());
}

}  // namespace
}  // namespace kq
