#pragma once
// The skin picker: one row per skin pack with its preview picture, caption,
// author, version and comment; the skin in use is drawn bold. Enter or a double click
// accepts a row.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "skin/PickerList_win.h"

namespace kq {

struct TKQSkinItem {
  std::wstring Skin;  // the pack's file or folder name, as "FrontEnd.Skin" stores it
  std::wstring Caption, Author, Version;
  std::shared_ptr<TBitmap> Preview;  // null: no picture
  std::wstring Comment;              // a line under the version; empty: none
};

class TKQSkinList : public TPickerList {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  void SetItems(std::vector<TKQSkinItem> items);
  const std::vector<TKQSkinItem>& Items() const { return items_; }

 private:
  std::vector<TKQSkinItem> items_;
};

}  // namespace kq
