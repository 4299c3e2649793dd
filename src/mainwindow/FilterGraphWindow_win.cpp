/*
 * Shows a DirectShow graph in a modal form, with one vector of filter items as the state its parts
 * share. Running the window creates the controls first, then reads filters, pins and names into
 * that vector, has the layout function place the nodes, and sizes the scroll area and the form
 * from the result. The drawing control borrows a pointer to the vector and turns clicks into a
 * selected index plus callbacks, which the form answers by refilling the memo or opening property
 * pages. Links between boxes are matched by filter name, not by pointer.
 */
#include "mainwindow/FilterGraphWindow_win.h"

#include <strsafe.h>
#include <windowsx.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "mainwindow/FilterGraphLayout.h"
#include "playback/DirectShowHelper.h"
#include "playback/FilterCommander.h"
#include "playback/PlayerVideo.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

namespace {

constexpr TColor kGrey = MakeColor(0x80, 0x80, 0x80);
constexpr TColor kMedGrey = MakeColor(0xA0, 0xA0, 0xA4);
// The engine's own filters answer with the player's dialogs.
const GUID kOwnAudio = {0x2E1C61D4, 0x205C, 0x4EDE, {0x98, 0x6E, 0xF8, 0x96, 0xCE, 0x7C, 0xFE, 0xEB}};
const GUID kOwnSubtitles = {0x3C2FA1C1, 0xFA0E, 0x40A2, {0xB1, 0x75, 0x13, 0x3B, 0x0F, 0x31, 0xE0, 0xDE}};
const GUID kOwnPicture = {0x077A5197, 0xFE90, 0x47A8, {0x99, 0xD2, 0x6A, 0xCB, 0x56, 0x95, 0xA4, 0x84}};

// Copying an item copies the raw pointer without adding a reference. The element in
// TfrFilters::items_ is the one that counts as owner, and the destructor there releases once per
// element.
struct TFilterItem {
  IBaseFilter* Filter = nullptr;  // one reference
  TFilterNode Node;
  bool HasPages = false;
};

// Each pointer pushed to `downstream` carries the reference QueryPinInfo added, so the caller must
// release it. A filter reached through two outputs is pushed twice. If the pins cannot be
// enumerated, both counts stay 0 and nothing is pushed.
void PinCounts(IBaseFilter* f, int& inputs, int& outputs, std::vector<IBaseFilter*>* downstream) {
  inputs = outputs = 0;
  IEnumPins* pins = nullptr;
  if (FAILED(f->EnumPins(&pins)) || !pins) return;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION dir{};
    pin->QueryDirection(&dir);
    (dir == PINDIR_INPUT ? inputs : outputs)++;
    IPin* other = nullptr;
    // An unconnected output still counts as an output but adds no downstream filter.
    if (dir == PINDIR_OUTPUT && downstream && SUCCEEDED(pin->ConnectedTo(&other)) && other) {
      PIN_INFO info{};
      if (SUCCEEDED(other->QueryPinInfo(&info)) && info.pFilter) downstream->push_back(info.pFilter);
      other->Release();
    }
    pin->Release();
  }
  pins->Release();
}

// Long module paths stay on one line and scroll sideways.
class TPropsMemo : public TMemo {
 public:
  bool Create(TControl& parent, const CreateArgs& a) {
    // The style has to be set before the window is created, because an edit control cannot change
    // its wrapping later; ES_AUTOHSCROLL is what turns wrapping off.
    extraStyle_ = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
    return TEdit::Create(parent, a);
  }
  std::function<bool(WPARAM)> OnWheel;  // true when it took the wheel

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // Windows may send the wheel to the focused memo while the pointer is elsewhere, so the hook
    // is asked first; when it returns false the memo scrolls as usual.
    if (msg == WM_MOUSEWHEEL && OnWheel && OnWheel(wp)) {
      result = 0;
      return true;
    }
    return TMemo::HandleMessage(msg, wp, lp, result);
  }
};

class TBevelSplitter : public TSplitter {
 protected:
  void Paint(TCanvas& c) override {
    TSplitter::Paint(c);
    const TRect cr = ClientRect();
    RECT r{cr.Left, cr.Top, cr.Right, cr.Bottom};
    DrawEdge(c.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
  }
};

// The wheel scrolls a whole notch of pixels down, or sideways with Ctrl.
class TGraphScrollBox : public TScrollBox {
 public:
  // One notch is a delta of 120, positive when rolled away from the user: from y = 300, a notch up
  // scrolls to 180. Finer wheels send smaller deltas and move proportionally less.
  void Wheel(WPARAM wp) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wp);
    const POINT p = ScrollPos();
    if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) ScrollTo(p.x - delta, p.y);
    else ScrollTo(p.x, p.y - delta);
  }

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_MOUSEWHEEL) {
      Wheel(wp);
      result = 0;
      return true;
    }
    return TScrollBox::HandleMessage(msg, wp, lp, result);
  }
};

// The screen position of the last message retrieved. The casts to short keep the sign for monitors
// left of or above the primary one: a low word of 0xFFF6 is -10, not 65526.
POINT MessagePoint() {
  const DWORD pos = GetMessagePos();
  return {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
}

// The boxes and arrows, drawn in one control; a click selects, a double
// click opens the property pages, a press beside the boxes pans the graph.
class TFilterBox : public TCustomControl {
 public:
  std::vector<TFilterItem>* Items = nullptr;
  // Index into Items, -1 for none. Clicks set it here and RefreshList sets it for the first
  // filter.
  int Selected = -1;
  std::function<void()> OnSelectFilter, OnFilterDblClick;
  TGraphScrollBox* Scroller = nullptr;

  // Needs Items to be set; HandleMessage checks that before calling. The right and bottom edges
  // are exclusive, so a box at Left 10 with Width 51 takes x from 10 to 60.
  int At(int x, int y) const {
    for (size_t i = 0; i < Items->size(); ++i) {
      const TFilterNode& n = (*Items)[i].Node;
      if (x >= n.Left && x < n.Left + n.Width && y >= n.Top && y < n.Top + n.Height) return int(i);
    }
    return -1;
  }
  // The properties button in a box's corner, shown only for a filter with pages.
  static TRect PagesButton(const TFilterNode& n) { return Bounds(n.Left + 2, n.Top + 2, 12, 12); }

 protected:
  // Links are drawn before the boxes, so that the outlines and pin dots lie over the line ends.
  void Paint(TCanvas& c) override {
    const TRect r = ClientRect();
    c.Brush.Color = kMedGrey;
    c.FillRect(r);
    if (!Items) return;
    for (const TFilterItem& it : *Items) {
      const TFilterNode& n = it.Node;
      const int count = int(n.Downstream.size());
      for (int j = 0; j < count; ++j) {
        // Spreads the starting points evenly along the bottom edge: Left 10, Width 90 and two
        // links give x = 40 and 70. With every output connected, these are the places where
        // DrawBox puts the output dots.
        const int sx = n.Left + (j + 1) * n.Width / (count + 1), sy = n.Top + n.Height;
        for (const TFilterItem& target : *Items) {
          // Both names come from GetFilterName with the same second argument in RefreshList; they
          // must keep doing so, or the arrows disappear.
          if (target.Node.Name != n.Downstream[size_t(j)]) continue;
          const TFilterNode& t = target.Node;
          int ex = t.Left + t.Width / 2;
          // A sideways offset of one or two pixels would show as a kink, so the arrow is drawn
          // straight down instead.
          if (std::abs(ex - sx) < 3) ex = sx;
          // The first pass draws a grey shadow one pixel to the right, with its horizontal run one
          // pixel lower; the second draws the white arrow over it.
          for (int pass = 0; pass < 2; ++pass) {
            const int d = pass == 0 ? 1 : 0, lift = pass == 0 ? 10 : 11;
            c.Pen.Color = pass == 0 ? kGrey : clWhite;
            c.MoveTo(sx + d, sy);
            c.LineTo(sx + d, t.Top - lift);
            c.LineTo(ex + d, t.Top - lift);
            c.LineTo(ex + d, t.Top - 1);
            c.Brush.Color = c.Pen.Color;
            c.Polygon({{ex + d - 4, t.Top - 6}, {ex + d + 4, t.Top - 6}, {ex + d, t.Top - 1}});
          }
        }
      }
    }
    for (size_t i = 0; i < Items->size(); ++i) DrawBox(c, (*Items)[i], int(i) == Selected);
  }

  // Two filters named A and B give "filters=A|B".
  std::wstring DescribeState() const override {
    std::wstring s = L"filters=";
    if (Items)
      for (size_t i = 0; i < Items->size(); ++i) s += (i ? L"|" : L"") + (*Items)[i].Node.Name;
    return s;
  }

  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      const int hit = Items ? At(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) : -1;
      if (hit >= 0) {
        const TFilterItem& item = (*Items)[size_t(hit)];
        const TRect button = PagesButton(item.Node);
        const bool onButton = item.HasPages && GET_X_LPARAM(lp) >= button.Left && GET_X_LPARAM(lp) < button.Right &&
                              GET_Y_LPARAM(lp) >= button.Top && GET_Y_LPARAM(lp) < button.Bottom;
        // Set before the callbacks run, since FillMemo and ShowProperties both read the selection
        // from here.
        Selected = hit;
        Invalidate();
        if (OnSelectFilter) OnSelectFilter();
        // A single click on the corner button does the same as a double click anywhere on the box.
        if ((msg == WM_LBUTTONDBLCLK || onButton) && OnFilterDblClick) OnFilterDblClick();
      } else if (msg == WM_LBUTTONDOWN && Scroller) {
        pressed_ = BoxPoint();
        moving_ = true;  // the control captures the mouse for the press
      }
      SetFocus();
    } else if (msg == WM_MOUSEMOVE && moving_) {
      Pan();
    } else if (msg == WM_LBUTTONUP && moving_) {
      Pan();
      moving_ = false;
    } else if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lp) != Handle()) {
      // lp names the window gaining the capture. If it is another one, the button release may
      // never arrive here, so the pan ends now.
      moving_ = false;
    } else if (msg == WM_MOUSEWHEEL && Scroller) {
      Scroller->Wheel(wp);
      result = 0;
      return true;
    }
    return TCustomControl::HandleMessage(msg, wp, lp, result);
  }

 private:
  // Where the message being handled happened, in this box's coordinates.
  POINT BoxPoint() const {
    POINT p = MessagePoint();
    ::ScreenToClient(Handle(), &p);
    return p;
  }
  // The point pressed comes back under the pointer.
  void Pan() {
    // Scrolling moves this box under the pointer, so pressed_ stays valid for the whole drag
    // without being updated. Pressed at x = 200, pointer now at 170, scroll position 50: the new
    // position is 80.
    const POINT now = BoxPoint(), at = Scroller->ScrollPos();
    Scroller->ScrollTo(at.x + pressed_.x - now.x, at.y + pressed_.y - now.y);
  }

  POINT pressed_{};
  bool moving_ = false;

  static void DrawBox(TCanvas& c, const TFilterItem& it, bool focused) {
    const TFilterNode& n = it.Node;
    // Kept for pin counts that match no case below, such as no pins at all or two inputs with two
    // outputs. The cases exclude one another, so their order does not matter.
    TColor from = clWhite, to = kGrey;
    if (n.Inputs == 0 && n.Outputs >= 1) from = 0x008000, to = 0x00FF00;
    else if (n.Inputs == 1 && n.Outputs == 1) from = 0x808000, to = 0xFFFF00;
    else if (n.Inputs >= 1 && n.Outputs == 0) from = 0x000080, to = 0x0000FF;
    else if (n.Inputs == 1 && n.Outputs >= 2) from = 0x008080, to = 0x00FFFF;
    else if (n.Inputs >= 2 && n.Outputs == 1) from = 0x800080, to = 0xFF00FF;
    const TRect r = Bounds(n.Left, n.Top, n.Width, n.Height);
    c.GradientFill(r, from, to, true);
    c.Font.Name = L"Tahoma";
    c.Font.Size = 8;
    c.Font.Color = clWhite;
    c.SetTransparentText(true);
    TRect text = r;
    c.DrawText(n.Name, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A clear brush lets Rectangle draw only the outline and leave the gradient and name visible.
    // It must be switched back afterwards, because the dots need a filled brush and the next box
    // uses the same canvas.
    c.Brush.Clear = true;
    // A selected box is outlined in white if it has pages and in red if it has none.
    c.Pen.Color = focused ? (it.HasPages ? clWhite : clRed) : MakeColor(0x30, 0x30, 0x30);
    c.Rectangle(r);
    if (focused) c.Rectangle(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    c.Brush.Clear = false;
    for (int side = 0; side < 2; ++side) {
      const int k = side == 0 ? n.Inputs : n.Outputs;
      c.Brush.Color = side == 0 ? clBlue : clRed;
      c.Pen.Color = c.Brush.Color;
      for (int p = 1; p <= k; ++p) {
        // Two pins on a box 90 wide sit 30 and 60 pixels from its left edge, each dot centred on
        // the edge line.
        const int x = n.Left + n.Width * p / (k + 1), y = side == 0 ? n.Top : n.Top + n.Height;
        c.Ellipse(TRect{x - 5, y - 5, x + 5, y + 5});
      }
    }
    if (it.HasPages) {
      // A flat sheet with lines: the pages this filter can show.
      const TRect b = PagesButton(n);
      c.Brush.Color = clWhite;
      c.Pen.Color = MakeColor(0x40, 0x40, 0x40);
      c.Rectangle(TRect{b.Left + 1, b.Top, b.Right - 1, b.Bottom});
      for (int y = b.Top + 3; y < b.Bottom - 2; y += 3) {
        c.MoveTo(b.Left + 3, y);
        c.LineTo(b.Right - 3, y);
      }
    }
  }
};

// Meant for one Run per object: RefreshList appends to items_ without clearing it.
class TfrFilters {
 public:
  explicit TfrFilters(CKQPlayerVideo& video) : video_(video) {}
  ~TfrFilters() {
    for (TFilterItem& it : items_)
      if (it.Filter) it.Filter->Release();
  }

  // The controls must exist before RefreshList, which measures text on the graph control and
  // resizes the form. If the form cannot be created, nothing is shown.
  void Run(HWND owner) {
    if (!FormCreate(owner)) return;
    RefreshList(owner);
    f_.ShowModal();
  }

 private:
  bool FormCreate(HWND owner) {
    TForm::CreateArgs a;
    a.ClassName = L"TfrFilters";
    a.Caption = LangStr(L"Video.Filters");
    a.ClientWidth = 734;
    a.ClientHeight = 411;
    a.StayOnTop = true;
    a.Center = true;
    if (!f_.Create(a)) return false;
    f_.Name = L"frFilters";
    // For a top-level window this index sets the owner, which keeps the form above the main
    // window.
    if (owner) SetWindowLongPtrW(f_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    f_.KeyPreview = true;
    f_.OnCanResize = [](TForm&, int& w, int& h, bool&) {
      w = std::max(w, 500);
      h = std::max(h, 300);
    };
    // The form takes ownership of the control; the member pointers only borrow, and this class
    // deletes none of them.
    mmProps = f_.Own(new TPropsMemo);
    TEdit::CreateArgs ma;
    ma.Bounds = Bounds(0, 0, 290, 411);
    ma.ReadOnly = true;
    mmProps->Create(f_, ma);
    mmProps->Name = L"mmProps";
    mmProps->SetAlign(TAlign::Left);
    memoFont_.Handle = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                                   L"Tahoma");
    mmProps->SetFont(memoFont_.Handle);
    // The wheel over the graph scrolls the graph, wherever the focus is.
    mmProps->OnWheel = [this](WPARAM wp) {
      if (!OverGraph()) return false;
      pnFltBox->Wheel(wp);
      return true;
    };
    Split = f_.Own(new TBevelSplitter);
    Split->Create(f_, TAlign::Left, 5);
    Split->Name = L"Split";
    Split->MinSize = 290;
    pnFltBox = f_.Own(new TGraphScrollBox);
    TPanel::CreateArgs sa;
    sa.Bounds = Bounds(295, 0, 439, 411);
    sa.Align = TAlign::Client;
    pnFltBox->Create(f_, sa);
    pnFltBox->Name = L"pnFltBox";
    pnFltBox->Color = kMedGrey;
    FltBox = pnFltBox->Own(new TFilterBox);
    FltBox->CreateCustom(*pnFltBox, Bounds(0, 0, 400, 300), L"", L"KQFilterBox");
    FltBox->Name = L"FltBox";
    FltBox->DoubleBuffered = true;
    // Points at the vector itself, not its elements, so it stays valid while RefreshList adds
    // items.
    FltBox->Items = &items_;
    FltBox->Scroller = pnFltBox;
    FltBox->OnSelectFilter = [this] { FillMemo(); };
    FltBox->OnFilterDblClick = [this] { ShowProperties(); };
    f_.OnKeyUp = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) f_.Close();
    };
    return true;
  }

  void RefreshList(HWND owner) {
    mmProps->SetLines({});
    IFilterGraph* graph = video_.GetGraph();
    TDirectShowHelper* dsh = DSH();
    if (graph && dsh) {
      IEnumFilters* list = nullptr;
      if (SUCCEEDED(graph->EnumFilters(&list)) && list) {
        IBaseFilter* f = nullptr;
        while (list->Next(1, &f, nullptr) == S_OK) {
          TFilterItem it;
          // Takes over the reference that Next returned, which is why the loop does not release f.
          it.Filter = f;
          it.Node.Name = dsh->GetFilterName(f, true);
          it.HasPages = dsh->HasProperties(f);
          items_.push_back(std::move(it));
        }
        list->Release();
      }
      HDC dc = GetDC(FltBox->Handle());
      {
        // The inner block ends the canvas before its device context is released.
        TCanvas c(dc);
        // Must match the font in DrawBox, or the measured widths will not fit the names drawn.
        c.Font.Name = L"Tahoma";
        c.Font.Size = 8;
        for (TFilterItem& it : items_) {
          std::vector<IBaseFilter*> down;
          PinCounts(it.Filter, it.Node.Inputs, it.Node.Outputs, &down);
          for (IBaseFilter* d : down) {
            it.Node.Downstream.push_back(dsh->GetFilterName(d, true));
            d->Release();
          }
          it.Node.TextWidth = c.TextWidth(it.Node.Name);
          // Rounds to an odd width, which leaves a middle pixel column: text widths of 100 and 101
          // both give 121.
          it.Node.Width = ((it.Node.TextWidth + 20) / 2) * 2 + 1;
          it.Node.Height = std::max(40, c.TextHeight(it.Node.Name) + 20);
        }
      }
      ReleaseDC(FltBox->Handle(), dc);
      graph->Release();
    }
    // The layout works on copies that are written back by index, so it must keep their number and
    // order.
    std::vector<TFilterNode> nodes;
    for (const TFilterItem& it : items_) nodes.push_back(it.Node);
    const TFilterExtent e = LayOutFilters(nodes);
    int width = 0, height = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      items_[i].Node = nodes[i];
      width = std::max(width, nodes[i].Left + nodes[i].Width + 10);
      height = std::max(height, nodes[i].Top + nodes[i].Height + 10);
    }
    FltBox->SetBounds(0, 0, width, height);
    pnFltBox->UpdateScrollRange();
    // Sized to the graph within the work area of the main window's monitor.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : f_.Handle(), MONITOR_DEFAULTTONEAREST), &mi);
    const RECT w = mi.rcWork;
    RECT outer{}, client{};
    GetWindowRect(f_.Handle(), &outer);
    GetClientRect(f_.Handle(), &client);
    const int frameW = (outer.right - outer.left) - client.right, frameH = (outer.bottom - outer.top) - client.bottom;
    // 295 is the memo's 290 plus the splitter's 5. A graph 600 wide asks for a client width of
    // 910, held between 500 and what the work area allows.
    const int cw = std::clamp(295 + std::max(e.MaxX, width) + 15, 500, int(w.right - w.left) - frameW);
    const int ch = std::clamp(std::max(e.MaxY, height) + 50, 300, int(w.bottom - w.top) - 100 - frameH);
    const int ww = cw + frameW, wh = ch + frameH;
    // Leaving 100 pixels out of the height puts the window 50 pixels above the true centre.
    SetWindowPos(f_.Handle(), nullptr, w.left + (w.right - w.left - ww) / 2, w.top + (w.bottom - w.top - 100 - wh) / 2,
                 ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!items_.empty()) {
      FltBox->Selected = 0;
      // Only clicks fire OnSelectFilter, so the memo is filled directly for this first selection.
      FillMemo();
    }
  }

  void FillMemo() {
    std::vector<std::wstring> lines;
    const int i = FltBox->Selected;
    TDirectShowHelper* dsh = DSH();
    if (i >= 0 && i < int(items_.size()) && dsh) {
      IBaseFilter* f = items_[size_t(i)].Filter;
      lines.push_back(L"Name: " + dsh->GetFilterName(f, false));
      const GUID id = dsh->GetCLSID(f);
      lines.push_back(L"CLSID: " + GuidText(id));
      // A filter without a class ID has nothing to look up, so its memo ends after the first two
      // lines.
      if (id != GUID{}) {
        TFilterCommander fc;
        fc.ExamineFilter(id);
        wchar_t merit[16];
        StringCchPrintfW(merit, 16, L"0x%.8X", fc.Merit);
        const std::wstring module = fc.ModuleName;
        lines.push_back(L"FriendlyName: " + fc.FriendlyName);
        lines.push_back(L"Merit: " + std::wstring(merit) + L" (" + MeritName(fc.Merit) + L")");
        // Without a separator, find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
        // whole string.
        lines.push_back(L"FileName: " + module.substr(module.find_last_of(L"\\/") + 1));
        lines.push_back(L"Module: " + module);
        lines.push_back(L"Manufacturer: " + fc.Company);
        lines.push_back(L"");
        lines.push_back(items_[size_t(i)].HasPages ? L"Properties: YES" : L"Properties: No");
      }
    }
    mmProps->SetLines(lines);
  }

  void ShowProperties() {
    const int i = FltBox->Selected;
    if (i < 0 || i >= int(items_.size())) return;
    TDirectShowHelper* dsh = DSH();
    const GUID id = dsh ? dsh->GetCLSID(items_[size_t(i)].Filter) : GUID{};
    // 0 means the filter is not one of the engine's own and its property pages are shown instead.
    const int command = id == kOwnAudio ? 402 : id == kOwnSubtitles ? 356 : id == kOwnPicture ? 300 : 0;
    if (command && Core) {
      // The form stays on top and would cover the player's dialog, so it hides before the command
      // runs and closes afterwards.
      f_.Hide();
      Core->Cmd(command);
      f_.Close();
      return;
    }
    if (!items_[size_t(i)].Node.Name.empty()) {
      video_.FiltersShowProps2(items_[size_t(i)].Node.Name, i, f_.Handle(), false);
      SetForegroundWindow(f_.Handle());
    }
  }

  // Both the point and the rectangle are in screen coordinates, so no conversion is needed.
  bool OverGraph() const {
    const POINT p = MessagePoint();
    RECT r;
    GetWindowRect(pnFltBox->Handle(), &r);
    return PtInRect(&r, p) != 0;
  }

  // Declared before the form, so it outlives the memo that uses it.
  struct TOwnedFont {
    HFONT Handle = nullptr;
    ~TOwnedFont() {
      if (Handle) DeleteObject(Handle);
    }
  };

  CKQPlayerVideo& video_;
  TOwnedFont memoFont_;
  TForm f_;
  TPropsMemo* mmProps = nullptr;
  TBevelSplitter* Split = nullptr;
  TGraphScrollBox* pnFltBox = nullptr;
  TFilterBox* FltBox = nullptr;
  std::vector<TFilterItem> items_;
};

}  // namespace

// Returns only after the window has closed; `video` is held by reference and must live until then.
void ShowFilterGraph(HWND owner, CKQPlayerVideo& video) {
  TfrFilters window(video);
  window.Run(owner);
}

}  // namespace kq
