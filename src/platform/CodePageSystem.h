#pragma once
// The system half of CodePage: one implementation per build
// (CodePage_win.cpp, CodePage_iconv.cpp). Only for code pages that are not
// one of the Unicode forms, which CodePage.cpp handles itself.
#include <string>
#include <string_view>

namespace kq::detail {

unsigned SystemAnsiCodePage();
bool SystemSupportsCodePage(unsigned codePage);
// Both return false when the code page cannot be used at all.
bool SystemDecode(std::string_view bytes, unsigned codePage, std::wstring& out);
bool SystemEncode(std::wstring_view text, unsigned codePage, std::string& out, bool& lossy);

}  // namespace kq::detail
