/*
 * Copies font data between two records and overlays a font with the values stored under a
 * preferences prefix. Both ways switch italic, underline and strike-out off.
 */
#include "core/FontHelper.h"

#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"

namespace kq {

void TFontHelper::CopyFont(const TFontData& source, TFontData& dest) const {
  dest.Name = source.Name;
  dest.Size = source.Size;
  dest.Color = source.Color;
  dest.Charset = source.Charset;
  dest.Bold = source.Bold;
  dest.Italic = dest.Underline = dest.StrikeOut = false;
}

bool TFontHelper::ReadFromINI(CXMLPrefs& prefs, TFontData& font, std::wstring_view prefix) const {
  const std::wstring p(prefix);
  bool ok = true;
  const auto readInt = [&](const wchar_t* suffix, int32_t& value) {
    const std::wstring text = prefs.ReadString(p + suffix);
    if (text.empty()) return;
    // Parsed into a local first, so a malformed text such as "12x" cannot disturb the font's
    // value.
    int32_t v = 0;
    if (TryStrToInt(text, v)) {
      value = v;
    } else {
      ok = false;
    }
  };
  const std::wstring name = prefs.ReadString(p + L".Name");
  if (!name.empty()) font.Name = name;
  readInt(L".Size", font.Size);
  readInt(L".Charset", font.Charset);
  readInt(L".Color", font.Color);
  // Assigned without the empty check used above, so the font's earlier bold does not survive.
  font.Bold = prefs.ReadBool(p + L".Bold");
  font.Italic = font.Underline = font.StrikeOut = false;
  return ok;
}

}  // namespace kq
