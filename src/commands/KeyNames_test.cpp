/*
 * Checks the naming of keys, the parsing of their texts and the comparison that ignores case. Most
 * tests walk a table of cases and print the code or text of a failing row. One test instead takes
 * its expectations from the naming functions themselves, so it covers new names without being
 * edited.
 */
#include "commands/KeyNames.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

TEST(KeyNames, NamesVirtualKeysWithModifiersInFixedOrder) {
  struct Case {
    std::uint16_t key;
    TShiftState shift;
    const wchar_t* text;
  };
  // The rows sit on the edges of the runs: 57 is still a digit while 58 falls back to "<58>".
  // Codes 16 and 17 have empty names, so only the prefix is left. 300 shows that naming, unlike
  // parsing, takes codes above 255.
  const Case cases[] = {
      {112, ssCtrl | ssShift, L"Ctrl+Shift+F1"},
      {113, ssCtrl | ssAlt | ssShift, L"Ctrl+Alt+Shift+F2"},
      {123, ssCtrl, L"Ctrl+F12"},
      {109, ssShift, L"Shift+NP-"},
      {200, ssNone, L"<200>"},
      {300, ssAlt, L"Alt+<300>"},
      {16, ssShift, L"Shift+"},
      {17, ssCtrl, L"Ctrl+"},
      {0, ssNone, L""},
      {8, ssNone, L"BkSp"},
      {32, ssCtrl | ssAlt, L"Ctrl+Alt+Space"},
      {48, ssNone, L"0"},
      {57, ssNone, L"9"},
      {65, ssNone, L"A"},
      {90, ssNone, L"Z"},
      {96, ssNone, L"NP0"},
      {105, ssNone, L"NP9"},
      {108, ssNone, L"NP sep"},
      {111, ssNone, L"/"},
      {191, ssShift, L"Shift+/"},
      {172, ssNone, L"Web/Home"},
      {179, ssNone, L"Play/Pause"},
      {192, ssAlt, L"Alt+`"},
      {220, ssNone, L"\\"},
      {226, ssNone, L"Macro"},
      {58, ssNone, L"<58>"},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyName(c.key, c.shift), c.text) << c.key;
}

TEST(KeyNames, NamesMediaKeys) {
  struct Case {
    std::uint16_t code;
    TShiftState shift;
    const wchar_t* text;
  };
  // 8, 10, 14, 46 and 52 come from the media table, while 95, 173, 179 and 226 borrow the
  // virtual-key name. 48 and 65 would be a digit and a letter on the keyboard but have no media
  // name.
  const Case cases[] = {
      {14, ssNone, L"Play/Pause"}, {48, ssNone, L"<48>"},     {8, ssNone, L"Mute"},
      {10, ssCtrl, L"Ctrl+Volume Up"}, {46, ssNone, L"Play"}, {52, ssNone, L"Channel Down"},
      {173, ssNone, L"Mute"},      {179, ssNone, L"Play/Pause"}, {95, ssNone, L"Sleep"},
      {65, ssNone, L"<65>"},       {226, ssNone, L"Macro"},   {0, ssNone, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualMMKeyName(c.code, c.shift), c.text) << c.code;
}

// Every code whose name is its own parses back to that code and modifiers;
// where names repeat, the highest code wins.
TEST(KeyNames, ParsesEveryNameBackToItsLastCode) {
  for (bool media : {false, true}) {
    // Filled in rising order, so a repeated name ends up with its highest code, the same one the
    // parser settles on.
    std::map<std::wstring, unsigned> lastCode;
    for (unsigned code = 0; code <= 255; ++code)
      lastCode[media ? VirtualMMKeyName(static_cast<std::uint16_t>(code), ssNone)
                     : VirtualKeyName(static_cast<std::uint16_t>(code), ssNone)] = code;
    for (const auto& [name, code] : lastCode) {
      // For the empty name the text is prefixes alone, and the keyboard round expects 18 for it.
      const THotKey hk = ParseHotKey(L"Ctrl+Alt+Shift+" + name, media);
      EXPECT_EQ(hk.modifiers, kHotKeyCtrl | kHotKeyAlt | kHotKeyShift) << name;
      EXPECT_EQ(hk.key, code) << name;
    }
  }
}

TEST(KeyNames, ParsesHotKeyTexts) {
  struct Case {
    const wchar_t* text;
    bool media;
    unsigned modifiers, key;
  };
  // Modifiers add up from Alt 1, Ctrl 2 and Shift 4, so 3 is Ctrl+Alt and 6 is Ctrl+Shift. Key 0
  // marks a text that no name matched, but the prefixes already stripped still count: "Alt+Ctrl+X"
  // keeps modifiers 1. "F5" fails as a media key because code 116 has no media name.
  const Case cases[] = {
      {L"Ctrl+Alt+Space", false, 3, 32},
      {L"ctrl+alt+space", false, 3, 0},  // prefixes ignore case, names do not
      {L"Alt+Ctrl+X", false, 1, 0},       // prefixes only in the order Ctrl, Alt, Shift
      {L"Ctrl+`", false, 2, 192},
      {L"Ctrl+Shift+.", false, 6, 190},
      {L"Ctrl+Alt+PageDown", false, 3, 34},
      {L"/", false, 0, 191},
      {L"<200>", false, 0, 200},
      {L"Play/Pause", true, 0, 179},
      {L"Mute", true, 0, 173},
      {L"Stop", true, 0, 178},
      {L"Play", true, 0, 46},
      {L"Volume Up", true, 0, 10},
      {L"Vol+", true, 0, 175},
      {L"Prev", true, 0, 177},
      {L"F5", true, 0, 0},
      {L"Nothing", false, 0, 0},
  };
  for (const auto& c : cases) {
    const THotKey hk = ParseHotKey(c.text, c.media);
    EXPECT_EQ(hk.modifiers, c.modifiers) << c.text;
    EXPECT_EQ(hk.key, c.key) << c.text;
  }
}

TEST(KeyNames, KeyTextsCompareIgnoringAsciiCase) {
  EXPECT_TRUE(SameKeyText(L"Ctrl+Space", L"CTRL+space"));
  EXPECT_FALSE(SameKeyText(L"Ctrl+Space", L"Ctrl+Spac"));
  // The two are the small and capital form of one accented letter.
  EXPECT_FALSE(SameKeyText(L"\u00E9", L"\u00C9"));  // only A-Z fold
}

}  // namespace
}  // namespace kq
