// Windows build: the fixed file version from the version resource.
#include <windows.h>

#include <vector>

#include "core/VersionInfo.h"

namespace kq {

bool ReadFileVersion(const std::wstring& fileName, uint32_t& high, uint32_t& low) {
  high = low = 0;
  DWORD ignored = 0;
  // Zero means failure, which includes a file without a version resource.
  const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(fileName.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  // The path "\" asks for the fixed block; info then points into data, so the two words are copied
  // out before the buffer goes away.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info ||
      len < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  high = info->dwFileVersionMS;
  low = info->dwFileVersionLS;
  return true;
}

}  // namespace kq
