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

std::wstring g_lastFailures;

// A language text, or the English one while the language has none.
std::wstring Tr(TPlayList& pl, const wchar_t* key, const wchar_t* english) {
  std::wstring t = pl.Host().Text(key);
  return t.empty() || t == key ? english : t;
}

// TfrmDelFiles: the names, the two check boxes, OK and Cancel.
bool Ask(HWND owner, TPlayList& pl, const std::vector<std::wstring>& paths, TDeleteFilesSettings& settings) {
  TForm form;
  TForm::CreateArgs a;
  a.ClassName = L"TfrmDelFiles";
  a.Caption = L"Corvalyn";
  a.ClientWidth = 541;
  a.ClientHeight = 209;
  a.Dialog = true;
  a.Center = true;
  if (!form.Create(a)) return false;
  if (owner) SetWindowLongPtrW(form.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  form.KeyPreview = true;
  auto* top = form.Own(new TPanel());
  top->Create(form, {Bounds(0, 0, 541, 150), TAlign::None, L"", false, true});
  top->Color = clWhite;
  top->OnPaint = [](TControl&, TCanvas& c) {
    DrawIconEx(c.Handle(), 16, 16, LoadIconW(nullptr, IDI_WARNING), 32, 32, 0, nullptr, DI_NORMAL);
  };
  const TDeleteLabels l = DeleteLabels(paths);
  auto label = [&](const std::wstring& text, int y, bool bold) {
    auto* lb = top->Own(new TLabel());
    lb->Create(*top, {Bounds(64, y, 460, 18), text});
    lb->Color = clWhite;
    if (bold) {
      LOGFONTW lf{};
      GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
      lf.lfWeight = FW_BOLD;
      static HFONT boldFont = CreateFontIndirectW(&lf);
      SendMessageW(lb->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(boldFont), TRUE);
    }
    return lb;
  };
  label(Tr(pl, L"DeleteFiles.Attent", L"This operation will remove files from hard drive! Proceed?"), 16, true);
  label(l.lbl1, 44, false);
  label(l.lbl2, 62, false);
  label(l.lbl3, 80, false);
  label(l.lbldots, 98, false);
  label(l.lbl4, 116, false);
  auto* bottom = form.Own(new TPanel());
  bottom->Create(form, {Bounds(0, 150, 541, 59), TAlign::None, L"", false, false});
  bottom->Color = TColor(15790320);
  auto* recycle = bottom->Own(new TCheckBox());
  recycle->Create(*bottom, {Bounds(12, 8, 300, 20),
                            Tr(pl, L"formDeleteFiles.cbDeleteToRecycleBin", L"Delete to the recycle bin"),
                            settings.RecycleBin});
  auto* dontShow = bottom->Own(new TCheckBox());
  dontShow->Create(*bottom, {Bounds(12, 32, 300, 20), Tr(pl, L"Config.Mouse.cbPreview.0", L"Do not show again"),
                             settings.DontShow});
  auto* ok = bottom->Own(new TButton());
  ok->Create(*bottom, {Bounds(340, 16, 90, 26), L"OK", true, mrOk});
  ok->SetEnabled(!paths.empty());
  auto* cancel = bottom->Own(new TButton());
  cancel->Create(*bottom, {Bounds(440, 16, 90, 26), Tr(pl, L"Common.Cancel", L"Cancel"), false, mrCancel});
  form.OnKeyDown = [&](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) form.ModalResult = mrCancel;
  };
  const bool go = form.ShowModal() == mrOk;
  settings.RecycleBin = recycle->Checked();
  // Not asking again is a choice made by deleting, not by cancelling.
  if (go) settings.DontShow = dontShow->Checked();
  return go;
}

}  // namespace

bool TWinFileDeleter::Delete(const std::wstring& path, bool toRecycleBin, std::wstring& why) {
  if (toRecycleBin) {
    std::wstring from = path;
    from.push_back(L'\0');  // the list ends with two zeros
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int rc = SHFileOperationW(&op);
    if (rc == 0 && !op.fAnyOperationsAborted && !FileExists(path)) return true;
    why = rc ? SystemReason(static_cast<DWORD>(rc)) : L"cancelled";
    return false;
  }
  if (DeleteFileW(path.c_str())) return true;
  DWORD err = GetLastError();
  const DWORD attr = GetFileAttributesW(path.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(path.c_str(), attr & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileW(path.c_str())) return true;
    err = GetLastError();
  }
  if (!FileExists(path)) return true;
  why = SystemReason(err);
  return false;
}

void TWinFileDeleter::AppendDeleteLog(const std::wstring& path) {
  const bool fresh = !FileExists(logFile_);
  LogWrite((unicode_ ? L"unicode: " : L"ansi: ") + path);
  std::ofstream out(FsPath(logFile_), std::ios::binary | std::ios::app);
  const std::string bytes = DeleteLogBytes(path, unicode_, fresh);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) LogWrite(unicode_ ? L"Error log delete file unicode" : L"Error log delete file win1251");
}

void TWinFileDeleter::Log(const std::wstring& line) { LogWrite(line); }

void RunDeleteFiles(HWND owner, TPlayList& pl, TPlayGrid& grid, TDeleteFilesSettings& settings) {
  const std::vector<std::wstring> paths = SelectedPaths(pl);
  if (paths.empty()) return;
  if (!settings.DontShow && !Ask(owner, pl, paths, settings)) return;
  TWinFileDeleter fs(settings.DeleteLog, settings.LogUnicode);
  const TDeleteResult r =
      DeleteFiles(pl, grid.State, paths, {settings.RecycleBin, !settings.DeleteLog.empty()}, fs);
  grid.Invalidate();
  pl.Host().RefreshPlaylistButtons();
  g_lastFailures.clear();
  if (!r.Failed.empty()) {
    std::wstring text = Tr(pl, L"DeleteFiles.NotDeleted", L"These files could not be deleted:");
    for (const auto& f : r.Failed) text += L"\n" + f.Path + L"\n    " + f.Why;
    g_lastFailures = text;
    MessageBoxW(owner, text.c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
  }
  if (r.PlayingDeleted && pl.Count() > 0) grid.PlaySelection(true);  // command 253
}

const std::wstring& LastDeleteFailures() { return g_lastFailures; }

}  // namespace kq
