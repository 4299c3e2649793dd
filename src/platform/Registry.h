#pragma once
// A registry key: open or create, read and write DWORD, string and binary
// values, delete values and keys. Windows build only.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { Close(); }
  RegistryKey(RegistryKey&& o) noexcept : key_(o.key_) { o.key_ = nullptr; }
  RegistryKey& operator=(RegistryKey&& o) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens root\path for reading and writing, creating it when asked.
  bool Open(HKEY root, std::wstring_view path, bool create = false);
  bool OpenReadOnly(HKEY root, std::wstring_view path);
  bool IsOpen() const { return key_ != nullptr; }
  void Close();
  HKEY Handle() const { return key_; }

  bool ValueExists(std::wstring_view name) const;
  bool ReadDword(std::wstring_view name, uint32_t& value) const;
  // REG_SZ and REG_EXPAND_SZ (not expanded).
  bool ReadString(std::wstring_view name, std::wstring& value) const;
  bool ReadBinary(std::wstring_view name, std::string& value) const;
  bool WriteDword(std::wstring_view name, uint32_t value);
  bool WriteString(std::wstring_view name, std::wstring_view value);
  bool WriteExpandString(std::wstring_view name, std::wstring_view value);
  bool WriteBinary(std::wstring_view name, std::string_view value);
  bool DeleteValue(std::wstring_view name);

  std::vector<std::wstring> SubKeyNames() const;
  std::vector<std::wstring> ValueNames() const;

  static bool KeyExists(HKEY root, std::wstring_view path);
  // Deletes the key with everything below it.
  static bool DeleteKey(HKEY root, std::wstring_view path);

 private:
  bool Query(std::wstring_view name, DWORD& type, std::string& data) const;
  bool Set(std::wstring_view name, DWORD type, const void* data, size_t size);

  HKEY key_ = nullptr;
};

}  // namespace kq
