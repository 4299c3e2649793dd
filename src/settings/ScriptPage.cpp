/*
 * Supplies the window-free half of the script page: the field table for its check box, the
 * filtering and sorting of a folder's names, and the choice of the item to select. ChosenScript
 * returns an index into the list ScriptNames built.
 */
#include "settings/ScriptPage.h"

#include <algorithm>

#include "platform/TextCase.h"

namespace kq {

namespace {

const TFieldBinding kFields[] = {
    {L"cbUseAviSynth", TFieldKind::Check, L"Modules.AviSynth.Enabled", 0, 0, 0, 1, L"Config.AviSynth.UseScript"},
};

}  // namespace

std::span<const TFieldBinding> ScriptFields() { return kFields; }

std::vector<std::wstring> ScriptNames(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> out;
  for (const std::wstring& n : names) {
    // The length test comes first: it drops a bare ".avs" and keeps size() - 4 below from wrapping
    // round.
    if (n.size() <= 4 || n.find_first_of(L"\\/:") != std::wstring::npos || n.find(L"..") != std::wstring::npos)
      continue;
    if (SameText(n.substr(n.size() - 4), L".avs")) out.push_back(n);
  }
  std::sort(out.begin(), out.end(), [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
  return out;
}

int ChosenScript(const std::vector<std::wstring>& listed, const std::wstring& stored) {
  if (listed.empty()) return -1;
  for (size_t i = 0; i < listed.size(); ++i)
    if (listed[i] == stored) return static_cast<int>(i);
  return 0;
}

}  // namespace kq
