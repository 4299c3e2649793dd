// A checking operator new/delete for hunting double deletes and writes
// after delete in the Windows programs, where no sanitizer runs. Built in
// only with -DKQ_HEAP_CHECK=ON; reports go to the file named by the
// environment variable KQ_HEAP_CHECK (nothing is reported without it).
//
// Every block carries a header; a deleted block stays in quarantine, filled
// with a pattern and with the deleting stack in its header, until enough
// newer deletes push it out. A second delete of a quarantined block, a delete
// of a pointer never handed out, and a changed pattern at release are
// reported with the stacks as module-relative addresses (addr2line -e
// MODULE.debug 0x<image base + offset>).
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr unsigned kLive = 0xA11C0DEu;
constexpr unsigned kDead = 0xDEADF4EEu;
constexpr int kFrames = 10;
constexpr size_t kQuarantine = 1 << 15;

struct alignas(16) Header {
  unsigned magic;
  unsigned pad;
  size_t size;
  void* freedBy[kFrames];
};

SRWLOCK lock = SRWLOCK_INIT;
SRWLOCK writeLock = SRWLOCK_INIT;
Header* quarantine[kQuarantine];
size_t next = 0;
HANDLE out = INVALID_HANDLE_VALUE;
bool opened = false;

void Write(const char* text) {
  if (!opened) {
    opened = true;
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("KQ_HEAP_CHECK", path, MAX_PATH))
      out = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  }
  if (out == INVALID_HANDLE_VALUE) return;
  DWORD wrote = 0;
  WriteFile(out, text, static_cast<DWORD>(strlen(text)), &wrote, nullptr);
}

void WriteFrames(const char* title, void* const* frames, int n) {
  char line[512];
  wsprintfA(line, "  %s (thread %lu):\n", title, GetCurrentThreadId());
  Write(line);
  for (int i = 0; i < n && frames[i]; ++i) {
    HMODULE mod = nullptr;
    char name[MAX_PATH] = "?";
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(frames[i]), &mod);
    if (mod) GetModuleFileNameA(mod, name, MAX_PATH);
    const char* base = strrchr(name, '\\');
    wsprintfA(line, "    %s+0x%lx\n", base ? base + 1 : name,
              static_cast<unsigned long>(static_cast<const char*>(frames[i]) - reinterpret_cast<const char*>(mod)));
    Write(line);
  }
}

void Report(const char* what, const void* block, const Header* h) {
  void* now[kFrames + 2] = {};
  const int n = RtlCaptureStackBackTrace(2, kFrames + 2, now, nullptr);
  AcquireSRWLockExclusive(&writeLock);
  char line[256];
  wsprintfA(line, "%s: block %p size %lu\n", what, block, static_cast<unsigned long>(h ? h->size : 0));
  Write(line);
  WriteFrames("now", now, n);
  if (h && h->magic == kDead) WriteFrames("deleted before by", h->freedBy, kFrames);
  ReleaseSRWLockExclusive(&writeLock);
}

void* Allocate(size_t size) {
  auto* h = static_cast<Header*>(malloc(sizeof(Header) + (size ? size : 1)));
  if (!h) return nullptr;
  h->magic = kLive;
  h->size = size;
  return h + 1;
}

// A deleted block keeps its fill until it leaves quarantine.
void CheckPattern(const Header* h) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(h + 1);
  for (size_t i = 0; i < h->size; ++i)
    if (bytes[i] != 0xDD) {
      char what[64];
      wsprintfA(what, "WRITE AFTER DELETE at offset %lu", static_cast<unsigned long>(i));
      Report(what, h + 1, h);
      return;
    }
}

bool TakeLock() {
  for (int i = 0; i < 2000; ++i) {
    if (TryAcquireSRWLockExclusive(&lock)) return true;
    Sleep(i < 100 ? 0 : 1);
  }
  return false;
}

// Stacks are taken outside the lock: taking one may wait for the loader's
// lock, which a thread loading a DLL holds while it allocates.
void Release(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  void* frames[kFrames] = {};
  RtlCaptureStackBackTrace(1, kFrames, frames, nullptr);
  // At exit the other threads are gone, maybe holding the lock: the block is
  // then left alone.
  if (!TakeLock()) return;
  if (h->magic != kLive) {
    const bool dead = h->magic == kDead;
    Header copy{};
    if (dead) copy = *h;
    ReleaseSRWLockExclusive(&lock);
    Report(dead ? "DOUBLE DELETE" : "DELETE OF A FOREIGN POINTER", p, dead ? &copy : nullptr);
    return;
  }
  h->magic = kDead;
  memcpy(h->freedBy, frames, sizeof frames);
  memset(h + 1, 0xDD, h->size);
  Header* old = quarantine[next];
  quarantine[next] = h;
  next = (next + 1) % kQuarantine;
  ReleaseSRWLockExclusive(&lock);
  if (!old) return;
  CheckPattern(old);
  old->magic = 0;
  free(old);
}

// What is still in quarantine at exit is checked too.
struct ExitCheck {
  ~ExitCheck() {
    if (!TakeLock()) return;
    for (Header* h : quarantine)
      if (h) CheckPattern(h);
    ReleaseSRWLockExclusive(&lock);
  }
} exitCheck;

}  // namespace

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
