/*
 * Splits a file's version words into four numbers and puts them into text templates.
 */
#include "core/VersionInfo.h"

#include "core/Log.h"
#include "core/StringHelpers.h"

namespace kq {

CVersionInfo::CVersionInfo(const std::wstring& fileName) : FullName(fileName) {
  uint32_t high = 0, low = 0;
  if (!ReadFileVersion(fileName, high, low)) return;
  // Each word holds two 16-bit numbers: a high word of 0x0004000A gives 4 and 10.
  Ma = static_cast<int32_t>(high >> 16);
  mi = static_cast<int32_t>(high & 0xFFFF);
  rl = static_cast<int32_t>(low >> 16);
  bld = static_cast<int32_t>(low & 0xFFFF);
}

std::wstring CVersionInfo::FormatInfo(std::wstring_view fmt) const {
  const std::pair<std::wstring_view, std::wstring> kPlaceholders[] = {
      {L"{P}", kProductName},
      {L"{sys_name}", kProductName},
      {L"{maj}", IntToWStr(Ma)},
      {L"{min}", IntToWStr(mi)},
      {L"{ri}", L"." + IntToWStr(rl)},
      {L"{ri_clean}", IntToWStr(rl)},
      {L"{b}", IntToWStr(bld)},
      {L"{beta}", L""},
      {L"{logging}", LogEnabled() ? L"(KQ.log)" : L""},
  };
  std::wstring out(fmt);
  // The names include their braces, so replacing {ri} leaves {ri_clean} alone; with 4, 10 and 3,
  // "{maj}.{min}{ri}" gives "4.10.3".
  for (const auto& [name, value] : kPlaceholders) out = ReplaceAllNoCaseAscii(out, name, value);
  return out;
}

}  // namespace kq
