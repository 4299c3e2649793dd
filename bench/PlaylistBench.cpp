// Loading a generated 100,000-entry M3U into the playlist and saving it in
// the own format, each against a real line read of the same file in the same
// build (natively and in the Windows build under Wine): the file in one read,
// lines found with memchr, each decoded from UTF-8 into the program's string
// type (one reused buffer). The load's phases are printed too.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

#include "BenchTable.h"

#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the process (user and system), which a loaded machine
// distorts less than the wall clock.
double CpuMs() {
#ifdef _WIN32
  FILETIME c, e, k, u;
  if (!GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u)) return 0;
  auto v = [](const FILETIME& f) { return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e4; };
  return v(k) + v(u);
#else
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#endif
}

// Best wall-clock time of `runs` calls; *cpu gets the best CPU time.
// `untimed` runs before each call, outside the clock.
template <typename F, typename U = void (*)()>
double Best(int runs, F f, double* cpu = nullptr, U untimed = [] {}) {
  double best = 1e300, bestCpu = 1e300;
  for (int i = 0; i < runs; ++i) {
    untimed();
    const double c0 = CpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, Ms(std::chrono::steady_clock::now() - t0));
    bestCpu = std::min(bestCpu, CpuMs() - c0);
  }
  if (cpu) *cpu = bestCpu;
  return best;
}

std::wstring ProgramPath(const std::filesystem::path& p) {
  std::wstring w = kq::Utf8ToUtf16(p.string());
  for (auto& c : w) {
    if (c == L'/') c = L'\\';
  }
  return w;
}

// One line's UTF-8 into `out`, reusing its buffer; ASCII is copied unit by
// unit, anything else goes through the program's decoder.
void DecodeLine(std::string_view bytes, std::wstring& out) {
  out.resize(bytes.size());
  for (size_t k = 0; k < bytes.size(); ++k) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b >= 0x80) {
      out = kq::Utf8ToUtf16(bytes);
      return;
    }
    out[k] = static_cast<wchar_t>(b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kq;
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
#ifdef _WIN32
  const std::string build = "Windows build";
#else
  const std::string build = "native";
#endif
  constexpr int kEntries = 100000;
  const auto tmp = std::filesystem::temp_directory_path() / "kq-playlist-bench";
  std::filesystem::create_directories(tmp);
  const std::wstring m3u = ProgramPath(tmp / "big.m3u"), kqp = ProgramPath(tmp / "big.kqp");
  std::string text = "\xEF\xBB\xBF#EXTM3U\r\n";
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    text += "#EXTINF:" + std::to_string(180 + i % 120) + ",Artist " + std::to_string(i % 500) + " - Song " + n +
            "\r\nC:\\Music\\Artist " + std::to_string(i % 500) + "\\Album " + std::to_string(i % 37) + "\\" + n +
            " Song.mp3\r\n";
  }
  if (!WriteFileBytes(HostPath(m3u), text)) return 1;

  size_t lines = 0, units = 0;
  double plainCpu = 0, loadCpu = 0;
  const double plain = Best(runs, [&] {
    std::string bytes;
    if (!ReadFileBytes(HostPath(m3u), bytes)) return;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) p += 3;
    std::wstring line;
    size_t n = 0, u = 0;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!nl) nl = end;
      size_t len = static_cast<size_t>(nl - p);
      if (len > 0 && p[len - 1] == '\r') --len;
      DecodeLine(std::string_view(p, len), line);
      u += line.size();
      ++n;
      p = nl + 1;
    }
    lines = n;
    units = u;
  }, &plainCpu);
  // The load's phases, each on its own.
  std::string bytes;
  std::wstring decoded;
  const double readMs = Best(runs, [&] { ReadFileBytes(HostPath(m3u), bytes); });
  const double decodeMs = Best(runs, [&] { DecodePlaylistBytes(bytes, 0, decoded); });
  const double splitMs = Best(runs, [&] { (void)SplitLineViews(decoded).size(); });
  // A marked list's way: the file read in pieces, counted, split and decoded.
  size_t pieceUnits = 0;
  const double piecesMs = Best(runs, [&] {
    TUtf8Lines marked;
    if (!marked.OpenFile(HostPath(m3u))) return;
    std::wstring_view l;
    size_t u = marked.Candidates();
    while (marked.Next(l)) u += l.size();
    pieceUnits = u;
  });
  // KQ_BENCH_DETAIL=1: what the parts of an entry cost on their own.
  if (getenv("KQ_BENCH_DETAIL")) {
    std::vector<std::unique_ptr<TPlayEntry>> ents;
    const double entMs = Best(runs, [&] {
      for (int i = 0; i < kEntries; ++i) ents.push_back(std::make_unique<TPlayEntry>());
    }, nullptr, [&] { ents.clear(); });
    ents.clear();
    std::vector<std::wstring> strs;
    const double strMs = Best(runs, [&] {
      for (int i = 0; i < kEntries; ++i) strs.emplace_back(50, L'x');
    }, nullptr, [&] { strs.clear(); });
    strs.clear();
    const std::vector<std::wstring_view> lv = SplitLineViews(decoded);
    uint64_t hsum = 0;
    const double hashMs = Best(runs, [&] {
      for (const auto l : lv) hsum += PathKeyHash(l);
    });
    TPlayList typer;
    const double ftMs = Best(runs, [&] {
      for (const auto l : lv) hsum += typer.GetFT(std::wstring(l), false);
    });
#ifdef _WIN32
    const double vaMs = Best(runs, [&] {
      const size_t n = sizeof(TPlayEntry) * kEntries;
      void* m = VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      std::memset(m, 1, n);
      VirtualFree(m, 0, MEM_RELEASE);
    });
    std::printf("  detail: fresh memory for the entries (VirtualAlloc, touched) %.1f ms\n", vaMs);
#endif
    std::printf("  detail: 100k %zu-byte entries %.1f ms, 100k 50-unit strings %.1f ms\n", sizeof(TPlayEntry), entMs,
                strMs);
    std::printf("  detail: for every line, key hash %.1f ms, type %.1f ms (%llu)\n", hashMs, ftMs,
                static_cast<unsigned long long>(hsum & 1));
  }
  // A load ends when the list holds its entries: freeing them is not timed.
  std::unique_ptr<TPlayList> kept;
  const double parseMs = Best(runs, [&] {
    auto p = std::make_unique<TPlayList>();
    p->ParseM3U(decoded, m3u, false, L"");
    kept = std::move(p);
  }, nullptr, [&] { kept.reset(); });
  int32_t count = 0;
  const double load = Best(runs, [&] {
    auto p = std::make_unique<TPlayList>();
    p->AddFromM3U(m3u);
    count = p->Count();
    kept = std::move(p);
  }, &loadCpu, [&] { kept.reset(); });
  TPlayList& pl = *kept;
  const double save = Best(runs, [&] { pl.SaveToKQP(kqp); });
  std::printf("playlist (%s): %zu lines (%zu units), %d entries, best of %d\n", build.c_str(), lines, units, count,
              runs);
  std::printf("  CPU time: load %.1f ms, line read %.1f ms\n", loadCpu, plainCpu);
  std::printf("  load phases: read %.1f ms, decode %.1f ms, split %.1f ms, parse and add %.1f ms\n", readMs,
              decodeMs, splitMs, parseMs);
  std::printf("  marked list read in pieces, counted and split into lines: %.1f ms (%zu)\n", piecesMs, pieceUnits);
#ifdef _WIN32
  BenchRow(("load 100,000-entry M3U vs line read, " + build).c_str(), load, plain, "ms", "ratio<=3");
  BenchRow("load 100,000-entry M3U, Windows build", load, plain, "ms", "below 1000");
#else
  // The goals are the Windows build's, the one users run; natively wide
  // characters take twice the room, and the C library hands the large
  // buffers back to the system between loads.
  BenchRow(("load 100,000-entry M3U vs line read, " + build).c_str(), load, plain, "ms", "-");
#endif
  BenchRow(("save it as .kqp vs line read, " + build).c_str(), save, plain, "ms", "-");
  std::filesystem::remove_all(tmp);
  return count == kEntries ? 0 : 1;
}
