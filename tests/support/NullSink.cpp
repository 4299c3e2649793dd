#include "support/NullSink.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kq::test {

bool StartUnixShell(const std::string& line) {
  std::wstring cmd = L"/bin/sh -c \"" + std::wstring(line.begin(), line.end()) + L"\"";
  // The shell gets the null device for its standard handles: given ours, the
  // test program's own output after the start was lost under Wine.
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                           0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  if (nul != INVALID_HANDLE_VALUE) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
  }
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, nul != INVALID_HANDLE_VALUE, 0, nullptr, nullptr, &si, &pi);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

namespace {

std::wstring WinePath(const std::string& unixPath) {
  std::wstring w = L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
  for (wchar_t& c : w) c = c == L'/' ? L'\\' : c;
  return w;
}

}  // namespace

NullSinkRecording::NullSinkRecording(int seconds)
    : seconds_(seconds), base_("/tmp/kq-null-sink-" + std::to_string(GetCurrentProcessId())) {
  const std::string length = std::to_string(seconds * 44100 * 4);
  // `timeout` guards a recorder that never gets going; the file appears
  // under its final name only once complete.
  started_ = StartUnixShell("timeout " + std::to_string(seconds + 20) +
                            " parec -d null.monitor --format=s16le --rate=44100 --channels=2 | head -c " + length +
                            " >" + base_ + ".raw; mv " + base_ + ".raw " + base_ + ".done");
}

bool NullSinkRecording::Running() const {
  if (!started_) return false;
  WIN32_FILE_ATTRIBUTE_DATA a{};
  const std::wstring raw = WinePath(base_ + ".raw"), done = WinePath(base_ + ".done");
  if (GetFileAttributesExW(raw.c_str(), GetFileExInfoStandard, &a) && (a.nFileSizeLow || a.nFileSizeHigh)) return true;
  return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<int16_t> NullSinkRecording::Finish() {
  if (!started_) return {};
  started_ = false;
  const std::wstring done = WinePath(base_ + ".done");
  for (int waited = 0; waited < (seconds_ + 30) * 10 && !std::filesystem::exists(done); ++waited) Sleep(100);
  std::ifstream in(std::filesystem::path(done), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileW(done.c_str());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::vector<int16_t> RecordNullSink(int seconds) { return NullSinkRecording(seconds).Finish(); }

double LevelDbfs(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t v : samples) sum += static_cast<double>(v) * v;
  if (samples.empty() || sum == 0) return -200;
  return 20 * std::log10(std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0);
}

double ToneHz(const std::vector<int16_t>& stereo) {
  // Periods between rising edges, each from below -1000 to above +1000 so
  // the noise of a silent stretch makes none. Their middle is taken: a gap
  // the sound server fills on a loaded machine stretches one period only.
  std::vector<size_t> periods;
  bool low = false;
  size_t last = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) {
    if (stereo[i] < -1000) low = true;
    if (low && stereo[i] > 1000) {
      low = false;
      if (last) periods.push_back((i - last) / 2);
      last = i;
    }
  }
  if (periods.size() < 50) return 0.0;
  std::nth_element(periods.begin(), periods.begin() + static_cast<ptrdiff_t>(periods.size() / 2), periods.end());
  // Whole-sample periods round the pitch: the mean of those next to the
  // middle one keeps the fraction.
  const size_t mid = periods[periods.size() / 2];
  double sum = 0;
  int n = 0;
  for (size_t p : periods)
    if (p + 1 >= mid && p <= mid + 1) sum += static_cast<double>(p), ++n;
  return 44100.0 / (sum / n);
}

}  // namespace kq::test
