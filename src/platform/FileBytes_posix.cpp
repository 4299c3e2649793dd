// Native build: whole-file I/O with POSIX calls; paths go out as UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// Owns one descriptor and closes it on every way out. Copying is barred because two owners would
// close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    // Forgotten before the close, so the destructor cannot close a number the system may have
    // handed out again.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

std::atomic<unsigned> g_tempCounter{0};
thread_local int g_lastError = 0;

bool Failed(int code) {
  // A code of 0 would read as "no failure" in LastFileErrorText, so EIO takes its place.
  g_lastError = code ? code : EIO;
  return false;
}

}  // namespace

std::wstring SystemReason(unsigned long code) { return Utf8ToUtf16(std::strerror(static_cast<int>(code))); }

std::wstring LastFileErrorText() { return g_lastError == 0 ? std::wstring() : SystemReason(g_lastError); }

void ClearLastFileError() { g_lastError = 0; }

bool ReadFileBytes(const std::wstring& path, std::string& out) { return ReadFileBytes(path, out, UINT64_MAX); }

bool ReadFileBytes(const std::wstring& path, std::string& out, std::uint64_t maxBytes) {
  Fd fd(open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Failed(errno);
  struct stat st {};
  // Refuses a file known to be too large before reading any of it; the check in the loop covers
  // one that grows or reports no size.
  if (fstat(fd.get(), &st) == 0 && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return Failed(EFBIG);
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(errno);
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > maxBytes) return Failed(EFBIG);
    data.append(buf, static_cast<size_t>(n));
  }
  // Swapped in only after the last read, so a failure leaves the caller's string as it was.
  out.swap(data);
  return true;
}

bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  const std::string target = Utf16ToUtf8(path);
  // The temporary file sits beside the target so that rename stays within one file system. Process
  // id and counter keep concurrent writers apart: "a.txt" may go through "a.txt.kqtmp4321_0".
  const std::string temp = target + ".kqtmp" + std::to_string(getpid()) + "_" +
                           std::to_string(g_tempCounter.fetch_add(1));
  Fd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Failed(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : ENOSPC;
      unlink(temp.c_str());
      return Failed(code);
    }
    done += static_cast<size_t>(n);
  }
  // The order matters: the bytes reach the disk before rename puts them under the target's name,
  // so a failure up to then leaves the old file whole. errno is saved first because unlink may
  // change it.
  if (fsync(fd.get()) != 0 || !fd.Close() || rename(temp.c_str(), target.c_str()) != 0) {
    const int code = errno;
    unlink(temp.c_str());
    return Failed(code);
  }
  return true;
}

}  // namespace kq
