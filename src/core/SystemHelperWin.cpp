/*
 * Puts text on the clipboard and turns bitmaps, using raw GDI and clipboard handles. A grid range
 * is first made into text and then takes the same road as any other string. Small guard classes
 * close the clipboard and delete the device contexts on every return, while memory blocks and
 * bitmaps are handed over by explicit steps, because their owner changes on success.
 */
#include "core/SystemHelperWin.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"

namespace kq::TSystemHelper {
namespace {

// Closes the clipboard only if this object opened it. Copying is forbidden because a copy would
// close it a second time. Callers must test IsOpen before using the clipboard.
class ClipboardSession {
 public:
  ClipboardSession() : open_(OpenClipboard(nullptr) != FALSE) {}
  ~ClipboardSession() {
    if (open_) CloseClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

// Hands a moveable block with these bytes to the clipboard, which owns it on success.
bool SetClipboardBytes(UINT format, const void* bytes, size_t size) {
  // The clipboard requires moveable memory, which has to be locked to get an address for the copy.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return false;
  void* p = GlobalLock(mem);
  if (!p) {
    GlobalFree(mem);
    return false;
  }
  std::memcpy(p, bytes, size);
  GlobalUnlock(mem);
  if (!SetClipboardData(format, mem)) {
    // A refused block still belongs to us and is freed here; after a success it must not be
    // touched again.
    GlobalFree(mem);
    return false;
  }
  return true;
}

// Bitmaps must be selected out of the context before this runs, which RotateBitmap does by hand on
// its way out.
struct DcHandle {
  HDC dc;
  explicit DcHandle(HDC d) : dc(d) {}
  ~DcHandle() {
    if (dc) DeleteDC(dc);
  }
  DcHandle(const DcHandle&) = delete;
  DcHandle& operator=(const DcHandle&) = delete;
};

}  // namespace

bool PutStringIntoClipBoard(const std::wstring& text) {
  // Tested before the clipboard is opened, so an empty text leaves the previous contents in place.
  if (text.empty()) {
    LogWrite(L"PutStringIntoClipboard: Empty string given");
    return false;
  }
  ClipboardSession session;
  if (!session.IsOpen()) return false;
  EmptyClipboard();
  // The extra character is the closing NUL that CF_UNICODETEXT needs. Only this result is
  // returned; a failure to store the locale goes unnoticed.
  const bool ok = SetClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  const LCID locale = 1049;
  SetClipboardBytes(CF_LOCALE, &locale, sizeof locale);
  return ok;
}

bool SGCopyToCB(const TGridText& grid, bool useSelection, int32_t bottom, int32_t right, int32_t top, int32_t left) {
  return PutStringIntoClipBoard(GridRangeText(grid, useSelection, bottom, right, top, left));
}

// The caller's handle is replaced, and the old bitmap deleted, only after success; on failure both
// stay as they were. The bitmap must not be selected into another device context during the call.
bool RotateBitmap(HBITMAP& bitmap, bool adjustSize, COLORREF background, double angle) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return false;
  const float c = std::cos(static_cast<float>(angle));
  const float s = std::sin(static_cast<float>(angle));
  const int w = info.bmWidth, h = info.bmHeight;
  int nw = w, nh = h;
  if (adjustSize) {
    // The size of the box around the turned picture: 100 x 50 at a quarter turn has c near 0 and s
    // = 1, giving 50 x 100.
    nw = static_cast<int>(std::lround(w * std::fabs(c) + h * std::fabs(s)));
    nh = static_cast<int>(std::lround(w * std::fabs(s) + h * std::fabs(c)));
  }
  DcHandle src(CreateCompatibleDC(nullptr));
  DcHandle dst(CreateCompatibleDC(nullptr));
  if (!src.dc || !dst.dc) return false;
  const HGDIOBJ oldSrc = SelectObject(src.dc, bitmap);
  HDC screen = GetDC(nullptr);
  HBITMAP work = CreateCompatibleBitmap(screen, nw, nh);
  ReleaseDC(nullptr, screen);
  if (!work) {
    SelectObject(src.dc, oldSrc);
    return false;
  }
  const HGDIOBJ oldDst = SelectObject(dst.dc, work);
  const RECT all{0, 0, nw, nh};
  HBRUSH brush = CreateSolidBrush(background);
  // Filled before the rotation is set, so the background covers the whole target upright.
  FillRect(dst.dc, &all, brush);
  DeleteObject(brush);
  // Without the advanced mode SetWorldTransform fails.
  SetGraphicsMode(dst.dc, GM_ADVANCED);
  XFORM xf{};
  xf.eM11 = c;
  xf.eM12 = s;
  xf.eM21 = -s;
  xf.eM22 = c;
  // The shift brings the source centre to the target centre. For 100 x 50 at a quarter turn it is
  // 50 across and 0 down, so the source's top-left corner lands at the top right.
  xf.eDx = (nw - w * c + h * s) / 2;
  xf.eDy = (nh - w * s - h * c) / 2;
  SetWorldTransform(dst.dc, &xf);
  const bool ok = BitBlt(dst.dc, 0, 0, nw, nh, src.dc, 0, 0, SRCCOPY) != FALSE;
  ModifyWorldTransform(dst.dc, nullptr, MWT_IDENTITY);
  // Both bitmaps are taken out of their contexts first, because a selected bitmap cannot be
  // deleted or used elsewhere.
  SelectObject(dst.dc, oldDst);
  SelectObject(src.dc, oldSrc);
  if (!ok) {
    DeleteObject(work);
    return false;
  }
  DeleteObject(bitmap);
  bitmap = work;
  return true;
}

}  // namespace kq::TSystemHelper
