#include "outside/renderer/OutputText.h"

namespace kq {

namespace {
// One UTF-16 code unit per element in both builds; an element is 2 bytes on
// Windows and 4 in the native build, so the element count follows sizeof.
constexpr size_t kUnitBytes = sizeof(wchar_t);

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
}  // namespace

bool WriteOutputText(wchar_t** out, size_t bufferBytes, std::wstring_view text) {
  if (!out || !*out) return false;
  const size_t units = bufferBytes / kUnitBytes;
  if (units == 0) return false;
  size_t n = text.size() < units - 1 ? text.size() : units - 1;
  if (n > 0 && n < text.size() && IsHighSurrogate(text[n - 1])) --n;
  wchar_t* dst = *out;
  for (size_t i = 0; i < n; ++i) dst[i] = text[i];
  dst[n] = 0;
  return true;
}

}  // namespace kq
