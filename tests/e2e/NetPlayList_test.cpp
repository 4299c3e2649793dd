// Playlists read from the network in the running player: a local list in
// the kept playlist names an M3U on the test server; the player downloads it
// at start and its entries, with their titles, are in the playlist it keeps
// at exit.
#include <gtest/gtest.h>

#include <string>

#include "e2e/PlayerSession.h"
#include "support/TestServer.h"

namespace kq::test {
namespace {

// Lists read at start are expanded (type checks on), network lists allowed.
void Choose(CXMLPrefs& p) {
  p.WriteBool(L"Playlist.ProcessNetM3UPLS", true);
  p.WriteString(L"Nastr.PL.PlayListTypLoad", L"0");
}

std::string Answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: audio/x-mpegurl\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

TEST(NetPlayList, RemoteM3uLoadsIntoThePlayList) {
  const TestServer& server = TestServer::Get();
  Session s(&Choose);
  const std::wstring a = server.Http("/e2e/a.mp4"), b = server.Http("/e2e/b.mp3");
  server.Script("/e2e/list.m3u", Answer("#EXTM3U\r\n#EXTINF:2,Remote A\r\n" + Narrow(a) + "\r\n#EXTINF:3,Remote B\r\n" +
                                        Narrow(b) + "\r\n"));
  s.Folder().WriteFile(L"outer.m3u", Narrow(server.Http("/e2e/list.m3u")) + "\r\n");
  s.WritePlayList(s.Folder().File(L"outer.m3u") + L"\r\n\r\n");
  ASSERT_NE(s.Start(), nullptr);
  ASSERT_TRUE(s.Exit());
  EXPECT_NE(server.Log("/e2e/list.m3u").find("GET"), std::string::npos);
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(a + L"\r\n>N Remote A\r\n"), std::wstring::npos) << Narrow(kqp);
  EXPECT_NE(kqp.find(b + L"\r\n>N Remote B\r\n"), std::wstring::npos) << Narrow(kqp);
  EXPECT_LT(kqp.find(a), kqp.find(b));
  EXPECT_EQ(kqp.find(L"outer.m3u"), std::wstring::npos) << "the local list was kept as an entry";
}

// A server that fails leaves the playlist as it was: nothing is added.
TEST(NetPlayList, FailedDownloadAddsNothing) {
  const TestServer& server = TestServer::Get();
  Session s(&Choose);
  server.Script("/e2e/missing.m3u", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  s.Folder().WriteFile(L"outer.m3u", Narrow(server.Http("/e2e/missing.m3u")) + "\r\n");
  s.WritePlayList(s.Folder().File(L"kept.mp4") + L"\r\n\r\n" + s.Folder().File(L"outer.m3u") + L"\r\n\r\n");
  ASSERT_NE(s.Start(), nullptr);
  ASSERT_TRUE(s.Exit());
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(L"kept.mp4"), std::wstring::npos) << Narrow(kqp);
  EXPECT_NE(server.Log("/e2e/missing.m3u").find("GET"), std::string::npos);
  EXPECT_EQ(kqp.find(L"missing.m3u"), std::wstring::npos) << Narrow(kqp);
  EXPECT_EQ(kqp.find(L"outer.m3u"), std::wstring::npos) << Narrow(kqp);
}

}  // namespace
}  // namespace kq::test
