/*
 * Runs HttpClient against a test server and checks what comes back in HttpResponse, what the event
 * callbacks saw and, where the request itself matters, what the server logged. The fixture gives
 * each test a client that trusts the server's CA; a test then changes options or events, sends and
 * compares. Some tests call SharedTlsContext directly to compare the contexts it hands out. The
 * default CA bundle, the shared TLS contexts and the timer globals outlive a single test, so a
 * test that changes the default bundle or g_client puts it back. Time bounds are loose on purpose:
 * they only tell an early end from the server's late answer.
 */
#include "platform/net/HttpClient.h"

#include <winsock2.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/net/Connection.h"
#include "support/TestFolder.h"
#include "support/TestServer.h"

namespace kq {
namespace {

using test::TestServer;
using ::testing::HasSubstr;
using ::testing::Not;

// What the server's numbered paths send: byte i is i % 251.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // The period of 251 does not divide the usual power-of-two buffer sizes, so a lost or repeated
  // block shifts the pattern and shows. For example 4096 % 251 is 80: with the first 4096 bytes
  // missing, the body would begin with 80 instead of 0.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// GoogleTest constructs the fixture anew for every test, so options, callbacks and cancel state
// never carry over through the client. The server is only a reference to what TestServer::Get()
// returns.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    client.options.caBundle = server.CaBundle();
    client.options.userAgent = "KQTest/1";
  }
  const TestServer& server = TestServer::Get();
  HttpClient client;
};

// Every body framing, in plain HTTP and over TLS with the test CA.
TEST_F(HttpClientTest, ReadsBodiesOfEveryFraming) {
  struct Case {
    const char* path;
    size_t size;
    // The expected contentLength: -1 where the answer declares none, although the body still has
    // to arrive in full.
    int64_t declared;
  } cases[] = {{"/bytes/0", 0, 0},
               {"/bytes/100000", 100000, 100000},
               {"/chunked/300000", 300000, -1},
               {"/noclen/70000", 70000, -1}};
  for (bool tls : {false, true}) {
    for (const auto& c : cases) {
      const HttpResponse r = client.Get(tls ? server.Https(c.path) : server.Http(c.path));
      EXPECT_EQ(r.error, HttpError::None) << c.path << " tls " << tls << " " << r.message.size();
      EXPECT_EQ(r.status, 200) << c.path;
      EXPECT_EQ(r.contentLength, c.declared) << c.path;
      // Compared inside EXPECT_TRUE so that a failure prints the two lengths' worth of context,
      // not up to 300000 raw bytes.
      EXPECT_TRUE(r.body == Pattern(c.size)) << c.path << " tls " << tls << " got " << r.body.size();
      EXPECT_TRUE(r.Ok());
    }
  }
}

TEST_F(HttpClientTest, HeadGivesTheLengthWithoutABody) {
  const HttpResponse r = client.Head(server.Http("/bytes/12345"));
  EXPECT_EQ(r.status, 200);
  // The length comes from the header alone. A client that waited for these 12345 bytes after a
  // HEAD would sit there until the read time-out.
  EXPECT_EQ(r.contentLength, 12345);
  EXPECT_TRUE(r.body.empty());
  const std::string log = server.Log("/bytes/12345");
  EXPECT_THAT(log, HasSubstr("== HEAD /bytes/12345"));
}

TEST_F(HttpClientTest, PostsFormsRawBodiesAndCustomHeaders) {
  // Set on the client, so it goes out with both requests below; the raw one names the same header
  // again to show which value is sent.
  client.options.headers = {{"X-Every", "1"}};
  HttpResponse r = client.PostForm(server.Http("/echo/form"),
                                   {{"action", "runinstall"}, {"current", "4.10.3.3320"}, {"hash", "a b&c"}});
  EXPECT_EQ(r.status, 200);
  EXPECT_THAT(r.body, HasSubstr("POST /echo/form\n"));
  EXPECT_THAT(r.body, HasSubstr("Content-Type: application/x-www-form-urlencoded\n"));
  // A space becomes + and the & inside the value becomes %26; left as it is, it would start a new
  // field.
  EXPECT_THAT(r.body, HasSubstr("\n\naction=runinstall&current=4.10.3.3320&hash=a+b%26c"));

  HttpRequest raw;
  raw.method = "POST";
  raw.url = server.Https("/echo/raw");
  // The explicit length is needed because of the embedded NUL: 3 + 1 + 3 + 2 = 9 bytes, where the
  // plain constructor would stop after "bin".
  raw.body = std::string("bin\0ary\r\n", 9);
  raw.contentType = "application/octet-stream";
  raw.headers = {{"X-Custom", "yes"}, {"X-Every", "2"}};
  r = client.Send(raw);
  EXPECT_EQ(r.status, 200);
  // The echo puts the request line and headers before the body, so only the tail is compared.
  EXPECT_TRUE(r.body.ends_with(*raw.body));

  const std::string log = server.Log("/echo/");
  EXPECT_THAT(log, HasSubstr("== POST /echo/raw"));
  EXPECT_THAT(log, HasSubstr("X-Custom: yes"));
  EXPECT_THAT(log, HasSubstr("User-Agent: KQTest/1"));
  EXPECT_THAT(server.Log("/echo/form"), HasSubstr("X-Every: 1"));
  EXPECT_THAT(server.Log("/echo/raw"), HasSubstr("X-Every: 2\n"));  // the request's own wins
  EXPECT_THAT(server.Log("/echo/raw"), Not(HasSubstr("X-Every: 1")));
  EXPECT_THAT(log, HasSubstr("-- body 9"));
}

TEST_F(HttpClientTest, FollowsRedirectsWithinTheLimit) {
  std::vector<std::wstring> seen;
  client.events.onRedirect = [&](const std::wstring& url) {
    seen.push_back(url);
    return true;
  };
  // Exactly the number of hops the next request needs: 2, 1, 0, then the target. This shows that
  // the limit itself is still allowed.
  client.options.maxRedirects = 3;
  HttpResponse r = client.Get(server.Http("/redirect/2"));  // three hops to /bytes/16
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.redirects, 3);
  EXPECT_EQ(r.body, Pattern(16));
  EXPECT_EQ(r.url, server.Http("/bytes/16"));
  EXPECT_EQ(seen.size(), 3u);

  // http to https, as a stream address may move.
  seen.clear();
  // The code and to parameters choose the redirect's status and target; to comes last so that the
  // whole https address can follow it.
  r = client.Get(server.Http("/redirect/0?code=301&to=") + server.Https("/bytes/5"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.url, server.Https("/bytes/5"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], server.Https("/bytes/5"));

  // One hop more than the limit: 3, 2, 1, 0 and then the target make four against a maximum of 3.
  r = client.Get(server.Http("/redirect/3"));
  EXPECT_EQ(r.error, HttpError::TooManyRedirects);

  client.options.followRedirects = false;
  r = client.Get(server.Http("/redirect/1"));
  // Declining to follow is not an error. The caller gets the 302 with its Location and can decide
  // for itself.
  EXPECT_EQ(r.error, HttpError::None);
  EXPECT_EQ(r.status, 302);
  ASSERT_NE(FindHeader(r.headers, "Location"), nullptr);

  // Following is switched on again so that the callback's false is what holds the redirect back.
  client.options.followRedirects = true;
  client.events.onRedirect = [](const std::wstring&) { return false; };
  EXPECT_EQ(client.Get(server.Http("/redirect/1")).status, 302);
}

TEST_F(HttpClientTest, RedirectedPostsKeepTheirBodyOnlyFor307And308) {
  client.PostForm(server.Http("/redirect/0?code=303&to=/echo/r303"), {{"a", "1"}});
  client.PostForm(server.Http("/redirect/0?code=307&to=/echo/r307"), {{"a", "1"}});
  // The common prefix picks up both targets, /echo/r303 and /echo/r307, in one log text.
  const std::string log = server.Log("/echo/r30");
  EXPECT_THAT(log, HasSubstr("== GET /echo/r303"));
  EXPECT_THAT(log, HasSubstr("== POST /echo/r307"));
}

TEST_F(HttpClientTest, ReportsServerAndTransportFaults) {
  HttpResponse r = client.Get(server.Http("/status/500"));
  // An error status is still a complete HTTP exchange, so error stays None and only Ok() turns
  // false through its 200 to 299 range.
  EXPECT_EQ(r.error, HttpError::None);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "status 500");
  EXPECT_FALSE(r.Ok());

  r = client.Get(server.Http("/reset"));
  EXPECT_EQ(r.error, HttpError::Protocol);
  // The connection broke before a status line arrived, so status keeps its initial 0.
  EXPECT_EQ(r.status, 0);

  // Declares 100 bytes but carries 10. The headers are valid, which is why the status is 200
  // although the truncated body makes the request fail.
  server.Script("/scripted/short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b");
  r = client.Get(server.Http("/scripted/short"));
  EXPECT_EQ(r.error, HttpError::Protocol);
  EXPECT_EQ(r.status, 200);

  server.Script("/scripted/garbage", "SSH-2.0-OpenSSH\r\n\r\n");
  EXPECT_EQ(client.Get(server.Http("/scripted/garbage")).error, HttpError::Protocol);

  // A SHOUTcast answer is a body up to the close.
  server.Script("/scripted/icy", "ICY 200 OK\r\nicy-name: x\r\n\r\nabc");
  r = client.Get(server.Http("/scripted/icy"));
  EXPECT_EQ(r.error, HttpError::None);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "abc");

  EXPECT_EQ(client.Get(L"ftp://127.0.0.1/x").error, HttpError::InvalidUrl);
}

// A loopback socket bound to a free port; listening when asked.
struct LocalSocket {
  // Winsock has to be started before socket(), and a test may get here before any request has done
  // so. The zeroed address leaves the port at 0, which lets the system pick a free one;
  // getsockname then reads it back.
  explicit LocalSocket(bool listening) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    // A backlog of 0 asks for the shortest queue, so that a single waiting connection is enough to
    // fill it.
    if (listening) listen(s, 0);
  }
  ~LocalSocket() { closesocket(s); }
  std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(port) + L"/"; }
  SOCKET s;
  int port;
};

TEST_F(HttpClientTest, RefusedConnectionCarriesTheSocketCode) {
  const test::RefusingPort refusing;
  const HttpResponse r = client.Get(refusing.Http("/"));
  EXPECT_EQ(r.error, HttpError::Connect);
  EXPECT_EQ(r.systemCode, WSAECONNREFUSED);
  // SocketErrorText writes the number before the system's own message. Only the number is checked,
  // since the message depends on the language of the system.
  EXPECT_THAT(r.message, HasSubstr(L"# 10061"));
}

TEST_F(HttpClientTest, ConnectTimeOutEndsAnUnansweredConnect) {
  // A listener that never accepts, its queue filled by one connection: the
  // next handshake gets no answer.
  LocalSocket full(true);
  LocalSocket filler(false);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<u_short>(full.port));
  // Succeeds without an accept, because the system completes the handshake for a listening socket
  // and leaves the connection in its queue.
  connect(filler.s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  client.options.connectTimeoutMs = 300;
  const ULONGLONG start = GetTickCount64();
  const HttpResponse r = client.Get(full.Url());
  EXPECT_EQ(r.error, HttpError::ConnectTimeout) << std::string(r.message.begin(), r.message.end());
  // Well before the system itself gives the handshake up (about 2 min).
  EXPECT_LT(GetTickCount64() - start, 30000u);
}

TEST_F(HttpClientTest, ReadTimeOutEndsASilentServer) {
  // Over TLS the same limit also applies to each wait of the handshake, so this value covers more
  // than the wait for the answer.
  client.options.readTimeoutMs = 300;
  for (bool tls : {false, true}) {
    const ULONGLONG start = GetTickCount64();
    // Well before the answer, with room for a slow connect on a loaded machine.
    const HttpResponse r = client.Get(tls ? server.Https("/delay/60000") : server.Http("/delay/60000"));
    EXPECT_EQ(r.error, HttpError::ReadTimeout) << tls;
    // The server would answer only after 60 seconds, so an end within 30 must come from the
    // time-out.
    EXPECT_LT(GetTickCount64() - start, 30000u) << tls;
  }
  // A server that answers within the time-out is fine.
  client.options.readTimeoutMs = 10000;
  EXPECT_EQ(client.Get(server.Http("/delay/500")).status, 200);
}

TEST_F(HttpClientTest, ReportsProgressIn64BitCounts) {
  std::vector<int64_t> begins, works;
  int ends = 0;
  client.events.onWorkBegin = [&](int64_t total) { begins.push_back(total); };
  client.events.onWork = [&](int64_t n) { works.push_back(n); };
  client.events.onWorkEnd = [&] { ++ends; };
  HttpResponse r = client.Get(server.Https("/bytes/1000000"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(begins, std::vector<int64_t>{1000000});
  ASSERT_FALSE(works.empty());
  // onWork reports running totals rather than the size of each piece, so the values never fall and
  // the last equals the body's length.
  EXPECT_TRUE(std::is_sorted(works.begin(), works.end()));
  EXPECT_EQ(works.back(), 1000000);
  EXPECT_EQ(ends, 1);

  begins.clear();
  works.clear();
  r = client.Get(server.Http("/redirect/1?to=/chunked/5000"));
  EXPECT_EQ(begins, std::vector<int64_t>{-1});  // unknown length; redirects give no events
  EXPECT_EQ(works.back(), 5000);
  // The counter is not cleared between the requests: one end for each final body, and none for the
  // redirect hop.
  EXPECT_EQ(ends, 2);
}

TEST_F(HttpClientTest, BodySinkTakesSuccessfulBodiesAndCanStop) {
  std::string sunk;
  client.events.onBody = [&](std::string_view b) {
    sunk.append(b);
    return true;
  };
  HttpResponse r = client.Get(server.Http("/chunked/200000"));
  EXPECT_TRUE(sunk == Pattern(200000));
  EXPECT_TRUE(r.body.empty());

  sunk.clear();
  // The sink is still installed and would accept the bytes; it is the 404 that sends this body to
  // r.body instead.
  r = client.Get(server.Http("/status/404"));
  EXPECT_TRUE(sunk.empty());  // an error page never lands in the file
  EXPECT_EQ(r.body, "status 404");

  client.events.onBody = [](std::string_view) { return false; };
  EXPECT_EQ(client.Get(server.Http("/bytes/100")).error, HttpError::Stopped);
}

TEST_F(HttpClientTest, CancelsFromAnotherThreadAndFromACallback) {
  // Manual-reset, so that it stays set however often onWork fires and whether or not the wait has
  // begun.
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  client.events.onWork = [&](int64_t) { SetEvent(started); };
  HttpResponse r;
  ULONGLONG start = GetTickCount64();
  // About 2 min of body, so a cancel that did not stop it shows.
  std::thread worker([&] { r = client.Get(server.Https("/slow/10000000?ms=200")); });
  // Waits for the first body bytes, so that the cancel below meets a request that is truly under
  // way.
  ASSERT_EQ(WaitForSingleObject(started, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(client.Running());
  client.Cancel();
  // The worker writes r, so r may be read only after the join.
  worker.join();
  CloseHandle(started);
  EXPECT_EQ(r.error, HttpError::Cancelled);
  EXPECT_LT(GetTickCount64() - start, 60000u);

  // As the stream probe does: stop once the body begins.
  client.events.onWork = nullptr;
  // Runs on the requesting thread itself, between the headers and the body. That is why the
  // response below is cancelled yet already has its status 200.
  client.events.onWorkBegin = [&](int64_t) { client.Cancel(); };
  start = GetTickCount64();
  r = client.Get(server.Http("/stream"));
  EXPECT_EQ(r.error, HttpError::Cancelled);
  EXPECT_EQ(r.status, 200);
  EXPECT_LT(GetTickCount64() - start, 30000u);

  // A cancel belongs to the request it ended.
  client.events.onWorkBegin = nullptr;
  EXPECT_EQ(client.Get(server.Http("/bytes/10")).status, 200);
}

TEST_F(HttpClientTest, VerifiesCertificatesAndHostNames) {
  // A name instead of an IP literal, because Handshake sends SNI only for names.
  HttpResponse r = client.Get(L"https://localhost:" + std::to_wstring(server.HttpsPort()) + L"/bytes/3");
  EXPECT_EQ(r.status, 200) << std::string(r.message.begin(), r.message.end());
  EXPECT_THAT(server.Log("/bytes/3"), HasSubstr("X-KQ-SNI: localhost"));

  r = client.Get(server.WrongHost("/bytes/1"));
  EXPECT_EQ(r.error, HttpError::Tls);
  EXPECT_THAT(r.message, HasSubstr(L"Certificate refused"));
  // The handshake fails before the request is sent, so there is no answer to take a status from.
  EXPECT_EQ(r.status, 0);

  r = client.Get(server.UnknownCa("/bytes/1"));
  EXPECT_EQ(r.error, HttpError::Tls);
  EXPECT_THAT(r.message, HasSubstr(L"Certificate refused"));

  // TLS spoken to a plain HTTP port fails instead of hanging.
  std::wstring plain = server.Http("/bytes/1");
  // Swaps only the scheme's four letters and keeps the plain port, so the TLS hello reaches a
  // server that speaks HTTP.
  plain.replace(0, 4, L"https");
  // Bounds a handshake that gets no reply. Such an end would be reported as ReadTimeout, not Tls,
  // and would fail the check below.
  client.options.readTimeoutMs = 5000;
  EXPECT_EQ(client.Get(plain).error, HttpError::Tls);

  client.options.caBundle.clear();
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).error, HttpError::TlsUnavailable);
  client.options.caBundle = L"Z:\\no\\such\\ca.pem";
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).error, HttpError::TlsUnavailable);
}

// A request that names no bundle uses the program's; one that names its own
// keeps it.
TEST_F(HttpClientTest, RequestsWithoutABundleUseTheProgramsDefault) {
  client.options.caBundle.clear();
  SetDefaultCaBundle(server.CaBundle());
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).error, HttpError::None);
  // The default bundle only supplies the trusted roots; a server signed by another CA is refused
  // as before.
  EXPECT_EQ(client.Get(server.UnknownCa("/bytes/1")).error, HttpError::Tls);
  // A bundle named in the options is used even when it cannot be read: there is no falling back to
  // the default, which is still set here.
  client.options.caBundle = L"Z:\\no\\such\\ca.pem";
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).error, HttpError::TlsUnavailable);
  // The default belongs to the process. Left set, it would let later requests without a bundle
  // succeed where TlsUnavailable is expected.
  SetDefaultCaBundle(L"");
  client.options.caBundle.clear();
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).error, HttpError::TlsUnavailable);
}

// Binary mode keeps line ends as they are, so a copy matches its source. A file that cannot be
// opened gives an empty string, which callers have to check for.
std::string FileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The CA the test server's untrusted port was signed by, beside the trusted one.
std::wstring OtherCa(const TestServer& server) {
  std::wstring path = server.CaBundle();
  // Puts the prefix right after the last separator, so a bundle dir\ca.pem gives dir\otherca.pem.
  // Without a separator npos + 1 wraps to 0 and the prefix goes to the front.
  return path.insert(path.find_last_of(L"\\/") + 1, L"other");
}

// One context per bundle and version range for the whole process, made once
// however many threads ask at the same moment.
TEST_F(HttpClientTest, SharesOneTlsContextPerBundleAcrossThreads) {
  constexpr int kThreads = 8;
  std::shared_ptr<TlsContext> got[kThreads];
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      NetFailure f;
      // Each thread writes only its own slot and has its own failure record, so the test needs no
      // lock. The first caller makes the context while holding the lock in SharedTlsContext; the
      // others then find its entry.
      got[i] = SharedTlsContext(server.CaBundle(), TlsVersion::Tls12, TlsVersion::Any, f);
    });
  for (auto& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (const auto& tls : got) EXPECT_EQ(tls, got[0]);

  NetFailure f;
  // Differs from the threads' request only in the highest version, which is part of the key and so
  // gives a separate context.
  const auto other = SharedTlsContext(server.CaBundle(), TlsVersion::Tls12, TlsVersion::Tls12, f);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, got[0]);
  // Adding the second entry has not displaced the first one.
  EXPECT_EQ(SharedTlsContext(server.CaBundle(), TlsVersion::Tls12, TlsVersion::Any, f), got[0]);
}

// A bundle that cannot be read fails each time it is asked for, and works
// once it can be: the failure is not kept.
TEST_F(HttpClientTest, ABundleThatAppearsLaterIsUsed) {
  test::TestFolder folder;
  const std::wstring bundle = folder.File(L"ca.pem");
  client.options.caBundle = bundle;
  // The second round shows that asking again tries the file again: SharedTlsContext stores an
  // entry only when Create succeeded.
  for (int i = 0; i < 2; ++i) {
    const HttpResponse r = client.Get(server.Https("/bytes/1"));
    EXPECT_EQ(r.error, HttpError::TlsUnavailable);
    EXPECT_THAT(r.message, HasSubstr(L"Cannot read the CA bundle"));
  }
  folder.WriteFile(L"ca.pem", FileBytes(server.CaBundle()));
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).status, 200);
}

// What is trusted follows the bundle file: rewritten with another CA, the
// next request of any client checks against the new one.
TEST_F(HttpClientTest, TrustFollowsARewrittenBundle) {
  test::TestFolder folder;
  folder.WriteFile(L"ca.pem", FileBytes(server.CaBundle()));
  client.options.caBundle = folder.File(L"ca.pem");
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).status, 200);
  EXPECT_EQ(client.Get(server.UnknownCa("/bytes/1")).error, HttpError::Tls);

  const std::string other = FileBytes(OtherCa(server));
  ASSERT_FALSE(other.empty());
  // Same path, new file. SharedTlsContext compares the write time and size it noted with the
  // present ones, drops the entry when they differ and builds a context from the new content.
  folder.WriteFile(L"ca.pem", other);
  HttpClient fresh;
  fresh.options.caBundle = client.options.caBundle;
  // One client has already connected with the old roots and the other has never sent a request;
  // both must see the change.
  for (HttpClient* c : {&client, &fresh}) {
    // The roles are now swapped: the server accepted above is refused, and the one refused above
    // is accepted.
    const HttpResponse refused = c->Get(server.Https("/bytes/1"));
    EXPECT_EQ(refused.error, HttpError::Tls);
    EXPECT_THAT(refused.message, HasSubstr(L"Certificate refused"));
    EXPECT_EQ(c->Get(server.UnknownCa("/bytes/1")).status, 200);
  }
}

// Clients on several threads share the warmed context, and each connection
// still checks its own server: the good one passes, a wrong name or an
// unknown CA fails, whatever the others did before or meanwhile.
TEST_F(HttpClientTest, ConcurrentClientsEachVerifyTheirServer) {
  HttpOptions warm;
  warm.caBundle = server.CaBundle();
  // Not waited for, so the threads' first requests may come while the warm-up still runs as well
  // as after it.
  StartTlsWarmUp(warm);
  constexpr int kThreads = 4;
  // Each thread counts into its own element, and the main thread reads the counts only after the
  // joins. Attempts are counted next to successes so that the two can be compared.
  struct Outcome {
    int good = 0, goodOk = 0, bad = 0, badRefused = 0;
  } outcome[kThreads];
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      HttpClient c;
      c.options.caBundle = server.CaBundle();
      for (int round = 0; round < 3; ++round) {
        ++outcome[i].good;
        const HttpResponse ok = c.Get(server.Https("/bytes/20000"));
        if (ok.status == 200 && ok.body == Pattern(20000)) ++outcome[i].goodOk;
        ++outcome[i].bad;
        // Alternates by thread and round: thread 0 meets the unknown CA, the wrong host, the
        // unknown CA, while thread 1 starts with the wrong host. Both kinds of refusal thus
        // overlap with good connections.
        const HttpResponse bad = c.Get((i + round) % 2 ? server.WrongHost("/bytes/1") : server.UnknownCa("/bytes/1"));
        // The text must start the message, which tells a refused certificate from a handshake that
        // failed for another reason.
        if (bad.error == HttpError::Tls && bad.message.find(L"Certificate refused") == 0) ++outcome[i].badRefused;
      }
    });
  for (auto& t : threads) t.join();
  // Needed before the next start, which would do nothing while the first warm-up still ran.
  FinishTlsWarmUp();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(outcome[i].goodOk, outcome[i].good) << "thread " << i;
    EXPECT_EQ(outcome[i].badRefused, outcome[i].bad) << "thread " << i;
  }
  // A warm-up may start again once one has ended.
  StartTlsWarmUp(warm);
  FinishTlsWarmUp();
  EXPECT_EQ(client.Get(server.Https("/bytes/1")).status, 200);
}

// Globals, because a timer procedure gets no pointer of the caller's own.
int g_ticks = 0;
HttpClient* g_client = nullptr;
HttpError g_nested = HttpError::None;
// Called from message dispatch, so it runs in the middle of the request that is pumping. g_nested
// doubles as a guard: once the nested Get has left an error there, later ticks only count.
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
  ++g_ticks;
  // A handler reached while a request runs cannot start a second one.
  if (g_client && g_nested == HttpError::None) g_nested = g_client->Get(L"http://127.0.0.1:1/").error;
}

TEST_F(HttpClientTest, PumpsMessagesWhileWaitingOnlyWhenAsked) {
  // With no window the timer's messages go to this thread's queue, and the callback runs only when
  // this thread dispatches them. That makes g_ticks a measure of pumping.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, CountTick);
  g_client = &client;
  g_ticks = 0;
  client.options.pumpMessages = true;
  EXPECT_EQ(client.Get(server.Http("/delay/500")).status, 200);
  // 500 ms at 20 ms a tick allows about 25; the low bound leaves room for a busy machine.
  EXPECT_GT(g_ticks, 3);
  EXPECT_EQ(g_nested, HttpError::Busy);

  // The timer keeps running through this second part, so a count of 0 means that nothing was
  // dispatched.
  g_ticks = 0;
  client.options.pumpMessages = false;
  EXPECT_EQ(client.Get(server.Http("/delay/300")).status, 200);
  EXPECT_EQ(g_ticks, 0);
  KillTimer(nullptr, timer);
  // The fixture's client is destroyed after this test, so the global must not go on pointing to
  // it.
  g_client = nullptr;
}

void CALLBACK QuitOnTick(HWND, UINT, UINT_PTR id, DWORD) {
  // Stops the timer at its first tick, so that only one quit request is posted.
  KillTimer(nullptr, id);
  PostQuitMessage(7);
}

TEST_F(HttpClientTest, QuitMessageEndsAPumpedRequestAndStaysQueued) {
  SetTimer(nullptr, 0, 50, QuitOnTick);
  client.options.pumpMessages = true;
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(client.Get(server.Http("/delay/60000")).error, HttpError::Cancelled);
  EXPECT_LT(GetTickCount64() - start, 30000u);  // well before the answer
  MSG msg;
  // Looks for WM_QUIT alone and also removes it; left in the queue, it would end the next pumped
  // request of this thread as cancelled.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // The exit code given to PostQuitMessage arrives in wParam, which shows that the original
  // request survived with its value.
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace kq
