#pragma once
// Helpers shared by the core's tests: a captured log and a scratch folder.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/Unicode.h"

namespace kq::test {

// Collects the texts of the log lines written while it lives (prefix cut off).
class LogCapture {
 public:
  LogCapture() {
    LogCaptureForTests([this](const std::wstring& line) {
      const size_t p = line.find(L"] ");
      lines.push_back(p == std::wstring::npos ? line : line.substr(p + 2));
    });
  }
  ~LogCapture() { LogCaptureForTests(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  size_t Count(const std::wstring& text) const {
    size_t n = 0;
    for (const auto& l : lines) n += l == text ? 1 : 0;
    return n;
  }
  std::vector<std::wstring> lines;
};

// A fresh folder, removed with its contents at the end. Path() is in the
// program's form (backslashes, trailing backslash) in both builds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    host_ = std::filesystem::temp_directory_path() / ("kq-core-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(host_);
    std::wstring p;
    if constexpr (sizeof(wchar_t) == 2) {
      p = host_.wstring();
    } else {
      p = Utf8ToUtf16(host_.string());
    }
    for (auto& c : p) {
      if (c == L'/') c = L'\\';
    }
    path_ = p + L"\\";
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(host_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + name; }

 private:
  std::filesystem::path host_;
  std::wstring path_;
};

}  // namespace kq::test
