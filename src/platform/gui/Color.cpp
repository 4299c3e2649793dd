/*
 * Blends colours channel by channel, converts them to and from six hex digits, and splits menu
 * captions into label and key text. The functions share no state; the colour ones rely on red
 * being the low byte of a TColor.
 */
#include "platform/gui/Color.h"

namespace kq {

TColor BlendColor(TColor a, TColor b, int step, int steps) {
  // Tested before step <= 0, so zero steps return b and never reach the division in mix.
  if (steps <= 0 || step >= steps) return b;
  if (step <= 0) return a;
  auto mix = [&](int x, int y) {
    // Rounded to nearest: (x*(n-s) + y*s + n/2) / n with non-negative terms.
    return std::uint8_t((x * (steps - step) + y * step + steps / 2) / steps);
  };
  return MakeColor(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

bool ParseHtmlColor(std::wstring_view text, TColor& out) {
  if (!text.empty() && text.front() == L'#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  std::uint32_t v = 0;
  for (wchar_t ch : text) {
    int d;
    if (ch >= L'0' && ch <= L'9') d = ch - L'0';
    else if (ch >= L'a' && ch <= L'f') d = ch - L'a' + 10;
    else if (ch >= L'A' && ch <= L'F') d = ch - L'A' + 10;
    else return false;
    v = (v << 4) | std::uint32_t(d);
  }
  // `out` is written only here, after all six digits have passed; a failed parse leaves it alone.
  out = MakeColor(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
  return true;
}

std::wstring HtmlColor(TColor c) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring s = L"#";
  for (std::uint8_t part : {RedOf(c), GreenOf(c), BlueOf(c)}) {
    s += kHex[part >> 4];
    s += kHex[part & 15];
  }
  return s;
}

std::wstring StripAccelerator(std::wstring_view caption) {
  std::wstring out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&') {
      if (i + 1 < caption.size() && caption[i + 1] == L'&') out += L'&';
      else if (i + 1 == caption.size()) out += L'&';  // a lone trailing "&" is text
      // Skips the second half of a pair, so it cannot start another: "&&&x" gives "&" for the
      // pair, drops the third and ends as "&x".
      if (i + 1 < caption.size() && caption[i + 1] == L'&') ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

std::wstring CaptionPart(std::wstring_view caption) {
  return std::wstring(caption.substr(0, caption.find(L'\t')));
}

std::wstring ShortcutPart(std::wstring_view caption) {
  const size_t tab = caption.find(L'\t');
  return tab == std::wstring_view::npos ? std::wstring() : std::wstring(caption.substr(tab + 1));
}

}  // namespace kq
