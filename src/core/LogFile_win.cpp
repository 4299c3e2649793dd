// Windows build: the log file through Win32 calls.
#include <windows.h>

#include "core/LogFile.h"

namespace kq {
namespace {
HANDLE H(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// A second instance writes the same file. Writing at the end is no atomic
// append under Wine (two writers find the same end and one line overwrites
// the other), so each write holds a lock on one byte far past any data.
class WriteLock {
 public:
  explicit WriteLock(HANDLE h) : h_(h) {
    at_.OffsetHigh = 0x7FFFFFFF;
    locked_ = LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at_) != FALSE;
  }
  ~WriteLock() {
    if (locked_) UnlockFileEx(h_, 0, 1, 0, &at_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  HANDLE h_;
  OVERLAPPED at_{};
  bool locked_ = false;
};
}  // namespace

LogFile::~LogFile() { Close(); }

bool LogFile::OpenExisting(const std::wstring& path) {
  Close();
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(h);
  return true;
}

bool LogFile::IsOpen() const { return handle_ != -1; }

bool LogFile::Truncate() {
  if (!IsOpen()) return false;
  LARGE_INTEGER zero{};
  const WriteLock lock(H(handle_));
  return SetFilePointerEx(H(handle_), zero, nullptr, FILE_BEGIN) && SetEndOfFile(H(handle_));
}

// The offset of all ones writes at the file's end, wherever another writer
// left it, in one call instead of a seek and a write for every line.
bool LogFile::AppendAtEnd(std::string_view bytes) {
  if (!IsOpen()) return false;
  OVERLAPPED atEnd{};
  atEnd.Offset = atEnd.OffsetHigh = 0xFFFFFFFF;
  DWORD written = 0;
  const WriteLock lock(H(handle_));
  return WriteFile(H(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &atEnd) &&
         written == bytes.size();
}

void LogFile::Close() {
  if (IsOpen()) CloseHandle(H(handle_));
  handle_ = -1;
}

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

void LocalClock(int& minute, int& second, int& millisecond) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  minute = st.wMinute;
  second = st.wSecond;
  millisecond = st.wMilliseconds;
}

}  // namespace kq
