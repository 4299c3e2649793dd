#pragma once
// The frame and divider lines of a mouse hot zone, drawn in a window shaped
// to the lines and laid over the video for the zone's display time.
#include <windows.h>

#include "mainwindow/OsdWindow_win.h"

namespace kq {

class COSDPanel {
 public:
  COSDPanel(HWND parent, IOsdHost& host);
  ~COSDPanel();
  COSDPanel(const COSDPanel&) = delete;
  COSDPanel& operator=(const COSDPanel&) = delete;

  // The zone (in the parent's client coordinates) and its dividers:
  // layout 1..4 and up to five positions in percent (0: none).
  void Info(int left, int top, int width, int height, int layout, int p1, int p2, int p3, int p4, int p5);
  void EraseOSD();
  void UpdateSettings();
  HWND Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }  // the frame is up

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void Render();

  HWND hwnd_ = nullptr;
  IOsdHost& host_;
  TTimer cTimer_, cThread_;
  HBITMAP bmp_ = nullptr;
  HDC bmpDC_ = nullptr;
  void* bits_ = nullptr;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0, layout_ = 0, percents_[5] = {};
  bool shown_ = false, enabled_ = true;
  // Pen looks: 0 dashed, 1 dotted, 2 solid.
  int deltaShow_ = 1, styleArea_ = 1, widthArea_ = 1, styleZona_ = 0, widthZona_ = 1;
  COLORREF colorArea_ = 65535, colorZona_ = 16776960;
  bool frame_ = true, dividers_ = true;
};

}  // namespace kq
