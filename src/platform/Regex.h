#pragma once
// Regular expressions through PCRE2 (Perl syntax) on UTF-16 text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

struct RegexMatch {
  // groups[0] is the whole match; a group that took no part is empty and
  // has found[i] false.
  std::vector<std::wstring> groups;
  std::vector<bool> found;
  size_t position = 0;  // of the whole match, in UTF-16 units
  size_t length = 0;
};

class Regex {
 public:
  Regex();
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // False for a bad pattern; ErrorText() tells why.
  bool Compile(std::wstring_view pattern, bool ignoreCase = false);
  bool IsValid() const { return code_ != nullptr; }
  const std::wstring& ErrorText() const { return error_; }

  // The first match at or after `start`.
  bool Match(std::wstring_view text, RegexMatch& match, size_t start = 0) const;
  bool IsMatch(std::wstring_view text) const;
  // Every match; "$1".."$9" in `replacement` stand for groups, "$0" the match.
  std::wstring ReplaceAll(std::wstring_view text, std::wstring_view replacement) const;

 private:
  struct Code;
  std::unique_ptr<Code> code_;
  std::wstring error_;
};

}  // namespace kq
