/*
 * Builds the address of the usage ping and the values that go into it. A local clock reading
 * becomes whole seconds through pure calendar arithmetic, the seconds and a salt become the
 * request hash, and version numbers become a readable system name. UsagePingUrl then joins the
 * finished values and computes none of them itself, so the caller fills in the TUsagePing first.
 */
#include "online/RequestHash.h"

#include "platform/Crypto.h"
#include "platform/Unicode.h"
#include "platform/UrlEncode.h"

namespace kq {

namespace {

// The year is counted from March, which puts the leap day at its end. For 1970-01-01, y becomes
// 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468, so the result is 0.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::wstring SystemName(const TOsVersion& v) {
  const unsigned at = v.major * 100 + v.minor;
  if (at >= 1000) {
    // Version 10.0 covers several systems, so only the build tells them apart: 19045 gives Windows
    // 10, 22631 Windows 11.
    if (v.server) return v.build >= 20348 ? L"Windows Server 2022" : L"Windows Server 2016";
    return v.build >= 22000 ? L"Windows 11" : L"Windows 10";
  }
  switch (at) {
    case 603: return v.server ? L"Windows Server 2012 R2" : L"Windows 8.1";
    case 602: return v.server ? L"Windows Server 2012" : L"Windows 8";
    case 601: return v.server ? L"Windows Server 2008 R2" : L"Windows 7";
    case 600: return v.server ? L"Windows Server 2008" : L"Windows Vista";
    case 502: return L"Windows Server 2003";
    case 501: return L"Windows XP";
    case 500: return L"Windows 2000";
    default: return L"Windows";
  }
}

}  // namespace

int64_t LocalSecondsAsUtc(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::string MakeRequestHash(int64_t t, std::string_view salt) {
  const std::string T = std::to_string(t);
  // T also stands in front in plain, so a holder of the salt can compute the digest again.
  return T + Utf16ToUtf8(Md5Hex(T + std::string(salt), false));
}

std::wstring OsDescription(const TOsVersion& v) {
  std::wstring text = SystemName(v);
  if (v.servicePack) text += L" Service Pack " + std::to_wstring(v.servicePack);
  return text + L" (Version " + std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L", Build " +
         std::to_wstring(v.build) + L", " + (v.is64 ? L"64-bit Edition" : L"32-bit Edition") + L")";
}

std::wstring UsagePingUrl(std::wstring base, const TUsagePing& ping) {
  while (!base.empty() && base.back() == L'/') base.pop_back();
  return base + L"/tracking.php?current=" + UrlEncodeComponent(ping.version) +
         L"&osver=" + UrlEncodeComponent(Utf8ToUtf16(Base64Encode(Utf16ToUtf8(ping.os)))) +
         L"&uid=" + UrlEncodeComponent(ping.uid) + L"&lang=" + UrlEncodeComponent(ping.language) +
         L"&skin=" + UrlEncodeComponent(ping.skin) + L"&hash=" + UrlEncodeComponent(Utf8ToUtf16(ping.hash));
}

}  // namespace kq
