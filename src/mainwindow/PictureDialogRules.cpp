/*
 * Turns ratio texts, picture sizes and rectangles into plain values, keeping no state between
 * calls. Captions pass through Trim and WholeOr1 into a pair, which RatioRadio and RadioRatio
 * convert to and from a button number. For the pan map, MakePanMap has to run first, because
 * Scaled reads the Union and Factor it stored.
 */
#include "mainwindow/PictureDialogRules.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace kq {

namespace {

std::wstring Trim(const std::wstring& s) {
  const size_t a = s.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return {};
  return s.substr(a, s.find_last_not_of(L" \t") - a + 1);
}

// Nine characters, sign included, is the limit: 999999999 still fits int32_t, while ten digits may
// not. A lone sign also gives 1, but "0" and "-5" come back as 0 and -5.
int32_t WholeOr1(const std::wstring& s) {
  const std::wstring t = Trim(s);
  if (t.empty() || t.size() > 9) return 1;
  size_t i = t[0] == L'-' || t[0] == L'+' ? 1 : 0;
  if (i == t.size()) return 1;
  for (size_t k = i; k < t.size(); ++k)
    if (!std::iswdigit(t[k])) return 1;
  return int32_t(std::wcstol(t.c_str(), nullptr, 10));
}

}  // namespace

TRatioPair ParseRatioText(const std::wstring& text) {
  const size_t colon = text.find(L':');
  if (colon == std::wstring::npos) return {WholeOr1(text), 1};
  return {WholeOr1(text.substr(0, colon)), WholeOr1(text.substr(colon + 1))};
}

// The fixed pairs are tested before the general positive case, or 4:3 would land on 4. Pairs are
// not reduced, so 8:6 gives 4, not 2.
int RatioRadio(TRatioPair r) {
  if (r == TRatioPair{0, 0}) return 1;
  if (r == TRatioPair{4, 3}) return 2;
  if (r == TRatioPair{16, 9}) return 3;
  if (r == TRatioPair{0, 1}) return 5;
  if (r == TRatioPair{1, 0}) return 6;
  if (r.first > 0 && r.second > 0) return 4;
  return 0;
}

TRatioPair RadioRatio(int radio, const std::wstring& custom) {
  switch (radio) {
    case 2: return {4, 3};
    case 3: return {16, 9};
    case 4: return ParseRatioText(custom);
    case 5: return {0, 1};
    case 6: return {1, 0};
    default: return {0, 0};
  }
}

std::wstring ZoomText(int zoomX, int zoomY) {
  return std::to_wstring(zoomX) + L"% x " + std::to_wstring(zoomY) + L"%";
}

std::wstring PercentCaption(const std::wstring& label, int percent) {
  std::wstring l = Trim(label);
  while (!l.empty() && (l.back() == L':' || l.back() == L' ')) l.pop_back();
  return l + L": " + std::to_wstring(percent) + L"%";
}

// A single correction is enough while the input lies strictly between -360 and 360: 270 becomes 0,
// and -270 becomes -180 with its sign kept.
int TurnLeft(int degrees) {
  const int d = degrees + 90;
  return d >= 360 ? d - 360 : d;
}

int TurnRight(int degrees) {
  const int d = degrees - 90;
  return d <= -360 ? d + 360 : d;
}

TApproxRatio ApproximateRatio(int32_t width, int32_t height) {
  if ((width < 1 && height < 1) || height < 1) return {0, 0, L"0:0"};
  const double x = double(width) / double(height);
  int32_t bn = 1, bd = 1;
  double best = 0;
  for (int32_t n = 100; n >= 1; --n)
    for (int32_t d = 100; d >= 1; --d) {
      const double v = double(n) / double(d);
      // Both loops run downwards and <= lets a later tie win, so the smallest of equal pairs
      // stays: 1920x1080 first matches at 96:54 and ends at 16:9.
      if (v == x || std::fabs(x - v) <= std::fabs(x - best)) {
        bn = n;
        bd = d;
        best = v;
      }
    }
  return {bn, bd, std::to_wstring(bn) + L":" + std::to_wstring(bd)};
}

wchar_t FilterRatioKey(wchar_t key, bool fieldEmpty, const wchar_t* fill, std::wstring& put) {
  put.clear();
  // The fill is handed over even when the key itself is dropped below.
  if (fieldEmpty && fill) put = fill;
  if (key == L'\b' || (key >= L'0' && key <= L'9')) return key;
  return 0;
}

TMapRect ThumbCell(int boxWidth, int boxHeight, int rows, int cols, int r, int c) {
  if (rows < 1 || cols < 1) return {};
  const int w = boxWidth / cols, h = boxHeight / rows;
  return {w * c + 2, h * r + 2, w * (c + 1) - 4, h * (r + 1) - 4};
}

TMapRect Intersection(const TMapRect& a, const TMapRect& b) {
  TMapRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
             std::min(a.Bottom, b.Bottom)};
  return r.Empty() ? TMapRect{} : r;
}

TPanMap MakePanMap(const TMapRect* rects, int count, int boxWidth, int boxHeight) {
  TPanMap m;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const TMapRect& r = rects[i];
    if (r.Empty()) continue;
    // The first non-empty rectangle seeds the union; merging it with the default zeros would
    // stretch the union to the origin.
    if (!any) m.Union = r;
    m.Union = {std::min(m.Union.Left, r.Left), std::min(m.Union.Top, r.Top), std::max(m.Union.Right, r.Right),
               std::max(m.Union.Bottom, r.Bottom)};
    any = true;
  }
  if (!any || boxWidth <= 0 || boxHeight <= 0) return m;
  m.Factor = std::min(double(boxWidth) / (m.Union.Right - m.Union.Left),
                      double(boxHeight) / (m.Union.Bottom - m.Union.Top));
  return m;
}

TMapRect TPanMap::Scaled(const TMapRect& r) const {
  // Edges are rounded one by one, so two rectangles that share an edge still share it after
  // scaling.
  auto at = [&](int32_t v, int32_t origin) { return int32_t(std::lround((v - origin) * Factor)); };
  return {at(r.Left, Union.Left), at(r.Top, Union.Top), at(r.Right, Union.Left), at(r.Bottom, Union.Top)};
}

}  // namespace kq
