#pragma once
// A path of one test's own under the temporary folder. Each test runs as a
// process of its own beside others, and other runs on the machine share the
// folder: a fixed name, or one made from the test's name or an address, is
// met twice.
#include <filesystem>
#include <random>
#include <string>

namespace kq::test {

inline std::filesystem::path UniqueTempPath(const std::string& tag) {
  std::random_device rd;
  return std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
}

}  // namespace kq::test
