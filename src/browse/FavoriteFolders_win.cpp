/*
 * Shows a modal window with a fixed number of favourite folder slots, from which the user can send
 * the host to a folder. Activate takes over the host and reads the settings and the favourites
 * file; the buttons, keys and mouse then change slots_, and closing writes the slots and the
 * window's place back. slots_ is the master copy and the list box only mirrors it, so a change
 * goes to slots_ first and ShowSlots follows. The list box itself is replaced when row numbers are
 * switched on or off.
 */
#include "browse/FavoriteFolders_win.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "browse/Favorites.h"
#include "browse/OpenRules.h"
#include "browse/NewFavorite_win.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

// Optional overrides: current names the favourites file in place of the setting, and filesMenu
// serves hosts that bring no menu of their own.
TFavoriteFileHooks FavoriteFileHooks;

namespace {

// Core may be null, so the readers below fall back to 0, false or empty text.
CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }
int PrefInt(const wchar_t* key) { return Prefs() ? Prefs()->ReadInteger(key) : 0; }
bool PrefBool(const wchar_t* key) { return Prefs() && Prefs()->ReadBool(key); }
std::wstring PrefStr(const wchar_t* key) { return Prefs() ? Prefs()->ReadString(key) : std::wstring(); }

// The hook wins, then the stored name, then Favorite.ini in the preferences directory.
std::wstring CurrentFavoritesFile() {
  if (FavoriteFileHooks.current) return FavoriteFileHooks.current();
  std::wstring f = PrefStr(L"OpenWin.Favorites.FavoriteName");
  if (f.empty() && Core) f = Core->GetPrefsDir(false, false) + L"Favorite.ini";
  return f;
}

TColor PrefColor(const wchar_t* key, TColor fallback) {
  // Only -1 stands for "no colour chosen"; 0 counts as a stored colour.
  const int v = PrefInt(key);
  return v == -1 ? fallback : static_cast<TColor>(v);
}

}  // namespace

class TfrmZakladki : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQFavoriteFolders";

  // FormCreate: the controls, the number switch and the slots "1" … "20".
  TfrmZakladki() {
    CreateArgs a;
    a.ClassName = kClassName;
    a.ToolWindow = true;
    a.Bounds = Bounds(PrefInt(L"OpenWin.Favorites.FLeft"), PrefInt(L"OpenWin.Favorites.FTop"),
                      std::max(200, PrefInt(L"OpenWin.Favorites.FWidth")), std::max(200, PrefInt(L"OpenWin.Favorites.FHeight")));
    a.StayOnTop = true;
    if (!Create(a)) return;
    Name = L"frmZakladki";
    KeyPreview = true;
    showNumber_ = PrefBool(L"OpenWin.Favorites.ShowNumber");
    // Filled before MakeList, which copies the slots into the new list box. The other methods
    // index up to kFavoriteSlots, so the vector must keep that length.
    slots_.assign(kFavoriteSlots, std::wstring());
    for (int i = 0; i < kFavoriteSlots; ++i) slots_[static_cast<size_t>(i)] = std::to_wstring(i + 1);
    MakeList();
    TPanel::CreateArgs pa;
    pa.Bounds = Bounds(0, 0, 300, 40);
    pBot.Create(*this, pa);
    pBot.Name = L"pBot";
    auto button = [this](TButton& b, const std::wstring& caption, const wchar_t* name) {
      TButton::CreateArgs ba;
      ba.Bounds = Bounds(0, 0, 80, 30);
      ba.Caption = caption;
      b.Create(pBot, ba);
      b.Name = name;
    };
    button(pnlOk, L"", L"pnlOk");
    button(pnlReload, L"", L"pnlReload");
    button(pnlClose, L"", L"pnlClose");
    button(btnUp, L"\u2191", L"btnUp");
    button(btnDown, L"\u2193", L"btnDown");
    pnlOk.OnClick = [this](TControl&) { Go(); };
    // The right button does a second job on this button and on pnlReload: here it picks another
    // favourites file, there it opens the new-favourite window and hands it LoadFavorite to call.
    pnlOk.OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b == TMouseButton::Right) ChooseFavoritesFile();
    };
    pnlReload.OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b == TMouseButton::Right) ShowNewFavorite(this, [this] { LoadFavorite(); });
    };
    pnlReload.OnClick = [this](TControl&) {
      // With no row selected the click does nothing. The host is asked for its folder at the
      // click, not taken from hostFolder_.
      const int i = lbDirectory->ItemIndex();
      if (i >= 0) SetSlot(i, host_.folder());
    };
    pnlClose.OnClick = [this](TControl&) { Close(); };
    btnUp.OnClick = [this](TControl&) { Move(-1); };
    btnDown.OnClick = [this](TControl&) { Move(1); };
    OnKeyUp = [this](TControl&, WORD& key, TShiftState shift) { KeyUp(key, shift); };
    OnResize = [this](TControl&) { Place(); };
    // Every Close ends here, also the one after a folder was chosen, so edits are kept without a
    // separate save step.
    OnClose = [this](TForm&, TCloseAction&) { Save(); };
  }
  ~TfrmZakladki() override {
    if (font_) DeleteObject(font_);
  }

  // FormActivate: every showing reads the host's folder, the settings and
  // the current file again.
  void Activate(const TFavoriteHost& host) {
    host_ = host;
    // Must be set before LoadFavorite, which selects the slot that matches it.
    hostFolder_ = host_.folder ? host_.folder() : std::wstring();
    pnlClose.SetText(LangStr(L"Buttons.Close"));
    SetText(LangStr(L"OpenWin.Fav.Caption") + L" (" + hostFolder_ + L")");
    pnlOk.SetText(LangStr(L"OpenWin.Fav.Ok"));
    pnlReload.SetText(LangStr(L"OpenWin.Fav.Reload"));
    SetBounds(PrefInt(L"OpenWin.Favorites.FLeft"), PrefInt(L"OpenWin.Favorites.FTop"),
              std::max(200, PrefInt(L"OpenWin.Favorites.FWidth")), std::max(200, PrefInt(L"OpenWin.Favorites.FHeight")));
    pBot.Color = PrefColor(L"OpenWin.OpenWinColor3", FaceColor());
    pBot.Invalidate();
    // Keeps the font between 8 and 24 points; a setting that reads as 0 gives 8.
    const int size = ClampInt(PrefInt(L"OpenWin.OpenWinFontSize"), 8, 24);
    // The window owns the font. The list still refers to the old one until ApplyListLook below
    // gives it the new one.
    if (font_) DeleteObject(font_);
    font_ = CreatePointFont(L"Segoe UI", size, PrefBool(L"OpenWin.OpenWinFontBold") ? fsBold : 0);
    // Row height is one and a half times the point size: 12 gives 18. Halves go to the even number
    // in the default rounding mode, so 11 gives 16.
    itemHeight_ = static_cast<int>(std::nearbyint(size * 1.5));
    ApplyListLook(*lbDirectory);
    // The first row is only the default; LoadFavorite moves the selection if a slot holds the
    // host's folder.
    lbDirectory->SetItemIndex(0);
    LoadFavorite();
    Place();
    lbDirectory->Invalidate();
  }

  // A missing file leaves the slots as they are; closing writes them to it.
  void LoadFavorite() {
    const std::wstring file = CurrentFavoritesFile();
    std::string bytes;
    if (!FileExists(file) || !ReadFileBytes(file, bytes, 1u << 20)) return;
    slots_ = ReadFavoriteSlots(DecodeTextBytes(bytes).text);
    ShowSlots();
    // After ShowSlots, which puts the former selection back.
    if (const int chosen = FavoriteSlotOfFolder(slots_, hostFolder_); chosen >= 0) lbDirectory->SetItemIndex(chosen);
  }

 private:

  // Another favourites file from the main window's menu: the slots shown
  // are written to their own file first, then the chosen file's are read.
  void ChooseFavoritesFile() {
    const auto& menu = host_.filesMenu ? host_.filesMenu : FavoriteFileHooks.filesMenu;
    if (!menu) return;
    // Once the menu has run, CurrentFavoritesFile may name the new file, and a later save would
    // put the old slots there.
    Save();
    // The chosen file is read again even when it is the one shown.
    if (menu(this)) LoadFavorite();
  }

  void Save() {
    const std::wstring file = CurrentFavoritesFile();
    std::string bytes;
    std::wstring text;
    TextEncoding enc = TextEncoding::Ansi;
    // The present text goes into WriteFavoriteSlots together with the slots, and its encoding is
    // used again for writing. If the file cannot be read, the text starts empty and the encoding
    // is Ansi.
    if (ReadFileBytes(file, bytes, 1u << 20)) {
      DecodedText d = DecodeTextBytes(bytes);
      text = std::move(d.text);
      enc = d.encoding;
    }
    WriteFileBytes(file, EncodeText(WriteFavoriteSlots(text, slots_), enc));
    if (CXMLPrefs* p = Prefs()) {
      const TRect r = StoredBounds();
      p->WriteInteger(L"OpenWin.Favorites.FLeft", r.Left);
      p->WriteInteger(L"OpenWin.Favorites.FTop", r.Top);
      p->WriteInteger(L"OpenWin.Favorites.FWidth", r.Width());
      p->WriteInteger(L"OpenWin.Favorites.FHeight", r.Height());
    }
  }

  void Place() {
    RECT rc;
    GetClientRect(Handle(), &rc);
    lbDirectory->SetBounds(0, 0, rc.right, rc.bottom - 40);
    pBot.SetBounds(0, rc.bottom - 40, rc.right, 40);
    const int cw = rc.right;
    // The 100 pixels set aside hold the two arrow buttons and the gaps. A client width of 400
    // gives w = 100: the three buttons end at 104, 208 and 312, and the arrows start at 316 and
    // 358.
    const int w = std::max(60, (cw - 100) / 3);
    pnlOk.SetBounds(4, 5, w, 30);
    pnlReload.SetBounds(8 + w, 5, w, 30);
    pnlClose.SetBounds(12 + 2 * w, 5, w, 30);
    btnUp.SetBounds(rc.right - 84, 5, 38, 30);
    btnDown.SetBounds(rc.right - 42, 5, 38, 30);
  }

  void SetSlot(int i, const std::wstring& text) {
    slots_[static_cast<size_t>(i)] = text;
    ShowSlots();
  }

  void Move(int by) {
    const int i = lbDirectory->ItemIndex();
    const int j = i + by;
    // ItemIndex is negative when no row is selected. At either end the entry stays put; it does
    // not wrap round.
    if (i < 0 || j < 0 || j >= kFavoriteSlots) return;
    std::swap(slots_[static_cast<size_t>(i)], slots_[static_cast<size_t>(j)]);
    ShowSlots();
    // ShowSlots restores the old row, so the selection has to follow the moved entry here.
    lbDirectory->SetItemIndex(j);
  }

  void Go() {
    const int i = lbDirectory->ItemIndex();
    if (i < 0 || i >= kFavoriteSlots) return;
    const std::wstring folder = slots_[static_cast<size_t>(i)];
    // A slot whose text is not an existing folder, such as an unused one, leaves the window open.
    if (!DirectoryExists(folder)) return;
    host_.goTo(folder);
    Close();
  }

  // KeyPreview is on, so the form handles these keys while the list has the focus.
  void KeyUp(WORD& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
      Close();
      return;
    }
    wchar_t digit = 0;
    if (key >= '0' && key <= '9') digit = static_cast<wchar_t>(key);
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) digit = static_cast<wchar_t>(L'0' + (key - VK_NUMPAD0));
    const int slot = digit ? FavoriteSlotForDigit(digit, (shift & ssCtrl) != 0) : -1;
    if (slot < 0) return;
    lbDirectory->SetItemIndex(slot);
    Go();
  }

  // Ground and text of the list: the text follows its own colour only on a
  // ground of its own.
  static TColor ListGround() { return PrefColor(L"OpenWin.OpenWinColor1", GetSysColor(COLOR_WINDOW)); }
  static TColor ListText() {
    return PrefInt(L"OpenWin.OpenWinColor1") == -1 ? GetSysColor(COLOR_WINDOWTEXT)
                                                   : PrefColor(L"OpenWin.OpenWinColor1f", GetSysColor(COLOR_WINDOWTEXT));
  }

  // Numbered rows are ours to draw; without numbers the system draws the
  // slots' texts as in any list. A list box keeps the style it was made
  // with, so a flip of the switch makes the list again.
  void MakeList() {
    // Null on the first call, made by the constructor; later calls take over the old list's place,
    // look, selection, scroll and focus.
    TListBox* old = lbDirectory;
    TListBox::CreateArgs la;
    la.Bounds = old ? old->BoundsRect() : Bounds(0, 0, 300, 300);
    la.OwnerDraw = showNumber_;
    la.ItemHeight = itemHeight_;
    la.Items = slots_;
    auto* lb = Own(new TListBox);
    lb->Create(*this, la);
    lb->Name = L"lbDirectory";
    if (showNumber_)
      lb->OnDrawItem = [this](TControl&, TCanvas& c, int i, const TRect& r, std::uint8_t st) { DrawItem(c, i, r, st); };
    lb->OnDblClick = [this](TControl&) { Go(); };
    lb->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) {
      if (key == VK_RETURN) {
        key = 0;
        Go();
      } else if (key == VK_UP && (shift & ssCtrl)) {
        key = 0;
        Move(-1);
      } else if (key == VK_DOWN && (shift & ssCtrl)) {
        key = 0;
        Move(1);
      }
    };
    lb->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b != TMouseButton::Right) return;
      // Flipped first, since MakeList reads it to choose the new list's style.
      showNumber_ = !showNumber_;
      MakeList();
      if (Prefs()) Prefs()->WriteBool(L"OpenWin.Favorites.ShowNumber", showNumber_);
    };
    // First in the tab order, as the list it replaces.
    SetWindowPos(lb->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    lbDirectory = lb;
    // On the first call there is no font yet; Activate applies the look.
    if (!old) return;
    ApplyListLook(*lb);
    lb->SetItemIndex(old->ItemIndex());
    lb->SetTopIndex(old->TopIndex());
    // Asked before Hide, which can take the focus away.
    const bool focused = old->Focused();
    old->Hide();
    if (focused) lb->SetFocus();
    FreeOwned(old);
  }

  void ApplyListLook(TListBox& lb) {
    if (font_) lb.SetFont(font_);
    // After the font: a plain list takes its row height from a new font.
    SendMessageW(lb.Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
    // Below the last row too.
    lb.Color = ListGround();
    lb.FontColor = ListText();
    lb.Invalidate();
  }

  // The rows show the slots' texts, the selection and the scroll kept.
  void ShowSlots() {
    TListBox& lb = *lbDirectory;
    // Read before Clear, which loses both.
    const int sel = lb.ItemIndex(), top = lb.TopIndex();
    // Drawing is held back while the rows are refilled, to avoid flicker. Turning it on again does
    // not repaint by itself, hence the Invalidate at the end.
    SendMessageW(lb.Handle(), WM_SETREDRAW, FALSE, 0);
    lb.Clear();
    for (const std::wstring& s : slots_) lb.AddItem(s);
    lb.SetItemIndex(sel);
    lb.SetTopIndex(top);
    SendMessageW(lb.Handle(), WM_SETREDRAW, TRUE, 0);
    lb.Invalidate();
  }

  void DrawItem(TCanvas& c, int i, const TRect& r, std::uint8_t state) {
    const bool sel = (state & odSelected) != 0;
    c.Brush.Color = sel ? GetSysColor(COLOR_HIGHLIGHT) : ListGround();
    // The rectangle and 2 pixels past its foot, covering the gap to the next row.
    c.FillRect(TRect{r.Left, r.Top, r.Right, r.Bottom + 2});
    // Tested after the fill, so a call without a valid row still paints the ground but never
    // indexes slots_.
    if (i < 0 || i >= kFavoriteSlots) return;
    c.SetTransparentText(true);
    c.Font.Color = sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ListText();
    // TextOutW draws with what the device context holds, so font, colour and background mode are
    // set on it directly.
    SelectObject(c.Handle(), font_);
    SetTextColor(c.Handle(), c.Font.Color);
    SetBkMode(c.Handle(), TRANSPARENT);
    // Two spaces stand in for the missing digit in rows 1 to 9, so that the texts roughly line up
    // with those of rows 10 and up.
    const std::wstring text = (i < 9 ? L"  " : L"") + std::to_wstring(i + 1) + L"   " + slots_[static_cast<size_t>(i)];
    TextOutW(c.Handle(), r.Left, r.Top, text.c_str(), static_cast<int>(text.size()));
  }

  TFavoriteHost host_;
  std::wstring hostFolder_;  // read when the window shows
  std::vector<std::wstring> slots_;
  bool showNumber_ = false;
  // Owned: replaced at each Activate and deleted in the destructor.
  HFONT font_ = nullptr;
  int itemHeight_ = 18;
  TListBox* lbDirectory = nullptr;  // owned; made again when the number switch flips
  TPanel pBot;
  TButton pnlOk, pnlReload, pnlClose, btnUp, btnDown;
};

// Defined here, after TfrmZakladki, because unique_ptr needs the complete type to delete the form.
TFavoriteFoldersWindow::TFavoriteFoldersWindow() = default;
TFavoriteFoldersWindow::~TFavoriteFoldersWindow() = default;

void TFavoriteFoldersWindow::Show(const TFavoriteHost& host) {
  // The form is built once and used again; Activate brings it up to date at every showing. While
  // it is visible, a further call changes nothing, not even the host.
  if (!form_) form_ = std::make_unique<TfrmZakladki>();
  if (form_->Visible()) return;
  form_->Activate(host);
  form_->ShowModal();
}

void ShowFavoriteFolders(const TFavoriteHost& host) {
  // A local is enough, since ShowModal returns only after the window has closed.
  TFavoriteFoldersWindow window;
  window.Show(host);
}

}  // namespace kq
