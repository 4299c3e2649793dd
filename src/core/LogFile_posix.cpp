// Native build: the log file through POSIX calls.
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "core/LogFile.h"
#include "platform/PathText.h"
#include "platform/Unicode.h"

namespace kq {

LogFile::~LogFile() { Close(); }

// Any file already held is closed first, so a second call leaks no descriptor. Without O_CREAT a
// missing file makes open fail, and O_APPEND makes the system place each write at the current end.
bool LogFile::OpenExisting(const std::wstring& path) {
  Close();
  const int fd = open(Utf16ToUtf8(HostPath(path)).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  handle_ = fd;
  return fd >= 0;
}

bool LogFile::IsOpen() const { return handle_ >= 0; }

bool LogFile::Truncate() { return IsOpen() && ftruncate(static_cast<int>(handle_), 0) == 0; }

bool LogFile::AppendAtEnd(std::string_view bytes) {
  if (!IsOpen()) return false;
  const int fd = static_cast<int>(handle_);
  if (lseek(fd, 0, SEEK_END) < 0) return false;
  // write may take fewer bytes than asked, so the rest goes out in further calls. Empty input
  // succeeds without a call.
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void LogFile::Close() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  // With the handle back at -1, a later Close, such as the destructor's, does nothing.
  handle_ = -1;
}

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

void LocalClock(int& minute, int& second, int& millisecond) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  const time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  minute = local.tm_min;
  second = local.tm_sec;
  // Whole microseconds are cut down, so 999999 gives 999 and never 1000.
  millisecond = static_cast<int>(tv.tv_usec / 1000);
}

}  // namespace kq
