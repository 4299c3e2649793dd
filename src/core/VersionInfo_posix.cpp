// Native build: executables carry no version resource.
#include "core/VersionInfo.h"

namespace kq {

bool ReadFileVersion(const std::wstring&, uint32_t& high, uint32_t& low) {
  high = low = 0;
  return false;
}

}  // namespace kq
