/*
 * Runs the modal settings window. Selecting a category in the tree hides the current page, builds
 * the chosen one on first use and shows it. OK and the view switch then pass the built pages to
 * one check-and-write step. The page index ties everything together: tree nodes, language keys,
 * icons, MakePage and CfgPages must keep the same order. ShowConfigWindow creates the window and
 * leaves it allocated after closing, so its results can still be read until FreeConfigWindow
 * deletes it. The hint colours, the hint handler and the topmost state are shared with the rest of
 * the program, and the window gives them back.
 */
#include "settings/ConfigWindow_win.h"

#include <commctrl.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "commands/GlobalKeys.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperShell.h"
#include "mainwindow/MainForm.h"
#include "platform/FileSystem.h"
#include "platform/MainThreadQueue.h"
#include "platform/StringList.h"
#include "platform/gui/Application.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/HintWindow.h"
#include "playlist/PlayList.h"
#include "settings/SettingsData.h"
#include "skin/SkinHint_win.h"
#include "settings/DirectShowPage_win.h"
#include "settings/EventsPage_win.h"
#include "settings/FileTypesPage_win.h"
#include "settings/InterfacePage_win.h"
#include "settings/SoundPage_win.h"
#include "settings/KeyboardPage_win.h"
#include "settings/SystemPage_win.h"
#include "settings/PlaylistPage_win.h"
#include "settings/OsdPage_win.h"
#include "settings/VideoPage_win.h"
#include "settings/MousePage_win.h"
#include "settings/DvdPage_win.h"
#include "settings/SubtitlesPage_win.h"
#include "settings/ScriptPage_win.h"

namespace kq {

// Set only after the constructor has returned and cleared before the destructor runs, so code
// called during either of them, the building of the first page included, finds null here.
TfrConfig* frConfig = nullptr;
// ApplyPageChanges compares this with 1 after the pages are written; that value makes it reload
// the language and retitle the window and its pages.
int LanguageChanged = 0;
// Pauses the work of the topmost timer, not the timer itself. KeepsOnTop therefore stays true
// during a pause, and SelectFolderClosed relies on that to end it.
bool TopTimerPaused = false;
bool HintShownFlag = false;
// Both are emptied when the window is created and compared after each apply; a difference forces a
// media reload even if no page asked for one.
std::wstring CodecStateAtRead, CodecStateAtApply;

namespace {

constexpr int kClientW = 754, kClientH = 547;
constexpr int kTreeW = 203;
constexpr int kPageW = 556, kPageH = 520;
// The standard view takes the first 12 pages, so the expert-only ones (12 and 13) must stay at the
// end. CfgPages has 15 slots, enough for every index.
constexpr int kPages = 14, kStandardPages = 12;

// Placeholder texts in page order; TuneLang replaces them with the strings of the language keys
// "Config.0", "Config.1" and so on.
const wchar_t* const kNodeNames[kPages] = {L"Interface", L"Playlist", L"Events",   L"Mouse",    L"Keyboard",
                                           L"Sound",     L"Video",    L"DVD",      L"System",   L"OSD",
                                           L"Subtitles", L"FileTypes", L"DirectShow", L"AviSynth"};

CXMLPrefs& Prefs() { return *Core->Prefs; }

// A page that is not built yet: an empty area.
class TEmptyPage : public TConfigPageForm {};

// The numbers are tree positions and are also relied on elsewhere: 4 is tested as the Keyboard
// page for Esc, media keys and global keys, and GetMousePage reads slot 3. Moving a page means
// changing those places too.
std::unique_ptr<TConfigPageForm> MakePage(int index) {
  if (index == 2) return std::make_unique<TCPEvents>();
  if (index == 8) return std::make_unique<TCPSystem>();
  if (index == 4) return std::make_unique<TCPKeyboard>();
  if (index == 11) return std::make_unique<TCPFileTypes>();
  if (index == 0) return std::make_unique<TCPInterface>();
  if (index == 12) return std::make_unique<TfrDirectShow>();
  if (index == 5) return std::make_unique<TCPSound>();
  if (index == 1) return std::make_unique<TCPPlayList>();
  if (index == 3) return std::make_unique<TCPMouse>();
  if (index == 7) return std::make_unique<TCPDvd>();
  if (index == 10) return std::make_unique<TCPSUBTITLES>();
  if (index == 13) return std::make_unique<TCPAviSynth>();
  if (index == 9) return std::make_unique<TCPOSD>();
  if (index == 6) return std::make_unique<TCPVideo>();
  auto page = std::make_unique<TEmptyPage>();
  page->Name = L"CfgPage" + std::to_wstring(index);
  return page;
}


// The category icons: a white sign on a coloured tile, one per page.
constexpr COLORREF kMaskColor = RGB(255, 0, 255);
// Indexed by page like kNodeNames. No tile may use kMaskColor, because pixels of that colour
// become transparent in the image list.
constexpr COLORREF kTileColors[kPages] = {
    RGB(52, 120, 198), RGB(46, 150, 110), RGB(222, 150, 30), RGB(120, 100, 180), RGB(90, 100, 115),
    RGB(200, 70, 90),  RGB(30, 140, 170), RGB(150, 90, 60),  RGB(80, 90, 100),  RGB(70, 160, 70),
    RGB(170, 110, 40), RGB(100, 120, 150), RGB(60, 80, 160), RGB(140, 60, 140)};

// Draws in a 32 by 32 area and expects the caller to have selected a white brush and the null pen.
// Inner details are cut out by filling them with the tile's own colour, which looks like a hole in
// the white shape.
void DrawSign(HDC dc, int index) {
  auto box = [dc](int l, int t, int r, int b) { Rectangle(dc, l, t, r, b); };
  auto poly = [dc](std::initializer_list<POINT> pts) {
    std::vector<POINT> v(pts);
    Polygon(dc, v.data(), static_cast<int>(v.size()));
  };
  const HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  // Puts the previous pen back after each stroke, so later shapes stay without an outline and the
  // white pen is free to be deleted at the end.
  auto line = [dc, pen](int x1, int y1, int x2, int y2) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
  };
  const HBRUSH tile = CreateSolidBrush(kTileColors[index]);
  switch (index) {
    case 0:  // a window
      box(7, 8, 25, 24);
      SelectObject(dc, tile);
      box(9, 13, 23, 22);
      break;
    case 1:  // list rows
      for (int y : {9, 15, 21}) {
        box(7, y, 10, y + 3);
        box(12, y, 25, y + 3);
      }
      break;
    case 2: poly({{18, 6}, {9, 18}, {15, 18}, {13, 26}, {23, 13}, {17, 13}}); break;  // a flash
    case 3:  // a mouse
      RoundRect(dc, 10, 6, 22, 26, 12, 12);
      SelectObject(dc, tile);
      box(15, 9, 17, 14);
      break;
    case 4:  // keys
      for (int y : {10, 15})
        for (int x = 6; x < 26; x += 5) box(x, y, x + 4, y + 4);
      box(10, 20, 22, 24);
      break;
    case 5:  // a loudspeaker
      poly({{7, 13}, {11, 13}, {17, 8}, {17, 24}, {11, 19}, {7, 19}});
      line(20, 12, 22, 10);
      line(20, 16, 24, 16);
      line(20, 20, 22, 22);
      break;
    case 6:  // play
      poly({{11, 8}, {24, 16}, {11, 24}});
      break;
    case 7:  // a disc
      Ellipse(dc, 6, 6, 26, 26);
      SelectObject(dc, tile);
      Ellipse(dc, 13, 13, 19, 19);
      break;
    case 8: {  // a gear
      std::vector<POINT> pts;
      for (int i = 0; i < 16; ++i) {
        // Sixteen points, 22.5 degrees apart, alternate between radius 11 and 8, which makes eight
        // teeth. Point 0 is (27, 16); point 1 has offsets 7.39 and 3.06, cut to 7 and 3, and lands
        // on (23, 19).
        const double a = i * 3.14159265 / 8, r = (i % 2) ? 8.0 : 11.0;
        pts.push_back({16 + static_cast<LONG>(r * std::cos(a)), 16 + static_cast<LONG>(r * std::sin(a))});
      }
      Polygon(dc, pts.data(), static_cast<int>(pts.size()));
      SelectObject(dc, tile);
      Ellipse(dc, 13, 13, 19, 19);
      break;
    }
    case 9:  // a screen with a line of text on it
      box(6, 8, 26, 22);
      SelectObject(dc, tile);
      box(9, 11, 20, 14);
      // The tile colour is still selected after the text line, so white must come back before the
      // stand is drawn.
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
      box(12, 23, 20, 25);
      break;
    case 10:  // a picture with two text lines under it
      box(6, 7, 26, 25);
      SelectObject(dc, tile);
      box(8, 9, 24, 17);
      box(9, 19, 23, 20);
      box(11, 22, 21, 23);
      break;
    case 11:  // a page with a folded corner
      poly({{9, 6}, {19, 6}, {24, 11}, {24, 26}, {9, 26}});
      SelectObject(dc, tile);
      poly({{19, 6}, {19, 11}, {24, 11}});
      break;
    case 12:  // joined boxes
      box(5, 7, 13, 14);
      box(19, 7, 27, 14);
      box(12, 19, 20, 26);
      line(13, 10, 19, 10);
      line(9, 14, 14, 19);
      line(23, 14, 18, 19);
      break;
    default: {  // braces of a script
      LOGFONTW lf{};
      lf.lfHeight = -20;
      // A negative height asks for the height of the characters themselves, here 20 pixels, rather
      // than of the whole line cell.
      lf.lfWeight = FW_BOLD;
      wcscpy(lf.lfFaceName, L"Tahoma");
      HFONT f = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(dc, f);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      RECT r{0, 0, 32, 32};
      DrawTextW(dc, L"{ }", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      DeleteObject(f);
      break;
    }
  }
  // A brush cannot be deleted while it is selected into a device context, so the stock brush
  // replaces the tile brush first.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(tile);
  DeleteObject(pen);
}

// Builds one masked 32-pixel icon per page, in page order, so that an item's image index equals
// its page index. The caller owns the list; the constructor keeps it in ilCats and the destructor
// destroys it.
HIMAGELIST MakeCategoryIcons() {
  HIMAGELIST list = LateImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, kPages, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  for (int i = 0; i < kPages; ++i) {
    // Made compatible with the screen and not with dc: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, 32, 32};
    HBRUSH mask = CreateSolidBrush(kMaskColor);
    FillRect(dc, &all, mask);
    DeleteObject(mask);
    HBRUSH tile = CreateSolidBrush(kTileColors[i]);
    HGDIOBJ oldBrush = SelectObject(dc, tile);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, 1, 1, 32, 32, 9, 9);
    // Shapes are filled white without an outline.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DrawSign(dc, i);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(tile);
    // The bitmap has to leave the device context before the image list reads it. The list keeps
    // its own copy, so the bitmap can be deleted right after.
    SelectObject(dc, oldBmp);
    LateImageList_AddMasked(list, bmp, kMaskColor);
    DeleteObject(bmp);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return list;
}

}  // namespace

bool TCategoryTree::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == NM_RCLICK) {
    if (OnRightClick) OnRightClick(*this);
    // A nonzero result tells the tree control to skip its default handling of the right click.
    result = 1;
    return true;
  }
  return TTreeView::HandleNotify(msg, wp, lp, result);
}

// Sets up controls and handlers first and fills the categories near the end, because filling
// selects a node, and that already builds the first page through OnChange.
TfrConfig::TfrConfig() {
  LogWrite(L"+TfrConfig.FormCreate");
  CreateArgs a;
  a.ClassName = L"KQConfig";
  a.ClientWidth = kClientW;
  a.ClientHeight = kClientH;
  a.Dialog = true;
  a.Sizeable = false;
  a.StayOnTop = true;
  a.Center = true;
  Create(a);
  Name = L"frConfig";
  KeyPreview = true;
  FirstLoad = true;
  CodecStateAtRead.clear();
  CodecStateAtApply.clear();

  tvCategory.Create(*this, Bounds(0, 0, kTreeW, kClientH));
  tvCategory.Name = L"tvCategory";
  // A flat list of categories: no lines or buttons, whole rows selected.
  LONG style = GetWindowLongW(tvCategory.Handle(), GWL_STYLE);
  style &= ~(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT);
  style |= TVS_FULLROWSELECT | TVS_TRACKSELECT | TVS_NOSCROLL;
  SetWindowLongW(tvCategory.Handle(), GWL_STYLE, style);
  treeFont_ = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Verdana");
  tvCategory.SetFont(treeFont_);
  ilCats = MakeCategoryIcons();
  SendMessageW(tvCategory.Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(ilCats));
  // 36 pixels leave 4 around a 32-pixel icon. Fourteen rows take 504 of the 547 available, which
  // is why the tree can do without scrolling; more pages or taller rows must still fit.
  SendMessageW(tvCategory.Handle(), TVM_SETITEMHEIGHT, 36, 0);
  SendMessageW(tvCategory.Handle(), TVM_SETINDENT, 4, 0);
  // Ignores the selection changes that come while FillCategories rebuilds the tree. The old page
  // must be detached before AttachPage overwrites CfgPageIndex. The active page is stored at once,
  // not at OK, so Cancel does not undo it.
  tvCategory.OnChange = [this](TControl&) {
    if (FirstLoad || !pnModuleForm.Visible()) return;
    const int index = SelectedIndex();
    if (index < 0) return;
    DetachPage();
    Prefs().WriteInteger(L"Config.ActivePage", index);
    AttachPage(index);
    btnProMode.Show();
  };
  tvCategory.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::Middle) OkClick();
  };
  // Does nothing without a Nastr.txt beside the player; with one, the import closes the window and
  // the edits on the pages are not written.
  tvCategory.OnRightClick = [this](TControl&) { ImportNastrFile(); };

  TPanel::CreateArgs pa;
  pa.Bounds = Bounds(kTreeW - 5 + 6, 0, kPageW, kPageH);
  pa.Caption = L"Please wait...";
  pnModuleForm.Create(*this, pa);
  pnModuleForm.Name = L"pnModuleForm";

  // The button row starts at 521 and ends at 546, just inside the client height of 547. The empty
  // captions below are filled in by TuneLang.
  const int by = kPageH + 1, bh = 25;
  btnDefaults.Create(*this, {Bounds(kTreeW + 6, by, 110, bh), L""});
  btnDefaults.Name = L"btnDefaults";
  btnDefaults.OnClick = [this](TControl&) { DefaultsClick(); };
  btnProMode.Create(*this, {Bounds(kTreeW + 122, by, 140, bh), L""});
  btnProMode.Name = L"btnProMode";
  btnProMode.OnClick = [this](TControl&) { ProModeClick(); };
  btnProMode.Hide();
  btOK.Create(*this, {Bounds(kClientW - 212, by, 100, bh), L"OK"});
  btOK.Name = L"btOK";
  boldFont_ = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  btOK.SetFont(boldFont_);
  btOK.OnClick = [this](TControl&) { OkClick(); };
  btCancel.Create(*this, {Bounds(kClientW - 106, by, 100, bh), L""});
  btCancel.Name = L"btCancel";
  btCancel.OnClick = [this](TControl&) { Close(); };
  uiFont_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI");
  for (TButton* b : {&btnDefaults, &btnProMode, &btCancel}) b->SetFont(uiFont_);

  // Over the middle of the main window, inside its monitor's work area.
  if (Core->MainWindow && Core->MainWindow->Handle()) {
    RECT m, own;
    GetWindowRect(Core->MainWindow->Handle(), &m);
    GetWindowRect(Handle(), &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // Half the sum of both edges minus the width centres the window: a main window from 100 to
    // 1100 and a width of 760 give 220, with 120 pixels left on either side.
    SetWindowPos(Handle(), nullptr, (m.left + m.right - w) / 2, (m.top + m.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  KeepInWorkArea();
  // Hints wear the dialog colours only while this window is up and active;
  // leaving it, closing it and its opener each put the skin's back.
  // (Activation comes while the window is being shown, before it is visible.)
  OnActivate = [this](TControl&) {
    // Once a result is set the window is closing, and an activation arriving then must not put the
    // dialog's hint colours back.
    if (ModalResult == mrNone) SetPrefsHintColors();
    KeepInWorkArea();
  };
  OnDeactivate = [](TControl&) { RestoreHintColors(); };
  // The page is told once the window is up and active, so the focus it
  // gives stays where it put it.
  OnShow = [](TControl&) {
    // The posted step runs later, when the window may be hidden or already freed. It therefore
    // looks up frConfig again and captures nothing.
    MainThreadQueue::Instance().Post([] {
      if (!frConfig || !IsWindowVisible(frConfig->Handle())) return;
      const int i = frConfig->CfgPageIndex;
      if (i >= 0 && i < kPages)
        if (TConfigPageForm* p = frConfig->CfgPages[static_cast<size_t>(i)].get()) p->FormShow();
    });
  };
  OnClose = [](TForm&, TCloseAction&) { RestoreHintColors(); };
  // Above a main window that stays on top, as long as no other window asked for the top.
  ConfigPageAlwayOnTop.SetInterval(100);
  ConfigPageAlwayOnTop.OnTimer = [this](TTimer&) { KeepOnTopTick(); };
  TopTimerPaused = false;
  // Decided once, here: if the main window is not topmost at this moment the timer stays off, and
  // KeepsOnTop answers false for this window's whole life.
  if (Core->MainWindow && Core->MainWindow->Handle() &&
      (GetWindowLongW(Core->MainWindow->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST))
    ConfigPageAlwayOnTop.SetEnabled(true);

  ExMd = Prefs().ReadBool(L"FrontEnd.Expert");
  btnProMode.SetText(LangStr(ExMd ? L"Config.ProMode2" : L"Config.ProMode"));

  OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    // The Keyboard page's command grid takes Esc as a key to bind.
    if (key == VK_ESCAPE && CfgPageIndex == 4)
      if (TControl* focus = TControl::FromHandle(GetFocus()); focus && focus->Name == L"sgCommands") return;
    if (key == VK_ESCAPE) {
      // Cleared so that the Esc that closes the window is not handled a second time. The early
      // return above leaves the key as it is, so the grid can receive it.
      key = 0;
      Close();
    }
  };
  tmrDisableGlobalKeys.SetInterval(100);
  // Polled, so the suspension follows a change of category within about 100 ms, in both
  // directions.
  tmrDisableGlobalKeys.OnTimer = [this](TTimer&) { GlobalKeysSuspended = SelectedIndex() == 4; };
  tmrDisableGlobalKeys.SetEnabled(true);

  // Needs ExMd, read above, for the number of categories.
  FillCategories();
  // The previous handler is kept here and moved back by the destructor. Until then the replacement
  // only records whether the hinted control is visible.
  prevShowHint_ = std::move(Application().OnShowHint);
  Application().OnShowHint = [](std::wstring&, bool&, THintInfo& info) {
    HintShownFlag = info.HintControl && info.HintControl->Visible();
  };
  btCancel.SetFocus();
  LogWrite(L"-TfrConfig.FormCreate");
}

TfrConfig::~TfrConfig() {
  LogWrite(L"+TfrConfig.FormDestroy");
  // The timers stop before the flags are reset; a late tick with the Keyboard page selected would
  // suspend the global keys again.
  tmrDisableGlobalKeys.SetEnabled(false);
  ConfigPageAlwayOnTop.SetEnabled(false);
  GlobalKeysSuspended = false;
  HintShownFlag = true;
  Application().OnShowHint = std::move(prevShowHint_);
  RestoreHintColors();
  // The pages were created inside pnModuleForm, which is declared after CfgPages and would be
  // destroyed before it. Releasing them here lets them go while their parent still exists.
  DestroyPages();
  LogWrite(L"-TfrConfig.FormDestroy");
  if (treeFont_) DeleteObject(treeFont_);
  if (boldFont_) DeleteObject(boldFont_);
  if (uiFont_) DeleteObject(uiFont_);
  if (ilCats) LateImageList_Destroy(ilCats);
}

void TfrConfig::KeepInWorkArea() {
  // The main window picks the monitor, so the settings window is pulled onto that one even if it
  // was on another.
  HWND anchor = Core->MainWindow && Core->MainWindow->Handle() ? Core->MainWindow->Handle() : Handle();
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(MonitorFromWindow(anchor, MONITOR_DEFAULTTONEAREST), &mi)) return;
  RECT r;
  GetWindowRect(Handle(), &r);
  const RECT& work = mi.rcWork;
  int left = r.left, top = r.top;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Right and bottom are corrected first, left and top last, so a window too large for the area
  // keeps its upper left corner visible. With a work area from 0 to 560 and a height of 580, a top
  // of 100 becomes -20 and then 0.
  if (left + w > work.right) left = work.right - w;
  if (top + h > work.bottom) top = work.bottom - h;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  // A 600-pixel-high screen has no room to spare above the window.
  if (mi.rcMonitor.left == 0 && mi.rcMonitor.top == 0 && mi.rcMonitor.bottom - mi.rcMonitor.top == 600) top = 0;
  if (left != r.left || top != r.top)
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrConfig::KeepOnTopTick() {
  if (TopTimerPaused) return;
  // While a hint shows the window gives up the top, so the hint stays above it.
  THintWindow* hint = Application().HintWindow();
  HintShownFlag = hint && hint->Handle() && IsWindowVisible(hint->Handle());
  HWND main = Core->MainWindow ? Core->MainWindow->Handle() : nullptr;
  // All conditions are tested afresh on each tick: no hint showing, a page attached, and a main
  // window that is topmost right now. The window changes its state only when the answer differs,
  // which avoids reordering windows ten times a second.
  const bool top =
      !HintShownFlag && CfgPageIndex >= 0 && main && (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  if (top != StayOnTop()) SetStayOnTop(top);
}

std::wstring TfrConfig::DescribeState() const { return TopTimerPaused ? L"toptimer=paused" : L"toptimer=running"; }

void TfrConfig::SwitchCfgTopPos(HWND activeWnd, bool disableTimer) {
  // With disableTimer false the given-up top is only lent: if the timer is enabled, its next tick
  // may take it back. A caller that needs the top for longer has to pause it and end the pause
  // later.
  TopTimerPaused = disableTimer;
  SetStayOnTop(false);
  if (activeWnd) SetWindowPos(activeWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TfrConfig::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_APPCOMMAND) {
    // Media keys belong to the Keyboard page alone, which records them when
    // it takes them; elsewhere they do nothing while this window is open.
    if (CfgPageIndex != 4) {
      // TRUE reports the command as handled, so it does not travel on to default processing.
      result = TRUE;
      return true;
    }
    if (!Prefs().ReadBool(L"Modules.GlobalKeys.MMKeys")) return TForm::HandleMessage(msg, wp, lp, result);
    // The top four bits of the high word name the input device and are removed to leave the
    // command: 0x800E becomes 0x000E.
    const WORD command = static_cast<WORD>(HIWORD(lp) & ~0xF000);
    if (TConfigPageForm* page = CfgPages[4].get()) page->WriteKeyData(command, {}, GKD_MMKeys);
    result = TRUE;
    return true;
  }
  return TForm::HandleMessage(msg, wp, lp, result);
}

// Position in nodes_ is the page index. Gives -1 when nothing is selected, as can happen while the
// tree is being refilled, so callers must check before indexing.
int TfrConfig::SelectedIndex() const {
  const HTREEITEM sel = tvCategory.Selected();
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i] == sel) return static_cast<int>(i);
  return -1;
}

void TfrConfig::SelectNode(int index) {
  // An index without a node is ignored, for example 13 in the standard view with its 12 nodes. A
  // real change of selection goes through OnChange and attaches the page.
  if (index >= 0 && index < static_cast<int>(nodes_.size())) tvCategory.Select(nodes_[static_cast<size_t>(index)]);
}

void TfrConfig::FillCategories() {
  pnModuleForm.Hide();
  // The first fill starts from the stored page, later ones from the current selection, which must
  // be read before the tree is cleared.
  int index = nodes_.empty() ? Prefs().ReadInteger(L"Config.ActivePage") : SelectedIndex();
  if (index < 0 || index >= kPages) index = 0;
  tvCategory.Hide();
  // Keeps OnChange quiet during the rebuild. It is lifted only after the panel is shown again,
  // since OnChange also returns while the panel is hidden.
  FirstLoad = true;
  tvCategory.Clear();
  nodes_.clear();
  DestroyPages();
  const int count = ExMd ? kPages : kStandardPages;
  for (int i = 0; i < count; ++i) nodes_.push_back(tvCategory.AddChild(nullptr, kNodeNames[i], i));
  TuneLang();
  tvCategory.Show();
  // Leaving the expert view on page 13 leaves 12 nodes, so the last one, 11, is chosen instead.
  if (index >= count) index = count - 1;
  pnModuleForm.Show();
  FirstLoad = false;
  // Selecting a node that is already selected brings no change event, and no page would be
  // attached; the handler is then called directly.
  if (SelectedIndex() == index) tvCategory.OnChange(tvCategory);
  else SelectNode(index);
}

void TfrConfig::TuneLang() {
  LogWrite(L"+TfrConfig.TuneLang");
  SetText(LangStr(L"Config"));
  for (size_t i = 0; i < nodes_.size(); ++i) {
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = nodes_[i];
    item.iImage = item.iSelectedImage = static_cast<int>(i);
    const std::wstring text = L"  " + LangStr(L"Config." + std::to_wstring(i));
    // The text is only read during the SendMessage call, which returns before the local string
    // goes away, so the cast does not let anything write to it.
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tvCategory.Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Pages not built yet are skipped; they take the language when they are created. For built
    // ones ReadPrefs refills the controls from the settings, so edits must have been written
    // before this runs.
    if (TConfigPageForm* p = CfgPages[i].get()) {
      LogWrite(L"Tuning for: " + text);
      p->RefreshPageOptions();
      p->UpdateLang();
      p->ReadPrefs();
    }
  }
  btCancel.SetText(LangStr(L"Config.Cancel"));
  btnDefaults.SetText(LangStr(L"btnDefaults"));
  ExMd = Prefs().ReadBool(L"FrontEnd.Expert");
  btnProMode.SetText(LangStr(ExMd ? L"Config.ProMode2" : L"Config.ProMode"));
  LogWrite(L"-TfrConfig.TuneLang");
}

void TfrConfig::AttachPage(int index) {
  if (index < 0 || index >= kPages) return;
  // A page is made once and then kept, so edits on it survive switching to other categories until
  // OK or a rebuild of the tree.
  auto& slot = CfgPages[static_cast<size_t>(index)];
  if (!slot) {
    LogWrite(L"TfrConfig.AttachPage: " + std::to_wstring(index));
    // Gives the panel a chance to draw its "Please wait..." caption before the page is built on
    // this same thread.
    pnModuleForm.Repaint();
    slot = MakePage(index);
    slot->FormCreate(pnModuleForm, Bounds(0, 0, kPageW, kPageH));
  }
  slot->SetAlign(TAlign::Client);
  slot->Show();
  CfgPageIndex = index;
  // A page attached before the window shows hears of it with the window.
  if (IsWindowVisible(Handle())) slot->FormShow();
}

// Only hides the page; its controls and unsaved edits stay for the next apply. CfgPageIndex keeps
// naming it until AttachPage sets the new one.
void TfrConfig::DetachPage() {
  LogWrite(L"TfrConfig.DetachPage: " + std::to_wstring(CfgPageIndex));
  if (CfgPageIndex >= 0 && CfgPageIndex < kPages)
    if (TConfigPageForm* p = CfgPages[static_cast<size_t>(CfgPageIndex)].get()) p->Hide();
}

void TfrConfig::DestroyPages() {
  LogWrite(L"TfrConfig.DestroyPages");
  for (auto& p : CfgPages) p.reset();
  // With -1 DetachPage has nothing to hide, and KeepOnTopTick stops claiming the top until a page
  // is attached again.
  CfgPageIndex = -1;
}

bool TfrConfig::ApplyPageChanges() {
  LogWrite(L"+TfrConfig.ApplyPageChanges");
  // Renderer settings of this apply reach the next opening of a file.
  if (CoreHooks.invalidateRendererSetup) CoreHooks.invalidateRendererSetup();
  // As many slots as CfgPages, to be enlarged together with it. Pages never opened are passed as
  // null.
  std::array<IAppliedPage*, 15> slots{};
  for (size_t i = 0; i < CfgPages.size(); ++i) slots[i] = CfgPages[i].get();
  const TApplyOutcome out = ApplyAllPages(slots);
  if (!out.Applied) {
    LogWrite(L"TfrConfig.ApplyPageChanges: invalid value in " + out.BadControl + L" of page " +
             std::to_wstring(out.BadPage));
    if (out.BadPage != CfgPageIndex) SelectNode(out.BadPage);
    // Selecting the page moved the focus; the field takes it again.
    CfgPages[static_cast<size_t>(out.BadPage)]->Validate();
    LogWrite(L"-TfrConfig.ApplyPageChanges");
    return false;
  }
  // Adds the requests of pages that an earlier view switch destroyed; ApplyAllPages can no longer
  // see those.
  NeedMediaReload = out.Flags.Media || carriedMedia_;
  RestartRequested = out.Flags.App || carriedApp_;
  if (LanguageChanged == 1) {
    LogWrite(L"TfrCOnfig.ApplyPageChanges: ReloadLang");
    Core->ReloadLang();
    TuneLang();
  }
  // Caption and taskbar buttons show the new language and options.
  LogWrite(L" SetCaption, UpdateThumbButtons");
  if (frMain) {
    frMain->SetCaption(L"");
    frMain->Win7_UpdateThumbButtons(false);
  }
  if (CodecStateAtApply != CodecStateAtRead) NeedMediaReload = true;
  LogWrite(L"-TfrConfig.ApplyPageChanges");
  return true;
}

void TfrConfig::OkClick() {
  if (!ApplyPageChanges()) return;
  // The playlist's own copy first, so adding and end-of-file rules follow at once.
  if (Core && Core->PlayList && Core->Prefs) Core->PlayList->UpdateSettings(*Core->Prefs);
  // The main window re-reads its settings cache.
  if (CoreHooks.updateSettings) CoreHooks.updateSettings();
  else LogWrite(L"  (skipped: TfrMain.UpdateSettings not connected)");
  // Set last, since it ends the modal loop. When a value is refused the function has already
  // returned, and the window stays open for the correction.
  ModalResult = mrOk;
}

// Leaves the pages unwritten, but settings already written directly, such as an import, remain.
void TfrConfig::CloseWithoutApplying() { ModalResult = mrCancel; }

void TfrConfig::ProModeClick() {
  // FillCategories below destroys all pages, so their edits are written first. A refused value
  // cancels the switch, and a later Cancel does not take back what was written here.
  if (!ApplyPageChanges()) return;
  // The pages go with the switch; their requests stay for OK.
  carriedMedia_ = NeedMediaReload;
  // Both results already include what was carried before, so a restart asked for in the first of
  // several switches is still there at the final OK.
  carriedApp_ = RestartRequested;
  Prefs().WriteBool(L"FrontEnd.Expert", !ExMd);
  ExMd = Prefs().ReadBool(L"FrontEnd.Expert");
  btnProMode.SetText(LangStr(ExMd ? L"Config.ProMode2" : L"Config.ProMode"));
  FillCategories();
}

// The settings are deleted only once the restart is agreed to: No keeps
// the program running on the settings it has, still saved at exit.
void TfrConfig::DefaultsClick() {
  Hide();
  // Only notes the choice; ConfigRestartAgreed reads it later and deletes the files. The cancel
  // result below keeps the pages from being applied.
  DefaultsChosen = true;
  RestartRequested = true;
  ModalResult = mrCancel;
}

// Without "KQ.xml" the exit saves no settings and the next start builds
// them from the built-in defaults.
void TfrConfig::DeleteSettingsFiles() {
  // File names are appended directly, so the directory has to end with a separator.
  const std::wstring dir = Core->GetPrefsDir(false, false);
  // The log is closed first because Windows may refuse to delete a file that is still open.
  LogClose();
  if (FileExists(dir + L"KQ.log")) DeleteFileW((dir + L"KQ.log").c_str());
  DeleteFileW((dir + L"KQ.xml").c_str());
}

void TfrConfig::ImportNastrFile() {
  const std::wstring file = Core->PlayerPath() + L"Nastr.txt";
  if (!FileExists(file)) return;
  StringList lines;
  if (!lines.LoadFromFile(file)) return;
  ImportNastr(Prefs(), lines.Items());
  // The import wrote straight to the settings while the pages still show the old values. Closing
  // without applying keeps those from overwriting it.
  RestartRequested = true;
  CloseWithoutApplying();
}

bool ShowConfigWindow() {
  // An existing window is reused: shown modally again if hidden, otherwise just brought to the
  // front, with its present NeedMediaReload returned without waiting for it to close.
  if (frConfig) {
    if (!frConfig->Visible()) {
      frConfig->ShowModal();
      RestoreHintColors();
    }
    frConfig->BringToFront();
    return frConfig->NeedMediaReload;
  }
  frConfig = new TfrConfig();
  frConfig->ShowModal();
  RestoreHintColors();
  return frConfig->NeedMediaReload;
}

void ConfigRestartAgreed() {
  // Reads the choice from the window object, so it has to run before FreeConfigWindow.
  if (frConfig && frConfig->DefaultsChosen) frConfig->DeleteSettingsFiles();
}

bool ConfigGivesTopTo(HWND window, bool pauseTimer) {
  if (!frConfig || !frConfig->Handle()) return false;
  frConfig->SwitchCfgTopPos(window, pauseTimer);
  return true;
}

// The handlers look up frConfig each time they run, so they can stay installed while windows come
// and go.
void InstallConfigTopSwitch() {
  CoreHooks.switchCfgTopPos = &ConfigGivesTopTo;
  // The picker is owned by the application's window; the settings window
  // takes the top back once it has closed.
  SelectFolderShowing = [] {
    if (frConfig && frConfig->KeepsOnTop()) frConfig->SwitchCfgTopPos(Application().Handle(), true);
  };
  SelectFolderClosed = [] {
    // Ending the pause is enough: the timer kept running, and its next tick restores the top if
    // the conditions still hold.
    if (frConfig && frConfig->KeepsOnTop()) TopTimerPaused = false;
  };
}

void FreeConfigWindow() {
  TfrConfig* f = frConfig;
  frConfig = nullptr;
  delete f;
}

}  // namespace kq
