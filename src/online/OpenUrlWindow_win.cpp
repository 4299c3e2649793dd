/*
 * Takes a network address from the user and gives it to the playlist, also playing it when the
 * caller did not ask for adding alone. ShowOpenUrlWindow clears the results of the last showing,
 * runs the form modally and reads them afterwards; the form's handlers just record the outcome in
 * `Accepted`, the radio flag and ModalResult. A fitting clipboard text fills the address on
 * activation while the watch box is ticked. The form is kept between calls, which is why the state
 * of one showing has to be reset before the next.
 */
#include "online/OpenUrlWindow_win.h"

#include <windows.h>

#include <memory>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "online/OpenUrlRules.h"
#include "platform/gui/Form.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

bool OpenRadioAfterURL = false;

HWND MainHandle() { return Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr; }

// A label that reads as a link: the hand over it.
class TLinkLabel : public TLabel {
 protected:
  // Answering TRUE ends the handling of WM_SETCURSOR; passed on, the message could set another
  // cursor over the hand.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_SETCURSOR) {
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    }
    return TLabel::HandleMessage(msg, wp, lp, result);
  }
};

class TfrOpenURL : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQOpenURL";
  TfrOpenURL() {
    CreateArgs args;
    args.ClassName = kClassName;
    args.ClientWidth = 454;
    args.ClientHeight = 95;
    args.Dialog = true;
    args.StayOnTop = true;
    // After a failed creation the form has no handle; ShowOpenUrlWindow tests for that and returns
    // false.
    if (!Create(args)) return;
    Name = L"frOpenURL";
    KeyPreview = true;

    TComboBox::CreateArgs c;
    c.Bounds = Bounds(12, 14, 430, 200);
    c.Editable = true;
    cbbURL.Create(*this, c);
    cbbURL.Name = L"cbbURL";

    TCheckBox::CreateArgs w;
    w.Bounds = Bounds(12, 44, 430, 18);
    cbWatchForURLinCB.Create(*this, w);
    cbWatchForURLinCB.Name = L"cbWatchForURLinCB";

    TLabel::CreateArgs r;
    r.Bounds = Bounds(12, 70, 240, 16);
    lblRadio.Create(*this, r);
    lblRadio.Name = L"lblRadio";
    lblRadio.FontColor = RGB(0, 0, 255);
    // The label's own font is copied and only underlined, so face and size stay. The form owns the
    // new font and deletes it in its destructor.
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(lblRadio.Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    linkFont_ = CreateFontIndirectW(&lf);
    lblRadio.SetFont(linkFont_);
    lblRadio.OnClick = [this](TControl&) {
      OpenRadioAfterURL = true;
      ModalResult = mrCancel;
    };

    TButton::CreateArgs ok;
    ok.Bounds = Bounds(276, 64, 80, 25);
    ok.Caption = L"OK";
    btnOk.Create(*this, ok);
    btnOk.Name = L"btnOk";
    btnOk.OnClick = [this](TControl&) { OkClick(); };

    TButton::CreateArgs cancel;
    cancel.Bounds = Bounds(362, 64, 80, 25);
    cancel.Caption = L"Cancel";
    cancel.ModalResult = mrCancel;
    btnCancel.Create(*this, cancel);
    btnCancel.Name = L"btnCancel";

    // Enter in the address is OK and Escape there is Cancel; elsewhere in
    // the window Escape does nothing.
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key != VK_RETURN && key != VK_ESCAPE) return;
      const HWND focus = GetFocus();
      // In an editable combo box the focus sits on the inner edit control, a child window, so
      // comparing with the box's own handle is not enough.
      const bool inAddress = focus == cbbURL.Handle() || IsChild(cbbURL.Handle(), focus);
      if (key == VK_RETURN && !inAddress) return;
      const bool enter = key == VK_RETURN;
      // Zeroing the key marks it as used. Enter outside the address has returned above with its
      // key intact, while Escape is swallowed everywhere.
      key = 0;
      if (!inAddress) return;
      if (enter) OkClick();
      else ModalResult = mrCancel;
    };
    OnShow = [this](TControl&) { FormShow(); };
    OnActivate = [this](TControl&) { FormActivate(); };
    OnClose = [this](TForm&, TCloseAction&) { StoreWatch(); };
  }
  ~TfrOpenURL() override {
    if (linkFont_) DeleteObject(linkFont_);
  }

  bool FURLAddingMode = false;
  std::wstring Accepted;  // the address OK took; empty otherwise
  TComboBox cbbURL;
  TCheckBox cbWatchForURLinCB;
  TLinkLabel lblRadio;
  TButton btnOk, btnCancel;

 private:
  void FormShow() {
    // Texts are set at each showing rather than in the constructor, because the kept form may be
    // shown in another mode next time.
    SetText(LangStr(OpenUrlCaptionKey(FURLAddingMode)));
    lblRadio.SetText(LangStr(L"Command.063"));
    cbWatchForURLinCB.SetText(LangStr(L"OpenURL.MonitorUrls"));
    cbWatchForURLinCB.SetChecked(Core && Core->Prefs && Core->Prefs->ReadBool(L"Nastr.MonitoringUrls"));
    cbbURL.SetFocus();
  }

  // Runs on activation, not just on showing, so an address copied in another program is picked up
  // on return. It replaces what the field held.
  void FormActivate() {
    std::wstring clip;
    if (cbWatchForURLinCB.Checked() && ClipboardGetText(clip)) {
      const std::wstring domain = Core && Core->Prefs ? Core->Prefs->ReadString(L"Core.TubeDomain") : L"";
      if (auto address = ClipboardAddress(clip, SiteNameLabel(domain))) {
        cbbURL.SetText(*address);
        // The range 0 to -1 selects the whole text, so typing replaces the pasted address.
        SendMessageW(cbbURL.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
      }
    }
    BringWindowToTop(Handle());
    SetForegroundWindow(Handle());
  }

  // The address is taken once the window has gone (the caller adds it):
  // the open may block while a video-site link is resolved.
  void OkClick() {
    Accepted = OpenUrlAddress(cbbURL.Text());
    if (!Accepted.empty()) {
      cbbURL.SetText(Accepted);
      // The search covers the whole list and ignores case; an address already listed is not added
      // again.
      if (SendMessageW(cbbURL.Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(Accepted.c_str())) == CB_ERR)
        cbbURL.AddItem(Accepted);
    }
    // OK closes the window for an empty address too; `Accepted` is then empty and nothing is
    // added.
    ModalResult = mrOk;
  }

  void StoreWatch() {
    if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Nastr.MonitoringUrls", cbWatchForURLinCB.Checked());
  }

  HFONT linkFont_ = nullptr;
};

std::unique_ptr<TfrOpenURL> Window;

// Centred on the main window.
void PlaceOverMain(TfrOpenURL& w) {
  // With the main window from 100 to 900 and this one 460 wide, left is (1000 - 460) / 2 = 270,
  // and both have their middle at 500.
  RECT m;
  const HWND main = MainHandle();
  if (!main || !GetWindowRect(main, &m)) return;
  const TRect r = w.BoundsRect();
  w.SetBounds((m.left + m.right - r.Width()) / 2, (m.top + m.bottom - r.Height()) / 2, r.Width(), r.Height());
}

}  // namespace

bool ShowOpenUrlWindow(bool addToPlaylist) {
  if (!Window) Window = std::make_unique<TfrOpenURL>();
  if (!Window->Handle()) return false;
  Window->FURLAddingMode = addToPlaylist;
  // A call made while the window shows just brings it forward. The earlier call, still inside
  // ShowModal, takes the address with its own `addToPlaylist`.
  if (Window->Visible()) {
    SetForegroundWindow(Window->Handle());
    return false;
  }
  OpenRadioAfterURL = false;
  Window->Accepted.clear();
  PlaceOverMain(*Window);
  Window->ShowModal();
  Window->Close();
  const std::wstring address = Window->Accepted;
  TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
  if (!address.empty() && pl) {
    pl->AddEntry(address, false);
    if (!addToPlaylist) {
      // The new entry is looked up by its address to get an index to play; a negative index means
      // it was not found, and nothing is started.
      const int32_t index = pl->GetEntryIndex(address, false);
      if (index >= 0) pl->PlayEntry(index, -1, true);
    }
  }
  return OpenRadioAfterURL;
}

void FreeOpenUrlWindow() { Window.reset(); }

}  // namespace kq
