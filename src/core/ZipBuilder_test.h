/*
 * Builds a zip archive in memory from names and byte strings. Add writes an entry twice, as a
 * local record with its data and as a directory record, into two growing buffers; Bytes joins them
 * and appends the end record. Entries are stored, so both size fields hold the same number.
 */
#pragma once
// Small stored (uncompressed) zip archives for the update tests.
#include <cstdint>
#include <string>

namespace kq::test {

class StoredZip {
 public:
  StoredZip& Add(const std::string& name, const std::string& data) {
    const uint32_t crc = Crc32(data);
    const auto size = static_cast<uint32_t>(data.size());
    // Taken before anything is appended, so it points at this entry's local header: 0 for the
    // first entry.
    const auto offset = static_cast<uint32_t>(body_.size());
    std::string& l = body_;
    Put32(l, 0x04034b50); Put16(l, 20); Put16(l, 0x800); Put16(l, 0); Put32(l, 0);
    Put32(l, crc); Put32(l, size); Put32(l, size); Put16(l, static_cast<uint16_t>(name.size())); Put16(l, 0);
    l += name + data;
    std::string& c = central_;
    Put32(c, 0x02014b50); Put16(c, 20); Put16(c, 20); Put16(c, 0x800); Put16(c, 0); Put32(c, 0);
    Put32(c, crc); Put32(c, size); Put32(c, size); Put16(c, static_cast<uint16_t>(name.size()));
    Put16(c, 0); Put16(c, 0); Put16(c, 0); Put16(c, 0); Put32(c, 0); Put32(c, offset);
    c += name;
    ++count_;
    return *this;
  }
  std::string Bytes() const {
    std::string e;
    Put32(e, 0x06054b50); Put16(e, 0); Put16(e, 0); Put16(e, count_); Put16(e, count_);
    Put32(e, static_cast<uint32_t>(central_.size())); Put32(e, static_cast<uint32_t>(body_.size())); Put16(e, 0);
    return body_ + central_ + e;
  }

 private:
  static uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) {
      crc ^= b;
      // The subtraction gives all ones when the low bit is set and zero otherwise, so the
      // polynomial is applied without a branch.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }
  static void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  }
  static void Put32(std::string& s, uint32_t v) {
    // Low half first: 0x04034b50 comes out as 50 4b 03 04.
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
  }
  std::string body_, central_;
  uint16_t count_ = 0;
};

}  // namespace kq::test
