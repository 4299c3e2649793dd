/*
 * Runs the settings window's Interface page: languages, skins, window options, the playlist's look
 * and the popup tab. The base class builds the controls from kPlaces and handles the plain
 * settings through kFields; what needs more is read in ReadPrefs and stored in AfterApply.
 * Languages and skins are read on pool threads, and the results are posted to the main thread,
 * which fills the lists. UpdateEnables keeps the dependent boxes and the playlist preview in step
 * with the choices. A previewed skin is put on the main window without changing the stored choice,
 * and AfterApply settles which one stays.
 */
#include "settings/InterfacePage_win.h"

#include <optional>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/ColorText.h"
#include "platform/MainThreadQueue.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/Canvas.h"
#include "settings/ConfigWindow_win.h"
#include "settings/InterfaceLook.h"
#include "settings/TagMenu_win.h"
#include "menu/CopyMenus.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "settings/OsdPage.h"
#include "playback/InfoTemplate.h"
#include "playlist/PlayEntry.h"
#include "settings/QuickMenuTab_win.h"
#include "skin/KQLangList_win.h"
#include "skin/KQSkinList_win.h"

namespace kq {

namespace {

// The texts of a choice are language keys closed by nullptr, since a field row carries only the
// pointer. The number of entries has to agree with the row's upper bound: two texts here, 0 to 1
// in the rgExternal row.
const wchar_t* const kExternal[] = {L"Config.PlayList.External.0", L"Config.PlayList.External.1", nullptr};
const wchar_t* const kColorModes[] = {L"Config.PlayList.Color.0", L"Config.PlayList.Color.1", nullptr};
const wchar_t* const kOnStart[] = {L"Config.Interface.Appearance.ControlPanels.OnPlayerStart.0",
                                   L"Config.Interface.Appearance.ControlPanels.OnPlayerStart.1",
                                   L"Config.Interface.Appearance.ControlPanels.OnPlayerStart.2",
                                   L"Config.Interface.Appearance.ControlPanels.OnPlayerStart.3", nullptr};
const wchar_t* const kOnSwitch[] = {L"Config.Interface.NormalMode", L"Config.Interface.Mode1",
                                    L"Config.Interface.Mode2", L"Config.Interface.Mode3", nullptr};
const wchar_t* const kOpenFile[] = {L"PopupAdd.4", L"PopupAdd.1", L"PopupAdd.2", L"PopupAdd.3", L"PopupAdd.5",
                                    nullptr};
constexpr const wchar_t* kCustomHintDefault = L"{PATHFILENAME}<br><B>{SIZE}</B>";

using K = TFieldKind;
using R = TReload;

// Settings that need no more than a control and a key. The name in each row must match one in
// kPlaces. The numbers after the key begin with the default and the lowest and highest value, as
// in 5, 1, 99 for edMinTLHeight. Colours are stored as 0x00BBGGRR, so the default 33023, or
// 0x0080FF, is red 255, green 128, blue 0. Selection and background colours, the font, language
// and skins are left out because the page reads and stores them by hand.
const TFieldBinding kFields[] = {
    {L"cbMinAudioList", K::Check, L"Nastr.Skin.MinAudioList", 1, 0, 0, 1, L"Command.3241"},
    {L"cbStickyWindow", K::Check, L"FrontEnd.Sticky", 1, 0, 0, 1, L"Config.Window.Sticky", true},
    {L"cbBookMarkMkv", K::Check, L"OnOpen.BookMarkMkv", 1, 0, 0, 1, L"Config.OnLoad.BookMarkMkv", true, false,
     R::Media},
    {L"cbShowSkinLogo", K::Check, L"FrontEnd.ShowSkinLogo", 1, 0, 0, 1, L"Config.FrontEnd.SkinLogo"},
    {L"cbDoNotAcrossWorkArea", K::Check, L"FrontEnd.DoNotAcrossWorkArea", 0, 0, 0, 1,
     L"Config.Window.DoNotAcrossWorkArea", true},
    {L"cbBmks_PlayingOnly", K::Check, L"FrontEnd.Bmks_PlayingOnly", 1, 0, 0, 1, L"Interface.cbBmks_PlayingOnly"},
    {L"cbShowHints", K::Check, L"FrontEnd.ShowHints", 1, 0, 0, 1, L"Config.Window.Hints", true, false, R::App},
    {L"cbShowCover", K::Check, L"FrontEnd.ShowCover", 1, 0, 0, 1, L"Config.Interface.ShowCover", true},
    {L"cbCaptionWnd", K::Check, L"FrontEnd.ControlPanelStates.AlwaysShowCaptionInWindowed", 0, 0, 0, 1,
     L"Config.Caption.Window", true},
    {L"cbCaptionNoFullScr", K::Check, L"FrontEnd.ControlPanelStates.AlwaysHideCaptionInFS", 0, 0, 0, 1,
     L"Config.Caption.NoFullScr", true},
    {L"cbPanels_OnPlayerStart", K::Choice, L"FrontEnd.ControlPanelStates.OnPlayerStart", 0, 0, 3, 1,
     L"Config.OnStart", false, false, R::None, false, kOnStart},
    {L"cbPanels_WhenSwitchingModes", K::Choice, L"FrontEnd.ControlPanelStates.WhenSwitchingModes", 0, 0, 3, 1,
     L"Config.Interface.Appearance.OnSwitchingModes", false, false, R::None, false, kOnSwitch},
    {L"cbTypeOpenFile", K::Choice, L"Nastr.GlobalOpenWinNew", 0, 0, 4, 1, nullptr, false, false, R::None, false,
     kOpenFile},
    {L"cbAspectRatioVF", K::Check, L"FrontEnd.AspectRatioVF", 0, 0, 0, 1, L"Command.3221", false, true},
    {L"cbAspectRatioVF_PList", K::Check, L"FrontEnd.AspectRatioVF_PList", 0, 0, 0, 1,
     L"Config.Window.AspectRatioVF_PList", true, true},
    {L"cbCheckDFOpenPL", K::Check, L"PlayList.CheckDFOpenPL", 0, 0, 0, 1, L"Config.PlayList.CheckDFOpenPL", true, true},
    {L"cbCheckDFStart", K::Check, L"PlayList.CheckDFStart", 1, 0, 0, 1, L"Config.PlayList.CheckDFStart", false, true},
    {L"cbCheckDFTimer", K::Check, L"PlayList.CheckDFTimer", 0, 0, 0, 1, L"Config.PlayList.CheckDFTimer", true, true},
    {L"cbMinTL", K::Check, L"Mouse.Area.MinTL", 0, 0, 0, 1, nullptr},
    {L"edMinTLHeight", K::Number, L"Mouse.Area.MinTLHeight", 5, 1, 99, 1, L"Config.Window.lblMinTLHeight"},
    {L"shMinTLColorLeft", K::Color, L"Mouse.Area.MinTLColorLeft", 33023, 0, 0, 1, L"Config.Window.lblMinTLColorLeft"},
    {L"shMinTLColorRight", K::Color, L"Mouse.Area.MinTLColorRight", 8421504, 0, 0, 1,
     L"Config.Window.lblMinTLColorRight"},
    {L"cbNameFromTags", K::Check, L"FrontEnd.CaptionFromTags", 0, 0, 0, 1, L"Config.Interface.Tags.UseForCaption",
     false, true},
    {L"edtCaptionTags", K::Text, L"FrontEnd.CaptionTagsFmt", 0, 0, 0, 1, nullptr, false, true},
    {L"cbPlaylistUseTags", K::Check, L"Playlist.Tags", 0, 0, 0, 1, L"Config.Interface.Tags.UseForPlaylist", false,
     true},
    {L"edtPlaylistTags", K::Text, L"FrontEnd.PlaylistTagsFmt", 0, 0, 0, 1, nullptr, false, true},
    {L"cbRepeatColor", K::Color, L"Playlist.RepeatFileColor", 8421376, 0, 0, 1, L"Config.Playlist.RepeatColor", true,
     true},
    {L"cbDeletedColor", K::Color, L"Playlist.DeletedFileColor", 128, 0, 0, 1, L"Config.Playlist.DeletedColor", false,
     true},
    {L"cbPlayingColor", K::Color, L"Playlist.PlayingFileColor", 16777215, 0, 0, 1, L"Config.Playlist.PlayingColor",
     false, true},
    {L"cbCustomHint", K::Check, L"Playlist.CustomHint.Enabled", 0, 0, 0, 1, L"AudioProps.Eq.Enabled"},
    {L"edtCustomTemplate", K::Text, L"Playlist.CustomHint.Template", 0},
    // The separate playlist window is made at start.
    {L"rgExternal", K::Choice, L"PlayList.External", 0, 0, 1, 1, L"Config.PlayList.External", false, false, R::App,
     false, kExternal},
    {L"rgColor", K::Choice, L"PlayList.UseSkinColor", 1, 0, 1, 1, L"Config.Color", false, false, R::None, false,
     kColorModes},
    {L"cbNumbers", K::Check, L"PlayList.ShowNumbers", 1, 0, 0, 1, L"Config.PlayList.ShowNumbers", true},
    {L"cbDuration", K::Check, L"PlayList.ShowDuration", 1, 0, 0, 1, L"Config.PlayList.ShowDuration", true},
};

using P = TPlaceKind;
// Two columns of 240 inside a group of 520: the left starts at 12, the right at 12 + 256 = 268 and
// ends at 508.
constexpr int kW = 540, kTabH = 504, kInner = 520, kHalf = 256, kCol = kHalf - 16;

// Bounds are relative to the parent named in the row, and a parent stands before its children. The
// order of the tabs matters beyond looks: TabChanged takes tab 0 for languages and tab 1 for
// skins, and RefreshPageOptions accepts a stored number only up to 4, the last of the five tabs
// here.
const TPlace kPlaces[] = {
    {L"tsLangs", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Language"},
    {L"tsSkins", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Skin"},
    {L"cbMinAudioList", P::Check, Bounds(8, 410, kInner, 20), L"tsSkins"},
    {L"cbAudioSkin", P::Combo, Bounds(8, 436, kInner, 24), L"tsSkins", L"Config.PlayList.lblAudioSkin", false, 160},
    {L"tsInt", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Interface.Tab"},
    {L"gbWindow", P::Group, Bounds(6, 4, kInner, 118), L"tsInt", L"Config.Window"},
    {L"cbStickyWindow", P::Check, Bounds(12, 20, kCol, 20), L"gbWindow"},
    {L"cbBookMarkMkv", P::Check, Bounds(12, 40, kCol, 20), L"gbWindow"},
    {L"cbShowSkinLogo", P::Check, Bounds(12, 60, kCol, 20), L"gbWindow"},
    {L"cbShowHints", P::Check, Bounds(12, 80, kCol, 20), L"gbWindow"},
    {L"cbShowCover", P::Check, Bounds(12, 100 - 2, kCol, 18), L"gbWindow"},
    {L"cbDoNotAcrossWorkArea", P::Check, Bounds(12 + kHalf, 20, kCol, 20), L"gbWindow"},
    {L"cbBmks_PlayingOnly", P::Check, Bounds(12 + kHalf, 40, kCol, 20), L"gbWindow"},
    {L"cbAspectRatioVF", P::Check, Bounds(12 + kHalf, 60, kCol, 20), L"gbWindow", nullptr, true},
    {L"cbAspectRatioVF_PList", P::Check, Bounds(12 + kHalf, 80, kCol, 20), L"gbWindow", nullptr, true},
    {L"gbControlPanel", P::Group, Bounds(6, 126, kInner, 100), L"tsInt", L"Config.Interface.ControlPanel"},
    {L"cbPanels_OnPlayerStart", P::Combo, Bounds(12, 20, kInner - 24, 24), L"gbControlPanel", nullptr, false, 220},
    {L"cbPanels_WhenSwitchingModes", P::Combo, Bounds(12, 48, kInner - 24, 24), L"gbControlPanel", nullptr, false,
     220},
    {L"cbCaptionWnd", P::Check, Bounds(12, 76, kCol, 20), L"gbControlPanel"},
    {L"cbCaptionNoFullScr", P::Check, Bounds(12 + kHalf, 76, kCol, 20), L"gbControlPanel"},
    {L"gbTypeOpenFile", P::Group, Bounds(6, 230, kInner, 52), L"tsInt", L"Command.3160"},
    {L"cbTypeOpenFile", P::Combo, Bounds(12, 20, kInner - 24, 24), L"gbTypeOpenFile"},
    {L"gbMinTL", P::Group, Bounds(6, 286, kInner, 52), L"tsInt"},
    {L"cbMinTL", P::Check, Bounds(10, 0, 20, 16), L"gbMinTL"},
    {L"edMinTLHeight", P::Edit, Bounds(12, 22, 120, 22), L"gbMinTL", nullptr, false, 70},
    {L"shMinTLColorLeft", P::Color, Bounds(146, 22, 170, 22), L"gbMinTL", nullptr, false, 130},
    {L"shMinTLColorRight", P::Color, Bounds(330, 22, 180, 22), L"gbMinTL", nullptr, false, 140},
    {L"gbTags", P::Group, Bounds(6, 342, kInner, 108), L"tsInt", L"Config.Interface.Tags", true},
    {L"cbNameFromTags", P::Check, Bounds(12, 20, kInner - 24, 20), L"gbTags"},
    {L"edtCaptionTags", P::Edit, Bounds(12, 40, kInner - 24, 22), L"gbTags"},
    {L"cbPlaylistUseTags", P::Check, Bounds(12, 62, kInner - 24, 20), L"gbTags"},
    {L"edtPlaylistTags", P::Edit, Bounds(12, 82, kInner - 24, 22), L"gbTags"},
    {L"tsPlaylist", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Command.Category.4"},
    {L"rgExternal", P::Radios, Bounds(6, 4, kHalf, 72), L"tsPlaylist"},
    {L"rgColor", P::Radios, Bounds(14 + kHalf, 4, kHalf, 72), L"tsPlaylist"},
    {L"gbAdvColor", P::Group, Bounds(6, 80, kInner, 80), L"tsPlaylist", L"Config.PlayList.ColorAddition"},
    {L"cbSelectionColor", P::Color, Bounds(12, 20, 166, 22), L"gbAdvColor", L"Config.PlayList.Color.Cursor", false,
     96},
    {L"cbBackgroundColor", P::Color, Bounds(184, 20, 166, 22), L"gbAdvColor", L"Config.PlayList.Color.BGround",
     false, 96},
    {L"bbFont", P::Button, Bounds(356, 20, 152, 24), L"gbAdvColor", L"Config.Font"},
    {L"cbRepeatColor", P::Color, Bounds(12, 50, 166, 22), L"gbAdvColor", nullptr, true, 96},
    {L"cbDeletedColor", P::Color, Bounds(184, 50, 166, 22), L"gbAdvColor", nullptr, true, 96},
    {L"cbPlayingColor", P::Color, Bounds(356, 50, 152, 22), L"gbAdvColor", nullptr, true, 82},
    {L"cbNumbers", P::Check, Bounds(12, 164, kHalf - 12, 20), L"tsPlaylist"},
    {L"cbDuration", P::Check, Bounds(12 + kHalf, 164, kHalf - 12, 20), L"tsPlaylist"},
    {L"gbCustomHint", P::Group, Bounds(6, 330, kInner, 72), L"tsPlaylist", L"Config.Interface.Playlist.CustomHint"},
    {L"cbCustomHint", P::Check, Bounds(12, 18, kInner - 24, 20), L"gbCustomHint"},
    {L"edtCustomTemplate", P::Edit, Bounds(12, 42, kInner - 92, 22), L"gbCustomHint"},
    {L"btnCustomTags", P::Button, Bounds(kInner - 76, 42, 28, 22), L"gbCustomHint"},
    {L"btnCustomDefault", P::Button, Bounds(kInner - 44, 42, 28, 22), L"gbCustomHint"},
    {L"gbCheckDF", P::Group, Bounds(6, 406, kInner, 46), L"tsPlaylist", L"Config.PlayList.CheckDF", true},
    {L"cbCheckDFOpenPL", P::Check, Bounds(12, 18, 190, 20), L"gbCheckDF"},
    {L"cbCheckDFStart", P::Check, Bounds(208, 18, 140, 20), L"gbCheckDF"},
    {L"cbCheckDFTimer", P::Check, Bounds(354, 18, 156, 20), L"gbCheckDF"},
    {L"tsPopup", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Interface.Popup"},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }

std::wstring LangOf(const TLangs& l) {
  const size_t dot = l.Name.rfind(L'.');
  return dot == std::wstring::npos ? l.Name : l.Name.substr(0, dot);
}

// A colour setting as a box shows it: a name ("clHighlight") as the colour
// it stands for now, a number as itself, anything else black.
// A name that is no colour gives nothing (the box keeps what it shows);
// any other text that is no number reads as black.
std::optional<TColor> StoredColor(const wchar_t* key) {
  const std::wstring text = Prefs().ReadString(key);
  int32_t c = 0;
  if (!StringToColor(text, c)) {
    if (text.size() >= 2 && (text[0] == L'c' || text[0] == L'C') && (text[1] == L'l' || text[1] == L'L'))
      return std::nullopt;
    c = 0;
  }
  // A nonzero top byte marks a system colour whose index is in the low byte: 0xFF00000D asks
  // GetSysColor for 13, the highlight colour. Other values are already 0x00BBGGRR.
  return (static_cast<uint32_t>(c) & 0xFF000000u) ? GetSysColor(c & 0xFF) : static_cast<TColor>(c);
}

void ReadColorBox(TColorShape* box, const wchar_t* key) {
  if (const std::optional<TColor> c = StoredColor(key)) box->Value = *c;
}

// A named system colour keeps its name when the box still shows it.
void WriteColor(const wchar_t* key, TColor shown) {
  const std::wstring stored = Prefs().ReadString(key);
  // The box holds only the resolved colour. With "clHighlight" stored and its present colour still
  // shown, the name is written back, so the setting goes on following the Windows theme; writing
  // the number would freeze it. A name that resolves to nothing never equals the shown colour, and
  // the box's colour replaces it.
  if (stored.starts_with(L"cl") && StoredColor(key) == std::optional<TColor>(shown)) {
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

// The packs of the program's "Skins" folder after the built-in one.
TSkinChoices ReadSkins(const std::wstring& folder) {
  LogWrite(L"+TCPInterface.FillSkins");
  const std::string builtIn = BuiltInSkinBytes();
  // The view handed over only points into builtIn, so that string must live until ReadSkinChoices
  // returns. This runs on a pool thread from StartSkinsFill and on the caller's thread from
  // AfterApply, so it must not touch controls.
  TSkinChoices skins =
      ReadSkinChoices(folder, builtIn.empty() ? std::nullopt : std::optional<std::string_view>(builtIn));
  LogWrite(L"-TCPInterface.FillSkins");
  return skins;
}

TColorShape* Shape(TControl* c) { return static_cast<TColorShape*>(c); }

// A label that reads as a link: the hand over it.
class TLinkLabel : public TLabel {
 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // TRUE ends the message here; passed on, the default handling would set the class cursor
    // again.
    if (msg == WM_SETCURSOR) {
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    }
    return TLabel::HandleMessage(msg, wp, lp, result);
  }
};

}  // namespace

// self_ holds the page's address in a shared cell. Jobs and posted calls keep only a weak pointer
// to the cell, and look through it on the main thread before they touch the page.
TCPInterface::TCPInterface() : TBoundPage(kPlaces, kFields), self_(std::make_shared<TCPInterface*>(this)) {
  Name = L"CPInterface";
}

// Emptying the cell and letting it go makes a result that is still queued find no page and do
// nothing. The jobs are cancelled too, yet that check doesn't rely on how far they got. The link
// font was made by this page in UpdateLang, and a GDI font has to be freed by its maker.
TCPInterface::~TCPInterface() {
  *self_ = nullptr;
  for (auto& job : {langsJob_, skinsJob_})
    if (job) job->Cancel();
  if (linkFont_) DeleteObject(linkFont_);
}

// The base makes the placed controls first; the lookups by name below depend on them. The rest
// adds what the tables can't express: the two picker lists, the link, the preview list, the popup
// tab, the arrows of the height box and the handlers that tie them together.
void TCPInterface::CreateControls() {
  TBoundPage::CreateControls();
  TControl* langs = Control(L"tsLangs");
  TControl* skins = Control(L"tsSkins");
  const TPickerColors colors = DialogPickerColors();
  // Each list fills its tab above the row below it: the link, the audio pair.
  const int tabW = langs->Width(), tabH = langs->Height();
  lngLst_ = langs->Own(new TKQLangList);
  lngLst_->Create(*langs, Bounds(0, 0, tabW, tabH - 23));
  lngLst_->Name = L"lngLst";
  // Enter or a double click on a language applies it at once.
  lngLst_->OnAcceptItem = [this](TControl&) {
    std::weak_ptr<TCPInterface*> page = self_;
    // Applying re-tunes the page; the list's own handler ends first.
    MainThreadQueue::Instance().Post([page] {
      if (auto p = page.lock(); p && *p) (*p)->LangAccept();
    });
  };
  langsLink_ = langs->Own(new TLinkLabel);
  langsLink_->Create(*langs, {Bounds((tabW - 450) / 2, tabH - 21, 450, 18), L"", TLabel::TAlignment::Center});
  langsLink_->Name = L"lblLangsLink";
  langsLink_->FontColor = static_cast<TColor>(RGB(0, 70, 200));
  langsLink_->OnClick = [this](TControl&) { OpenTranslationsPage(); };
  TPickerColors langColors = colors;
  langColors.SelectedInfo = GetSysColor(COLOR_GRAYTEXT);
  lngLst_->SetColors(langColors);
  lngLst_->ColorOldVersionTitle = GetSysColor(COLOR_GRAYTEXT);
  lngLst_->ColorOldVersionDescAndStatus = GetSysColor(COLOR_BTNSHADOW);
  sknLst_ = skins->Own(new TKQSkinList);
  sknLst_->Create(*skins, Bounds(0, 0, tabW, tabH - 42));
  // These bounds replace the ones in kPlaces, since the list above takes whatever height the tab
  // really has. At 504 the list ends at 462 and the row starts at 471.
  const int row = tabH - 42 + 9;
  Control(L"cbMinAudioList")->SetBounds(6, row + 2, 230, 20);
  if (TControl* l = FindControl(L"cbAudioSkinLabel")) l->SetBounds(244, row + 3, 96, 18);
  Control(L"cbAudioSkin")->SetBounds(340, row, tabW - 346, 200);
  sknLst_->Name = L"sknLst";
  sknLst_->SetColors(colors);
  // Accepting a skin shows it on the main window; OK keeps it.
  sknLst_->OnAcceptItem = [this](TControl&) { PreviewSkin(); };
  sknLst_->OnURLClick = [](TControl& list, const std::wstring& url) { OpenSkinsPage(list.Handle(), url); };
  auto* audio = static_cast<TComboBox*>(Control(L"cbAudioSkin"));
  audio->OnExit = [this, audio](TControl&) {
    std::vector<std::wstring> items;
    for (int i = 0; i < audio->Count(); ++i) items.push_back(audio->Item(i));
    const int kept = AudioSkinIndexOnExit(items, audio->ItemIndex(), MainSettings().stSkinV);
    if (kept != audio->ItemIndex()) audio->SetItemIndex(kept);
  };
  if (Tabs()) {
    auto base = Tabs()->OnChange;
    Tabs()->OnChange = [this, base](TControl& t) {
      if (base) base(t);
      TabChanged();
    };
  }
  TControl* list = Control(L"tsPlaylist");
  lbPList_ = list->Own(new TListBox);
  TListBox::CreateArgs a;
  a.Bounds = Bounds(6, 188, kInner, 138);
  a.OwnerDraw = true;
  a.ItemHeight = 20;
  lbPList_->Create(*list, a);
  lbPList_->Name = L"lbPList";
  lbPList_->OnDrawItem = [this](TControl&, TCanvas& c, int i, const TRect& r, std::uint8_t s) { DrawPreviewRow(c, i, r, s); };
  // As designed: the built-in colours, kept when a stored name is no colour.
  Shape(Control(L"cbSelectionColor"))->Value = static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT));
  Shape(Control(L"cbBackgroundColor"))->Value = clBlack;
  for (const wchar_t* n : {L"cbSelectionColor", L"cbBackgroundColor"})
    Shape(Control(n))->OnChange = [this](TControl&) { lbPList_->Invalidate(); };
  static_cast<TEdit*>(Control(L"edtCustomTemplate"))->OnChange = [this](TControl&) { UpdateTemplatePreview(); };
  // A right click in the hint template offers its placeholders; the edit's own menu stays shut.
  Control(L"edtCustomTemplate")->OnContextPopup = [this](TControl&, POINT, bool& handled) {
    handled = true;
    const std::wstring tag = PickOsdInfoTag(Handle(), SetCustomPLHintMenu);
    if (!tag.empty()) OSD_mmInfoStr(tag);
  };
  // The placeholder menu opens on a right press as on a click.
  Control(L"btnCustomTags")->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b != TMouseButton::Right) return;
    const std::wstring tag = PickOsdInfoTag(Handle(), SetCustomPLHintMenu);
    if (!tag.empty()) OSD_mmInfoStr(tag);
  };
  // The right press above has opened the menu already; handling the context event as well keeps
  // the release from bringing up another.
  Control(L"btnCustomTags")->OnContextPopup = [](TControl&, POINT, bool& handled) { handled = true; };
  popup_ = std::make_unique<TQuickMenuTab>();
  popup_->Create(*Control(L"tsPopup"));
  for (const wchar_t* n : {L"shMinTLColorLeft", L"shMinTLColorRight"}) {
    TColorShape* shape = Shape(Control(n));
    // The main window's timeline takes both colours at each change, before anything is stored. The
    // earlier handler is carried along in the lambda and called first, so its reaction isn't lost.
    shape->OnChange = [this, prior = shape->OnChange](TControl& c) {
      if (prior) prior(c);
      if (frMain)
        frMain->SetTimeLineColors(static_cast<int32_t>(Shape(Control(L"shMinTLColorLeft"))->Value),
                                  static_cast<int32_t>(Shape(Control(L"shMinTLColorRight"))->Value));
    };
  }
  TControl* height = Control(L"edMinTLHeight");
  minTLArrows_ = Control(L"gbMinTL")->Own(new TUpDown);
  TUpDown::CreateArgs ua;
  ua.Bounds = Bounds(height->Left() + height->Width(), height->Top(), 16, height->Height());
  // The arrows work on the edit beside them within 1 to 99, the range of its row in kFields. The
  // clamps in OnExit, ReadPrefs and AfterApply use the same limits, so a change has to reach them
  // all.
  ua.Associate = height;
  ua.Min = 1;
  ua.Max = 99;
  ua.Position = 5;
  minTLArrows_->Create(*Control(L"gbMinTL"), ua);
  minTLArrows_->Name = L"UpDownMinTLHeight";
  // Typing isn't limited by the arrows, so the text is put in range on leaving: 150 becomes 99 and
  // 0 becomes 1, and the arrows go on from there.
  height->OnExit = [this](TControl& c) {
    const int h = StrToIntClamp(c.Text(), 1, 99);
    minTLArrows_->SetPosition(h);
    c.SetText(std::to_wstring(h));
  };
  // A right click on a tag format offers the tag placeholders; the edit's
  // own menu stays shut.
  for (const wchar_t* n : {L"edtCaptionTags", L"edtPlaylistTags"})
    Control(n)->OnContextPopup = [this](TControl& edit, POINT, bool& handled) {
      handled = true;
      PickTag(edit);
    };
}

void TCPInterface::PickTag(TControl& edit) {
  // The inserted text replaces the selection, or goes in at the caret when nothing is selected;
  // TRUE lets the edit undo it. An empty tag changes nothing.
  const std::wstring tag = PickOsdInfoTag(Handle(), SetTagsMenu);
  if (tag.empty()) return;
  const std::wstring text = PlaceholderInsert(kOnTag, tag, 0, true);
  SendMessageW(edit.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Sets the texts the tables don't cover and rebuilds the preview rows. UpdateEnables calls it as
// well, with previewOnly_ set, so it has to stand being run over and over: the link font is made
// once and the list's selection is carried over.
void TCPInterface::UpdateLang() {
  TBoundPage::UpdateLang();
  Control(L"btnCustomDefault")->SetText(L"D");
  Control(L"btnCustomDefault")->Hint = LangStr(L"Config.Info.btnDefault");
  Control(L"btnCustomTags")->SetText(L">");
  Control(L"btnCustomTags")->Hint = LangStr(L"Config.Info.btnFill");
  // Room on the frame for the check box.
  Control(L"gbMinTL")->SetText(L"      " + LangStr(L"Config.Window.MinTL") + L" ");
  Control(L"cbMinTL")->Hint = LangStr(L"Config.Window.MinTL.Hint");
  Control(L"cbAspectRatioVF")->Hint = LangStr(L"Config.Window.AspectRatioVF.Hint");
  Control(L"cbCustomHint")->Hint = LangStr(L"Config.Interface.Playlist.CustomHint.Hint");
  Control(L"cbMinAudioList")->Hint = LangStr(L"Config.Playlist.MinAudioList.Hint");
  Control(L"cbAudioSkin")->Hint = LangStr(L"Config.PlayList.cbAudioSkin.Hint");
  if (TControl* l = FindControl(L"cbAudioSkinLabel")) l->Hint = LangStr(L"Config.PlayList.lblAudioSkin.Hint");
  if (langsLink_) {
    // Bold and underlined over the page's own font, which the page hands
    // its controls after they are made.
    if (!linkFont_) {
      // The label's present font is copied and only weight and underline are changed. WM_GETFONT
      // gives null for a control on the system font, and then a bold underlined Tahoma of 8 points
      // is made. The handle is kept, as the label goes on using it until the destructor frees it.
      LOGFONTW lf{};
      const auto base = reinterpret_cast<HFONT>(SendMessageW(langsLink_->Handle(), WM_GETFONT, 0, 0));
      if (base && GetObjectW(base, sizeof lf, &lf)) {
        lf.lfWeight = FW_BOLD;
        lf.lfUnderline = TRUE;
        linkFont_ = CreateFontIndirectW(&lf);
      } else {
        linkFont_ = CreatePointFont(L"Tahoma", 8, fsBold | fsUnderline);
      }
    }
    langsLink_->SetFont(linkFont_);
    langsLink_->SetText(LangStr(L"Config.Langs.LangsLink"));
  }
  if (popup_ && !previewOnly_) popup_->UpdateLang();
  if (!lbPList_) return;
  const bool numbers = static_cast<TCheckBox*>(Control(L"cbNumbers"))->Checked();
  // Clear drops the selection, so it is read before and put back after. With none yet, index 2 is
  // taken, the third row, so the preview shows the selection colour from the start.
  const int index = lbPList_->ItemIndex();
  lbPList_->Clear();
  for (int i = 1; i <= 7; ++i) lbPList_->AddItem(PreviewRowText(i, numbers, LangStr(L"Config.PlayList.MediaFile")));
  lbPList_->SetItemIndex(index < 0 ? 2 : index);
}

void TCPInterface::ReadPrefs() {
  LogWrite(L"+TCPInterface.ReadPrefs");
  // The window boxes start as designed; reading them counts as their change.
  boxes_ = {};
  // With both seen flags false, a box read as ticked differs in UpdateEnables and passes through
  // WindowBoxChanged once, while an unticked one changes nothing. This has to come before the base
  // reads the fields and before UpdateEnables below.
  fitSeen_ = insideSeen_ = false;
  TBoundPage::ReadPrefs();
  ReadColorBox(Shape(Control(L"cbSelectionColor")), L"PlayList.SelectionColor");
  ReadColorBox(Shape(Control(L"cbBackgroundColor")), L"PlayList.BackgroundColor");
  // A missing setting gives the default; a template stored as empty stays empty, because the test
  // is for presence and not for text.
  if (!Prefs().ExistAttr(L"Playlist.CustomHint.Template")) Control(L"edtCustomTemplate")->SetText(kCustomHintDefault);
  // Clamped again after the base's read so that the arrows and the text start from one number: a
  // stored 0 shows as 1 in both.
  const int minTL = StrToIntClamp(Prefs().ReadString(L"Mouse.Area.MinTLHeight"), 1, 99);
  minTLArrows_->SetPosition(minTL);
  Control(L"edMinTLHeight")->SetText(std::to_wstring(minTL));
  static_cast<TCheckBox*>(Control(L"cbMinTL"))->SetChecked(MainSettings().stMinTL);
  // The main window's copy: the menu may have switched the cover since it was stored.
  static_cast<TCheckBox*>(Control(L"cbShowCover"))->SetChecked(MainSettings().stShowCover);
  font_.Name = Prefs().ReadString(L"Playlist.Font.Name");
  font_.Size = Prefs().ReadInteger(L"Playlist.Font.Size");
  font_.Charset = static_cast<BYTE>(Prefs().ReadInteger(L"Playlist.Font.Charset"));
  font_.Color = static_cast<TColor>(Prefs().ReadInteger(L"Playlist.Font.Color"));
  font_.Style = Prefs().ReadBool(L"Playlist.Font.Bold") ? fsBold : 0;
  // The own colour and name are saved before ColorModeChanged may swap the skin's font into font_.
  // The -1 says no mode was active yet, so that call doesn't take font_.Name for a choice made in
  // own-colour mode.
  ownFontColor_ = font_.Color;
  ownFontName_ = font_.Name;
  colorMode_ = -1;
  ColorModeChanged();
  UpdateLang();
  popup_->ReadPrefs();
  std::weak_ptr<TCPInterface*> page = self_;
  const std::wstring folder = Core->PlayerPath();
  // The running program's version, read here: without it every file counts as old.
  const std::wstring version = Core->VerInfo ? Core->VerInfo->FormatInfo(L"{maj}.{min}{ri}") : std::wstring();
  // ReadPrefs can run again while an earlier reading is under way; that one is then left to
  // deliver. The job gets copies of the folder and version text, and so never reads Core itself.
  if (!langsJob_ || langsJob_->Done())
    langsJob_ = TaskPool::Shared().Run([page, folder, version] {
      LogWrite(L"+TCPInterface.FillLangs");
      auto langs = std::make_shared<std::vector<TLangs>>(LoadSortedLangs(folder, version));
      MainThreadQueue::Instance().Post([page, langs] {
        if (auto p = page.lock(); p && *p) (*p)->FillLangsDone(*langs);
      });
      LogWrite(L"-TCPInterface.FillLangs");
    });
  UpdateEnables();
  UpdateTemplatePreview();
  LogWrite(L"-TCPInterface.ReadPrefs");
}

void TCPInterface::RefreshPageOptions() {
  TBoundPage::RefreshPageOptions();
  // The next showing of the skins tab, or AfterApply, then reads the packs anew.
  skinsLoaded_ = false;
  const int tab = Prefs().ReadInteger(L"Config.ActiveTabInterface");
  // 0 and numbers above 4 leave the tab as it is. The handler is called by hand so that TabChanged
  // runs for the restored tab, whatever SetTabIndex reports by itself.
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
  // The first entry is only selected for now; a match with the stored language is selected and
  // also marked as current. The match clears LanguageChanged, which AfterApply sets on a switch.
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

void TCPInterface::FormShow() {
  SetOpenRows(*static_cast<TComboBox*>(Control(L"cbAudioSkin")), 20);
  popup_->SizeChooser();
  TabChanged();
  popup_->FormShow();
}

// The skins are read when their tab first shows, the list of the tab shown
// takes the keys. A hidden page waits for its showing.
void TCPInterface::TabChanged() {
  if (!IsWindowVisible(Handle())) return;
  const int tab = Tabs() ? Tabs()->TabIndex() : -1;
  // skinsLoaded_ and skinsJob_ together stop a second reading: the first after the list is full,
  // the second while the job is on its way.
  if (tab == 1 && !skinsLoaded_ && !skinsJob_) StartSkinsFill();
  TControl* list = tab == 0 ? static_cast<TControl*>(lngLst_) : tab == 1 ? static_cast<TControl*>(sknLst_) : nullptr;
  if (list && IsWindowVisible(list->Handle()) && !list->Focused()) list->SetFocus();
}

std::wstring TCPInterface::GetSelectedLang() const {
  // With no row selected, as while the languages are still being read for the first time, the
  // stored language is the answer. LangAccept and AfterApply then see no difference and leave the
  // language alone.
  const int i = lngLst_ ? lngLst_->ItemIndex() : -1;
  if (i < 0 || i >= static_cast<int>(lngLst_->Items().size())) return Prefs().ReadString(L"FrontEnd.Language");
  return lngLst_->Items()[static_cast<size_t>(i)].Lang;
}

// Another language accepted applies every page now; the window stays open
// and speaks the new language.
void TCPInterface::LangAccept() {
  if (SameText(GetSelectedLang(), Prefs().ReadString(L"FrontEnd.Language"))) return;
  LogWrite(L"TCPInterface.LangAccept");
  if (frConfig) frConfig->ApplyPageChanges();
}

void TCPInterface::OpenTranslationsPage() {
  const std::wstring site = Prefs().ReadString(L"Core.SiteURL");
  if (site.empty()) return;
  const std::wstring url = TranslationsPageUrl(site, LangStr(L"LangHelpPrefix"));
  LogWrite(L"TCPInterface.lblLangsOnClick: " + url);
  OpenSkinsPage(Handle(), url);
}

// Reads the packs on the pool; the list is filled on the main thread, and
// only while no other reading of it is under way.
void TCPInterface::StartSkinsFill() {
  std::weak_ptr<TCPInterface*> page = self_;
  const std::wstring folder = Core->PlayerPath();
  // skinsJob_ stays set until the posted call resets it, just before the list is filled, so
  // TabChanged doesn't start a second reading in between.
  skinsJob_ = TaskPool::Shared().Run([page, folder] {
    auto skins = std::make_shared<TSkinChoices>(ReadSkins(folder));
    MainThreadQueue::Instance().Post([page, skins] {
      if (auto p = page.lock(); p && *p) {
        (*p)->skinsJob_.reset();
        (*p)->FillSkinsDone(*skins);
      }
    });
  });
}

void TCPInterface::FillSkinsDone(const TSkinChoices& skins) {
  // AfterApply may have read the packs itself while the job was running; the later result is then
  // dropped, which keeps the selection already made.
  if (skinsLoaded_) return;
  // The preview's size is a setting; one out of reason takes the usual size.
  const int w = Prefs().ReadInteger(L"Nastr.Skin.PreviewSkinWidth"), h = Prefs().ReadInteger(L"Nastr.Skin.PreviewSkinHeight");
  sknLst_->SetImageSize(w < 50 || w > 400 ? 200 : w, h < 50 || h > 400 ? 150 : h);
  const std::wstring link = SkinsPageUrl(Prefs().ReadString(L"Core.SiteURL"));
  sknLst_->BeginUpdate();
  sknLst_->Clear();
  for (const TStartSkin& s : skins.Skins) {
    TKQSkinListItem it{s.Name, nullptr, s.Caption, s.Author, s.Version, link, s.Comment};
    // A pack without a preview, or one whose picture can't be loaded, is still listed, with no
    // image.
    if (!s.Preview.empty()) {
      auto bmp = std::make_shared<TBitmap>();
      if (bmp->LoadFromMemory(s.Preview.data(), s.Preview.size())) it.Image = std::move(bmp);
    }
    sknLst_->AddItem(std::move(it));
  }
  sknLst_->EndUpdate();
  auto* audio = static_cast<TComboBox*>(Control(L"cbAudioSkin"));
  // The box isn't cleared like the list above, so a refill passes over names it already holds.
  for (const std::wstring& a : skins.AudioSkins) {
    bool known = false;
    for (int i = 0; i < audio->Count(); ++i) known = known || audio->Item(i) == a;
    if (!known) audio->AddItem(a);
  }
  const TSettingsCache& st = MainSettings();
  if (!sknLst_->Items().empty()) {
    sknLst_->SetItemIndex(0);
    // While the audio skin is on screen the stored FrontEnd.Skin can be the audio one, as
    // ApplyAudioSkin writes it there, so the video skin of the pair is looked up instead.
    const bool audioShown = st.stMinAudioList && frMain && SameText(frMain->CurSkinName(), st.stSkinA);
    const std::wstring target = LowerCase(audioShown ? st.stSkinV : Prefs().ReadString(L"FrontEnd.Skin"));
    // An item matches when its name occurs anywhere in the stored text, both in lower case: a
    // stored "skins\blue.ext" would match an item "Blue". The first match ends the search, so list
    // order decides between names that contain one another.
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
  // Compact audio needs an audio skin: without one chosen, OK turns it off,
  // so the tick shows that already (the stored "on" of fresh settings
  // names a pack that may be missing).
  if (audio->ItemIndex() < 0) static_cast<TCheckBox*>(Control(L"cbMinAudioList"))->SetChecked(false);
  skinsLoaded_ = true;
  UpdateEnables();
}

void TCPInterface::UpdateEnables() {
  // Fitting the window to the picture and keeping it inside the work area
  // exclude each other.
  const bool fit = Value(L"cbAspectRatioVF").Checked;
  const bool inside = Value(L"cbDoNotAcrossWorkArea").Checked;
  // Only a difference from the last seen value goes through the rule, so calls caused by other
  // options leave the states alone. Ticking the fit box disables the work-area box; ticking the
  // work-area box disables both fit boxes.
  if (fit != fitSeen_) boxes_ = WindowBoxChanged(boxes_, true, fit);
  if (inside != insideSeen_) boxes_ = WindowBoxChanged(boxes_, false, inside);
  fitSeen_ = fit;
  insideSeen_ = inside;
  Control(L"cbDoNotAcrossWorkArea")->SetEnabled(boxes_.Inside);
  Control(L"cbAspectRatioVF")->SetEnabled(boxes_.Fit);
  Control(L"cbAspectRatioVF_PList")->SetEnabled(boxes_.FitPList);
  // Index 0 is the own colours, 1 the skin's. With the skin's colours the boxes and the labels
  // named after them, such as cbRepeatColorLabel, are greyed out together.
  const bool own = Value(L"rgColor").Index == 0;
  for (const wchar_t* n : {L"cbSelectionColor", L"cbBackgroundColor", L"cbRepeatColor", L"cbDeletedColor",
                           L"cbPlayingColor", L"bbFont"}) {
    Control(n)->SetEnabled(own);
    if (TControl* l = FindControl(std::wstring(n) + L"Label")) l->SetEnabled(own);
  }
  if (colorMode_ != Value(L"rgColor").Index) ColorModeChanged();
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

void TCPInterface::ButtonClicked(const std::wstring& name) {
  if (name == L"btnCustomDefault") {
    Control(L"edtCustomTemplate")->SetText(kCustomHintDefault);
  } else if (name == L"btnCustomTags") {
    const std::wstring tag = PickOsdInfoTag(Handle(), SetCustomPLHintMenu);
    if (!tag.empty()) OSD_mmInfoStr(tag);
  } else if (name == L"bbFont") {
    PickFont();
  }
}

void TCPInterface::OSD_mmInfoStr(const std::wstring& data) {
  const std::wstring text = TagText(data);
  // The tags button and the right clicks all end here. The text replaces the selection in the
  // template edit, as a step the edit can undo, and the hint is then filled in anew.
  SendMessageW(Control(L"edtCustomTemplate")->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  UpdateTemplatePreview();
}

// The template's hint shows it filled in for a sample file.
void TCPInterface::UpdateTemplatePreview() {
  static const std::unique_ptr<TPlayEntry> sample = FillSampleInfo();
  TInfoLiveState live;
  Control(L"edtCustomTemplate")->Hint =
      ExpandInfoTemplate(Control(L"edtCustomTemplate")->Text(), sample.get(), true, true, live);
}

void TCPInterface::PickFont() {
  TFontDialog d;
  d.Font = font_;
  // Over a main window kept on top, the dialog takes the top while it is up.
  const bool top = frConfig && frConfig->KeepsOnTop();
  if (top)
    d.OnShow = [](HWND dialog) {
      if (frConfig) frConfig->SwitchCfgTopPos(dialog, true);
    };
  const bool picked = d.Execute(this);
  if (top && frConfig) frConfig->SwitchCfgTopPos(nullptr, false);
  if (picked) {
    font_.Name = d.Font.Name;
    font_.Size = d.Font.Size;
    font_.Color = d.Font.Color;
    font_.Charset = d.Font.Charset;
    font_.Style = d.Font.Style;
    ownFontColor_ = font_.Color;
    ownFontName_ = font_.Name;
    // For an owner-drawn list with fixed heights, index 0 sets the height of all the rows; a size
    // of 10 gives 16.
    SendMessageW(lbPList_->Handle(), LB_SETITEMHEIGHT, 0, PreviewRowHeight(font_.Size));
  }
  lbPList_->Invalidate();
}

// The preview font follows the colour choice: the skin's playlist font, or
// the own font in the colour kept for it.
void TCPInterface::ColorModeChanged() {
  // From 0 to 1 the own name is saved and the skin's font shown; back at 0 the saved name and
  // colour return. Coming from -1, at ReadPrefs, the saved name is already right. A skin that
  // names no playlist font leaves the own one in view.
  const int was = colorMode_;
  colorMode_ = Value(L"rgColor").Index;
  if (colorMode_ == 1) {
    if (was == 0) ownFontName_ = font_.Name;
    ownFontColor_ = font_.Color;
    const std::wstring skinFont = frMain ? frMain->SkinPlaylistFont() : std::wstring();
    if (!skinFont.empty()) font_.Name = skinFont;
  } else {
    font_.Color = ownFontColor_;
    font_.Name = ownFontName_;
  }
  if (lbPList_) {
    SendMessageW(lbPList_->Handle(), LB_SETITEMHEIGHT, 0, PreviewRowHeight(font_.Size));
    lbPList_->Invalidate();
  }
}

// The previewed skin is shown, the setting stays as it was until OK.
void TCPInterface::PreviewSkin() {
  LogWrite(L"TCPInterface.ReloadSkin");
  const int i = sknLst_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(sknLst_->Items().size())) return;
  const TSettingsCache& st = MainSettings();
  // While the audio skin has the window, a preview of a video skin would push it aside, so nothing
  // happens.
  if (st.stMinAudioList && frMain && SameText(frMain->CurSkinName(), st.stSkinA)) return;
  // ReloadSkin is given no name and works from the stored setting, so the choice goes in just for
  // the call and the kept one is written back after it. previewed_ remembers what was put on
  // screen for AfterApply.
  const std::wstring kept = Prefs().ReadString(L"FrontEnd.Skin");
  previewed_ = sknLst_->Items()[static_cast<size_t>(i)].Skin;
  Prefs().WriteString(L"FrontEnd.Skin", previewed_);
  Core->ReloadSkin();
  Prefs().WriteString(L"FrontEnd.Skin", kept);
}

void TCPInterface::ApplySkin() {
  LogWrite(L"TCPInterface.ApplySkin");
  const int i = sknLst_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(sknLst_->Items().size())) return;
  const std::wstring sel = sknLst_->Items()[static_cast<size_t>(i)].Skin;
  TSettingsCache& st = MainSettings();
  const bool audioShown = st.stMinAudioList && frMain && SameText(frMain->CurSkinName(), st.stSkinA);
  // The skin is reloaded only for a new choice. While the audio skin shows, FrontEnd.Skin is left
  // alone and the choice goes into the pair below, to appear when the video skin returns.
  if (!audioShown && Prefs().ReadString(L"FrontEnd.Skin") != sel) {
    Prefs().WriteString(L"FrontEnd.Skin", sel);
    Core->ReloadSkin();
    previewed_.clear();
  }
  // The window's own copy follows, so the next switch from the audio skin
  // brings this one back.
  if (!SameText(st.stSkinV, sel)) {
    st.stSkinV = sel;
    Prefs().WriteString(L"Nastr.Skin.SkinV", sel);
  }
}

// The audio skin of the pair takes the window at once where it would show:
// a file without a picture is loaded, or another audio skin is on screen.
// Turned off while it shows, the video skin comes back.
void TCPInterface::ApplyAudioSkin(const std::wstring& chosen, bool on) {
  TSettingsCache& st = MainSettings();
  if (!frMain || !Core) {
    st.stMinAudioList = on;
    st.stSkinA = chosen;
    return;
  }
  if (on && (!st.stMinAudioList || !SameText(frMain->CurSkinName(), chosen))) {
    if (frMain->LoadedFileName().empty() || frMain->GetPlayerState() == 5) {
      // From audio skin A to B: the window shows A, so the setting is pointed at B and reloaded.
      // If it shows the video skin, nothing changes here.
      if (frMain->CurSkinName() == st.stSkinA && chosen != st.stSkinA) {
        st.stMinAudioList = true;
        st.stSkinA = chosen;
        Prefs().WriteString(L"FrontEnd.Skin", chosen);
        Core->ReloadSkin();
      }
    } else if (!frMain->HasVideo()) {
      st.stMinAudioList = true;
      st.stSkinA = chosen;
      frMain->EnterAudioView(chosen);
    }
  }
  // Asked again after the branches above, which may have changed both the skin on screen and
  // stSkinA, and before stSkinA takes the chosen name at the end. Turned off with A on screen, the
  // comparison still runs against A even if the box now says B.
  const bool audioShown = SameText(frMain->CurSkinName(), st.stSkinA);
  st.stMinAudioList = on;
  if (!on && audioShown && !st.stSkinV.empty()) frMain->LeaveAudioView(st.stSkinV);
  if (on && audioShown && !frMain->PlayListVisible()) Core->Cmd(206);
  st.stSkinA = chosen;
}

void TCPInterface::ApplyPlaylistColors() {
  // With the skin's colours the boxes are greyed out, and the own colours stay stored as they
  // were, ready for when the choice goes back.
  if (Value(L"rgColor").Index != 0) return;
  WriteColor(L"PlayList.SelectionColor", Shape(Control(L"cbSelectionColor"))->Value);
  WriteColor(L"PlayList.BackgroundColor", Shape(Control(L"cbBackgroundColor"))->Value);
}

void TCPInterface::AfterApply() {
  // Order matters from here on. The skin list comes first, then ApplySkin, since it refreshes
  // stSkinV, which ApplyAudioSkin may return to. The logo is handled after both, and a leftover
  // preview last.
  LogWrite(L"+TCPInterface.ApplyChanges");
  // The skin list is complete before the choice is taken from it.
  if (!skinsLoaded_) FillSkinsDone(ReadSkins(Core->PlayerPath()));
  const std::wstring lang = GetSelectedLang();
  if (!SameText(lang, Prefs().ReadString(L"FrontEnd.Language"))) {
    Prefs().WriteString(L"FrontEnd.Language", lang);
    LanguageChanged = 1;
  }
  auto* audio = static_cast<TComboBox*>(Control(L"cbAudioSkin"));
  std::wstring chosenAudio;
  // No audio skin to show means the pair can't work: the tick is removed and the off state stored,
  // and ApplyAudioSkin below gets an empty name with "on" false.
  if (audio->ItemIndex() < 0 || audio->Count() == 0) {
    static_cast<TCheckBox*>(Control(L"cbMinAudioList"))->SetChecked(false);
    Prefs().WriteBool(L"Nastr.Skin.MinAudioList", false);
  } else {
    chosenAudio = audio->Item(audio->ItemIndex());
  }
  ApplySkin();
  ApplyAudioSkin(chosenAudio, static_cast<TCheckBox*>(Control(L"cbMinAudioList"))->Checked());
  Prefs().WriteString(L"Nastr.Skin.SkinA", chosenAudio);
  // The skin's logo is part of the window the skin builds.
  const bool logo = Value(L"cbShowSkinLogo").Checked;
  // The cache is set before the reload, so the rebuilt window can see the new value. PreviewSkin
  // serves as the reload, as it leaves FrontEnd.Skin unchanged; while the audio skin shows it does
  // nothing.
  if (logo != MainSettings().stShowSkinLogo) {
    MainSettings().stShowSkinLogo = logo;
    PreviewSkin();
  }
  ApplyPlaylistColors();
  // The bookmark colours have no boxes of their own: they follow the font's colour and the playing
  // colour.
  Prefs().WriteInteger(L"Playlist.BookmarkColor", static_cast<int32_t>(font_.Color));
  Prefs().WriteInteger(L"Playlist.BookmarkActiveColor", static_cast<int32_t>(Shape(Control(L"cbPlayingColor"))->Value));
  // The skin's font is only previewed; the own font stays the stored one.
  Prefs().WriteString(L"Playlist.Font.Name", Value(L"rgColor").Index == 1 ? ownFontName_ : font_.Name);
  Prefs().WriteInteger(L"Playlist.Font.Size", font_.Size);
  Prefs().WriteInteger(L"Playlist.Font.Charset", font_.Charset);
  if (Value(L"rgColor").Index == 0) Prefs().WriteInteger(L"Playlist.Font.Color", static_cast<int32_t>(font_.Color));
  Prefs().WriteBool(L"Playlist.Font.Bold", (font_.Style & fsBold) != 0);
  // Clamped once more, in case the edit still has the focus and its OnExit hasn't run.
  Prefs().WriteInteger(L"Mouse.Area.MinTLHeight", StrToIntClamp(Control(L"edMinTLHeight")->Text(), 1, 99));
  MainSettings().stMinTL = Value(L"cbMinTL").Checked;
  popup_->ApplyChanges();
  Prefs().WriteInteger(L"Config.ActiveTabInterface", Tabs() ? Tabs()->TabIndex() : 0);
  if (frMain) {
    Application().ShowHint = Value(L"cbShowHints").Checked;
    frMain->UpdateSettings();
    frMain->SkinTheGrid();
    frMain->RepaintGrid();
    // Shown again so the panel takes the new look, the focus staying where it is.
    if (frMain->PlayListVisible()) {
      // The flag covers both calls, so that hiding and showing again can be told from a real
      // close; it has to be cleared afterwards.
      frMain->PlayListReshowing = true;
      frMain->ShowPlayList(false, true);
      frMain->ShowPlayList(true, true);
      frMain->PlayListReshowing = false;
    }
    frMain->AdvDirApplyFonts();
    // The idle picture follows the logo and cover switches.
    frMain->LoadCover(L"");
  }
  // A preview still on screen gives way to the skin chosen: the stored one
  // chosen again after another was previewed would otherwise stay unseen.
  if (frMain && !previewed_.empty()) {
    // Stored Blue, Red previewed, Blue chosen again: ApplySkin saw no new choice and didn't
    // reload, so Red is still up and the reload happens here. With the audio skin showing, or the
    // stored name equal to the preview, nothing is reloaded.
    const TSettingsCache& st = MainSettings();
    const bool audioShown = st.stMinAudioList && SameText(frMain->CurSkinName(), st.stSkinA);
    if (!audioShown && SameText(frMain->CurSkinName(), previewed_) &&
        !SameText(TrimBlanks(Prefs().ReadString(L"FrontEnd.Skin")), previewed_))
      Core->ReloadSkin();
    previewed_.clear();
  }
  LogWrite(L"-TCPInterface.ApplyChanges");
}

// Seven rows in the chosen colours: the third selected, the first playing,
// the fourth missing, the fifth repeated.
void TCPInterface::DrawPreviewRow(TCanvas& c, int index, const TRect& r, std::uint8_t state) {
  TPreviewColors col;
  col.StrikeOutDeleted = !Prefs().ExistAttr(L"Playlist.StrikeOutDeleted") || Prefs().ReadBool(L"Playlist.StrikeOutDeleted");
  COLORREF strip[6]{};
  bool skin = Value(L"rgColor").Index == 1 && frMain;
  // All six colours must be there: the first one the skin lacks ends the loop with skin false, and
  // the whole preview uses the page's own colours instead of a mixture.
  for (int i = 0; skin && i < 6; ++i) skin = frMain->SkinColor(L"Color.PL", i, strip[i]);
  if (skin) {
    // The braces fill TPreviewColors in its member order, background, text, selection, playing,
    // deleted, repeated, which isn't the strip's order: selection is strip 3 and playing strip 2,
    // deleted 5 and repeated 4.
    col = {strip[0], strip[1], strip[3], strip[2], strip[5], strip[4], col.StrikeOutDeleted};
    SetPreviewGround(static_cast<TColor>(strip[0]), true);
  } else {
    col.Background = Shape(Control(L"cbBackgroundColor"))->Value;
    col.Selection = Shape(Control(L"cbSelectionColor"))->Value;
    col.Text = font_.Color;
    col.Playing = Shape(Control(L"cbPlayingColor"))->Value;
    col.Deleted = Shape(Control(L"cbDeletedColor"))->Value;
    col.Repeated = Shape(Control(L"cbRepeatColor"))->Value;
    SetPreviewGround(static_cast<TColor>(col.Background), false);
  }
  // List indexes start at 0, the preview's rows at 1: index 3 is row 4, the one in the deleted
  // colour.
  const TPreviewRowLook look = PreviewRowLookFor(index + 1, (state & odSelected) != 0, col);
  c.Brush.Color = static_cast<TColor>(look.Fill);
  c.FillRect(r);
  c.SetTransparentText(true);
  c.Font = font_;
  c.Font.Color = static_cast<TColor>(look.Text);
  if (look.StruckOut) c.Font.Style |= fsStrikeOut;
  RECT tr{r.Left + 2, r.Top, r.Right, r.Bottom};
  const std::wstring text = lbPList_->Item(index);
  // The old font goes back into the device context after the text, as a GDI font must not be
  // deleted while it is selected.
  HGDIOBJ old = SelectObject(c.Handle(), c.Font.Handle());
  SetTextColor(c.Handle(), static_cast<COLORREF>(look.Text));
  SetBkMode(c.Handle(), TRANSPARENT);
  // DT_NOPREFIX draws an ampersand as it stands; otherwise it would vanish and underline the next
  // letter.
  DrawTextW(c.Handle(), text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(c.Handle(), old);
  if (look.Focused) {
    const RECT fr{r.Left, r.Top, r.Right, r.Bottom};
    DrawFocusRect(c.Handle(), &fr);
  }
}

// The ground below the rows. The skin's playlist ground also reaches the
// main window's playlist panel at once, as the skin's own colours would.
void TCPInterface::SetPreviewGround(TColor ground, bool skin) {
  // Called while a row is being drawn, so a colour already in place must not invalidate again:
  // each repaint would ask for the next one without end.
  if (skin && frMain && frMain->pnPlayList && frMain->pnPlayList->Color != ground) {
    frMain->pnPlayList->Color = ground;
    frMain->pnPlayList->Invalidate();
  }
  if (lbPList_->Color != ground) {
    lbPList_->Color = ground;
    lbPList_->Invalidate();
  }
}

}  // namespace kq
