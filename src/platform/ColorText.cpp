/*
 * Turns colour values into text and back by searching one table of names from the top, so a name
 * that was written reads back as the same value. Values without a name are written in hexadecimal,
 * and text that does not start like a name is left to the integer parser. Nothing is kept between
 * calls.
 */
#include "platform/ColorText.h"

#include "platform/NumberText.h"
#include "platform/TextCase.h"

namespace kq {
namespace {

struct NamedColor {
  const wchar_t* name;
  uint32_t value;
};

// The high byte keeps system colours apart from plain ones: clScrollBar is 0xFF000000, not
// clBlack's 0. clWindow is 0xFF000005, which is -16777211 as an int32.
constexpr uint32_t kSys = 0xFF000000u;

// Standard names first: when two names share a value the first one wins
// when writing.
constexpr NamedColor kColors[] = {
    {L"clBlack", 0x000000}, {L"clMaroon", 0x000080}, {L"clGreen", 0x008000},
    {L"clOlive", 0x008080}, {L"clNavy", 0x800000}, {L"clPurple", 0x800080},
    {L"clTeal", 0x808000}, {L"clGray", 0x808080}, {L"clSilver", 0xC0C0C0},
    {L"clRed", 0x0000FF}, {L"clLime", 0x00FF00}, {L"clYellow", 0x00FFFF},
    {L"clBlue", 0xFF0000}, {L"clFuchsia", 0xFF00FF}, {L"clAqua", 0xFFFF00},
    {L"clWhite", 0xFFFFFF}, {L"clMoneyGreen", 0xC0DCC0}, {L"clSkyBlue", 0xF0CAA6},
    {L"clCream", 0xF0FBFF}, {L"clMedGray", 0xA4A0A0},
    {L"clNone", 0x1FFFFFFF}, {L"clDefault", 0x20000000},
    // System colours by their index (COLOR_SCROLLBAR = 0 ... ).
    {L"clScrollBar", kSys | 0}, {L"clBackground", kSys | 1}, {L"clActiveCaption", kSys | 2},
    {L"clInactiveCaption", kSys | 3}, {L"clMenu", kSys | 4}, {L"clWindow", kSys | 5},
    {L"clWindowFrame", kSys | 6}, {L"clMenuText", kSys | 7}, {L"clWindowText", kSys | 8},
    {L"clCaptionText", kSys | 9}, {L"clActiveBorder", kSys | 10}, {L"clInactiveBorder", kSys | 11},
    {L"clAppWorkSpace", kSys | 12}, {L"clHighlight", kSys | 13}, {L"clHighlightText", kSys | 14},
    {L"clBtnFace", kSys | 15}, {L"clBtnShadow", kSys | 16}, {L"clGrayText", kSys | 17},
    {L"clBtnText", kSys | 18}, {L"clInactiveCaptionText", kSys | 19},
    {L"clBtnHighlight", kSys | 20}, {L"cl3DDkShadow", kSys | 21}, {L"cl3DLight", kSys | 22},
    {L"clInfoText", kSys | 23}, {L"clInfoBk", kSys | 24}, {L"clHotLight", kSys | 26},
    {L"clGradientActiveCaption", kSys | 27}, {L"clGradientInactiveCaption", kSys | 28},
    {L"clMenuHighlight", kSys | 29}, {L"clMenuBar", kSys | 30},
};

}  // namespace

// The search compares unsigned values because the table holds them that way. A colour without a
// name, such as 0x123456, becomes "$00123456".
std::wstring ColorToString(int32_t color) {
  const auto v = static_cast<uint32_t>(color);
  for (const auto& c : kColors)
    if (c.value == v) return c.name;
  return L"$" + IntToHex(v, 8);
}

// The first two letters decide the route: after "cl" the whole text must equal a table name, and
// an unknown name returns false with color untouched instead of being tried as a number.
bool StringToColor(std::wstring_view text, int32_t& color) {
  if (text.size() >= 2 && SameTextAscii(text.substr(0, 2), L"cl")) {
    for (const auto& c : kColors) {
      if (SameTextAscii(text, c.name)) {
        color = static_cast<int32_t>(c.value);
        return true;
      }
    }
    return false;
  }
  return TryStrToInt(text, color);
}

}  // namespace kq
