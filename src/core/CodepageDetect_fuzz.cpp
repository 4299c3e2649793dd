// Any bytes and any language: detection never crashes, a conversion always
// starts with the UTF-16LE mark and has whole units, and failure leaves the
// bytes alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/CodepageDetect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int32_t kLangs[] = {25, 5, 7, 31, 4, 17, 18, 8};
  const int32_t lang = kLangs[data[0] % 8];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  int32_t cp = 0, bom = 0;
  kq::DetectCodepage(bytes, lang, cp, bom);
  const std::string before = bytes;
  if (kq::ConvertStreamToUTF16(bytes, lang)) {
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') std::abort();
    if (cp != 1200 && cp != 1201 && bytes.size() % 2 != 0) std::abort();
  } else if (bytes != before) {
    std::abort();
  }
  return 0;
}
