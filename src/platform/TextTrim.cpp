/*
 * Narrows views from either end without copying; results point into the caller's text, and
 * all-blank input gives an empty view.
 */
#include "platform/TextTrim.h"

namespace kq {

std::wstring_view TrimLeftView(std::wstring_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] <= L' ') ++b;
  return s.substr(b);
}

std::wstring_view TrimRightView(std::wstring_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= L' ') --e;
  return s.substr(0, e);
}

std::wstring_view TrimView(std::wstring_view s) { return TrimLeftView(TrimRightView(s)); }

}  // namespace kq
