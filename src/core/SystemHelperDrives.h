#pragma once
// Windows-only drive queries of the system helper: what an optical drive
// holds, drive labels and network shares. The platform-free parts (disc start
// files, track names, mask letters) are in SystemHelperPaths.h.
#include <cstdint>
#include <string>
#include <vector>

#include "core/SystemHelperPaths.h"

namespace kq::TSystemHelper {

// Results of GetCDROMType.
enum : int32_t { kCdNone = 0, kCdRemovable = 2, kCdVideoDisc = 10, kCdAudioTracks = 11 };

// root such as "D:\"; the list is cleared first and receives the disc's
// start file or its audio tracks.
int32_t GetCDROMType(const std::wstring& root, std::vector<std::wstring>& list);
// "[label]" cased like the letter; "[]" when it cannot be read. No
// critical-error dialog appears while the drive is asked.
std::wstring GetDriveVolume(wchar_t letter);
// The share of a mapped network drive, else GetDriveVolume.
std::wstring NetworkVolume(wchar_t letter);

}  // namespace kq::TSystemHelper
