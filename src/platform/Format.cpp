/*
 * Turns numbers and argument lists into text. Floating-point values go through ToFixed, which
 * rounds on decimal digits and hands back integer part, fraction and sign separately; FormatFixed
 * and FormatFloat then add grouping, padding and the sign. FormatList reads a %-style format from
 * left to right and passes each argument to IntegerText or FormatFixed, or inserts it as text.
 * FormatFloat instead takes a picture such as "#,##0.00", which ParsePattern first breaks into
 * literals and digit counts. No state is kept between calls.
 */
#include "platform/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kq {
namespace {

// Decimal digits of |value| rounded half away from zero to `decimals`
// places: integer part and fraction as digit strings.
struct Fixed {
  std::string intDigits;
  std::string fracDigits;
  // Kept apart from the digits so that each caller can decide where the sign goes, or leave it
  // out.
  bool negative = false;
};

// Rounding works on the digits the double holds: with 0 decimals 2.5 gives "3", but 2.675 with 2
// decimals gives "2.67", because the stored value begins 2.67499. `decimals` is held to 0..30.
Fixed ToFixed(double value, int decimals) {
  Fixed r;
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  if (!std::isfinite(value)) {
    // The word takes the place of the integer digits and the fraction stays empty, so callers need
    // no special case. A NaN never carries a sign.
    r.intDigits = std::isnan(value) ? "NAN" : "INF";
    r.negative = std::signbit(value) && !std::isnan(value);
    return r;
  }
  r.negative = std::signbit(value);
  // 17 significant digits hold every double; round those in decimal.
  char buf[64];
  // One digit before the point and 16 after it: 1234.5 gives "1.2345000000000000e+03", hence
  // digits "12345000000000000" and exponent 3.
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
  std::string mant;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mant.push_back(*p);
  // The loop stopped on the 'e', so the exponent starts one character further on.
  const int exp10 = std::atoi(p + 1);
  // mant[0] has weight 10^exp10. Build the digits from 10^max(exp10,0) down to 10^-decimals.
  const int top = exp10 > 0 ? exp10 : 0;
  std::string digits;  // weights top .. -decimals
  // Places outside the 17 known digits are filled with '0'. For 0.056 with 2 decimals the exponent
  // is -2, so weights 0, -1 and -2 take indexes -2, -1 and 0 and give "005".
  for (int w = top; w >= -decimals; --w) {
    const int idx = exp10 - w;
    digits.push_back(idx >= 0 && idx < static_cast<int>(mant.size()) ? mant[static_cast<size_t>(idx)] : '0');
  }
  // The first digit cut off decides the rounding; for 0.056 that is index 1, a '6', so "005"
  // becomes "006". A negative index means the value starts further right, as 0.001 does with 1
  // decimal, and nothing is rounded up.
  const int nextIdx = exp10 + decimals + 1;
  const bool roundUp = nextIdx >= 0 && nextIdx < static_cast<int>(mant.size()) &&
                       mant[static_cast<size_t>(nextIdx)] >= '5';
  // The carry runs leftwards through the nines. If it leaves the front, a new digit is needed:
  // 9.75 with 0 decimals turns "9" into "0" and then "10".
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  // Counted from the back, because a carry may have made the integer part one digit longer.
  const size_t intLen = digits.size() - static_cast<size_t>(decimals);
  r.intDigits = digits.substr(0, intLen);
  r.fracDigits = digits.substr(intLen);
  while (r.intDigits.size() > 1 && r.intDigits[0] == '0') r.intDigits.erase(0, 1);
  if (r.intDigits.empty()) r.intDigits = "0";
  // No "-0.00".
  if (r.negative && r.intDigits == "0" && r.fracDigits.find_first_not_of('0') == std::string::npos)
    r.negative = false;
  return r;
}

// Widens character by character, which is right only for ASCII; digits, signs and the words from
// ToFixed are that.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A comma goes before a digit when the number of digits still to come, itself included, is a
// multiple of three: "1234567" gets one with 6 and one with 3 left, giving "1,234,567".
std::string Group(const std::string& intDigits) {
  std::string out;
  const size_t n = intDigits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(intDigits[i]);
  }
  return out;
}

// `precision` is the least number of digits, filled up with zeros and not counting the sign: -5
// with precision 3 gives "-005". The default of -1 adds nothing.
std::wstring IntegerText(const FormatArg& a, wchar_t type, int precision) {
  std::string digits;
  bool negative = false;
  if (type == L'x' || type == L'X') {
    char buf[32];
    std::snprintf(buf, sizeof buf, type == L'x' ? "%llx" : "%llX",
                  static_cast<unsigned long long>(a.AsUInt()));
    digits = buf;
  } else if (type == L'u' || a.kind() == FormatArg::Kind::UInt) {
    digits = std::to_string(a.AsUInt());
  } else {
    const int64_t v = a.AsInt();
    negative = v < 0;
    // Via unsigned so INT64_MIN negates cleanly.
    digits = std::to_string(negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
  }
  if (precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return (negative ? L"-" : L"") + Widen(digits);
}

}  // namespace

std::wstring FormatFixed(double value, int decimals, bool thousands) {
  const Fixed f = ToFixed(value, decimals);
  std::string s = thousands ? Group(f.intDigits) : f.intDigits;
  if (!f.fracDigits.empty()) s += "." + f.fracDigits;
  return (f.negative ? L"-" : L"") + Widen(s);
}

// Each specifier is read as index, '-', width, precision and type, in that order. `next` is the
// argument to use; an explicit index moves it, and later specifiers go on from there: "%1:s %s"
// with "a", "b", "c" gives "b c". A specifier that does not fit its argument is copied out as
// written.
std::wstring FormatList(std::wstring_view fmt, std::initializer_list<FormatArg> args) {
  std::wstring out;
  out.reserve(fmt.size() + 16);
  const FormatArg* argv = args.begin();
  const size_t argc = args.size();
  size_t next = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    const wchar_t c = fmt[i];
    if (c != L'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < fmt.size() && fmt[i] == L'%') {
      out.push_back(L'%');
      ++i;
      continue;
    }
    bool bad = false;
    // Returns whether a number was present. A "*" takes its value from the next integer argument;
    // with none there it still returns true but sets `bad`, so the whole specifier is copied out.
    auto number = [&](int& value) -> bool {  // digits or "*"
      if (i < fmt.size() && fmt[i] == L'*') {
        ++i;
        if (next < argc && argv[next].kind() != FormatArg::Kind::Text &&
            argv[next].kind() != FormatArg::Kind::Float) {
          value = static_cast<int>(argv[next++].AsInt());
        } else {
          bad = true;
        }
        return true;
      }
      bool any = false;
      value = 0;
      while (i < fmt.size() && fmt[i] >= L'0' && fmt[i] <= L'9') {
        // Further digits are skipped but no longer added once the value reaches 100000, which
        // keeps it below a million and free of overflow.
        if (value < 100000) value = value * 10 + (fmt[i] - L'0');
        ++i;
        any = true;
      }
      return any;
    };
    int width = -1, precision = -1;
    bool left = false;
    // Optional "index:".
    {
      // Leading digits may be an index or a width, known only when a ':' follows. For "%5d" there
      // is none, so reading goes back and 5 is read again as the width.
      const size_t save = i;
      int idx = 0;
      // Tested first so that a "*" meant as the width is not taken here, which would use up its
      // argument.
      const bool digits = i < fmt.size() && fmt[i] >= L'0' && fmt[i] <= L'9';
      if (digits && number(idx) && i < fmt.size() && fmt[i] == L':') {
        next = static_cast<size_t>(idx < 0 ? 0 : idx);
        ++i;
      } else {
        i = save;
      }
    }
    if (i < fmt.size() && fmt[i] == L'-') {
      left = true;
      ++i;
    }
    if (!number(width)) width = -1;
    if (i < fmt.size() && fmt[i] == L'.') {
      ++i;
      // A point without digits means precision 0, whereas no point at all leaves -1 for the type's
      // own default.
      if (!number(precision)) precision = 0;
    }
    // The format ended before a type letter, so the unfinished piece is kept as plain text.
    if (i >= fmt.size()) {
      out.append(fmt.substr(start));
      break;
    }
    const wchar_t type = fmt[i++];
    const wchar_t lower = type >= L'A' && type <= L'Z' ? wchar_t(type + 32) : type;
    std::wstring text;
    const FormatArg* a = next < argc ? &argv[next] : nullptr;
    const bool numeric = a && (a->kind() == FormatArg::Kind::Int || a->kind() == FormatArg::Kind::UInt);
    switch (lower) {
      case L'd':
      case L'u':
      case L'x':
        // The original letter is passed on for hexadecimal, as its case selects the case of the
        // digits.
        if (!numeric) bad = true;
        else text = IntegerText(*a, lower == L'x' ? type : lower, precision);
        break;
      case L'f':
      case L'n':
        if (!a || a->kind() == FormatArg::Kind::Text) bad = true;
        else
          text = FormatFixed(a->kind() == FormatArg::Kind::Float ? a->AsFloat()
                             : a->kind() == FormatArg::Kind::UInt ? static_cast<double>(a->AsUInt())
                                                                  : static_cast<double>(a->AsInt()),
                             precision < 0 ? 2 : precision, lower == L'n');
        break;
      case L's':
        if (!a || a->kind() != FormatArg::Kind::Text) {
          bad = true;
        } else {
          // For text the precision is a maximum length: "%.3s" cuts "abcdef" to "abc".
          text = std::wstring(a->AsText());
          if (precision >= 0 && static_cast<size_t>(precision) < text.size())
            text.resize(static_cast<size_t>(precision));
        }
        break;
      default: bad = true; break;
    }
    if (bad) {
      // `next` is not advanced for the rejected type, so the following specifier sees the same
      // argument: "%d %s" with the single text "x" gives "%d x".
      out.append(fmt.substr(start, i - start));
      continue;
    }
    ++next;
    // The width is a minimum and never cuts: 42 with "%5d" gets three blanks in front, with "%-5d"
    // three behind.
    if (width > 0 && static_cast<size_t>(width) > text.size()) {
      const std::wstring pad(static_cast<size_t>(width) - text.size(), L' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

namespace {

struct Pattern {
  std::wstring prefix;   // literal text before the first digit placeholder
  std::wstring suffix;   // literal text after the last one
  int minInt = 0;        // "0"s before the point
  int minFrac = 0;       // "0"s after the point
  int maxFrac = 0;       // "0"s and "#"s after the point
  bool grouping = false;
};

// Reads one section of a picture: "#,##0.00" gives minInt 1, minFrac 2, maxFrac 2 and grouping. A
// '#' before the point adds no minimum, and a comma there only switches grouping on, wherever it
// stands.
Pattern ParsePattern(std::wstring_view p) {
  Pattern r;
  bool seenDigit = false, afterPoint = false, inSuffix = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const wchar_t c = p[i];
    std::wstring* lit = inSuffix || seenDigit ? &r.suffix : &r.prefix;
    if (c == L'"' || c == L'\'') {
      const size_t end = p.find(c, i + 1);
      // Quoted text is copied without its quotes and never read as placeholders; if the closing
      // quote is missing, it runs to the end.
      const size_t stop = end == std::wstring_view::npos ? p.size() : end;
      lit->append(p.substr(i + 1, stop - i - 1));
      if (seenDigit) inSuffix = true;
      i = stop;
      continue;
    }
    if ((c == L'0' || c == L'#') && !inSuffix) {
      seenDigit = true;
      if (afterPoint) {
        ++r.maxFrac;
        // A '0' also makes the '#' places before it compulsory: "0.#0" always shows two decimals.
        if (c == L'0') r.minFrac = r.maxFrac;
      } else if (c == L'0') {
        ++r.minInt;
      }
      continue;
    }
    if (c == L'.' && !inSuffix && !afterPoint) {
      afterPoint = true;
      // The point counts as part of the number, so in a picture like ".00" what follows goes to
      // the suffix.
      seenDigit = true;
      continue;
    }
    if (c == L',' && !inSuffix && !afterPoint) {
      r.grouping = true;
      continue;
    }
    // The first literal after the number ends it, and later placeholders become plain text: "0 x0"
    // has the suffix " x0".
    if (seenDigit) inSuffix = true;
    lit->push_back(c);
  }
  return r;
}

}  // namespace

// The picture may hold a second section, after ';', for negative values; a third is cut off and
// not used. If the second is missing or empty, negative values use the first with a minus sign.
std::wstring FormatFloat(std::wstring_view pattern, double value) {
  std::wstring_view pos = pattern, neg;
  const size_t semi = pattern.find(L';');
  if (semi != std::wstring_view::npos) {
    pos = pattern.substr(0, semi);
    neg = pattern.substr(semi + 1);
    const size_t semi2 = neg.find(L';');
    if (semi2 != std::wstring_view::npos) neg = neg.substr(0, semi2);
  }
  const bool useNeg = value < 0 && semi != std::wstring_view::npos && !neg.empty();
  const Pattern p = ParsePattern(useNeg ? neg : pos);
  Fixed f = ToFixed(value, p.maxFrac);
  // Digits were produced for all optional places, so zeros beyond the compulsory ones are dropped:
  // 1.5 with "0.0##" goes from "500" to "5".
  while (static_cast<int>(f.fracDigits.size()) > p.minFrac && !f.fracDigits.empty() &&
         f.fracDigits.back() == '0')
    f.fracDigits.pop_back();
  std::string intDigits = f.intDigits;
  // Without a '0' before the point a lone zero is left out, so 0.5 with "#.##" gives ".5".
  if (intDigits == "0" && p.minInt == 0) intDigits.clear();
  if (static_cast<int>(intDigits.size()) < p.minInt)
    intDigits.insert(0, static_cast<size_t>(p.minInt) - intDigits.size(), '0');
  // Grouping comes after the zero filling, so the added zeros are grouped too: 5 with "0,000"
  // gives "0,005".
  std::string body = p.grouping ? Group(intDigits) : intDigits;
  if (!f.fracDigits.empty()) body += "." + f.fracDigits;
  // Zero with a picture such as "#" would otherwise show no digit at all.
  if (body.empty()) body = "0";
  // The negative section brings its own marking: -1.5 with "0.00;(0.00)" gives "(1.50)". Otherwise
  // the minus stands after the prefix, so -5 with "$0" gives "$-5".
  const bool minus = f.negative && !useNeg;
  return p.prefix + (minus ? L"-" : L"") + Widen(body) + p.suffix;
}

}  // namespace kq
