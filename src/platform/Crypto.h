#pragma once
// MD5, SHA-256 and Base64 through OpenSSL's libcrypto. The Windows build loads
// "libcrypto-3-x64.dll" from the program's folder on first use; when it is
// missing every call here fails (CryptoAvailable() is false).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

bool CryptoAvailable();

#ifdef _WIN32
// Loads libcrypto from this folder (ending with a separator) instead of the
// program's; call before the first use.
void SetCryptoLibraryFolder(const std::wstring& folder);
#endif

using Md5Digest = std::array<uint8_t, 16>;
bool Md5(std::string_view data, Md5Digest& digest);
// 32 hexadecimal digits; empty when libcrypto is unavailable.
std::wstring Md5Hex(std::string_view data, bool upperCase = true);

// 64 lower-case hexadecimal digits; empty when libcrypto is unavailable.
std::wstring Sha256Hex(std::string_view data);

// No line breaks in the output.
std::string Base64Encode(std::string_view bytes);
// Ignores line breaks and blanks; false for text that is not Base64.
bool Base64Decode(std::string_view text, std::string& bytes);

}  // namespace kq
