/*
 * Wraps a compiled PCRE2 pattern and turns wide text into 16-bit units and back around each call.
 * Compile must succeed before Match finds anything; IsMatch and ReplaceAll are built on Match, so
 * without a pattern they report no match and return the text unchanged.
 */
#include "platform/Regex.h"

// Must come before the include: it makes the unsuffixed pcre2 names mean the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace kq {
namespace {

// PCRE2 works on 16-bit units; the native build's wchar_t is wider.
std::u16string ToUnits(std::wstring_view s) {
  // One unit out for each character in, so PCRE2's offsets are valid positions in the caller's
  // text too.
  std::u16string out(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char16_t>(static_cast<unsigned>(s[i]) & 0xFFFF);
  return out;
}

std::wstring FromUnits(const char16_t* p, size_t n) {
  std::wstring out(n, L'\0');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(p[i]);
  return out;
}

}  // namespace

struct Regex::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

Regex::Regex() = default;
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Compile(std::wstring_view pattern, bool ignoreCase) {
  // The old pattern goes first, so a failed compile leaves the object invalid rather than holding
  // the previous one.
  code_.reset();
  error_.clear();
  const std::u16string p = ToUnits(pattern);
  int err = 0;
  PCRE2_SIZE offset = 0;
  // With the second option, an unpaired surrogate in the searched text does not make the match
  // fail with an error; the pattern itself must still be valid UTF-16.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (ignoreCase) options |= PCRE2_CASELESS;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), options, &err, &offset, nullptr);
  if (!code) {
    PCRE2_UCHAR buf[256];
    const int n = pcre2_get_error_message(err, buf, 256);
    error_ = n > 0 ? FromUnits(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n)) : L"bad pattern";
    error_ += L" at " + std::to_wstring(offset);
    return false;
  }
  code_ = std::make_unique<Code>();
  code_->code = code;
  return true;
}

bool Regex::Match(std::wstring_view text, RegexMatch& match, size_t start) const {
  if (!code_ || start > text.size()) return false;
  const std::u16string t = ToUnits(text);
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr), &pcre2_match_data_free);
  if (!data) return false;
  // The whole text goes in with an offset, not a cut-off tail, so lookbehind and "^" still see
  // what precedes `start`.
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(t.data()), t.size(), start, 0, data.get(), nullptr);
  if (rc <= 0) return false;
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
  uint32_t groups = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  match.groups.assign(groups + 1, std::wstring());
  match.found.assign(groups + 1, false);
  // rc is the highest group that took part plus one. For "(a)|(b)", the text "a" gives rc 2 and
  // group 2 keeps its defaults; "b" gives rc 3 with group 1 unset, which the test below skips.
  for (uint32_t g = 0; g <= groups && g < static_cast<uint32_t>(rc); ++g) {
    if (ov[2 * g] == ~PCRE2_SIZE{0}) continue;  // PCRE2_UNSET, without its C cast
    match.found[g] = true;
    match.groups[g] = FromUnits(t.data() + ov[2 * g], ov[2 * g + 1] - ov[2 * g]);
  }
  match.position = ov[0];
  match.length = ov[1] - ov[0];
  return true;
}

bool Regex::IsMatch(std::wstring_view text) const {
  RegexMatch m;
  return Match(text, m);
}

std::wstring Regex::ReplaceAll(std::wstring_view text, std::wstring_view replacement) const {
  std::wstring out;
  size_t pos = 0;
  RegexMatch m;
  while (pos <= text.size() && Match(text, m, pos)) {
    out.append(text.substr(pos, m.position - pos));
    for (size_t i = 0; i < replacement.size(); ++i) {
      const wchar_t c = replacement[i];
      // Only one digit is read: "$12" is group 1 followed by "2". A group the pattern lacks adds
      // nothing, and a "$" without a digit is copied.
      if (c == L'$' && i + 1 < replacement.size() && replacement[i + 1] >= L'0' && replacement[i + 1] <= L'9') {
        const size_t g = static_cast<size_t>(replacement[++i] - L'0');
        if (g < m.groups.size()) out += m.groups[g];
      } else {
        out.push_back(c);
      }
    }
    const size_t end = m.position + m.length;
    // Without the step the same empty match would repeat forever. "x*" replaced by "-" in "ab"
    // gives "-a-b-": matches at 0, 1 and 2, then pos 3 ends the loop.
    if (m.length == 0) {  // an empty match: step over one unit
      if (end < text.size()) out.push_back(text[end]);
      pos = end + 1;
    } else {
      pos = end;
    }
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

}  // namespace kq
