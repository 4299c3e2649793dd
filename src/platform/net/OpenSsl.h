#pragma once
// OpenSSL 3 (libcrypto-3-x64.dll, libssl-3-x64.dll) is loaded at run time from
// the program's folder, once per process. Without it the program runs on
// without HTTPS; HTTPS requests then fail with HttpError::TlsUnavailable.
#include <string>
#include <vector>

namespace kq {

struct OpenSslLoadResult {
  bool ok = false;
  // What failed to load: a library's file name when the library itself is
  // missing, else the names of the functions it lacks.
  std::vector<std::string> failed;
  // The failed names joined by ", ", for the start-up log line.
  std::string FailedList() const;
};

// Loads on the first call, from the given folder (ending with a backslash) or
// else the program's folder; later calls return the first result. Any thread.
const OpenSslLoadResult& LoadOpenSsl(const std::wstring& folder = {});

// Called once, on the thread that loads, when the load fails: the program
// loads late (at its first secure connection) and says so in its log then.
// Set before anything may load.
void SetOpenSslFailureReport(void (*report)(const OpenSslLoadResult&));

}  // namespace kq
