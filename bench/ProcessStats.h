#pragma once
// CPU time, resident memory and threads of a process, for the benchmarks.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include "BenchClock.h"

// Seconds of CPU (user + kernel) the process has used so far.
inline double CpuSeconds(HANDLE process) {
  FILETIME c, e, k, u;
  if (!GetProcessTimes(process, &c, &e, &k, &u)) return 0;
  auto s = [](FILETIME f) { return (double(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7; };
  return s(k) + s(u);
}

// Percent of one core the process uses over the next `seconds`, while the
// caller's `pump` runs (the caller's own messages, when it is the process).
template <typename Pump>
double CpuPercent(HANDLE process, double seconds, Pump pump) {
  const double c0 = CpuSeconds(process), t0 = NowMs();
  while (NowMs() - t0 < seconds * 1000) {
    pump();
    Sleep(20);
  }
  return 100.0 * (CpuSeconds(process) - c0) / ((NowMs() - t0) / 1000.0);
}

inline double CpuPercent(HANDLE process, double seconds) {
  return CpuPercent(process, seconds, [] {});
}

// Working set in MB.
inline double ResidentMb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS m{};
  m.cb = sizeof(m);
  if (!GetProcessMemoryInfo(process, &m, sizeof(m))) return 0;
  return double(m.WorkingSetSize) / 1048576.0;
}

inline int ThreadCount(DWORD pid) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 te{};
  te.dwSize = sizeof(te);
  int n = 0;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
    if (te.th32OwnerProcessID == pid) ++n;
  CloseHandle(snap);
  return n;
}

// The seconds a CPU figure is taken over: 20, or KQ_BENCH_CPU_SECONDS.
inline double CpuWindowSeconds() {
  wchar_t v[32];
  if (GetEnvironmentVariableW(L"KQ_BENCH_CPU_SECONDS", v, 32)) {
    const double s = _wtof(v);
    if (s > 0) return s;
  }
  return 20;
}
