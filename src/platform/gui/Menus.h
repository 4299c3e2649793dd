#pragma once
// Popup and main menus. Items are objects with a caption, check or radio
// state, enabled state, tag and picture, optionally drawn by their owner;
// the system menu is built from them each time it is shown.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"

namespace kq {

class TControl;
class TForm;
class TMenuItem;

using TMenuNotify = std::function<void(TMenuItem& sender)>;
using TMenuMeasureEvent = std::function<void(TMenuItem& sender, TCanvas& canvas, int& width, int& height)>;
// `state` holds TOwnerDrawState bits (odSelected, odDisabled, odChecked).
using TMenuDrawEvent = std::function<void(TMenuItem& sender, TCanvas& canvas, const TRect& r, std::uint8_t state)>;

class TMenuItem {
 public:
  TMenuItem();
  explicit TMenuItem(const std::wstring& caption);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  std::wstring Caption;  // "-" is a separator; a tab separates the key text
  std::wstring Name;
  bool Checked = false;
  bool RadioItem = false;
  bool Enabled = true;
  bool Visible = true;
  bool Default = false;
  std::intptr_t Tag = 0;
  int HelpContext = 0;
  std::unique_ptr<TBitmap> Bitmap;  // the item's picture (16 x 16 usually)
  bool OwnerDraw = false;           // set by the menu for all its items when it draws them

  TMenuNotify OnClick;
  TMenuNotify OnPopup;  // a submenu is about to show
  TMenuMeasureEvent OnMeasureItem;
  TMenuDrawEvent OnDrawItem;

  TMenuItem* Add(std::unique_ptr<TMenuItem> item);
  TMenuItem* Add(const std::wstring& caption, TMenuNotify onClick = nullptr);
  void Insert(int index, std::unique_ptr<TMenuItem> item);
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_[static_cast<size_t>(i)].get(); }
  TMenuItem* Parent() const { return parent_; }
  bool IsSeparator() const { return Caption == L"-"; }
  // Runs OnClick (with radio items: checks this one and unchecks its group).
  void Click();

  // Builds the system menu of the children; owned by this item until rebuilt.
  HMENU BuildSubmenu(bool popup);
  UINT CommandId() const { return id_; }
  static TMenuItem* FromCommand(UINT id);
  static TMenuItem* FromSubmenu(HMENU menu);

 private:
  std::vector<std::unique_ptr<TMenuItem>> items_;
  TMenuItem* parent_ = nullptr;
  UINT id_ = 0;
  HMENU submenu_ = nullptr;
};

class TPopupMenu {
 public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  TMenuItem Items;
  bool OwnerDraw = false;
  TMenuNotify OnPopup;  // runs before the menu is built and shown; may rebuild Items
  TMenuNotify OnClose;  // runs once the menu has gone and the chosen item's OnClick has run
  // Shows the menu at a screen point and returns once it closed; the chosen
  // item's OnClick runs after the menu has gone. No items: nothing is shown.
  void Popup(int x, int y, TControl* owner = nullptr);
  bool Showing() const { return showing_; }
  // Closes an open menu (tests, time-outs).
  static void CloseOpenMenu();

 private:
  bool showing_ = false;
};

class TMainMenu {
 public:
  TMainMenu() = default;
  ~TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;
  TMenuItem Items;
  bool OwnerDraw = false;
  // Builds the bar and puts it on the form (again after Items changed).
  void AttachTo(TForm& form);

 private:
  HWND hwnd_ = nullptr;
};

// Called by the window thunk for menu messages of any of our windows.
bool HandleMenuCommand(UINT id);
bool HandleMenuDraw(const DRAWITEMSTRUCT& dis);
bool HandleMenuMeasure(MEASUREITEMSTRUCT& mis);
void HandleMenuInitPopup(HMENU menu);

}  // namespace kq
