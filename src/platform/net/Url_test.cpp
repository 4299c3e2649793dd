/*
 * Checks address parsing, character encoding and redirect resolution through tables of inputs and
 * expected parts. Parsed results are compared field by field, resolved ones through ToString, so
 * the resolving cases also depend on how an address is written back.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// A query straight after the port still gets a path, so "?q" becomes "/?q". User info is dropped,
// outer blanks are trimmed, and a "://" inside the query is left alone.
TEST(Url, ParsesAbsoluteAddresses) {
  struct Case {
    const char* in;
    const char* scheme;
    const char* host;
    uint16_t port;
    const char* target;
  } cases[] = {
      {"http://example.com", "http", "example.com", 80, "/"},
      {"HTTPS://Example.COM:8443/a/b?x=1#frag", "https", "example.com", 8443, "/a/b?x=1"},
      {"http://127.0.0.1:5000?q", "http", "127.0.0.1", 5000, "/?q"},
      {"http://user:pw@host/p", "http", "host", 80, "/p"},
      {"http://[::1]:81/x", "http", "::1", 81, "/x"},
      {"  http://h/with space/\xC3\xA9?a b  ", "http", "h", 80, "/with%20space/%C3%A9?a%20b"},
      {"https://h/p?link=https://v.example/watch?v=1&x", "https", "h", 443,
       "/p?link=https://v.example/watch?v=1&x"},
  };
  for (const auto& c : cases) {
    auto url = ParseUrl(std::string_view(c.in));
    ASSERT_TRUE(url) << c.in;
    EXPECT_EQ(url->scheme, c.scheme) << c.in;
    EXPECT_EQ(url->host, c.host) << c.in;
    EXPECT_EQ(url->port, c.port) << c.in;
    EXPECT_EQ(url->target, c.target) << c.in;
  }
}

TEST(Url, RefusesWhatCannotBeRequested) {
  // Ports 0 and 65536 sit just outside the accepted range at either end.
  for (const char* in : {"", "example.com/x", "ftp://h/", "udp://239.0.0.1:1234", "http://",
                         "http://h:0/", "http://h:65536/", "http://h:x/", "http://bad host/",
                         "http://[::1/", "http://h\r\nX: y/"}) {
    EXPECT_FALSE(ParseUrl(std::string_view(in))) << in;
  }
}

TEST(Url, AuthorityAndTextOmitDefaultPorts) {
  EXPECT_EQ(ParseUrl(std::string_view("https://h:443/x"))->ToString(), "https://h/x");
  EXPECT_EQ(ParseUrl(std::string_view("http://h:8080"))->Authority(), "h:8080");
  EXPECT_EQ(ParseUrl(std::string_view("http://[::1]:8080/"))->Authority(), "[::1]:8080");
}

TEST(Url, EncodesOnlyWhatARequestLineCannotCarry) {
  EXPECT_EQ(EncodeUrlChars("a b\"<>|{}^`\\"), "a%20b%22%3C%3E%7C%7B%7D%5E%60%5C");
  EXPECT_EQ(EncodeUrlChars("/p?a=1&b=%41:@!$'()*+,;~"), "/p?a=1&b=%41:@!$'()*+,;~");
  // A percent sign counts as an escape when two hex digits follow. "% " and the final "%4" lack
  // them, so the sign itself becomes %25.
  EXPECT_EQ(EncodeUrlChars("100% sure %4"), "100%25%20sure%20%254");
  EXPECT_EQ(EncodeUrlChars("http://h/?m=a\r\nb<br>\xC3\xA9"), "http://h/?m=a%0D%0Ab%3Cbr%3E%C3%A9");
}

TEST(Url, ResolvesRedirectTargets) {
  // Relative references start from the directory /a/b/. One ".." leads to /a/, and surplus ones
  // stop at the root. An empty reference keeps the query, while "?only" replaces it.
  const Url base = *ParseUrl(std::string_view("http://h:81/a/b/c?q=1"));
  struct Case {
    const char* ref;
    const char* out;
  } cases[] = {
      {"https://other/x", "https://other/x"},
      {"//other:82/y", "http://other:82/y"},
      {"/root", "http://h:81/root"},
      {"d", "http://h:81/a/b/d"},
      {"../d?z", "http://h:81/a/d?z"},
      {"../../../../d", "http://h:81/d"},
      {"./", "http://h:81/a/b/"},
      {"?only", "http://h:81/a/b/c?only"},
      {"", "http://h:81/a/b/c?q=1"},
      {"/p q#frag", "http://h:81/p%20q"},
  };
  for (const auto& c : cases) {
    auto url = ResolveUrl(base, c.ref);
    ASSERT_TRUE(url) << c.ref;
    EXPECT_EQ(url->ToString(), c.out) << c.ref;
  }
  EXPECT_FALSE(ResolveUrl(base, "ftp://h/x"));
}

}  // namespace
}  // namespace kq
