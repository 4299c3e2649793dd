/*
 * Plays the user for a program in another process and reads back what it shows. Input is built as
 * INPUT records and goes through one sending helper, which pauses after each batch; since its
 * effect arrives later, callers poll for the outcome instead of assuming it. State comes back two
 * ways: a form writes its control tree to a file whose path it is sent, and pixels are copied from
 * the screen. Mouse points and grabbed areas are in screen coordinates, while control bounds and
 * drop points are relative to a window.
 */
#include "support/WindowDriver.h"

#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/Unicode.h"
#include "support/TestFolder.h"

namespace kq::test {
namespace {

constexpr ULONG_PTR kTestStateRequest = 0x4B515453;  // as the forms expect it
// Slept after each batch, so the target has a moment to take it before the next one; long drags
// take time in proportion to their steps.
constexpr DWORD kInputPauseMs = 30;

// The records of one call are inserted together, with no other input between them.
void Send(std::vector<INPUT>& in) {
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  Sleep(kInputPauseMs);
}

INPUT Key(WORD vk, bool up) {
  INPUT i{};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = vk;
  i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return i;
}

// Absolute mouse positions run from 0 to 65535 across the primary screen, and adding half the size
// rounds to the nearest. On a 1920 wide screen x = 960 gives 32785 and the last pixel, 1919, gives
// 65535. The move flag is set on button events too, so each carries its own position. The long
// long constant keeps the product from overflowing.
INPUT MouseAt(POINT p, DWORD flags) {
  INPUT i{};
  i.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  i.mi.dx = static_cast<LONG>((p.x * 65535LL + w / 2) / (w - 1));
  i.mi.dy = static_cast<LONG>((p.y * 65535LL + h / 2) / (h - 1));
  i.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return i;
}

// A backslash before n or r gives the control character, before anything else that character
// itself. A lone backslash at the end is kept.
std::wstring Unescape(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\\' && i + 1 < s.size()) {
      const wchar_t n = s[++i];
      out += n == L'n' ? L'\n' : n == L'r' ? L'\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The blank before the key keeps "sel" from matching inside "plsel=3"; it also means a key at the
// very start of a line is not found. The 2 added to the key's length skips that blank and the '='.
int NumberAfter(const std::wstring& line, const std::wstring& key) {
  const size_t at = line.find(L" " + key + L"=");
  if (at == std::wstring::npos) return INT_MIN;
  return _wtoi(line.c_str() + at + key.size() + 2);
}

// Takes one line of the tree apart, two leading blanks for each level of depth. A line such as "
// ok [Button] hwnd=77 bounds=10,20,80,24 text="OK"" gives depth 1, name "ok", class "Button",
// handle 77, bounds {10,20,90,44} and text "OK".
ControlInfo ParseLine(const std::wstring& raw) {
  ControlInfo c;
  size_t i = 0;
  while (i < raw.size() && raw[i] == L' ') ++i;
  c.Depth = static_cast<int>(i / 2);
  // The text is cut off before the other fields are looked for, so a caption holding brackets or
  // "bounds=" cannot be mistaken for them.
  const size_t textAt = raw.find(L" text=\"");
  c.Line = raw.substr(i, textAt == std::wstring::npos ? std::wstring::npos : textAt - i);
  if (textAt != std::wstring::npos) {
    std::wstring t = raw.substr(textAt + 7);
    // Just the closing quote goes; quotes inside the text are handled by Unescape.
    if (!t.empty() && t.back() == L'"') t.pop_back();
    c.Text = Unescape(t);
  }
  const size_t sp = c.Line.find(L' ');
  c.Name = c.Line.substr(0, sp);
  const size_t lb = c.Line.find(L'['), rb = c.Line.find(L']');
  if (lb != std::wstring::npos && rb != std::wstring::npos) c.Class = c.Line.substr(lb + 1, rb - lb - 1);
  c.Handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(_wcstoui64(c.Line.c_str() + c.Line.find(L"hwnd=") + 5, nullptr, 10)));
  const size_t b = c.Line.find(L"bounds=");
  if (b != std::wstring::npos) {
    int l = 0, t = 0, w = 0, h = 0;
    swscanf(c.Line.c_str() + b + 7, L"%d,%d,%d,%d", &l, &t, &w, &h);
    // The line gives width and height, a RECT wants the right and bottom edges.
    c.Bounds = {l, t, l + w, t + h};
  }
  return c;
}

}  // namespace

void EnableTestHooks() { SetEnvironmentVariableW(L"KQ_TEST_HOOKS", L"1"); }

// The condition is tested before the clock, so it runs at least once even with a time-out of 0. It
// is not interrupted, so a slow condition can overrun the limit.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (cond()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(10);
  }
}

// Sends the messages itself because GetWindowText does not fetch the text of a control in another
// process. A window that fails to answer the length request gives an empty string.
std::wstring WindowText(HWND hwnd) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) return {};
  // Room for the terminating zero, which the count from WM_GETTEXT leaves out; the resize below
  // drops it again.
  std::wstring s(len + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(s.data()), SMTO_ABORTIFHUNG, 2000, &got);
  s.resize(got);
  return s;
}

std::wstring WindowClass(HWND hwnd) {
  wchar_t cls[256] = L"";
  GetClassNameW(hwnd, cls, 256);
  return cls;
}

HWND FindChildOfClass(HWND parent, const std::wstring& cls) {
  struct Find {
    const std::wstring& cls;
    HWND found;
  } f{cls, nullptr};
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* find = reinterpret_cast<Find*>(lp);
        if (_wcsicmp(WindowClass(w).c_str(), find->cls.c_str()) != 0) return TRUE;
        find->found = w;
        // Ends the enumeration, so the first match is the one kept.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

namespace {
// Tries the four corners, two pixels in from the edges: on a 1920 by 1080 screen (2,2), (1917,2),
// (2,1077) and (1917,1077). The first that no window covers is taken; when all are covered the
// mouse stays where it is.
void ParkMouseOff(DWORD pid, const wchar_t* className) {
  std::vector<RECT> windows;
  for (HWND w : ProcessWindows(pid, className))
    if (IsWindowVisible(w)) windows.push_back(WindowRect(w));
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  for (const POINT p : {POINT{2, 2}, POINT{w - 3, 2}, POINT{2, h - 3}, POINT{w - 3, h - 3}}) {
    if (std::none_of(windows.begin(), windows.end(), [&](const RECT& r) { return PtInRect(&r, p) != FALSE; })) {
      MoveMouse(p);
      return;
    }
  }
}
}  // namespace

// "#32768" is the system's window class for menus.
void ParkMouseOffMenus(DWORD pid) { ParkMouseOff(pid, L"#32768"); }
void ParkMouseOffWindows(DWORD pid) { ParkMouseOff(pid, nullptr); }

std::vector<HWND> ProcessWindows(DWORD pid, const wchar_t* className) {
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    std::vector<HWND> found;
  } s{pid, className, {}};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* p = reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        // The class is compared with case here, unlike in FindChildOfClass.
        if (owner == p->pid && IsWindowVisible(h) && (!p->cls || WindowClass(h) == p->cls))
          p->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND WaitForTitledWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // The loop does not stop at a match, so of several windows with the same title the last
        // one enumerated is returned.
        for (HWND h : ProcessWindows(pid))
          if (WindowText(h) == title) found = h;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// Blanks around both sides make this a whole-word test: "checked" does not match "unchecked", nor
// "pos" a field "pos=3". The caption is not part of Line, so its words do not count.
bool ControlInfo::Has(const std::wstring& word) const {
  return (L" " + Line + L" ").find(L" " + word + L" ") != std::wstring::npos;
}

int ControlInfo::Number(const std::wstring& key) const { return NumberAfter(Line, key); }

const ControlInfo* FormState::Find(const std::wstring& name) const& {
  for (const auto& c : Controls)
    if (c.Name == name) return &c;
  return nullptr;
}

// The pointer is good for the length of this call, as the temporary still lives; the match is
// copied out before it goes.
std::optional<ControlInfo> FormState::Find(const std::wstring& name) const&& {
  if (const ControlInfo* c = static_cast<const FormState&>(*this).Find(name)) return *c;
  return std::nullopt;
}

// Sends the form a file path and expects the answer 1 once the file is written. Its first line
// holds the counters and each further line that isn't empty one control. When a step fails the
// state comes back without controls, which is what Ok() tests.
FormState DescribeForm(HWND form) {
  FormState state;
  TestFolder folder;
  const std::wstring path = folder.File(L"state.txt");
  // The size is in bytes and includes the terminating zero. The message has to be sent, not
  // posted, because the system passes the buffer to the other process just for the length of the
  // call.
  COPYDATASTRUCT cds{kTestStateRequest, static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)),
                     const_cast<wchar_t*>(path.c_str())};
  DWORD_PTR answer = 0;
  // A form just shown on a loaded machine may take seconds to answer; it is not hung.
  if (!SendMessageTimeoutW(form, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 30000, &answer) ||
      answer != 1)
    return state;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return state;
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(f);
  const std::wstring text = Utf8ToUtf16(bytes);
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      first = false;
      // "live" opens the line, so a blank is put before it for NumberAfter to find; the other
      // counters already have one. A missing counter reads as INT_MIN.
      state.LiveControls = NumberAfter(L" " + line, L"live");
      state.GdiObjects = NumberAfter(line, L"gdi");
      state.UserObjects = NumberAfter(line, L"user");
      continue;
    }
    if (!line.empty()) state.Controls.push_back(ParseLine(line));
  }
  return state;
}

// Asks the form anew on each call and takes the first control, in tree order, that has the key.
std::wstring FormField(HWND form, const std::wstring& key) {
  for (const ControlInfo& c : DescribeForm(form).Controls) {
    const size_t at = c.Line.find(L" " + key + L"=");
    if (at == std::wstring::npos) continue;
    const size_t from = at + key.size() + 2;
    // With no blank after the value, the count wraps to a huge number and substr stops at the end
    // of the line.
    return c.Line.substr(from, c.Line.find(L' ', from) - from);
  }
  return L"?";
}

// Only a top-level window can be made the foreground one, so a child stands for its root. The
// switch may come late or be refused, hence the wait for it.
bool BringToFront(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  SetForegroundWindow(root);
  return WaitUntil([&] { return GetForegroundWindow() == root; }, 2000);
}

POINT Center(HWND hwnd) {
  const RECT r = WindowRect(hwnd);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// GetFocus would see just the calling thread's own windows. Null means either that the query
// failed or that no window there has the focus.
HWND FocusOf(HWND anyWindow) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(anyWindow, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void MoveMouse(POINT p) {
  std::vector<INPUT> in{MouseAt(p, 0)};
  Send(in);
}

void Click(POINT p, bool right) {
  std::vector<INPUT> in{MouseAt(p, 0), MouseAt(p, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                        MouseAt(p, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
  Send(in);
}

void ClickWindow(HWND hwnd, bool right) {
  BringToFront(hwnd);
  Click(Center(hwnd), right);
}

bool ClickIntoField(HWND field) {
  // The window may still be placing its focus after earlier input (a timer
  // runs after the click): the click is repeated until the field keeps it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ClickWindow(field);
    if (!WaitUntil([&] { return FocusOf(field) == field; }, 2000)) continue;
    // A focus that arrived may still be moved away, so it must hold through this pause before it
    // counts.
    Sleep(300);
    if (FocusOf(field) == field) return true;
  }
  return false;
}

// Each step is a batch of its own: moves that pile up unread are merged by the system into one,
// and the target would see a jump.
void Drag(POINT from, POINT to, int steps) {
  std::vector<INPUT> in{MouseAt(from, 0), MouseAt(from, MOUSEEVENTF_LEFTDOWN)};
  Send(in);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the last step exactly on the target: x from 100 to 200 in
    // 4 steps gives 125, 150, 175, 200.
    POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    in = {MouseAt(p, 0)};
    Send(in);
  }
  in = {MouseAt(to, MOUSEEVENTF_LEFTUP)};
  Send(in);
}

namespace {
DWORD DownFlag(Button b) {
  return b == Button::Right ? MOUSEEVENTF_RIGHTDOWN : b == Button::Middle ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_LEFTDOWN;
}
DWORD UpFlag(Button b) {
  return b == Button::Right ? MOUSEEVENTF_RIGHTUP : b == Button::Middle ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_LEFTUP;
}
void PressHeld(std::vector<INPUT>& in, Held k, bool up) {
  if (!up) {
    if (k.ctrl) in.push_back(Key(VK_CONTROL, false));
    if (k.alt) in.push_back(Key(VK_MENU, false));
    if (k.shift) in.push_back(Key(VK_SHIFT, false));
  } else {
    // Released in the reverse order of pressing.
    if (k.shift) in.push_back(Key(VK_SHIFT, true));
    if (k.alt) in.push_back(Key(VK_MENU, true));
    if (k.ctrl) in.push_back(Key(VK_CONTROL, true));
  }
}
// Around a mouse input: the modifiers go down first and up last.
void SendWithKeys(std::vector<INPUT> mouse, Held k) {
  std::vector<INPUT> in;
  PressHeld(in, k, false);
  // Without modifiers nothing is sent here, which also spares the pause.
  if (!in.empty()) Send(in);
  Send(mouse);
  in.clear();
  PressHeld(in, k, true);
  if (!in.empty()) Send(in);
}
}  // namespace

HoldKeys::HoldKeys(Held keys) : keys_(keys) {
  std::vector<INPUT> in;
  PressHeld(in, keys_, false);
  if (!in.empty()) Send(in);
}

// Runs however the scope is left, so an early return does not leave keys down for the next test.
HoldKeys::~HoldKeys() {
  std::vector<INPUT> in;
  PressHeld(in, keys_, true);
  if (!in.empty()) Send(in);
}

namespace {
// `act` with the modifiers held, until `done` holds. Each try waits long
// enough for a loaded machine: a second one comes only when the first was
// not taken, as a toggling click would undo the first.
bool HeldUntil(Held keys, const std::function<void()>& act, const std::function<bool()>& done,
               const std::function<void()>& setup) {
  // The sign bit of GetAsyncKeyState means the key is down now. Modifiers that were not asked for
  // count as satisfied, so an empty set passes at once.
  const auto down = [&] {
    return (!keys.ctrl || GetAsyncKeyState(VK_CONTROL) < 0) && (!keys.alt || GetAsyncKeyState(VK_MENU) < 0) &&
           (!keys.shift || GetAsyncKeyState(VK_SHIFT) < 0);
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (setup) setup();
    // Lives for one attempt: the keys are released before the next setup and pressed afresh after
    // it.
    HoldKeys held(keys);
    // The result is not used, as `done` decides whether the attempt worked.
    WaitUntil(down, 2000);
    act();
    // Evaluated while the keys are still held, so the target can read them as late as it handles
    // the input.
    if (WaitUntil(done, 10000)) return true;
  }
  return false;
}
}  // namespace

bool ClickHeldUntil(POINT p, Held keys, const std::function<bool()>& done, const std::function<void()>& setup) {
  // ClickButton gets no modifiers, because it would release them right after the click, before
  // `done` has been seen.
  return HeldUntil(keys, [&] { ClickButton(p, Button::Left); }, done, setup);
}

bool WheelHeldUntil(POINT p, int notches, Held keys, const std::function<bool()>& done) {
  return HeldUntil(keys, [&] { Wheel(p, notches); }, done, {});
}

// The modifiers are released again before this returns, though the button stays down. To hold them
// through a whole gesture use HoldKeys or DragButton.
void ButtonDown(POINT p, Button b, Held keys) { SendWithKeys({MouseAt(p, 0), MouseAt(p, DownFlag(b))}, keys); }

void ButtonUp(POINT p, Button b, Held keys) { SendWithKeys({MouseAt(p, UpFlag(b))}, keys); }

void ClickButton(POINT p, Button b, Held keys) {
  SendWithKeys({MouseAt(p, 0), MouseAt(p, DownFlag(b)), MouseAt(p, UpFlag(b))}, keys);
}

void DoubleClick(POINT p) {
  std::vector<INPUT> in{MouseAt(p, 0),
                        MouseAt(p, MOUSEEVENTF_LEFTDOWN),
                        MouseAt(p, MOUSEEVENTF_LEFTUP),
                        MouseAt(p, MOUSEEVENTF_LEFTDOWN),
                        MouseAt(p, MOUSEEVENTF_LEFTUP)};
  Send(in);
}

// Here the modifiers stay down from before the press until after the release, since they are part
// of the first and the last batch rather than wrapped around each one.
void DragButton(POINT from, POINT to, Button b, int steps, Held keys) {
  std::vector<INPUT> in;
  PressHeld(in, keys, false);
  in.push_back(MouseAt(from, 0));
  in.push_back(MouseAt(from, DownFlag(b)));
  Send(in);
  for (int i = 1; i <= steps; ++i) {
    POINT q{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    in = {MouseAt(q, 0)};
    Send(in);
  }
  in = {MouseAt(to, UpFlag(b))};
  // Appended after the button's release, so the drop still happens with the modifiers down.
  PressHeld(in, keys, true);
  Send(in);
}

// Sends one event per notch, so -3 becomes three events of -WHEEL_DELTA and 0 just moves the
// mouse. The wheel events carry no position and act where the first input put the pointer.
void Wheel(POINT p, int notches, Held keys) {
  std::vector<INPUT> in{MouseAt(p, 0)};
  INPUT w{};
  w.type = INPUT_MOUSE;
  w.mi.dwFlags = MOUSEEVENTF_WHEEL;
  w.mi.mouseData = static_cast<DWORD>((notches > 0 ? 1 : -1) * WHEEL_DELTA);
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) in.push_back(w);
  SendWithKeys(in, keys);
}

void WheelWithButton(POINT p, int notches, Button held) {
  ButtonDown(p, held);
  Wheel(p, notches);
  ButtonUp(p, held);
}

// Sends UTF-16 units instead of virtual keys, so the result does not depend on the keyboard
// layout. A character outside the basic plane goes as its two surrogates.
void TypeText(const std::wstring& text) {
  std::vector<INPUT> in;
  for (wchar_t ch : text) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wScan = ch;
    i.ki.dwFlags = KEYEVENTF_UNICODE;
    in.push_back(i);
    i.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  Send(in);
}

// The whole combination goes in one batch, with no pause between the modifiers and the key.
void PressKey(WORD vk, bool ctrl, bool alt, bool shift) {
  std::vector<INPUT> in;
  if (ctrl) in.push_back(Key(VK_CONTROL, false));
  if (alt) in.push_back(Key(VK_MENU, false));
  if (shift) in.push_back(Key(VK_SHIFT, false));
  in.push_back(Key(vk, false));
  in.push_back(Key(vk, true));
  if (shift) in.push_back(Key(VK_SHIFT, true));
  if (alt) in.push_back(Key(VK_MENU, true));
  if (ctrl) in.push_back(Key(VK_CONTROL, true));
  Send(in);
}

COLORREF ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// Swaps red and blue between the two layouts: a stored 0x00FF8000 comes back as 0x000080FF. The
// point must lie inside the image, as it is not checked.
COLORREF ScreenImage::At(int x, int y) const {
  const DWORD p = Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Copies from the screen and not from a window, so whatever covers the area is in the picture. If
// no bitmap can be made the image stays empty.
ScreenImage GrabScreen(const RECT& area) {
  ScreenImage img;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return img;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height stores the top row first, which is the order At() counts in.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp) {
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    // GDI may queue drawing calls; the copy has to be finished before the bits are read directly.
    GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    img.Width = w;
    img.Height = h;
    // At 32 bits a pixel the rows have no padding, so one run of w * h values is the whole
    // picture. It is copied because the bits go with the bitmap.
    img.Pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h));
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return img;
}

ScreenImage GrabWindow(HWND hwnd) { return GrabScreen(WindowRect(hwnd)); }

bool SaveWindowPng(HWND hwnd, const std::wstring& path) {
  const ScreenImage img = GrabWindow(hwnd);
  if (img.Pixels.empty()) return false;
  const int w = img.Width, h = img.Height;
  // Packed as three bytes a pixel, leaving out the alpha byte: it is unset and could make the
  // picture transparent.
  std::vector<unsigned char> rgb(img.Pixels.size() * 3);
  for (size_t i = 0; i < img.Pixels.size(); ++i) {
    rgb[i * 3 + 0] = static_cast<unsigned char>((img.Pixels[i] >> 16) & 0xFF);
    rgb[i * 3 + 1] = static_cast<unsigned char>((img.Pixels[i] >> 8) & 0xFF);
    rgb[i * 3 + 2] = static_cast<unsigned char>(img.Pixels[i] & 0xFF);
  }
  std::string png;
  // The encoder hands over its output through the callback, which collects it in the string. The
  // file is then written through CreateFileW, which takes the wide path.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size)); },
      &png, w, h, 3, rgb.data(), w * 3);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == png.size();
}

bool SaveShot(HWND hwnd, const std::wstring& name) {
  const std::filesystem::path dir = std::filesystem::path(BuildFolder()) / ".." / ".." / "shots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  DWORD_PTR ignored = 0;
  // WM_NULL does nothing, but it is answered only when the window's thread gets round to it, so
  // this waits up to 5 seconds for a busy window. The shot is taken either way.
  SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
  return SaveWindowPng(hwnd, (dir / name).wstring());
}

// A drop list as the shell hands it over, written into the player's memory
// (the handle of a drop is an address there), then posted to its window.
bool PostShellDrop(HWND main, const std::vector<std::wstring>& files, POINT clientPoint) {
  std::wstring names;
  // Each name ends in a zero and one more closes the list: "a" and "b" become a, 0, b, 0, 0.
  for (const std::wstring& f : files) names += f + L'\0';
  names += L'\0';
  std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* df = reinterpret_cast<DROPFILES*>(block.data());
  // The offset from the start of the block to the names, which follow the header directly.
  df->pFiles = sizeof(DROPFILES);
  df->pt = clientPoint;
  df->fWide = TRUE;
  memcpy(block.data() + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const bool written = remote && WriteProcessMemory(process, remote, block.data(), block.size(), nullptr);
  // Closing the handle leaves the memory in place in the other process, where the posted message
  // is read later.
  CloseHandle(process);
  return written && PostMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

}  // namespace kq::test
