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

// A run of the stream's bytes: a title's cells read out of its title set.
struct SpanRun {
  int64_t offset = 0;
  int64_t bytes = 0;
  bool operator==(const SpanRun&) const = default;
};

int64_t RunsLength(const std::vector<SpanRun>& runs);

// The runs laid end to end as a stream of their own: where its bytes
// [offset, offset + length) lie in the whole stream, in order, cut at the
// last run's end. Runs of no bytes are passed over.
std::vector<SpanRun> RunPieces(const std::vector<SpanRun>& runs, int64_t offset, int64_t length);

}  // namespace kq
