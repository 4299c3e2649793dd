#pragma once
// Reads zip archives (stored and deflated members) held in memory.
// Members are looked up ignoring case, with "/" and "\" alike; a member is
// never unpacked beyond its stated size or beyond the reader's size limit,
// and extraction refuses names that would leave the target folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

struct ZipMember {
  std::wstring name;          // as stored, "/" separated
  uint64_t size = 0;          // stated uncompressed size
  uint64_t packedSize = 0;
  uint32_t crc32 = 0;
  uint16_t method = 0;        // 0 stored, 8 deflated
  bool isFolder = false;
  uint64_t localOffset = 0;
};

enum class ZipError {
  None, NotAZip, Damaged, Unsupported, TooLarge, BadName, CannotWrite, NotFound
};

class ZipReader {
 public:
  // Members bigger than this are refused (default 512 MiB).
  void SetMaxMemberSize(uint64_t bytes) { maxSize_ = bytes; }

  bool Open(std::string bytes);
  bool OpenFile(const std::wstring& path);
  ZipError LastError() const { return error_; }

  const std::vector<ZipMember>& Members() const { return members_; }
  // -1 when absent.
  int Find(std::wstring_view name) const;

  // Unpacks one member and checks its size and checksum.
  bool Extract(size_t index, std::string& out);
  bool Extract(std::wstring_view name, std::string& out);
  // Writes member `index` (or every member) below `folder`, replacing files;
  // refuses a name that is absolute, has a drive, or climbs out with "..".
  // ExtractAll checks all names and sizes before it writes anything.
  bool ExtractTo(size_t index, const std::wstring& folder);
  bool ExtractAll(const std::wstring& folder);

  // The path below `folder` that `name` would be written to; empty when the
  // name is not safe.
  static std::wstring SafeTargetPath(const std::wstring& folder, std::wstring_view name);

 private:
  bool Fail(ZipError e);
  bool ReadDirectory();

  std::string data_;
  std::vector<ZipMember> members_;
  uint64_t maxSize_ = 512ull << 20;
  ZipError error_ = ZipError::None;
};

}  // namespace kq
