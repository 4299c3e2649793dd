/*
 * Decodes a PNG resource and blends it over a solid ground before the bitmap is filled, so the
 * result is opaque.
 */
#include "online/LogoPicture_win.h"

#include <windows.h>

#include <string_view>

#include "platform/Resource.h"
#include "platform/gui/ImageDecoder.h"

namespace kq {

bool LoadLogoPicture(TBitmap& into, const wchar_t* name, TColor ground) {
  std::string_view png;
  if (!FindRcData(name, png)) return false;
  TDecodedImage img;
  if (!DecodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), img)) return false;
  const COLORREF g = static_cast<COLORREF>(ground);
  // COLORREF keeps red in its low byte, while the pixels run blue, green, red, alpha.
  const int bg[3] = {GetBValue(g), GetGValue(g), GetRValue(g)};
  // Alpha 128 puts 200 over 100 as (200*128 + 100*127)/255 = 150.
  for (size_t i = 0; i + 3 < img.Bgra.size(); i += 4) {
    const int a = img.Bgra[i + 3];
    for (int c = 0; c < 3; ++c)
      img.Bgra[i + c] = static_cast<std::uint8_t>((img.Bgra[i + c] * a + bg[c] * (255 - a)) / 255);
    img.Bgra[i + 3] = 255;
  }
  return into.Assign(img);
}

}  // namespace kq
