#pragma once
// The language picker: one two-line row per language file, its own name
// above, author and file below; the language in use is drawn bold, files of
// another program version greyed. Enter or a double click accepts a row.
#include <string>
#include <vector>

#include "platform/gui/StdControls.h"

namespace kq {

struct TKQLangItem {
  std::wstring Lang;     // the file's name, as "FrontEnd.Language" stores it
  std::wstring Caption;  // the language's own name
  std::wstring Info;     // author and version
  bool Old = false;
};

class TKQLangList : public TListBox {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  void SetItems(std::vector<TKQLangItem> items);
  const std::vector<TKQLangItem>& Items() const { return items_; }
  void SetCurrentItem(int index);
  int CurrentItem() const { return current_; }
  TNotifyEvent OnAcceptItem;

 private:
  std::vector<TKQLangItem> items_;
  int current_ = -1;
};

}  // namespace kq
