/*
 * Turns the bytes of one HTTP response, arriving in pieces of any size, into status, headers and
 * decoded body. Feed gathers the head in headBuf_ until its blank line, ParseHead splits it up,
 * and StartBody decides how the body is delimited. Later bytes then go through that framing, with
 * remaining_ counting down either the whole body or the current chunk. When the connection ends,
 * the caller must call FinishAtClose, since some bodies end only there. Done and Error are final:
 * Feed consumes nothing more in either state.
 */
#include "platform/net/HttpResponseParser.h"

#include <algorithm>

namespace kq {
namespace {

constexpr size_t kMaxChunkLine = 4096;
constexpr size_t kMaxTrailerBytes = 64 * 1024;
// Bodies larger than this are refused rather than risking overflow.
constexpr int64_t kMaxBodyLength = int64_t{1} << 60;

// Returns a view into the caller's text, so the result lives no longer than that text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseDecimal(std::string_view s, int64_t& out) {
  // Eighteen digits stay below the int64_t limit of about 9.2e18, so the loop cannot overflow.
  // Signs and inner spaces fail the digit test.
  if (s.empty() || s.size() > 18) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The end of the head: the index just past the blank line, or npos.
size_t FindHeadEnd(const std::string& buf, size_t from) {
  // Bare LF line ends count as well, so both "\n\n" and "\n\r\n" end a head. If the buffer stops
  // after "\n\r", the result is npos and the caller looks again once more bytes are in.
  for (size_t i = from; i < buf.size(); ++i) {
    if (buf[i] != '\n') continue;
    size_t j = i + 1;
    if (j < buf.size() && buf[j] == '\r') ++j;
    if (j < buf.size() && buf[j] == '\n') return j + 1;
  }
  return std::string::npos;
}

}  // namespace

// Returns the state so that Feed and FinishAtClose can fail in one statement. The helpers
// returning bool call it and then return false.
HttpResponseParser::State HttpResponseParser::Fail(std::string message) {
  state_ = State::Error;
  error_ = std::move(message);
  return state_;
}

HttpResponseParser::State HttpResponseParser::Feed(std::string_view data, std::string& body) {
  std::string carry;  // bytes after a head, fed again as body or next head
  while (!data.empty() && (state_ == State::Head || state_ == State::Body)) {
    if (state_ == State::Head) {
      const size_t before = headBuf_.size();
      // Caps headBuf_ at four bytes past the limit, however large the piece, so a head without an
      // end cannot grow in memory.
      const size_t room = kMaxHeadBytes + 4 - std::min(before, kMaxHeadBytes + 4);
      const size_t take = std::min(data.size(), room);
      headBuf_.append(data.substr(0, take));
      // Resumes two bytes back, because "\n\r" may have ended the last piece with the closing "\n"
      // opening this one. Starting at the old end would miss that blank line.
      const size_t end = FindHeadEnd(headBuf_, headScanned_ > 2 ? headScanned_ - 2 : 0);
      if (end == std::string::npos) {
        headScanned_ = headBuf_.size();
        if (headBuf_.size() > kMaxHeadBytes) return Fail("response head too large");
        data.remove_prefix(take);
        continue;
      }
      // Bytes of this piece past the head belong to the body.
      const size_t used = end - before;
      std::string rest(data.substr(used));
      headBuf_.resize(end);
      // Catches a head whose end falls within the four extra bytes.
      if (end > kMaxHeadBytes) return Fail("response head too large");
      if (!ParseHead()) return state_;
      // data may itself be a view of carry, so the rest was copied out before carry is replaced.
      carry = std::move(rest);
      data = carry;
      continue;
    }
    switch (body_) {
      case Body::None:
        state_ = State::Done;
        break;
      case Body::Length: {
        // Bytes beyond the declared length stay unread, since reaching zero sets Done and ends the
        // loop.
        const size_t n = static_cast<size_t>(std::min<int64_t>(remaining_, static_cast<int64_t>(data.size())));
        body.append(data.substr(0, n));
        bodyBytes_ += static_cast<int64_t>(n);
        remaining_ -= static_cast<int64_t>(n);
        data.remove_prefix(n);
        if (remaining_ == 0) state_ = State::Done;
        break;
      }
      case Body::UntilClose:
        body.append(data);
        bodyBytes_ += static_cast<int64_t>(data.size());
        data = {};
        break;
      case Body::Chunked:
        data.remove_prefix(FeedChunked(data, body));
        break;
    }
  }
  // A body of zero length is complete without any further byte.
  if (state_ == State::Body && body_ == Body::Length && remaining_ == 0) state_ = State::Done;
  if (state_ == State::Body && body_ == Body::None) state_ = State::Done;
  return state_;
}

// Decides what a closed connection means. It completes a body that runs until close, and is an
// error inside a head, a counted body or a chunked one. A response already done or failed keeps
// its state.
HttpResponseParser::State HttpResponseParser::FinishAtClose() {
  if (state_ == State::Done || state_ == State::Error) return state_;
  if (state_ == State::Body && body_ == Body::UntilClose) {
    state_ = State::Done;
    return state_;
  }
  if (state_ == State::Head)
    return Fail(headBuf_.empty() ? "connection closed without a response"
                                 : "connection closed inside the response head");
  return Fail("connection closed before the end of the body");
}

bool HttpResponseParser::ParseHead() {
  std::string_view head = headBuf_;
  // Stray blank lines before the status line are tolerated.
  while (!head.empty() && (head.front() == '\r' || head.front() == '\n')) head.remove_prefix(1);
  bool first = true;
  headers_.clear();
  while (!head.empty()) {
    // Without a further LF, nl is npos and the line takes all that is left.
    size_t nl = head.find('\n');
    std::string_view line = head.substr(0, nl);
    head = nl == std::string_view::npos ? std::string_view{} : head.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    if (first) {
      if (!ParseStatusLine(line)) return false;
      first = false;
    } else if (!ParseHeaderLine(line)) {
      return false;
    }
  }
  if (first) {
    Fail("empty response head");
    return false;
  }
  // Cleared only now, because the lines parsed above are views into this buffer. The scan position
  // goes with it, so a head after an interim answer is searched from its start.
  headBuf_.clear();
  headScanned_ = 0;
  if (status_ >= 100 && status_ < 200 && status_ != 101) {
    // An interim answer; the real one follows.
    headers_.clear();
    // The state is still Head here, so Feed reads the next head from the bytes that follow.
    return true;
  }
  return StartBody();
}

bool HttpResponseParser::ParseStatusLine(std::string_view line) {
  // SHOUTcast servers answer "ICY 200 OK": read as HTTP/1.0 from there on.
  std::string icy;
  if (line.substr(0, 4) == "ICY ") {
    // Taking the rest from index 3 keeps the space, so "ICY 200 OK" becomes "HTTP/1.0 200 OK" and
    // the fixed positions below hold.
    icy = "HTTP/1.0" + std::string(line.substr(3));
    line = icy;
  }
  // The space is at index 8 and the code at 9 to 11, so "HTTP/1.1 200", with 12 characters and no
  // reason, is the shortest line accepted.
  if (line.substr(0, 7) != "HTTP/1." || line.size() < 12 || line[8] != ' ') {
    Fail("malformed status line");
    return false;
  }
  int code = 0;
  for (size_t i = 9; i < 12; ++i) {
    if (line[i] < '0' || line[i] > '9') {
      Fail("malformed status code");
      return false;
    }
    code = code * 10 + (line[i] - '0');
  }
  if (code < 100 || (line.size() > 12 && line[12] != ' ')) {
    Fail("malformed status code");
    return false;
  }
  status_ = code;
  // The min keeps substr in range when the line ends right after the code.
  reason_ = std::string(Trim(line.substr(std::min<size_t>(13, line.size()))));
  return true;
}

bool HttpResponseParser::ParseHeaderLine(std::string_view line) {
  // front() needs a non-empty line, which ParseHead ensures by stopping at the blank one.
  if (line.front() == ' ' || line.front() == '\t') {
    // A folded continuation of the previous header.
    if (headers_.empty()) {
      Fail("malformed header");
      return false;
    }
    headers_.back().value += ' ';
    headers_.back().value += Trim(line);
    return true;
  }
  const size_t colon = line.find(':');
  std::string_view name = colon == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, colon));
  // Covers a missing colon too, so the substr after it below always has a real position.
  if (name.empty()) {
    Fail("malformed header");
    return false;
  }
  // Folded lines extend an existing entry and do not count here.
  if (headers_.size() >= kMaxHeaders) {
    Fail("too many headers");
    return false;
  }
  headers_.push_back({std::string(name), std::string(Trim(line.substr(colon + 1)))});
  return true;
}

bool HttpResponseParser::StartBody() {
  state_ = State::Body;
  // The declared length is reported even where no body follows (HEAD).
  bool haveLength = false;
  for (const auto& h : headers_) {
    if (!EqualsNoCase(h.name, "Content-Length")) continue;
    std::string_view v = h.value;
    while (true) {  // "10, 10" from a proxy is one length
      const size_t comma = v.find(',');
      int64_t n = 0;
      // Repeated values must agree, within one header or across several: "10, 11" is refused,
      // because the end of the body would be ambiguous.
      if (!ParseDecimal(Trim(v.substr(0, comma)), n) || n > kMaxBodyLength ||
          (haveLength && n != contentLength_)) {
        Fail("invalid Content-Length");
        return false;
      }
      contentLength_ = n;
      haveLength = true;
      if (comma == std::string_view::npos) break;
      v.remove_prefix(comma + 1);
    }
  }
  std::string coding;
  for (const auto& h : headers_)
    if (EqualsNoCase(h.name, "Transfer-Encoding")) coding = std::string(Trim(h.value));
  if (!coding.empty()) {
    const size_t comma = coding.rfind(',');
    // The last coding listed decides the framing, so "gzip, chunked" is read as chunks. If the
    // last one is something else, the body runs until the connection closes.
    const std::string_view last = Trim(std::string_view(coding).substr(comma == std::string::npos ? 0 : comma + 1));
    chunked_ = EqualsNoCase(last, "chunked");
    if (!head_) contentLength_ = -1;  // a transfer coding overrides any length
  }
  // Comes before the framing headers are considered, because these answers have no body whatever
  // they declare.
  if (head_ || status_ == 204 || status_ == 304 || status_ < 200) {
    body_ = Body::None;
  } else if (!coding.empty()) {
    body_ = chunked_ ? Body::Chunked : Body::UntilClose;
  } else if (haveLength) {
    body_ = Body::Length;
    remaining_ = contentLength_;
  } else {
    body_ = Body::UntilClose;
  }
  // Done at once, so the caller does not wait for bytes that will not come.
  if (body_ == Body::None || (body_ == Body::Length && remaining_ == 0)) state_ = State::Done;
  return true;
}

// Decodes chunks and returns how many bytes it used. For "5\r\nhello\r\n0\r\n\r\n", Size reads 5,
// Data copies "hello", DataEnd takes the empty line, Size reads 0 and Trailer ends at the blank
// line, with all 15 bytes used. chunk_, remaining_ and line_ persist between calls, so the input
// may be split anywhere.
size_t HttpResponseParser::FeedChunked(std::string_view data, std::string& body) {
  size_t pos = 0;
  while (pos < data.size() && state_ == State::Body) {
    if (chunk_ == Chunk::Data) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(remaining_, static_cast<int64_t>(data.size() - pos)));
      body.append(data.substr(pos, n));
      bodyBytes_ += static_cast<int64_t>(n);
      remaining_ -= static_cast<int64_t>(n);
      pos += n;
      if (remaining_ == 0) chunk_ = Chunk::DataEnd;
      continue;
    }
    // Size lines, the CR LF after data and trailer lines are read whole.
    const size_t nl = data.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? data.size() : nl;
    line_.append(data.substr(pos, end - pos));
    pos = nl == std::string_view::npos ? data.size() : nl + 1;
    const size_t limit = chunk_ == Chunk::Trailer ? kMaxTrailerBytes : kMaxChunkLine;
    // Tested before the check for a missing LF, so a line that never ends fails instead of growing
    // with every call.
    if (line_.size() > limit) {
      Fail("chunk framing line too long");
      break;
    }
    // The partial line stays in line_ and the next call completes it.
    if (nl == std::string_view::npos) break;
    std::string_view line = line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (chunk_) {
      case Chunk::Size: {
        // Drops any chunk extension, so "1a;name=x" gives 26.
        std::string_view hex = Trim(line.substr(0, line.find(';')));
        int64_t size = 0;
        // Fifteen hex digits stay below 2^60, so size cannot overflow. Leading zeros count towards
        // the fifteen.
        bool ok = !hex.empty() && hex.size() <= 15;
        for (size_t i = 0; ok && i < hex.size(); ++i) {
          const int d = HexValue(hex[i]);
          ok = d >= 0;
          size = size * 16 + d;
        }
        if (!ok) {
          Fail("invalid chunk size");
          break;
        }
        remaining_ = size;
        // A chunk of size zero marks the end of the data, so Data is entered only with bytes to
        // copy.
        chunk_ = size == 0 ? Chunk::Trailer : Chunk::Data;
        line_.clear();
        break;
      }
      case Chunk::DataEnd:
        if (!line.empty()) {
          Fail("chunk data longer than its size");
          break;
        }
        chunk_ = Chunk::Size;
        line_.clear();
        break;
      case Chunk::Trailer:
        // Trailer fields are skipped, but counted against the limit.
        trailerBytes_ += line_.size();
        if (line.empty()) {
          state_ = State::Done;
        } else if (trailerBytes_ > kMaxTrailerBytes) {
          Fail("chunk trailer too large");
        }
        line_.clear();
        break;
      case Chunk::Data:
        break;
    }
  }
  return pos;
}

}  // namespace kq
