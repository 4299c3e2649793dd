#pragma once
// The common dialogs: open, save, folder, colour, font, message box.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Canvas.h"

namespace kq {

class TControl;

class TOpenDialog {
 public:
  std::wstring Title;
  // "Name|*.a;*.b|Other|*.c": pairs of description and patterns.
  std::wstring Filter;
  int FilterIndex = 1;  // 1-based, also the chosen one after Execute
  std::wstring InitialDir;
  std::wstring FileName;  // the first chosen file (full path)
  std::vector<std::wstring> Files;  // every chosen file (full paths)
  std::wstring DefaultExt;  // without the dot
  bool AllowMultiSelect = false;
  bool FileMustExist = true;
  bool NoChangeDir = true;
  HWND OwnerHandle = nullptr;  // the owner when Execute gets no control

  // True when the user chose; owner may be null.
  virtual bool Execute(TControl* owner = nullptr);
  virtual ~TOpenDialog() = default;

 protected:
  bool Run(TControl* owner, bool save, bool overwritePrompt);
};

class TSaveDialog : public TOpenDialog {
 public:
  TSaveDialog() { FileMustExist = false; }
  bool OverwritePrompt = true;
  bool Execute(TControl* owner = nullptr) override;
};

// Which common dialog shows now: they run modally on the GUI thread, and the
// player keeps off the top of the screen while one does.
enum class TCommonDialog : unsigned char { Open, Save, Folder };
bool CommonDialogShown(TCommonDialog kind);
// Marks one as showing while it lives.
class TCommonDialogScope {
 public:
  explicit TCommonDialogScope(TCommonDialog kind);
  ~TCommonDialogScope();
  TCommonDialogScope(const TCommonDialogScope&) = delete;
  TCommonDialogScope& operator=(const TCommonDialogScope&) = delete;

 private:
  TCommonDialog kind_;
};

// The folder picker; `folder` holds the start folder and receives the choice.
bool SelectFolder(TControl* owner, const std::wstring& title, std::wstring& folder);

class TColorDialog {
 public:
  TColor Color = clBlack;
  bool Execute(TControl* owner = nullptr);

 private:
  COLORREF custom_[16] = {};
};

class TFontDialog {
 public:
  TFont Font;
  // Called with the dialog's window before it first shows.
  std::function<void(HWND)> OnShow;
  bool Execute(TControl* owner = nullptr);
};

// MessageBoxW with our owner window; returns IDOK, IDYES... (0 on failure).
int MessageDlg(TControl* owner, const std::wstring& text, const std::wstring& caption, UINT flags);

// The filter's pairs as the system wants them: "a\0b\0c\0d\0\0". Exposed for tests.
std::wstring FilterToSystem(const std::wstring& filter);

}  // namespace kq
