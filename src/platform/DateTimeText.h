#pragma once
// Local date and time as text in the user's regional format and back.
// Pictures use the system's letters: d dd M MM MMM MMMM y yy yyyy for dates,
// h hh (12-hour) H HH m mm s ss t tt for times; text in single quotes is
// literal.
#include <string>
#include <string_view>

namespace kq {

struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const DateTime&) const = default;
};

struct DateTimeFormat {
  std::wstring shortDate;  // e.g. "M/d/yyyy"
  std::wstring longTime;   // e.g. "h:mm:ss tt"
  std::wstring am, pm;     // designators for "t"/"tt"
  std::wstring dateSeparator = L"/", timeSeparator = L":";
};

// The user's format (native build: "M/d/yyyy", "h:mm:ss tt", "AM", "PM"),
// unless a test set one.
DateTimeFormat UserDateTimeFormat();
// An empty shortDate goes back to the user's.
void SetDateTimeFormatForTests(const DateTimeFormat& f);

DateTime NowLocal();
bool IsValidDateTime(const DateTime& t);

std::wstring FormatDateTimePicture(std::wstring_view picture, const DateTime& t,
                                   const DateTimeFormat& f);
// Reads the fields that `picture` shows into t (others untouched). Numbers
// may have fewer or more digits than the picture; false when the text does
// not follow the picture or gives an impossible date or time.
bool ParseDateTimePicture(std::wstring_view picture, std::wstring_view text, DateTime& t,
                          const DateTimeFormat& f);

// The program's own date patterns, letters as its texts quote them:
// d dd ddd dddd (day, weekday names), m mm mmm mmmm (month; minutes right
// after an hour), yy yyyy, h hh (24-hour), n nn (minutes), s ss, z zzz
// (milliseconds); "/" and ":" stand for the user's date and time
// separators; text in quotes is literal. "yyyy_mm_dd", "hh:mm:ss".
std::wstring FormatDateTime(std::wstring_view pattern, const DateTime& t);

std::wstring ShortDateText(const DateTime& t);
std::wstring LongTimeText(const DateTime& t);
// Short date, one blank, long time.
std::wstring DateTimeText(const DateTime& t);
// The reverse of DateTimeText; a text of the date alone gives midnight.
bool ParseDateTimeText(std::wstring_view text, DateTime& t);

}  // namespace kq
