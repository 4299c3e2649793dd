#pragma once
// printf-like formatting with the format language the program's texts use:
// %[index:][-][width][.precision]type with the types
//   d u    integers (precision = minimum digits, zero-padded: "%.2d" -> "05")
//   x X    hexadecimal, lower / upper case ("%.8x")
//   f n    fixed point, default 2 decimals; n adds "," thousands separators
//   s      text (precision = at most that many characters)
//   %%     a percent sign
// "*" takes width or precision from the next argument; "%4:d" picks argument
// 4 (0-based) and the following specifiers go on from there. Decimal
// rounding is half away from zero on the printed digits. A specifier whose
// argument is missing or of the wrong kind is copied to the output unchanged.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kq {

class FormatArg {
 public:
  enum class Kind { Int, UInt, Float, Text };
  FormatArg(int v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(unsigned v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(double v) : kind_(Kind::Float), f_(v) {}
  FormatArg(const wchar_t* s) : kind_(Kind::Text), s_(s ? s : L"") {}
  FormatArg(std::wstring_view s) : kind_(Kind::Text), s_(s) {}
  FormatArg(const std::wstring& s) : kind_(Kind::Text), s_(s) {}

  Kind kind() const { return kind_; }
  int64_t AsInt() const { return kind_ == Kind::UInt ? static_cast<int64_t>(u_) : i_; }
  uint64_t AsUInt() const { return kind_ == Kind::Int ? static_cast<uint64_t>(i_) : u_; }
  double AsFloat() const { return f_; }
  std::wstring_view AsText() const { return s_; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  std::wstring_view s_;
};

std::wstring FormatList(std::wstring_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::wstring Format(std::wstring_view format, const Args&... args) {
  return FormatList(format, {FormatArg(args)...});
}

// Fixed-point text of value with `decimals` digits after ".", rounding half
// away from zero on the decimal digits (what Format's %f does).
std::wstring FormatFixed(double value, int decimals, bool thousands = false);

// Number patterns: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal point, "," thousands grouping anywhere in the
// integer part; text in quotes and any other character are literal
// ("00%" of 7 gives "07%"). A ";" separates a pattern for negative values.
std::wstring FormatFloat(std::wstring_view pattern, double value);

}  // namespace kq
