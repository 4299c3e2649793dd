// Deleting playlist files on Windows: the question, the shell, the log.
#include "playlist/DeleteFiles_win.h"

#include <shellapi.h>

#include <fstream>
#include <memory>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

// Asks before deleting the selected files, deletes them through the shell or the file system, and
// reports those that stayed. RunDeleteFiles drives it: it collects the paths, shows the form
// unless the settings skip it, and then calls TfrmDelFiles::DeleteFiles, which hands a
// TWinFileDeleter to the shared deletion routine. FormCreate has to come before PrepareFiles,
// which enables OK, and PrepareFiles before ShowModal, which refuses an empty list. The settings
// are shared by reference, so the answers given in the form steer the deletion that follows. This
// string keeps the last failure message for LastDeleteFailures.
std::wstring g_lastFailures;

// Made on the first call and then shared for the life of the process, so callers must not delete
// the handle.
HFONT BoldFont() {
  static HFONT bold = [] {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
  }();
  return bold;
}

}  // namespace

bool TWinFileDeleter::Delete(const std::wstring& path, bool toRecycleBin, std::wstring& why) {
  if (toRecycleBin) {
    std::wstring from = path;
    from.push_back(L'\0');  // the list ends with two zeros
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // FOF_ALLOWUNDO is what sends the file to the bin. The other flags keep the shell's own
    // questions and error boxes away, as this code asks and reports itself.
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int rc = SHFileOperationW(&op);
    // A zero return code is not enough: the operation may have been aborted, or the file may still
    // be there. Those cases are reported as cancelled.
    if (rc == 0 && !op.fAnyOperationsAborted && !FileExists(path)) return true;
    why = rc ? SystemReason(static_cast<DWORD>(rc)) : L"cancelled";
    return false;
  }
  if (DeleteFileW(path.c_str())) return true;
  // Saved at once, because the attribute query below can overwrite the thread's last error.
  DWORD err = GetLastError();
  const DWORD attr = GetFileAttributesW(path.c_str());
  // DeleteFileW refuses read-only files, so the attribute is cleared and the deletion tried once
  // more. The error of the second try then replaces the first.
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(path.c_str(), attr & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileW(path.c_str())) return true;
    err = GetLastError();
  }
  // A file that is already gone counts as deleted, so its playlist entry is removed as well.
  if (!FileExists(path)) return true;
  why = SystemReason(err);
  return false;
}

void TWinFileDeleter::AppendDeleteLog(const std::wstring& path) {
  // Must be checked before the stream is opened: opening for append creates the file, and a new
  // Unicode log would then lack its byte-order mark.
  const bool fresh = !FileExists(logFile_);
  LogWrite((unicode_ ? L"unicode: " : L"ansi: ") + path);
  // Binary mode keeps the prepared bytes as they are; text mode would put an extra carriage return
  // before each line feed byte and break the UTF-16 pairs.
  std::ofstream out(FsPath(logFile_), std::ios::binary | std::ios::app);
  const std::string bytes = DeleteLogBytes(path, unicode_, fresh);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state covers a failed open as well as a failed write. Either is just logged, as the
  // file itself has already been deleted.
  if (!out) LogWrite(unicode_ ? L"Error log delete file unicode" : L"Error log delete file win1251");
}

void TWinFileDeleter::Log(const std::wstring& line) { LogWrite(line); }

// Keeps references to the playlist, grid and settings, so all three must outlive this object. No
// window exists until FormCreate.
TfrmDelFiles::TfrmDelFiles(HWND owner, TPlayList& pl, TPlayGrid& grid, TDeleteFilesSettings& settings)
    : owner_(owner), pl_(pl), grid_(grid), settings_(settings) {}

// Defaulted here, where TForm is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmDelFiles::~TfrmDelFiles() = default;

// A language text, or the English one while the language has none.
std::wstring TfrmDelFiles::Tr(const wchar_t* key, const wchar_t* english) const {
  std::wstring t = pl_.Host().Text(key);
  // A text equal to its key also counts as missing.
  return t.empty() || t == key ? english : t;
}

// The warning, the names, the two check boxes, OK (off until there are files) and Cancel.
bool TfrmDelFiles::FormCreate() {
  form_ = std::make_unique<TForm>();
  TForm& form = *form_;
  TForm::CreateArgs a;
  a.ClassName = L"TfrmDelFiles";
  a.ClientWidth = 541;
  a.ClientHeight = 209;
  a.Dialog = true;
  a.Center = true;
  if (!form.Create(a)) return false;
  // For a top-level window this sets the owner, which keeps the question above that window.
  if (owner_) SetWindowLongPtrW(form.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
  form.KeyPreview = true;
  auto* top = form.Own(new TPanel());
  top->Create(form, {Bounds(0, 0, 541, 150), TAlign::None, L"", false, true});
  top->Color = clWhite;
  top->OnPaint = [](TControl&, TCanvas& c) {
    DrawIconEx(c.Handle(), 16, 16, LoadIconW(nullptr, IDI_WARNING), 32, 32, 0, nullptr, DI_NORMAL);
  };
  // The file lines are 18 apart, from 44 to 116, with the dots at 98 between the third name and
  // the last.
  auto label = [&](int y) {
    auto* lb = top->Own(new TLabel());
    lb->Create(*top, {Bounds(64, y, 460, 18), L""});
    lb->Color = clWhite;
    return lb;
  };
  lblAttent = label(16);
  SendMessageW(lblAttent->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(BoldFont()), TRUE);
  lbl1 = label(44);
  lbl2 = label(62);
  lbl3 = label(80);
  lbldots = label(98);
  lbl4 = label(116);
  auto* bottom = form.Own(new TPanel());
  bottom->Create(form, {Bounds(0, 150, 541, 59), TAlign::None, L"", false, false});
  bottom->Color = TColor(15790320);
  cbDeleteToRecycleBin = bottom->Own(new TCheckBox());
  cbDeleteToRecycleBin->Create(*bottom, {Bounds(12, 8, 300, 20), L"", settings_.RecycleBin});
  cbDontShowAgain = bottom->Own(new TCheckBox());
  cbDontShowAgain->Create(*bottom, {Bounds(12, 32, 300, 20), L"", settings_.DontShow});
  btnOk = bottom->Own(new TButton());
  btnOk->Create(*bottom, {Bounds(340, 16, 90, 26), L"OK", true, 0});
  btnOk->SetEnabled(false);
  btnCancel = bottom->Own(new TButton());
  btnCancel->Create(*bottom, {Bounds(440, 16, 90, 26), L"", false, 0});
  btnOk->OnClick = [this](TControl&) { btnOkClick(); };
  btnCancel->OnClick = [this](TControl&) { btCancelClick(); };
  form.OnKeyDown = [this](TControl&, WORD& key, TShiftState) { TntFormKeyDown(key); };
  return true;
}

void TfrmDelFiles::PrepareFiles(const std::vector<std::wstring>& files) {
  Fls = files;
  // There is no button when the question is skipped, as FormCreate has not run then.
  if (btnOk) btnOk->SetEnabled(!Fls.empty());
}

// The texts, and the names as far as the labels reach.
void TfrmDelFiles::FormShow() {
  form_->SetText(L"Corvalyn");
  btnCancel->SetText(Tr(L"Common.Cancel", L"Cancel"));
  lblAttent->SetText(Tr(L"DeleteFiles.Attent", L"This operation will remove files from hard drive! Proceed?"));
  cbDeleteToRecycleBin->SetText(Tr(L"formDeleteFiles.cbDeleteToRecycleBin", L"Delete to the recycle bin"));
  cbDontShowAgain->SetText(Tr(L"Config.Mouse.cbPreview.0", L"Do not show again"));
  const TDeleteLabels l = DeleteLabels(Fls);
  lbl1->SetText(l.lbl1);
  lbl2->SetText(l.lbl2);
  lbl3->SetText(l.lbl3);
  lbldots->SetText(l.lbldots);
  lbl4->SetText(l.lbl4);
}

// Fills in the texts, runs the form and reads the check boxes back. Without a form or files it
// returns false and leaves the settings alone.
bool TfrmDelFiles::ShowModal() {
  if (!form_ || Fls.empty()) return false;
  FormShow();
  const bool go = form_->ShowModal() == mrOk;
  FormDestroy();
  // Not asking again is a choice made by deleting, not by cancelling.
  if (go) settings_.DontShow = cbDontShowAgain->Checked();
  return go;
}

// The recycle-bin choice goes back into settings whatever the answer.
void TfrmDelFiles::FormDestroy() { settings_.RecycleBin = cbDeleteToRecycleBin->Checked(); }

void TfrmDelFiles::TntFormKeyDown(WORD& key) {
  if (key == VK_ESCAPE) form_->ModalResult = mrCancel;
}

// The files go once the question is down, so that what follows (the
// message about files that stayed, the next file playing) is not under it.
void TfrmDelFiles::btnOkClick() { form_->ModalResult = mrOk; }

void TfrmDelFiles::btCancelClick() { form_->ModalResult = mrCancel; }

void TfrmDelFiles::DeleteFiles() {
  TWinFileDeleter fs(settings_.DeleteLog, settings_.LogUnicode);
  // The qualifier is needed because the member function of the same name hides the free one.
  // RecycleBin already holds the user's answer if the question was shown.
  const TDeleteResult r =
      kq::DeleteFiles(pl_, grid_.State, Fls, {settings_.RecycleBin, !settings_.DeleteLog.empty()}, fs);
  grid_.Invalidate();
  pl_.Host().RefreshPlaylistButtons();
  // Cleared on each run, so an old message does not survive a later deletion without failures.
  g_lastFailures.clear();
  if (!r.Failed.empty()) {
    std::wstring text = Tr(L"DeleteFiles.NotDeleted", L"These files could not be deleted:");
    for (const auto& f : r.Failed) text += L"\n" + f.Path + L"\n    " + f.Why;
    // Stored before the message box blocks, so the text can be read while the box is open.
    g_lastFailures = text;
    MessageBoxW(owner_, text.c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
  }
  // Comes after the message, so playback of the next file does not start until the user has closed
  // it.
  if (r.PlayingDeleted && pl_.Count() > 0) grid_.PlaySelection(true);  // command 253
}

void RunDeleteFiles(HWND owner, TPlayList& pl, TPlayGrid& grid, TDeleteFilesSettings& settings) {
  const std::vector<std::wstring> paths = SelectedPaths(pl);
  if (paths.empty()) return;
  TfrmDelFiles dlg(owner, pl, grid, settings);
  if (!settings.DontShow) {
    if (!dlg.FormCreate()) return;
    dlg.PrepareFiles(paths);
    if (!dlg.ShowModal()) return;
  } else {
    // No form is created here; the stored recycle-bin setting decides how the files go.
    dlg.PrepareFiles(paths);
  }
  dlg.DeleteFiles();
}

// The reference follows later runs, so copy the text to keep it.
const std::wstring& LastDeleteFailures() { return g_lastFailures; }

}  // namespace kq
