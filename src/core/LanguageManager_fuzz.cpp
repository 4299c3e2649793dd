// Any bytes load as a language file; lookups of keys taken from the file
// itself and of absent keys never crash and never give empty text; the
// bare form is never longer than the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/LanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kq::CLanguageManager lang;
  lang.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  kq::SetLanguageManager(&lang);
  size_t checked = 0;
  for (const auto& line : lang.aLngStrings) {
    if (++checked > 64) break;
    const std::wstring key = line.substr(0, line.find(L'='));
    const std::wstring text = lang.LS(key);
    if (text.empty() || kq::LangStrBare(key).size() > text.size()) std::abort();
    (void)kq::LangStrPadded(key);
  }
  if (lang.LS(L"no such key") != L"<no such key>") std::abort();
  kq::SetLanguageManager(nullptr);
  return 0;
}
