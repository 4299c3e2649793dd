#pragma once
// JSON through nlohmann-json, with the program's text conventions: parsing
// never throws and strings come out as UTF-16.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kq {

using Json = nlohmann::json;

// False (and `out` discarded) for text that is not JSON.
bool ParseJson(std::string_view utf8, Json& out);
bool ParseJson(std::wstring_view text, Json& out);

// The value of a JSON string as UTF-16; false for any other kind of value.
bool JsonToText(const Json& value, std::wstring& out);
// A member's string, or `fallback` when the member is missing or no string.
std::wstring JsonMemberText(const Json& object, std::string_view name, std::wstring_view fallback = {});

}  // namespace kq
