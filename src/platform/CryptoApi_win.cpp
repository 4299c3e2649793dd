// Loads libcrypto from the program's own folder (or the one set before the
// first use), never from the search path.
#include <windows.h>

#include <string>

#include "platform/CryptoApi.h"

namespace kq::detail {
namespace {

template <typename F>
bool Bind(HMODULE m, const char* name, F& f) {
  // A missing export leaves f null, which the caller sees as false.
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
  return f != nullptr;
}

std::wstring& Folder() {
  static std::wstring folder;
  return folder;
}

// Called once, from the static in Crypto().
const CryptoApi* Load() {
  static CryptoApi api;
  std::wstring path = Folder();
  if (path.empty()) {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // A result equal to the buffer size means the path was cut short, so it cannot be used.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    path.assign(exe, n);
    // Cuts after the last backslash and keeps it, so the file name can be appended directly:
    // "C:\App\kq.exe" gives "C:\App\".
    path = path.substr(0, path.find_last_of(L'\\') + 1);
  }
  path += L"libcrypto-3-x64.dll";
  // Kept loaded for the life of the process.
  const HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!m) return nullptr;
  // The chain stops at the first function that is not found; the table is handed out only when all
  // are bound, so callers need not test single pointers.
  const bool ok = Bind(m, "EVP_Digest", api.Digest) && Bind(m, "EVP_md5", api.Md5) && Bind(m, "EVP_sha256", api.Sha256) &&
                  Bind(m, "EVP_EncodeBlock", api.EncodeBlock) &&
                  Bind(m, "EVP_ENCODE_CTX_new", api.EncodeCtxNew) &&
                  Bind(m, "EVP_ENCODE_CTX_free", api.EncodeCtxFree) &&
                  Bind(m, "EVP_DecodeInit", api.DecodeInit) &&
                  Bind(m, "EVP_DecodeUpdate", api.DecodeUpdate) &&
                  Bind(m, "EVP_DecodeFinal", api.DecodeFinal);
  if (!ok) {
    FreeLibrary(m);
    return nullptr;
  }
  return &api;
}

}  // namespace

// Has an effect only before the first Crypto() call, since Load() reads the folder once.
void SetCryptoFolder(const std::wstring& folder) { Folder() = folder; }

// The static is initialised once, even with several threads. A failed load is remembered as null
// and not tried again.
const CryptoApi* Crypto() {
  static const CryptoApi* api = Load();
  return api;
}

}  // namespace kq::detail

namespace kq {
void SetCryptoLibraryFolder(const std::wstring& folder) { detail::SetCryptoFolder(folder); }
}  // namespace kq
