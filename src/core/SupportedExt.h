#pragma once
// The seventeen file-type groups of the open dialogs: masks ("*.avi;") and
// a caption each, in a fixed order. Built once per start from the
// preferences' "FileTypes" list and the language texts.
#include <array>
#include <functional>
#include <string>

namespace kq {

class CXMLPrefs;

struct RSupportedExt {
  std::wstring Masks;
  std::wstring Name;
};

constexpr int kSupportedExtGroups = 17;
extern std::array<RSupportedExt, kSupportedExtGroups> SupportedExtGroups;

using TLangText = std::function<std::wstring(const std::wstring& key)>;

// prefs may be null (no preferences yet): the video and audio groups stay empty.
void FillSupportedExt(CXMLPrefs* prefs, const TLangText& lang);
void ClearSupportedExt();

}  // namespace kq
