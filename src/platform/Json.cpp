/*
 * Wraps JSON parsing so that failure is a return value, and converts between the UTF-8 of the JSON
 * library and UTF-16.
 */
#include "platform/Json.h"

#include "platform/Unicode.h"

namespace kq {

bool ParseJson(std::string_view utf8, Json& out) {
  out = Json::parse(utf8.begin(), utf8.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    // Callers get a null value here, not the library's discarded state.
    out = Json();
    return false;
  }
  return true;
}

bool ParseJson(std::wstring_view text, Json& out) { return ParseJson(Utf16ToUtf8(text), out); }

bool JsonToText(const Json& value, std::wstring& out) {
  if (!value.is_string()) return false;
  out = Utf8ToUtf16(value.get_ref<const std::string&>());
  return true;
}

std::wstring JsonMemberText(const Json& object, std::string_view name, std::wstring_view fallback) {
  if (object.is_object()) {
    const auto it = object.find(name);
    std::wstring out;
    // An empty string counts as present and is returned, not the fallback.
    if (it != object.end() && JsonToText(*it, out)) return out;
  }
  return std::wstring(fallback);
}

}  // namespace kq
