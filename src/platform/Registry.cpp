/*
 * Owns one registry key handle and reads and writes values through it. The typed readers share
 * Query, which fetches raw bytes and their type, and the typed writers share Set; each reader then
 * decides which types and sizes it accepts. An Open call must succeed first, since the value
 * methods fail and the name lists stay empty on a closed key. Failures come back as false, without
 * the system's error code.
 */
#include "platform/Registry.h"

#include <cstring>

namespace kq {

RegistryKey& RegistryKey::operator=(RegistryKey&& o) noexcept {
  if (this != &o) {
    // The handle held so far is released before the other is taken over; clearing the source then
    // keeps its destructor from closing the same handle again.
    Close();
    key_ = o.key_;
    o.key_ = nullptr;
  }
  return *this;
}

bool RegistryKey::Open(HKEY root, std::wstring_view path, bool create) {
  // Whatever was open is closed first, so a failed open leaves the object closed, not on its
  // former key.
  Close();
  const std::wstring p(path);
  const LSTATUS rc = create ? RegCreateKeyExW(root, p.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr)
                            : RegOpenKeyExW(root, p.c_str(), 0, KEY_READ | KEY_WRITE, &key_);
  if (rc != ERROR_SUCCESS) key_ = nullptr;
  return IsOpen();
}

bool RegistryKey::OpenReadOnly(HKEY root, std::wstring_view path) {
  Close();
  const std::wstring p(path);
  if (RegOpenKeyExW(root, p.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  return IsOpen();
}

void RegistryKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

bool RegistryKey::Query(std::wstring_view name, DWORD& type, std::string& data) const {
  if (!key_) return false;
  const std::wstring n(name);
  // The value may change size between the two calls; try again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD size = 0;
    // The first call, without a buffer, only asks for the size; the second fetches the data.
    if (RegQueryValueExW(key_, n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    data.resize(size);
    const LSTATUS rc = RegQueryValueExW(key_, n.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &size);
    if (rc == ERROR_SUCCESS) {
      // The value may have shrunk since its size was asked, so the length is cut to what was
      // really delivered.
      data.resize(size);
      return true;
    }
    // Only a value that grew between the calls is worth another round; after three rounds the read
    // fails.
    if (rc != ERROR_MORE_DATA) return false;
  }
  return false;
}

bool RegistryKey::Set(std::wstring_view name, DWORD type, const void* data, size_t size) {
  // The system takes a 32-bit size, so a larger one is refused here rather than cut by the cast
  // below.
  if (!key_ || size > 0xFFFFFFFFu) return false;
  const std::wstring n(name);
  return RegSetValueExW(key_, n.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) ==
         ERROR_SUCCESS;
}

bool RegistryKey::ValueExists(std::wstring_view name) const {
  if (!key_) return false;
  const std::wstring n(name);
  return RegQueryValueExW(key_, n.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryKey::ReadDword(std::wstring_view name, uint32_t& value) const {
  DWORD type = 0;
  std::string data;
  if (!Query(name, type, data) || type != REG_DWORD || data.size() != 4) return false;
  // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300. The step through
  // uint8_t keeps bytes from 0x80 up from being sign-extended into the higher ones.
  value = static_cast<uint32_t>(static_cast<uint8_t>(data[0])) | static_cast<uint32_t>(static_cast<uint8_t>(data[1])) << 8 |
          static_cast<uint32_t>(static_cast<uint8_t>(data[2])) << 16 |
          static_cast<uint32_t>(static_cast<uint8_t>(data[3])) << 24;
  return true;
}

bool RegistryKey::ReadString(std::wstring_view name, std::wstring& value) const {
  DWORD type = 0;
  std::string data;
  if (!Query(name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The division rounds down, so an odd last byte is dropped: 7 bytes give 3 two-byte units.
  std::wstring s(data.size() / sizeof(wchar_t), L'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * sizeof(wchar_t));
  // Stored strings may or may not carry their terminating zero.
  while (!s.empty() && s.back() == L'\0') s.pop_back();
  value = std::move(s);
  return true;
}

bool RegistryKey::ReadBinary(std::wstring_view name, std::string& value) const {
  DWORD type = 0;
  // The type is not checked, so this returns the raw bytes of a value of any type, strings and
  // DWORDs included.
  return Query(name, type, value);
}

bool RegistryKey::WriteDword(std::wstring_view name, uint32_t value) {
  const DWORD v = value;
  return Set(name, REG_DWORD, &v, sizeof v);
}

bool RegistryKey::WriteString(std::wstring_view name, std::wstring_view value) {
  const std::wstring v(value);
  // The size is in bytes and includes the terminating zero: "ab" is stored as 3 units, 6 bytes.
  return Set(name, REG_SZ, v.c_str(), (v.size() + 1) * sizeof(wchar_t));
}

bool RegistryKey::WriteExpandString(std::wstring_view name, std::wstring_view value) {
  const std::wstring v(value);
  return Set(name, REG_EXPAND_SZ, v.c_str(), (v.size() + 1) * sizeof(wchar_t));
}

bool RegistryKey::WriteBinary(std::wstring_view name, std::string_view value) {
  return Set(name, REG_BINARY, value.data(), value.size());
}

bool RegistryKey::DeleteValue(std::wstring_view name) {
  if (!key_) return false;
  const std::wstring n(name);
  return RegDeleteValueW(key_, n.c_str()) == ERROR_SUCCESS;
}

std::vector<std::wstring> RegistryKey::SubKeyNames() const {
  std::vector<std::wstring> out;
  wchar_t buf[256];  // key names are at most 255 characters
  for (DWORD i = 0; key_; ++i) {
    // Must be set anew each round: the call takes the buffer's room in `len` and overwrites it
    // with the name's length, without the zero.
    DWORD len = 256;
    if (RegEnumKeyExW(key_, i, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(buf, len);
  }
  return out;
}

std::vector<std::wstring> RegistryKey::ValueNames() const {
  std::vector<std::wstring> out;
  std::wstring buf(16384, L'\0');  // value names are at most 16,383 characters
  for (DWORD i = 0; key_; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    // Any error ends the list, not only the one for no more entries, so the names gathered so far
    // are returned.
    if (RegEnumValueW(key_, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(buf.data(), len);
  }
  return out;
}

bool RegistryKey::KeyExists(HKEY root, std::wstring_view path) {
  RegistryKey k;
  return k.OpenReadOnly(root, path);
}

bool RegistryKey::DeleteKey(HKEY root, std::wstring_view path) {
  if (path.empty()) return false;  // never the whole root
  const std::wstring p(path);
  // Success also requires that the path can no longer be opened. A key that was missing from the
  // start gives false, because the deletion itself fails.
  return RegDeleteTreeW(root, p.c_str()) == ERROR_SUCCESS && !KeyExists(root, path);
}

}  // namespace kq
