// Stands in for the audio source filter's module in the main window's
// tests: it knows two tokens.
#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) int __stdcall TakeEventText(LPARAM token, wchar_t* buf, int capacity) {
  std::wstring text;
  if (token == 1) text = L"mp3";
  else if (token == 2) text = std::wstring(5000, L'k');
  else return -1;
  const int n = static_cast<int>(text.size());
  const int copied = n < capacity ? n : capacity - 1;
  text.copy(buf, static_cast<size_t>(copied));
  buf[copied] = L'\0';
  return n;
}
