/*
 * Hands out a table of the libcrypto functions linked into the program, so Crypto() is never null
 * here.
 */
#include "platform/CryptoApi.h"

namespace kq::detail {

const CryptoApi* Crypto() {
  // The pointers must follow the field order of CryptoApi.
  static const CryptoApi api{&EVP_Digest,         &EVP_md5,         &EVP_sha256,      &EVP_EncodeBlock,
                             &EVP_ENCODE_CTX_new, &EVP_ENCODE_CTX_free, &EVP_DecodeInit,
                             &EVP_DecodeUpdate,   &EVP_DecodeFinal};
  return &api;
}

}  // namespace kq::detail
