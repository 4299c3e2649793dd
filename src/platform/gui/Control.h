#pragma once
// The base of every window of ours. One window-procedure thunk finds the
// object of a window, hands it its messages and reflects the notifications a
// parent receives (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM...) back to the child
// that sent them, so each control handles its own.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Color.h"
#include "platform/gui/Layout.h"

namespace kq {

class TControl;
class TCanvas;
class TPopupMenu;

enum TShiftFlag : std::uint8_t {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = std::uint8_t;
enum class TMouseButton : std::uint8_t { Left, Right, Middle };

// The shift state of the keyboard now (and of the mouse buttons in `wp` of a mouse message).
TShiftState KeyboardShiftState();
// The system's face colour of dialogs and buttons, the default of our surfaces.
TColor FaceColor();
// A solid brush of one colour, kept for the life of the process (few colours are used).
HBRUSH CachedBrush(TColor c);
// Answers WM_CTLCOLORSTATIC/BTN of a child that does not colour itself.
LRESULT ColorChild(WPARAM dc, TColor background);
TShiftState MouseShiftState(WPARAM wp);

using TNotifyEvent = std::function<void(TControl& sender)>;
using TMouseEvent = std::function<void(TControl& sender, TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TControl& sender, TShiftState, int x, int y)>;
using TKeyEvent = std::function<void(TControl& sender, WORD& key, TShiftState)>;
using TKeyPressEvent = std::function<void(TControl& sender, wchar_t& key)>;
using TPaintEvent = std::function<void(TControl& sender, TCanvas& canvas)>;
using TDropFilesEvent = std::function<void(TControl& sender, const std::vector<std::wstring>& files, POINT at)>;
// A context menu is asked for at a screen point; clearing `handled` lets the parent answer.
using TContextPopupEvent = std::function<void(TControl& sender, POINT screen, bool& handled)>;

// Never delete a control from inside one of its own handlers: a form frees
// itself with TForm::Release, which waits until its handlers have returned.
class TControl {
 public:
  TControl();
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // The object of one of our windows, or null.
  static TControl* FromHandle(HWND hwnd);
  // How many control objects exist now (tests check for leaks with it).
  static int LiveCount();
  // Registers a window class of ours (its procedure is the thunk); once per name.
  static void RegisterOwnClass(const wchar_t* name, UINT style = CS_DBLCLKS, HCURSOR cursor = nullptr,
                               HICON icon = nullptr);
  // How many of our window procedures are running on this thread now.
  static int DispatchDepth();

  std::wstring Name;
  std::intptr_t Tag = 0;
  std::wstring Hint;
  bool ShowHint = true;

  HWND Handle() const { return hwnd_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Controls() const { return children_; }
  // Hands a child created with new to this control, which frees it.
  template <class T> T* Own(T* child) { owned_.emplace_back(child); return child; }
  // Frees a child handed over with Own before this control goes.
  void FreeOwned(TControl* child);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors a);
  TRect BoundsRect() const;  // in the parent's client coordinates
  void SetBounds(int left, int top, int width, int height);
  void SetBounds(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }
  TRect ClientRect() const;
  POINT ScreenToClient(POINT p) const;
  POINT ClientToScreen(POINT p) const;

  bool Visible() const;
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const;
  void SetEnabled(bool e);
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  void SetFocus();
  bool Focused() const;
  void Invalidate();
  void Repaint();
  void BringToFront();
  void SendToBack();
  void SetFont(HFONT font);  // not owned; must outlive the control

  // Places the aligned and anchored children again (done on every resize).
  void Realign();
  // The deepest of our controls under a screen point, this one or below; null if none.
  TControl* ControlAtPos(POINT screen);
  // A child, grandchild... by Name; null if none.
  TControl* FindControl(const std::wstring& name);
  // True while a window procedure of this control or of one below it runs.
  bool BusyTree() const;
  // Test-only state of this control and its children, one line each.
  void DescribeTree(std::wstring& out, int depth = 0) const;
  void AcceptFiles(bool accept);

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave, OnEnter, OnExit;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TDropFilesEvent OnDropFiles;
  // A right click (or the menu key) over this control or a child that does
  // not answer it itself: OnContextPopup when set, else PopupMenu opens.
  TContextPopupEvent OnContextPopup;
  TPopupMenu* PopupMenu = nullptr;  // not owned

 protected:
  // Makes this a part of `parent` without a window of its own: it keeps its
  // state and bounds, is found by name and described with the parent's
  // children, and is never shown or placed (windows cost the start-up).
  void AttachPart(TControl& parent, const TRect& bounds);
  // Creates the window; `parent` null makes a top-level window owned by `owner`.
  bool CreateHandle(TControl* parent, HWND owner, const wchar_t* className, DWORD style,
                    DWORD exStyle, const TRect& bounds, const std::wstring& text, bool ownClass);
  // Own message handling; true when handled (then `result` is returned).
  virtual bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  // A notification the parent received for this control.
  virtual bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  // A key going down: fires OnKeyDown, which takes the key by setting it to
  // 0. A control with keys of its own acts on them first, then calls this.
  virtual void HandleKeyDown(WORD& key, TShiftState shift);
  // Extra words for the state description ("checked", "pos=3"...).
  virtual std::wstring DescribeState() const { return {}; }
  LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp);
  // Presses capture the mouse until the release (panels, paint boxes).
  bool autoCapture_ = false;
  // Clicks (press and release inside) are made from mouse messages.
  bool clickFromMouse_ = false;

 private:
  static LRESULT CALLBACK Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool Dispatch(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  bool MouseMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Detach();
  void RememberDesign();
  void PlaceByLayout(const TRect& r);
  friend class TApplication;

  HWND hwnd_ = nullptr;
  WNDPROC oldProc_ = nullptr;  // the system class's procedure of a subclassed control
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;
  std::vector<TControl*> parts_;  // windowless, see AttachPart
  TRect partBounds_{};
  bool part_ = false;
  std::vector<std::unique_ptr<TControl>> owned_;
  TAlign align_ = TAlign::None;
  TAnchors anchors_ = kDefaultAnchors;
  TLayoutItem design_;
  bool tracking_ = false;
  bool pressed_ = false;
  bool arranging_ = false;
  int busy_ = 0;
};

// ShowWindow for a child, except that what it covers or uncovers is erased
// with the next paint, not at once: an erase now takes a device context for
// every window of the tree, each a trip to the window server. The focus
// leaves a hidden child for its parent, as with ShowWindow.
void ShowChildWindow(HWND h, bool show);
// ShowWindow(SW_SHOW) for a window of many children, with the same deferred
// erase.
void ShowTopWindow(HWND h);

}  // namespace kq
