#pragma once
// The file-information text of one entry: "label: value" lines (labels are
// language texts), CR LF line ends, groups opened by an empty line and a
// stream header line. The information window parses it into its grid.
#include <cstdint>
#include <string>

#include "playlist/PlayEntry.h"

namespace kq {

std::wstring FormatFileInfo(TPlayEntry& entry);

// "1.50 KB", "2.00 MB", "1.00 GB", "512 Byte(s)".
std::wstring FormatSizeText(int64_t bytes);
// "1,536": the byte count with thousands separators, no decimals.
std::wstring FormatGroupedNumber(int64_t count);

}  // namespace kq
