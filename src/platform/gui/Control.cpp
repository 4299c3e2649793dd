/*
 * Ties window handles to control objects and runs the messages, layout and lifetime they share.
 * Thunk is the window procedure of our own classes and also replaces that of system controls; it
 * finds the object by handle and calls Dispatch, which first reflects a child's notification back
 * to that child, then runs the event handlers, then HandleMessage. What none of them takes goes to
 * CallDefault. Parents keep their children in lists used for layout, search and description, and a
 * change of size or alignment leads back to Realign. A window may go before its object, so hwnd_
 * can turn null at any time, and an object whose handler still runs is retired rather than freed.
 */
#include "platform/gui/Control.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <unordered_map>

#include "platform/gui/Application.h"
#include "platform/gui/Menus.h"
#include "platform/gui/MouseWheel.h"

namespace kq {
namespace {

// The object of each of our windows, kept in the process: a property or a
// window word costs a trip to the window server for every window made, and
// unlike a window word it survives other code subclassing the window (an
// up-down subclasses its buddy edit, for one).
class TWindowObjects {
 public:
  void Set(HWND h, TControl* c) {
    AcquireSRWLockExclusive(&lock_);
    map_[h] = c;
    ReleaseSRWLockExclusive(&lock_);
  }
  void Erase(HWND h) {
    AcquireSRWLockExclusive(&lock_);
    map_.erase(h);
    ReleaseSRWLockExclusive(&lock_);
  }
  // Returns null for a window that is not ours or whose object has let go of it; callers treat
  // both alike.
  TControl* Get(HWND h) {
    AcquireSRWLockShared(&lock_);
    const auto it = map_.find(h);
    TControl* c = it == map_.end() ? nullptr : it->second;
    ReleaseSRWLockShared(&lock_);
    return c;
  }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::unordered_map<HWND, TControl*> map_;
};

TWindowObjects& WindowObjects() {
  static TWindowObjects objects;
  return objects;
}

// The system class's procedure of a subclassed control, for messages that
// reach the thunk after the object has gone.
constexpr wchar_t kOldProcProp[] = L"KQ.OldProc";
int g_liveCount = 0;
// Counts the Dispatch calls now on the stack, over all controls; a handler that sends a message or
// runs a modal loop nests them.
int g_dispatchDepth = 0;

// Children freed by their owner while one of their handlers ran.
std::vector<std::unique_ptr<TControl>>& Retired() {
  static std::vector<std::unique_ptr<TControl>> retired;
  return retired;
}

// Frees the retired controls none of whose handlers runs any more. Freeing
// may dispatch messages that come back here: the list is settled first.
void FreeRetired() {
  auto& all = Retired();
  std::vector<std::unique_ptr<TControl>> idle;
  // Moved-out entries stay in the list as nulls until the erase below. A nested call dereferences
  // each entry, so no destructor may run before the nulls are gone; that is why idle is cleared
  // last.
  for (auto& c : all)
    if (!c->BusyTree()) idle.push_back(std::move(c));
  if (idle.empty()) return;
  std::erase(all, nullptr);
  idle.clear();
}

// Every child window gets the next number as its control id. WM_MEASUREITEM names its control only
// by this id, so siblings must not share one.
UINT g_nextId = 1000;

// The font is made once and shared by all controls, so nobody may delete it. If the system's
// message font cannot be read, the stock GUI font stands in.
HFONT DefaultFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof(m);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0))
      return CreateFontIndirectW(&m.lfMessageFont);
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

// Keeps a text on one line and inside its quotes in DescribeTree: a line feed comes out as a
// backslash and an n.
std::wstring Escape(const std::wstring& s) {
  std::wstring out;
  for (wchar_t c : s) {
    if (c == L'\n') out += L"\\n";
    else if (c == L'\r') out += L"\\r";
    else if (c == L'"') out += L"\\\"";
    else out += c;
  }
  return out;
}

}  // namespace

TColor FaceColor() { return GetSysColor(COLOR_BTNFACE); }

// Brushes are made once per colour and kept, since a brush returned for a WM_CTLCOLOR message must
// outlive the call. Callers must not delete them. The search is linear, which suits a small set of
// colours.
HBRUSH CachedBrush(TColor c) {
  static std::vector<std::pair<TColor, HBRUSH>> cache;
  for (const auto& [color, brush] : cache)
    if (color == c) return brush;
  cache.emplace_back(c, CreateSolidBrush(c));
  return cache.back().second;
}

// Answers a WM_CTLCOLOR message: the colour set on the device context goes behind the text, the
// returned brush fills the rest, so both must be the same colour.
LRESULT ColorChild(WPARAM dc, TColor background) {
  SetBkColor(reinterpret_cast<HDC>(dc), background);
  return reinterpret_cast<LRESULT>(CachedBrush(background));
}

// GetKeyState gives a negative value while a key is down, as of the message being handled rather
// than the present moment.
TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  return s;
}

// The MK_ flags of a mouse message have no bit for Alt, so that one is read from the keyboard.
// MK_SHIFT with MK_LBUTTON, for instance, gives ssShift | ssLeft.
TShiftState MouseShiftState(WPARAM wp) {
  TShiftState s = 0;
  if (wp & MK_SHIFT) s |= ssShift;
  if (wp & MK_CONTROL) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (wp & MK_LBUTTON) s |= ssLeft;
  if (wp & MK_RBUTTON) s |= ssRight;
  if (wp & MK_MBUTTON) s |= ssMiddle;
  return s;
}

TControl::TControl() { ++g_liveCount; }

namespace {
// Keyed by the control's address, so the destructor must remove the entry: a later control at the
// same address would otherwise inherit the handler.
std::unordered_map<const TControl*, TMouseWheelEvent>& WheelEvents() {
  static std::unordered_map<const TControl*, TMouseWheelEvent> events;
  return events;
}
}  // namespace

TControl::~TControl() {
  if (!WheelEvents().empty()) WheelEvents().erase(this);
  // Owned children go first, while this window still exists as their parent.
  owned_.clear();
  // Owned children have already taken themselves off these lists in their own destructors. Those
  // left belong to someone else and may outlive this object, so they must not keep a pointer to
  // it.
  for (TControl* child : children_) child->parent_ = nullptr;
  for (TControl* part : parts_) part->parent_ = nullptr;
  children_.clear();
  parts_.clear();
  if (parent_) {
    auto& sibs = part_ ? parent_->parts_ : parent_->children_;
    sibs.erase(std::remove(sibs.begin(), sibs.end(), this), sibs.end());
  }
  // Detach clears hwnd_, so the handle is kept here. Detaching first means that the messages
  // DestroyWindow sends no longer reach an object that is half torn down.
  const HWND h = hwnd_;
  Detach();
  if (h) DestroyWindow(h);
  --g_liveCount;
}

void TControl::FreeOwned(TControl* child) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [child](const auto& p) { return p.get() == child; });
  if (it == owned_.end()) return;
  // Taken out of owned_ before anything is destroyed, since destroying a window sends messages. An
  // idle child is freed when `gone` leaves scope; a pointer not found in owned_ is left alone.
  std::unique_ptr<TControl> gone = std::move(*it);
  owned_.erase(it);
  if (!gone->BusyTree()) return;
  // A handler of it still runs (a click waiting in a dialog while its owner
  // takes its children down): no longer a child, it goes once all returned.
  auto& sibs = gone->part_ ? parts_ : children_;
  sibs.erase(std::remove(sibs.begin(), sibs.end(), child), sibs.end());
  // With parent_ null its destructor touches no list of this control, which may itself have gone
  // by the time the retired child is freed.
  gone->parent_ = nullptr;
  Retired().push_back(std::move(gone));
}

void TControl::RegisterOwnClass(const wchar_t* name, UINT style, HCURSOR cursor, HICON icon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  // The first registration of a name wins: a later call with another style, cursor or icon changes
  // nothing. No background brush is set, so default handling erases nothing and the control must
  // paint its whole area.
  if (GetClassInfoExW(inst, name, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = &TControl::Thunk;
  wc.hInstance = inst;
  wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = icon;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

int TControl::LiveCount() { return g_liveCount; }
int TControl::DispatchDepth() { return g_dispatchDepth; }

TControl* TControl::FromHandle(HWND hwnd) {
  return hwnd ? WindowObjects().Get(hwnd) : nullptr;
}

// Parts the object from its window but leaves the window alive. Once the map entry is gone, the
// thunk treats messages for this handle as those of a window without an object.
void TControl::Detach() {
  if (!hwnd_) return;
  WindowObjects().Erase(hwnd_);
  // Unhook only when nobody subclassed the window after us; otherwise the
  // thunk stays in the chain and passes messages on by the stored procedure.
  if (oldProc_ && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC)) == &TControl::Thunk) {
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    RemovePropW(hwnd_, kOldProcProp);
  }
  hwnd_ = nullptr;
}

// Creates the window in one of two ways. For our own class `this` travels as the creation
// parameter, and Thunk binds it at WM_NCCREATE, so the object already sees WM_CREATE. A system
// class creates itself with its own procedure, and Thunk is put in front of it afterwards. With a
// parent, `owner` is ignored; a second call while the window exists does nothing and returns true.
bool TControl::CreateHandle(TControl* parent, HWND owner, const wchar_t* className, DWORD style,
                            DWORD exStyle, const TRect& bounds, const std::wstring& text,
                            bool ownClass) {
  if (hwnd_) return true;
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  HWND parentWnd = owner;
  HMENU id = nullptr;
  if (parent) {
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    parentWnd = parent->hwnd_;
    // For a child window the menu argument of CreateWindowExW carries the control id.
    id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(g_nextId++));
  }
  // No title at all rather than an empty one: the empty one is one more trip
  // to the window server.
  HWND h = CreateWindowExW(exStyle, className, text.empty() ? nullptr : text.c_str(), style, bounds.Left, bounds.Top,
                           bounds.Width(), bounds.Height(), parentWnd, id, inst,
                           ownClass ? this : nullptr);
  if (!h) return false;
  if (!ownClass) {
    // The object is registered before the procedure is swapped, so the thunk can find it from its
    // first message on.
    hwnd_ = h;
    WindowObjects().Set(h, this);
    oldProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControl::Thunk)));
    SetPropW(h, kOldProcProp, reinterpret_cast<HANDLE>(oldProc_));
  }
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
  if (parent) {
    // Linked only once the window exists, so a failed creation leaves nothing in the parent's
    // list. Handlers that run during creation cannot rely on parent_ yet.
    parent_ = parent;
    parent->children_.push_back(this);
  }
  // Needs parent_, whose client size is part of what it records. An alignment chosen before
  // creation was only stored by SetAlign and takes effect here.
  RememberDesign();
  if (parent_ && align_ != TAlign::None) parent_->Realign();
  return true;
}

// A part has a place and a name under its parent but no window of its own, so it gets no messages
// and takes no share in Realign or ControlAtPos. A control that already has a window or a parent
// is left as it is.
void TControl::AttachPart(TControl& parent, const TRect& bounds) {
  if (hwnd_ || parent_) return;
  part_ = true;
  partBounds_ = bounds;
  parent_ = &parent;
  parent.parts_.push_back(this);
}

LRESULT CALLBACK TControl::Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TControl* self;
  // This message brings the object. The few that Windows sends earlier, such as WM_GETMINMAXINFO,
  // find none and get the default handling. The TRUE returned below is required: zero would make
  // the creation fail.
  if (msg == WM_NCCREATE) {
    self = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      WindowObjects().Set(hwnd, self);
      // Without a title or scroll bars the default handling has nothing to
      // set up, yet it would store an empty title: one more server trip.
      const auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      if (!(cs->style & (WS_HSCROLL | WS_VSCROLL)) && (!cs->lpszName || !*cs->lpszName)) return TRUE;
    }
  } else {
    self = WindowObjects().Get(hwnd);
  }
  if (!self) {
    // Read before the property is removed, so that even WM_NCDESTROY still reaches the system
    // class's procedure. Windows of our own classes have no such property and go to
    // DefWindowProcW.
    auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOldProcProp));
    if (msg == WM_NCDESTROY) RemovePropW(hwnd, kOldProcProp);
    return old ? CallWindowProcW(old, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  }
  if (msg == WM_NCDESTROY) {
    // The window goes before the object: forget it, leave the object usable.
    // Only our own marks are taken off; the rest goes with the window (each
    // call here costs a trip to the window server, per window of a tree).
    const LRESULT r = self->CallDefault(msg, wp, lp);
    // Must follow CallDefault, which needs hwnd_ and returns 0 without it. WM_NCDESTROY never gets
    // to Dispatch, so no handler sees it.
    WindowObjects().Erase(hwnd);
    if (self->oldProc_) RemovePropW(hwnd, kOldProcProp);
    self->hwnd_ = nullptr;
    return r;
  }
  LRESULT result = 0;
  bool handled;
  ++g_dispatchDepth;
  // While this is above zero FreeOwned retires the control instead of freeing it, so `self` can
  // still be used when Dispatch returns. It is a count because a handler may bring further
  // messages to the same window before it ends.
  ++self->busy_;
  try {
    handled = self->Dispatch(msg, wp, lp, result);
  } catch (...) {
    // Nothing may unwind through the system's code.
    Application().HandleException(std::current_exception());
    // Counting the message as handled keeps the default handling from running after a handler that
    // stopped halfway.
    handled = true;
    result = 0;
  }
  --self->busy_;
  --g_dispatchDepth;
  if (!handled) result = self->CallDefault(msg, wp, lp);
  // `self` may be one of them: not used after this.
  if (!Retired().empty()) FreeRetired();
  return result;
}

LRESULT TControl::CallDefault(UINT msg, WPARAM wp, LPARAM lp) {
  // A handler may have destroyed the window and then left the message unhandled; there is nothing
  // to pass it to any more.
  if (!hwnd_) return 0;
  if (oldProc_) return CallWindowProcW(oldProc_, hwnd_, msg, wp, lp);
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

namespace {

bool ListOfCombo(HWND combo, HWND list) {
  // Sixteen characters hold the eight-letter name with room to spare; a longer class name is cut
  // at fifteen and cannot match. The class is tested first, so only combo boxes are asked for
  // their list.
  wchar_t cls[16] = {};
  GetClassNameW(combo, cls, 16);
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof(ci);
  return _wcsicmp(cls, L"ComboBox") == 0 && GetComboBoxInfo(combo, &ci) && ci.hwndList == list;
}

// The combo box, `window` or one inside it, whose dropped list `list` is.
HWND ComboOfList(HWND window, HWND list) {
  if (ListOfCombo(window, list)) return window;
  struct Search {
    HWND list, combo;
  } s{list, nullptr};
  // The enumeration goes down through all levels, so a box on a nested panel is found too.
  // Returning FALSE stops it at the first match; without one, combo stays null.
  EnumChildWindows(
      window,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* found = reinterpret_cast<Search*>(lp);
        if (!ListOfCombo(w, found->list)) return TRUE;
        found->combo = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.combo;
}

}  // namespace

// Windows sends a control's notifications to its parent; this finds the control concerned and lets
// its HandleNotify answer. Menu messages are dealt with on the spot. False means that Dispatch
// goes on with the message as this window's own.
bool TControl::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  HWND from = nullptr;
  switch (msg) {
    case WM_COMMAND:
      // A menu choice has neither a window in lp nor a code in the high word. An accelerator has
      // code 1 there, so it passes this test by, finds no child and is left to this window.
      if (lp == 0 && HIWORD(wp) == 0) return HandleMenuCommand(LOWORD(wp));
      from = reinterpret_cast<HWND>(lp);
      break;
    case WM_NOTIFY:
      from = reinterpret_cast<NMHDR*>(lp)->hwndFrom;
      break;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (dis->CtlType == ODT_MENU) return HandleMenuDraw(*dis);
      from = dis->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (mis->CtlType == ODT_MENU) return HandleMenuMeasure(*mis);
      // This message carries no window handle, only the id. A system control still inside its
      // CreateWindowExW call is not registered yet, so a measure request sent then finds no object
      // and is not reflected.
      from = GetDlgItem(hwnd_, static_cast<int>(mis->CtlID));
      break;
    }
    case WM_INITMENUPOPUP:
      HandleMenuInitPopup(reinterpret_cast<HMENU>(wp));
      return false;
    // For a window's own scroll bars lp is null, so no child is found and the message stays with
    // this window; a scroll bar or track bar control passes its handle.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      from = reinterpret_cast<HWND>(lp);
      break;
    default:
      return false;
  }
  TControl* child = FromHandle(from);
  // A combo box's dropped list asks for its colours as a window of its own
  // (owned by the form, not the box): it takes the box's.
  if (!child && msg == WM_CTLCOLORLISTBOX) {
    child = FromHandle(ComboOfList(hwnd_, from));
    // This control is the combo box itself, so it answers directly; the test below would turn it
    // away.
    if (child == this) return HandleNotify(msg, wp, lp, result);
  }
  if (!child || child == this) return false;
  return child->HandleNotify(msg, wp, lp, result);
}

bool TControl::MouseMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The casts keep the sign: with the mouse captured, a position left of or above the window is
  // negative, and 0xFFFB must read as -5, not 65531.
  const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  TShiftState shift = MouseShiftState(wp);
  TMouseButton button = TMouseButton::Left;
  switch (msg) {
    case WM_MOUSEMOVE:
      // Windows reports a leave only when asked, and once per request. WM_MOUSELEAVE clears
      // tracking_, so the next move asks again and counts as an entry.
      if (!tracking_) {
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd_, 0};
        tracking_ = TrackMouseEvent(&t) != FALSE;
        if (OnMouseEnter) OnMouseEnter(*this);
      }
      if (OnMouseMove) OnMouseMove(*this, shift, x, y);
      return false;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP:
      button = TMouseButton::Right;
      break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP:
      button = TMouseButton::Middle;
      break;
    default:
      break;
  }
  const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  // The double-click message takes the place of the second button-down, so it is treated as a
  // press as well. A left double click thus runs OnMouseDown twice, and its second release can
  // give another OnClick.
  const bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
  if (down || dbl) {
    if (dbl) shift |= ssDouble;
    // With the capture held, the release arrives here even when the button goes up outside the
    // window.
    if (autoCapture_) SetCapture(hwnd_);
    if (button == TMouseButton::Left) pressed_ = true;
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
    if (dbl && button == TMouseButton::Left && OnDblClick) OnDblClick(*this);
    return false;
  }
  if (autoCapture_ && GetCapture() == hwnd_) ReleaseCapture();
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
  // A click needs the left button pressed and released on this control. In a client area 80 wide a
  // release at x = 79 counts and one at x = 80 does not.
  if (button == TMouseButton::Left && pressed_) {
    pressed_ = false;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    if (clickFromMouse_ && OnClick && x >= 0 && y >= 0 && x < rc.right && y < rc.bottom) OnClick(*this);
  }
  return false;
}

namespace {
// The nearest of our controls at or above a window.
TControl* NearestControl(HWND h) {
  // For a popup window GetParent gives the owner, so the climb can go on from a popup to the form
  // it belongs to.
  for (; h; h = GetParent(h))
    if (TControl* c = TControl::FromHandle(h)) return c;
  return nullptr;
}

// The form hears a turn once: at the first of our controls on its way up,
// the focus's or the one under the mouse.
bool WheelToForm(TControl& self, WPARAM wp, LPARAM lp) {
  auto& events = WheelEvents();
  if (events.empty()) return false;
  TControl* form = &self;
  while (form->Parent()) form = form->Parent();
  const auto it = events.find(form);
  if (it == events.end() || !it->second) return false;
  const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  // Default handling passes an unhandled wheel message on to the parent, so the same turn may come
  // by several controls. With the focus in an edit on a panel, the edit passes this test; the
  // panel after it does not, unless the mouse is over it.
  if (NearestControl(GetFocus()) != &self && NearestControl(WindowFromPoint(at)) != &self) return false;
  bool handled = false;
  const TMouseWheelEvent event = it->second;  // the handler may clear it
  // Positions are in screen coordinates and can be negative on a monitor left of the main one. The
  // high word is the signed distance: 120 for one notch forward, -120 for one back.
  event(self, MouseShiftState(LOWORD(wp)), static_cast<short>(HIWORD(wp)), at, handled);
  return handled;
}
}  // namespace

// Only the topmost control of a parent chain is looked up when the wheel turns, so `form` must be
// one without a parent. An empty event removes the handler.
void SetOnMouseWheel(TControl& form, TMouseWheelEvent event) {
  if (event) WheelEvents()[&form] = std::move(event);
  else WheelEvents().erase(&form);
}

// Returning true makes `result` final and skips the default handling; false lets Thunk pass the
// message on.
bool TControl::Dispatch(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (Reflect(msg, wp, lp, result)) return true;
  switch (msg) {
    case WM_SIZE:
      // Children are laid out first, so an OnResize handler sees them in their new places.
      Realign();
      if (OnResize) OnResize(*this);
      break;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      MouseMessage(msg, wp, lp);
      // A mouse handler may have destroyed the window, so nothing further is done with the
      // message.
      if (!hwnd_) return true;
      break;
    case WM_MOUSEWHEEL:
      if (WheelToForm(*this, wp, lp)) {
        result = 0;
        return true;
      }
      break;
    case WM_CONTEXTMENU:
      if (OnContextPopup || PopupMenu) {
        // lp -1: the menu key; the menu opens at the cursor.
        POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (lp == -1) GetCursorPos(&at);
        // Starts as true: an OnContextPopup handler has to clear it to get the default handling.
        // While such a handler is set, PopupMenu is not opened from here.
        bool handled = true;
        if (OnContextPopup) OnContextPopup(*this, at, handled);
        else PopupMenu->Popup(at.x, at.y, this);
        if (handled) {
          result = 0;
          return true;
        }
      }
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (OnMouseLeave) OnMouseLeave(*this);
      break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(wp);
      HandleKeyDown(key, KeyboardShiftState());
      // The handler receives the key by reference and sets it to 0 to keep it from the control.
      if (key == 0) return true;  // taken
      break;
    }
    case WM_KEYUP: case WM_SYSKEYUP:
      if (OnKeyUp) {
        WORD key = static_cast<WORD>(wp);
        OnKeyUp(*this, key, KeyboardShiftState());
        if (key == 0) return true;  // the handler took the key
      }
      break;
    case WM_CHAR:
      if (OnKeyPress) {
        wchar_t ch = static_cast<wchar_t>(wp);
        OnKeyPress(*this, ch);
        if (ch == 0) return true;
        // A handler may swap the character, say a for A. The default procedure then gets the new
        // one straight away, and HandleMessage does not see the message.
        if (ch != static_cast<wchar_t>(wp)) {
          result = CallDefault(msg, ch, lp);
          return true;
        }
      }
      break;
    case WM_SETFOCUS:
      if (OnEnter) OnEnter(*this);
      break;
    case WM_KILLFOCUS:
      if (OnExit) OnExit(*this);
      break;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wp);
      std::vector<std::wstring> files;
      const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        // The length leaves out the terminator, which the call writes as well: hence a buffer of
        // len + 1, cut back to len afterwards.
        const UINT len = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring f(len + 1, L'\0');
        DragQueryFileW(drop, i, f.data(), len + 1);
        f.resize(len);
        files.push_back(std::move(f));
      }
      POINT at{};
      DragQueryPoint(drop, &at);
      // The drop handle is released once all has been read and before the handler runs, so an
      // exception in the handler cannot leak it.
      DragFinish(drop);
      if (OnDropFiles) OnDropFiles(*this, files, at);
      result = 0;
      return true;
    }
    default:
      break;
  }
  return HandleMessage(msg, wp, lp, result);
}

void TControl::HandleKeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(*this, key, shift);
}

bool TControl::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
bool TControl::HandleNotify(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

// Records the present bounds and the parent's client size as the starting point that Realign hands
// to ArrangeItems. Moves made by the layout itself go through PlaceByLayout and leave this record
// alone.
void TControl::RememberDesign() {
  if (!hwnd_) return;
  design_.Design = BoundsRect();
  if (parent_) {
    const TRect pc = parent_->ClientRect();
    design_.DesignParentWidth = pc.Width();
    design_.DesignParentHeight = pc.Height();
  }
}

void TControl::SetAlign(TAlign a) {
  align_ = a;
  if (parent_) parent_->Realign();
}

void TControl::SetAnchors(TAnchors a) {
  anchors_ = a;
  // The present position becomes the new starting point; nothing moves until the parent next lays
  // out its children.
  RememberDesign();
}

// Gives parent client coordinates for a child window, screen coordinates for a top-level one and
// the stored rectangle when there is no window. WS_CHILD is tested because GetParent also returns
// the owner of a popup. A child at screen 110,70 in a parent whose client area starts at 100,50
// comes out at 10,20.
TRect TControl::BoundsRect() const {
  if (!hwnd_) return partBounds_;
  RECT r;
  GetWindowRect(hwnd_, &r);
  if (HWND p = GetParent(hwnd_); p && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

TRect TControl::ClientRect() const {
  RECT r{};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return {r.left, r.top, r.right, r.bottom};
}

POINT TControl::ScreenToClient(POINT p) const {
  ::ScreenToClient(hwnd_, &p);
  return p;
}

POINT TControl::ClientToScreen(POINT p) const {
  ::ClientToScreen(hwnd_, &p);
  return p;
}

// Layout moves repaint what they move: keeping the old pixels (no
// SWP_NOCOPYBITS) costs several milliseconds a window here, for pixels our
// controls draw again anyway.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (!hwnd_) return;
  // Negative sizes become 0. An aligned control does not simply keep these bounds: its parent lays
  // it out again below.
  SetWindowPos(hwnd_, nullptr, left, top, std::max(0, width), std::max(0, height),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
  RememberDesign();
  if (parent_ && align_ != TAlign::None) parent_->Realign();
}

void TControl::PlaceByLayout(const TRect& r) {
  // Skips windows already in place, sparing them a repaint. A changed size sends WM_SIZE to the
  // child, which then arranges its own children, so a layout travels down the tree.
  if (r == BoundsRect()) return;
  SetWindowPos(hwnd_, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
}

void TControl::Realign() {
  // Moving a child can run handlers that call SetBounds or SetVisible on its siblings, and those
  // come back here; arranging_ ends that recursion.
  if (!hwnd_ || arranging_ || children_.empty()) return;
  arranging_ = true;
  std::vector<TLayoutItem> items;
  items.reserve(children_.size());
  for (TControl* c : children_) {
    TLayoutItem it = c->design_;
    it.Align = c->align_;
    it.Anchors = c->anchors_;
    it.Visible = c->Visible();
    it.Bounds = c->BoundsRect();
    items.push_back(it);
  }
  const TRect client = ClientRect();
  ArrangeItems(client.Width(), client.Height(), items);
  // items follows the order of children_, so index i means the same child in both. Hidden children
  // are passed to ArrangeItems marked as such and are not moved.
  for (size_t i = 0; i < children_.size(); ++i)
    if (items[i].Visible) children_[i]->PlaceByLayout(items[i].Bounds);
  arranging_ = false;
}

// Looks at this window's own style only, unlike IsWindowVisible, which is false under a hidden
// parent. Layout can therefore run before the form is shown.
bool TControl::Visible() const {
  return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE);
}

void TControl::SetVisible(bool v) {
  if (!hwnd_ || v == Visible()) return;
  if (parent_) ShowChildWindow(hwnd_, v);
  else ShowWindow(hwnd_, v ? SW_SHOW : SW_HIDE);
  if (parent_ && align_ != TAlign::None) parent_->Realign();
}

void ShowTopWindow(HWND h) {
  if (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) return;
  // SetWindowPos does not send this message as ShowWindow would, so it is sent by hand.
  // SWP_NOACTIVATE is left out below, so the window can also be activated.
  SendMessageW(h, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_DEFERERASE);
}

void ShowChildWindow(HWND h, bool show) {
  if (((GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0) == show) return;
  SendMessageW(h, WM_SHOWWINDOW, show, 0);
  // Asked before hiding, since SetWindowPos leaves the keyboard focus where it was; the parent
  // takes it over afterwards.
  const bool focused = !show && GetFocus() == h;
  SetWindowPos(h, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE |
                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  if (focused) ::SetFocus(GetParent(h));
}

bool TControl::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }
void TControl::SetEnabled(bool e) {
  if (hwnd_) EnableWindow(hwnd_, e);
}

std::wstring TControl::Text() const {
  if (!hwnd_) return {};
  // The reported length can be larger than the text, so the string is cut to the count that was
  // really copied; a failed call gives an empty string.
  const int n = GetWindowTextLengthW(hwnd_);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

void TControl::SetText(const std::wstring& text) {
  if (hwnd_) SetWindowTextW(hwnd_, text.c_str());
}

void TControl::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}
bool TControl::Focused() const { return hwnd_ && GetFocus() == hwnd_; }
void TControl::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}
void TControl::Repaint() {
  // Paints before returning, whereas Invalidate only marks the area for a later WM_PAINT.
  if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}
void TControl::BringToFront() {
  if (hwnd_) SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
// Z-order only: alignment follows the order the children were added in.
void TControl::SendToBack() {
  if (hwnd_) SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
void TControl::SetFont(HFONT font) {
  // The control uses the font without owning it, so the caller must keep it alive as long as it is
  // set.
  if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}
void TControl::AcceptFiles(bool accept) {
  if (hwnd_) DragAcceptFiles(hwnd_, accept);
}

// Finds the innermost visible control under a screen point, or null when the point is outside this
// one. A child window without an object of ours counts as part of the control around it.
TControl* TControl::ControlAtPos(POINT screen) {
  if (!hwnd_ || !Visible()) return nullptr;
  RECT r;
  GetWindowRect(hwnd_, &r);
  if (!PtInRect(&r, screen)) return nullptr;
  POINT client = ScreenToClient(screen);
  HWND child = ChildWindowFromPointEx(hwnd_, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (child && child != hwnd_) {
    if (TControl* c = FromHandle(child)) {
      if (TControl* deeper = c->ControlAtPos(screen)) return deeper;
    }
  }
  return this;
}

// Descendants count too, because freeing a control takes its child windows with it: a panel is
// busy while a click on its button runs. Parts are left out, as they have no window to receive
// messages.
bool TControl::BusyTree() const {
  if (busy_ > 0) return true;
  for (const TControl* c : children_)
    if (c->BusyTree()) return true;
  return false;
}

// Searches depth first in the order the children were added and returns the first match, each
// child before its own subtree; parts come last. This control's own name is not tested, and an
// empty name finds the first control without one.
TControl* TControl::FindControl(const std::wstring& name) {
  for (TControl* c : children_) {
    if (c->Name == name) return c;
    if (TControl* d = c->FindControl(name)) return d;
  }
  for (TControl* c : parts_)
    if (c->Name == name) return c;
  return nullptr;
}

// Writes one line per control, indented two spaces a level, children before parts. The last two
// bounds are width and height: a control from 10,20 to 85,45 shows 10,20,75,25.
void TControl::DescribeTree(std::wstring& out, int depth) const {
  wchar_t cls[64] = L"";
  if (hwnd_) GetClassNameW(hwnd_, cls, 64);
  const TRect b = BoundsRect();
  out += std::wstring(static_cast<size_t>(depth) * 2, L' ');
  out += (Name.empty() ? L"-" : Name) + L" [" + cls + L"] hwnd=" +
         std::to_wstring(reinterpret_cast<uintptr_t>(hwnd_)) + L" bounds=" +
         std::to_wstring(b.Left) + L"," + std::to_wstring(b.Top) + L"," + std::to_wstring(b.Width()) +
         L"," + std::to_wstring(b.Height());
  // A part has no window, so it would always read as hidden and disabled; it is marked as a part
  // instead.
  if (part_) {
    out += L" part";
  } else {
    if (!Visible()) out += L" hidden";
    if (!Enabled()) out += L" disabled";
  }
  if (Focused()) out += L" focused";
  const std::wstring state = DescribeState();
  if (!state.empty()) out += L" " + state;
  out += L" text=\"" + Escape(Text()) + L"\"\n";
  for (const TControl* c : children_) c->DescribeTree(out, depth + 1);
  for (const TControl* c : parts_) c->DescribeTree(out, depth + 1);
}

}  // namespace kq
