#pragma once
// The system's one-unit case mapping (TextCase_win.cpp, TextCase_posix.cpp).
namespace kq::detail {
wchar_t SystemUpper(wchar_t c);
wchar_t SystemLower(wchar_t c);
}  // namespace kq::detail
