/*
 * Builds the outgoing text of a request and provides the case-insensitive header lookup used on
 * both requests and responses. FormatRequestHead starts from the client's own headers, merges the
 * caller's into them and writes the result in order. EncodeForm escapes names and values byte by
 * byte through AppendFormText.
 */
#include "platform/net/HttpMessage.h"

namespace kq {
namespace {

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool IsFormSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '*';
}

void AppendFormText(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    // Unsigned, so that bytes from 0x80 up give a valid table index. As a negative char, 0xC3
    // would shift to a negative index instead of giving %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (IsFormSafe(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds ASCII letters only, so the result does not depend on the locale.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& h : headers)
    if (EqualsNoCase(h.name, name)) return &h.value;
  return nullptr;
}

std::string FormatRequestHead(std::string_view method, const Url& url, std::string_view userAgent,
                              const HttpHeaders& extra, const std::string* body,
                              std::string_view contentType) {
  HttpHeaders headers = {{"Host", url.Authority()}};
  if (!userAgent.empty()) headers.push_back({"User-Agent", std::string(userAgent)});
  headers.push_back({"Accept", "*/*"});
  // One request per connection keeps body framing simple and redirects clean.
  headers.push_back({"Connection", "close"});
  if (body) {
    if (!contentType.empty()) headers.push_back({"Content-Type", std::string(contentType)});
    headers.push_back({"Content-Length", std::to_string(body->size())});
  }
  for (const auto& h : extra) {
    // An offending header is skipped whole and the request still goes out. A colon in the name
    // would move the point where the receiver splits name from value.
    if (h.name.empty() || HasLineBreak(h.name) || HasLineBreak(h.value) ||
        h.name.find(':') != std::string::npos)
      continue;
    // These two follow from the URL and the body, so a caller's value is ignored rather than
    // merged.
    if (EqualsNoCase(h.name, "Content-Length") || EqualsNoCase(h.name, "Host")) continue;
    bool replaced = false;
    // Replacing keeps the header's position and the caller's spelling is lost. Extras added
    // earlier are searched too, so of two extras with one name the last value wins.
    for (auto& own : headers) {
      if (EqualsNoCase(own.name, h.name)) {
        own.value = h.value;
        replaced = true;
        break;
      }
    }
    if (!replaced) headers.push_back(h);
  }
  std::string out;
  out.append(method).append(" ").append(url.target).append(" HTTP/1.1\r\n");
  for (const auto& h : headers) out.append(h.name).append(": ").append(h.value).append("\r\n");
  out.append("\r\n");
  return out;
}

std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Every field writes at least "=", so out is empty only before the first one, even if that
    // field's name is empty.
    if (!out.empty()) out += '&';
    AppendFormText(out, name);
    out += '=';
    AppendFormText(out, value);
  }
  return out;
}

}  // namespace kq
