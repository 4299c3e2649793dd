// Loading a generated 100,000-entry M3U into the playlist and saving it in
// the own format, each against a real line read of the same file in the same
// build (natively and in the Windows build under Wine): the file in one read,
// lines found with memchr, each decoded from UTF-8 into the program's string
// type (one reused buffer). The load's phases are printed too.
// What a user waits for is timed in a fresh process each run (medians): the
// first load, a replace (Clear and load under the hold KQ.exe takes), the
// load through AddList, lists of relative lines and of half repeats, and the
// memory before a list is loaded against after it is cleared.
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
#include <psapi.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>
#include <fstream>
#endif

#include "BenchTable.h"
#include "Stats.h"

#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"
#include "playlist/SpareBuffer.h"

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

// Median wall-clock time of `runs` calls; *cpu gets the median CPU time.
// `untimed` runs before each call, outside the clock.
template <typename F, typename U = void (*)()>
double MedianOf(int runs, F f, double* cpu = nullptr, U untimed = [] {}) {
  std::vector<double> wall, used;
  for (int i = 0; i < runs; ++i) {
    untimed();
    const double c0 = CpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    wall.push_back(Ms(std::chrono::steady_clock::now() - t0));
    used.push_back(CpuMs() - c0);
  }
  if (cpu) *cpu = Median(used);
  return Median(wall);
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

// Private memory of the process in MB (committed on Windows, resident here).
double PrivateMb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof(m);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof(m))) return 0;
  // Wine leaves PrivateUsage at 0; the commit charge is the same figure.
  return static_cast<double>(m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage) / 1048576.0;
#else
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
#endif
}

// The line read of the timed rows.
size_t LineRead(const std::wstring& file, size_t* units = nullptr) {
  std::string bytes;
  if (!kq::ReadFileBytes(kq::HostPath(file), bytes)) return 0;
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
  if (units) *units = u;
  return n;
}

// One timed step in this fresh process; writes "ms cpu count [MB...]" to `out`.
int Child(const std::string& mode, const std::wstring& file, const std::string& out) {
  using namespace kq;
  double ms = 0, cpu = 0, mb0 = 0, mb1 = 0, mb2 = 0;
  long count = 0;
  auto timed = [&](auto f) {
    const double c0 = CpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    ms = Ms(std::chrono::steady_clock::now() - t0);
    cpu = CpuMs() - c0;
  };
  auto pl = std::make_unique<TPlayList>();
  if (mode == "read") {
    timed([&] { count = static_cast<long>(LineRead(file)); });
  } else if (mode == "load") {
    timed([&] { pl->AddFromM3U(file); });
  } else if (mode == "replace") {
    pl->AddFromM3U(file);
    timed([&] {
      const TSpareHold hold;
      pl->Clear();
      pl->AddFromM3U(file);
    });
  } else if (mode == "addlist") {
    const std::vector<std::wstring> files{file};
    timed([&] { pl->AddList(&files, -1); });
  } else if (mode == "memory") {
    // The heap's own start-up room is taken first, as any program has it.
    { TPlayList warm; warm.Count(); }
    mb0 = PrivateMb();
    pl->AddFromM3U(file);
    mb1 = PrivateMb();
    timed([&] { pl->Clear(); });
    mb2 = PrivateMb();
  } else {
    return 2;
  }
  if (mode != "read") count = pl->Count();
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return 1;
  std::fprintf(f, "%f %f %ld %f %f %f\n", ms, cpu, count, mb0, mb1, mb2);
  std::fclose(f);
  return 0;
}

struct TChildRun {
  double ms = 0, cpu = 0, mb0 = 0, mb1 = 0, mb2 = 0;
  long count = 0;
};

// Runs this program again as the child of `mode` and reads what it wrote.
bool RunChild(const std::string& self, const std::string& mode, const std::wstring& file, const std::string& out,
              TChildRun& r) {
  std::remove(out.c_str());
#ifdef _WIN32
  std::wstring cmd = L"\"" + kq::Utf8ToUtf16(self) + L"\" --child " + kq::Utf8ToUtf16(mode) + L" \"" + file + L"\" \"" +
                     kq::Utf8ToUtf16(out) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
#else
  const std::string f = kq::Utf16ToUtf8(file);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(self.c_str(), self.c_str(), "--child", mode.c_str(), f.c_str(), out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
#endif
  FILE* in = std::fopen(out.c_str(), "r");
  if (!in) return false;
  const bool ok = std::fscanf(in, "%lf %lf %ld %lf %lf %lf", &r.ms, &r.cpu, &r.count, &r.mb0, &r.mb1, &r.mb2) == 6;
  std::fclose(in);
  return ok;
}

std::string SelfPath(const char* argv0) {
#ifdef _WIN32
  (void)argv0;
  wchar_t buf[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return kq::Utf16ToUtf8(std::wstring(buf, n));
#else
  return std::filesystem::absolute(argv0).string();
#endif
}

// Medians of `runs` fresh processes.
struct TMedians {
  double ms = 0, cpu = 0, mb0 = 0, mb1 = 0, mb2 = 0;
  long count = 0;
  bool ok = false;
};

TMedians Fresh(int runs, const std::string& self, const std::string& mode, const std::wstring& file,
               const std::string& out) {
  std::vector<double> ms, cpu, mb0, mb1, mb2;
  TMedians m;
  for (int i = 0; i < runs; ++i) {
    TChildRun r;
    if (!RunChild(self, mode, file, out, r)) return m;
    ms.push_back(r.ms);
    cpu.push_back(r.cpu);
    mb0.push_back(r.mb0);
    mb1.push_back(r.mb1);
    mb2.push_back(r.mb2);
    m.count = r.count;
  }
  m.ms = Median(ms);
  m.cpu = Median(cpu);
  m.mb0 = Median(mb0);
  m.mb1 = Median(mb1);
  m.mb2 = Median(mb2);
  m.ok = true;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kq;
  if (argc == 5 && std::string(argv[1]) == "--child") return Child(argv[2], Utf8ToUtf16(argv[3]), argv[4]);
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
  const double plain = MedianOf(runs, [&] { lines = LineRead(m3u, &units); }, &plainCpu);
  // The load's phases, each on its own.
  std::string bytes;
  std::wstring decoded;
  const double readMs = MedianOf(runs, [&] { ReadFileBytes(HostPath(m3u), bytes); });
  const double decodeMs = MedianOf(runs, [&] { DecodePlaylistBytes(bytes, 0, decoded); });
  const double splitMs = MedianOf(runs, [&] { (void)SplitLineViews(decoded).size(); });
  // A marked list's way: the file read in pieces, counted, split and decoded.
  size_t pieceUnits = 0;
  const double piecesMs = MedianOf(runs, [&] {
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
    const double entMs = MedianOf(runs, [&] {
      for (int i = 0; i < kEntries; ++i) ents.push_back(std::make_unique<TPlayEntry>());
    }, nullptr, [&] { ents.clear(); });
    ents.clear();
    std::vector<std::wstring> strs;
    const double strMs = MedianOf(runs, [&] {
      for (int i = 0; i < kEntries; ++i) strs.emplace_back(50, L'x');
    }, nullptr, [&] { strs.clear(); });
    strs.clear();
    const std::vector<std::wstring_view> lv = SplitLineViews(decoded);
    uint64_t hsum = 0;
    const double hashMs = MedianOf(runs, [&] {
      for (const auto l : lv) hsum += PathKeyHash(l);
    });
    TPlayList typer;
    const double ftMs = MedianOf(runs, [&] {
      for (const auto l : lv) hsum += typer.GetFT(std::wstring(l), false);
    });
#ifdef _WIN32
    const double vaMs = MedianOf(runs, [&] {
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
  const double parseMs = MedianOf(runs, [&] {
    auto p = std::make_unique<TPlayList>();
    p->ParseM3U(decoded, m3u, false, L"");
    kept = std::move(p);
  }, nullptr, [&] { kept.reset(); });
  int32_t count = 0;
  const double load = MedianOf(runs, [&] {
    auto p = std::make_unique<TPlayList>();
    p->AddFromM3U(m3u);
    count = p->Count();
    kept = std::move(p);
  }, &loadCpu, [&] { kept.reset(); });
  TPlayList& pl = *kept;
  const double save = MedianOf(runs, [&] { pl.SaveToKQP(kqp); });
  std::printf("playlist (%s): %zu lines (%zu units), %d entries, warm, median of %d\n", build.c_str(), lines, units, count,
              runs);
  std::printf("  CPU time: load %.1f ms, line read %.1f ms\n", loadCpu, plainCpu);
  std::printf("  load phases: read %.1f ms, decode %.1f ms, split %.1f ms, parse and add %.1f ms\n", readMs,
              decodeMs, splitMs, parseMs);
  std::printf("  marked list read in pieces, counted and split into lines: %.1f ms (%zu)\n", piecesMs, pieceUnits);
#ifdef _WIN32
  BenchRow(("load 100,000-entry M3U vs line read, warm, " + build).c_str(), load, plain, "ms", "ratio<=3");
  BenchRow("load 100,000-entry M3U, warm, Windows build", load, plain, "ms", "below 1000");
#else
  // The goals are the Windows build's, the one users run; natively wide
  // characters take twice the room, and the C library hands the large
  // buffers back to the system between loads.
  BenchRow(("load 100,000-entry M3U vs line read, warm, " + build).c_str(), load, plain, "ms", "-");
#endif
  BenchRow(("save it as .kqp vs line read, " + build).c_str(), save, plain, "ms", "-");
  kept.reset();

  // The same entries as relative lines (beside the list), and a list whose
  // second half repeats its first.
  std::string rel = "#EXTM3U\r\n", dup = "#EXTM3U\r\n";
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i), half = std::to_string(i % (kEntries / 2));
    rel += "Artist " + std::to_string(i % 500) + "\\Album " + std::to_string(i % 37) + "\\" + n + " Song.mp3\r\n";
    dup += "C:\\Music\\Artist " + std::to_string(i % 500) + "\\" + half + " Song.mp3\r\n";
  }
  const std::wstring relM3u = ProgramPath(tmp / "relative.m3u"), dupM3u = ProgramPath(tmp / "repeats.m3u");
  if (!WriteFileBytes(HostPath(relM3u), rel) || !WriteFileBytes(HostPath(dupM3u), dup)) return 1;
  const std::string self = SelfPath(argv[0]), out = (tmp / "child.txt").string();
  const TMedians coldRead = Fresh(runs, self, "read", m3u, out), cold = Fresh(runs, self, "load", m3u, out),
                 replace = Fresh(runs, self, "replace", m3u, out), addList = Fresh(runs, self, "addlist", m3u, out),
                 relRead = Fresh(runs, self, "read", relM3u, out), relLoad = Fresh(runs, self, "load", relM3u, out),
                 dupLoad = Fresh(runs, self, "load", dupM3u, out), memory = Fresh(runs, self, "memory", m3u, out);
  if (!coldRead.ok || !cold.ok || !replace.ok || !addList.ok || !relRead.ok || !relLoad.ok || !dupLoad.ok ||
      !memory.ok) {
    std::printf("playlist: a fresh process failed\n");
    return 1;
  }
  std::printf("fresh process each, median of %d: line read %.1f ms, first load %.1f ms (CPU %.1f ms, %ld entries), "
              "replace %.1f ms, AddList %.1f ms (%ld)\n",
              runs, coldRead.ms, cold.ms, cold.cpu, cold.count, replace.ms, addList.ms, addList.count);
  std::printf("  relative lines %.1f ms (%ld), half repeats %.1f ms (%ld entries)\n", relLoad.ms, relLoad.count,
              dupLoad.ms, dupLoad.count);
  std::printf("  private memory: before %.1f MB, loaded %.1f MB, cleared %.1f MB (clear %.1f ms)\n", memory.mb0,
              memory.mb1, memory.mb2, memory.ms);
#ifdef _WIN32
  const char* const firstGoal = "ratio<=3";
  const char* const below1000 = "below 1000";
  const char* const below1500 = "below 1500";
  const char* const memGoal = "within 10%";
#else
  const char* const firstGoal = "-";
  const char* const below1000 = "-";
  const char* const below1500 = "-";
  const char* const memGoal = "-";
#endif
  BenchRow(("first load 100k M3U, fresh process, vs line read, " + build).c_str(), cold.ms, coldRead.ms, "ms",
           firstGoal);
  BenchRow(("first load 100k M3U, fresh process, " + build).c_str(), cold.ms, 0, "ms", below1000);
  BenchRow(("replace 100k M3U (Clear + load), " + build).c_str(), replace.ms, 0, "ms", below1500);
  BenchRow(("AddList 100k M3U, fresh process, " + build).c_str(), addList.ms, coldRead.ms, "ms", "-");
  BenchRow(("100k M3U of relative lines vs its line read, " + build).c_str(), relLoad.ms, relRead.ms, "ms", "-");
  BenchRow(("100k M3U, half the lines repeats, " + build).c_str(), dupLoad.ms, 0, "ms", below1500);
  BenchRow(("private MB after a 100k list cleared vs before, " + build).c_str(), memory.mb2, memory.mb0, "MB", memGoal);
  std::filesystem::remove_all(tmp);
  return count == kEntries && cold.count == kEntries && dupLoad.count == kEntries / 2 ? 0 : 1;
}
