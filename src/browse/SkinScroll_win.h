#pragma once
// A vertical scroll bar drawn wholly from a skin picture of 5 x 2 cells:
// arrow, pressed arrow, thumb grip, thumb body and track, the second row
// holding the down arrows and the thumb while dragged. Held arrows and a
// held track repeat on the timer.
#include <windows.h>

#include <string>

#include "browse/CustomTimerControl_win.h"
#include "browse/VirtualList.h"
#include "platform/gui/Bitmap.h"

namespace kq {

class TSkinScroll : public TCustomTimerControl {
 public:
  TSkinScroll();
  // A bar `height` high and one skin cell wide, skinned with the program's
  // own picture.
  bool Create(TControl& parent, int left = 0, int top = 0, int height = 200);

  // The skin becomes a copy of `skin` (unless it is the skin itself); a
  // negative cell size takes the picture's width / 5 or height / 2. The
  // bar takes the cell's width.
  bool SetSkinBitmapEx(const TBitmap& skin, int width, int height);
  bool SetSkinBitmap(const TBitmap& skin) { return SetSkinBitmapEx(skin, -1, -1); }
  // The picture of a raw-data resource of `module` (null: the program).
  bool SetSkinFromResourceEx(HMODULE module, const wchar_t* name, int height, int width);
  bool SetSkinFromResource(HMODULE module, const wchar_t* name) { return SetSkinFromResourceEx(module, name, -1, -1); }
  const TBitmap& SkinBMP() const { return skinBMP_; }
  int SkinWidth() const { return skinWidth_; }
  int SkinHeight() const { return skinHeight_; }
  void SetSkinWidth(int w);
  void SetSkinHeight(int h);

  int Length() const { return length_; }
  void SetLength(int length);
  int Position() const;  // within 0 ... Length
  void SetPosition(int position);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int n) { largeChange_ = n > 0 ? n : 1; }
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int n) { smallChange_ = n > 0 ? n : 1; }
  int ScrollSpeed() const { return Interval(); }
  void SetScrollSpeed(int ms) { SetInterval(ms); }

  void Change();  // OnChenge
  TNotifyEvent OnChenge;

 protected:
  void Paint(TCanvas& canvas) override;
  void Timer() override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  // The arrow cell in use: none on a bar not higher than two cells.
  int ArrowCell() const;
  int SlideHeight() const;
  int SlideTop() const;
  void Press(int y, bool left);
  void Release();
  bool Step(int position);  // true when it moved

  TBitmap skinBMP_;
  int skinWidth_ = 15, skinHeight_ = 17;
  int length_ = 100, position_ = 0;
  int largeChange_ = 5, smallChange_ = 1;
  bool leftMBDown_ = false;  // paging
  bool upBtnMDown_ = false, slideMDown_ = false, downBtnMDown_ = false;
  int mbDownY_ = 0;
  int mbSlideDownY_ = 0;  // the press inside the thumb, from its top
  POINT lastCursorPos_{};
};

}  // namespace kq
