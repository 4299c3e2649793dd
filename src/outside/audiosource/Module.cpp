// The module's exports: the COM entry points of the filter and the event
// texts for the player's window.
#include <windows.h>

#include "outside/audiosource/NetStream.h"
#include "outside/audiosource/SourceFilter.h"

extern "C" {

__declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return kq::AudioSourceClassObject(clsid, iid, out);
}

__declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() {
  return kq::AudioSourceInUse() ? S_FALSE : S_OK;
}

__declspec(dllexport) int __stdcall TakeEventText(LPARAM token, wchar_t* buffer, int capacity) {
  auto& texts = kq::StreamEventTexts();
  if (!buffer || capacity <= 0) return texts.Peek(token);
  const auto text = texts.Take(token);
  if (!text) return -1;
  const size_t n = std::min(text->size(), static_cast<size_t>(capacity - 1));
  text->copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(text->size());
}

}  // extern "C"
