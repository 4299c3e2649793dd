/*
 * Pins the exact bytes of request heads and encoded forms, header order included, so reordering
 * headers in FormatRequestHead fails here even though servers would accept it.
 */
#include "platform/net/HttpMessage.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(HttpMessage, FormatsRequestHeads) {
  const Url url = *ParseUrl(std::string_view("http://h:8080/p?x=1"));
  EXPECT_EQ(FormatRequestHead("GET", url, "KQ", {}, nullptr, ""),
            "GET /p?x=1 HTTP/1.1\r\nHost: h:8080\r\nUser-Agent: KQ\r\nAccept: */*\r\n"
            "Connection: close\r\n\r\n");
  // Three bytes, hence Content-Length: 3 below. The empty user agent leaves its header out
  // altogether.
  const std::string body = "a=1";
  EXPECT_EQ(FormatRequestHead("POST", *ParseUrl(std::string_view("https://h/")), "", {}, &body,
                              "application/x-www-form-urlencoded"),
            "POST / HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nConnection: close\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\n");
}

TEST(HttpMessage, CallerHeadersReplaceOursButCannotInject) {
  const Url url = *ParseUrl(std::string_view("http://h/"));
  // Only the first two entries survive. "accept" takes over the value in place, under the client's
  // spelling, and X-Id goes to the end. The others are dropped for line breaks or because the
  // client sets them itself.
  const HttpHeaders extra = {{"accept", "text/plain"},        {"X-Id", "7"},
                             {"X-Bad", "v\r\nInjected: 1"},  {"Bad\nName", "v"},
                             {"Content-Length", "999"},       {"Host", "evil"}};
  const std::string head = FormatRequestHead("GET", url, "KQ", extra, nullptr, "");
  EXPECT_EQ(head,
            "GET / HTTP/1.1\r\nHost: h\r\nUser-Agent: KQ\r\nAccept: text/plain\r\n"
            "Connection: close\r\nX-Id: 7\r\n\r\n");
}

TEST(HttpMessage, EncodesFormsInFieldOrder) {
  // The last value holds a two-byte UTF-8 character, which is escaped as two separate bytes.
  EXPECT_EQ(EncodeForm({{"action", "runinstall"}, {"current", "4.10.3.3320"}, {"x y", "a&b=c+\xC3\xA9"}}),
            "action=runinstall&current=4.10.3.3320&x+y=a%26b%3Dc%2B%C3%A9");
  EXPECT_EQ(EncodeForm({}), "");
}

TEST(HttpMessage, FindsHeadersWithoutRegardToCase) {
  // Two spellings of one name show that the first match wins.
  const HttpHeaders h = {{"Content-Type", "a"}, {"content-type", "b"}};
  ASSERT_NE(FindHeader(h, "CONTENT-TYPE"), nullptr);
  EXPECT_EQ(*FindHeader(h, "CONTENT-TYPE"), "a");
  EXPECT_EQ(FindHeader(h, "Location"), nullptr);
}

}  // namespace
}  // namespace kq
