/*
 * Runs canned response strings through HttpResponseParser and checks the state, status, body and
 * declared length it ends with. Parse gives each run a fresh parser, cuts the input into pieces
 * and can report the close, while tests that look at headers, the reason or the byte counter drive
 * a parser directly. Whether the close is reported matters: without it, Done or Error must come
 * from the bytes alone.
 */
#include "platform/net/HttpResponseParser.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

using State = HttpResponseParser::State;

// Copies what the checks need, because the parser is local to Parse and is gone when it returns.
struct Result {
  State state;
  int status = 0;
  std::string body;
  int64_t length = -1;
};

// Feeds the bytes in pieces of the given size, then reports the close.
Result Parse(const std::string& bytes, size_t piece, bool head = false, bool close = true) {
  HttpResponseParser p(head);
  std::string body;
  // Stops at Error but keeps feeding after Done, so the trailing EXTRA and JUNK bytes in the table
  // also test that input past the end is ignored. The piece size must not be 0, or i would never
  // advance.
  for (size_t i = 0; i < bytes.size() && p.state() != State::Error; i += piece)
    p.Feed(std::string_view(bytes).substr(i, piece), body);
  // Also called when the parser is already Done or in Error; the table expects both states to
  // survive it.
  if (close) p.FinishAtClose();
  return {p.state(), p.status(), body, p.contentLength()};
}

// One table row: the input, then the values expected after the close. Failing rows state how far
// parsing got, so status is 0 if the status line was never accepted and 200 if a later part broke.
struct Case {
  const char* name;
  std::string bytes;
  State state;
  int status;
  std::string body;
  int64_t length;
};

// Every case must give the same result whatever the piece sizes.
TEST(HttpResponseParser, FramesBodiesInAnyPieceSize) {
  // Chunk sizes are hexadecimal: in "chunked", 5 and A (10) give the 15 characters of
  // hello0123456789. Rows ending in Error still fix the partial result: "conflicting lengths"
  // keeps the first length, 1, and "chunk longer than size" keeps only the "a" its size of 1
  // allows. In "204 ignores length" the declared 10 is reported although no body is expected.
  const Case cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", State::Done, 200, "hello", 5},
      {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", State::Done, 200, "", 0},
      {"close delimited", "HTTP/1.0 200 OK\r\n\r\nabc", State::Done, 200, "abc", -1},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n"
                  "A\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\nJUNK",
       State::Done, 200, "hello0123456789", -1},
      {"chunked overrides length", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, CHUNKED\r\n\r\n"
                                   "3\r\nabc\r\n0\r\n\r\n",
       State::Done, 200, "abc", -1},
      {"shoutcast", "ICY 200 OK\r\nicy-metaint: 4\r\n\r\nabc", State::Done, 200, "abc", -1},
      {"shoutcast refusal", "ICY 401 Service Unavailable\r\n\r\n", State::Done, 401, "", -1},
      {"bare LF lines", "HTTP/1.1 404 Not Found\nContent-Length: 2\n\nno", State::Done, 404, "no", 2},
      {"interim 100", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
       State::Done, 201, "x", 1},
      {"204 ignores length", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", State::Done, 204, "", 10},
      {"no reason", "HTTP/1.1 302\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", State::Done, 302, "", 0},
      {"repeated equal lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nab", State::Done, 200, "ab", 2},
      {"cut in body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", State::Error, 200, "abc", 10},
      {"cut in chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", State::Error, 200, "ab", -1},
      {"cut in head", "HTTP/1.1 200 OK\r\nContent-Le", State::Error, 0, "", -1},
      {"nothing", "", State::Error, 0, "", -1},
      {"not http", "SSH-2.0-OpenSSH\r\n\r\n", State::Error, 0, "", -1},
      {"bad code", "HTTP/1.1 2x0 OK\r\n\r\n", State::Error, 0, "", -1},
      {"bad icy", "ICY2 200 OK\r\n\r\n", State::Error, 0, "", -1},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", State::Error, 200, "", -1},
      {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       State::Error, 200, "", 1},
      {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", State::Error, 200, "", -1},
      {"huge chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFF\r\n",
       State::Error, 200, "", -1},
      {"chunk longer than size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n",
       State::Error, 200, "a", -1},
      {"header without colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", State::Error, 200, "", -1},
  };
  for (const auto& c : cases) {
    // Size 1 puts a cut between every two bytes, CR and LF included; 2 and 7 move the cuts
    // elsewhere; 4096 is longer than each input, so that run gets it whole. The empty input never
    // reaches Feed, so there the close alone decides.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}}) {
      const Result r = Parse(c.bytes, piece);
      // The checks sit on shared lines, so the row name and piece size are what identify a failing
      // run.
      EXPECT_EQ(r.state, c.state) << c.name << " piece " << piece;
      EXPECT_EQ(r.status, c.status) << c.name << " piece " << piece;
      EXPECT_EQ(r.body, c.body) << c.name << " piece " << piece;
      EXPECT_EQ(r.length, c.length) << c.name << " piece " << piece;
    }
  }
}

TEST(HttpResponseParser, ReadsHeadersAndReason) {
  HttpResponseParser p;
  std::string body;
  // X-Long is folded over two lines; the line break and the blanks that follow must come out as a
  // single space.
  p.Feed("HTTP/1.1 301 Moved Permanently\r\nLocation: https://x/\r\nX-Long: a\r\n  b\r\n"
         "Content-Length: 0\r\n\r\n",
         body);
  // Done without FinishAtClose, because a length of 0 ends the response with its head.
  EXPECT_EQ(p.state(), State::Done);
  EXPECT_EQ(p.reason(), "Moved Permanently");
  // An assertion that ends the test, since the next line dereferences the pointer. The lower-case
  // name must find "Location".
  ASSERT_NE(FindHeader(p.headers(), "location"), nullptr);
  EXPECT_EQ(*FindHeader(p.headers(), "location"), "https://x/");
  EXPECT_EQ(*FindHeader(p.headers(), "X-Long"), "a b");
}

TEST(HttpResponseParser, HeadResponsesHaveNoBodyButKeepTheirLength) {
  // The close is not reported, so Done has to follow from the head alone. The length is above the
  // 32-bit range and must not be truncated.
  const Result r = Parse("HTTP/1.1 200 OK\r\nContent-Length: 123456789012\r\n\r\n", 3, true, false);
  EXPECT_EQ(r.state, State::Done);
  EXPECT_EQ(r.length, 123456789012);
  EXPECT_EQ(Parse("HTTP/1.1 200 OK\r\n\r\n", 5, true, false).length, -1);
}

TEST(HttpResponseParser, LimitsTheHead) {
  // The value alone is 65536 bytes and no blank line follows, so the head passes its limit while
  // still unfinished. With no close reported, only the limit can cause the Error.
  std::string big = "HTTP/1.1 200 OK\r\nX: " + std::string(HttpResponseParser::kMaxHeadBytes, 'a');
  EXPECT_EQ(Parse(big, 1000, false, false).state, State::Error);
  std::string many = "HTTP/1.1 200 OK\r\n";
  // The <= makes 201 lines, one over the limit. At 6 bytes each they add up to 1206, far below
  // kMaxHeadBytes, so the header count is what must fail.
  for (size_t i = 0; i <= HttpResponseParser::kMaxHeaders; ++i) many += "X: 1\r\n";
  EXPECT_EQ(Parse(many + "\r\n", 4096, false, false).state, State::Error);
}

TEST(HttpResponseParser, CountsLargeBodiesIn64Bits) {
  HttpResponseParser p;
  std::string body;
  // 5000000000 is more than 2^32 (4294967296), so a 32-bit length would wrap.
  p.Feed("HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n", body);
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 8; ++i) {
    // Emptied on each round, so bodyBytes() has to count across calls and cannot be taken from the
    // string's size. Eight blocks of 1 MiB make 8388608 bytes, still short of the length, hence
    // State::Body.
    body.clear();
    p.Feed(block, body);
  }
  EXPECT_EQ(p.state(), State::Body);
  EXPECT_EQ(p.bodyBytes(), int64_t{8} << 20);
  EXPECT_EQ(p.contentLength(), 5000000000);
}

}  // namespace
}  // namespace kq
