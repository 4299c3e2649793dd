#pragma once
// Small string and path helpers shared by the whole program. None of them
// throws for ordinary input; they give empty text, 0 or false instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/NumberText.h"  // StrToIntDef, TryStrToInt: the one integer parser

namespace kq {

using TStringList = std::vector<std::wstring>;

void SplitQuoted(std::wstring_view text, TStringList& list, std::wstring_view separators);
void SplitAtChar(std::wstring_view text, TStringList& list, wchar_t separator);
std::pair<std::wstring, std::wstring> SplitFirst(std::wstring_view text, std::wstring_view separator);
std::wstring GetDelimitedField(std::wstring_view text, int n, std::wstring_view separator);
std::wstring GetPathPartFromEnd(std::wstring_view path, int n, std::wstring_view defaultText);
std::wstring ExtractFileNameNoExt(std::wstring_view path);
void CutToLastBackslash(std::wstring& path);
bool ContainsAllWords(std::wstring_view phrase, std::wstring_view text);
std::wstring PadTimeText(std::wstring_view text);
std::wstring RemoveDigits(std::wstring_view text);
std::wstring FormatByteSize(int64_t size);
std::wstring FormatByteSize(int64_t size, wchar_t decimalSeparator);
inline int IfThenInt(bool flag, int a, int b) { return flag ? a : b; }
inline std::wstring IfThenStr(bool flag, std::wstring a, std::wstring b) { return flag ? a : b; }
bool TextToBool(std::wstring_view text);
std::wstring SafeNumberText(std::wstring_view text);
bool DeleteDirectoryTree(const std::wstring& folder);

// The user's decimal separator ("." in the native build).
wchar_t LocaleDecimalSeparator();

// Blanks here are every character up to and including the space.
std::wstring TrimBlanks(std::wstring_view s);
std::wstring TrimLeftBlanks(std::wstring_view s);
std::wstring TrimRightBlanks(std::wstring_view s);

// First position of what in s ignoring ASCII case, or npos.
size_t FindNoCaseAscii(std::wstring_view s, std::wstring_view what, size_t from = 0);
// Every occurrence of what replaced by with, ignoring ASCII case.
std::wstring ReplaceAllNoCaseAscii(std::wstring_view s, std::wstring_view what, std::wstring_view with);
std::wstring ReplaceAll(std::wstring_view s, std::wstring_view what, std::wstring_view with);
// The same into `out` (not `s`), reusing its buffer, for a text made again and again.
void ReplaceAllInto(std::wstring_view s, std::wstring_view what, std::wstring_view with, std::wstring& out);

// ASCII/decimal text; the UTF-16 result has one unit per character.
std::wstring IntToWStr(int64_t v);

}  // namespace kq
