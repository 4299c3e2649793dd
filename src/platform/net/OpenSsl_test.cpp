/*
 * Checks loading of the real OpenSSL libraries through LoadOpenSsl, and failure reports through
 * LoadOpenSslFrom, which fills a local table and leaves the process-wide result alone.
 */
#include "platform/net/OpenSsl.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/net/OpenSslApi.h"
#include "support/TestFolder.h"

namespace kq {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(OpenSsl, LoadsFromTheProgramFolder) {
  const OpenSslLoadResult& r = LoadOpenSsl();
  EXPECT_TRUE(r.ok) << r.FailedList();
  EXPECT_EQ(r.FailedList(), "");
  EXPECT_NE(OpenSsl(), nullptr);
}

TEST(OpenSsl, ReportsWhatFailedToLoad) {
  test::TestFolder empty;
  OpenSslApi api;
  OpenSslLoadResult r = LoadOpenSslFrom(empty.Path(), api);
  EXPECT_FALSE(r.ok);
  // Without libcrypto, libssl is not even tried, yet both are listed, in this order.
  EXPECT_THAT(r.failed, ElementsAre("libcrypto-3-x64.dll", "libssl-3-x64.dll"));

  // Libraries of the right names without the functions: each missing
  // function is named.
  test::TestFolder fake;
  // One DLL is copied under both names, so both libraries load and only the function lookups fail.
  const std::wstring dll = test::BuildFolder() + L"kq_fake_openssl.dll";
  ASSERT_TRUE(CopyFileW(dll.c_str(), fake.File(L"libcrypto-3-x64.dll").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(dll.c_str(), fake.File(L"libssl-3-x64.dll").c_str(), FALSE));
  r = LoadOpenSslFrom(fake.Path(), api);
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.FailedList(), HasSubstr("ERR_get_error, "));
  EXPECT_THAT(r.FailedList(), HasSubstr("SSL_CTX_new, "));
  EXPECT_THAT(r.FailedList(), HasSubstr("SSL_read_ex"));
  // A failed lookup leaves its pointer as it was, here null.
  EXPECT_EQ(api.SSL_new, nullptr);
}

}  // namespace
}  // namespace kq
