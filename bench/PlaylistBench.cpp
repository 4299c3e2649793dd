// Loading a generated 100,000-entry M3U into the playlist and saving it in
// the own format, each against a real line read of the same file (getline
// into one buffer, nothing converted), in the same build: natively and in the
// Windows build under Wine.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchTable.h"

#include "core/FsPath.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <typename F>
double Best(int runs, F f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, Ms(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

std::wstring ProgramPath(const std::filesystem::path& p) {
  std::wstring w = kq::Utf8ToUtf16(p.string());
  for (auto& c : w) {
    if (c == L'/') c = L'\\';
  }
  return w;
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

  size_t lines = 0;
  const double plain = Best(runs, [&] {
    std::ifstream in(tmp / "big.m3u", std::ios::binary);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) ++n;
    lines = n;
  });
  int32_t count = 0;
  TPlayList pl;
  const double load = Best(runs, [&] {
    TPlayList p;
    p.AddFromM3U(m3u);
    count = p.Count();
  });
  pl.AddFromM3U(m3u);
  const double save = Best(runs, [&] { pl.SaveToKQP(kqp); });
  std::printf("playlist (%s): %zu lines, %d entries, best of %d\n", build.c_str(), lines, count, runs);
  BenchRow(("load 100,000-entry M3U vs line read, " + build).c_str(), load, plain, "ms", "ratio<=3");
#ifdef _WIN32
  BenchRow("load 100,000-entry M3U, Windows build", load, plain, "ms", "below 1000");
#endif
  BenchRow(("save it as .kqp vs line read, " + build).c_str(), save, plain, "ms", "-");
  std::filesystem::remove_all(tmp);
  return count == kEntries ? 0 : 1;
}
