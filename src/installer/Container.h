#pragma once
// The installer's resource container: a count, then for each entry a
// 622-byte header (name, relative path, read-only flag, sizes, packing time)
// followed by one zlib stream. Reader and writer; platform-free.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq::setup {

constexpr size_t kEntryHeaderSize = 622;

struct ContainerEntry {
  std::string name;      // ANSI bytes, at most 255
  std::string path;      // relative path, "\\name" for shipped entries
  bool readOnly = false;
  std::string packTime;  // "dd/mm/yyyy hh:nn", at most 100 bytes
  std::string data;      // the original bytes
};

enum class ContainerError {
  None,
  Truncated,     // the bytes end inside a header or a stream
  BadHeader,     // impossible count or sizes
  BadStream,     // the zlib stream does not inflate to the stated size
  UnsafePath,    // an entry would land outside the destination folder
  WriteFailed,
};

const char* ContainerErrorName(ContainerError e);

// Walks the entries in order; `onEntry` returning false stops the walk (with
// None). Each entry is fully checked before it is handed on, so a damaged
// entry is never seen, only the ones before it.
ContainerError ReadContainer(std::string_view bytes,
                             const std::function<bool(ContainerEntry&&)>& onEntry);

// zlib level 0..9, or -1 for zlib's default.
std::string WriteContainer(const std::vector<ContainerEntry>& entries, int level = -1);

// Inflates one whole zlib stream that must give exactly `expected` bytes;
// false on a data error or any other size.
bool InflateToStream(std::string_view source, size_t expected, std::string& dest);

// Compression levels of the writer, as zlib takes them.
enum class TCompLevel { clNone, clFastest, clDefault, clMax };
int ZlibLevel(TCompLevel level);

struct ExtractEvents {
  std::function<void(const std::string& name)> onFile;
  std::function<void(int index, int last)> onProgress;
  // Sets or clears the read-only attribute of a written file.
  std::function<void(const std::wstring& path, bool readOnly)> setReadOnly;
};

// The container reader the installer keeps for its run.
class TZlibMultiple {
 public:
  ExtractEvents events;
  // Unpacks every entry of the container file into `extractDir`; entries
  // before a failure stay written. Entry paths that would leave the folder
  // are refused.
  ContainerError ExtractFiles(const std::wstring& fileName, const std::wstring& extractDir, bool overWrite) const;
  // Writes a container of `files`, entry i under the relative path dirs[i],
  // to `archiveName`; false when a file cannot be read or the container
  // written. The packing time follows SOURCE_DATE_EPOCH when it is set.
  bool CompressFiles(const std::vector<std::filesystem::path>& files, const std::vector<std::string>& dirs,
                     TCompLevel level, const std::filesystem::path& archiveName) const;
};

// Creates every missing folder level of `path` (a trailing separator is
// allowed); true when all of them exist afterwards.
bool CreateDirPath(const std::wstring& path);

}  // namespace kq::setup
