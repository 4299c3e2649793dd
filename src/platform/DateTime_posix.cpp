// Native build: a fixed regional format and the C library's local time.
#include <sys/time.h>
#include <time.h>

#include "platform/DateTimeSystem.h"

namespace kq::detail {

DateTimeFormat SystemDateTimeFormat() { return {L"M/d/yyyy", L"h:mm:ss tt", L"AM", L"PM", L"/", L":"}; }

DateTime SystemNowLocal() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  const time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(tv.tv_usec / 1000)};
}

}  // namespace kq::detail
