#pragma once
// Percent placeholders of the playlist report ("%Title%", "%AudioFormat%"),
// expanded for one section of one entry. Every text taken from the entry is
// HTML-escaped, since the report is an HTML page.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "playlist/PlayEntry.h"

namespace kq {

enum TReportSection : int32_t {
  rsEntry = 0,
  rsDataHeader = 1,
  rsVideo = 2,
  rsAudio = 3,
  rsSubs = 4,
  rsDataFooter = 5,
};

// Running totals of the written entries; the report command zeroes them.
struct TReportTotals {
  int64_t Duration = 0;  // ms
  int64_t Size = 0;      // bytes
};

// Fills an entry's media information (empty: the entry is taken as it is).
using TRetrieveInfo = std::function<void(TPlayEntry&)>;

std::wstring ExpandReportTemplate(std::wstring_view templ, TPlayEntry* entry, int32_t kind, TReportTotals& totals,
                                  const TRetrieveInfo& retrieveInfo = {});

// "&", "<", ">", quotes and "%" as character references; the last keeps a
// media text from being read as a placeholder.
std::wstring HtmlEscape(std::wstring_view text);
// The size of the entry's file on disk into FileSize; false (FileSize
// unchanged) when it cannot be read.
bool ReadEntryFileSize(TPlayEntry& entry);

}  // namespace kq
