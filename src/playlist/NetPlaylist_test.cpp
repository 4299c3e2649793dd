/*
 * Loads M3U and PLS playlists through TPlayList from a local test server, over HTTP and HTTPS.
 * NetHost links the two: TPlayList asks its host for the bytes, and the host calls
 * DownloadPlaylist with the server's CA bundle. A list's answer is scripted before the playlist
 * asks for it.
 */
#include "playlist/NetPlaylist.h"

#include <gtest/gtest.h>

#include "playlist/PlayList.h"
#include "support/TestServer.h"

namespace kq {
namespace {

using test::TestServer;

struct NetHost : TPlayListHost {
  bool Download(const std::wstring& url, std::string& bytes) override {
    return DownloadPlaylist(url, TestServer::Get().CaBundle(), bytes);
  }
};

// Content-Length is taken from the body, so a changed list needs no count adjusted by hand.
std::string Answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: audio/x-mpegurl\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

TEST(NetPlaylist, M3uFromTheLocalServer) {
  const TestServer& server = TestServer::Get();
  const std::string stream = "http://127.0.0.1:1/stream";
  server.Script("/pl/list.m3u", Answer("#EXTM3U\r\n#EXTINF:-1,Station One\r\n" + stream +
                                       "\r\nC:\\Windows\\win.ini\r\n#EXTINF:-1,Station Two\r\nmms://127.0.0.1:1/two\r\n"));
  NetHost host;
  TPlayList pl(&host);
  pl.Settings.stProcessNetM3UPLS = true;
  EXPECT_EQ(pl.AddFromM3U(server.Http("/pl/list.m3u")), 0);
  ASSERT_EQ(pl.Count(), 3);
  EXPECT_EQ(pl.Entries.At(0)->PathFileName, L"http://127.0.0.1:1/stream");
  EXPECT_EQ(pl.Entries.At(0)->Title, L"Station One");
  // The mms address is stored with http in its place, host, port and path unchanged.
  EXPECT_EQ(pl.Entries.At(1)->PathFileName, L"http://127.0.0.1:1/two");
  // The local path is not opened: the list itself is kept as one address.
  EXPECT_EQ(pl.Entries.At(2)->PathFileName, server.Http("/pl/list.m3u"));
  EXPECT_TRUE(pl.Entries.At(2)->IsChunkedNetPL);
}

TEST(NetPlaylist, PlsOverHttpsAndFailures) {
  const TestServer& server = TestServer::Get();
  server.Script("/pl/radio.pls", Answer("[playlist]\nFile1=http://127.0.0.1:1/r\nTitle1=Radio\n"));
  NetHost host;
  TPlayList pl(&host);
  pl.Settings.stProcessNetM3UPLS = true;
  EXPECT_EQ(pl.AddFromPLS(server.Https("/pl/radio.pls")), 0);
  ASSERT_EQ(pl.Count(), 1);
  EXPECT_EQ(pl.Entries.At(0)->Title, L"Radio");
  EXPECT_EQ(pl.AddFromM3U(server.Http("/status/404")), -1);
  EXPECT_EQ(pl.AddFromM3U(server.UnknownCa("/pl/radio.pls")), -1);
  // Neither failed download adds an entry: the one left is the Radio station.
  EXPECT_EQ(pl.Count(), 1);
}

}  // namespace
}  // namespace kq
