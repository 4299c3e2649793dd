/*
 * Holds the copy loops shared by all streams and the memory stream, which keeps its bytes in a
 * string and one position for both reading and writing. ReadRest and CopyFrom use only the virtual
 * calls and start at the current position, so rewind first to get everything.
 */
#include "platform/Stream.h"

#include <algorithm>
#include <cstring>

#include "platform/TextFile.h"

namespace kq {

std::string Stream::ReadRest() {
  std::string out;
  const int64_t size = Size(), pos = Position();
  // The size only sets the reservation; the loop below still runs until Read gives 0.
  if (size > pos && pos >= 0) out.reserve(static_cast<size_t>(size - pos));
  char buf[65536];
  for (;;) {
    const size_t n = Read(buf, sizeof buf);
    if (n == 0) break;
    out.append(buf, n);
  }
  return out;
}

bool Stream::CopyFrom(Stream& from) {
  char buf[65536];
  for (;;) {
    const size_t n = from.Read(buf, sizeof buf);
    if (n == 0) return true;
    if (Write(buf, n) != n) return false;
  }
}

size_t MemoryStream::Read(void* buffer, size_t count) {
  if (pos_ >= data_.size()) return 0;
  const size_t n = std::min(count, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

size_t MemoryStream::Write(const void* buffer, size_t count) {
  // Without this, an empty write after a seek past the end would lengthen the data.
  if (count == 0) return 0;
  // With 4 bytes held and the position at 10, writing 2 bytes grows the data to 12 and leaves
  // bytes 4 to 9 zero.
  if (pos_ + count > data_.size()) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buffer, count);
  pos_ += count;
  return count;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t base = origin == SeekOrigin::Begin     ? 0
                       : origin == SeekOrigin::Current ? static_cast<int64_t>(pos_)
                                                       : static_cast<int64_t>(data_.size());
  const int64_t target = base + offset;
  if (target < 0) return -1;
  pos_ = static_cast<size_t>(target);  // past the end is allowed; a write fills the gap
  return target;
}

bool MemoryStream::SetSize(int64_t size) {
  if (size < 0) return false;
  data_.resize(static_cast<size_t>(size));
  if (pos_ > data_.size()) pos_ = data_.size();
  return true;
}

std::string MemoryStream::TakeBytes() {
  pos_ = 0;
  return std::move(data_);
}

bool MemoryStream::SaveToFile(const std::wstring& path) const { return WriteFileBytes(path, data_); }

bool MemoryStream::LoadFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  // Replaced only after a successful read, so a failure keeps the old bytes and position.
  data_ = std::move(bytes);
  pos_ = 0;
  return true;
}

}  // namespace kq
