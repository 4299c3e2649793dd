/*
 * Hands both window rectangles and the work area of the host's monitor to CentredOnHost and moves
 * the dialog to the result.
 */
#include "mainwindow/DialogPlacement_win.h"

#include "mainwindow/WindowServices.h"
#include "platform/gui/Screen.h"

namespace kq {

void CentreOnHost(HWND dialog, HWND host) {
  RECT d{}, h{};
  if (!dialog || !host || !IsWindowVisible(host) || IsIconic(host) || !GetWindowRect(dialog, &d) ||
      !GetWindowRect(host, &h))
    return;
  const TRect work = MonitorWorkArea(MonitorOfWindow(host));
  const TMainRect r = CentredOnHost(d.right - d.left, d.bottom - d.top, {h.left, h.top, h.right, h.bottom},
                                    {work.Left, work.Top, work.Right, work.Bottom});
  // Only the position changes: size, stacking order and activation stay as they are.
  SetWindowPos(dialog, nullptr, r.Left, r.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kq
