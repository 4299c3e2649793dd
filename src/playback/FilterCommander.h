#pragma once
// What the registry says about one DirectShow filter.
#include <windows.h>

#include <cstdint>
#include <string>

namespace kq {

class TFilterCommander {
 public:
  // Reads HKEY_LOCAL_MACHINE only; what is not registered stays empty or 0.
  void ExamineFilter(const GUID& clsid);

  std::wstring FriendlyName;
  uint32_t Merit = 0;
  std::wstring Company;  // nothing fills it
  std::wstring ModuleName;
};

// "{XXXXXXXX-XXXX-...}" in upper case.
std::wstring GuidText(const GUID& guid);

}  // namespace kq
