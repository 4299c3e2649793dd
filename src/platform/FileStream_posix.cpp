// Native build: FileStream over a POSIX descriptor; paths go out as UTF-8.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Stream.h"
#include "platform/Unicode.h"

namespace kq {

// A descriptor of -1 means closed; the other methods test for it through IsOpen.
struct FileStream::Impl {
  int fd = -1;
};

FileStream::FileStream() : impl_(std::make_unique<Impl>()) {}
FileStream::~FileStream() { Close(); }

bool FileStream::Open(const std::wstring& path, FileMode mode) {
  // Reopening drops the previous file first, so after a failed Open the stream is closed and not
  // still on the old file.
  Close();
  // Only the last case, the creating one, makes a missing file or empties an existing one; the
  // 0644 below matters just there.
  const int flags = mode == FileMode::Read        ? O_RDONLY
                    : mode == FileMode::ReadWrite ? O_RDWR
                                                  : O_RDWR | O_CREAT | O_TRUNC;
  impl_->fd = open(Utf16ToUtf8(path).c_str(), flags | O_CLOEXEC, 0644);
  return impl_->fd >= 0;
}

bool FileStream::IsOpen() const { return impl_->fd >= 0; }

void FileStream::Close() {
  if (impl_->fd >= 0) close(impl_->fd);
  impl_->fd = -1;
}

// Repeats short reads until `count` bytes have arrived, so a smaller result means end of file, an
// error or a closed stream, which the caller cannot tell apart. An interrupted call is simply
// repeated.
size_t FileStream::Read(void* buffer, size_t count) {
  size_t done = 0;
  while (IsOpen() && done < count) {
    const ssize_t n = read(impl_->fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Returns the bytes actually written; the caller must compare it with `count` to notice a failure.
size_t FileStream::Write(const void* buffer, size_t count) {
  size_t done = 0;
  while (IsOpen() && done < count) {
    const ssize_t n = write(impl_->fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  if (!IsOpen()) return -1;
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  return lseek(impl_->fd, offset, whence);
}

int64_t FileStream::Size() {
  if (!IsOpen()) return -1;
  // The size is found by moving to the end, so the position is noted first and put back
  // afterwards.
  const off_t pos = lseek(impl_->fd, 0, SEEK_CUR);
  const off_t end = lseek(impl_->fd, 0, SEEK_END);
  lseek(impl_->fd, pos, SEEK_SET);
  return end;
}

// ftruncate leaves the position alone, and bytes added by growing the file read as zero.
bool FileStream::SetSize(int64_t size) { return IsOpen() && size >= 0 && ftruncate(impl_->fd, size) == 0; }

}  // namespace kq
