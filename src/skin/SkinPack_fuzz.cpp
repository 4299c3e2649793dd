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
  // Whatever the root asks for fits the screen.
  const TOptiInfo info = FitInfoToWorkArea(res.GetInfo(), 1920, 1040);
  if (info.MinWidth < 0 || info.InitWidth > 1920 || info.MinHeight < 0 || info.InitHeight > 1040) __builtin_trap();
  for (const wchar_t* part : {L"Caption", L"CtlPanel", L"PListPanel"})
    if (PartHeight(res, part, 21, 1040) > 1040) __builtin_trap();
  // An area never reaches past its picture, so a copy of one is never
  // larger than the picture (AREA sizes are the pack's word, not the truth).
  auto inside = [](const TOptiArea& a) {
    return a.Empty() || (a.SR.Left >= 0 && a.SR.Top >= 0 && a.SR.Left <= a.SR.Right && a.SR.Top <= a.SR.Bottom &&
                         a.SR.Right <= a.Img->BMP.Width && a.SR.Bottom <= a.Img->BMP.Height);
  };
  for (const auto& img : res.ImgList) {
    for (const auto& area : img->ImgNode->Nodes) {
      if (!inside(res.GetArea(img->Id + L"." + area->Attr(L"id")))) __builtin_trap();
    }
  }
  for (const auto& n : res.XML.Root->Nodes) {
    const TRect inset = BorderInset(n->Attr(L"border_size"), 1920, 1040);
    if (inset.Left < 0 || inset.Left > 480 || inset.Top < 0 || inset.Bottom > 260) __builtin_trap();
    for (const auto& a : n->Attrs) {
      const std::wstring v(a.Value);
      const TOptiArea area = res.GetArea(v);
      if (!inside(area)) __builtin_trap();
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
