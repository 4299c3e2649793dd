// Unpacking the container into a folder: the part that touches files.
#include "installer/Container.h"
#include "installer/SafePath.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq::setup {
namespace {

// Reads the container's first field, the index of the last entry, which ReadContainer does not
// hand to its callback but onProgress needs. Call it with at least four bytes.
int32_t CountField(const std::string& b) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[i]);
  return static_cast<int32_t>(v);
}

}  // namespace

bool CreateDirPath(const std::wstring& path) {
  std::wstring p = path;
  while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
  // Stripping stops at three characters so that a drive root such as "C:\" keeps its separator.
  return ForceDirectories(p);
}

ContainerError TZlibMultiple::ExtractFiles(const std::wstring& fileName, const std::wstring& extractDir,
                                          bool overWrite) const {
  const std::wstring& dir = extractDir;
  std::string bytes;
  // A file that cannot be read is reported as Truncated, like one that is too short.
  if (!ReadFileBytes(fileName, bytes)) return ContainerError::Truncated;
  if (bytes.size() < 4) return ContainerError::Truncated;
  const int last = CountField(bytes);
  int index = 0;
  ContainerError failure = ContainerError::None;
  const ContainerError e = ReadContainer(bytes, [&](ContainerEntry&& entry) {
    // The path is decoded before it is checked, so the check sees the same characters that go into
    // the target path.
    const auto rel = SafeRelativePath(DecodeCodePage(entry.path, AnsiCodePage()), kPathDelim);
    if (!rel) {
      failure = ContainerError::UnsafePath;
      return false;
    }
    if (events.onFile) events.onFile(entry.name);
    const std::wstring target = JoinPath(dir, *rel);
    CreateDirPath(ExtractFilePath(target));
    // Clears the attribute of an existing file first, since a read-only target could refuse the
    // write.
    if (FileExists(target) && events.setReadOnly) events.setReadOnly(target, false);
    // WriteFileBytes replaces the target whole, so overwrite needs no delete.
    (void)overWrite;
    if (!WriteFileBytes(target, entry.data)) {
      failure = ContainerError::WriteFailed;
      return false;
    }
    // Set only after the write, for the same reason.
    if (events.setReadOnly) events.setReadOnly(target, entry.readOnly);
    if (events.onProgress) events.onProgress(index, last);
    ++index;
    return true;
  });
  // The callback's own failure comes first, because ReadContainer reports None for a walk it
  // stopped.
  return failure != ContainerError::None ? failure : e;
}

}  // namespace kq::setup
