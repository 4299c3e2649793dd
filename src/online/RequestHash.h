#pragma once
// The proof the usage ping and the installer's report carry: the local clock
// in seconds and an MD5 over it and a salt shared with the online service.
// The usage ping's address. Platform-free.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTimeText.h"

namespace kq {

// Whole seconds since 1970 of a local clock reading taken as UTC.
int64_t LocalSecondsAsUtc(const DateTime& t);
// The request hash: T followed by the lower-case MD5 hex of T + salt.
std::string MakeRequestHash(int64_t t, std::string_view salt);

// What the ping tells of the system: "Windows 10 (Version 10.0, Build
// 19045, 64-bit Edition)", with " Service Pack N" after the name when one
// is installed.
struct TOsVersion {
  unsigned major = 0, minor = 0, build = 0, servicePack = 0;
  bool is64 = false;
  bool server = false;
};
std::wstring OsDescription(const TOsVersion& v);

struct TUsagePing {
  std::wstring version;  // "4.10.3.3320"
  std::wstring os;       // OsDescription
  std::wstring uid;      // "{GUID}"
  std::wstring language; // language file name without extension
  std::wstring skin;     // skin file name without extension
  std::string hash;
};
// "<base>/tracking.php?current=…&osver=…&uid=…&lang=…&skin=…&hash=…"; every
// value URL-encoded, the system's description Base64 first.
std::wstring UsagePingUrl(std::wstring base, const TUsagePing& ping);

}  // namespace kq
