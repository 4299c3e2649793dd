#pragma once
// A list of same-sized pictures (menu and button images) and icons.
#include <windows.h>
#include <commctrl.h>

#include "platform/gui/Color.h"

namespace kq {

class TBitmap;

class TImageList {
 public:
  TImageList() = default;
  TImageList(int width, int height) { Create(width, height); }
  ~TImageList();
  TImageList(const TImageList&) = delete;
  TImageList& operator=(const TImageList&) = delete;

  bool Create(int width, int height);  // 32-bit colour with alpha
  HIMAGELIST Handle() const { return h_; }
  int Count() const;
  int Width() const { return w_; }
  int Height() const { return h2_; }
  // Adds a picture; pixels of `transparent` become clear. Returns the index or -1.
  int Add(const TBitmap& bmp, TColor transparent = clLime);
  int AddIcon(HICON icon);
  void Draw(HDC dc, int x, int y, int index, bool enabled = true) const;

 private:
  HIMAGELIST h_ = nullptr;
  int w_ = 0, h2_ = 0;
};

// An icon of the program's resources at a size, owned.
class TIcon {
 public:
  TIcon() = default;
  ~TIcon() { if (h_) DestroyIcon(h_); }
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;
  bool LoadFromResource(const wchar_t* name, int size);
  HICON Handle() const { return h_; }

 private:
  HICON h_ = nullptr;
};

}  // namespace kq
