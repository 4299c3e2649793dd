#include "menu/FullPopupMenu_win.h"

#include <chrono>
#include <utility>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/StdControls.h"

namespace kq {
namespace {

std::unique_ptr<TBitmap> g_checkBitmap;  // "Menu.Checked"
std::unique_ptr<TBitmap> g_colorImage;   // "Color.Menu"

constexpr int kPicColumn = 20;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kGreen = 0x008000;

// A 16 x 16 picture filled with one colour.
std::unique_ptr<TBitmap> FilledPicture(TColor fill) {
  auto bmp = std::make_unique<TBitmap>(16, 16, 24);
  if (bmp->Empty()) return nullptr;
  TCanvas& c = bmp->Canvas();
  c.Brush.Color = fill;
  c.FillRect(TRect{0, 0, 16, 16});
  return bmp;
}

// The skin's check mark into an item's picture; false when the skin names
// one that cannot be drawn (none at all: checked items go without a mark).
bool DrawCheck(TBitmap& target) {
  if (!g_checkBitmap) return true;
  return target.Canvas().DrawTransparent(0, 0, *g_checkBitmap, clLime);
}

}  // namespace

TPopupFlags PopupFlags;
bool QuickVideoMenuShown = false;
std::function<void(TFullPopupMenu& menu, const TMenuClick& click)> SpecialItemHandler;

TColor MenuColor(int n) {
  static const TColor defaults[7] = {0xFFFFFF, 0x000000, static_cast<TColor>(GetSysColor(COLOR_GRAYTEXT)),
                                     0x9F563D, 0x000000, 0xF3D1C5, 0xD2D2D2};
  if (n < 0 || n > 6) return 0;
  if (g_colorImage && !g_colorImage->Empty() && n < g_colorImage->Height()) return g_colorImage->Pixel(0, n);
  return defaults[n];
}

TFullPopupMenu::TFullPopupMenu(IFullMenuHost* host) : host_(host) { OwnerDraw = true; }
TFullPopupMenu::~TFullPopupMenu() = default;

void TFullPopupMenu::PostponedBmpsInit(std::unique_ptr<TBitmap> checked, std::unique_ptr<TBitmap> colors) {
  g_checkBitmap = std::move(checked);
  if (g_checkBitmap) {
    g_checkBitmap->Transparent = true;
    g_checkBitmap->TransparentColor = clLime;
  }
  g_colorImage = std::move(colors);
}

const TBitmap* TFullPopupMenu::CheckBitmap() { return g_checkBitmap.get(); }

void TFullPopupMenu::OnItemMeasure(TMenuItem& item, TCanvas& canvas, int& width, int& height) {
  canvas.Font.Name = L"Segoe UI";
  width = canvas.TextWidth(item.Caption) + 42;
  height = item.IsSeparator() ? 3 : canvas.TextHeight(item.Caption) + 7;
}

void TFullPopupMenu::OnItemDraw(TMenuItem& item, TCanvas& canvas, const TRect& r, std::uint8_t state) {
  Visible = true;
  canvas.Brush.Color = MenuColor(0);
  canvas.FillRect(r);
  // The picture column's frame takes the canvas's pen as it comes.
  canvas.Rectangle(TRect{r.Left, r.Top, r.Left + kPicColumn, r.Bottom});
  if (bmpBG && !bmpBG->Empty()) canvas.StretchDraw(TRect{r.Left, r.Top, r.Left + kPicColumn, r.Bottom}, *bmpBG, false);
  canvas.Font.Color = MenuColor(1);
  if ((state & odSelected) && item.Enabled) {
    canvas.Pen.Color = MenuColor(3);
    canvas.Brush.Color = MenuColor(5);
    canvas.Rectangle(r);
    canvas.Font.Color = MenuColor(4);
  }
  canvas.Font.Name = L"Segoe UI";
  if (item.Bitmap) {
    item.Bitmap->ReleaseHandles();
    const bool drawn = item.Bitmap->Transparent
                           ? canvas.DrawTransparent(r.Left + 2, r.Top + 2, *item.Bitmap, item.Bitmap->TransparentColor)
                           : canvas.Draw(r.Left + 2, r.Top + 2, *item.Bitmap);
    // The item goes on without its picture.
    if (!drawn) Log(L"TFullPopupMenu.OnItemDraw: Failed to Draw ARect");
  }
  if (item.IsSeparator()) {
    canvas.Brush.Color = MenuColor(6);
    canvas.FillRect(TRect{r.Left + kPicColumn, r.Top + 1, r.Right, r.Bottom - 1});
    return;
  }
  const size_t tab = item.Caption.find(L'\t');
  const std::wstring label = tab == std::wstring::npos ? item.Caption : item.Caption.substr(0, tab);
  const std::wstring key = tab == std::wstring::npos ? std::wstring() : item.Caption.substr(tab + 1);
  if (state & odSelected) SelectedLabel = label;
  if (!item.Enabled) canvas.Font.Color = MenuColor(2);
  canvas.SetTransparentText(true);
  canvas.TextOut(r.Left + 22, r.Top + 3, label);
  if (!key.empty()) canvas.TextOut(r.Right - canvas.TextWidth(key) - 5, r.Top + 3, key);
  if (item.Count() > 0) {
    // The submenu arrow in the text's colour (the system's is clipped away).
    const int x = r.Right - 10, cy = (r.Top + r.Bottom) / 2;
    canvas.Brush.Color = canvas.Font.Color;
    for (int i = 0; i < 4; ++i) canvas.FillRect(TRect{x + i, cy - 3 + i, x + i + 1, cy + 4 - i});
  }
}

void TFullPopupMenu::UpdatePic(TMenuItem& item, int id) {
  if (!bmpPics || bmpPics->Empty() || !item.Bitmap || id < 0) return;
  TBitmap cell;
  if (!cell.CopyFrom(*bmpPics, (id / 5) * 17, (id % 5) * 17, 16, 16)) return;
  item.Bitmap->Canvas().Draw(0, 0, cell);
  item.Bitmap->ReleaseHandles();
}

void TFullPopupMenu::MakePicture(TMenuItem& item, const TItemPicture& pic) {
  // A plain square without a mark or a cell is all transparent: nothing to draw.
  if (!pic.Has || item.Bitmap || (!pic.Special && !pic.Checked && pic.Picture < 0)) return;
  // Command items: the bare check mark over a transparent white square;
  // special-menu items: the mark on a green square.
  auto bmp = FilledPicture(pic.Special ? kGreen : kWhite);
  bool made = bmp != nullptr;
  if (bmp) {
    bmp->Transparent = !pic.Special;
    bmp->TransparentColor = kWhite;
    if (pic.Checked || pic.Special) made = DrawCheck(*bmp);
    item.Bitmap = std::move(bmp);
    if (pic.Picture >= 0) UpdatePic(item, pic.Picture);
  }
  // The item stays, with what could be drawn.
  if (!made)
    Log(pic.Special ? L"TFullPopupMenu.AddItemAll: Failed at BMP Get" : L"TFullPopupMenu.AddItem: Failed BMP Get");
}

void TFullPopupMenu::Log(const wchar_t* line) {
  if (host_) host_->LogLine(line);
}

void TFullPopupMenu::AddNodes(TMenuItem& parent, const TMenuNode& node) {
  for (const TMenuNode& n : node.Items) {
    auto mi = std::make_unique<TMenuItem>(n.Caption);
    mi->HelpContext = n.Id;
    mi->Tag = n.Tag;
    mi->Name = n.Name;
    mi->Checked = n.Checked;
    mi->Enabled = n.Enabled;
    mi->RadioItem = n.RadioGroup != 0;
    // Pictures are made when the item is first drawn: most items sit in
    // submenus that are never opened, and a picture costs a bitmap and a DC.
    const TItemPicture pic{n.HasBitmap, n.Special, n.Checked, n.Picture};
    mi->OnMeasureItem = [this](TMenuItem& s, TCanvas& c, int& w, int& h) { OnItemMeasure(s, c, w, h); };
    if (!n.PlainLook)
      mi->OnDrawItem = [this, pic, tried = false](TMenuItem& s, TCanvas& c, const TRect& r, std::uint8_t st) mutable {
        // Once: a picture that failed is not tried (and logged) at every repaint.
        if (!std::exchange(tried, true)) MakePicture(s, pic);
        OnItemDraw(s, c, r, st);
      };
    const bool handled = n.Special || (n.Type != TMenuItemType::None && n.Id != kMenuTextId);
    if (handled && !n.IsSeparator()) {
      TMenuClick click{n.Type, n.Id, n.Tag, n.Caption, n.Special, n.SpecialKind, n.Name};
      mi->OnClick = [this, click](TMenuItem&) {
        if (host_) host_->ItemClicked(*this, click);
      };
    }
    TMenuItem* added = parent.Add(std::move(mi));
    if (!n.Items.empty()) AddNodes(*added, n);
  }
}

namespace {
void CollectChecked(const TMenuNode& n, std::wstring& out) {
  for (const TMenuNode& c : n.Items) {
    if (c.Checked && !c.IsSeparator()) {
      const size_t tab = c.Caption.find(L'\t');
      out += (out.empty() ? L"" : L"|") + c.Caption.substr(0, tab);
    }
    CollectChecked(c, out);
  }
}
}  // namespace

std::wstring TFullPopupMenu::CheckedLabels() const {
  std::wstring out;
  CollectChecked(Model, out);
  return out;
}

std::wstring TFullPopupMenu::TopLabels() const {
  std::wstring out;
  for (const TMenuNode& c : Model.Items)
    out += (out.empty() ? L"" : L"|") + c.Caption.substr(0, c.Caption.find(L'\t'));
  return out;
}

void TFullPopupMenu::Show(const TMenuNode& root) {
  // A new menu has nothing selected yet: the last menu's choice is no answer.
  SelectedLabel.clear();
  Items.Clear();
  Model = root;
  AddNodes(Items, Model);
}

void TFullPopupMenu::SetFullMenu() {
  if (!host_) return;
  const auto t0 = std::chrono::steady_clock::now();
  TMenuState state = host_->Snapshot();
  TMenuBuilder b(state);
  std::wstring name, hint;
  const bool hasControl = host_->ControlUnderCursor(name, hint);
  TPopupFlags& flags = host_->PopupFlags();
  const bool wasOff = flags.OffPopup, wasExit = flags.ExitTimelinePop,
             wasTimeline = flags.TimelinePop && !flags.NotTimelineWheel;
  TMenuNode root;
  const TPopupDecision d = b.SetFullMenu(root, flags, hasControl, name, hint);
  QuickVideoMenuShown = b.QuickVideoMenuShown;
  LastBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  for (const std::wstring& line : b.Log) host_->LogLine(line);
  if (d.Choice == TPopupChoice::Empty && (wasOff || wasExit || wasTimeline)) Visible = false;
  Show(root);
  if (d.Choice == TPopupChoice::RunCommand61) host_->RunCommand(61);
  if (b.RunAtOnce) host_->RunCommand(b.RunAtOnce);
}

}  // namespace kq
