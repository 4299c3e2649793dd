#pragma once
// Per-build thread settings (ThreadSystem_win.cpp, ThreadSystem_posix.cpp).
namespace kq::detail {
void SetCurrentThreadLowestPriority();
}  // namespace kq::detail
