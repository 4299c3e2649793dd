#pragma once
// A blocking HTTP/1.1 client over Winsock, with TLS from OpenSSL (loaded at
// run time). One request at a time per client; Cancel() may come from any
// thread or from inside a callback. Callbacks run on the calling thread. With
// pumpMessages the waits keep dispatching the calling thread's window messages,
// so a request may run on the UI thread without freezing it (a WM_QUIT ends
// the request as cancelled and stays queued). Change options and events, and
// destroy the client, only while no request runs.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HttpMessage.h"

namespace kq {

class TlsContext;

enum class HttpError {
  None,
  InvalidUrl,        // not an absolute http or https address
  Busy,              // this client already runs a request
  Resolve,           // host name not found
  Connect,           // refused, unreachable, network down (systemCode says which)
  ConnectTimeout,
  ReadTimeout,
  Cancelled,         // Cancel(), or WM_QUIT while pumping
  TlsUnavailable,    // OpenSSL not loaded, or no CA bundle given
  Tls,               // handshake failed or the certificate was refused
  Protocol,          // malformed or truncated response, connection reset
  TooManyRedirects,
  Stopped,           // the body callback asked to stop
};

enum class TlsVersion { Any, Tls12, Tls13 };

struct HttpOptions {
  int connectTimeoutMs = 30000;  // 0 or less: wait without limit
  int readTimeoutMs = 60000;     // longest silence while sending or receiving
  bool followRedirects = true;
  int maxRedirects = 15;
  bool pumpMessages = false;
  std::string userAgent = "KQ";
  HttpHeaders headers;      // sent with every request
  std::wstring caBundle;    // PEM file of trusted CAs; HTTPS refuses to run without
  TlsVersion tlsMin = TlsVersion::Tls12;
  TlsVersion tlsMax = TlsVersion::Any;
};

struct HttpEvents {
  std::function<void(const std::wstring& text)> onStatus;
  // Before following; false returns the redirect answer itself.
  std::function<bool(const std::wstring& url)> onRedirect;
  // The final response's status line and headers, before its body.
  std::function<void(int status, const HttpHeaders& headers, int64_t contentLength)> onHeaders;
  // Around the final response's body; total is its length or -1. Balanced:
  // onWorkEnd comes after onWorkBegin even when the transfer fails.
  std::function<void(int64_t total)> onWorkBegin;
  std::function<void(int64_t received)> onWork;
  std::function<void()> onWorkEnd;
  // Takes the body of a 2xx answer instead of HttpResponse::body; false stops.
  std::function<bool(std::string_view bytes)> onBody;
};

struct HttpRequest {
  std::string method = "GET";
  std::wstring url;
  HttpHeaders headers;
  std::optional<std::string> body;
  std::string contentType;
};

struct HttpResponse {
  HttpError error = HttpError::None;
  int systemCode = 0;     // the Winsock or OpenSSL verify code, where one applies
  std::wstring message;   // what went wrong, for the log
  int status = 0;         // 0 when no answer arrived
  std::string reason;
  HttpHeaders headers;
  int64_t contentLength = -1;  // as declared; -1 when not
  std::wstring url;       // the address that gave this answer
  int redirects = 0;
  std::string body;       // unless onBody took it; at most 1 MB for error answers

  bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpOptions options;
  HttpEvents events;

  HttpResponse Send(const HttpRequest& request);
  HttpResponse Get(const std::wstring& url);
  HttpResponse Head(const std::wstring& url);
  HttpResponse PostForm(const std::wstring& url,
                        const std::vector<std::pair<std::string, std::string>>& fields);
  HttpResponse Post(const std::wstring& url, std::string body, std::string contentType);

  // Ends the running request (HttpError::Cancelled); a later one is unaffected.
  void Cancel();
  bool Running() const { return running_; }

 private:
  void SendOnce(const HttpRequest& request, const Url& url, int hop, HttpResponse& response,
                std::optional<Url>& next);

  void* cancel_;  // event handle: wakes the waits on Cancel()
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> running_{false};
  std::shared_ptr<TlsContext> tls_;  // the process's, held while a request may use it
};

// The CA bundle of HTTPS requests whose options name none; the program sets
// it from its settings at start. While it is empty such requests refuse HTTPS.
void SetDefaultCaBundle(const std::wstring& path);

// Loads the TLS libraries and makes the process's TLS context for these
// options' bundle (the default one when they name none) and versions, on a
// thread of its own at the lowest priority: an HTTPS request that comes later
// finds them ready, and one that comes meanwhile waits for them instead of
// making its own. Does nothing while a warm-up runs; a failure is only
// forgotten (the request reports it).
void StartTlsWarmUp(const HttpOptions& options);
// Waits for the warm-up to end; the program calls it before it ends, so that
// no thread is inside the TLS libraries as they unload.
void FinishTlsWarmUp();

// The text of an error kind, for logs ("ReadTimeout").
const wchar_t* HttpErrorName(HttpError error);

}  // namespace kq
