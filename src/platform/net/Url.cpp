/*
 * Splits http and https addresses into scheme, host, port and target, and resolves references
 * against a base address. ParseUrl cuts the text from the outside in and returns nullopt at the
 * first part it can't accept. ResolveUrl passes references that carry their own scheme or host to
 * ParseUrl; the others replace only the target in a copy of the base.
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <vector>

#include "platform/Unicode.h"
#include "platform/UrlEncode.h"

namespace kq {
namespace {

// Plain ASCII ranges don't depend on the locale and, unlike std::isalpha, are defined for negative
// char values.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

// Unreserved and reserved characters of RFC 3986 pass; so does '%'.
// Removes "." and ".." segments of an absolute path.
std::string RemoveDotSegments(std::string_view path) {
  // Works as a stack: "/a/b/../c" pushes a and b, drops b, then pushes c, giving "/a/c".
  std::vector<std::string_view> segments;
  size_t pos = 1;  // path starts with '/'
  bool trailingSlash = false;
  // The <= lets a path ending in '/' yield a last empty segment, which keeps the final slash of
  // "/a/".
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(pos, end - pos);
    trailingSlash = false;
    if (seg == "..") {
      // At the root there is nothing to drop, so "/../a" becomes "/a".
      if (!segments.empty()) segments.pop_back();
      // Counts only if this is the last segment, since each round resets it: "/a/b/.." becomes
      // "/a/".
      trailingSlash = true;
    } else if (seg == ".") {
      trailingSlash = true;
    } else {
      segments.push_back(seg);
    }
    pos = end + 1;
  }
  std::string out;
  for (auto seg : segments) {
    out += '/';
    out += seg;
  }
  if (trailingSlash || out.empty()) out += '/';
  return out;
}

std::optional<uint16_t> ParsePort(std::string_view s) {
  // Five digits reach at most 99999, so the sum can't overflow before the range check.
  if (s.empty() || s.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

bool ValidHost(std::string_view host, bool bracketed) {
  if (host.empty()) return false;
  for (char c : host) {
    // Only ASCII passes. ':' and '%' are accepted just inside brackets, for IPv6 addresses and
    // their zones.
    bool ok = IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' ||
              (bracketed && (c == ':' || c == '%'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string Url::Authority() const {
  // The host is stored without brackets, so they are put back when it contains a colon: "::1" with
  // port 8080 gives "[::1]:8080".
  std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (!HasDefaultPort()) out += ":" + std::to_string(port);
  return out;
}

std::string Url::ToString() const { return scheme + "://" + Authority() + target; }

std::string EncodeUrlChars(std::string_view text) { return UrlEncodeAddressUtf8(text); }

std::optional<Url> ParseUrl(std::wstring_view text) { return ParseUrl(Utf16ToUtf8(text)); }

std::optional<Url> ParseUrl(std::string_view text) {
  // Surrounding blanks are common in pasted addresses.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Url url;
  url.scheme = ToLower(text.substr(0, colon));
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  std::string_view rest = text.substr(colon + 3);
  const size_t authEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authEnd);
  // The npos case is handled apart because substr throws when its start is past the end.
  std::string_view tail = authEnd == std::string_view::npos ? "" : rest.substr(authEnd);
  // The last '@' is used, so one inside the password goes too. This precedes the port split
  // because credentials may contain ':'.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);  // credentials are never sent
  std::string_view host = authority;
  std::string_view port;
  bool bracketed = false;
  // Brackets are handled first; otherwise the last colon of an IPv6 address would be taken for the
  // port separator.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
    bracketed = true;
  } else if (const size_t c = authority.rfind(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
  }
  if (!ValidHost(host, bracketed)) return std::nullopt;
  url.host = ToLower(host);
  // Also covers a bare trailing colon, as in "host:".
  if (port.empty()) {
    url.port = url.IsHttps() ? 443 : 80;
  } else {
    auto p = ParsePort(port);
    if (!p) return std::nullopt;
    url.port = *p;
  }
  if (const size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
  std::string target = EncodeUrlChars(tail);
  if (target.empty() || target.front() == '?') target.insert(0, "/");
  url.target = std::move(target);
  return url;
}

std::optional<Url> ResolveUrl(const Url& base, std::string_view ref) {
  while (!ref.empty() && (ref.front() == ' ' || ref.front() == '\t')) ref.remove_prefix(1);
  while (!ref.empty() && (ref.back() == ' ' || ref.back() == '\t')) ref.remove_suffix(1);
  if (const size_t hash = ref.find('#'); hash != std::string_view::npos) ref = ref.substr(0, hash);
  // A scheme: letters, digits, '+', '-', '.' before the first ':' (and no '/' before it).
  const size_t colon = ref.find(':');
  // A '/' before the colon rules out a scheme, so "a/b:c" stays a relative path. "mailto:x" does
  // count as one and then fails in ParseUrl, which wants "://".
  if (colon != std::string_view::npos && colon > 0 && IsAlpha(ref[0])) {
    bool isScheme = true;
    for (size_t i = 0; i < colon; ++i) {
      char c = ref[i];
      if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) isScheme = false;
    }
    if (isScheme) return ParseUrl(ref);
  }
  if (ref.substr(0, 2) == "//") return ParseUrl(base.scheme + ":" + std::string(ref));
  Url out = base;
  // Reached for a lone fragment too; it must come before the front() calls below.
  if (ref.empty()) return out;
  const std::string encoded = EncodeUrlChars(ref);
  std::string_view basePath = base.target;
  basePath = basePath.substr(0, basePath.find('?'));
  if (encoded.front() == '?') {
    out.target = std::string(basePath) + encoded;
    return out;
  }
  std::string path, query;
  const size_t q = encoded.find('?');
  if (encoded.front() == '/') {
    path = encoded.substr(0, q);
  } else {
    // Merge with the base's folder.
    path = std::string(basePath.substr(0, basePath.rfind('/') + 1)) + encoded.substr(0, q);
  }
  // The query is held apart so that dots and slashes in it are not treated as path segments. With
  // base target "/a/b?x", the reference "../c?y" merges to "/a/../c" and ends as "/c?y".
  if (q != std::string::npos) query = encoded.substr(q);
  out.target = RemoveDotSegments(path) + query;
  return out;
}

}  // namespace kq
