#include "settings/InterfacePage_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/ColorText.h"
#include "platform/MainThreadQueue.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/Canvas.h"
#include "settings/ConfigWindow_win.h"
#include "settings/QuickMenuTab_win.h"
#include "skin/KQLangList_win.h"
#include "skin/KQSkinList_win.h"

namespace kq {

namespace {

const wchar_t* const kExternal[] = {L"Config.PlayList.External.0", L"Config.PlayList.External.1", nullptr};
const wchar_t* const kColorModes[] = {L"Config.PlayList.Color.0", L"Config.PlayList.Color.1", nullptr};

using K = TFieldKind;
using R = TReload;

const TFieldBinding kFields[] = {
    {L"cbMinAudioList", K::Check, L"Nastr.Skin.MinAudioList", 1, 0, 0, 1, L"Command.3241"},
    {L"cbStickyWindow", K::Check, L"FrontEnd.Sticky", 1, 0, 0, 1, L"Config.Window.Sticky"},
    {L"cbBookMarkMkv", K::Check, L"OnOpen.BookMarkMkv", 1, 0, 0, 1, L"Config.OnLoad.BookMarkMkv", false, false,
     R::Media},
    {L"cbShowSkinLogo", K::Check, L"FrontEnd.ShowSkinLogo", 1, 0, 0, 1, L"Config.FrontEnd.SkinLogo"},
    {L"cbDoNotAcrossWorkArea", K::Check, L"FrontEnd.DoNotAcrossWorkArea", 0, 0, 0, 1,
     L"Config.Window.DoNotAcrossWorkArea"},
    {L"cbBmks_PlayingOnly", K::Check, L"FrontEnd.Bmks_PlayingOnly", 1, 0, 0, 1, L"Interface.cbBmks_PlayingOnly"},
    {L"cbShowHints", K::Check, L"FrontEnd.ShowHints", 1, 0, 0, 1, L"Config.Window.Hints", false, false, R::App},
    {L"cbShowCover", K::Check, L"FrontEnd.ShowCover", 1, 0, 0, 1, L"Config.Interface.ShowCover"},
    {L"cbCaptionWnd", K::Check, L"FrontEnd.ControlPanelStates.AlwaysShowCaptionInWindowed", 0, 0, 0, 1,
     L"Config.Caption.Window"},
    {L"cbCaptionNoFullScr", K::Check, L"FrontEnd.ControlPanelStates.AlwaysHideCaptionInFS", 0, 0, 0, 1,
     L"Config.Caption.NoFullScr"},
    // The separate playlist window is made at start.
    {L"rgExternal", K::Choice, L"PlayList.External", 0, 0, 1, 1, L"Config.PlayList.External", false, false, R::App,
     false, kExternal},
    {L"rgColor", K::Choice, L"PlayList.UseSkinColor", 1, 0, 1, 1, L"Config.Color", false, false, R::None, false,
     kColorModes},
    {L"cbNumbers", K::Check, L"PlayList.ShowNumbers", 1, 0, 0, 1, L"Config.PlayList.ShowNumbers"},
    {L"cbDuration", K::Check, L"PlayList.ShowDuration", 1, 0, 0, 1, L"Config.PlayList.ShowDuration"},
};

using P = TPlaceKind;
constexpr int kW = 540, kTabH = 504, kInner = 520, kHalf = 256;

const TPlace kPlaces[] = {
    {L"tsLangs", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Language"},
    {L"tsSkins", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Skin"},
    {L"cbMinAudioList", P::Check, Bounds(8, 410, kInner, 20), L"tsSkins"},
    {L"cbAudioSkin", P::Combo, Bounds(8, 436, kInner, 24), L"tsSkins", L"Config.PlayList.lblAudioSkin", false, 160},
    {L"tsInt", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Interface.Tab"},
    {L"gbWindow", P::Group, Bounds(6, 6, kInner, 186), L"tsInt", L"Config.Window"},
    {L"cbStickyWindow", P::Check, Bounds(12, 22, kInner - 24, 20), L"gbWindow"},
    {L"cbBookMarkMkv", P::Check, Bounds(12, 44, kInner - 24, 20), L"gbWindow"},
    {L"cbShowSkinLogo", P::Check, Bounds(12, 66, kInner - 24, 20), L"gbWindow"},
    {L"cbDoNotAcrossWorkArea", P::Check, Bounds(12, 88, kInner - 24, 20), L"gbWindow"},
    {L"cbBmks_PlayingOnly", P::Check, Bounds(12, 110, kInner - 24, 20), L"gbWindow"},
    {L"cbShowHints", P::Check, Bounds(12, 132, kInner - 24, 20), L"gbWindow"},
    {L"cbShowCover", P::Check, Bounds(12, 154, kInner - 24, 20), L"gbWindow"},
    {L"gbControlPanel", P::Group, Bounds(6, 198, kInner, 70), L"tsInt", L"Config.Interface.ControlPanel"},
    {L"cbCaptionWnd", P::Check, Bounds(12, 22, kInner - 24, 20), L"gbControlPanel"},
    {L"cbCaptionNoFullScr", P::Check, Bounds(12, 44, kInner - 24, 20), L"gbControlPanel"},
    {L"tsPlaylist", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Command.Category.4"},
    {L"rgExternal", P::Radios, Bounds(6, 6, kHalf, 72), L"tsPlaylist"},
    {L"rgColor", P::Radios, Bounds(14 + kHalf, 6, kHalf, 72), L"tsPlaylist"},
    {L"gbAdvColor", P::Group, Bounds(6, 84, kInner, 56), L"tsPlaylist", L"Config.PlayList.ColorAddition"},
    {L"cbSelectionColor", P::Color, Bounds(12, 22, 150, 22), L"gbAdvColor", L"Config.PlayList.Color.Cursor", false,
     100},
    {L"cbBackgroundColor", P::Color, Bounds(12 + kHalf, 22, 150, 22), L"gbAdvColor",
     L"Config.PlayList.Color.BGround", false, 100},
    {L"cbNumbers", P::Check, Bounds(12, 148, kHalf - 12, 20), L"tsPlaylist"},
    {L"cbDuration", P::Check, Bounds(12 + kHalf, 148, kHalf - 12, 20), L"tsPlaylist"},
    {L"tsPopup", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Interface.Popup"},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }

std::wstring LangOf(const TLangs& l) {
  const size_t dot = l.Name.rfind(L'.');
  return dot == std::wstring::npos ? l.Name : l.Name.substr(0, dot);
}

// A colour setting as a box shows it: a name ("clHighlight") as the colour
// it stands for now, a number as itself, anything else black.
TColor StoredColor(const wchar_t* key) {
  int32_t c = 0;
  if (!StringToColor(Prefs().ReadString(key), c)) return clBlack;
  return (static_cast<uint32_t>(c) & 0xFF000000u) ? GetSysColor(c & 0xFF) : static_cast<TColor>(c);
}

// A named system colour keeps its name when the box still shows it.
void WriteColor(const wchar_t* key, TColor shown) {
  const std::wstring stored = Prefs().ReadString(key);
  if (stored.starts_with(L"cl") && StoredColor(key) == shown) {
    Prefs().WriteString(key, stored);
    return;
  }
  const std::wstring name = ColorToString(static_cast<int32_t>(shown));
  if (name.starts_with(L"cl")) Prefs().WriteString(key, name);
  else Prefs().WriteInteger(key, static_cast<int32_t>(shown));
}

std::string BuiltInSkinBytes() {
  std::string_view pack;
  return FindRcData(L"DEFNEWSKIN", pack) ? std::string(pack) : std::string();
}

TColorShape* Shape(TControl* c) { return static_cast<TColorShape*>(c); }

}  // namespace

TCPInterface::TCPInterface() : TBoundPage(kPlaces, kFields), self_(std::make_shared<TCPInterface*>(this)) {
  Name = L"CPInterface";
}

TCPInterface::~TCPInterface() {
  *self_ = nullptr;
  for (auto& job : {langsJob_, skinsJob_})
    if (job) job->Cancel();
}

void TCPInterface::CreateControls() {
  TBoundPage::CreateControls();
  TControl* langs = Control(L"tsLangs");
  TControl* skins = Control(L"tsSkins");
  TPickerColors colors;
  colors.Caption = GetSysColor(COLOR_WINDOWTEXT);
  // Grey text: the active border's colour is near white on many themes and
  // would not read on a white card.
  colors.Info = GetSysColor(COLOR_GRAYTEXT);
  colors.SelectedInfo = GetSysColor(COLOR_ACTIVEBORDER);
  colors.Current = colors.Background = GetSysColor(COLOR_WINDOW);
  colors.Highlight = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
  colors.Selected = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  colors.HighlightURL = GetSysColor(COLOR_HIGHLIGHT);
  lngLst_ = langs->Own(new TKQLangList);
  lngLst_->Create(*langs, Bounds(6, 6, kInner, 470));
  lngLst_->Name = L"lngLst";
  TPickerColors langColors = colors;
  langColors.SelectedInfo = GetSysColor(COLOR_GRAYTEXT);
  lngLst_->SetColors(langColors);
  lngLst_->ColorOldVersionTitle = GetSysColor(COLOR_GRAYTEXT);
  lngLst_->ColorOldVersionDescAndStatus = GetSysColor(COLOR_BTNSHADOW);
  sknLst_ = skins->Own(new TKQSkinList);
  sknLst_->Create(*skins, Bounds(6, 6, kInner, 396));
  sknLst_->Name = L"sknLst";
  sknLst_->SetColors(colors);
  // Accepting a skin shows it on the main window; OK keeps it.
  sknLst_->OnAcceptItem = [this](TControl&) { PreviewSkin(); };
  sknLst_->OnURLClick = [](TControl& list, const std::wstring& url) { OpenSkinsPage(list.Handle(), url); };
  TControl* list = Control(L"tsPlaylist");
  lbPList_ = list->Own(new TListBox);
  TListBox::CreateArgs a;
  a.Bounds = Bounds(6, 176, kInner, 7 * 20 + 4);
  a.OwnerDraw = true;
  a.ItemHeight = 20;
  lbPList_->Create(*list, a);
  lbPList_->Name = L"lbPList";
  lbPList_->OnDrawItem = [this](TControl&, TCanvas& c, int i, const TRect& r, std::uint8_t s) { DrawPreviewRow(c, i, r, s); };
  for (const wchar_t* n : {L"cbSelectionColor", L"cbBackgroundColor"})
    Shape(Control(n))->OnChange = [this](TControl&) { lbPList_->Invalidate(); };
  popup_ = std::make_unique<TQuickMenuTab>();
  popup_->Create(*Control(L"tsPopup"));
}

void TCPInterface::UpdateLang() {
  TBoundPage::UpdateLang();
  if (popup_ && !previewOnly_) popup_->UpdateLang();
  if (!lbPList_) return;
  const bool numbers = static_cast<TCheckBox*>(Control(L"cbNumbers"))->Checked();
  const int index = lbPList_->ItemIndex();
  lbPList_->Clear();
  for (int i = 1; i <= 7; ++i)
    lbPList_->AddItem((numbers ? L"0" + std::to_wstring(i) + L". " : L"") + LangStr(L"Config.PlayList.MediaFile") +
                      std::to_wstring(i));
  lbPList_->SetItemIndex(index < 0 ? 2 : index);
}

void TCPInterface::ReadPrefs() {
  LogWrite(L"+TCPInterface.ReadPrefs");
  TBoundPage::ReadPrefs();
  Shape(Control(L"cbSelectionColor"))->Value = StoredColor(L"PlayList.SelectionColor");
  Shape(Control(L"cbBackgroundColor"))->Value = StoredColor(L"PlayList.BackgroundColor");
  UpdateLang();
  popup_->ReadPrefs();
  skinsLoaded_ = false;
  std::weak_ptr<TCPInterface*> page = self_;
  const std::wstring folder = Core->PlayerPath();
  // The running program's version, read here: without it every file counts as old.
  const std::wstring version = Core->VerInfo ? Core->VerInfo->FormatInfo(L"{maj}.{min}{ri}") : std::wstring();
  if (!langsJob_ || langsJob_->Done())
    langsJob_ = TaskPool::Shared().Run([page, folder, version] {
      LogWrite(L"+TCPInterface.FillLangs");
      auto langs = std::make_shared<std::vector<TLangs>>(LoadSortedLangs(folder, version));
      MainThreadQueue::Instance().Post([page, langs] {
        if (auto p = page.lock(); p && *p) (*p)->FillLangsDone(*langs);
      });
      LogWrite(L"-TCPInterface.FillLangs");
    });
  if (!skinsJob_ || skinsJob_->Done())
    skinsJob_ = TaskPool::Shared().Run([page, folder] {
      LogWrite(L"+TCPInterface.FillSkins");
      const std::string builtIn = BuiltInSkinBytes();
      auto skins = std::make_shared<TSkinChoices>(
          ReadSkinChoices(folder, builtIn.empty() ? std::nullopt : std::optional<std::string_view>(builtIn)));
      MainThreadQueue::Instance().Post([page, skins] {
        if (auto p = page.lock(); p && *p) (*p)->FillSkinsDone(*skins);
      });
      LogWrite(L"-TCPInterface.FillSkins");
    });
  UpdateEnables();
  LogWrite(L"-TCPInterface.ReadPrefs");
}

void TCPInterface::RefreshPageOptions() {
  TBoundPage::RefreshPageOptions();
  const int tab = Prefs().ReadInteger(L"Config.ActiveTabInterface");
  if (Tabs() && tab > 0 && tab < 5) {
    Tabs()->SetTabIndex(tab);
    Tabs()->OnChange(*Tabs());
  }
}

void TCPInterface::FillLangsDone(const std::vector<TLangs>& langs) {
  lngLst_->BeginUpdate();
  lngLst_->Clear();
  for (const TLangs& l : langs)
    lngLst_->AddItem({LangOf(l), l.LangName.empty() ? LangOf(l) : l.LangName, l.LangAuthor, l.LangUpdatedBy,
                      l.IsOldVersion, false, FlagIndexOf(l.LangFlagCode)});
  lngLst_->EndUpdate();
  if (lngLst_->Items().empty()) return;
  lngLst_->SetItemIndex(0);
  const std::wstring current = Prefs().ReadString(L"FrontEnd.Language");
  for (size_t i = 0; i < lngLst_->Items().size(); ++i)
    if (SameText(lngLst_->Items()[i].Lang, current)) {
      lngLst_->SetItemIndex(static_cast<int>(i));
      lngLst_->SetCurrentItem(static_cast<int>(i));
      LanguageChanged = 0;
      break;
    }
}

void TCPInterface::FillSkinsDone(const TSkinChoices& skins) {
  if (skinsLoaded_) return;
  // The preview's size is a setting; one out of reason takes the usual size.
  const int w = Prefs().ReadInteger(L"Nastr.Skin.PreviewSkinWidth"), h = Prefs().ReadInteger(L"Nastr.Skin.PreviewSkinHeight");
  sknLst_->SetImageSize(w < 50 || w > 400 ? 200 : w, h < 50 || h > 400 ? 150 : h);
  const std::wstring site = Prefs().ReadString(L"Core.SiteURL");
  sknLst_->BeginUpdate();
  sknLst_->Clear();
  for (const TStartSkin& s : skins.Skins) {
    TKQSkinListItem it{s.Name, nullptr, s.Caption, s.Author, s.Version, site.empty() ? L"" : site + L"/skins", s.Comment};
    if (!s.Preview.empty()) {
      auto bmp = std::make_shared<TBitmap>();
      if (bmp->LoadFromMemory(s.Preview.data(), s.Preview.size())) it.Image = std::move(bmp);
    }
    sknLst_->AddItem(std::move(it));
  }
  sknLst_->EndUpdate();
  auto* audio = static_cast<TComboBox*>(Control(L"cbAudioSkin"));
  for (const std::wstring& a : skins.AudioSkins) {
    bool known = false;
    for (int i = 0; i < audio->Count(); ++i) known = known || audio->Item(i) == a;
    if (!known) audio->AddItem(a);
  }
  const TSettingsCache& st = MainSettings();
  if (!sknLst_->Items().empty()) {
    sknLst_->SetItemIndex(0);
    const bool audioShown = st.stMinAudioList && frMain && SameText(frMain->CurSkinName(), st.stSkinA);
    const std::wstring target = LowerCase(audioShown ? st.stSkinV : Prefs().ReadString(L"FrontEnd.Skin"));
    for (size_t i = 0; i < sknLst_->Items().size(); ++i)
      if (target.find(LowerCase(sknLst_->Items()[i].Skin)) != std::wstring::npos) {
        sknLst_->SetItemIndex(static_cast<int>(i));
        sknLst_->SetCurrentItem(static_cast<int>(i));
        break;
      }
  }
  const std::wstring skinA = LowerCase(st.stSkinA);
  for (int i = 0; i < audio->Count(); ++i)
    if (skinA.find(LowerCase(audio->Item(i))) != std::wstring::npos) {
      audio->SetItemIndex(i);
      break;
    }
  skinsLoaded_ = true;
  UpdateEnables();
}

void TCPInterface::UpdateEnables() {
  const bool own = Value(L"rgColor").Index == 0;
  for (const wchar_t* n : {L"cbSelectionColor", L"cbBackgroundColor", L"cbSelectionColorLabel",
                           L"cbBackgroundColorLabel"})
    if (TControl* c = FindControl(n)) c->SetEnabled(own);
  auto* audio = static_cast<TComboBox*>(Control(L"cbAudioSkin"));
  audio->SetEnabled(Value(L"cbMinAudioList").Checked);
  if (TControl* l = FindControl(L"cbAudioSkinLabel")) l->SetEnabled(audio->Enabled());
  if (lbPList_) {
    // Only the preview rows follow the options.
    previewOnly_ = true;
    UpdateLang();
    previewOnly_ = false;
  }
}

// The previewed skin is shown, the setting stays as it was until OK.
void TCPInterface::PreviewSkin() {
  LogWrite(L"TCPInterface.ReloadSkin");
  const int i = sknLst_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(sknLst_->Items().size())) return;
  const TSettingsCache& st = MainSettings();
  if (st.stMinAudioList && frMain && SameText(frMain->CurSkinName(), st.stSkinA)) return;
  const std::wstring kept = Prefs().ReadString(L"FrontEnd.Skin");
  Prefs().WriteString(L"FrontEnd.Skin", sknLst_->Items()[static_cast<size_t>(i)].Skin);
  Core->ReloadSkin();
  Prefs().WriteString(L"FrontEnd.Skin", kept);
}

void TCPInterface::ApplySkin() {
  LogWrite(L"TCPInterface.ApplySkin");
  const int i = sknLst_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(sknLst_->Items().size())) return;
  const std::wstring sel = sknLst_->Items()[static_cast<size_t>(i)].Skin;
  const TSettingsCache& st = MainSettings();
  const bool audioShown = st.stMinAudioList && frMain && SameText(frMain->CurSkinName(), st.stSkinA);
  if (!audioShown && Prefs().ReadString(L"FrontEnd.Skin") != sel) {
    Prefs().WriteString(L"FrontEnd.Skin", sel);
    Core->ReloadSkin();
  }
  if (!SameText(st.stSkinV, sel)) Prefs().WriteString(L"Nastr.Skin.SkinV", sel);
}

void TCPInterface::ApplyPlaylistColors() {
  if (Value(L"rgColor").Index != 0) return;
  WriteColor(L"PlayList.SelectionColor", Shape(Control(L"cbSelectionColor"))->Value);
  WriteColor(L"PlayList.BackgroundColor", Shape(Control(L"cbBackgroundColor"))->Value);
}

void TCPInterface::AfterApply() {
  LogWrite(L"+TCPInterface.ApplyChanges");
  // The skin list is complete before the choice is taken from it.
  if (!skinsLoaded_) {
    const std::string builtIn = BuiltInSkinBytes();
    FillSkinsDone(ReadSkinChoices(Core->PlayerPath(),
                                  builtIn.empty() ? std::nullopt : std::optional<std::string_view>(builtIn)));
  }
  const int li = lngLst_->ItemIndex();
  if (li >= 0 && li < static_cast<int>(lngLst_->Items().size())) {
    const std::wstring lang = lngLst_->Items()[static_cast<size_t>(li)].Lang;
    if (!SameText(lang, Prefs().ReadString(L"FrontEnd.Language"))) {
      Prefs().WriteString(L"FrontEnd.Language", lang);
      LanguageChanged = 1;
    }
  }
  auto* audio = static_cast<TComboBox*>(Control(L"cbAudioSkin"));
  if (audio->ItemIndex() < 0 || audio->Count() == 0) {
    static_cast<TCheckBox*>(Control(L"cbMinAudioList"))->SetChecked(false);
    Prefs().WriteBool(L"Nastr.Skin.MinAudioList", false);
  } else {
    Prefs().WriteString(L"Nastr.Skin.SkinA", audio->Item(audio->ItemIndex()));
  }
  ApplySkin();
  ApplyPlaylistColors();
  popup_->ApplyChanges();
  Prefs().WriteInteger(L"Config.ActiveTabInterface", Tabs() ? Tabs()->TabIndex() : 0);
  if (frMain) {
    frMain->UpdateSettings();
    frMain->SkinTheGrid();
    frMain->RepaintGrid();
  }
  LogWrite(L"-TCPInterface.ApplyChanges");
}

// Seven rows in the chosen colours: the third selected, the first playing.
void TCPInterface::DrawPreviewRow(TCanvas& c, int index, const TRect& r, std::uint8_t state) {
  const bool own = Value(L"rgColor").Index == 0;
  const TColor back = own ? Shape(Control(L"cbBackgroundColor"))->Value : clBlack;
  const TColor sel = own ? Shape(Control(L"cbSelectionColor"))->Value : GetSysColor(COLOR_HIGHLIGHT);
  const bool selected = (state & odSelected) != 0;
  c.Brush.Color = selected ? sel : back;
  c.FillRect(r);
  c.SetTransparentText(true);
  c.Font.Name = L"Segoe UI";
  c.Font.Size = 9;
  c.Font.Color = index == 0 ? TColor(Prefs().ReadInteger(L"Playlist.PlayingFileColor"))
                            : TColor(Prefs().ReadInteger(L"Playlist.Font.Color"));
  if (index == 0 && !Prefs().ExistAttr(L"Playlist.PlayingFileColor")) c.Font.Color = clWhite;
  c.TextOut(r.Left + 2, r.Top + 2, lbPList_->Item(index));
  if (state & odFocused) {
    const RECT fr{r.Left, r.Top, r.Right, r.Bottom};
    DrawFocusRect(c.Handle(), &fr);
  }
}

}  // namespace kq
