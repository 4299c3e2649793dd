#include "settings/DvdPage.h"

#include "platform/TextCase.h"

namespace kq {

namespace {

using K = TFieldKind;
using R = TReload;

const wchar_t* const kRootMenu[] = {L"Config.Events.DvdRootMenu.0", L"Config.Events.DvdRootMenu.1",
                                    L"Config.Events.DvdRootMenu.2", nullptr};

// The start-folder pair, the language lists and the drive fields have rules of their own and are
// read and written by the page.
const TFieldBinding kFields[] = {
    {L"edtPath", K::Text, L"DVD.Dir.src", 0},
    {L"rgEventsDvd", K::Choice, L"OnOpen.DoDVD", 0, 0, 2, 1, L"Config.Events.DvdRootMenu", false, true, R::None, false,
     kRootMenu},
    {L"cbPlayInsertDisk", K::Check, L"DVD.PlayInsertDisk", 0, 0, 0, 1, L"Config.DVD.PlayInsertDisk"},
};

}  // namespace

std::span<const TFieldBinding> DvdFields() { return kFields; }

std::wstring CutDrive(const std::wstring& text) { return text.size() < 3 ? std::wstring() : text.substr(0, 3); }

bool DriveKeyAccepted(const std::wstring& current, wchar_t ch) {
  if (ch == L'\b') return true;
  const bool allowed = (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch == L':' || ch == L'\\';
  return allowed && current.size() < 3;
}

int FindLanguage(const std::vector<std::wstring>& names, const std::wstring& stored) {
  int found = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], stored)) found = static_cast<int>(i);
  return found;
}

}  // namespace kq
