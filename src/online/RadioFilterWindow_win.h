#pragma once
// The directory's filter dialog: the two black lists, the formats let
// through and the bit-rate window.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kq {

struct TRadioFilterEdit {
  std::wstring formatFlags = L"11111";  // "?", MP3, AAC, AAC+, OGG: "1" let through
  int32_t minBitrate = -1, maxBitrate = 320;
  std::vector<std::wstring> names, urls;
};

// Modal; true after OK, with `edit` holding what the dialog shows.
bool RunRadioFilter(HWND owner, TRadioFilterEdit& edit, int fontSize);

}  // namespace kq
