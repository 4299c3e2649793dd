// Windows build: whole-file I/O with the wide-path file API.
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/TextFile.h"

namespace kq {
namespace {

// Owns one file handle; not copyable, since a second owner would close it again.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; both count as no handle here.
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  bool Close() {
    const HANDLE h = h_;
    // Cleared first, so the destructor finds nothing left to close.
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != FALSE;
  }

 private:
  HANDLE h_;
};

std::atomic<unsigned> g_tempCounter{0};
thread_local DWORD g_lastError = 0;

// Keeps the system's code of a failure (later calls may overwrite it).
bool Failed() {
  g_lastError = GetLastError();
  if (g_lastError == 0) g_lastError = ERROR_GEN_FAILURE;
  return false;
}

// Another program reading the file for a moment (a scanner, an indexer, a
// viewer) keeps it from being replaced; a short wait lets it go, where
// failing at once would lose what was saved.
bool ReplaceWithRetry(const std::wstring& temp, const std::wstring& path) {
  // Attempts 0 to 20 make 21 tries with 20 waits of 25 ms between them, so the caller's thread can
  // be held for about half a second. An error other than the three listed ends the loop at once.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) ||
        attempt == 20) {
      // Puts the code of the failed move back as the thread's last error, which is where the
      // caller's Failed() looks for it.
      SetLastError(error);
      return false;
    }
    Sleep(25);
  }
}

}  // namespace

std::wstring SystemReason(unsigned long code) {
  wchar_t* buf = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, so LocalFree must release it. IGNORE_INSERTS is needed because no arguments are
  // passed for placeholders in the message.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring s = buf ? buf : L"";
  if (buf) LocalFree(buf);
  while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
  // A code the system has no text for still gives something to show, such as "error 1234".
  return s.empty() ? L"error " + std::to_wstring(code) : s;
}

std::wstring LastFileErrorText() { return g_lastError == 0 ? std::wstring() : SystemReason(g_lastError); }

void ClearLastFileError() { g_lastError = 0; }

bool ReadFileBytes(const std::wstring& path, std::string& out) { return ReadFileBytes(path, out, UINT64_MAX); }

bool ReadFileBytes(const std::wstring& path, std::string& out, std::uint64_t maxBytes) {
  // Sharing read, write and delete lets the file be opened while others hold it, and lets them
  // replace it meanwhile.
  Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.valid()) return Failed();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return Failed();
  if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
    // The size limit is this function's own rule and no system call failed, so the code is set by
    // hand for Failed() to pick up.
    SetLastError(ERROR_FILE_TOO_LARGE);
    return Failed();
  }
  std::string data;
  data.reserve(static_cast<size_t>(size.QuadPart));
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return Failed();
    if (n == 0) break;
    if (data.size() + n > maxBytes) {  // grew while read
      SetLastError(ERROR_FILE_TOO_LARGE);
      return Failed();
    }
    data.append(buf, n);
  }
  // The caller's string changes only once the whole file has been read.
  out.swap(data);
  return true;
}

bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  const std::wstring temp = path + L".kqtmp" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                            std::to_wstring(g_tempCounter.fetch_add(1));
  // Share mode 0 keeps other programs out of the half-written temporary file.
  Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return Failed();
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    ok = WriteFile(h.get(), bytes.data() + done, chunk, &n, nullptr) && n > 0;
    done += n;
  }
  ok = ok && FlushFileBuffers(h.get());
  // Recorded right away, before closing and deleting can overwrite the system's code.
  if (!ok) Failed();
  // The handle must be closed before the move, because its share mode would block the rename. A
  // close failure is recorded only if nothing failed earlier, so the first cause is the one
  // reported.
  if (!h.Close() && ok) ok = Failed();
  if (ok && !ReplaceWithRetry(temp, path)) ok = Failed();
  // The target has not been replaced on this path; only the temporary file is cleared away.
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace kq
