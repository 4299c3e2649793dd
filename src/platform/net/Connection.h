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

// An OpenSSL context for one CA bundle and version range.
class TlsContext {
 public:
  static std::unique_ptr<TlsContext> Create(const std::wstring& caBundle, TlsVersion min,
                                            TlsVersion max, NetFailure& failure);
  ~TlsContext();
  bool Matches(const std::wstring& caBundle, TlsVersion min, TlsVersion max) const {
    return caBundle == caBundle_ && min == min_ && max == max_;
  }
  ssl_ctx_st* get() const { return ctx_; }

 private:
  TlsContext() = default;
  ssl_ctx_st* ctx_ = nullptr;
  std::wstring caBundle_;
  TlsVersion min_ = TlsVersion::Any, max_ = TlsVersion::Any;
};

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
