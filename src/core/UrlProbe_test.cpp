/*
 * Probes local test servers and checks the result, the flags left in the probe, the redirect
 * output and the logged lines. Every test gets a new probe and log capture, while the server comes
 * by reference from TestServer::Get.
 */
#include "core/UrlProbe.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "support/TestServer.h"

namespace kq {
namespace {

using test::TestServer;
using ::testing::HasSubstr;

class UrlProbeTest : public ::testing::Test {
 protected:
  UrlProbeTest() { probe.CaBundle = server.CaBundle(); }
  const TestServer& server = TestServer::Get();
  TUrlProbe probe;
  test::LogCapture log;
  // Not empty at the start, so a test can tell a cleared output from an untouched one.
  std::wstring redirect = L"stale";
};

TEST_F(UrlProbeTest, AnsweringServersAreAliveWhateverTheStatus) {
  for (const std::wstring& url : {server.Http("/bytes/100"), server.Http("/status/404"),
                                  server.Https("/status/500"), server.Https("/bytes/10")}) {
    EXPECT_TRUE(probe.IsURLAlive(url, 5000, redirect)) << url;
    EXPECT_TRUE(probe.Worked) << url;
    EXPECT_EQ(redirect, L"") << url;
  }
}

TEST_F(UrlProbeTest, UdpIsAliveWithoutTraffic) {
  EXPECT_TRUE(probe.IsURLAlive(L"udp://239.0.0.1:1234", 5000, redirect));
  EXPECT_EQ(redirect, L"stale");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(UrlProbeTest, RefusedIsDead) {
  const test::RefusingPort refusing;
  const std::wstring url = refusing.Http("/x");
  EXPECT_FALSE(probe.IsURLAlive(url, 5000, redirect));
  EXPECT_TRUE(probe.SkipWork);
  EXPECT_FALSE(probe.Worked);
  // One line for the start and one for the error; no HTTP status came, so the code is logged as
  // -1.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], L"IsURLAlive(" + url + L")");
  EXPECT_THAT(log.lines[1], HasSubstr(L"IsURLAlive(" + url + L") error: "));
  EXPECT_THAT(log.lines[1], HasSubstr(L", code: -1"));
}

TEST_F(UrlProbeTest, RedirectToHttpsStreamReportsTheTarget) {
  const std::string target = "https://127.0.0.1:" + std::to_string(server.HttpsPort()) + "/stream";
  const DWORD start = GetTickCount();
  EXPECT_TRUE(probe.IsURLAlive(server.Http("/redirect/0?to=" + target), 30000, redirect));
  // The limit is below the 30000 ms time-out, so a probe that ended by timing out would fail here.
  EXPECT_LT(GetTickCount() - start, 20000u);  // the endless body was dropped
  // The target is plain ASCII, so widening it character by character is exact.
  EXPECT_EQ(redirect, std::wstring(target.begin(), target.end()));
  EXPECT_EQ(probe.Http_Redirect, redirect);
  EXPECT_EQ(log.Count(L"URL_RedirectHappened: " + redirect), 1u);
  EXPECT_EQ(log.Count(L"IdOnWorkBegin"), 1u);
}

TEST_F(UrlProbeTest, TimeOutCountsAsAlive) {
  const DWORD start = GetTickCount();
  // The server waits 60000 ms and the probe 500 ms, so only the time-out can end it within the
  // limit.
  EXPECT_TRUE(probe.IsURLAlive(server.Http("/delay/60000/bytes/10"), 500, redirect));
  EXPECT_LT(GetTickCount() - start, 30000u);  // well before the server answers
  EXPECT_TRUE(probe.Worked);
  EXPECT_TRUE(probe.SkipWork);
}

TEST_F(UrlProbeTest, UntrustedCertificateCountsAsAlive) {
  // The probe only tells whether anything answers; the renderer judges the rest.
  EXPECT_TRUE(probe.IsURLAlive(server.UnknownCa("/bytes/10"), 5000, redirect));
  // Shows that the error path was taken, as a normal answer leaves the flag false.
  EXPECT_TRUE(probe.SkipWork);
}

}  // namespace
}  // namespace kq
