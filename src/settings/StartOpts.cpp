/*
 * Builds the first-run dialog and carries the user's choices back to the caller. ShowStartOpts
 * creates the window, fills texts and languages through PrepareStrs, then skins and radio buttons
 * through Prepare, and copies the results out after the modal run. Ready and Defaults end the
 * dialog, each setting the result fields, its own flag and ModalResult. List positions serve as
 * indexes into langs_ and skins_, so a list and its vector must be filled together and in the same
 * order.
 */
#include "settings/StartOpts.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <utility>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "platform/gui/Application.h"

namespace kq {

namespace {

// The controls are placed by hand for this size: the right-hand ones end at 709, leaving the same
// margin of 8 as on the left, and the lowest end at 388.
constexpr int kClientWidth = 717, kClientHeight = 398;

template <class Args>
Args At(const TRect& r) {
  Args a{};
  a.Bounds = r;
  return a;
}

TRadioButton::CreateArgs Radio(const TRect& r, bool first) {
  auto a = At<TRadioButton::CreateArgs>(r);
  a.FirstInGroup = first;
  return a;
}

// With neither button checked this gives 0, the first choice.
int CheckedIndex(const TRadioButton (&items)[2]) { return items[1].Checked() ? 1 : 0; }

void SetChecked(TRadioButton (&items)[2], int index) {
  items[0].SetChecked(index == 0);
  items[1].SetChecked(index != 0);
}

// The file name without its extension.
std::wstring LangOf(const TLangs& l) {
  // The last dot counts, so "a.b.lng" gives "a.b"; a name without a dot is kept whole.
  const size_t dot = l.Name.rfind(L'.');
  return dot == std::wstring::npos ? l.Name : l.Name.substr(0, dot);
}

}  // namespace

TStartOptsTexts TStartOptsTexts::FromLanguage() {
  // The values fill the struct by position, so their order must follow the members' declaration;
  // two swapped texts would show up only on screen.
  return {LangStr(L"StartOpts"),
          LangStrPadded(L"StartOpts.Options"),
          LangStr(L"StartOpts.Options.System"),
          LangStr(L"StartOpts.Options.App"),
          LangStrPadded(L"StartOpts.Codecs"),
          LangStr(L"StartOpts.Codecs.External"),
          LangStr(L"StartOpts.Codecs.Internal"),
          LangStrPadded(L"StartOpts.Skin"),
          LangStrPadded(L"Config.Language"),
          LangStr(L"StartOpts.Go"),
          LangStr(L"StartOpts.Later1"),
          LangStr(L"StartOpts.Later2")};
}

TfrmStartOpts::TfrmStartOpts(THost host) : host_(std::move(host)) {
  CreateArgs args;
  // The main window's class: a second copy started now finds this window.
  args.ClassName = L"CorvalynFront";
  args.ClientWidth = kClientWidth;
  args.ClientHeight = kClientHeight;
  args.Sizeable = false;
  args.Center = true;
  args.TaskbarButton = true;  // no main window exists yet
  Create(args);
  LogWrite(L"TfrmStartOpts.CreateParams");
  Name = L"frmStartOpts";
  KeyPreview = true;

  // Both lists fill their group boxes; the skin cards show large previews
  // and each card's link opens the maker's skins page.
  const TPickerColors colors = DialogPickerColors();
  gbLangs_.Create(*this, Bounds(8, 8, 260, 262), L"");
  gbLangs_.Name = L"gbLangs";
  LngLst.Create(gbLangs_, Bounds(5, 14, 260 - 10, 262 - 20));
  LngLst.Name = L"LngLst";
  TPickerColors langColors = colors;
  langColors.SelectedInfo = GetSysColor(COLOR_GRAYTEXT);
  LngLst.SetColors(langColors);
  LngLst.ColorOldVersionTitle = GetSysColor(COLOR_GRAYTEXT);
  LngLst.ColorOldVersionDescAndStatus = GetSysColor(COLOR_BTNSHADOW);
  LngLst.OnAcceptItem = [this](TControl&) { LanguageAccepted(); };

  gbSkins_.Create(*this, Bounds(276, 8, 433, 262), L"");
  gbSkins_.Name = L"gbSkins";
  SknLst.Create(gbSkins_, Bounds(5, 14, 433 - 10, 262 - 20));
  SknLst.Name = L"SknLst";
  SknLst.SetImageSize(200, 150);
  SknLst.SetColors(colors);
  SknLst.OnURLClick = [this](TControl&, const std::wstring& url) { SkinURLClick(url); };

  rgOpts_.Create(*this, Bounds(8, 276, 350, 66), L"");
  rgOpts_.Name = L"rgOpts";
  rgCodecs_.Create(*this, Bounds(366, 276, 343, 66), L"");
  rgCodecs_.Name = L"rgCodecs";
  // The two buttons of a box sit at 18 and 40, the second ending at 60 within the box height of
  // 66.
  for (int i = 0; i < 2; ++i) {
    opts_[i].Create(rgOpts_, Radio(Bounds(10, 18 + 22 * i, 330, 20), i == 0));
    opts_[i].Name = L"rgOpts" + std::to_wstring(i);
    codecs_[i].Create(rgCodecs_, Radio(Bounds(10, 18 + 22 * i, 323, 20), i == 0));
    codecs_[i].Name = L"rgCodecs" + std::to_wstring(i);
    // Choosing an option hands the keyboard back to the skin list.
    opts_[i].OnClick = codecs_[i].OnClick = [this](TControl&) {
      // Prepare sets these buttons before the window is shown, when the list could not take the
      // focus yet.
      if (Visible()) SknLst.SetFocus();
    };
  }

  lblLater_.Create(*this, At<TLabel::CreateArgs>(Bounds(8, 350, 570, 18)));
  lblLater_.Name = L"lblLater";
  lblLater2_.Create(*this, At<TLabel::CreateArgs>(Bounds(8, 370, 570, 18)));
  lblLater2_.Name = L"lblLater2";
  auto go = At<TButton::CreateArgs>(Bounds(597, 350, 112, 38));
  go.Default = true;
  btnGo_.Create(*this, go);
  btnGo_.Name = L"btnGo";
  btnGo_.OnClick = [this](TControl&) { Ready(); };

  OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_RETURN) {
      key = 0;
      Ready();
    } else if (key == VK_ESCAPE) {
      key = 0;
      Defaults();
    }
  };
  OnActivate = [this](TControl&) { SknLst.SetFocus(); };
  OnShow = [this](TControl&) { LngLst.ScrollIntoView(LngLst.ItemIndex()); };
  // The window's own close button counts as Ready.
  OnClose = [this](TForm&, TCloseAction&) {
    // Both flags are tested because running Ready after Defaults would replace the default values
    // with whatever the controls show.
    if (!bReadyClicked && !bDefClicked) Ready();
  };
}

void TfrmStartOpts::PrepareStrs(const TStartOptsTexts& t, bool refill, const std::wstring& language) {
  SetText(t.Caption);
  rgOpts_.SetText(t.Options);
  opts_[0].SetText(t.OptionsSystem);
  opts_[1].SetText(t.OptionsApp);
  rgCodecs_.SetText(t.Codecs);
  codecs_[0].SetText(t.CodecsExternal);
  codecs_[1].SetText(t.CodecsInternal);
  gbSkins_.SetText(t.Skin);
  gbLangs_.SetText(t.Language);
  btnGo_.SetText(t.Go);
  lblLater_.SetText(t.Later1);
  lblLater2_.SetText(t.Later2);
  // A language change stops here: the list and langs_ stay untouched, so the user's selection and
  // its index remain valid.
  if (!refill) return;
  LngLst.BeginUpdate();
  LngLst.Clear();
  langs_ = LoadSortedLangs(host_.ProgramFolder, host_.Version);
  for (const auto& l : langs_)
    LngLst.AddItem({LangOf(l), l.LangName.empty() ? LangOf(l) : l.LangName, l.LangAuthor, l.LangUpdatedBy,
                    l.IsOldVersion, false, FlagIndexOf(l.LangFlagCode)});
  LngLst.EndUpdate();
  if (langs_.empty()) return;
  // Names are compared without case; a language that is not found leaves the first entry selected.
  int index = 0;
  for (size_t i = 0; i < langs_.size(); ++i)
    if (SameText(LangOf(langs_[i]), language)) index = static_cast<int>(i);
  LngLst.SetItemIndex(index);
  LngLst.SetCurrentItem(index);
}

void TfrmStartOpts::Prepare(bool isPortable, bool isInternal, const std::wstring& preferredSkin) {
  SknLst.BeginUpdate();
  SknLst.Clear();
  skins_ = ReadStartSkins(host_.ProgramFolder, host_.BuiltInSkin);
  for (const TStartSkin& s : skins_) {
    TKQSkinListItem it{s.Name, nullptr, s.Caption, s.Author, s.Version, host_.SkinsURL, s.Comment};
    if (!s.Preview.empty()) {
      auto bmp = std::make_shared<TBitmap>();
      // A preview that does not decode leaves Image null, and the skin is still listed.
      if (bmp->LoadFromMemory(s.Preview.data(), s.Preview.size())) it.Image = std::move(bmp);
    }
    SknLst.AddItem(std::move(it));
  }
  SknLst.EndUpdate();
  // ReadStartSkins puts the built-in skin first, so the list is not empty and an unknown name,
  // giving 0, selects that skin. The preferred text need only contain an item's name:
  // "Skins\Blue.kqs" finds "Blue.kqs", and the last match wins.
  const int preferred = PreferredSkinIndex(skins_, preferredSkin);
  SknLst.SetItemIndex(preferred);
  SknLst.SetCurrentItem(preferred);

  // The marker file can switch portable on but not off. FolderTakesFiles creates and deletes a
  // trial file, so it is asked only once the marker has been found.
  int opts = isPortable ? 1 : 0;
  // The marker alone is not enough: the program folder must take files.
  if (FileExists(host_.ProgramFolder + L"KQ.portable") && FolderTakesFiles(host_.ProgramFolder)) opts = 1;
  SetChecked(opts_, opts);
  SetChecked(codecs_, isInternal ? 1 : 0);
}

// Gives an empty text when nothing is selected or no language was loaded.
std::wstring TfrmStartOpts::SelectedLang() const {
  const int i = LngLst.ItemIndex();
  return i >= 0 && i < static_cast<int>(langs_.size()) ? LangOf(langs_[static_cast<size_t>(i)]) : std::wstring();
}

void TfrmStartOpts::Ready() {
  bReadyClicked = true;
  Portable = CheckedIndex(opts_) != 0;
  InternalCodecs = CheckedIndex(codecs_) != 0;
  const int i = SknLst.ItemIndex();
  // Without a valid selection the built-in skin is taken, so the name handed back still stands for
  // a skin.
  ChoisenSkin = i >= 0 && i < static_cast<int>(skins_.size()) ? skins_[static_cast<size_t>(i)].Name : kBuiltInSkin;
  ModalResult = mrOk;
}

// Ignores the radio buttons and the skin list. The language is not reset: ShowStartOpts still
// reads the selected one afterwards.
void TfrmStartOpts::Defaults() {
  Portable = false;
  InternalCodecs = true;
  bDefClicked = true;
  ChoisenSkin = kBuiltInSkin;
  ModalResult = mrCancel;
}

// The host must switch the language first, since FromLanguage fetches the texts of the one in use.
// The radio choices are saved and put back around the change of texts.
void TfrmStartOpts::LanguageAccepted() {
  if (host_.AcceptLanguage) host_.AcceptLanguage(SelectedLang());
  const int opts = CheckedIndex(opts_), codecs = CheckedIndex(codecs_);
  PrepareStrs(TStartOptsTexts::FromLanguage(), false, SelectedLang());
  SetChecked(opts_, opts);
  SetChecked(codecs_, codecs);
  Repaint();
}

void TfrmStartOpts::SkinURLClick(const std::wstring& url) { OpenSkinsPage(Handle(), url); }

bool ShowStartOpts(TStartOptsChoice& choice, TfrmStartOpts::THost host) {
  bool shown = false;
  {
    // The inner block destroys the dialog before the class is unregistered, which Windows refuses
    // while a window of that class exists. If no window was created, choice stays as it came and
    // the result is false.
    TfrmStartOpts dlg(std::move(host));
    if (dlg.Handle()) {
      dlg.PrepareStrs(TStartOptsTexts::FromLanguage(), true, choice.language);
      dlg.Prepare(choice.portable, choice.internalCodecs, choice.skin);
      dlg.SetStayOnTop(true);
      dlg.ShowModal();
      // The fields are copied however the dialog ended, as Ready and Defaults have both filled
      // them; ModalResult is not consulted.
      choice.portable = dlg.Portable;
      choice.internalCodecs = dlg.InternalCodecs;
      choice.skin = dlg.ChoisenSkin;
      choice.language = dlg.SelectedLang();
      shown = true;
    }
  }
  // The main window registers the class with its own procedure.
  UnregisterClassW(L"CorvalynFront", GetModuleHandleW(nullptr));
  return shown;
}

}  // namespace kq
