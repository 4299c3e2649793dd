// Time to download one body with our HTTP client, best of several runs; the
// body is counted and dropped, as curl -o /dev/null does.
//   HttpDownloadBench URL CA-BUNDLE [RUNS] [warm]
// With "warm" the program first warms TLS as KQ.exe does at its start and
// waits for that to end before the clock starts (a user's first fetch comes
// after the start); without it the first fetch loads the TLS libraries and
// makes the context inside the clock.
// Prints "seconds=<best> bytes=<size> cpu=<CPU seconds of that run>", and
// with "warm" also "warmup=<seconds the warm-up took>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/HttpClient.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: HttpDownloadBench URL CA-BUNDLE [RUNS] [warm]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 5;
  const bool warm = argc > 4 && std::wstring(argv[4]) == L"warm";
  kq::HttpClient client;
  client.options.caBundle = argv[2];
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  auto seconds = [&](LARGE_INTEGER a, LARGE_INTEGER b) {
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(freq.QuadPart);
  };
  double warmUp = 0;
  if (warm) {
    LARGE_INTEGER w0, w1;
    QueryPerformanceCounter(&w0);
    kq::StartTlsWarmUp(client.options);
    kq::FinishTlsWarmUp();
    QueryPerformanceCounter(&w1);
    warmUp = seconds(w0, w1);
  }
  int64_t bytes = 0;
  client.events.onBody = [&](std::string_view b) {
    bytes += static_cast<int64_t>(b.size());
    return true;
  };
  double best = 1e30, bestCpu = 0;
  auto cpu = [] {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto s = [](FILETIME f) { return (double(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7; };
    return s(k) + s(u);
  };
  for (int i = 0; i < runs; ++i) {
    bytes = 0;
    LARGE_INTEGER t0, t1;
    const double c0 = cpu();
    QueryPerformanceCounter(&t0);
    const kq::HttpResponse r = client.Get(argv[1]);
    QueryPerformanceCounter(&t1);
    if (!r.Ok()) {
      std::fprintf(stderr, "download failed: status %d, %ls\n", r.status, r.message.c_str());
      return 1;
    }
    const double c1 = cpu();
    const double t = seconds(t0, t1);
    if (t < best) {
      best = t;
      bestCpu = c1 - c0;
    }
  }
  std::printf("seconds=%.4f bytes=%lld cpu=%.4f", best, static_cast<long long>(bytes), bestCpu);
  if (warm) std::printf(" warmup=%.4f", warmUp);
  std::printf("\n");
  return 0;
}
