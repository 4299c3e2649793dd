/*
 * Reads zip archives held in memory and unpacks members to strings or files. Open takes over the
 * bytes and builds the member list from the central directory, and finding and extracting work on
 * that list, so Open or OpenFile comes first. Extraction returns to data_ through a member's local
 * offset, unpacks with zlib and compares size and CRC before handing anything out. Failures return
 * false and leave the reason in error_.
 */
#include "platform/ZipReader.h"

#include <zlib.h>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

constexpr uint32_t kEndSig = 0x06054b50, kCentralSig = 0x02014b50, kLocalSig = 0x04034b50;

// The caller must have checked that both bytes exist. Going through uint8_t keeps bytes from 0x80
// up from turning negative; 50 4B reads as 0x4B50.
uint16_t U16(std::string_view d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
uint32_t U32(std::string_view d, size_t at) {
  return static_cast<uint32_t>(U16(d, at)) | static_cast<uint32_t>(U16(d, at + 2)) << 16;
}

// Treats both slashes as equal and ignores case, so "Skin\A.png" matches "skin/a.PNG".
bool SameMemberName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i] == L'\\' ? L'/' : a[i], y = b[i] == L'\\' ? L'/' : b[i];
    if (UpperCase(x) != UpperCase(y)) return false;
  }
  return true;
}

}  // namespace

// Returns false so that callers can record the reason and leave in one statement, also behind
// "||".
bool ZipReader::Fail(ZipError e) {
  error_ = e;
  return false;
}

bool ZipReader::Open(std::string bytes) {
  data_ = std::move(bytes);
  members_.clear();
  error_ = ZipError::None;
  if (!ReadDirectory()) {
    members_.clear();
    return false;
  }
  return true;
}

bool ZipReader::OpenFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    // Drops the members of an earlier archive, as a failed Open does.
    members_.clear();
    return Fail(ZipError::NotFound);
  }
  return Open(std::move(bytes));
}

bool ZipReader::ReadDirectory() {
  const std::string_view d = data_;
  if (d.size() < 22) return Fail(ZipError::NotAZip);
  // The end record sits at the end, before a comment of up to 64 KiB.
  size_t end = std::string_view::npos;
  const size_t lowest = d.size() > 22 + 0xFFFF ? d.size() - 22 - 0xFFFF : 0;
  // Searches backwards, so the record nearest the end wins. The condition decrements before the
  // body runs: the first position tried is size - 22 and the last is lowest itself.
  for (size_t at = d.size() - 22 + 1; at-- > lowest;) {
    // The comment length must fit into the file too, which rules out many chance matches of the
    // signature.
    if (U32(d, at) == kEndSig && at + 22 + U16(d, at + 20) <= d.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) return Fail(ZipError::NotAZip);
  const uint16_t count = U16(d, end + 10);
  const uint32_t dirSize = U32(d, end + 12), dirOffset = U32(d, end + 16);
  if (count == 0xFFFF || dirOffset == 0xFFFFFFFF || U16(d, end + 4) != 0)
    return Fail(ZipError::Unsupported);  // zip64 or split archives
  // Added in 64 bits, because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
  if (static_cast<uint64_t>(dirOffset) + dirSize > end) return Fail(ZipError::Damaged);
  size_t at = dirOffset;
  members_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    if (at + 46 > end || U32(d, at) != kCentralSig) return Fail(ZipError::Damaged);
    const uint16_t flags = U16(d, at + 8), nameLen = U16(d, at + 28);
    // An entry is 46 fixed bytes followed by name, extra field and comment, whose lengths vary.
    const size_t next = at + 46 + nameLen + U16(d, at + 30) + U16(d, at + 32);
    if (next > end) return Fail(ZipError::Damaged);
    ZipMember m;
    m.method = U16(d, at + 10);
    m.crc32 = U32(d, at + 16);
    m.packedSize = U32(d, at + 20);
    m.size = U32(d, at + 24);
    m.localOffset = U32(d, at + 42);
    const std::string_view raw = d.substr(at + 46, nameLen);
    // Bit 11: the name is UTF-8; otherwise the old DOS code page.
    m.name = (flags & 0x800) ? Utf8ToUtf16(raw) : DecodeCodePage(raw, 437);
    m.isFolder = !m.name.empty() && (m.name.back() == L'/' || m.name.back() == L'\\');
    if (flags & 1) m.method = 0xFFFF;  // encrypted: refused on extraction
    members_.push_back(std::move(m));
    at = next;
  }
  return true;
}

// With duplicate names the first entry wins.
int ZipReader::Find(std::wstring_view name) const {
  for (size_t i = 0; i < members_.size(); ++i)
    if (SameMemberName(members_[i].name, name)) return static_cast<int>(i);
  return -1;
}

bool ZipReader::Extract(std::wstring_view name, std::string& out) {
  const int i = Find(name);
  if (i < 0) return Fail(ZipError::NotFound);
  return Extract(static_cast<size_t>(i), out);
}

bool ZipReader::Extract(size_t index, std::string& out) {
  // Cleared first and filled by the swap at the end, so a failure in this overload leaves out
  // empty.
  out.clear();
  if (index >= members_.size()) return Fail(ZipError::NotFound);
  const ZipMember& m = members_[index];
  // The stated size is tested before the output buffer is allocated from it.
  if (m.size > maxSize_) return Fail(ZipError::TooLarge);
  if (m.method != 0 && m.method != 8) return Fail(ZipError::Unsupported);
  const std::string_view d = data_;
  const uint64_t lo = m.localOffset;
  if (lo + 30 > d.size() || U32(d, static_cast<size_t>(lo)) != kLocalSig) return Fail(ZipError::Damaged);
  // Name and extra lengths are read again from the local header, as its extra field may differ in
  // length from the one in the directory.
  const uint64_t start = lo + 30 + U16(d, static_cast<size_t>(lo + 26)) + U16(d, static_cast<size_t>(lo + 28));
  if (start + m.packedSize > d.size()) return Fail(ZipError::Damaged);
  const std::string_view packed = d.substr(static_cast<size_t>(start), static_cast<size_t>(m.packedSize));

  std::string data;
  if (m.method == 0) {
    // A stored member is a plain copy, so its two sizes must agree.
    if (m.packedSize != m.size) return Fail(ZipError::TooLarge);
    data.assign(packed);
  } else {
    data.resize(static_cast<size_t>(m.size));
    z_stream z{};
    // Negative window bits select raw deflate, since zip members carry no zlib header or trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail(ZipError::Damaged);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(data.data());
    z.avail_out = static_cast<uInt>(data.size());
    int rc = inflate(&z, Z_FINISH);
    bool overlong = false;
    // If 5 bytes are stated and the stream holds 6, the sixth lands in the probe and the member is
    // refused as too large. A stream that is merely cut off leaves the probe empty and counts as
    // damaged.
    if (rc != Z_STREAM_END && z.avail_out == 0) {
      // Output filled up before the stream ended: is there more than stated?
      char probe;
      z.next_out = reinterpret_cast<Bytef*>(&probe);
      z.avail_out = 1;
      rc = inflate(&z, Z_FINISH);
      overlong = z.avail_out == 0;
    }
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (overlong) return Fail(ZipError::TooLarge);
    if (rc != Z_STREAM_END || produced != m.size) return Fail(ZipError::Damaged);
  }
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  if (crc != m.crc32) return Fail(ZipError::Damaged);
  out.swap(data);
  return true;
}

// Builds the path for a member below folder, or returns an empty string when the name is refused.
// "a//./b" gives "a" and "b" joined by kPathDelim, while "a/../b" is refused because of its part
// "..".
std::wstring ZipReader::SafeTargetPath(const std::wstring& folder, std::wstring_view name) {
  std::wstring rel;
  size_t start = 0;
  if (name.empty() || name.front() == L'/' || name.front() == L'\\') return {};
  // Runs one step past the end so that the last part is handled like those before a slash.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != L'/' && name[i] != L'\\') {
      const wchar_t c = name[i];
      // A colon is a drive or a stream name; control characters are never names.
      if (c == L':' || static_cast<unsigned>(c) < 0x20) return {};
      continue;
    }
    const std::wstring_view part = name.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == L".") continue;
    // Windows drops trailing dots and blanks, so ". ." or "..." can mean "..".
    if (part.find_first_not_of(L". ") == std::wstring_view::npos) return {};
    if (!rel.empty()) rel += kPathDelim;
    rel += part;
  }
  // Names such as "." leave no part to create.
  if (rel.empty()) return {};
  return JoinPath(folder, rel);
}

bool ZipReader::ExtractTo(size_t index, const std::wstring& folder) {
  if (index >= members_.size()) return Fail(ZipError::NotFound);
  const ZipMember& m = members_[index];
  const std::wstring target = SafeTargetPath(folder, m.name);
  if (target.empty()) return Fail(ZipError::BadName);
  if (m.isFolder) return ForceDirectories(target) || Fail(ZipError::CannotWrite);
  std::string bytes;
  // Extract has already recorded its own reason.
  if (!Extract(index, bytes)) return false;
  const size_t cut = target.find_last_of(L"/\\");
  // Archives need not list the folders of their files, so the parent is created here.
  if (cut != std::wstring::npos && !ForceDirectories(target.substr(0, cut))) return Fail(ZipError::CannotWrite);
  return WriteFileBytes(target, bytes) || Fail(ZipError::CannotWrite);
}

bool ZipReader::ExtractAll(const std::wstring& folder) {
  // Check every name, size and method first so an archive that is plainly
  // bad writes nothing (damaged data shows only while unpacking).
  for (const auto& m : members_) {
    if (SafeTargetPath(folder, m.name).empty()) return Fail(ZipError::BadName);
    if (m.size > maxSize_) return Fail(ZipError::TooLarge);
    if (!m.isFolder && m.method != 0 && m.method != 8) return Fail(ZipError::Unsupported);
  }
  // Stops at the first failure; members written before it stay on disk.
  for (size_t i = 0; i < members_.size(); ++i)
    if (!ExtractTo(i, folder)) return false;
  return true;
}

}  // namespace kq
