#pragma once
// The file-information window: one playlist entry's facts as a grid of
// parameter and value rows with stream headers and the cover picture; rows
// are copied to the clipboard and the cover saved as a bitmap.
#include <memory>
#include <string>

#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

class TKQFileInfoGrid;
class TBitmap;
class TFullPopupMenu;
class IFullMenuHost;
class TPlayEntry;

class TfrInfo : public TForm {
 public:
  TfrInfo();
  ~TfrInfo() override;

  // The entry shown; its path is kept for the cover's save dialog.
  void SetWorkIdx(const TPlayEntry* entry);
  const TPlayEntry* WorkIdx() const { return workIdx_; }
  bool IsCoverSelected = false;   // the current row held the cover at the last right click

  // Fills the grid from the information text of FormatFileInfo.
  void ProcessInfo(const std::wstring& info);
  // In front when shown, else shown with the grid focused.
  void ShowInFront();
  void CopyCB_Sel();
  void CopyCB_ALL();
  void SaveCover_Click();
  // Saves the cover as a bitmap file; false without a cover.
  bool SaveCoverTo(const std::wstring& path);
  TKQFileInfoGrid& Grid() { return *sgInfo_; }

 private:
  void FormResize();
  void CopySelectionOrRange();
  void Popup(POINT screen);

  const TPlayEntry* workIdx_ = nullptr;  // not owned; compared, never read
  std::wstring workPath_;
  TKQFileInfoGrid* sgInfo_ = nullptr;
  TButton btOk_;
  std::unique_ptr<TBitmap> coverBmp_;
  std::unique_ptr<IFullMenuHost> menuHost_;
  std::unique_ptr<TFullPopupMenu> menu_;
};

}  // namespace kq
