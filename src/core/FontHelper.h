#pragma once
// Fonts as the preferences keep them (prefix + ".Name", ".Size", ".Charset",
// ".Color", ".Bold") and the copy between controls that skinned windows use.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

class CXMLPrefs;

struct TFontData {
  std::wstring Name = L"Tahoma";
  int32_t Size = 8;      // points
  int32_t Charset = 1;   // DEFAULT_CHARSET
  int32_t Color = 0;     // 0x00BBGGRR
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

class TFontHelper {
 public:
  // Name, size, colour and character set; the style becomes bold or nothing.
  void CopyFont(const TFontData& source, TFontData& dest) const;
  // An empty value keeps the font's own; false when a number is malformed
  // (that value is kept, the others are still read).
  bool ReadFromINI(CXMLPrefs& prefs, TFontData& font, std::wstring_view prefix) const;
};

}  // namespace kq
