// Linked into every Windows test program. Under Wine a test's output goes to
// a file (tools/wine-run), which the C runtime buffers: a program killed or
// faulting lost all it had printed. Unbuffered, what a test printed is kept,
// and a run that printed nothing at all is one whose program never started.
#include <cstdio>

namespace {

[[maybe_unused]] const int kUnbuffered = [] {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  return 0;
}();

}  // namespace
