#pragma once
// The common controls library, bound at the first control or image list that
// needs it: most starts show none, and loading it maps the library and
// registers all its window classes before the main window can answer.
#include <windows.h>
#include <commctrl.h>

namespace kq {

// Loads the library and registers the control classes the player's windows
// use, once; false when the library cannot be loaded.
bool EnsureCommonControls();

// The image-list calls, through the library loaded on demand; they fail as
// the originals do when it cannot be loaded.
HIMAGELIST LateImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL LateImageList_Destroy(HIMAGELIST list);
int LateImageList_GetImageCount(HIMAGELIST list);
int LateImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int LateImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
int LateImageList_AddIcon(HIMAGELIST list, HICON icon);
BOOL LateImageList_DrawEx(HIMAGELIST list, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                          UINT style);

}  // namespace kq
