#pragma once
// An INI file read and written key by key through the Windows profile
// functions (each write goes to disk at once; a file that begins with a
// UTF-16 byte-order mark stays UTF-16). Windows build only.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

class ProfileIni {
 public:
  explicit ProfileIni(std::wstring path) : path_(std::move(path)) {}
  const std::wstring& Path() const { return path_; }

  std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view fallback = {}) const;
  // Decimal or "$" hexadecimal; `fallback` when absent or not a number.
  int32_t ReadInteger(std::wstring_view section, std::wstring_view key, int32_t fallback) const;
  bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  bool WriteInteger(std::wstring_view section, std::wstring_view key, int32_t value);
  bool DeleteKey(std::wstring_view section, std::wstring_view key);
  bool EraseSection(std::wstring_view section);

 private:
  std::wstring path_;
};

}  // namespace kq
