#pragma once
// What the script page binds, and which scripts of the plug-in folder it offers.
#include <span>
#include <string>
#include <vector>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> ScriptFields();

// The script file names among `names`: extension ".avs" exactly, without
// regard to case, and nothing with a path; sorted.
std::vector<std::wstring> ScriptNames(const std::vector<std::wstring>& names);
// The listed name equal to the stored one, else the first; -1 with none.
int ChosenScript(const std::vector<std::wstring>& listed, const std::wstring& stored);

}  // namespace kq
