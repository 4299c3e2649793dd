#pragma once
// The player's one popup-menu class: every context menu is an instance that
// is emptied and rebuilt from a menu model (MenuModel.h) each time it opens,
// drawn by its owner in the skin's menu colours with its pictures.
#include <functional>
#include <memory>
#include <string>

#include "menu/MenuModel.h"
#include "platform/gui/Menus.h"

namespace kq {

class TFullPopupMenu;

// A chosen item as its handler sees it.
struct TMenuClick {
  TMenuItemType Type = TMenuItemType::None;
  int Id = -1;
  int Tag = 0;
  std::wstring Caption;
  bool Special = false;
  std::wstring SpecialKind;
  std::wstring Name;  // the placeholder of a placeholder item
};

// What the menus ask of the window that owns them.
class IFullMenuHost {
 public:
  virtual ~IFullMenuHost() = default;
  // The state the builders read, taken now.
  virtual TMenuState Snapshot() = 0;
  // The main window's one-shot popup flags.
  virtual TPopupFlags& PopupFlags() = 0;
  // The control under the mouse cursor: false when none of ours.
  virtual bool ControlUnderCursor(std::wstring& name, std::wstring& hint) = 0;
  // Runs a command at once (the hint of command 60 asks for 61).
  virtual void RunCommand(int id) = 0;
  // A chosen item: runs its handler by type (or by special kind).
  virtual void ItemClicked(TFullPopupMenu& menu, const TMenuClick& click) = 0;
  virtual void LogLine(const std::wstring& line) = 0;
};

// A small menu of its own (copy, placeholders): no window state, no popup
// flags of the main window's, no commands; only its clicks matter.
class TPlainMenuHost : public IFullMenuHost {
 public:
  TMenuState Snapshot() override { return {}; }
  TPopupFlags& PopupFlags() override { return flags_; }
  bool ControlUnderCursor(std::wstring&, std::wstring&) override { return false; }
  void RunCommand(int) override {}

 private:
  TPopupFlags flags_;
};

class TFullPopupMenu : public TPopupMenu {
 public:
  explicit TFullPopupMenu(IFullMenuHost* host = nullptr);
  ~TFullPopupMenu();

  // The skin's picture grid ("Menu.Pics", 17 x 17 cells) and picture column
  // ("Menu.BG"); not owned, set by the skin loader.
  TBitmap* bmpPics = nullptr;
  TBitmap* bmpBG = nullptr;
  // True from the first drawn item until a handler resets it.
  bool Visible = false;
  void* public_Sender = nullptr;

  // The skin's check mark ("Menu.Checked", clLime transparent) and colours
  // ("Color.Menu", the first column); null for none. After every skin change.
  static void PostponedBmpsInit(std::unique_ptr<TBitmap> checked, std::unique_ptr<TBitmap> colors);
  static const TBitmap* CheckBitmap();

  void OnItemMeasure(TMenuItem& item, TCanvas& canvas, int& width, int& height);
  void OnItemDraw(TMenuItem& item, TCanvas& canvas, const TRect& r, std::uint8_t state);
  // Draws cell `id` of bmpPics (column id / 5, row id % 5) into the item's picture.
  void UpdatePic(TMenuItem& item, int id);

  // Rebuilds Items from a model tree (the model is kept in Model).
  void Show(const TMenuNode& root);
  // The main window's menu: builds the model from the host's snapshot and shows it.
  void SetFullMenu();
  // Shows this menu at a screen point.
  void PopupAt(int x, int y, TControl* owner = nullptr) { Popup(x, y, owner); }

  TMenuNode Model;
  double LastBuildMs = 0;  // snapshot and model build of the last SetFullMenu
  std::wstring SelectedLabel;  // the item of this menu drawn selected last (the test hooks report it)
  // The labels of the checked items of the last model, "|" between them.
  std::wstring CheckedLabels() const;
  // The captions of the first level in order, "|" between them.
  std::wstring TopLabels() const;
  IFullMenuHost* Host() const { return host_; }

 private:
  struct TItemPicture {
    bool Has = false, Special = false, Checked = false;
    int Picture = -1;
  };
  void MakePicture(TMenuItem& item, const TItemPicture& pic);
  void Log(const wchar_t* line);
  void AddNodes(TMenuItem& parent, const TMenuNode& node);
  IFullMenuHost* host_;
};

// The main window's one-shot popup flags, set by the controls that want a special menu.
extern TPopupFlags PopupFlags;
// Set while the quick filter menu is built: its command items keep the cursor-hide block.
extern bool QuickVideoMenuShown;
// The handler of the special menus' items (by SpecialKind); none: such items do nothing.
extern std::function<void(TFullPopupMenu& menu, const TMenuClick& click)> SpecialItemHandler;

// The colour n (0 background, 1 text, 2 disabled text, 3 selection frame,
// 4 selected text, 5 selection fill, 6 separator) from the skin or the default.
TColor MenuColor(int n);

}  // namespace kq
