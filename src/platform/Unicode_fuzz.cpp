// Any bytes decode, and decoding what was encoded gives the same text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring text = kq::Utf8ToUtf16(bytes);
  const std::string again = kq::Utf16ToUtf8(text);
  if (kq::Utf8ToUtf16(again) != text) std::abort();
  return 0;
}
