#include "outside/renderer/FileSpan.h"

#include <algorithm>

namespace kq {

int64_t SpanLength(const std::vector<int64_t>& sizes) {
  int64_t total = 0;
  for (int64_t s : sizes) total += std::max<int64_t>(s, 0);
  return total;
}

std::vector<SpanPiece> SpanPieces(const std::vector<int64_t>& sizes, int64_t offset, int64_t length) {
  std::vector<SpanPiece> pieces;
  if (offset < 0 || length <= 0) return pieces;
  int64_t start = 0;  // of the part in the stream
  for (size_t i = 0; i < sizes.size() && length > 0; ++i) {
    const int64_t size = std::max<int64_t>(sizes[i], 0);
    if (offset < start + size) {
      const int64_t within = offset - start;
      const int64_t n = std::min(length, size - within);
      pieces.push_back(SpanPiece{i, within, n});
      offset += n;
      length -= n;
    }
    start += size;
  }
  return pieces;
}

}  // namespace kq
