#pragma once
// What the log needs from the system: an existing file opened for shared
// writing, the process id and the local clock.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens an existing file only; never creates one.
  bool OpenExisting(const std::wstring& path);
  bool IsOpen() const;
  bool Truncate();
  bool AppendAtEnd(std::string_view bytes);
  void Close();

 private:
  intptr_t handle_ = -1;
};

uint32_t CurrentProcessId();
void LocalClock(int& minute, int& second, int& millisecond);

}  // namespace kq
