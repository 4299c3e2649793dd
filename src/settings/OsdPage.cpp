/*
 * Holds the part of the on-screen text settings that needs no window: a table tying controls to
 * preference keys and defaults, and small functions the page calls while loading, previewing and
 * applying. Loading turns two stored flags into one overlay type and applying splits it again, so
 * those two functions must stay inverse. The text helpers supply the template memo and a hint, and
 * the pixel smoother works on the bitmap of the page's preview. Nothing here keeps state between
 * calls.
 */
#include "settings/OsdPage.h"

#include <cmath>
#include <cwctype>

#include "core/StringHelpers.h"
#include "platform/NumberText.h"

namespace kq {

namespace {

using K = TFieldKind;

// The type radio group, the background choice, the font and the template
// are read and written by the page.
const TFieldBinding kFields[] = {
    {L"cbUseSkinColor", K::Check, L"OSD.UseSkinColor", 1, 0, 0, 1, L"Config.OSD.UseSkinColor"},
    {L"bbBGColor", K::Color, L"OSD.BG.Color", 0, 0, 0, 1},
    {L"bgOSDColor", K::Color, L"OSD.Info.Font.Color", 14539042},
    {L"cbShadowColor", K::Check, L"OSD.Shadow.Use", 0, 0, 0, 1, L"Config.OSD.Shadow", true},
    {L"bgShadow", K::Color, L"OSD.Shadow.Color", 0},
    {L"cbOutlineColor", K::Check, L"OSD.Outline.Use", 1, 0, 0, 1, L"Config.OSD.Outline", true},
    {L"bgOutline", K::Color, L"OSD.Outline.Color", 0},
    {L"cbAA", K::Check, L"OSD.Info.Antialiasing", 0, 0, 0, 1, L"Config.OSD.AA", true},
    {L"udMinDuration", K::Number, L"OSD.Info.MinDuration", 5, 1, 60, 1, L"Config.OSD.lbMinDuration"},
    {L"cbShowSize", K::Check, L"OSD.ShowSize", 0, 0, 0, 1, L"Config.OSD.ShowSize", true},
    {L"cbShowPauseTime", K::Check, L"OSD.ShowPauseTime", 1, 0, 0, 1, L"Config.OSD.ShowPauseTime", true},
    {L"cbShowNamePause", K::Check, L"Nastr.ShowNamePause", 0, 0, 0, 1, L"Config.OSD.ShowNamePause"},
    {L"cbShowTotalTime", K::Check, L"OSD.ShowTotalTime", 0, 0, 0, 1, L"Config.OSD.ShowTotalTime", true},
    {L"cbShowPosDurInfo", K::Check, L"OSD.ShowPosDurInfo", 0, 0, 0, 1, L"Config.OSD.ShowPosDurInfo"},
    {L"cbShowChapterPos", K::Check, L"OSD.ShowChapterPos", 0, 0, 0, 1, L"Config.OSD.ShowChapterPos"},
    {L"cbInfoEnabled", K::Check, L"OSD.InfoStrEnabled", 0, 0, 0, 1, L"Config.OSD.InfoEnabled"},
};

}  // namespace

std::span<const TFieldBinding> OsdFields() { return kFields; }

TOsdType OsdTypeOf(bool enabled, bool withVideo) {
  if (!enabled) return otOff;
  return withVideo ? otWith : otOver;
}

// OsdTypeOf undoes this for each type: otOver gives {true, false}, which reads back as otOver.
std::pair<bool, bool> OsdTypeKeys(TOsdType t) { return {t != otOff, t == otWith}; }

int32_t DurationOr(const std::wstring& text, int32_t fallback) {
  int32_t n = 0;
  const std::wstring t = TrimBlanks(text);
  // The digit test turns away signs and inner blanks before the conversion, so "-3" or "1 2" gives
  // the fallback.
  if (t.empty() || t.find_first_not_of(L"0123456789") != std::wstring::npos || !TryStrToInt(t, n)) return fallback;
  return n;
}

std::wstring TagText(const std::wstring& name) {
  if (name == L"IFHASVIDEO" || name == L"IFHASAUDIO") return L"{" + name + L"} .. {/" + name + L"}";
  return L"{" + name + L"}";
}

std::wstring PosDurHint(const std::wstring& text, int minutes) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" at the very end, or before another letter, is copied as it is.
    if (text[i] == L'%' && i + 1 < text.size() && std::towlower(text[i + 1]) == L's') {
      out += std::to_wstring(minutes);
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::wstring DefaultInfoTemplate() {
  return L"{TITLE}{FORMAT} \r\n"
         L"{IFHASVIDEO}Video: {VIDEOWIDTH}x{VIDEOHEIGHT}@{VIDEOFPS} ({VIDEOFORMAT}){/IFHASVIDEO}\r\n"
         L"{IFHASAUDIO}Audio: {AUDIOSTREAM}/{AUDIOSTREAMSCOUNT}, {AUDIOLANGUAGE}, ({AUDIOFORMAT}){/IFHASAUDIO}";
}

void SmoothPixels(uint8_t* bits, int width, int height, int stride, int strength) {
  // From -50 down, the divisor below would be zero or negative.
  if (!bits || width <= 0 || height <= 0 || strength < -49) return;
  auto px = [&](int x, int y) { return bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 3; };
  // The share of the difference that a neighbour keeps: strength 0 gives 1 and changes nothing;
  // strength 50 gives 0.5, so 100 beside 200 becomes 150.
  const double k = 50.0 / (strength + 50);
  // Changed pixels are read again later in the scan, so the result depends on this order. Column 0
  // is never a centre, but it changes as a neighbour.
  for (int y = 0; y < height; ++y)
    for (int x = 1; x < width; ++x) {
      const uint8_t* p = px(x, y);
      uint8_t* around[4] = {px(x - 1, y), px(x + 1 < width ? x + 1 : 0, y), px(x, y > 0 ? y - 1 : height - 1),
                            px(x, y + 1 < height ? y + 1 : 0)};
      for (uint8_t* n : around) {
        if (n[0] == p[0] && n[1] == p[1] && n[2] == p[2]) continue;
        for (int c = 0; c < 3; ++c)
          n[c] = static_cast<uint8_t>(std::lround(p[c] + (n[c] - p[c]) * k));
      }
    }
}

}  // namespace kq
