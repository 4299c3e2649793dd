#pragma once
// One TCP connection, optionally under TLS, whose every wait can be ended by
// a cancel event, a time-out, and (when asked) keeps window messages flowing.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

struct bio_st;
struct ssl_st;
struct ssl_ctx_st;

namespace kq {

struct NetFailure {
  HttpError error = HttpError::None;
  int code = 0;
  std::wstring message;
};

// An OpenSSL context for one CA bundle and version range. Once made it is
// only read, so any number of connections on any threads may use it.
class TlsContext {
 public:
  static std::unique_ptr<TlsContext> Create(const std::wstring& caBundle, TlsVersion min,
                                            TlsVersion max, NetFailure& failure);
  ~TlsContext();
  ssl_ctx_st* get() const { return ctx_; }

 private:
  TlsContext() = default;
  ssl_ctx_st* ctx_ = nullptr;
};

// The process's context for a CA bundle and version range, made at the first
// call and shared by every later one, from any thread: the TLS libraries load
// and the bundle is read once, not per client. A bundle file changed since
// (written, replaced) gets a context of its own, so what is trusted follows
// the file. A failure is not kept: the next call tries again.
std::shared_ptr<TlsContext> SharedTlsContext(const std::wstring& caBundle, TlsVersion min, TlsVersion max,
                                             NetFailure& failure);

class Connection {
 public:
  // cancelled is checked on every read (cheap); the event wakes the waits.
  Connection(const std::atomic<bool>& cancelled, HANDLE cancel, bool pump, int readTimeoutMs)
      : cancelled_(cancelled), cancel_(cancel), pump_(pump), readTimeoutMs_(readTimeoutMs) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Connect(const Url& url, int connectTimeoutMs, TlsContext* tls, NetFailure& failure);
  bool WriteAll(std::string_view data, NetFailure& failure);
  // Bytes read, 0 at the end of the stream, -1 on failure.
  int Read(char* buffer, int size, NetFailure& failure);

 private:
  enum class Wait { Ready, TimedOut, Cancelled };
  Wait WaitFor(long events, int timeoutMs);
  Wait WaitOnce(HANDLE handle, ULONGLONG start, int timeoutMs);
  bool TryConnect(const sockaddr* addr, int addrLen, ULONGLONG deadline, NetFailure& failure);
  bool Handshake(const Url& url, TlsContext* tls, NetFailure& failure);
  bool FailWait(Wait w, HttpError timeoutError, NetFailure& failure);
  bool SendTlsOutput(NetFailure& failure);
  int ReceiveTlsInput(NetFailure& failure);
  void CloseSocket();

  const std::atomic<bool>& cancelled_;
  HANDLE cancel_;
  bool pump_;
  int readTimeoutMs_;
  SOCKET socket_ = INVALID_SOCKET;
  WSAEVENT event_ = WSA_INVALID_EVENT;
  long pending_ = 0;  // network events seen but not yet waited for
  int connectError_ = 0;
  ssl_st* ssl_ = nullptr;
  bio_st* net_ = nullptr;  // our end of the pair TLS reads from and writes to
  bool tlsEof_ = false;     // the end of the socket's stream was passed to TLS
};

// Winsock error text, "Socket Error # 10061 Connection refused."
std::wstring SocketErrorText(int code);

}  // namespace kq
