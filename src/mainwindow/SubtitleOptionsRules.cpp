/*
 * Holds the subtitle options' tables and the calculations on them, free of any window code. The
 * tables tie controls to preference keys, the nine alignment buttons to positions, and list items
 * to character sets. The functions look values up in them, filter typed keys, read a delay from
 * text and soften an image in place.
 */
#include "mainwindow/SubtitleOptionsRules.h"

#include <cmath>

namespace kq {

namespace {

using K = TFieldKind;

constexpr TFieldBinding kFields[] = {
    {L"udScaleX", K::Number, L"Subtitles.View.Font.ScaleX", 100, 1, 1000},
    {L"udScaleY", K::Number, L"Subtitles.View.Font.ScaleY", 100, 1, 1000},
    {L"rbOpaque", K::Check, L"Subtitles.View.Border.Type", 0},
    {L"udBWidth", K::Number, L"Subtitles.View.Border.BWidth", 2, 0, 100},
    {L"udShadDepth", K::Number, L"Subtitles.View.Border.SDepth", 3, 0, 100},
    {L"udLeft", K::Number, L"Subtitles.View.Align.Left", 20, -10000, 10000},
    {L"udRight", K::Number, L"Subtitles.View.Align.Right", 20, -10000, 10000},
    {L"udTop", K::Number, L"Subtitles.View.Align.Top", 20, -10000, 10000},
    {L"udBottom", K::Number, L"Subtitles.View.Align.Bottom", 20, -10000, 10000},
    {L"edtSubR", K::Number, L"Subtitles.View.Timing.SpdSubs", 1000, -2147483647, 2147483647},
    {L"edtVidR", K::Number, L"Subtitles.View.Timing.SpdVid", 1000, -2147483647, 2147483647},
    {L"cbUseMediaFPS", K::Check, L"Subtitles.UseMediaFPS", 0},
    {L"cbOverlap", K::Check, L"Subtitles.View.Overlap", 1},
    {L"cbFontLeftAlign", K::Check, L"Subtitles.View.Font.LeftAlign", 0},
    {L"cbRelativeTo", K::Check, L"Subtitles.RelativeTo", 0},
    {L"cbApplyForAllSubs", K::Check, L"Subtitles.ApplyStyles", 0},
    {L"cbShowSubs", K::Check, L"Subtitles.Show", 1},
};

// Buttons 1 to 9 run from the top left by rows, while positions are laid out like a numeric
// keypad: button 1 is position 7, button 8 is position 2.
constexpr int kGrid[9] = {7, 8, 9, 4, 5, 6, 1, 2, 3};

// The digits after CODE are read as the number by CharsetOfItem, so each name needs exactly four
// characters before them.
constexpr TCharsetItem kCharsets[] = {
    {L"CODE0", L"ANSI (0)"},         {L"CODE1", L"DEFAULT (1)"},      {L"CODE2", L"SYMBOL (2)"},
    {L"CODE128", L"SHIFTJIS (128)"}, {L"CODE129", L"HANGEUL (129)"},  {L"CODE134", L"GB2312 (134)"},
    {L"CODE136", L"CHNESEBIG5 (136)"}, {L"CODE255", L"OEM (255)"},    {L"CODE130", L"JOHAB (130)"},
    {L"CODE177", L"HEBREW (177)"},   {L"CODE178", L"ARABIC (178)"},   {L"CODE161", L"GREEK (161)"},
    {L"CODE162", L"TURKISH (162)"},  {L"CODE163", L"VIETNAMESE (163)"}, {L"CODE222", L"THAI (222)"},
    {L"CODE238", L"EASTEUROPE (238)"}, {L"CODE204", L"RUSSIAN (204)"}, {L"CODE77", L"MAC (77)"},
    {L"CODE186", L"BALTIC (186)"},
};

}  // namespace

std::span<const TFieldBinding> SubtitleFields() { return kFields; }

int GridPosition(int radio) { return radio >= 1 && radio <= 9 ? kGrid[radio - 1] : 2; }

// The reverse of GridPosition; a position outside 1 to 9 gives 0, which is no button.
int GridRadio(int position) {
  for (int i = 0; i < 9; ++i)
    if (kGrid[i] == position) return i + 1;
  return 0;
}

bool AcceptsSignedDigit(wchar_t key) { return key == L'-' || (key >= L'0' && key <= L'9'); }

// Returns the key to insert, or 0 to drop it. A comma counts as a point, and the text may hold one
// point and one sign: with "-5" typed, "+" gives 0 and "," gives ".".
wchar_t FilterDelayKey(wchar_t key, const std::wstring& text) {
  if (key == L',') key = L'.';
  if (key == L'\b' || (key >= L'0' && key <= L'9')) return key;
  if (key == L'-' || key == L'+' || key == L'.') {
    const bool hasSign = text.find_first_of(L"-+") != std::wstring::npos;
    if ((key == L'.' && text.find(L'.') != std::wstring::npos) || (key != L'.' && hasSign)) return 0;
    return key;
  }
  return 0;
}

int64_t DelayValue(const std::wstring& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
  // A lone sign or an empty text is 0. With at most 18 digits stoll cannot overflow, since 64 bits
  // hold every 18-digit number.
  if (i == text.size() || text.size() - i > 18) return 0;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < L'0' || text[k] > L'9') return 0;
  const int64_t v = std::stoll(text.substr(i));
  return text[0] == L'-' ? -v : v;
}

std::span<const TCharsetItem> CharsetItems() { return kCharsets; }

int CharsetOfItem(const TCharsetItem& item) { return std::stoi(std::wstring(item.Name).substr(4)); }

int CharsetItemFor(int charset) {
  const std::wstring n = std::to_wstring(charset);
  for (size_t i = 0; i < std::size(kCharsets); ++i)
    if (std::wstring(kCharsets[i].Caption).find(n) != std::wstring::npos) return int(i);
  return -1;
}

// Pulls the four neighbours of each pixel towards its colour by 50 / (strength + 50): strength 0
// copies the colour, 50 goes half way, so 200 next to 100 turns it into 150. Changes are made in
// place, so later pixels work with neighbours already softened, and the scan order affects the
// result.
void Soften(std::vector<uint32_t>& px, int width, int height, int strength) {
  if (width <= 0 || height <= 0 || px.size() < size_t(width) * size_t(height)) return;
  auto move = [&](uint32_t p, uint32_t n) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = int((p >> shift) & 0xFF), b = int((n >> shift) & 0xFF);
      const int v = int(std::lround(a + (b - a) * 50.0 / (strength + 50)));
      // Only the three low bytes are put together, so a changed pixel ends with a zero top byte.
      out |= uint32_t(v & 0xFF) << shift;
    }
    return out;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 1; x < width; ++x) {
      const uint32_t p = px[size_t(y) * size_t(width) + size_t(x)];
      // Neighbours wrap round to the opposite edge, which keeps each index inside the buffer. In a
      // picture one row high the upper and lower neighbours are the pixel itself, and the colour
      // comparison skips them.
      const int nx[4] = {(x + width - 1) % width, (x + 1) % width, x, x};
      const int ny[4] = {y, y, (y + height - 1) % height, (y + 1) % height};
      for (int k = 0; k < 4; ++k) {
        uint32_t& n = px[size_t(ny[k]) * size_t(width) + size_t(nx[k])];
        if ((n & 0xFFFFFF) != (p & 0xFFFFFF)) n = move(p, n);
      }
    }
}

}  // namespace kq
