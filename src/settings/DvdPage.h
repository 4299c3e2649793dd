#pragma once
// What the DVD page binds, and its drive and language rules.
#include <span>
#include <string>
#include <vector>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> DvdFields();

// A drive is a letter, a colon and a backslash: longer text is cut, shorter
// is nothing.
std::wstring CutDrive(const std::wstring& text);
// Whether a typed character may join a drive field that holds `current`.
bool DriveKeyAccepted(const std::wstring& current, wchar_t ch);
// The item equal to the stored language without regard to case, the last
// one when several are; -1 when none is.
int FindLanguage(const std::vector<std::wstring>& names, const std::wstring& stored);

}  // namespace kq
