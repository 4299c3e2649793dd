// Loading a generated 100,000-entry M3U into the playlist and saving it in
// the own format, each against a plain line read of the same file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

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

int main() {
  using namespace kq;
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
  const double plain = Best(5, [&] {
    std::string bytes;
    ReadFileBytes(HostPath(m3u), bytes);
    lines = SplitLines(Utf8ToUtf16(std::string_view(bytes).substr(3))).size();
  });
  int32_t count = 0;
  TPlayList pl;
  const double load = Best(5, [&] {
    TPlayList p;
    p.AddFromM3U(m3u);
    count = p.Count();
  });
  pl.AddFromM3U(m3u);
  const double save = Best(5, [&] { pl.SaveToKQP(kqp); });
  std::printf("playlist: %zu lines, %d entries\n", lines, count);
  std::printf("  plain line read      %8.1f ms\n", plain);
  std::printf("  load M3U             %8.1f ms  (%.2fx)\n", load, load / plain);
  std::printf("  save as .kqp         %8.1f ms  (%.2fx)\n", save, save / plain);
  std::filesystem::remove_all(tmp);
  return count == kEntries ? 0 : 1;
}
