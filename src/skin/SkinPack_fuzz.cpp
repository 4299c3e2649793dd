// Skin packs are downloaded by users: any archive bytes must load or be
// refused without a fault, and every area, font and colour looked up from
// what loaded must stay inside its picture.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "skin/SkinGeometry.h"
#include "skin/SkinPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace kq;
  TOptiResource res;
  try {
    res.LoadFromArchiveBytes(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  if (!res.XML.Root) return 0;
  (void)res.GetInfo();
  for (const auto& n : res.XML.Root->Nodes) {
    for (const auto& a : n->Attrs) {
      const std::wstring v(a.Value);
      const TOptiArea area = res.GetArea(v);
      TColor c;
      if (!area.Empty()) (void)area.PixelAt(area.SR.Left, area.SR.Top, c);
      (void)res.MapColor(v, 1, 0);
      (void)NineSliceCells(area.SR, Str2Point(v), {0, 0, 100, 20});
    }
    if (auto font = res.GetFont(n->Attr(L"id"))) {
      for (const auto& p : font->Layout(L"0123456789:- /")) {
        if (p.Src.Left < 0 || p.Src.Right > font->arCh.Img->BMP.Width) __builtin_trap();
      }
    }
  }
  return 0;
}
