#pragma once
// Whether a stream address answers, asked before the renderer gets it. One
// GET whose connection is dropped as soon as the answer's body begins, so an
// endless radio stream is never downloaded. Dead means only that no
// connection could be made (refused or network down); an error status, a
// time-out or a broken answer count as alive and the renderer reports them.
#include <cstdint>
#include <string>

namespace kq {

class HttpClient;

class TUrlProbe {
 public:
  // The PEM bundle that HTTPS answers are checked against.
  std::wstring CaBundle;

  // Not re-entrant. The redirect output receives the last redirect target.
  bool IsURLAlive(const std::wstring& url, int32_t timeoutMs, std::wstring& redirect);

  // State of the last probe.
  bool SkipWork = false;
  bool Worked = false;
  std::wstring Http_Redirect;

 private:
  HttpClient* Http = nullptr;  // only while a probe runs
};

}  // namespace kq
