#pragma once
// Shared by the export files: every export declared with its type from the
// interface header (a definition that differs does not compile), and the
// helpers that keep failures inside the library.
#include <windows.h>

#include <string_view>

#include "outside/renderer/Engine.h"
#include "outside/renderer/OutputText.h"
#include "outside/renderer/RendererInterface.h"

#define KQ_DECLARE_EXPORT(field, name) extern "C" kq::FN_##name name;
KQ_RENDERER_EXPORTS(KQ_DECLARE_EXPORT)
#undef KQ_DECLARE_EXPORT

#define KQ_EXPORT(name) extern "C" int32_t KQ_RENDERER_CALL name

namespace kq {

// Runs an export's body; nothing thrown leaves the library.
template <class Body>
int32_t Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return E_FAIL;
  }
}

inline LongBool ToLongBool(bool value) { return value ? -1 : 0; }

inline int32_t WriteText(wchar_t** out, size_t bufferBytes, std::wstring_view text) {
  return WriteOutputText(out, bufferBytes, text) ? S_OK : E_POINTER;
}

// Writes a value through an output pointer; E_POINTER when there is none.
template <class T, class V>
int32_t Put(T* out, V value) {
  if (!out) return E_POINTER;
  *out = T(value);
  return S_OK;
}

}  // namespace kq
