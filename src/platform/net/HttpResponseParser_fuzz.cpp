// Any bytes, split anywhere, must parse without fault, and the body must
// never run past a declared length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/net/HttpResponseParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the piece size and whether the request was HEAD.
  const size_t piece = (data[0] & 0x7F) + 1;
  const bool head = (data[0] & 0x80) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  kq::HttpResponseParser p(head);
  std::string body;
  for (size_t i = 0; i < bytes.size(); i += piece) {
    if (p.Feed(bytes.substr(i, piece), body) != kq::HttpResponseParser::State::Body &&
        p.state() != kq::HttpResponseParser::State::Head)
      break;
  }
  p.FinishAtClose();
  if (static_cast<int64_t>(body.size()) != p.bodyBytes()) std::abort();
  if (!p.chunked() && p.contentLength() >= 0 && p.bodyBytes() > p.contentLength()) std::abort();
  if (head && !body.empty()) std::abort();
  return 0;
}
