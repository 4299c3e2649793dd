#pragma once
// The language picker: one card a language file with its flag, its own
// name, the author and who updated it; files of another program version are
// greyed and marked, the built-in language is red.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "skin/PickerList_win.h"

namespace kq {

struct TKQLangListItem {
  std::wstring Lang;  // the file's name, as "FrontEnd.Language" stores it
  std::wstring Caption, Author, UpdatedBy;
  bool OldVersion = false, IsBuiltIn = false;
  int FlagIndex = -1;  // in the flag pictures; -1 none
};

// "LangFlagCode" as a flag index: -1 when empty or not a number.
int FlagIndexOf(const std::wstring& flagCode);

// The program's own flag strip (resource "LANG_FLAGS"); null when the program has none.
std::shared_ptr<const TBitmap> BuiltInLangFlags();

class TKQLangList : public TPickerList {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  TKQLangListItem& AddItem(TKQLangListItem item);
  bool Delete(int n);
  void Clear();
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  const TKQLangListItem& Items(int n) const { return items_[static_cast<size_t>(n)]; }
  const std::vector<TKQLangListItem>& Items() const { return items_; }

  // A strip of flags side by side, each kFlagWidth wide; null draws none.
  void SetFlags(std::shared_ptr<const TBitmap> strip);
  static constexpr int kFlagWidth = 16, kFlagHeight = 11;
  std::wstring OldVersionText = L"Old", BuiltInText = L"internal";
  TColor ColorOldVersionTitle = RGB(128, 128, 128);
  TColor ColorOldVersionDescAndStatus = RGB(192, 192, 192);

 protected:
  int MeasureCardHeight(TCanvas& c) override;
  void PaintCard(TCanvas& c, int index, const TRect& card) override;
  int LineStep() const override { return kLangScrollStep; }
  int WheelStep() const override { return kLangScrollStep; }
  bool HandCursor() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  std::vector<TKQLangListItem> items_;
  std::shared_ptr<const TBitmap> flags_;
};

}  // namespace kq
