#pragma once
// Reads one HTTP/1.x response from a byte stream fed in pieces of any size:
// status line, headers, and the body framed by Content-Length, chunked
// transfer coding or the end of the connection. Interim 1xx answers are
// skipped. Limits keep a hostile server from growing memory without bound.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/HttpMessage.h"

namespace kq {

class HttpResponseParser {
 public:
  enum class State { Head, Body, Done, Error };

  // A response to HEAD has no body whatever its headers say.
  explicit HttpResponseParser(bool headRequest = false) : head_(headRequest) {}

  // Consumes bytes; decoded body bytes are appended to body. Returns the state
  // afterwards. Bytes after the end of the response are ignored.
  State Feed(std::string_view data, std::string& body);
  // The connection ended: completes a body that runs to the close, else the
  // response was cut short (Error).
  State FinishAtClose();

  State state() const { return state_; }
  bool HeadersDone() const { return state_ == State::Body || state_ == State::Done; }
  const std::string& error() const { return error_; }

  int status() const { return status_; }
  const std::string& reason() const { return reason_; }
  const HttpHeaders& headers() const { return headers_; }
  // Declared body length; -1 when chunked or delimited by the close.
  int64_t contentLength() const { return contentLength_; }
  bool chunked() const { return chunked_; }
  int64_t bodyBytes() const { return bodyBytes_; }

  static constexpr size_t kMaxHeadBytes = 64 * 1024;
  static constexpr size_t kMaxHeaders = 200;

 private:
  enum class Body { None, Length, Chunked, UntilClose };
  enum class Chunk { Size, Data, DataEnd, Trailer };

  State Fail(std::string message);
  bool ParseHead();
  bool ParseStatusLine(std::string_view line);
  bool ParseHeaderLine(std::string_view line);
  bool StartBody();
  size_t FeedChunked(std::string_view data, std::string& body);

  bool head_;
  State state_ = State::Head;
  std::string error_;
  std::string headBuf_;
  size_t headScanned_ = 0;
  int status_ = 0;
  std::string reason_;
  HttpHeaders headers_;
  int64_t contentLength_ = -1;
  bool chunked_ = false;
  Body body_ = Body::None;
  int64_t remaining_ = 0;
  int64_t bodyBytes_ = 0;
  Chunk chunk_ = Chunk::Size;
  std::string line_;
  size_t trailerBytes_ = 0;
};

}  // namespace kq
