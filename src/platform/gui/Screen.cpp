/*
 * Answers questions about monitors and moves text and bitmaps through the clipboard. Every
 * clipboard transfer holds a ClipboardLock for its whole length, so each return path closes what
 * was opened. Writers empty the clipboard first, then hand a global memory block to the system
 * through PutGlobal.
 */
#include "platform/gui/Screen.h"

#include <cstring>

#include "platform/gui/Bitmap.h"

namespace kq {
namespace {

TRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Opens the clipboard for the span of one operation.
class ClipboardLock {
 public:
  ClipboardLock() {
    // Up to ten tries with 10 ms pauses, so a busy clipboard blocks the caller for about a tenth
    // of a second before Open reports false.
    for (int i = 0; i < 10 && !open_; ++i) {
      open_ = OpenClipboard(nullptr) != FALSE;
      if (!open_) Sleep(10);  // another program may hold it for a moment
    }
  }
  ~ClipboardLock() {
    if (open_) CloseClipboard();
  }
  ClipboardLock(const ClipboardLock&) = delete;
  ClipboardLock& operator=(const ClipboardLock&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_ = false;
};

bool PutGlobal(UINT format, const void* data, size_t size) {
  // SetClipboardData needs movable memory. The block stays ours until that call succeeds, so it is
  // freed only on failure.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return false;
  void* p = GlobalLock(mem);
  std::memcpy(p, data, size);
  GlobalUnlock(mem);
  if (!SetClipboardData(format, mem)) {
    GlobalFree(mem);
    return false;
  }
  return true;  // the clipboard owns it now
}

}  // namespace

std::vector<TMonitor> Monitors() {
  std::vector<TMonitor> list;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM lp) -> BOOL {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        if (GetMonitorInfoW(m, &mi))
          reinterpret_cast<std::vector<TMonitor>*>(lp)->push_back(
              {m, FromRect(mi.rcMonitor), FromRect(mi.rcWork), (mi.dwFlags & MONITORINFOF_PRIMARY) != 0});
        // Keeps the enumeration going; a monitor whose details cannot be read is just left out.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&list));
  return list;
}

TRect MonitorWorkArea(HMONITOR monitor) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  // An unknown monitor falls back to the full size of the primary screen.
  if (!GetMonitorInfoW(monitor, &mi)) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return FromRect(mi.rcWork);
}

TRect MonitorBounds(HMONITOR monitor) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfoW(monitor, &mi)) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return FromRect(mi.rcMonitor);
}

HMONITOR MonitorFromScreenPoint(POINT p) { return MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST); }
HMONITOR MonitorOfWindow(HWND hwnd) { return MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST); }

bool ClipboardSetText(const std::wstring& text) {
  ClipboardLock lock;
  if (!lock.Open() || !EmptyClipboard()) return false;
  // The size includes the terminating zero: "abc" takes 4 characters, 8 bytes.
  return PutGlobal(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool ClipboardGetText(std::wstring& text) {
  ClipboardLock lock;
  if (!lock.Open()) return false;
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  if (!h) return false;
  const auto* p = static_cast<const wchar_t*>(GlobalLock(h));
  if (!p) return false;
  // The block's size bounds the search for the terminator, so text lacking one is not read past
  // its end.
  const size_t max = GlobalSize(h) / sizeof(wchar_t);
  text.assign(p, wcsnlen(p, max));
  GlobalUnlock(h);
  return true;
}

bool ClipboardSetBitmap(const TBitmap& bitmap) {
  // Packed before the clipboard is touched, so an empty result leaves its current contents in
  // place.
  const std::vector<unsigned char> dib = bitmap.ToPackedDib();
  if (dib.empty()) return false;
  ClipboardLock lock;
  if (!lock.Open() || !EmptyClipboard()) return false;
  return PutGlobal(CF_DIB, dib.data(), dib.size());
}

bool ClipboardHasBitmap() {
  return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
}

}  // namespace kq
