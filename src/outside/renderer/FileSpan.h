#pragma once
// Files read one after another as one stream, as a DVD title's VOB files
// hold one program stream cut at file-size limits.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kq {

struct SpanPiece {
  size_t part = 0;
  int64_t offset = 0;  // within the part
  int64_t bytes = 0;
  bool operator==(const SpanPiece&) const = default;
};

// The stream's length; parts of negative size count as empty.
int64_t SpanLength(const std::vector<int64_t>& sizes);

// Where the bytes [offset, offset + length) of the stream lie, part by
// part in order, cut at the stream's end; empty parts are passed over.
std::vector<SpanPiece> SpanPieces(const std::vector<int64_t>& sizes, int64_t offset, int64_t length);

}  // namespace kq
