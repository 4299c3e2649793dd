#pragma once
// HTTP/1.1 request heads and form bodies, byte for byte as they go out.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/Url.h"

namespace kq {

struct HttpHeader {
  std::string name;
  std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

// Case-insensitive lookup; the first match, or null.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The request line and headers, ending with the blank line. The client sets
// Host, User-Agent, Accept, Connection and (when a body goes with it)
// Content-Type and Content-Length; caller headers with those names replace
// ours, and names or values carrying CR or LF are dropped (header injection).
std::string FormatRequestHead(std::string_view method, const Url& url, std::string_view userAgent,
                              const HttpHeaders& extra, const std::string* body,
                              std::string_view contentType);

// application/x-www-form-urlencoded, fields in the given order, UTF-8.
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace kq
