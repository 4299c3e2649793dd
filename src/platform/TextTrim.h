#pragma once
// Text without the blanks at its ends: every unit up to the space (control
// characters, tabs, line ends) counts as blank.
#include <string_view>

namespace kq {

std::wstring_view TrimView(std::wstring_view s);
std::wstring_view TrimLeftView(std::wstring_view s);
std::wstring_view TrimRightView(std::wstring_view s);

}  // namespace kq
