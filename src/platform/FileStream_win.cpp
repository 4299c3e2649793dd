// Windows build: FileStream over a file handle.
#include <windows.h>

#include <algorithm>

#include "platform/Stream.h"

namespace kq {

// INVALID_HANDLE_VALUE is the closed state, which is also what a failed CreateFileW returns, so
// Open can store its result unchecked.
struct FileStream::Impl {
  HANDLE h = INVALID_HANDLE_VALUE;
};

FileStream::FileStream() : impl_(std::make_unique<Impl>()) {}
FileStream::~FileStream() { Close(); }

bool FileStream::Open(const std::wstring& path, FileMode mode) {
  Close();
  const DWORD access = mode == FileMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // A reader tolerates others writing to the file; a stream that may write lets others only read
  // it.
  const DWORD share = mode == FileMode::Read ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  // CREATE_ALWAYS empties an existing file, while the other modes fail if the file is missing.
  const DWORD disposition = mode == FileMode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
  impl_->h = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return IsOpen();
}

bool FileStream::IsOpen() const { return impl_->h != INVALID_HANDLE_VALUE; }

void FileStream::Close() {
  if (IsOpen()) CloseHandle(impl_->h);
  impl_->h = INVALID_HANDLE_VALUE;
}

size_t FileStream::Read(void* buffer, size_t count) {
  size_t done = 0;
  while (IsOpen() && done < count) {
    // ReadFile takes a 32-bit count, so a larger request is split into pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD n = 0;
    // At the end of a file ReadFile succeeds with n = 0; without that test the loop would never
    // finish.
    if (!ReadFile(impl_->h, static_cast<char*>(buffer) + done, chunk, &n, nullptr) || n == 0) break;
    done += n;
  }
  return done;
}

// Stops at the first failed or empty write and returns what went out before it, so a result below
// `count` means failure.
size_t FileStream::Write(const void* buffer, size_t count) {
  size_t done = 0;
  while (IsOpen() && done < count) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(impl_->h, static_cast<const char*>(buffer) + done, chunk, &n, nullptr) || n == 0) break;
    done += n;
  }
  return done;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  if (!IsOpen()) return -1;
  LARGE_INTEGER dist, pos;
  dist.QuadPart = offset;
  const DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(impl_->h, dist, &pos, method)) return -1;
  return pos.QuadPart;
}

// Asks the system directly and does not move the position.
int64_t FileStream::Size() {
  LARGE_INTEGER size;
  if (!IsOpen() || !GetFileSizeEx(impl_->h, &size)) return -1;
  return size.QuadPart;
}

bool FileStream::SetSize(int64_t size) {
  if (!IsOpen() || size < 0) return false;
  const int64_t pos = Position();
  // SetEndOfFile cuts or extends the file at the current position, so the position has to be moved
  // to `size` first.
  if (Seek(size, SeekOrigin::Begin) != size || !SetEndOfFile(impl_->h)) return false;
  // Goes back to where the caller was, but not past the new end: with size 40, position 100
  // becomes 40 and position 10 stays 10.
  Seek(pos < size ? pos : size, SeekOrigin::Begin);
  return true;
}

}  // namespace kq
