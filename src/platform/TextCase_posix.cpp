// Native build: glibc's C.UTF-8 locale holds the full simple case mapping.
#include <locale.h>
#include <wctype.h>

#include "platform/TextCaseSystem.h"

namespace kq::detail {
namespace {

locale_t Utf8Locale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return loc;
}

wchar_t Keep16(wint_t mapped, wchar_t original) {
  // A mapping outside the BMP would not fit one UTF-16 unit.
  return mapped <= 0xFFFF ? static_cast<wchar_t>(mapped) : original;
}

}  // namespace

wchar_t SystemUpper(wchar_t c) {
  const locale_t loc = Utf8Locale();
  return loc ? Keep16(towupper_l(static_cast<wint_t>(c), loc), c) : c;
}

wchar_t SystemLower(wchar_t c) {
  const locale_t loc = Utf8Locale();
  return loc ? Keep16(towlower_l(static_cast<wint_t>(c), loc), c) : c;
}

}  // namespace kq::detail
