#pragma once
// Percent-encoding of web addresses; text goes out as UTF-8.
#include <string>
#include <string_view>

namespace kq {

// One query value or path segment: everything but A-Z a-z 0-9 - . _ ~ is
// escaped ("a b&c" -> "a%20b%26c").
std::wstring UrlEncodeComponent(std::wstring_view text);

// A whole address: escapes what may not stand in an address (blanks,
// quotes, angle brackets, non-ASCII ...) and keeps its delimiters
// (: / ? # [ ] @ ! $ & ' ( ) * + , ; =) and existing "%XX" escapes.
std::wstring UrlEncodeAddress(std::wstring_view address);
// The same on UTF-8 bytes, as they go into a request line.
std::string UrlEncodeAddressUtf8(std::string_view address);

// "%XX" sequences decoded as UTF-8; "+" is kept. Bad escapes stay as they are.
std::wstring UrlDecode(std::wstring_view text);

}  // namespace kq
