#pragma once
// The running program's four version numbers and the version placeholders
// of text templates ("{maj}.{min}{ri}", "build {b}", "{P} v{MAJ}.{MIN}{RI}").
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

class CVersionInfo {
 public:
  CVersionInfo() = default;
  // Reads the file version from the file's version resource; a file without
  // one (and every file in the native build) leaves all four at 0.
  explicit CVersionInfo(const std::wstring& fileName);
  CVersionInfo(int32_t major, int32_t minor, int32_t release, int32_t build)
      : Ma(major), mi(minor), rl(release), bld(build) {}

  // Placeholders match ignoring case; "{logging}" is "(KQ.log)" while the
  // program log is on.
  std::wstring FormatInfo(std::wstring_view fmt) const;

  int32_t Ma = 0, mi = 0, rl = 0, bld = 0;
  std::wstring FullName;
};

constexpr wchar_t kProductName[] = L"Corvalyn";

// The two 32-bit words of a file's fixed file version; false when it has none.
bool ReadFileVersion(const std::wstring& fileName, uint32_t& high, uint32_t& low);

}  // namespace kq
