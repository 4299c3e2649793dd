#pragma once
// CKQSimpList: the open dialog's owner-drawn favourites list. Rows show
// "[n] name" in bold over the path, an optional picture at the left.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "platform/gui/StdControls.h"

namespace kq {

class CKQSimpList : public TListBox {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  HIMAGELIST ImageList = nullptr;  // not owned
  bool ExtractIndex = false;
  TColor Color_div = 0xF0CAA5, Color_sel = 0xF0CAA5, Color_sel_font = 0, Color_sel_line = 0xFF0000;
  TColor Background = 0xFFFAF0;
  // 0 Color_div, 1 Color_sel, 2 Color_sel_font, 3 Color_sel_line; repaints.
  void SetColor(int which, TColor c);
  // The row height after a font or picture change.
  void UpdateItemHeight();

 private:
  void DrawItem(TCanvas& c, int i, const TRect& r, std::uint8_t state);
};

}  // namespace kq
