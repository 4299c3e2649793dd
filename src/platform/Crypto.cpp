/*
 * Computes digests and Base64 by calling libcrypto through the table that detail::Crypto()
 * returns. Each function fetches that table first and gives false or an empty result when it is
 * null. Base64 work goes in chunks, because the library takes int lengths, and the output string
 * is enlarged before each call and then cut to what was written.
 */
#include "platform/Crypto.h"

#include <algorithm>
#include <memory>

#include "platform/CryptoApi.h"

namespace kq {

using detail::Crypto;

bool CryptoAvailable() { return Crypto() != nullptr; }

bool Md5(std::string_view data, Md5Digest& digest) {
  const auto* c = Crypto();
  unsigned size = 0;
  // EVP_Digest returns 1 on success; the size must also match the 16-byte array before the digest
  // counts as good.
  return c && c->Digest(data.data(), data.size(), digest.data(), &size, c->Md5(), nullptr) == 1 &&
         size == digest.size();
}

std::wstring Md5Hex(std::string_view data, bool upperCase) {
  Md5Digest d;
  if (!Md5(data, d)) return {};
  const wchar_t* digits = upperCase ? L"0123456789ABCDEF" : L"0123456789abcdef";
  std::wstring out;
  // The high half of the byte comes first: 0xD4 gives "D4".
  for (uint8_t b : d) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

std::wstring Sha256Hex(std::string_view data) {
  const auto* c = Crypto();
  unsigned char d[32];
  unsigned size = 0;
  if (!c || c->Digest(data.data(), data.size(), d, &size, c->Sha256(), nullptr) != 1 || size != sizeof(d)) return {};
  std::wstring out;
  for (unsigned char b : d) {
    out.push_back(L"0123456789abcdef"[b >> 4]);
    out.push_back(L"0123456789abcdef"[b & 0xF]);
  }
  return out;
}

// Empty input and a missing library both give an empty string; CryptoAvailable() tells them apart.
std::string Base64Encode(std::string_view bytes) {
  const auto* c = Crypto();
  if (!c) return {};
  std::string out;
  // EVP_EncodeBlock takes an int length: go in chunks of whole 3-byte groups.
  constexpr size_t kChunk = 3u << 20;
  for (size_t pos = 0; pos < bytes.size(); pos += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - pos);
    const size_t old = out.size();
    // Every started group of three bytes takes four characters, and EVP_EncodeBlock adds a
    // terminating zero: 4 bytes need 8 + 1. The resize after the call drops that zero.
    out.resize(old + (n + 2) / 3 * 4 + 1);
    const int w = c->EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + old),
                                 reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n));
    out.resize(old + static_cast<size_t>(w < 0 ? 0 : w));
  }
  return out;
}

// bytes is cleared first and filled only after the whole text has decoded, so it is empty on
// failure. text must not point into bytes.
bool Base64Decode(std::string_view text, std::string& bytes) {
  const auto* c = Crypto();
  bytes.clear();
  if (!c) return false;
  std::unique_ptr<EVP_ENCODE_CTX, decltype(c->EncodeCtxFree)> ctx(c->EncodeCtxNew(), c->EncodeCtxFree);
  if (!ctx) return false;
  // The context carries an unfinished group from one chunk to the next, so a chunk may end
  // anywhere in the text.
  c->DecodeInit(ctx.get());
  std::string out;
  constexpr size_t kChunk = 1u << 20;
  for (size_t pos = 0; pos < text.size(); pos += kChunk) {
    const size_t n = std::min(kChunk, text.size() - pos);
    const size_t old = out.size();
    // The spare 80 bytes leave room for output from characters held back in the context.
    out.resize(old + n / 4 * 3 + 80);
    int w = 0;
    if (c->DecodeUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data() + old), &w,
                        reinterpret_cast<const unsigned char*>(text.data() + pos), static_cast<int>(n)) < 0)
      return false;
    out.resize(old + static_cast<size_t>(w));
  }
  const size_t old = out.size();
  out.resize(old + 80);
  int w = 0;
  // Left-over characters that do not form a whole group make the call fail here.
  if (c->DecodeFinal(ctx.get(), reinterpret_cast<unsigned char*>(out.data() + old), &w) != 1) return false;
  out.resize(old + static_cast<size_t>(w));
  bytes.swap(out);
  return true;
}

}  // namespace kq
