#include "platform/gui/Menus.h"

#include <algorithm>
#include <map>

#include "platform/gui/Application.h"
#include "platform/gui/Color.h"
#include "platform/gui/Control.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {
namespace {

// Command ids live in the low word of WM_COMMAND: reuse freed ones.
struct IdPool {
  std::map<UINT, TMenuItem*> byId;
  std::map<HMENU, TMenuItem*> bySubmenu;
  std::vector<UINT> freeIds;
  UINT next = 100;
  UINT Take(TMenuItem* item) {
    UINT id;
    if (!freeIds.empty()) {
      id = freeIds.back();
      freeIds.pop_back();
    } else {
      id = next++;
    }
    byId[id] = item;
    return id;
  }
  void Give(UINT id) {
    byId.erase(id);
    freeIds.push_back(id);
  }
};

IdPool& Pool() {
  static IdPool pool;
  return pool;
}

constexpr int kPicColumn = 20;
HWND g_openMenuOwner = nullptr;

// The system's menu font, read once per menu shown: items are measured and
// drawn one message each, and asking the system every time cost more than
// the drawing itself.
struct TMenuFontSpec {
  bool Read = false;
  std::wstring Name;
  LONG Height = 0;
};
TMenuFontSpec g_menuFont;

void ReadMenuFont() {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  g_menuFont.Read = true;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return;
  g_menuFont.Name = m.lfMenuFont.lfFaceName;
  g_menuFont.Height = m.lfMenuFont.lfHeight;
}

void UseMenuFont(TCanvas& canvas) {
  if (!g_menuFont.Read) ReadMenuFont();
  if (g_menuFont.Name.empty()) return;
  canvas.Font.Name = g_menuFont.Name;
  canvas.Font.Height = g_menuFont.Height;
}

// Items are measured on a memory DC of the screen's kind, kept for the
// process: a screen DC per item is a trip to the window server each.
HDC MeasuringDC() {
  static const HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

void DefaultMeasure(TMenuItem& item, TCanvas& canvas, int& w, int& h) {
  if (item.IsSeparator()) {
    w = 10;
    h = 7;
    return;
  }
  const std::wstring caption = StripAccelerator(CaptionPart(item.Caption));
  const std::wstring key = ShortcutPart(item.Caption);
  w = kPicColumn + 6 + canvas.TextWidth(caption) + (key.empty() ? 0 : 24 + canvas.TextWidth(key)) + 12;
  h = std::max(20, canvas.TextHeight(L"Wg") + 6);
}

void DefaultDraw(TMenuItem& item, TCanvas& canvas, const TRect& r, std::uint8_t state) {
  const bool selected = (state & odSelected) && !(state & odDisabled);
  canvas.Brush.Color = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  canvas.FillRect(r);
  if (item.IsSeparator()) {
    canvas.Pen.Color = clGray;
    const int y = (r.Top + r.Bottom) / 2;
    canvas.MoveTo(r.Left + kPicColumn + 2, y);
    canvas.LineTo(r.Right - 2, y);
    return;
  }
  if (item.Bitmap && !item.Bitmap->Empty()) {
    const int y = r.Top + (r.Height() - item.Bitmap->Height()) / 2;
    canvas.DrawTransparent(r.Left + 2, y, *item.Bitmap, item.Bitmap->TransparentColor);
  } else if (state & odChecked) {
    TRect cr{r.Left, r.Top, r.Left + kPicColumn, r.Bottom};
    canvas.Font.Color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    canvas.DrawText(item.RadioItem ? L"\u25CF" : L"\u2713", cr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  canvas.Font.Color = GetSysColor((state & odDisabled) ? COLOR_GRAYTEXT
                                  : selected           ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_MENUTEXT);
  TRect tr{r.Left + kPicColumn + 6, r.Top, r.Right - 8, r.Bottom};
  canvas.DrawText(CaptionPart(item.Caption), tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  const std::wstring key = ShortcutPart(item.Caption);
  if (!key.empty()) canvas.DrawText(key, tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void SetOwnerDraw(TMenuItem& item, bool on) {
  item.OwnerDraw = on;
  for (int i = 0; i < item.Count(); ++i) SetOwnerDraw(*item.Items(i), on);
}

}  // namespace

TMenuItem::TMenuItem() { id_ = Pool().Take(this); }
TMenuItem::TMenuItem(const std::wstring& caption) : TMenuItem() { Caption = caption; }

TMenuItem::~TMenuItem() {
  // Detach the children's submenus first: destroying a menu destroys the
  // submenus it holds, and those belong to (and are freed by) the children.
  if (submenu_) {
    Pool().bySubmenu.erase(submenu_);
    while (GetMenuItemCount(submenu_) > 0) RemoveMenu(submenu_, 0, MF_BYPOSITION);
    DestroyMenu(submenu_);
  }
  items_.clear();
  Pool().Give(id_);
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
  item->parent_ = this;
  items_.push_back(std::move(item));
  return items_.back().get();
}

TMenuItem* TMenuItem::Add(const std::wstring& caption, TMenuNotify onClick) {
  auto item = std::make_unique<TMenuItem>(caption);
  item->OnClick = std::move(onClick);
  return Add(std::move(item));
}

void TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
  item->parent_ = this;
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::move(item));
}

void TMenuItem::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TMenuItem::Clear() { items_.clear(); }

void TMenuItem::Click() {
  if (RadioItem && parent_) {
    for (auto& sib : parent_->items_)
      if (sib->RadioItem) sib->Checked = sib.get() == this;
  }
  // A copy: the handler may rebuild the menu and free this item.
  if (TMenuNotify handler = OnClick) handler(*this);
}

HMENU TMenuItem::BuildSubmenu(bool popup) {
  if (submenu_) {
    Pool().bySubmenu.erase(submenu_);
    // Detach nested submenus first: they belong to their own items.
    while (GetMenuItemCount(submenu_) > 0) RemoveMenu(submenu_, 0, MF_BYPOSITION);
    DestroyMenu(submenu_);
  }
  submenu_ = popup ? CreatePopupMenu() : CreateMenu();
  Pool().bySubmenu[submenu_] = this;
  for (auto& it : items_) {
    if (!it->Visible) continue;
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    mi.dwItemData = reinterpret_cast<ULONG_PTR>(it.get());
    mi.wID = it->id_;
    if (it->IsSeparator()) {
      mi.fType = MFT_SEPARATOR;
    } else {
      mi.fMask |= MIIM_STRING;
      mi.dwTypeData = const_cast<wchar_t*>(it->Caption.c_str());
      if (it->RadioItem) mi.fType |= MFT_RADIOCHECK;
    }
    if (it->OwnerDraw && popup) mi.fType |= MFT_OWNERDRAW;
    mi.fState = (it->Checked ? MFS_CHECKED : 0) | (it->Enabled ? 0 : MFS_DISABLED) | (it->Default ? MFS_DEFAULT : 0);
    if (it->Count() > 0) {
      mi.fMask |= MIIM_SUBMENU;
      mi.hSubMenu = it->BuildSubmenu(true);
    }
    if (it->Bitmap && !it->Bitmap->Empty() && !it->OwnerDraw) {
      mi.fMask |= MIIM_BITMAP;
      it->Bitmap->ReleaseHandles();  // a bitmap selected into a DC cannot be shown
      mi.hbmpItem = it->Bitmap->Handle();
    }
    InsertMenuItemW(submenu_, static_cast<UINT>(GetMenuItemCount(submenu_)), TRUE, &mi);
  }
  return submenu_;
}

TMenuItem* TMenuItem::FromCommand(UINT id) {
  auto it = Pool().byId.find(id);
  return it == Pool().byId.end() ? nullptr : it->second;
}

TMenuItem* TMenuItem::FromSubmenu(HMENU menu) {
  auto it = Pool().bySubmenu.find(menu);
  return it == Pool().bySubmenu.end() ? nullptr : it->second;
}

// --- TPopupMenu -----------------------------------------------------------

TPopupMenu::TPopupMenu() = default;
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y, TControl* owner) {
  if (showing_) return;
  if (OnPopup) OnPopup(Items);
  bool any = false;
  for (int i = 0; i < Items.Count(); ++i) any = any || Items.Items(i)->Visible;
  if (!any) return;
  SetOwnerDraw(Items, OwnerDraw);
  ReadMenuFont();  // the system's settings may have changed since the last menu
  HMENU menu = Items.BuildSubmenu(true);
  HWND wnd = owner && owner->Handle() ? GetAncestor(owner->Handle(), GA_ROOT) : Application().Handle();
  showing_ = true;
  g_openMenuOwner = wnd;
  SetForegroundWindow(wnd);
  const UINT id = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, wnd, nullptr));
  g_openMenuOwner = nullptr;
  showing_ = false;
  PostMessageW(wnd, WM_NULL, 0, 0);
  if (id != 0)
    if (TMenuItem* item = TMenuItem::FromCommand(id)) item->Click();
  if (OnClose) OnClose(Items);
}

void TPopupMenu::CloseOpenMenu() {
  if (g_openMenuOwner) EndMenu();
}

// --- TMainMenu -----------------------------------------------------------------

TMainMenu::~TMainMenu() {
  if (hwnd_ && IsWindow(hwnd_)) SetMenu(hwnd_, nullptr);
}

void TMainMenu::AttachTo(TForm& form) {
  SetOwnerDraw(Items, OwnerDraw);
  for (int i = 0; i < Items.Count(); ++i) Items.Items(i)->OwnerDraw = false;  // the bar itself stays plain
  ReadMenuFont();
  HMENU bar = Items.BuildSubmenu(false);
  hwnd_ = form.Handle();
  SetMenu(hwnd_, bar);
  DrawMenuBar(hwnd_);
}

// --- messages -------------------------------------------------------------------

bool HandleMenuCommand(UINT id) {
  TMenuItem* item = TMenuItem::FromCommand(id);
  if (!item) return false;
  item->Click();
  return true;
}

// A submenu is about to show: let its item update the children, then carry
// their check and enabled states into the system menu.
void HandleMenuInitPopup(HMENU menu) {
  TMenuItem* item = TMenuItem::FromSubmenu(menu);
  if (!item) return;
  if (item->OnPopup) item->OnPopup(*item);
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_STATE;
    mi.fState = (child->Checked ? MFS_CHECKED : 0) | (child->Enabled ? 0 : MFS_DISABLED) |
                (child->Default ? MFS_DEFAULT : 0);
    SetMenuItemInfoW(menu, child->CommandId(), FALSE, &mi);
  }
}

bool HandleMenuMeasure(MEASUREITEMSTRUCT& mis) {
  auto* item = reinterpret_cast<TMenuItem*>(mis.itemData);
  if (!item) return false;
  HDC dc = MeasuringDC();
  if (!dc) return false;
  {
    TCanvas canvas(dc);
    UseMenuFont(canvas);
    int w = 0, h = 0;
    DefaultMeasure(*item, canvas, w, h);
    if (item->OnMeasureItem) item->OnMeasureItem(*item, canvas, w, h);
    mis.itemWidth = static_cast<UINT>(std::max(0, w));
    mis.itemHeight = static_cast<UINT>(std::max(0, h));
  }
  return true;
}

bool HandleMenuDraw(const DRAWITEMSTRUCT& dis) {
  auto* item = reinterpret_cast<TMenuItem*>(dis.itemData);
  if (!item) return false;
  std::uint8_t state = 0;
  if (dis.itemState & ODS_SELECTED) state |= odSelected;
  if (dis.itemState & (ODS_DISABLED | ODS_GRAYED)) state |= odDisabled;
  if (dis.itemState & ODS_CHECKED) state |= odChecked;
  const TRect r{dis.rcItem.left, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom};
  {
    TCanvas canvas(dis.hDC);
    UseMenuFont(canvas);
    if (item->OnDrawItem) item->OnDrawItem(*item, canvas, r, state);
    else DefaultDraw(*item, canvas, r, state);
  }  // the canvas gives the DC back as it found it
  // An owner that draws a parent item draws its arrow too: the system's own
  // arrow (a black one on white under Wine) is clipped away.
  if (item->OnDrawItem && item->Count() > 0) ExcludeClipRect(dis.hDC, r.Left, r.Top, r.Right, r.Bottom);
  return true;
}

}  // namespace kq
