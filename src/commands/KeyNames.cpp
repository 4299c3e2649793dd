/*
 * Turns key codes into display texts and such texts back into codes. Naming goes through the fixed
 * runs, then the tables, then the "<nn>" form, and puts the modifier prefixes in front. Parsing
 * has no table of its own: it strips the prefixes and names every code from 0 to 255 with the same
 * functions until the rest matches. A change to a name therefore changes what is accepted as well,
 * and texts already stored under the old name stop matching.
 */
#include "commands/KeyNames.h"

namespace kq {
namespace {

struct TKeyName {
  std::uint16_t code;
  const wchar_t* name;
};

// Named virtual keys outside the runs of digits, letters, numpad digits and F-keys.
constexpr TKeyName kVirtualKeys[] = {
    {0, L""},          {8, L"BkSp"},         {9, L"Tab"},           {12, L"Clear"},
    {13, L"Enter"},    {16, L""},            {17, L""},             {18, L""},
    {19, L"Pause"},    {20, L"CapsLock"},    {27, L"Esc"},          {32, L"Space"},
    {33, L"PageUp"},   {34, L"PageDown"},    {35, L"End"},          {36, L"Home"},
    {37, L"Left"},     {38, L"Up"},          {39, L"Right"},        {40, L"Down"},
    {41, L"Select"},   {42, L"Print"},       {43, L"Exec"},         {44, L"PrintScreen"},
    {45, L"Insert"},   {46, L"Delete"},      {47, L"Help"},         {91, L"LWin"},
    {92, L"RWin"},     {93, L"Apps"},        {95, L"Sleep"},        {106, L"NP*"},
    {107, L"NP+"},     {108, L"NP sep"},     {109, L"NP-"},         {110, L"NP."},
    {111, L"/"},       {144, L"NumLock"},    {145, L"ScrollLock"},  {166, L"Back"},
    {167, L"Forward"}, {168, L"Refresh"},    {169, L"Stop"},        {170, L"Search"},
    {171, L"Favorites"}, {172, L"Web/Home"}, {173, L"Mute"},        {174, L"Vol-"},
    {175, L"Vol+"},    {176, L"Next"},       {177, L"Prev"},        {178, L"Stop"},
    {179, L"Play/Pause"}, {180, L"Mail"},    {181, L"Media"},       {182, L"APP1"},
    {183, L"APP2"},    {186, L";"},          {187, L"="},           {188, L","},
    {189, L"-"},       {190, L"."},          {191, L"/"},           {192, L"`"},
    {219, L"["},       {220, L"\\"},         {221, L"]"},           {222, L"'"},
    {226, L"Macro"},
};

// Application-command codes with a name of their own.
constexpr TKeyName kMediaKeys[] = {
    {0, L""},              {8, L"Mute"},          {9, L"Volume Down"},   {10, L"Volume Up"},
    {11, L"Next Track"},   {12, L"Prev Track"},   {13, L"Stop"},         {14, L"Play/Pause"},
    {46, L"Play"},         {47, L"Pause"},        {49, L"Fast Forward"}, {50, L"Rewind"},
    {51, L"Channel Up"},   {52, L"Channel Down"},
};

// Media codes that borrow the virtual-key name of the same number.
bool SharesVirtualKeyName(unsigned code) {
  // Codes outside these ranges must not borrow a name: media code 65 reads "<65>", not "A".
  return code == 95 || (code >= 166 && code <= 183) || (code >= 186 && code <= 192) ||
         (code >= 219 && code <= 222) || code == 226;
}

// Null means the code is not listed. A listed code with an empty name, such as 16, counts as found
// and so does not turn into "<16>".
const wchar_t* Lookup(const TKeyName* table, std::size_t n, unsigned code) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].name;
  return nullptr;
}

std::wstring BareVirtualKeyName(unsigned key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::wstring(1, static_cast<wchar_t>(key));
  // 96 gives "NP0" and 105 gives "NP9".
  if (key >= 96 && key <= 105) return L"NP" + std::to_wstring(key - 96);
  // 112 - 111 = 1 gives "F1" and 123 gives "F12"; 124 is past the run and reads "<124>".
  if (key >= 112 && key <= 123) return L"F" + std::to_wstring(key - 111);
  if (const wchar_t* name = Lookup(kVirtualKeys, std::size(kVirtualKeys), key)) return name;
  return L"<" + std::to_wstring(key) + L">";
}

std::wstring BareMediaKeyName(unsigned code) {
  // The media table comes first because the two number spaces overlap: 8 is "Mute" here but "BkSp"
  // as a virtual key.
  if (const wchar_t* name = Lookup(kMediaKeys, std::size(kMediaKeys), code)) return name;
  if (SharesVirtualKeyName(code)) return BareVirtualKeyName(code);
  return L"<" + std::to_wstring(code) + L">";
}

// Each prefix goes to the front, so they are added in reverse: Shift, then Alt, then Ctrl reads
// "Ctrl+Alt+Shift+".
std::wstring WithModifiers(std::wstring name, TShiftState shift) {
  if (shift & ssShift) name.insert(0, L"Shift+");
  if (shift & ssAlt) name.insert(0, L"Alt+");
  if (shift & ssCtrl) name.insert(0, L"Ctrl+");
  return name;
}

// Folds a-z only and ignores the locale, so a text matches the same way on every system.
wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && SameKeyText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::wstring VirtualKeyName(std::uint16_t key, TShiftState shift) {
  return WithModifiers(BareVirtualKeyName(key), shift);
}

std::wstring VirtualMMKeyName(std::uint16_t appCommand, TShiftState shift) {
  return WithModifiers(BareMediaKeyName(appCommand), shift);
}

THotKey ParseHotKey(std::wstring_view keyText, bool media) {
  THotKey result;
  struct Prefix {
    std::wstring_view text;
    unsigned bit;
  };
  // Each prefix is tried once, in this order. "Alt+Ctrl+X" loses only "Alt+"; the remaining
  // "Ctrl+X" is no name, so the result is modifiers 1 and key 0.
  for (const Prefix& p : {Prefix{L"Ctrl+", kHotKeyCtrl}, Prefix{L"Alt+", kHotKeyAlt},
                          Prefix{L"Shift+", kHotKeyShift}}) {
    if (StartsWithNoCase(keyText, p.text)) {
      result.modifiers |= p.bit;
      keyText.remove_prefix(p.text.size());
    }
  }
  // There is no early exit, so a later code overwrites an earlier one: "/" matches 111 and then
  // 191, and 191 stays. An empty rest also matches the nameless codes; for the keyboard the last
  // of those is 18.
  for (unsigned code = 0; code <= 255; ++code) {
    const std::wstring name = media ? BareMediaKeyName(code) : BareVirtualKeyName(code);
    if (name == keyText) result.key = code;
  }
  return result;
}

bool SameKeyText(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace kq
