/*
 * Keeps same-sized 32-bit pictures in a common-controls image list, and an icon loaded from the
 * program's resources. Until Create has made a list, the add calls return -1, Count gives 0 and
 * Draw does nothing. Each class frees the handle it holds before taking a new one.
 */
#include "platform/gui/ImageList.h"

#include "platform/gui/Bitmap.h"
#include "platform/gui/CommonControls.h"

namespace kq {

TImageList::~TImageList() {
  if (h_) LateImageList_Destroy(h_);
}

bool TImageList::Create(int width, int height) {
  if (h_) LateImageList_Destroy(h_);
  h_ = LateImageList_Create(width, height, ILC_COLOR32, 4, 4);
  w_ = width;
  h2_ = height;
  return h_ != nullptr;
}

int TImageList::Count() const { return h_ ? LateImageList_GetImageCount(h_) : 0; }

int TImageList::Add(const TBitmap& bmp, TColor transparent) {
  if (!h_ || bmp.Empty()) return -1;
  // A 32-bit copy whose transparent-colour pixels get alpha 0, the others 255.
  TBitmap copy(bmp.Width(), bmp.Height(), 32);
  for (int y = 0; y < bmp.Height(); ++y) {
    std::uint8_t* row = copy.ScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor c = bmp.Pixel(x, y);
      const bool clear = c == transparent;
      row[x * 4 + 0] = clear ? 0 : BlueOf(c);
      row[x * 4 + 1] = clear ? 0 : GreenOf(c);
      row[x * 4 + 2] = clear ? 0 : RedOf(c);
      // Bytes run blue, green, red, alpha: a pure red pixel becomes 0, 0, 255, 255, and a
      // transparent one four zeros.
      row[x * 4 + 3] = clear ? 0 : 255;
    }
  }
  copy.ReleaseHandles();
  return LateImageList_Add(h_, copy.Handle(), nullptr);
}

int TImageList::AddIcon(HICON icon) { return h_ && icon ? LateImageList_AddIcon(h_, icon) : -1; }

void TImageList::Draw(HDC dc, int x, int y, int index, bool enabled) const {
  if (!h_ || index < 0 || index >= Count()) return;
  LateImageList_DrawEx(h_, index, dc, x, y, 0, 0, CLR_NONE, CLR_NONE, enabled ? ILD_TRANSPARENT : ILD_BLEND50);
}

bool TIcon::LoadFromResource(const wchar_t* name, int size) {
  HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!icon) return false;
  // The old icon goes only once the new one has loaded, so a failed load keeps the previous
  // picture.
  if (h_) DestroyIcon(h_);
  h_ = icon;
  return true;
}

}  // namespace kq
