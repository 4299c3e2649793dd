#pragma once
// The player's files travel as one solid 7z archive (LZMA2 with the x86
// filter). Unpacking checks the whole archive, names and checksums, before
// the first file is written, so a damaged or hostile archive installs
// nothing. Windows build only (the 7-Zip C decoder is cross-built).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq::setup {

enum class PayloadError { None, NotArchive, Damaged, Unsupported, UnsafePath, Cancelled, NoMemory, WriteFailed };

struct PayloadEvents {
  // Bytes: the archive's size plus the size of everything written.
  std::function<void(uint64_t total)> onTotal;
  // Bytes done so far; false stops the work (PayloadError::Cancelled).
  std::function<bool(uint64_t done)> onProgress;
};

struct PayloadResult {
  PayloadError error = PayloadError::None;
  std::wstring message;              // for the log and the error box
  std::vector<std::wstring> files;   // relative paths written, in archive order
};

PayloadResult ExtractArchive(std::string_view archive, const std::wstring& folder,
                             const PayloadEvents& events = {});

}  // namespace kq::setup
