// The running player's counter: the first process named "KQ.exe", as the
// caption's CPU figure has always measured.
#include <windows.h>
#include <tlhelp32.h>

#include "core/CpuUsage.h"
#include "core/Log.h"
#include "platform/TextCase.h"

namespace kq {
namespace {

// Joins the two 32-bit halves; the high part is widened before the shift, which would otherwise
// lose it.
uint64_t Hns(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Owns the process handle and closes it when destroyed; copying is forbidden because two owners
// would close it twice.
class ProcessTimes final : public ICpuTimesSource {
 public:
  explicit ProcessTimes(HANDLE process) : process_(process) {}
  ~ProcessTimes() override { CloseHandle(process_); }
  ProcessTimes(const ProcessTimes&) = delete;
  ProcessTimes& operator=(const ProcessTimes&) = delete;

  bool Times(uint64_t& kernel, uint64_t& user) override {
    FILETIME created, exited, k, u;
    if (!GetProcessTimes(process_, &created, &exited, &k, &u)) return false;
    kernel = Hns(k);
    user = Hns(u);
    return true;
  }
  uint32_t TickCount() override { return GetTickCount(); }
  int Processors() override {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<int>(static_cast<uint16_t>(info.dwNumberOfProcessors));
  }

 private:
  HANDLE process_;
};

// Returns the id of the first match in the snapshot, or 0 for none or when the snapshot fails.
DWORD FindProcess(const wchar_t* exeName) {
  const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  DWORD id = 0;
  for (BOOL ok = Process32FirstW(snap, &entry); ok; ok = Process32NextW(snap, &entry)) {
    if (SameText(entry.szExeFile, exeName)) {
      id = entry.th32ProcessID;
      break;
    }
  }
  CloseHandle(snap);
  return id;
}

// Null while nothing is watched, which makes GetCPUUsageText return an empty text.
std::unique_ptr<TCpuUsageSampler> gCounter;

}  // namespace

void CPU_StartWatch() {
  LogWrite(L"CPU_StartWatch");
  // A restart drops the old counter first, so a failure below leaves none instead of an outdated
  // one.
  gCounter.reset();
  const DWORD id = FindProcess(L"KQ.exe");
  if (id == 0) return;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return;
  // The handle now belongs to ProcessTimes. If Create cannot read the times, it returns null and
  // the source it destroys closes the handle.
  gCounter = TCpuUsageSampler::Create(std::make_unique<ProcessTimes>(process));
}

std::wstring GetCPUUsageText() { return gCounter ? gCounter->Text() : std::wstring(); }

void CPU_FinishWatch() {
  if (!gCounter) return;
  LogWrite(L"CPU_FinishWatch");
  gCounter.reset();
}

}  // namespace kq
