/*
 * Writes and reads local dates and times in the user's regional format, and writes the program's
 * own date patterns. Walk splits a regional picture into fields and literals for both the
 * formatter and the parser, so the two agree on its syntax. FormatDateTime scans for itself,
 * because its letters have other meanings. Functions that get no format take a copy from
 * UserDateTimeFormat, which prefers the one set by a test; that setting, guarded by g_mutex, is
 * the only state that changes here.
 */
#include "platform/DateTimeText.h"

#include <mutex>

#include "platform/DateTimeSystem.h"
#include "platform/TextCase.h"

namespace kq {
namespace {

std::mutex g_mutex;
DateTimeFormat g_testFormat;

const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",
                                  L"May",     L"June",     L"July",      L"August",
                                  L"September", L"October", L"November", L"December"};
const wchar_t* const kDays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                L"Thursday", L"Friday", L"Saturday"};

// 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
  static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDaysIn[m - 1];
}

// January and February count with the year before, so a leap day falls at the end of the counted
// year. For 7 March 2024: 2024 + 506 - 20 + 5 + 2 + 7 = 2524, and 2524 % 7 = 4, Thursday. m must
// be 1 to 12.
int DayOfWeek(int y, int m, int d) {  // 0 = Sunday
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// Only lengthens: a number wider than width keeps all its digits.
std::wstring Pad(int v, size_t width) {
  std::wstring s = std::to_wstring(v);
  if (s.size() < width) s.insert(0, width - s.size(), L'0');
  return s;
}

// Splits a picture into runs of one letter and literal texts.
template <typename OnField, typename OnLiteral>
void Walk(std::wstring_view p, OnField field, OnLiteral literal) {
  size_t i = 0;
  while (i < p.size()) {
    const wchar_t c = p[i];
    if (c == L'\'') {
      const size_t end = p.find(L'\'', i + 1);
      // Without a closing quote the rest of the picture is literal, and i then passes the end and
      // stops the loop. Two quotes in a row give an empty literal.
      const size_t stop = end == std::wstring_view::npos ? p.size() : end;
      literal(p.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    // Case matters here: "M" is the month and "m" the minute, so "Mm" is two fields.
    if (c == L'd' || c == L'M' || c == L'y' || c == L'h' || c == L'H' || c == L'm' ||
        c == L's' || c == L't' || c == L'g') {
      size_t n = 1;
      while (i + n < p.size() && p[i + n] == c) ++n;
      field(c, n);
      i += n;
      continue;
    }
    // Unquoted literals arrive one character at a time, so ", " makes two calls.
    literal(p.substr(i, 1));
    ++i;
  }
}

}  // namespace

DateTimeFormat UserDateTimeFormat() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty shortDate means that no test format is set. The inner block releases the lock
    // before the system is asked.
    if (!g_testFormat.shortDate.empty()) return g_testFormat;
  }
  return detail::SystemDateTimeFormat();
}

void SetDateTimeFormatForTests(const DateTimeFormat& f) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_testFormat = f;
}

DateTime NowLocal() { return detail::SystemNowLocal(); }

// The month is tested before the day because DaysInMonth indexes its table with it.
bool IsValidDateTime(const DateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
         t.minute < 60 && t.second >= 0 && t.second < 60 && t.millisecond >= 0 &&
         t.millisecond < 1000;
}

std::wstring FormatDateTimePicture(std::wstring_view picture, const DateTime& t,
                                   const DateTimeFormat& f) {
  std::wstring out;
  Walk(
      picture,
      [&](wchar_t c, size_t n) {
        switch (c) {
          case L'd':
            if (n <= 2) out += Pad(t.day, n);
            else if (t.month >= 1 && t.month <= 12) {
              // The month test above keeps the table index inside DayOfWeek in range; with a bad
              // month the name is left out.
              const std::wstring name = kDays[DayOfWeek(t.year, t.month, t.day)];
              out += n == 3 ? name.substr(0, 3) : name;
            }
            break;
          case L'M':
            if (n <= 2) out += Pad(t.month, n);
            else if (t.month >= 1 && t.month <= 12) {
              const std::wstring name = kMonths[t.month - 1];
              out += n == 3 ? name.substr(0, 3) : name;
            }
            break;
          case L'y':
            // For 2005, "y" gives "5" and "yy" gives "05".
            if (n <= 2) out += Pad(t.year % 100, n);
            else out += Pad(t.year, 4);
            break;
          // Hours 0 and 12 both show as 12, and 15 shows as 3.
          case L'h': out += Pad(t.hour % 12 == 0 ? 12 : t.hour % 12, n >= 2 ? 2 : 1); break;
          case L'H': out += Pad(t.hour, n >= 2 ? 2 : 1); break;
          case L'm': out += Pad(t.minute, n >= 2 ? 2 : 1); break;
          case L's': out += Pad(t.second, n >= 2 ? 2 : 1); break;
          case L't': {
            const std::wstring& d = t.hour < 12 ? f.am : f.pm;
            out += n == 1 ? d.substr(0, 1) : d;
            break;
          }
          default: break;  // era: not shown
        }
      },
      [&](std::wstring_view lit) { out += lit; });
  return out;
}

bool ParseDateTimePicture(std::wstring_view picture, std::wstring_view text, DateTime& t,
                          const DateTimeFormat& f) {
  // Fields are read into a copy, so t is unchanged on failure and fields the picture lacks keep
  // the values t came with.
  DateTime r = t;
  size_t pos = 0;
  bool ok = true;
  int pm = -1;  // -1 no designator, 0 am, 1 pm
  bool twelveHour = false;
  auto skipBlanks = [&] {
    while (pos < text.size() && text[pos] == L' ') ++pos;
  };
  // Takes up to nine digits, which always fit an int, however long the picture's run is. Number
  // fields that follow each other therefore need something between them in the text. Returns the
  // digit count for the year rule.
  auto readNumber = [&](int& v) {
    skipBlanks();
    size_t n = 0;
    v = 0;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9' && n < 9) {
      v = v * 10 + (text[pos] - L'0');
      ++pos;
      ++n;
    }
    if (n == 0) ok = false;
    return n;
  };
  // Sets index and moves pos only on a match. For each name the full form is tried before its
  // first three letters; otherwise "March" would be read as "Mar" and leave "ch" behind.
  auto readName = [&](const wchar_t* const* names, int count, int& index) {
    skipBlanks();
    // Longest match first: full name, then three-letter form.
    for (int k = 0; k < count; ++k) {
      const std::wstring_view full = names[k];
      for (const std::wstring_view cand : {full, full.substr(0, 3)}) {
        if (text.size() - pos >= cand.size() && SameText(text.substr(pos, cand.size()), cand)) {
          index = k;
          pos += cand.size();
          return;
        }
      }
    }
    ok = false;
  };
  Walk(
      picture,
      [&](wchar_t c, size_t n) {
        // Walk cannot be stopped early, so after a failure the remaining calls do nothing.
        if (!ok) return;
        int v = 0;
        switch (c) {
          case L'd':
            if (n <= 2) {
              readNumber(r.day);
            } else {
              readName(kDays, 7, v);  // weekday: checked by nothing, just consumed
            }
            break;
          case L'M':
            if (n <= 2) {
              readNumber(r.month);
            } else {
              readName(kMonths, 12, v);
              r.month = v + 1;
            }
            break;
          case L'y': {
            const size_t digits = readNumber(r.year);
            // The number of digits typed decides, not the picture: "49" is 2049 and "50" is 1950,
            // but "0049" stays 49.
            if (ok && digits <= 2) r.year += r.year < 50 ? 2000 : 1900;
            break;
          }
          // The hour is converted only after the walk, since the designator may come before or
          // after it.
          case L'h': twelveHour = true; readNumber(r.hour); break;
          case L'H': readNumber(r.hour); break;
          case L'm': readNumber(r.minute); break;
          case L's': readNumber(r.second); break;
          case L't': {
            skipBlanks();
            const std::wstring am = n == 1 ? f.am.substr(0, 1) : f.am;
            const std::wstring pmText = n == 1 ? f.pm.substr(0, 1) : f.pm;
            // A designator that is empty or absent from the text is no error: pm stays -1 and the
            // hour is taken as written.
            if (!am.empty() && text.size() - pos >= am.size() &&
                SameText(text.substr(pos, am.size()), am)) {
              pm = 0;
              pos += am.size();
            } else if (!pmText.empty() && text.size() - pos >= pmText.size() &&
                       SameText(text.substr(pos, pmText.size()), pmText)) {
              pm = 1;
              pos += pmText.size();
            }
            break;
          }
          default: break;
        }
      },
      [&](std::wstring_view lit) {
        if (!ok) return;
        // A blank in the picture matches any number of blanks in the text, even none.
        if (lit.find_first_not_of(L' ') == std::wstring_view::npos) {
          skipBlanks();
          return;
        }
        skipBlanks();
        std::wstring_view want = lit;
        while (!want.empty() && want.front() == L' ') want.remove_prefix(1);
        while (!want.empty() && want.back() == L' ') want.remove_suffix(1);
        // Blanks around the literal were dropped on both sides; what is left must match exactly,
        // case included.
        if (text.substr(pos, want.size()) != want) ok = false;
        else pos += want.size();
      });
  skipBlanks();
  // Text left over after the last field makes the whole parse fail.
  if (!ok || pos != text.size()) return false;
  if (twelveHour && pm >= 0) {
    if (r.hour < 1 || r.hour > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. The test above refuses 0 and 13 when a
    // designator is given.
    r.hour = r.hour % 12 + (pm == 1 ? 12 : 0);
  }
  // Catches dates that follow the picture but do not exist, such as 31 February.
  if (!IsValidDateTime(r)) return false;
  t = r;
  return true;
}

std::wstring FormatDateTime(std::wstring_view p, const DateTime& t) {
  const DateTimeFormat f = UserDateTimeFormat();
  std::wstring out;
  bool afterHour = false;  // "m" right after an hour is minutes
  size_t i = 0;
  while (i < p.size()) {
    const wchar_t c = p[i];
    if (c == L'"' || c == L'\'') {
      // Only the same kind of quote closes the text, so the other kind can stand inside it.
      const size_t end = p.find(c, i + 1);
      const size_t stop = end == std::wstring_view::npos ? p.size() : end;
      out.append(p.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    const wchar_t lower = c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
    // The two cases of a letter differ only in bit 0x20, so "Mm" counts as one run here, unlike in
    // Walk.
    size_t n = 1;
    while (i + n < p.size() && (p[i + n] == c || p[i + n] == (c ^ 0x20))) ++n;
    bool hour = false;
    switch (lower) {
      case L'd':
        if (n <= 2) out += Pad(t.day, n);
        else if (t.month >= 1 && t.month <= 12) {
          const std::wstring name = kDays[DayOfWeek(t.year, t.month, t.day)];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case L'm':
        // In "dd/mm/yyyy hh:mm" the first "mm" follows a day and is the month, the second follows
        // the hour and is the minutes. Three or more letters give the month name even after an
        // hour.
        if (afterHour && n <= 2) out += Pad(t.minute, n);
        else if (n <= 2) out += Pad(t.month, n);
        else if (t.month >= 1 && t.month <= 12) {
          const std::wstring name = kMonths[t.month - 1];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      // A single "y" also gives two digits here.
      case L'y': out += n <= 2 ? Pad(t.year % 100, 2) : Pad(t.year, 4); break;
      case L'h': out += Pad(t.hour, n >= 2 ? 2 : 1); hour = true; break;
      case L'n': out += Pad(t.minute, n >= 2 ? 2 : 1); break;
      case L's': out += Pad(t.second, n >= 2 ? 2 : 1); break;
      // 5 ms is "5" for "z" or "zz" and "005" for "zzz".
      case L'z': out += Pad(t.millisecond, n >= 3 ? 3 : 1); break;
      // Each "/" in the run puts in the whole separator, which may be longer than one character.
      case L'/': for (size_t k = 0; k < n; ++k) out += f.dateSeparator; break;
      case L':': for (size_t k = 0; k < n; ++k) out += f.timeSeparator; break;
      default: out.append(n, c); break;
    }
    // Any letter other than "h" clears the flag; signs such as ":" leave it alone, as does quoted
    // text, which never gets here.
    if (lower >= L'a' && lower <= L'z') afterHour = hour;  // literals between keep it
    i += n;
  }
  return out;
}

std::wstring ShortDateText(const DateTime& t) {
  const DateTimeFormat f = UserDateTimeFormat();
  return FormatDateTimePicture(f.shortDate, t, f);
}

std::wstring LongTimeText(const DateTime& t) {
  const DateTimeFormat f = UserDateTimeFormat();
  return FormatDateTimePicture(f.longTime, t, f);
}

std::wstring DateTimeText(const DateTime& t) { return ShortDateText(t) + L" " + LongTimeText(t); }

bool ParseDateTimeText(std::wstring_view text, DateTime& t) {
  const DateTimeFormat f = UserDateTimeFormat();
  DateTime r;
  r.hour = r.minute = r.second = r.millisecond = 0;
  // A failed first attempt leaves r at midnight, so the date alone can then be read into the same
  // variable.
  if (ParseDateTimePicture(f.shortDate + L" " + f.longTime, text, r, f) ||
      ParseDateTimePicture(f.shortDate, text, r, f)) {
    t = r;
    return true;
  }
  return false;
}

}  // namespace kq
