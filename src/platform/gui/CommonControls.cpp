/*
 * Binds the common controls library on first use. Every image-list wrapper gets its function
 * through Proc, which has EnsureCommonControls load the library and register the control classes
 * before the name is looked up. Each wrapper keeps the pointer in a static local, null included,
 * so a failed lookup is not tried again and the wrapper goes on returning its failure value.
 */
#include "platform/gui/CommonControls.h"

#include "platform/LateProc_win.h"

namespace kq {
namespace {

// F comes from decltype of the header's declaration, so a call through the pointer is type-checked
// although the function is found by name at run time.
template <typename F>
F Proc(const char* name) {
  return EnsureCommonControls() ? LateProc<F>(L"comctl32.dll", name) : nullptr;
}

}  // namespace

bool EnsureCommonControls() {
  // The initializer runs once even when several threads call at the same time, and its outcome
  // stands for the rest of the process.
  static const bool loaded = [] {
    const auto init = LateProc<decltype(&InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    if (!init) return false;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                              ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                              ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
    init(&icc);
    return true;
  }();
  return loaded;
}

HIMAGELIST LateImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  static const auto f = Proc<decltype(&ImageList_Create)>("ImageList_Create");
  return f ? f(cx, cy, flags, initial, grow) : nullptr;
}

BOOL LateImageList_Destroy(HIMAGELIST list) {
  static const auto f = Proc<decltype(&ImageList_Destroy)>("ImageList_Destroy");
  return f ? f(list) : FALSE;
}

int LateImageList_GetImageCount(HIMAGELIST list) {
  static const auto f = Proc<decltype(&ImageList_GetImageCount)>("ImageList_GetImageCount");
  return f ? f(list) : 0;
}

int LateImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  static const auto f = Proc<decltype(&ImageList_Add)>("ImageList_Add");
  return f ? f(list, image, mask) : -1;
}

int LateImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  static const auto f = Proc<decltype(&ImageList_AddMasked)>("ImageList_AddMasked");
  return f ? f(list, image, mask) : -1;
}

int LateImageList_AddIcon(HIMAGELIST list, HICON icon) {
  // A macro over ImageList_ReplaceIcon in the headers.
  static const auto f = Proc<decltype(&ImageList_ReplaceIcon)>("ImageList_ReplaceIcon");
  // Index -1 makes ImageList_ReplaceIcon append the icon instead of replacing one; the result is
  // the new image's index.
  return f ? f(list, -1, icon) : -1;
}

BOOL LateImageList_DrawEx(HIMAGELIST list, int i, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                          UINT style) {
  static const auto f = Proc<decltype(&ImageList_DrawEx)>("ImageList_DrawEx");
  return f ? f(list, i, dc, x, y, dx, dy, bk, fg, style) : FALSE;
}

}  // namespace kq
