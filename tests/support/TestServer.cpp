/*
 * Gives tests access to an HTTP server that is already running: its ports and CA path are read
 * from an info file once per process, and test addresses are built from them. The control calls
 * are plain requests to special paths on the HTTP port, each made with a client of its own. A
 * separate type reserves a loopback port where connections fail. Two helpers turn Unix paths into
 * Wine paths and start shell commands.
 */
#include "support/TestServer.h"

#include <winsock2.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/Unicode.h"
#include "platform/net/HttpClient.h"

namespace kq::test {

std::wstring WinePath(const std::string& unixPath) {
  std::wstring out = L"Z:" + Utf8ToUtf16(unixPath);
  for (auto& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

bool ShellUntil(const std::string& line, const std::string& madeFile, int seconds) {
  // Each byte becomes one wide character without decoding, so the line has to be ASCII.
  // CreateProcessW may write to its command line, which is why it gets a mutable string.
  std::wstring cmd = L"/bin/sh -c \"" + std::wstring(line.begin(), line.end()) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  const std::wstring made = WinePath(madeFile);
  for (int waited = 0; waited < seconds * 1000; waited += 100) {
    if (GetFileAttributesW(made.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(100);
  }
  // One last look after the final sleep; with seconds at 0 it is the only one.
  return GetFileAttributesW(made.c_str()) != INVALID_FILE_ATTRIBUTES;
}

RefusingPort::RefusingPort() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The port stays 0, so bind picks a free one and getsockname reads back which.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof a;
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no loopback port to hold");
  socket_ = s;
  port_ = ntohs(a.sin_port);
}

RefusingPort::~RefusingPort() { closesocket(static_cast<SOCKET>(socket_)); }

const TestServer& TestServer::Get() {
  // If the lambda throws, the static stays uninitialised and the next call reads the file again.
  static const TestServer server = [] {
    FILE* f = _wfopen(WinePath(KQ_TEST_SERVER_DIR "/info.txt").c_str(), L"rb");
    if (!f) throw std::runtime_error("the test server is not running (ctest fixture kq_http_server)");
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    fclose(f);
    std::istringstream in(text);
    std::map<std::string, std::string> info;
    for (std::string line; std::getline(in, line);) {
      // Splits at the first '=', so a value may contain more of them; lines without one are
      // skipped.
      const size_t eq = line.find('=');
      if (eq != std::string::npos) info[line.substr(0, eq)] = line.substr(eq + 1);
    }
    TestServer s;
    s.httpPort_ = std::stoi(info.at("http"));
    s.httpsPort_ = std::stoi(info.at("https"));
    s.wrongHostPort_ = std::stoi(info.at("wronghost"));
    s.unknownCaPort_ = std::stoi(info.at("unknownca"));
    s.caBundle_ = WinePath(info.at("ca"));
    return s;
  }();
  return server;
}

std::wstring TestServer::Address(const wchar_t* scheme, int port, const std::string& path) {
  return std::wstring(scheme) + L"://127.0.0.1:" + std::to_wstring(port) + Utf8ToUtf16(path);
}

std::string TestServer::Log(const std::string& prefix) const {
  HttpClient client;
  return client.Get(Http("/_log?prefix=" + prefix)).body;
}

void TestServer::Script(const std::string& path, const std::string& rawResponse) const {
  HttpClient client;
  client.Post(Http("/_script?path=" + path), rawResponse, "application/octet-stream");
}

void TestServer::Release(const std::string& gate) const {
  HttpClient client;
  client.Get(Http("/_release?gate=" + gate));
}

}  // namespace kq::test
