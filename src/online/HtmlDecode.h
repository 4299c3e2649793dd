#pragma once
// Replaces HTML character references ("&amp;", "&#233;", "&#xe9;") in a
// text by the characters they stand for. The named ones come from the
// program's table of references ("&name;:code " entries).
#include <string>
#include <string_view>
#include <unordered_map>

namespace kq {

class THTMLDecode {
 public:
  // `table` is the table's text; an empty or unreadable one makes every
  // Convert throw.
  explicit THTMLDecode(std::string_view table);
  bool IsError() const { return FErrorResource; }
  // Throws std::runtime_error("Resource TagList not found or corrupt.")
  // when the table could not be read.
  std::wstring Convert(std::wstring_view inText) const;

 private:
  std::wstring DecodeAll(std::wstring_view text) const;
  std::wstring DecodeEntity(std::wstring_view name) const;

  bool FErrorResource = false;
  std::unordered_map<std::wstring, unsigned> names_;
};

}  // namespace kq
