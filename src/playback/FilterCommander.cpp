/*
 * Looks one filter up in the machine-wide registry by its class id and keeps the name, merit and
 * module path found there. ExamineFilter clears the old results, turns the id into text and builds
 * two key paths from it. The read helpers return an empty value when a query fails, so an absent
 * entry just leaves its field cleared.
 */
#include "playback/FilterCommander.h"

#include <objbase.h>

#include <vector>

namespace kq {

namespace {

constexpr wchar_t kFilterInstances[] =
    L"SOFTWARE\\Classes\\CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\";
constexpr wchar_t kClasses[] = L"SOFTWARE\\Classes\\CLSID\\";
// The merit fills bytes 4 to 7, so the data must hold at least 8 bytes.
constexpr size_t kMeritOffset = 4;

// Asks for the size first, then reads into a buffer of that size.
std::wstring ReadString(const std::wstring& key, const wchar_t* value) {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ,
                   nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes < sizeof(wchar_t))
    return {};
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ,
                   nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return {};
  // The reported size counts the terminating null, which must not stay in the string.
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

std::vector<uint8_t> ReadBinary(const std::wstring& key, const wchar_t* value) {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_BINARY, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS)
    return {};
  std::vector<uint8_t> data(bytes);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_BINARY, nullptr, data.data(),
                   &bytes) != ERROR_SUCCESS)
    return {};
  data.resize(bytes);
  return data;
}

}  // namespace

// The text takes 38 characters and a null, so 40 is enough.
std::wstring GuidText(const GUID& guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

void TFilterCommander::ExamineFilter(const GUID& clsid) {
  FriendlyName.clear();
  Merit = 0;
  Company.clear();
  ModuleName.clear();
  const std::wstring id = GuidText(clsid);
  const std::wstring instance = kFilterInstances + id;
  FriendlyName = ReadString(instance, L"FriendlyName");
  const std::vector<uint8_t> data = ReadBinary(instance, L"FilterData");
  if (data.size() > kMeritOffset + 3) {
    // Lowest byte first: 00 00 60 00 gives 0x00600000.
    Merit = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
            uint32_t(data[7]) << 24;
  }
  // A null value name reads the key's default value.
  ModuleName = ReadString(std::wstring(kClasses) + id + L"\\InprocServer32", nullptr);
}

}  // namespace kq
