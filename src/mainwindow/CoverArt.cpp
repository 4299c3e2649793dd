/*
 * Looks for a cover picture beside a media file and works out the size a picture is painted at.
 * The search asks the caller's `exists`, fixed names before the media's own stem, and stops at the
 * first hit. CoverFit does the sums; CoverScaledSize passes on its Size.
 */
#include "mainwindow/CoverArt.h"

namespace kq {

std::wstring FindCoverFile(const std::wstring& folder, const std::wstring& mediaFile, bool idle,
                           const std::function<bool(const std::wstring&)>& exists) {
  if (idle) return {};
  static const wchar_t* const kNames[] = {L"Cover.jpg",  L"Cover.png", L"Front.jpg", L"Front.png", L"Folder.jpg",
                                          L"Folder.png", L"Cover.bmp", L"Front.bmp", L"Folder.bmp"};
  for (const wchar_t* n : kNames)
    if (exists(folder + n)) return folder + n;
  const size_t slash = mediaFile.find_last_of(L"\\/");
  const size_t dot = mediaFile.find_last_of(L'.');
  // A dot before the last separator belongs to a folder, so "M.d\track" is kept whole as the stem.
  const std::wstring stem =
      dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? mediaFile : mediaFile.substr(0, dot);
  if (stem.empty()) return {};
  for (const wchar_t* ext : {L".jpg", L".png", L".bmp"})
    if (exists(stem + ext)) return stem + ext;
  return {};
}

TCoverFit CoverFit(int areaW, int areaH, int a, int b, bool resize, int panelH) {
  TCoverFit f;
  f.Size = {a, b};
  if (!resize || panelH <= 0 || areaW <= 0 || a <= 0 || b <= 0 || areaH <= 0) return f;
  f.Resized = true;
  f.HeightScale = static_cast<double>(areaH) / b;
  double scale = f.HeightScale;
  // The area is narrower in shape than the picture, so the width limits: 600x600 in 400x900 drops
  // from 1.5 to 400/600.
  if (static_cast<double>(areaH) / areaW > static_cast<double>(b) / a) scale = static_cast<double>(areaW) / a;
  f.Size = {static_cast<int>(a * scale), static_cast<int>(b * scale)};
  return f;
}

TCoverSize CoverScaledSize(int areaW, int areaH, int a, int b, bool resize, int panelH) {
  return CoverFit(areaW, areaH, a, b, resize, panelH).Size;
}

}  // namespace kq
