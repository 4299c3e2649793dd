// The owner-drawn menu when its pictures fail: the skin's check mark that
// cannot be drawn, an item picture that cannot be drawn. The items stay and
// are drawn with their labels; each failure is logged with its own line.
#include "menu/FullPopupMenu_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"

namespace kq {
namespace {

class LogHost : public IFullMenuHost {
 public:
  std::vector<std::wstring> lines;
  TPopupFlags flags;
  TMenuState Snapshot() override { return {}; }
  TPopupFlags& PopupFlags() override { return flags; }
  bool ControlUnderCursor(std::wstring&, std::wstring&) override { return false; }
  void RunCommand(int) override {}
  void ItemClicked(TFullPopupMenu&, const TMenuClick&) override {}
  void LogLine(const std::wstring& line) override { lines.push_back(line); }
  long Count(const std::wstring& line) const { return std::count(lines.begin(), lines.end(), line); }
};

constexpr const wchar_t* kAddItemFailed = L"TFullPopupMenu.AddItem: Failed BMP Get";
constexpr const wchar_t* kAddItemAllFailed = L"TFullPopupMenu.AddItemAll: Failed at BMP Get";

// A checked command item and a checked item of a special menu.
TMenuNode TwoCheckedItems() {
  TMenuNode root, command, special;
  command.Caption = L"Repeat\t R";
  command.Id = 268;
  command.Type = TMenuItemType::Command;
  command.Checked = command.HasBitmap = true;
  special.Caption = L"1. Volume";
  special.Id = 1;
  special.Special = true;
  special.SpecialKind = L"RejimNumKey";
  special.Checked = special.HasBitmap = true;
  root.Items = {command, special};
  return root;
}

// Dark pixels right of the picture column: the label was drawn.
int LabelPixels(const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 22; x < b.Width(); ++x)
      if (b.Pixel(x, y) == 0) ++n;
  return n;
}

class FullPopupMenuPictures : public ::testing::Test {
 protected:
  void TearDown() override { TFullPopupMenu::PostponedBmpsInit(nullptr, nullptr); }
  // Draws every item twice (a repaint), each on its own picture; true when every label shows.
  bool DrawAll(TFullPopupMenu& menu) {
    bool labels = true;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < menu.Items.Count(); ++i) {
        TMenuItem& item = *menu.Items.Items(i);
        TBitmap target(200, 24, 24);
        item.OnDrawItem(item, target.Canvas(), TRect{0, 0, 200, 24}, 0);
        target.ReleaseHandles();
        labels = labels && LabelPixels(target) > 10;
      }
    return labels;
  }
  LogHost host;
};

// A skin that names a check mark it cannot give: both kinds of items keep
// their square (the special one green) and say so once; a skin without a
// check mark is no failure.
TEST_F(FullPopupMenuPictures, ACheckMarkThatCannotBeDrawnLeavesTheItemsAndIsLoggedOnce) {
  const struct {
    bool broken;
    long failures;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.broken ? "broken check mark" : "no check mark");
    host.lines.clear();
    TFullPopupMenu::PostponedBmpsInit(c.broken ? std::make_unique<TBitmap>() : nullptr, nullptr);
    TFullPopupMenu menu(&host);
    menu.Show(TwoCheckedItems());
    ASSERT_EQ(menu.Items.Count(), 2);
    EXPECT_TRUE(DrawAll(menu));
    EXPECT_EQ(host.Count(kAddItemFailed), c.failures);
    EXPECT_EQ(host.Count(kAddItemAllFailed), c.failures);
    EXPECT_TRUE(menu.Visible);
    TMenuItem& special = *menu.Items.Items(1);
    ASSERT_NE(special.Bitmap, nullptr);
    EXPECT_EQ(special.Bitmap->Pixel(8, 8), TColor(0x008000));
    ASSERT_NE(menu.Items.Items(0)->Bitmap, nullptr);
  }
}

// An item whose picture cannot be drawn is still drawn with its label.
TEST_F(FullPopupMenuPictures, AnItemPictureThatCannotBeDrawnIsLoggedAndTheLabelShows) {
  TFullPopupMenu menu(&host);
  TMenuItem item(L"Open file\t Ctrl+O");
  item.Bitmap = std::make_unique<TBitmap>();
  TBitmap target(200, 24, 24);
  menu.OnItemDraw(item, target.Canvas(), TRect{0, 0, 200, 24}, 0);
  target.ReleaseHandles();
  EXPECT_EQ(host.Count(L"TFullPopupMenu.OnItemDraw: Failed to Draw ARect"), 1);
  EXPECT_GT(LabelPixels(target), 10);
  EXPECT_TRUE(menu.Visible);
}

// The picture column: framed with the pen the canvas comes with, inside the
// skin's background colour; the skin's column picture covers frame and all.
TEST_F(FullPopupMenuPictures, ThePictureColumnIsFramedWithTheCanvassPenUnlessTheSkinPaintsIt) {
  constexpr TColor kPen = 0x123456, kBackground = 0x00F0E0, kPicture = 0x0000C0;
  auto colors = std::make_unique<TBitmap>(1, 7, 24);
  for (int n = 0; n < 7; ++n) {
    colors->Canvas().Brush.Color = n == 0 ? kBackground : 0;
    colors->Canvas().FillRect(TRect{0, n, 1, n + 1});
  }
  colors->ReleaseHandles();
  TFullPopupMenu::PostponedBmpsInit(nullptr, std::move(colors));
  TBitmap picture(20, 20, 24);
  picture.Canvas().Brush.Color = kPicture;
  picture.Canvas().FillRect(TRect{0, 0, 20, 20});
  picture.ReleaseHandles();
  const struct {
    bool withPicture;
    TColor edge, inside;
  } cases[] = {{false, kPen, kBackground}, {true, kPicture, kPicture}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withPicture ? "with the skin's picture" : "without a picture");
    TFullPopupMenu menu(&host);
    menu.bmpBG = c.withPicture ? &picture : nullptr;
    TMenuItem item(L"Open file");
    TBitmap target(200, 24, 24);
    target.Canvas().Pen.Color = kPen;
    menu.OnItemDraw(item, target.Canvas(), TRect{0, 0, 200, 24}, 0);
    target.ReleaseHandles();
    for (const POINT p : {POINT{0, 12}, POINT{19, 12}, POINT{10, 0}, POINT{10, 23}})
      EXPECT_EQ(target.Pixel(p.x, p.y), c.edge) << p.x << "," << p.y;
    EXPECT_EQ(target.Pixel(10, 12), c.inside);
    EXPECT_EQ(target.Pixel(21, 1), kBackground) << "right of the column";
  }
}

}  // namespace
}  // namespace kq
