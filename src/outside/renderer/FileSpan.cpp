#include "outside/renderer/FileSpan.h"

#include <algorithm>

namespace kq {

namespace {

// Pieces of sizes sizeOf(0..count-1) laid end to end: take(i, within, n)
// for each that holds bytes of [offset, offset + length); negative sizes
// count as empty.
template <class SizeOf, class Take>
void Walk(size_t count, SizeOf sizeOf, int64_t offset, int64_t length, Take take) {
  if (offset < 0 || length <= 0) return;
  int64_t start = 0;  // of piece i in the whole
  for (size_t i = 0; i < count && length > 0; ++i) {
    const int64_t size = std::max<int64_t>(sizeOf(i), 0);
    if (offset < start + size) {
      const int64_t within = offset - start;
      const int64_t n = std::min(length, size - within);
      take(i, within, n);
      offset += n;
      length -= n;
    }
    start += size;
  }
}

}  // namespace

int64_t SpanLength(const std::vector<int64_t>& sizes) {
  int64_t total = 0;
  for (int64_t s : sizes) total += std::max<int64_t>(s, 0);
  return total;
}

std::vector<SpanPiece> SpanPieces(const std::vector<int64_t>& sizes, int64_t offset, int64_t length) {
  std::vector<SpanPiece> pieces;
  Walk(
      sizes.size(), [&](size_t i) { return sizes[i]; }, offset, length,
      [&](size_t i, int64_t within, int64_t n) { pieces.push_back(SpanPiece{i, within, n}); });
  return pieces;
}

int64_t RunsLength(const std::vector<SpanRun>& runs) {
  int64_t total = 0;
  for (const SpanRun& r : runs) total += std::max<int64_t>(r.bytes, 0);
  return total;
}

std::vector<SpanRun> RunPieces(const std::vector<SpanRun>& runs, int64_t offset, int64_t length) {
  std::vector<SpanRun> pieces;
  Walk(
      runs.size(), [&](size_t i) { return runs[i].bytes; }, offset, length,
      [&](size_t i, int64_t within, int64_t n) { pieces.push_back(SpanRun{runs[i].offset + within, n}); });
  return pieces;
}

}  // namespace kq
