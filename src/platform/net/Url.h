#pragma once
// Web addresses as the HTTP client sends them: parsing, the encoding of
// characters a request line cannot carry, and resolving a redirect target.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

struct Url {
  std::string scheme;  // lower case: "http" or "https"
  std::string host;    // without brackets for IPv6 literals, lower case
  uint16_t port = 0;   // explicit or the scheme's default
  std::string target;  // path and query, encoded, never empty ("/" at least)

  bool IsHttps() const { return scheme == "https"; }
  bool HasDefaultPort() const { return port == (IsHttps() ? 443 : 80); }
  // "host" or "host:port" (brackets around IPv6), as the Host header wants.
  std::string Authority() const;
  std::string ToString() const;
};

// Characters that may not stand in a request line (blanks, controls, non-ASCII
// as UTF-8, quotes, angle brackets and the like) become %XX; delimiters and
// existing %XX escapes stay, so an address is never encoded twice.
std::string EncodeUrlChars(std::string_view text);

// Absolute http or https addresses only; the fragment is dropped.
std::optional<Url> ParseUrl(std::wstring_view text);
std::optional<Url> ParseUrl(std::string_view utf8);

// A Location value against the address that answered with it: absolute,
// scheme-relative, absolute-path, relative path and query-only references.
std::optional<Url> ResolveUrl(const Url& base, std::string_view reference);

}  // namespace kq
