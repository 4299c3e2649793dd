// Time from the open call to the first sound for a network stream from the
// local test server against the same MP3 opened as a local file, both through
// the renderer library, alternately; the median of each. "First sound" is
// the moment the position starts to move: the clock runs once the audio
// renderer plays.
// With a paced stream's address (no burst), its open to the first sound
// against the library's pre-buffer.
//   StreamBench <stream address> <local file> [runs] [paced stream address]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "LibraryBench.h"

namespace {

constexpr double kGiveUpMs = 30000;
// The sound the library awaits before a stream plays, by default.
constexpr double kPrebufferMs = 1000;

double OpenToSound(const LibraryBench& bench, const std::wstring& name) {
  const double elapsed = bench.OpenToMoving(name, kGiveUpMs);
  bench.Lib.System_CleanUp();
  return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: StreamBench <stream address> <local file> [runs]\n");
    return 2;
  }
  const std::wstring stream = argv[1], file = argv[2];
  const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 7;
  const std::wstring paced = argc > 4 ? argv[4] : L"";
  LibraryBench bench(400, 300);
  if (!bench.Start()) return 1;
  OpenToSound(bench, file);  // unmeasured: warms the file cache and GStreamer
  OpenToSound(bench, stream);
  std::vector<double> local, net, slow;
  for (int i = 0; i < runs; ++i) {
    local.push_back(OpenToSound(bench, file));
    net.push_back(OpenToSound(bench, stream));
    if (!paced.empty()) slow.push_back(OpenToSound(bench, paced));
  }
  const bool failed = std::count(local.begin(), local.end(), -1.0) + std::count(net.begin(), net.end(), -1.0) +
                          std::count(slow.begin(), slow.end(), -1.0) > 0;
  std::printf("stream open to first sound (ms):");
  for (double t : net) std::printf(" %.0f", t);
  if (!slow.empty()) {
    std::printf("\npaced stream open to first sound (ms):");
    for (double t : slow) std::printf(" %.0f", t);
  }
  std::printf("\nlocal file open to first sound (ms):");
  for (double t : local) std::printf(" %.0f", t);
  std::printf("\n");
  if (failed) {
    std::fprintf(stderr, "StreamBench: an open did not reach its first sound\n");
    return 1;
  }
  BenchRow("stream open to first sound vs same MP3 file", Median(net), Median(local), "ms", "ratio<=1.5");
  if (!slow.empty())
    BenchRow("paced stream open to first sound vs pre-buffer", Median(slow), kPrebufferMs, "ms", "plus<=300");
  return 0;
}
