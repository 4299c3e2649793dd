#pragma once
// The system half of DateTimeText (DateTime_win.cpp, DateTime_posix.cpp).
#include "platform/DateTimeText.h"

namespace kq::detail {
DateTimeFormat SystemDateTimeFormat();
DateTime SystemNowLocal();
}  // namespace kq::detail
