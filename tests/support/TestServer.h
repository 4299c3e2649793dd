#pragma once
// The local HTTP/HTTPS server (testserver.py) that the kq_http_server ctest
// fixture starts on 127.0.0.1; see the script for its paths and fault modes.
#include <cstdint>
#include <string>

namespace kq::test {

class TestServer {
 public:
  // Reads the ports the running server wrote; fails the test when none runs.
  static const TestServer& Get();

  // Addresses on the plain port, the trusted HTTPS port, the port whose
  // certificate names another host, and the port whose CA is not trusted.
  std::wstring Http(const std::string& path) const { return Address(L"http", httpPort_, path); }
  std::wstring Https(const std::string& path) const { return Address(L"https", httpsPort_, path); }
  std::wstring WrongHost(const std::string& path) const { return Address(L"https", wrongHostPort_, path); }
  std::wstring UnknownCa(const std::string& path) const { return Address(L"https", unknownCaPort_, path); }
  int HttpsPort() const { return httpsPort_; }
  // The test CA as a Windows path.
  const std::wstring& CaBundle() const { return caBundle_; }

  // The logged requests whose path starts with the prefix.
  std::string Log(const std::string& prefix) const;
  // Makes the server answer requests for path with exactly these bytes.
  void Script(const std::string& path, const std::string& rawResponse) const;
  // Lets the streams held on that gate (/icy?...&hold=NAME) go on.
  void Release(const std::string& gate) const;

 private:
  friend class RefusingPort;
  static std::wstring Address(const wchar_t* scheme, int port, const std::string& path);
  int httpPort_ = 0, httpsPort_ = 0, wrongHostPort_ = 0, unknownCaPort_ = 0;
  std::wstring caBundle_;
};

// A loopback port held bound but not listening for the object's life: a
// connect to it is refused, and no other test can take the port meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::wstring Http(const std::string& path) const { return TestServer::Address(L"http", port_, path); }

 private:
  uintptr_t socket_;
  int port_ = 0;
};

// A Unix path as Wine sees it (the Z: drive).
std::wstring WinePath(const std::string& unixPath);
// Runs a shell command line outside Wine and waits for the file it makes
// last (Wine gives no usable handle for a Unix process).
bool ShellUntil(const std::string& line, const std::string& madeFile, int seconds);

}  // namespace kq::test
