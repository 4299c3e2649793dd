/*
 * Packs files into one byte string and walks such a string back into entries. CompressFiles loads
 * the sources into memory, WriteContainer lays out headers and streams, and ReadContainer checks
 * each header before InflateToStream fills the entry's data. Writer and reader share no layout
 * table: the field widths on one side and the offsets on the other must be changed together, along
 * with kEntryHeaderSize.
 */
#include "installer/Container.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>


namespace kq::setup {
namespace {

// The largest entry we accept: the container carries texts, a logo and two
// libraries, far below this.
constexpr int64_t kMaxEntrySize = 256 * 1024 * 1024;

// Little-endian, built from the top byte down; the caller makes sure four bytes are there. The
// uint8_t cast stops bytes above 0x7F from being sign-extended into the higher ones.
int32_t ReadInt(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int32_t>(v);
}

void PutInt(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A length-prefixed string in a field of `width` bytes.
std::string ReadShortString(const char* p, size_t maxLen) {
  // The length byte is unsigned and may claim more than the field holds: 200 in the packing time's
  // field is cut to 100.
  const size_t n = static_cast<uint8_t>(p[0]);
  return std::string(p + 1, n < maxLen ? n : maxLen);
}

void PutShortString(std::string& out, std::string_view s, size_t width) {
  // The length byte counts towards `width`, so 256 leaves 255 for text. Longer text is cut and
  // shorter text zero-filled, which keeps every header at 256 + 256 + 1 + 4 + 4 + 101 = 622 bytes.
  const size_t n = s.size() < width - 1 ? s.size() : width - 1;
  out += static_cast<char>(n);
  out.append(s.substr(0, n));
  out.append(width - 1 - n, '\0');
}

}  // namespace

bool InflateToStream(std::string_view in, size_t expected, std::string& out) {
  out.assign(expected, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  // An empty output buffer may still be followed by the stream's end.
  if (rc == Z_BUF_ERROR && z.avail_out == 0) {
    // One spare byte tells a stream that is merely waiting to finish from one that still has
    // output.
    char extra = 0;
    z.next_out = reinterpret_cast<Bytef*>(&extra);
    z.avail_out = 1;
    rc = inflate(&z, Z_FINISH);
    if (z.avail_out == 0) rc = Z_DATA_ERROR;  // more data than stated
  }
  // Both tests are needed: a stream that ends early also returns Z_STREAM_END, but with total_out
  // below `expected`.
  const bool ok = rc == Z_STREAM_END && z.total_out == expected;
  inflateEnd(&z);
  return ok;
}

const char* ContainerErrorName(ContainerError e) {
  switch (e) {
    case ContainerError::None: return "None";
    case ContainerError::Truncated: return "Truncated";
    case ContainerError::BadHeader: return "BadHeader";
    case ContainerError::BadStream: return "BadStream";
    case ContainerError::UnsafePath: return "UnsafePath";
    case ContainerError::WriteFailed: return "WriteFailed";
  }
  return "?";
}

ContainerError ReadContainer(std::string_view bytes,
                             const std::function<bool(ContainerEntry&&)>& onEntry) {
  if (bytes.size() < 4) return ContainerError::Truncated;
  // The field holds the count minus one, so -1 is a valid empty container and only smaller values
  // are refused.
  const int32_t last = ReadInt(bytes.data());
  if (last < -1) return ContainerError::BadHeader;
  size_t pos = 4;
  // 64 bits wide, so the counter can pass a `last` of INT32_MAX without overflowing.
  for (int64_t i = 0; i <= last; ++i) {
    // `pos` never exceeds the size, so this unsigned subtraction cannot wrap; `pos +
    // kEntryHeaderSize` needs no check of its own.
    if (bytes.size() - pos < kEntryHeaderSize) return ContainerError::Truncated;
    const char* h = bytes.data() + pos;
    ContainerEntry e;
    e.name = ReadShortString(h, 255);
    e.path = ReadShortString(h + 256, 255);
    e.readOnly = h[512] == 1;
    const int32_t size = ReadInt(h + 513);
    const int32_t packed = ReadInt(h + 517);
    e.packTime = ReadShortString(h + 521, 100);
    // From here `pos` marks the stream. For the size check that follows, 10 packed bytes allow at
    // most 10 * 1032 + 64 = 10384 bytes.
    pos += kEntryHeaderSize;
    // Deflate expands at most about 1032 times: a larger stated size is a
    // lie that would only make us allocate.
    if (size < 0 || packed < 0 || size > kMaxEntrySize || size > int64_t{packed} * 1032 + 64)
      return ContainerError::BadHeader;
    if (bytes.size() - pos < static_cast<size_t>(packed)) return ContainerError::Truncated;
    if (!InflateToStream(bytes.substr(pos, static_cast<size_t>(packed)), static_cast<size_t>(size), e.data))
      return ContainerError::BadStream;
    pos += static_cast<size_t>(packed);
    // A stop by the callback also returns None, so a caller that stops because of an error must
    // remember the reason itself.
    if (!onEntry(std::move(e))) return ContainerError::None;
  }
  return ContainerError::None;
}

std::string WriteContainer(const std::vector<ContainerEntry>& entries, int level) {
  std::string out;
  PutInt(out, static_cast<int32_t>(entries.size()) - 1);
  for (const ContainerEntry& e : entries) {
    // `cap` goes in as the worst-case room and comes back as the real stream length, to which `z`
    // is then cut.
    uLongf cap = compressBound(static_cast<uLong>(e.data.size()));
    std::string z(cap, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &cap, reinterpret_cast<const Bytef*>(e.data.data()),
              static_cast<uLong>(e.data.size()), level);
    z.resize(cap);
    PutShortString(out, e.name, 256);
    PutShortString(out, e.path, 256);
    out += static_cast<char>(e.readOnly ? 1 : 0);
    PutInt(out, static_cast<int32_t>(e.data.size()));
    PutInt(out, static_cast<int32_t>(z.size()));
    PutShortString(out, e.packTime, 101);
    out += z;
  }
  return out;
}

int ZlibLevel(TCompLevel level) {
  switch (level) {
    case TCompLevel::clNone: return 0;
    case TCompLevel::clFastest: return 1;
    case TCompLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case TCompLevel::clMax: return 9;
  }
  return Z_DEFAULT_COMPRESSION;
}

bool TZlibMultiple::CompressFiles(const std::vector<std::filesystem::path>& files, const std::vector<std::string>& dirs,
                                  TCompLevel level, const std::filesystem::path& archiveName) const {
  if (files.size() != dirs.size()) return false;
  // A release is packed reproducibly: SOURCE_DATE_EPOCH stands for the clock.
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = static_cast<std::time_t>(std::atoll(epoch));
  char stamp[32];
  // gmtime keeps the stamp independent of the local time zone; an epoch of 0 gives "01/01/1970
  // 00:00".
  std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M", std::gmtime(&now));
  std::vector<ContainerEntry> entries;
  const int last = static_cast<int>(files.size()) - 1;
  for (size_t i = 0; i < files.size(); ++i) {
    std::ifstream in(files[i], std::ios::binary);
    if (!in) return false;
    ContainerEntry e;
    e.name = files[i].filename().string();
    e.path = dirs[i];
    std::error_code ec;
    const auto perms = std::filesystem::status(files[i], ec).permissions();
    // When the status cannot be read, the file is packed as writable.
    e.readOnly = !ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    e.packTime = stamp;
    e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (events.onFile) events.onFile(files[i].string());
    entries.push_back(std::move(e));
    if (events.onProgress) events.onProgress(static_cast<int>(i), last);
  }
  // The archive is opened only after every source has been read, so an unreadable one leaves an
  // existing archive untouched.
  const std::string bytes = WriteContainer(entries, ZlibLevel(level));
  std::ofstream out(archiveName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out write errors still hidden by the buffer; a failed open ends up here
  // as false too.
  return static_cast<bool>(out.flush());
}

}  // namespace kq::setup
