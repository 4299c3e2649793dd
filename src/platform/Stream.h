#pragma once
// Byte streams over memory and files.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kq {

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to `count` bytes; fewer only at the end or on an error.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes `count` bytes; fewer means the write failed.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // The new position, or -1 when the position would be invalid.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
  // Cuts or extends the stream at `size`.
  virtual bool SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  bool Rewind() { return Seek(0, SeekOrigin::Begin) == 0; }
  bool WriteBytes(std::string_view bytes) { return Write(bytes.data(), bytes.size()) == bytes.size(); }
  // Everything from the position to the end.
  std::string ReadRest();
  // Copies the rest of `from` into this stream.
  bool CopyFrom(Stream& from);
};

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  bool SetSize(int64_t size) override;

  const std::string& Bytes() const { return data_; }
  std::string TakeBytes();
  bool SaveToFile(const std::wstring& path) const;
  bool LoadFromFile(const std::wstring& path);

 private:
  std::string data_;
  size_t pos_ = 0;
};

enum class FileMode { Read, ReadWrite, Create };  // Create replaces any existing file

class FileStream : public Stream {
 public:
  FileStream();
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool Open(const std::wstring& path, FileMode mode);
  bool IsOpen() const;
  void Close();

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override;
  bool SetSize(int64_t size) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kq
