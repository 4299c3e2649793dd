#pragma once
// Drives the windows of a program under test: real input through SendInput,
// waits with time-outs, window texts and states, the control tree our forms
// describe on request, and screenshots of a window as PNG.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kq::test {

// Programs started after this see KQ_TEST_HOOKS=1 and answer DescribeForm.
void EnableTestHooks();

// Polls `cond` every 10 ms until it holds; false after the time-out. The
// default leaves room for a loaded machine, where a window's answer can take
// seconds; a wait that expects nothing to happen names its own.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs = 15000);

std::wstring WindowText(HWND hwnd);
std::wstring WindowClass(HWND hwnd);
// The first child window (at any depth) of a class, compared without case; null if none.
HWND FindChildOfClass(HWND parent, const std::wstring& cls);
RECT WindowRect(HWND hwnd);  // screen coordinates
// Visible top-level windows of a process, optionally of one class.
std::vector<HWND> ProcessWindows(DWORD pid, const wchar_t* className = nullptr);
// A visible top-level window of the process with this caption; null after the time-out.
HWND WaitForTitledWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs = 15000);

// One line of a form's control tree.
struct ControlInfo {
  std::wstring Name, Class, Text, Line;
  HWND Handle = nullptr;
  RECT Bounds{};  // in the parent's client coordinates
  int Depth = 0;
  bool Has(const std::wstring& word) const;  // a state word: "checked", "hidden"...
  int Number(const std::wstring& key) const;  // "pos=3" -> 3; INT_MIN when absent
};

struct FormState {
  int LiveControls = 0, GdiObjects = 0, UserObjects = 0;
  std::vector<ControlInfo> Controls;
  const ControlInfo* Find(const std::wstring& name) const&;
  // On a state about to go (DescribeForm(h).Find(...)) a pointer would
  // dangle past the statement: the control comes as a copy.
  std::optional<ControlInfo> Find(const std::wstring& name) const&&;
  bool Ok() const { return !Controls.empty(); }
};

// Asks one of our forms (in a program started with the hooks on) for its tree.
FormState DescribeForm(HWND form);
// One field of a form's state lines ("plsel=3" -> "3"), up to the next
// blank; "?" when no line has it.
std::wstring FormField(HWND form, const std::wstring& key);

// Input. The window is brought to the front first where a point is inside it.
bool BringToFront(HWND hwnd);
void MoveMouse(POINT screen);
// A menu opens under the cursor, on its frame: a mouse move the system
// makes up there later (Wine does, on a busy machine, after the menu shows)
// takes away the item the keys selected, and Enter then closes the menu with
// nothing chosen. Before keys, the mouse goes to a screen corner off every
// menu of the process, where a move selects and deselects nothing.
void ParkMouseOffMenus(DWORD pid);
// A pointer left over a window by an earlier test hovers its buttons and
// brings up hints over what a test reads as pixels: before reading, the
// mouse goes to a screen corner off every window of the process.
void ParkMouseOffWindows(DWORD pid);
void Click(POINT screen, bool right = false);
void ClickWindow(HWND hwnd, bool right = false);  // at its centre
void Drag(POINT from, POINT to, int steps = 10);
void TypeText(const std::wstring& text);
void PressKey(WORD vk, bool ctrl = false, bool alt = false, bool shift = false);
POINT Center(HWND hwnd);
// Files dropped on a window as the shell drops them, at a client point.
bool PostShellDrop(HWND window, const std::vector<std::wstring>& files, POINT clientPoint);
// Mouse input beyond the plain left click, for gestures that need the
// other buttons, held modifiers, the wheel or a double click.
enum class Button { Left, Right, Middle };
// Modifier keys held around an input (pressed before, released after).
struct Held {
  bool ctrl = false, alt = false, shift = false;
};
void ButtonDown(POINT screen, Button b, Held keys = {});
// Modifiers pressed for as long as the object lives: a click whose effect is
// waited for inside the scope is read with them down even on a slow machine.
class HoldKeys {
 public:
  explicit HoldKeys(Held keys);
  ~HoldKeys();
  HoldKeys(const HoldKeys&) = delete;
  HoldKeys& operator=(const HoldKeys&) = delete;

 private:
  Held keys_;
};
void ButtonUp(POINT screen, Button b, Held keys = {});
// A left click with modifiers held until `done` holds; tried again (after
// `setup`) when they were dropped: Wine sets them back to the X server's
// state when the pointer enters a window, which a loaded machine may do
// between the press and the click.
bool ClickHeldUntil(POINT screen, Held keys, const std::function<bool()>& done,
                    const std::function<void()>& setup = {});
void ClickButton(POINT screen, Button b, Held keys = {});
// Two clicks of the left button well inside the system's double-click time.
void DoubleClick(POINT screen);
// Press at `from`, move in `steps` to `to`, release there.
void DragButton(POINT from, POINT to, Button b, int steps = 10, Held keys = {});
// Wheel notches at a point: positive away from the user, negative towards.
void Wheel(POINT screen, int notches, Held keys = {});
// Wheel notches with modifiers held until `done` holds, tried again as
// ClickHeldUntil's click is. Not for Alt: held that long alone and let go,
// it opens the window's menu.
bool WheelHeldUntil(POINT screen, int notches, Held keys, const std::function<bool()>& done);
// The same while `held` is already down (the wheel during a drag).
void WheelWithButton(POINT screen, int notches, Button held);
// The window that has the keyboard focus in the thread owning `anyWindow`.
HWND FocusOf(HWND anyWindow);
// Clicks a text field until it has the focus and keeps it: the click is
// input, taken after messages sent meanwhile, so a selection sent before it
// had come would be undone by it, and the window may still move its focus
// after earlier input.
bool ClickIntoField(HWND field);

// Pixels as seen on the screen: rows from the top, each 0x00RRGGBB (BGRA in
// memory, alpha unset).
struct ScreenImage {
  int Width = 0, Height = 0;
  std::vector<DWORD> Pixels;
  COLORREF At(int x, int y) const;  // 0x00BBGGRR
};
// The screen inside a rectangle (screen coordinates); empty when it has no area.
ScreenImage GrabScreen(const RECT& area);
// The window's pixels as seen on the screen.
ScreenImage GrabWindow(HWND hwnd);
// The window's pixels as seen on the screen, saved as a PNG file.
bool SaveWindowPng(HWND hwnd, const std::wstring& path);
// The window repainted and saved as `name` in the build's "shots" folder,
// where the screenshots are looked at.
bool SaveShot(HWND hwnd, const std::wstring& name);
// The colour of one screen pixel (0x00BBGGRR).
COLORREF ScreenPixel(POINT p);

}  // namespace kq::test
