/*
 * Checks the request hash, the system description and the ping address against fixed expected
 * values. The hash and address tests first assert that the crypto functions are available, because
 * without them the comparisons would tell nothing about the code under test.
 */
#include "online/RequestHash.h"

#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

TEST(RequestHash, LocalClockAsSecondsThenTheDigest) {
  EXPECT_EQ(LocalSecondsAsUtc(DateTime{1970, 1, 1, 0, 0, 0, 0}), 0);
  // The 999 milliseconds must not round the second up.
  EXPECT_EQ(LocalSecondsAsUtc(DateTime{2026, 12, 14, 4, 30, 15, 999}), 1797222615);
  ASSERT_TRUE(CryptoAvailable());
  const std::string h = MakeRequestHash(1797222615, "abcdefghijk");
  EXPECT_EQ(h, "1797222615" + Utf16ToUtf8(Md5Hex("1797222615abcdefghijk", false)));
  // Ten digits of T and 32 hex digits of MD5.
  EXPECT_EQ(h.size(), 42u);
}

TEST(UsagePing, NamesTheSystem) {
  // The cases cover both sides of the Windows 11 build limit, a service pack, a server sharing 6.1
  // with Windows 7, and 4.0, which has no entry and falls back to the bare name.
  const std::pair<TOsVersion, const wchar_t*> cases[] = {
      {{10, 0, 19045, 0, true}, L"Windows 10 (Version 10.0, Build 19045, 64-bit Edition)"},
      {{10, 0, 22631, 0, true}, L"Windows 11 (Version 10.0, Build 22631, 64-bit Edition)"},
      {{6, 1, 7601, 1, false}, L"Windows 7 Service Pack 1 (Version 6.1, Build 7601, 32-bit Edition)"},
      {{6, 3, 9600, 0, true}, L"Windows 8.1 (Version 6.3, Build 9600, 64-bit Edition)"},
      {{6, 1, 7601, 0, true, true}, L"Windows Server 2008 R2 (Version 6.1, Build 7601, 64-bit Edition)"},
      {{4, 0, 1381, 0, false}, L"Windows (Version 4.0, Build 1381, 32-bit Edition)"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(OsDescription(v), text);
}

// Values go out encoded: a name holding "&" or "=" cannot add a parameter.
TEST(UsagePing, AddressCarriesEveryValueEncoded) {
  ASSERT_TRUE(CryptoAvailable());
  TUsagePing p;
  p.version = L"4.10.3.3320";
  p.os = L"Windows 8.1 (Version 6.3, Build 9600, 64-bit Edition)";
  p.uid = L"{0A1B}";
  p.language = L"English";
  p.skin = L"Rock & Roll=1";
  p.hash = "1797222615abc";
  // Base64 of the description, its "=" encoded.
  const std::wstring os = L"V2luZG93cyA4LjEgKFZlcnNpb24gNi4zLCBCdWlsZCA5NjAwLCA2NC1iaXQgRWRpdGlvbik%3D";
  // The base ends in a slash here, yet the expected address has a single one before tracking.php.
  EXPECT_EQ(UsagePingUrl(L"https://site.test/", p),
            L"https://site.test/tracking.php?current=4.10.3.3320&osver=" + os +
                L"&uid=%7B0A1B%7D&lang=English&skin=Rock%20%26%20Roll%3D1&hash=1797222615abc");
}

}  // namespace
}  // namespace kq
