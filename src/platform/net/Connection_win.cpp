#include "platform/net/Connection.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/MessageStep.h"
#include "platform/Unicode.h"
#include "platform/net/OpenSsl.h"
#include "platform/net/OpenSslApi.h"

namespace kq {
namespace {

// TLS's output is small (requests, handshake); its input takes all that a
// fast sender has in flight.
constexpr size_t kTlsOutBuffer = 64 * 1024;
constexpr size_t kTlsInBuffer = 1024 * 1024;

void EnsureWinsock() {
  // Started once for the process and left running until it ends.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

bool IsIpLiteral(const std::string& host) {
  if (host.find(':') != std::string::npos) return true;
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

int TlsVersionCode(TlsVersion v) {
  switch (v) {
    case TlsVersion::Tls12: return TLS1_2_VERSION;
    case TlsVersion::Tls13: return TLS1_3_VERSION;
    case TlsVersion::Any: break;
  }
  return 0;
}

// The queued OpenSSL errors as one text; empties the queue.
std::wstring TakeOpenSslErrors(const OpenSslApi& api) {
  std::string text;
  while (unsigned long e = api.ERR_get_error()) {
    char buf[256];
    api.ERR_error_string_n(e, buf, sizeof buf);
    if (!text.empty()) text += "; ";
    text += buf;
  }
  return Utf8ToUtf16(text);
}

// OpenSSL's reason, or a text of our own when it queued none.
std::wstring TlsFailureText(const OpenSslApi& api) {
  std::wstring text = TakeOpenSslErrors(api);
  return text.empty() ? L"The TLS connection failed." : text;
}

// A quit request is left for the caller's own loop.
void PumpMessages(bool& quit) {
  if (!PumpWaitingMessages()) quit = true;
}

// A name lookup on a thread of its own, so that waiting for it can be
// cancelled, timed and keep messages flowing. One given up on finishes in the
// background; the thread's share keeps the state alive until then.
struct Lookup : std::enable_shared_from_this<Lookup> {
  Lookup(std::wstring h, std::wstring p)
      : host(std::move(h)), port(std::move(p)), done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Lookup() {
    if (result) FreeAddrInfoW(result);
    if (done) CloseHandle(done);
  }
  bool Start() {
    if (!done) return false;
    try {
      std::thread([self = shared_from_this()] {
        ADDRINFOW hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        if (GetAddrInfoW(self->host.c_str(), self->port.c_str(), &hints, &self->result) != 0)
          self->error = WSAGetLastError();
        SetEvent(self->done);
      }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  const std::wstring host, port;
  HANDLE done;
  ADDRINFOW* result = nullptr;
  int error = 0;
};

}  // namespace

std::wstring SocketErrorText(int code) {
  std::wstring text = L"Socket Error # " + std::to_wstring(code);
  wchar_t* buf = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(code), 0,
                                 reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  if (n && buf) {
    std::wstring msg(buf, n);
    while (!msg.empty() && (msg.back() == L'\n' || msg.back() == L'\r' || msg.back() == L' ')) msg.pop_back();
    text += L" " + msg;
  }
  if (buf) LocalFree(buf);
  return text;
}

std::unique_ptr<TlsContext> TlsContext::Create(const std::wstring& caBundle, TlsVersion min,
                                               TlsVersion max, NetFailure& failure) {
  const OpenSslApi* api = OpenSsl();
  if (!api) {
    failure = {HttpError::TlsUnavailable, 0,
               L"OpenSSL is not loaded: " + Utf8ToUtf16(LoadOpenSsl().FailedList())};
    return nullptr;
  }
  // Without trusted roots nothing could be verified; unchecked TLS is not offered.
  if (caBundle.empty()) {
    failure = {HttpError::TlsUnavailable, 0, L"No CA bundle is set for HTTPS."};
    return nullptr;
  }
  std::unique_ptr<TlsContext> tls(new TlsContext);
  api->ERR_clear_error();
  tls->ctx_ = api->SSL_CTX_new(api->TLS_client_method());
  if (!tls->ctx_) {
    failure = {HttpError::TlsUnavailable, 0, L"SSL_CTX_new failed: " + TakeOpenSslErrors(*api)};
    return nullptr;
  }
  api->SSL_CTX_set_verify(tls->ctx_, SSL_VERIFY_PEER, nullptr);
  // Servers often close without close_notify; the framing of the body
  // decides whether the answer was complete.
  api->SSL_CTX_set_options(tls->ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
  // Large reads from the buffer pair instead of one per record header and body.
  api->SSL_CTX_ctrl(tls->ctx_, SSL_CTRL_SET_READ_AHEAD, 1, nullptr);
  api->SSL_CTX_set_default_read_buffer_len(tls->ctx_, 256 * 1024);
  if (int v = TlsVersionCode(min)) api->SSL_CTX_ctrl(tls->ctx_, SSL_CTRL_SET_MIN_PROTO_VERSION, v, nullptr);
  if (int v = TlsVersionCode(max)) api->SSL_CTX_ctrl(tls->ctx_, SSL_CTRL_SET_MAX_PROTO_VERSION, v, nullptr);
  // OpenSSL takes UTF-8 file names on Windows.
  if (api->SSL_CTX_load_verify_locations(tls->ctx_, Utf16ToUtf8(caBundle).c_str(), nullptr) != 1) {
    failure = {HttpError::TlsUnavailable, 0,
               L"Cannot read the CA bundle " + caBundle + L": " + TakeOpenSslErrors(*api)};
    return nullptr;
  }
  return tls;
}

TlsContext::~TlsContext() {
  if (ctx_) OpenSsl()->SSL_CTX_free(ctx_);
}

namespace {

// What tells one state of a bundle file from another.
struct FileStamp {
  bool found = false;
  FILETIME written{};
  ULONGLONG size = 0;
  bool operator==(const FileStamp& o) const {
    return found == o.found && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime && size == o.size;
  }
};

FileStamp StampOf(const std::wstring& path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!path.empty() && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    stamp.found = true;
    stamp.written = data.ftLastWriteTime;
    stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return stamp;
}

struct SharedContexts {
  struct Entry {
    std::wstring caBundle;
    TlsVersion min, max;
    FileStamp stamp;
    std::shared_ptr<TlsContext> tls;
  };
  // Held while a context is made: a second caller of the same bundle waits
  // for it instead of making its own.
  std::mutex lock;
  std::vector<Entry> entries;
};

}  // namespace

std::shared_ptr<TlsContext> SharedTlsContext(const std::wstring& caBundle, TlsVersion min, TlsVersion max,
                                             NetFailure& failure) {
  // Never destroyed: the contexts live as long as the libraries, which stay
  // loaded to the process's end, and no exit-time code touches OpenSSL.
  static SharedContexts* const shared = new SharedContexts;
  const FileStamp stamp = StampOf(caBundle);
  std::lock_guard<std::mutex> guard(shared->lock);
  auto& entries = shared->entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const SharedContexts::Entry& e) {
    return e.caBundle == caBundle && e.min == min && e.max == max;
  });
  if (it != entries.end() && it->stamp == stamp) return it->tls;
  // Connections still running keep the replaced context through their share.
  if (it != entries.end()) entries.erase(it);
  std::shared_ptr<TlsContext> tls = TlsContext::Create(caBundle, min, max, failure);
  if (tls) entries.push_back({caBundle, min, max, stamp, tls});
  return tls;
}

Connection::~Connection() {
  const OpenSslApi* api = ssl_ || net_ ? OpenSsl() : nullptr;
  if (ssl_) {
    api->SSL_shutdown(ssl_);
    // One try at sending the close notice; the socket is non-blocking.
    char* out = nullptr;
    if (net_ && socket_ != INVALID_SOCKET) {
      const int n = api->BIO_nread0(net_, &out);
      if (n > 0) send(socket_, out, n, 0);
    }
    api->SSL_free(ssl_);  // with its end of the pair
  }
  if (net_) api->BIO_free(net_);
  if (api) api->ERR_clear_error();
  CloseSocket();
  if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
}

void Connection::CloseSocket() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

Connection::Wait Connection::WaitOnce(HANDLE handle, ULONGLONG start, int timeoutMs) {
  DWORD remaining = INFINITE;
  if (timeoutMs > 0) {
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= static_cast<ULONGLONG>(timeoutMs)) return Wait::TimedOut;
    remaining = static_cast<DWORD>(static_cast<ULONGLONG>(timeoutMs) - elapsed);
  }
  HANDLE handles[2] = {handle, cancel_};
  const DWORD r = pump_ ? MsgWaitForMultipleObjectsEx(2, handles, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                        : WaitForMultipleObjects(2, handles, FALSE, remaining);
  if (r == WAIT_OBJECT_0 + 1 || r == WAIT_FAILED) return Wait::Cancelled;
  if (r == WAIT_OBJECT_0 + 2) {
    bool quit = false;
    PumpMessages(quit);
    if (quit) return Wait::Cancelled;
  }
  return Wait::Ready;  // the caller looks again
}

Connection::Wait Connection::WaitFor(long events, int timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (cancelled_) return Wait::Cancelled;
    WSANETWORKEVENTS ne{};
    if (WSAEnumNetworkEvents(socket_, event_, &ne) == 0) {
      pending_ |= ne.lNetworkEvents;
      if (ne.lNetworkEvents & FD_CONNECT) connectError_ = ne.iErrorCode[FD_CONNECT_BIT];
    }
    // A close wakes every wait: the next call reports it.
    if (pending_ & (events | FD_CLOSE)) {
      pending_ &= ~events;
      return Wait::Ready;
    }
    const Wait w = WaitOnce(event_, start, timeoutMs);
    if (w != Wait::Ready) return w;
  }
}

bool Connection::FailWait(Wait w, HttpError timeoutError, NetFailure& failure) {
  if (w == Wait::Cancelled) {
    failure = {HttpError::Cancelled, 0, L"Cancelled."};
  } else {
    failure = {timeoutError, WSAETIMEDOUT,
               timeoutError == HttpError::ConnectTimeout ? L"Connect timed out." : L"Read timed out."};
  }
  return false;
}

bool Connection::TryConnect(const sockaddr* addr, int addrLen, ULONGLONG deadline, NetFailure& failure) {
  CloseSocket();
  socket_ = socket(addr->sa_family, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET) {
    const int e = WSAGetLastError();
    failure = {HttpError::Connect, e, SocketErrorText(e)};
    return false;
  }
  if (event_ == WSA_INVALID_EVENT) event_ = WSACreateEvent();
  pending_ = 0;
  connectError_ = 0;
  // Event selection also makes the socket non-blocking.
  WSAEventSelect(socket_, event_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
  BOOL noDelay = TRUE;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  if (connect(socket_, addr, addrLen) == 0) return true;
  int e = WSAGetLastError();
  if (e != WSAEWOULDBLOCK) {
    failure = {HttpError::Connect, e, SocketErrorText(e)};
    return false;
  }
  int timeout = 0;
  if (deadline) {
    const ULONGLONG now = GetTickCount64();
    timeout = now >= deadline ? 1 : static_cast<int>(deadline - now);
  }
  const Wait w = WaitFor(FD_CONNECT, timeout);
  if (w != Wait::Ready) return FailWait(w, HttpError::ConnectTimeout, failure);
  if (connectError_ == 0 && !(pending_ & FD_CLOSE)) return true;
  e = connectError_ ? connectError_ : WSAECONNRESET;
  failure = {HttpError::Connect, e, SocketErrorText(e)};
  return false;
}

bool Connection::Connect(const Url& url, int connectTimeoutMs, TlsContext* tls, NetFailure& failure) {
  EnsureWinsock();
  // The connect time-out covers the name lookup too.
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG deadline = connectTimeoutMs > 0 ? start + static_cast<ULONGLONG>(connectTimeoutMs) : 0;
  auto lookup = std::make_shared<Lookup>(Utf8ToUtf16(url.host), std::to_wstring(url.port));
  if (!lookup->Start()) {
    failure = {HttpError::Resolve, 0, L"Cannot start the name lookup."};
    return false;
  }
  while (WaitForSingleObject(lookup->done, 0) != WAIT_OBJECT_0) {
    const Wait w = cancelled_ ? Wait::Cancelled : WaitOnce(lookup->done, start, connectTimeoutMs);
    if (w != Wait::Ready) return FailWait(w, HttpError::ConnectTimeout, failure);
  }
  if (lookup->error != 0) {
    failure = {HttpError::Resolve, lookup->error, SocketErrorText(lookup->error)};
    return false;
  }
  bool connected = false;
  for (ADDRINFOW* ai = lookup->result; ai && !connected; ai = ai->ai_next) {
    connected = TryConnect(ai->ai_addr, static_cast<int>(ai->ai_addrlen), deadline, failure);
    if (failure.error == HttpError::Cancelled || failure.error == HttpError::ConnectTimeout) break;
  }
  if (!connected) return false;
  failure = {};
  return !tls || Handshake(url, tls, failure);
}

bool Connection::Handshake(const Url& url, TlsContext* tls, NetFailure& failure) {
  const OpenSslApi& api = *OpenSsl();
  api.ERR_clear_error();
  ssl_ = api.SSL_new(tls->get());
  // TLS works on a buffer pair and we move the bytes between it and the
  // socket: one receive takes all that has arrived, where OpenSSL's own
  // socket reads split it at a record's end. Each socket call is costly
  // under Wine.
  bio_st* inner = nullptr;
  if (!ssl_ || api.BIO_new_bio_pair(&inner, kTlsOutBuffer, &net_, kTlsInBuffer) != 1) {
    failure = {HttpError::Tls, 0, L"SSL_new failed: " + TakeOpenSslErrors(api)};
    return false;
  }
  api.SSL_set_bio(ssl_, inner, inner);
  if (IsIpLiteral(url.host)) {
    api.X509_VERIFY_PARAM_set1_ip_asc(api.SSL_get0_param(ssl_), url.host.c_str());
  } else {
    // SNI, and the name the certificate must carry.
    api.SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(url.host.c_str()));
    api.SSL_set1_host(ssl_, url.host.c_str());
  }
  for (;;) {
    const int r = api.SSL_connect(ssl_);
    const int e = r == 1 ? SSL_ERROR_NONE : api.SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_NONE || e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (SendTlsOutput(failure) && (e != SSL_ERROR_WANT_READ || ReceiveTlsInput(failure) >= 0)) {
        if (e == SSL_ERROR_NONE) return true;
        continue;
      }
      if (failure.error == HttpError::Protocol) {
        failure.error = HttpError::Tls;
        failure.message = L"TLS handshake failed: " + failure.message;
      }
      return false;
    }
    const long verify = api.SSL_get_verify_result(ssl_);
    if (verify != X509_V_OK) {
      failure = {HttpError::Tls, static_cast<int>(verify),
                 L"Certificate refused: " + Utf8ToUtf16(api.X509_verify_cert_error_string(verify))};
    } else {
      std::wstring detail = TakeOpenSslErrors(api);
      failure = {HttpError::Tls, 0, L"TLS handshake failed" + (detail.empty() ? L"." : L": " + detail)};
    }
    return false;
  }
}

bool Connection::WriteAll(std::string_view data, NetFailure& failure) {
  while (!data.empty()) {
    size_t sent = 0;
    if (ssl_) {
      const OpenSslApi& api = *OpenSsl();
      api.ERR_clear_error();
      const int r = api.SSL_write_ex(ssl_, data.data(), data.size(), &sent);
      const int e = r == 1 ? SSL_ERROR_NONE : api.SSL_get_error(ssl_, r);
      if (e != SSL_ERROR_NONE && e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        failure = {HttpError::Protocol, 0, TlsFailureText(api)};
        return false;
      }
      if (!SendTlsOutput(failure)) return false;
      if (e == SSL_ERROR_WANT_READ && ReceiveTlsInput(failure) < 0) return false;
    } else {
      const int chunk = static_cast<int>(std::min<size_t>(data.size(), 1 << 20));
      const int n = send(socket_, data.data(), chunk, 0);
      if (n == SOCKET_ERROR) {
        const int e = WSAGetLastError();
        if (e == WSAEWOULDBLOCK) {
          const Wait w = WaitFor(FD_WRITE, readTimeoutMs_);
          if (w != Wait::Ready) return FailWait(w, HttpError::ReadTimeout, failure);
          continue;
        }
        failure = {HttpError::Protocol, e, SocketErrorText(e)};
        return false;
      }
      sent = static_cast<size_t>(n);
    }
    data.remove_prefix(sent);
  }
  return true;
}

int Connection::Read(char* buffer, int size, NetFailure& failure) {
  for (;;) {
    if (cancelled_) {
      FailWait(Wait::Cancelled, HttpError::ReadTimeout, failure);
      return -1;
    }
    if (ssl_) {
      const OpenSslApi& api = *OpenSsl();
      api.ERR_clear_error();
      size_t got = 0;
      const int r = api.SSL_read_ex(ssl_, buffer, static_cast<size_t>(size), &got);
      const int e = r == 1 ? SSL_ERROR_NONE : api.SSL_get_error(ssl_, r);
      if (e == SSL_ERROR_ZERO_RETURN) return 0;
      if (e != SSL_ERROR_NONE && e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        failure = {HttpError::Protocol, 0, TlsFailureText(api)};
        return -1;
      }
      // Reading may have made an answer (a key update); it goes out first.
      if (!SendTlsOutput(failure)) return -1;
      if (e == SSL_ERROR_NONE) return static_cast<int>(got);
      if (e == SSL_ERROR_WANT_READ && ReceiveTlsInput(failure) < 0) return -1;
      continue;
    }
    const int n = recv(socket_, buffer, size, 0);
    if (n >= 0) return n;
    const int e = WSAGetLastError();
    if (e == WSAEWOULDBLOCK) {
      const Wait w = WaitFor(FD_READ, readTimeoutMs_);
      if (w != Wait::Ready) {
        FailWait(w, HttpError::ReadTimeout, failure);
        return -1;
      }
      continue;
    }
    failure = {HttpError::Protocol, e, SocketErrorText(e)};
    return -1;
  }
}

bool Connection::SendTlsOutput(NetFailure& failure) {
  const OpenSslApi& api = *OpenSsl();
  for (;;) {
    char* out = nullptr;
    const int pending = api.BIO_nread0(net_, &out);
    if (pending <= 0) return true;
    const int n = send(socket_, out, pending, 0);
    if (n != SOCKET_ERROR) {
      api.BIO_nread(net_, &out, n);
      continue;
    }
    const int e = WSAGetLastError();
    if (e != WSAEWOULDBLOCK) {
      failure = {HttpError::Protocol, e, SocketErrorText(e)};
      return false;
    }
    const Wait w = WaitFor(FD_WRITE, readTimeoutMs_);
    if (w != Wait::Ready) return FailWait(w, HttpError::ReadTimeout, failure);
  }
}

// Bytes moved from the socket to TLS, 0 at the end of the stream, -1 on failure.
int Connection::ReceiveTlsInput(NetFailure& failure) {
  const OpenSslApi& api = *OpenSsl();
  for (;;) {
    if (cancelled_) {
      FailWait(Wait::Cancelled, HttpError::ReadTimeout, failure);
      return -1;
    }
    if (tlsEof_) {
      // TLS asks for more after it was told of the end.
      failure = {HttpError::Protocol, WSAECONNRESET, SocketErrorText(WSAECONNRESET)};
      return -1;
    }
    char* space = nullptr;
    const int room = api.BIO_nwrite0(net_, &space);
    if (room <= 0) {
      failure = {HttpError::Protocol, 0, L"The TLS input buffer is full."};
      return -1;
    }
    const int n = recv(socket_, space, room, 0);
    if (n > 0) {
      api.BIO_nwrite(net_, &space, n);
      return n;
    }
    if (n == 0) {
      tlsEof_ = true;
      api.BIO_ctrl(net_, BIO_C_SHUTDOWN_WR, 0, nullptr);
      return 0;
    }
    const int e = WSAGetLastError();
    if (e != WSAEWOULDBLOCK) {
      failure = {HttpError::Protocol, e, SocketErrorText(e)};
      return -1;
    }
    const Wait w = WaitFor(FD_READ, readTimeoutMs_);
    if (w != Wait::Ready) {
      FailWait(w, HttpError::ReadTimeout, failure);
      return -1;
    }
  }
}

}  // namespace kq
