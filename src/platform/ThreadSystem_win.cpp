/*
 * Lowers the priority of the calling thread itself, ignoring any failure.
 */
#include <windows.h>

#include "platform/ThreadSystem.h"

namespace kq::detail {
void SetCurrentThreadLowestPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST); }
}  // namespace kq::detail
