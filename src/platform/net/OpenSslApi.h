#pragma once
// The OpenSSL functions the client calls, as pointers filled by LoadOpenSsl.
// The headers give the types; nothing is linked against the libraries.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string>

#include "platform/net/OpenSsl.h"

namespace kq {

#define KQ_LIBCRYPTO_FUNCTIONS(X) \
  X(ERR_get_error)                \
  X(ERR_clear_error)              \
  X(ERR_error_string_n)           \
  X(BIO_new_bio_pair)              \
  X(BIO_nwrite0)                   \
  X(BIO_nwrite)                    \
  X(BIO_nread0)                    \
  X(BIO_nread)                     \
  X(BIO_ctrl)                      \
  X(BIO_free)                      \
  X(X509_verify_cert_error_string)\
  X(X509_VERIFY_PARAM_set1_ip_asc)

#define KQ_LIBSSL_FUNCTIONS(X)     \
  X(OPENSSL_init_ssl)              \
  X(TLS_client_method)             \
  X(SSL_CTX_new)                   \
  X(SSL_CTX_free)                  \
  X(SSL_CTX_set_verify)            \
  X(SSL_CTX_load_verify_locations) \
  X(SSL_CTX_ctrl)                  \
  X(SSL_CTX_set_options)           \
  X(SSL_CTX_set_default_read_buffer_len) \
  X(SSL_new)                       \
  X(SSL_free)                      \
  X(SSL_set_bio)                   \
  X(SSL_ctrl)                      \
  X(SSL_set1_host)                 \
  X(SSL_get0_param)                \
  X(SSL_connect)                   \
  X(SSL_read_ex)                   \
  X(SSL_write_ex)                  \
  X(SSL_get_error)                 \
  X(SSL_shutdown)                  \
  X(SSL_get_verify_result)

struct OpenSslApi {
#define KQ_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
  KQ_LIBCRYPTO_FUNCTIONS(KQ_OPENSSL_MEMBER)
  KQ_LIBSSL_FUNCTIONS(KQ_OPENSSL_MEMBER)
#undef KQ_OPENSSL_MEMBER
};

// The loaded functions, or null when loading failed.
const OpenSslApi* OpenSsl();

// Loads the two libraries from the folder (ending with a backslash) into api;
// LoadOpenSsl does so once for the program's folder.
OpenSslLoadResult LoadOpenSslFrom(const std::wstring& folder, OpenSslApi& api);

}  // namespace kq
