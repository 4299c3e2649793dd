#pragma once
// The language picker: one two-line row per language file, its own name
// above, author and file below; the language in use is drawn bold, files of
// another program version greyed. Enter or a double click accepts a row.
#include <string>
#include <vector>

#include "skin/PickerList_win.h"

namespace kq {

struct TKQLangItem {
  std::wstring Lang;     // the file's name, as "FrontEnd.Language" stores it
  std::wstring Caption;  // the language's own name
  std::wstring Info;     // author and version
  bool Old = false;
};

class TKQLangList : public TPickerList {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  void SetItems(std::vector<TKQLangItem> items);
  const std::vector<TKQLangItem>& Items() const { return items_; }

 private:
  std::vector<TKQLangItem> items_;
};

}  // namespace kq
