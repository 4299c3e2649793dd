#pragma once
// How the main window reads the texts of the audio source filter's stream
// events 3, 5 and 7. The message carries a token, never a pointer: a posted
// message may come from any process, and even the filter's own pointer may
// be gone by the time the message is handled. The text is fetched in this
// process from the filter's module, which must already be loaded (it is
// looked up, never loaded for the purpose).
#include <windows.h>

#include <optional>
#include <string>

namespace kq {

// The filter's module file name.
inline constexpr wchar_t kRadioFilterModule[] = L"KQAudioSource.dll";
// Its export: copies the text of `token` into buf (at most capacity
// characters, zero-terminated when room is left) and returns its length, or
// -1 when the token is unknown (or taken already). A length >= capacity
// means the text was cut to capacity - 1 characters.
inline constexpr char kRadioFilterTextExport[] = "TakeEventText";
using TRadioFilterGetText = int(__stdcall*)(LPARAM token, wchar_t* buf, int capacity);

// The text of a token; nullopt when the filter is not loaded here or does
// not know the token.
inline std::optional<std::wstring> FetchRadioEventText(LPARAM token) {
  const HMODULE module = GetModuleHandleW(kRadioFilterModule);
  if (!module) return std::nullopt;
  const auto get = reinterpret_cast<TRadioFilterGetText>(
      reinterpret_cast<void*>(GetProcAddress(module, kRadioFilterTextExport)));
  if (!get) return std::nullopt;
  constexpr int kCapacity = 4096;
  std::wstring text(kCapacity, L'\0');
  const int n = get(token, text.data(), kCapacity);
  if (n < 0) return std::nullopt;
  text.resize(n < kCapacity ? static_cast<size_t>(n) : kCapacity - 1);
  return text;
}

}  // namespace kq
