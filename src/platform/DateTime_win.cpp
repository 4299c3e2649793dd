// Windows build: the user's regional format and local time.
#include <windows.h>

#include "platform/DateTimeSystem.h"

namespace kq::detail {
namespace {

// GetLocaleInfoEx counts the closing NUL, so "AM" comes back as n = 3 and two characters are kept.
// A failed call (0), such as for a setting too long for the buffer, and an empty setting (1) both
// give the fallback.
std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
  wchar_t buf[128];
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buf, 128);
  return n > 1 ? std::wstring(buf, static_cast<size_t>(n - 1)) : std::wstring(fallback);
}

}  // namespace

DateTimeFormat SystemDateTimeFormat() {
  return {LocaleText(LOCALE_SSHORTDATE, L"M/d/yyyy"), LocaleText(LOCALE_STIMEFORMAT, L"h:mm:ss tt"),
          LocaleText(LOCALE_S1159, L"AM"),          LocaleText(LOCALE_S2359, L"PM"),
          LocaleText(LOCALE_SDATE, L"/"),           LocaleText(LOCALE_STIME, L":")};
}

DateTime SystemNowLocal() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace kq::detail
