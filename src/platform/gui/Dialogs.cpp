/*
 * Runs the system's modal dialogs and copies their answers back into plain fields. Each dialog
 * class fills a system structure from its own fields, shows the dialog over a top-level owner
 * window, and writes the fields again only after the user has accepted. The open, save and folder
 * dialogs also raise a shared counter while they show, which other code can query. The comdlg32
 * functions are looked up on first use, and a missing one gives the same false as a cancel.
 */
#include "platform/gui/Dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include "platform/gui/Application.h"
#include "platform/gui/Control.h"
#include "platform/LateProc_win.h"

namespace kq {
namespace {

// A modal dialog disables its owner, so a control is traded for the top-level window it sits in.
// With no control, or one without a window yet, the thread's active window is taken, then the
// application's.
HWND OwnerWindow(TControl* owner) {
  if (owner && owner->Handle()) return GetAncestor(owner->Handle(), GA_ROOT);
  HWND active = GetActiveWindow();
  return active ? active : Application().Handle();
}

// Multi-select answers "folder\0name1\0name2\0\0", or one full path.
std::vector<std::wstring> SplitSelection(const wchar_t* buf) {
  // Reads strings until an empty one, which is the double null at the end. The parts folder
  // C:\pics, a.png and b.png give C:\pics\a.png and C:\pics\b.png; a single part is already a full
  // path and is returned as it is.
  std::vector<std::wstring> parts;
  for (const wchar_t* p = buf; *p; p += wcslen(p) + 1) parts.emplace_back(p);
  if (parts.size() <= 1) return parts;
  std::wstring dir = parts[0];
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  std::vector<std::wstring> files;
  for (size_t i = 1; i < parts.size(); ++i) files.push_back(dir + parts[i]);
  return files;
}

}  // namespace

// The result carries nulls inside, so its length must come from size(), not from wcslen. For
// example A|*.a becomes A, null, *.a and two closing nulls.
std::wstring FilterToSystem(const std::wstring& filter) {
  std::wstring out = filter;
  for (wchar_t& c : out)
    if (c == L'|') c = L'\0';
  out.push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

namespace {
// Indexed by the value of TCommonDialog, so a new kind there needs a larger array here. These are
// counts and not flags, so an inner scope that ends does not clear the mark of an outer one of the
// same kind.
int shownDialogs[3] = {};
}  // namespace

bool CommonDialogShown(TCommonDialog kind) { return shownDialogs[static_cast<int>(kind)] > 0; }
TCommonDialogScope::TCommonDialogScope(TCommonDialog kind) : kind_(kind) { ++shownDialogs[static_cast<int>(kind)]; }
TCommonDialogScope::~TCommonDialogScope() { --shownDialogs[static_cast<int>(kind_)]; }

bool TOpenDialog::Execute(TControl* owner) { return Run(owner, false, false); }
bool TSaveDialog::Execute(TControl* owner) { return Run(owner, true, OverwritePrompt); }

bool TOpenDialog::Run(TControl* owner, bool save, bool overwritePrompt) {
  // Large enough for the folder and many names of a multiple selection. It starts zeroed, so an
  // empty FileName leaves a valid empty string for the dialog to start with.
  std::vector<wchar_t> buf(32768, L'\0');
  if (!FileName.empty()) lstrcpynW(buf.data(), FileName.c_str(), static_cast<int>(buf.size()));
  // Kept in a local because ofn holds only a pointer into it, which must stay valid until the
  // dialog closes.
  const std::wstring filter = FilterToSystem(Filter);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = !owner && OwnerHandle ? OwnerHandle : OwnerWindow(owner);
  ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = buf.data();
  ofn.nMaxFile = static_cast<DWORD>(buf.size());
  ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (NoChangeDir) ofn.Flags |= OFN_NOCHANGEDIR;
  if (FileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (AllowMultiSelect && !save) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
  static const auto getSave = LateProc<decltype(&GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  static const auto getOpen = LateProc<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  const auto show = save ? getSave : getOpen;
  const TCommonDialogScope shown(save ? TCommonDialog::Save : TCommonDialog::Open);
  const BOOL ok = show && show(&ofn);
  // On a cancel or an error FilterIndex, Files and FileName keep their earlier values.
  if (!ok) return false;
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  Files = AllowMultiSelect && !save ? SplitSelection(buf.data()) : std::vector<std::wstring>{buf.data()};
  FileName = Files.empty() ? std::wstring() : Files.front();
  return !Files.empty();
}

bool SelectFolder(TControl* owner, const std::wstring& title, std::wstring& folder) {
  BROWSEINFOW bi{};
  bi.hwndOwner = OwnerWindow(owner);
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  // The callback gets this pointer as its data, so folder must not change until the dialog has
  // closed; it is assigned only at the end.
  bi.lParam = reinterpret_cast<LPARAM>(folder.c_str());
  bi.lpfn = [](HWND hwnd, UINT msg, LPARAM, LPARAM data) -> int {
    // The start folder can be selected only once the dialog's window exists. TRUE says that data
    // is a path string and not an item list.
    if (msg == BFFM_INITIALIZED && data) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
  };
  PIDLIST_ABSOLUTE pidl = nullptr;
  {
    // The block ends the mark as soon as the dialog closes, before the answer is worked out.
    const TCommonDialogScope shown(TCommonDialog::Folder);
    pidl = SHBrowseForFolderW(&bi);
  }
  if (!pidl) return false;
  wchar_t path[MAX_PATH] = L"";
  // This fails for an item that has no file system path; folder then stays as it was.
  const bool ok = SHGetPathFromIDListW(pidl, path) != FALSE;
  // The caller owns the returned item list, so it is freed whether or not the path was found.
  CoTaskMemFree(pidl);
  if (ok) folder = path;
  return ok;
}

bool TColorDialog::Execute(TControl* owner) {
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = OwnerWindow(owner);
  cc.rgbResult = Color;
  // The dialog edits this member array in place, so custom colours last from one Execute to the
  // next on the same object.
  cc.lpCustColors = custom_;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  static const auto choose = LateProc<decltype(&ChooseColorW)>(L"comdlg32.dll", "ChooseColorW");
  if (!choose || !choose(&cc)) return false;
  Color = cc.rgbResult;
  return true;
}

namespace {
// Hands the font dialog's window to its OnShow before the dialog shows.
UINT_PTR CALLBACK FontDialogHook(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // At WM_INITDIALOG lp points to the CHOOSEFONTW given to ChooseFontW, whose lCustData holds
    // the TFontDialog set in Execute.
    auto* self = reinterpret_cast<TFontDialog*>(reinterpret_cast<CHOOSEFONTW*>(lp)->lCustData);
    if (self && self->OnShow) self->OnShow(dlg);
  }
  // Zero lets the dialog go on with its own handling of the message.
  return 0;
}
}  // namespace

bool TFontDialog::Execute(TControl* owner) {
  LOGFONTW lf{};
  // Describes the current font in lf, which CF_INITTOLOGFONTSTRUCT makes the dialog's starting
  // choice.
  GetObjectW(Font.Handle(), sizeof(lf), &lf);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof(cf);
  cf.hwndOwner = OwnerWindow(owner);
  cf.lpLogFont = &lf;
  cf.rgbColors = Font.Color;
  cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS;
  if (OnShow) {
    cf.Flags |= CF_ENABLEHOOK;
    cf.lCustData = reinterpret_cast<LPARAM>(this);
    cf.lpfnHook = FontDialogHook;
  }
  static const auto choose = LateProc<decltype(&ChooseFontW)>(L"comdlg32.dll", "ChooseFontW");
  if (!choose || !choose(&cf)) return false;
  Font.Name = lf.lfFaceName;
  Font.Height = 0;
  // iPointSize counts tenths of a point, so 120 becomes 12.
  Font.Size = cf.iPointSize / 10;
  // The weight shrinks to one bit: 700 and above is bold, while a semibold 600 comes back as
  // regular.
  Font.Style = static_cast<std::uint8_t>((lf.lfWeight >= FW_BOLD ? fsBold : 0) | (lf.lfItalic ? fsItalic : 0) |
                                         (lf.lfUnderline ? fsUnderline : 0) | (lf.lfStrikeOut ? fsStrikeOut : 0));
  Font.Charset = lf.lfCharSet;
  Font.Color = cf.rgbColors;
  return true;
}

int MessageDlg(TControl* owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  return MessageBoxW(OwnerWindow(owner), text.c_str(), caption.c_str(), flags);
}

}  // namespace kq
