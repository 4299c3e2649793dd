#include "platform/ThreadSystem.h"

namespace kq::detail {
// The native build only runs tests; priorities make no difference there.
void SetCurrentThreadLowestPriority() {}
}  // namespace kq::detail
