#pragma once
// The libcrypto functions Crypto.cpp calls, reached through pointers so the
// Windows build can load the library at run time (CryptoApi_win.cpp) and the
// native build can link it (CryptoApi_native.cpp).
#include <openssl/evp.h>

namespace kq::detail {

struct CryptoApi {
  decltype(&EVP_Digest) Digest = nullptr;
  decltype(&EVP_md5) Md5 = nullptr;
  decltype(&EVP_sha256) Sha256 = nullptr;
  decltype(&EVP_EncodeBlock) EncodeBlock = nullptr;
  decltype(&EVP_ENCODE_CTX_new) EncodeCtxNew = nullptr;
  decltype(&EVP_ENCODE_CTX_free) EncodeCtxFree = nullptr;
  decltype(&EVP_DecodeInit) DecodeInit = nullptr;
  decltype(&EVP_DecodeUpdate) DecodeUpdate = nullptr;
  decltype(&EVP_DecodeFinal) DecodeFinal = nullptr;
};

// Null when the library cannot be had.
const CryptoApi* Crypto();

}  // namespace kq::detail
