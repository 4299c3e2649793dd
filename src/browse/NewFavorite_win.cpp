/*
 * Asks for a name in a small modal window and writes a new favourites file filled with default
 * slots. The constructor builds the window and its handlers, Run shows it, and Ok does the work:
 * it finds the target folder, cleans the name, refuses an existing file, writes the slots, makes
 * the file current and tells the caller. Ok closes the window only after a successful write; an
 * empty name, an existing file or a failed write leaves it open for another try.
 */
#include "browse/NewFavorite_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "browse/FavoriteFolders_win.h"
#include "browse/Favorites.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperPaths.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

namespace {

class TfrmNewFavorite : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQNewFavorite";

  TfrmNewFavorite(TForm* owner, const std::function<void()>& created) : created_(created) {
    CreateArgs a;
    a.ClassName = kClassName;
    a.Owner = owner;
    a.Dialog = true;
    a.Sizeable = false;
    a.StayOnTop = true;
    a.ClientWidth = 340;
    a.ClientHeight = 110;
    a.Center = true;  // without a main window: on the owner's monitor
    if (!Create(a)) return;
    // Over the middle of the main window, wherever the favourites window is.
    if (HWND main = Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr; main && IsWindowVisible(main)) {
      RECT m, r;
      GetWindowRect(main, &m);
      GetWindowRect(Handle(), &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      // The sum of the edges less the size, halved, centres the window: edges 100 and 900 with a
      // width of 340 give (1000 - 340) / 2 = 330. SWP_NOSIZE makes the two zeros for the size
      // count for nothing.
      SetWindowPos(Handle(), nullptr, (m.left + m.right - w) / 2, (m.top + m.bottom - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Name = L"frmNewFavorite";
    KeyPreview = true;
    TLabel::CreateArgs la;
    la.Bounds = Bounds(12, 12, 316, 20);
    lblName.Create(*this, la);
    lblName.Name = L"lblName";
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(12, 34, 316, 24);
    edtName.Create(*this, ea);
    edtName.Name = L"edtName";
    TButton::CreateArgs ba;
    ba.Bounds = Bounds(112, 70, 104, 30);
    btnOk.Create(*this, ba);
    btnOk.Name = L"btnOk";
    btnOk.OnClick = [this](TControl&) { Ok(); };
    ba.Bounds = Bounds(224, 70, 104, 30);
    btnCansel.Create(*this, ba);
    btnCansel.Name = L"btnCansel";
    btnCansel.OnClick = [this](TControl&) { Close(); };
    OnKeyUp = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) Close();
      else if (key == VK_RETURN) Ok();
    };
    // TntFormActivate: texts, and an empty name.
    btnOk.SetText(LangStr(L"SubsExpl.SaveSubs"));
    btnCansel.SetText(LangStr(L"Buttons.Close"));
    SetText(LangStr(L"OpenWin.Fav.New"));
    lblName.SetText(LangStr(L"History.lblRazdelText"));
    edtName.SetText(L"");
  }

  void Run() {
    edtName.SetFocus();
    ShowModal();
  }

 private:
  void Ok() {
    if (edtName.Text().empty()) return;
    CXMLPrefs* p = Core ? Core->Prefs.get() : nullptr;
    const std::wstring userFolder = p ? p->ReadString(L"OpenWin.Favorites.PathUserFavorites") : std::wstring();
    LogWrite(L"PathUserFavorites=" + userFolder);
    // A configured folder wins; without one the file goes to the preferences folder.
    std::wstring folder = userFolder.empty() && Core ? Core->GetPrefsDir(false, false) : userFolder;
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    // Separators become "_": the name cannot lead outside the folder.
    const std::wstring name = TSystemHelper::GetValidFileName(edtName.Text(), false);
    // The cleaned name goes back into the field, so the user sees the name really used, also when
    // that file turns out to exist.
    edtName.SetText(name);
    const std::wstring file = folder + name + L".FAV";
    if (FileExists(file)) {
      if (Core) Core->Alert(LangStr(L"Core.Alert.Core.Alert.FileExists"));
      return;
    }
    LogWrite(L"New favourites file: " + file);
    // Each of the kFavoriteSlots slots starts out as C:\.
    const std::vector<std::wstring> slots(kFavoriteSlots, L"C:\\");
    if (!WriteFileBytes(file, EncodeText(WriteFavoriteSlots(L"", slots), TextEncoding::Ansi))) {
      LogWrite(L"New favourites file: ERROR - cannot write " + file);
      return;
    }
    // Both callbacks may be empty, hence the tests. The hook comes first so that created_ already
    // finds the new file current.
    if (FavoriteFileHooks.setCurrent) FavoriteFileHooks.setCurrent(file);
    if (created_) created_();
    Close();
  }

  std::function<void()> created_;
  TLabel lblName;
  TEdit edtName;
  TButton btnOk, btnCansel;
};

}  // namespace

void ShowNewFavorite(TForm* owner, const std::function<void()>& created) {
  // The dialog lives on the stack; Run is modal, so it returns before the dialog is destroyed.
  TfrmNewFavorite dialog(owner, created);
  dialog.Run();
}

}  // namespace kq
