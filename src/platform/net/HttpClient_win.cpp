/*
 * Runs one HTTP request at a time per client, opening a new connection for each hop and reporting
 * failures in the returned HttpResponse. The convenience calls build an HttpRequest for Send,
 * which parses the address and repeats SendOnce until no redirect is left to follow. SendOnce
 * connects, writes the request and feeds what it reads to an HttpResponseParser, passing results
 * to the response or the event callbacks. Cancel reaches a running request through a flag and an
 * event that the connection also holds. The default CA path and the warm-up thread are
 * process-wide, each behind its own lock.
 */
#include "platform/net/HttpClient.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Unicode.h"
#include "platform/net/Connection.h"
#include "platform/net/HttpResponseParser.h"

namespace kq {
namespace {

// Tested before a chunk is appended, so a body can pass this limit by up to one read.
constexpr size_t kMaxErrorBody = 1 << 20;

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Touches only the error fields, so a failure after the head arrived leaves status, headers and
// any partial body in place.
void Fail(HttpResponse& r, HttpError error, int code, std::wstring message) {
  r.error = error;
  r.systemCode = code;
  r.message = std::move(message);
}

}  // namespace

const wchar_t* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return L"None";
    case HttpError::InvalidUrl: return L"InvalidUrl";
    case HttpError::Busy: return L"Busy";
    case HttpError::Resolve: return L"Resolve";
    case HttpError::Connect: return L"Connect";
    case HttpError::ConnectTimeout: return L"ConnectTimeout";
    case HttpError::ReadTimeout: return L"ReadTimeout";
    case HttpError::Cancelled: return L"Cancelled";
    case HttpError::TlsUnavailable: return L"TlsUnavailable";
    case HttpError::Tls: return L"Tls";
    case HttpError::Protocol: return L"Protocol";
    case HttpError::TooManyRedirects: return L"TooManyRedirects";
    case HttpError::Stopped: return L"Stopped";
  }
  return L"?";
}

// Manual-reset, so once set the event stays signalled for every later wait until Send resets it.
HttpClient::HttpClient() : cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

HttpClient::~HttpClient() { CloseHandle(cancel_); }

void HttpClient::Cancel() {
  // The flag goes first, so whoever the event wakes already finds it set.
  cancelled_ = true;
  SetEvent(cancel_);
}

HttpResponse HttpClient::Get(const std::wstring& url) {
  HttpRequest r;
  r.url = url;
  return Send(r);
}

HttpResponse HttpClient::Head(const std::wstring& url) {
  HttpRequest r;
  r.method = "HEAD";
  r.url = url;
  return Send(r);
}

HttpResponse HttpClient::PostForm(const std::wstring& url,
                                  const std::vector<std::pair<std::string, std::string>>& fields) {
  return Post(url, EncodeForm(fields), "application/x-www-form-urlencoded");
}

HttpResponse HttpClient::Post(const std::wstring& url, std::string body, std::string contentType) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return Send(r);
}

HttpResponse HttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  response.url = request.url;
  // The exchange tests and claims the client in one step. A refused caller returns before idle
  // exists and so cannot clear the flag of the request that is running.
  if (running_.exchange(true)) {
    Fail(response, HttpError::Busy, 0, L"A request is already running on this client.");
    return response;
  }
  // Releases the client on every way out, including an invalid address or an exception.
  struct Idle {
    std::atomic<bool>& running;
    ~Idle() { running = false; }
  } idle{running_};
  // Clears a cancel left over from an earlier request, which would otherwise end this one too.
  cancelled_ = false;
  ResetEvent(cancel_);
  std::optional<Url> url = ParseUrl(request.url);
  if (!url) {
    Fail(response, HttpError::InvalidUrl, 0, L"Not an http or https address: " + request.url);
    return response;
  }
  // A copy, because redirects may rewrite method, body and headers while the caller's request is
  // const.
  HttpRequest current = request;
  for (int hop = 0;; ++hop) {
    std::optional<Url> next;
    // Each hop starts from an empty response, so nothing of the redirect answer leaks into the
    // final one. Only the hop count is carried over.
    response = HttpResponse{};
    response.redirects = hop;
    SendOnce(current, *url, hop, response, next);
    // next stays empty on a final answer, on failure and when a redirect is declined, so all of
    // these end the loop.
    if (!next) break;
    if (next->host != url->host || next->port != url->port || next->scheme != url->scheme) {
      // Credentials stay with the origin they were meant for.
      std::erase_if(current.headers, [](const HttpHeader& h) {
        return EqualsNoCase(h.name, "Authorization") || EqualsNoCase(h.name, "Cookie");
      });
    }
    // 307 and 308 repeat the request as it was. After 301, 302 or 303 a POST becomes a GET without
    // body or content type, while HEAD stays HEAD.
    const bool keepMethod = response.status == 307 || response.status == 308;
    if (!keepMethod && current.method != "HEAD") {
      current.method = "GET";
      current.body.reset();
      current.contentType.clear();
    }
    url = next;
  }
  return response;
}

namespace {
std::mutex defaultCaLock;
std::wstring defaultCaBundle;

std::wstring DefaultCaBundle() {
  // The string is copied under the lock, so a concurrent SetDefaultCaBundle cannot change it
  // during the read.
  std::lock_guard<std::mutex> lock(defaultCaLock);
  return defaultCaBundle;
}
}  // namespace

void SetDefaultCaBundle(const std::wstring& path) {
  std::lock_guard<std::mutex> lock(defaultCaLock);
  defaultCaBundle = path;
}

namespace {
std::mutex warmUpLock;
std::thread warmUp;
std::atomic<bool> warmUpDone{true};
}  // namespace

void StartTlsWarmUp(const HttpOptions& options) {
  std::lock_guard<std::mutex> lock(warmUpLock);
  // A warm-up still in progress makes this call a no-op, even if its options differ. The flag
  // starts out true so that the first call gets through.
  if (!warmUpDone) return;
  // A finished thread remains joinable, and assigning over a joinable std::thread terminates the
  // process.
  if (warmUp.joinable()) warmUp.join();
  const std::wstring ca = options.caBundle.empty() ? DefaultCaBundle() : options.caBundle;
  // Must precede the thread's start, or it could overwrite the true that a quick thread has
  // already stored.
  warmUpDone = false;
  try {
    // The values are captured by copy because options may be gone before the thread runs.
    warmUp = std::thread([ca, min = options.tlsMin, max = options.tlsMax] {
      // Behind whatever the user waits for.
      SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
      NetFailure ignored;
      SharedTlsContext(ca, min, max, ignored);
      warmUpDone = true;
    });
  } catch (const std::system_error&) {
    warmUpDone = true;  // the first request makes the context instead
  }
}

// Waits for the warm-up and does nothing if none was started. The thread object is static, and
// destroying it while joinable would terminate the process, so this has to run after the last
// warm-up and before static destruction.
void FinishTlsWarmUp() {
  std::lock_guard<std::mutex> lock(warmUpLock);
  if (warmUp.joinable()) warmUp.join();
}

void HttpClient::SendOnce(const HttpRequest& request, const Url& url, int hop, HttpResponse& response,
                          std::optional<Url>& next) {
  const std::wstring host = Utf8ToUtf16(url.host);
  response.url = Utf8ToUtf16(url.ToString());
  auto status = [this](const std::wstring& text) {
    if (events.onStatus) events.onStatus(text);
  };
  NetFailure failure;
  TlsContext* tls = nullptr;
  if (url.IsHttps()) {
    const std::wstring ca = options.caBundle.empty() ? DefaultCaBundle() : options.caBundle;
    // The member keeps hold of the context while the connection works with the raw pointer taken
    // from it.
    tls_ = SharedTlsContext(ca, options.tlsMin, options.tlsMax, failure);
    if (!tls_) {
      Fail(response, failure.error, failure.code, failure.message);
      return;
    }
    tls = tls_.get();
  }
  Connection conn(cancelled_, cancel_, options.pumpMessages, options.readTimeoutMs);
  status(L"Resolving hostname " + host + L".");
  status(L"Connecting to " + host + L".");
  if (!conn.Connect(url, options.connectTimeoutMs, tls, failure)) {
    Fail(response, failure.error, failure.code, failure.message);
    return;
  }
  status(L"Connected.");
  // The request's own headers win over the client's defaults of that name.
  HttpHeaders headers = request.headers;
  for (const auto& h : options.headers)
    if (!FindHeader(request.headers, h.name)) headers.push_back(h);
  const std::string* body = request.body ? &*request.body : nullptr;
  // Head and body in one write: no small-segment delay before the body.
  std::string out = FormatRequestHead(request.method, url, options.userAgent, headers, body, request.contentType);
  if (body) out += *body;
  if (!conn.WriteAll(out, failure)) {
    Fail(response, failure.error, failure.code, failure.message);
    return;
  }

  // The parser must know about HEAD, because such an answer may declare a length and still carry
  // no body.
  HttpResponseParser parser(request.method == "HEAD");
  std::vector<char> buffer(256 * 1024);
  std::string chunk;
  bool headSeen = false, toSink = false, workBegun = false;
  int64_t received = 0;
  for (;;) {
    const int n = conn.Read(buffer.data(), static_cast<int>(buffer.size()), failure);
    if (n < 0) {
      Fail(response, failure.error, failure.code, failure.message);
      break;
    }
    chunk.clear();
    // A read of 0 means the peer closed. Only the parser can tell whether that completes the body
    // or cuts it short.
    const auto state = n == 0 ? parser.FinishAtClose()
                              : parser.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)), chunk);
    // Runs once, before any body bytes are delivered, so receivers get the headers first.
    if (!headSeen && parser.HeadersDone()) {
      headSeen = true;
      response.status = parser.status();
      response.reason = parser.reason();
      response.headers = parser.headers();
      response.contentLength = parser.contentLength();
      const std::string* location = FindHeader(response.headers, "Location");
      if (options.followRedirects && IsRedirect(response.status) && location) {
        std::optional<Url> target = ResolveUrl(url, *location);
        if (!target) {
          Fail(response, HttpError::Protocol, 0, L"Unusable redirect address: " + Utf8ToUtf16(*location));
          break;
        }
        const std::wstring targetText = Utf8ToUtf16(target->ToString());
        // With maxRedirects at 5, hops 0 to 4 may each redirect and the redirect answered on hop 5
        // fails.
        if (hop >= options.maxRedirects) {
          Fail(response, HttpError::TooManyRedirects, 0,
               L"More than " + std::to_wstring(options.maxRedirects) + L" redirects.");
          break;
        }
        // If onRedirect returns false, the redirect answer is treated as the final one, and its
        // headers and body are delivered below.
        if (!events.onRedirect || events.onRedirect(targetText)) {
          next = std::move(target);  // its body is not needed
          break;
        }
      }
      if (events.onHeaders) events.onHeaders(response.status, response.headers, response.contentLength);
      // Only 2xx bodies go to the receiver. An error page is collected in response.body instead,
      // so it cannot end up in the receiver's output.
      toSink = events.onBody && response.status >= 200 && response.status < 300;
      if (events.onWorkBegin) events.onWorkBegin(response.contentLength);
      workBegun = true;
    }
    if (!chunk.empty()) {
      received += static_cast<int64_t>(chunk.size());
      if (toSink) {
        if (!events.onBody(chunk)) {
          Fail(response, HttpError::Stopped, 0, L"Stopped by the receiver.");
          break;
        }
      } else if (response.status < 300 || response.body.size() < kMaxErrorBody) {
        response.body += chunk;
      }
      // Reports the running total of decoded bytes, including those dropped past the error body
      // limit.
      if (events.onWork) events.onWork(received);
    }
    // Checked after delivery, so bytes decoded ahead of a framing error still reach the receiver.
    if (state == HttpResponseParser::State::Error) {
      Fail(response, HttpError::Protocol, 0, Utf8ToUtf16(parser.error()));
      break;
    }
    if (state == HttpResponseParser::State::Done || n == 0) break;
  }
  // Pairs with onWorkBegin even when the loop ended in failure. A redirect that is followed fires
  // neither.
  if (workBegun && events.onWorkEnd) events.onWorkEnd();
  status(L"Disconnected.");
}

}  // namespace kq
