/*
 * Loads libcrypto and libssl, looks up each listed function by name and keeps the pointers in one
 * process-wide table. LoadOpenSsl does this under a once flag, and OpenSsl() goes through it, so
 * asking for the table triggers the load.
 */
#include <windows.h>

#include <mutex>

#include "platform/net/OpenSsl.h"
#include "platform/net/OpenSslApi.h"

namespace kq {
namespace {

// Written inside call_once and read after it returns, which is what makes reads from other threads
// well ordered. g_report has no such protection and must be set first.
OpenSslApi g_api;
OpenSslLoadResult g_result;
std::once_flag g_once;
void (*g_report)(const OpenSslLoadResult&) = nullptr;

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path returns the full buffer size, so only a smaller count means it fitted;
    // otherwise the buffer doubles, 260 to 520 and so on.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

template <typename Fn>
void Resolve(HMODULE lib, Fn& fn, const char* name, std::vector<std::string>& failed) {
  FARPROC p = lib ? GetProcAddress(lib, name) : nullptr;
  if (!p) {
    failed.emplace_back(name);
    return;
  }
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
}

}  // namespace

OpenSslLoadResult LoadOpenSslFrom(const std::wstring& folder, OpenSslApi& api) {
  // Only the given folder's copies, never ones found on the search path;
  // libssl needs libcrypto from the same folder, so that comes first.
  auto load = [&](const wchar_t* name) {
    // The flag makes Windows look for a library's own dependencies in that library's folder first.
    return LoadLibraryExW((folder + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  };
  OpenSslLoadResult result;
  HMODULE crypto = load(L"libcrypto-3-x64.dll");
  HMODULE ssl = crypto ? load(L"libssl-3-x64.dll") : nullptr;
  if (!crypto) result.failed.emplace_back("libcrypto-3-x64.dll");
  if (!ssl) result.failed.emplace_back("libssl-3-x64.dll");
  if (crypto && ssl) {
#define KQ_RESOLVE_CRYPTO(name) Resolve(crypto, api.name, #name, result.failed);
#define KQ_RESOLVE_SSL(name) Resolve(ssl, api.name, #name, result.failed);
    KQ_LIBCRYPTO_FUNCTIONS(KQ_RESOLVE_CRYPTO)
    KQ_LIBSSL_FUNCTIONS(KQ_RESOLVE_SSL)
#undef KQ_RESOLVE_CRYPTO
#undef KQ_RESOLVE_SSL
  }
  // Called only when nothing is missing, as the pointer could otherwise be null.
  if (result.failed.empty() && api.OPENSSL_init_ssl(0, nullptr) != 1) result.failed.emplace_back("OPENSSL_init_ssl");
  result.ok = result.failed.empty();
  // The libraries stay loaded for the life of the process.
  return result;
}

std::string OpenSslLoadResult::FailedList() const {
  std::string out;
  for (const auto& name : failed) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

const OpenSslLoadResult& LoadOpenSsl(const std::wstring& folder) {
  // Concurrent callers wait here, and a later call's folder is ignored. The report runs inside the
  // once call, so it must not call LoadOpenSsl or OpenSsl itself.
  std::call_once(g_once, [&] {
    g_result = LoadOpenSslFrom(folder.empty() ? ProgramFolder() : folder, g_api);
    if (!g_result.ok && g_report) g_report(g_result);
  });
  return g_result;
}

void SetOpenSslFailureReport(void (*report)(const OpenSslLoadResult&)) { g_report = report; }

const OpenSslApi* OpenSsl() { return LoadOpenSsl().ok ? &g_api : nullptr; }

}  // namespace kq
