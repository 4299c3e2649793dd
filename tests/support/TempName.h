#pragma once
// A path of one test's own under the temporary folder. Each test runs as a
// process of its own beside others, and other runs on the machine share the
// folder: a fixed name, or one made from the test's name or an address, is
// met twice. The process id keeps two processes apart even where the random
// source repeats itself from one process to the next.
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace kq::test {

inline std::filesystem::path UniqueTempPath(const std::string& tag) {
  static unsigned counter = 0;
  std::random_device rd;
#ifdef _WIN32
  const long pid = _getpid();
#else
  const long pid = static_cast<long>(getpid());
#endif
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::filesystem::temp_directory_path() /
         (tag + "-" + std::to_string(pid) + "-" + std::to_string(++counter) + "-" + std::to_string(rd()) + "-" +
          std::to_string(now));
}

}  // namespace kq::test
