/*
 * Gathers a title's subtitle units on a thread of its own and files them by stream and by
 * milliseconds into the title. Run reads the parts in chunks, feeds them to the gatherer sector by
 * sector and waits whenever it is too far ahead of playMs_. UnitAt may be called meanwhile, as the
 * mutex guards the maps.
 */
#include "outside/renderer/SubpictureReader_win.h"

#include <windows.h>

#include <algorithm>

#include "outside/renderer/DvdSubpictures.h"
#include "outside/renderer/DvdTitles.h"
#include "outside/renderer/LocalPaths_win.h"

namespace kq {

namespace {

constexpr int64_t kChunkBytes = 64 * kDvdSectorBytes;
constexpr int64_t kAheadMs = 60000;
constexpr DWORD kWaitMs = 100;

}  // namespace

void SubpictureReader::Start(const std::vector<std::wstring>& parts, const std::vector<SpanRun>& runs) {
  // The old thread must have ended first: it could still file units after the clearing, and
  // assigning to a joinable std::thread ends the program.
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& units : units_) units.clear();
  }
  stop_ = false;
  playMs_ = 0;
  thread_ = std::thread(&SubpictureReader::Run, this, parts, runs);
}

void SubpictureReader::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool SubpictureReader::UnitAt(int stream, int64_t ms, int64_t& startMs, std::string& bytes) const {
  if (stream < 0 || stream >= 32) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& units = units_[stream];
  // Finds the first unit after ms, so the one before it is wanted: with units at 1000 and 5000,
  // 4999 gives 1000.
  auto it = units.upper_bound(ms);
  if (it == units.begin()) return false;
  --it;
  startMs = it->first;
  bytes = it->second;
  return true;
}

void SubpictureReader::Run(std::vector<std::wstring> parts, std::vector<SpanRun> runs) {
  std::vector<HANDLE> files;
  std::vector<int64_t> sizes;
  for (const std::wstring& part : parts) {
    files.push_back(CreateFileW(part.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    sizes.push_back(files.back() == INVALID_HANDLE_VALUE ? 0 : FileSize(part));
  }
  if (runs.empty()) runs.push_back(SpanRun{0, SpanLength(sizes)});
  const int64_t length = RunsLength(runs);
  SubpictureGatherer gatherer;
  std::vector<SubpictureUnit> done;
  std::string chunk;
  for (int64_t at = 0; at < length && !stop_;) {
    // The time stamps count from the title's first navigation pack.
    const int64_t base = std::max<int64_t>(gatherer.FirstNavigationPts(), 0);
    // Time stamps run at 90 ticks a millisecond. The short sleeps let a stop or a jump in playing
    // time be noticed soon.
    while (!stop_ && gatherer.LatestPts() >= 0 && (gatherer.LatestPts() - base) / 90 > playMs_ + kAheadMs)
      Sleep(kWaitMs);
    chunk.clear();
    for (const SpanRun& run : RunPieces(runs, at, kChunkBytes))
      for (const SpanPiece& piece : SpanPieces(sizes, run.offset, run.bytes)) {
        const size_t was = chunk.size();
        chunk.resize(was + size_t(piece.bytes));
        LARGE_INTEGER to{};
        to.QuadPart = piece.offset;
        DWORD read = 0;
        if (!SetFilePointerEx(files[piece.part], to, nullptr, FILE_BEGIN) ||
            !ReadFile(files[piece.part], chunk.data() + was, DWORD(piece.bytes), &read, nullptr))
          read = 0;
        // Keeps only the bytes that were really read.
        chunk.resize(was + read);
      }
    if (chunk.empty()) break;
    at += kChunkBytes;
    done.clear();
    for (size_t s = 0; s < chunk.size(); s += size_t(kDvdSectorBytes))
      gatherer.Feed(std::string_view(chunk).substr(s, size_t(kDvdSectorBytes)), done);
    if (done.empty()) continue;
    // Asked again because this chunk may have held the first navigation pack.
    const int64_t origin = std::max<int64_t>(gatherer.FirstNavigationPts(), 0);
    std::lock_guard<std::mutex> lock(mutex_);
    // With an origin of 9000, a stamp of 99000 is filed at 1000 ms; stamps before the origin go to
    // 0.
    for (SubpictureUnit& u : done) units_[u.stream][std::max<int64_t>(u.pts - origin, 0) / 90] = std::move(u.bytes);
  }
  for (HANDLE f : files)
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

}  // namespace kq
