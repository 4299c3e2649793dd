/*
 * Maps one UTF-16 unit at a time through the Windows in-place case functions.
 */
#include <windows.h>

#include "platform/TextCaseSystem.h"

namespace kq::detail {

wchar_t SystemUpper(wchar_t c) {
  wchar_t buf[1] = {c};
  CharUpperBuffW(buf, 1);
  return buf[0];
}

wchar_t SystemLower(wchar_t c) {
  wchar_t buf[1] = {c};
  CharLowerBuffW(buf, 1);
  return buf[0];
}

}  // namespace kq::detail
