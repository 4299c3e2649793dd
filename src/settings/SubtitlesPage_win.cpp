/*
 * Builds the Subtitles settings page from a placement table and the field bindings, and handles by
 * hand what the bindings do not cover. That is the embedded fonts switch, kept in the registry,
 * the texture size list, the buffer limits and the default picture size. Each override first lets
 * the base class do its part and then corrects the result, except in applying, where the fonts
 * switch is dealt with before the base call. UpdateEnables derives the enabled state from the
 * current control values and so runs after texts or values have been loaded. Applying also passes
 * the new state on to the main window's player and video, if there are any.
 */
#include "settings/SubtitlesPage_win.h"

#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "platform/NumberText.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "settings/ConfigWindow_win.h"
#include "settings/SubsListDialog_win.h"
#include "settings/SubtitlesPage.h"

namespace kq {

namespace {

using P = TPlaceKind;
// kW is the width of a tab and kIn the width used inside it. Right-aligned buttons are computed
// from it: btnSubsDirs starts at 516 - 4 - 200 - 10 = 302 and ends at 502, 10 short of its group's
// width of 512.
constexpr int kW = 540, kIn = 516;

const TPlace kPlaces[] = {
    {L"gbSubs", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Mouse.tsMain"},
    {L"tsSubsAdds", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.OSD.SubsAdds"},
    {L"gbLoading", P::Group, Bounds(4, 6, kIn - 4, 142), L"gbSubs", L"Config.Subs.Loading"},
    {L"cbBlockVS", P::Check, Bounds(12, 20, kIn - 28, 20), L"gbLoading", L"Config.OSD.BlockVS"},
    {L"cbExternal", P::Check, Bounds(32, 44, kIn - 48, 20), L"gbLoading"},
    {L"cbEmbedded", P::Check, Bounds(32, 68, kIn - 48, 20), L"gbLoading"},
    {L"cbPreferXySub", P::Check, Bounds(12, 96, kIn - 28, 20), L"gbLoading"},
    {L"cbShowSubs", P::Check, Bounds(12, 156, kIn - 16, 20), L"gbSubs"},
    {L"cbRememberSubDir", P::Check, Bounds(12, 180, kIn - 16, 20), L"gbSubs"},
    {L"cbSubsActivateExternal", P::Check, Bounds(12, 204, kIn - 16, 20), L"gbSubs"},
    {L"gbSubDir", P::Group, Bounds(4, 232, kIn - 4, 56), L"gbSubs", L"Config.OSD.Subs.Dir"},
    {L"cbSubDir", P::Check, Bounds(12, 24, 240, 20), L"gbSubDir", L"Config.OSD.Subs.Dir"},
    {L"btnSubsDirs", P::Button, Bounds(kIn - 4 - 200 - 10, 20, 200, 26), L"gbSubDir", L"Config.Subs.ChoiceDirs"},
    {L"btnSubsDef", P::Button, Bounds(kIn - 200 - 10, 298, 200, 26), L"gbSubs", L"Config.OSD.SubsDef"},
    {L"gbPicOut", P::Group, Bounds(4, 6, kIn - 4, 92), L"tsSubsAdds", L"Config.Subs.PicOut"},
    {L"cbForcedOnly", P::Check, Bounds(12, 20, kIn - 28, 20), L"gbPicOut"},
    {L"cbPrebuf", P::Check, Bounds(12, 44, kIn - 28, 20), L"gbPicOut"},
    {L"gbPicSize", P::Group, Bounds(4, 104, kIn - 4, 148), L"tsSubsAdds", L"Config.Subs.PicSize", true},
    {L"cbVertPad", P::Combo, Bounds(12, 20, kIn - 28, 24), L"gbPicSize", nullptr, false, 200},
    {L"cbResolution", P::Combo, Bounds(12, 50, kIn - 28, 24), L"gbPicSize", nullptr, false, 200},
    {L"edtW", P::Edit, Bounds(212, 80, 60, 22), L"gbPicSize"},
    {L"lblX", P::Label, Bounds(278, 83, 12, 18), L"gbPicSize"},
    {L"edtH", P::Edit, Bounds(292, 80, 60, 22), L"gbPicSize"},
    {L"lblHorizPadding", P::Label, Bounds(12, 113, 196, 18), L"gbPicSize", L"Config.Subs.HorizPadding"},
    {L"cbMOD32", P::Check, Bounds(212, 112, kIn - 240, 20), L"gbPicSize"},
    {L"GroupBox1", P::Group, Bounds(4, 258, kIn - 4, 110), L"tsSubsAdds", L"Config.Subs.Tx", true},
    {L"cbEnableAnims", P::Check, Bounds(12, 20, kIn - 28, 20), L"GroupBox1"},
    {L"cbMaxTexSz", P::Combo, Bounds(12, 46, kIn - 28, 24), L"GroupBox1", L"Config.Subs.MaxTexSz", false, 200},
    {L"edtBufSz", P::Edit, Bounds(12, 76, 260, 22), L"GroupBox1", nullptr, false, 200},
};

// The list gets the desktop entry in front, so these nine sizes have the indexes 1 to 9. The index
// itself is stored in the preferences: inserting or reordering sizes would change the meaning of
// saved values, and the upper bound in ReadPrefs has to follow the count.
const wchar_t* const kSizes[] = {L"2560x1600", L"1920x1080", L"1320x900", L"1280x720", L"1024x768",
                                 L"800x600",   L"640x480",   L"512x384",  L"384x288"};

constexpr wchar_t kSplitterKey[] = L"SOFTWARE\\KQ-Codecs\\INT MKV Splitter";

CXMLPrefs& Prefs() { return *Core->Prefs; }

// The cast is unchecked, so pass only controls that were placed as check boxes.
bool Checked(TControl* c) { return static_cast<TCheckBox*>(c)->Checked(); }

// The splitter's font switch; an absent value counts as on.
bool ReadEmbeddedFonts() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSplitterKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  DWORD value = 1, size = sizeof value, type = 0;
  // The buffer holds one DWORD. A longer value makes the query fail and a value of another type
  // fails the type test; both then count as on, like an absent one.
  const bool read = RegQueryValueExW(key, L"LoadEmbeddedFonts", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_DWORD;
  RegCloseKey(key);
  return read ? value != 0 : true;
}

bool WriteEmbeddedFonts(bool on) {
  HKEY key = nullptr;
  // Opens the key or creates it when it is missing, unlike the read, which leaves the registry
  // untouched.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSplitterKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const DWORD value = on ? 1 : 0;
  const bool ok = RegSetValueExW(key, L"LoadEmbeddedFonts", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                 sizeof value) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

TCPSUBTITLES::TCPSUBTITLES() : TBoundPage(kPlaces, SubtitlesFields()) { Name = L"CPSUBTITLES"; }

void TCPSUBTITLES::CreateControls() {
  // Must come first: the lookups by name below need the controls it creates.
  TBoundPage::CreateControls();
  TControl& group = *Control(L"gbPicOut");
  // This box is made by hand because its value lives in the registry and has no preference key to
  // bind. It takes the free row at 68 in gbPicOut, below the boxes at 20 and 44.
  fonts_ = group.Own(new TCheckBox);
  fonts_->Create(group, {Bounds(12, 68, kIn - 28, 20), L"", false});
  fonts_->Name = L"cbMkvLoadEmbFonts";
  for (const wchar_t* n : {L"edtW", L"edtH"})
    Control(n)->OnKeyPress = [](TControl&, wchar_t& key) {
      // Zeroes every typed character except digits and backspace.
      if (key != L'\b' && (key < L'0' || key > L'9')) key = 0;
    };
  Control(L"edtBufSz")->OnExit = [this](TControl& edit) {
    int32_t v = 0;
    // Text that is no number becomes 5, the default of the field table, and a number is then
    // clamped, so "abc" turns into 5 and 250 into 100 on leaving the field.
    if (!TryStrToInt(edit.Text(), v)) v = 5;
    edit.SetText(IntToStr(BufferSizeShown(v)));
  };
  const int tab = Prefs().ReadInteger(L"Config.ActiveTabSubtitles");
  // Only the second tab needs switching to. Its change handler is called explicitly after the
  // index is set, so that the page shown follows the tab.
  if (tab == 1 && Tabs()) {
    Tabs()->SetTabIndex(1);
    Tabs()->OnChange(*Tabs());
  }
}

void TCPSUBTITLES::UpdateLang() {
  TBoundPage::UpdateLang();
  // The group shares its text key with the check box inside it. Blanking it after the base call
  // keeps the caption from appearing twice.
  Control(L"gbSubDir")->SetText(L"");
  Control(L"lblX")->SetText(L"x");
  fonts_->SetText(LangStr(L"cbMkvLoadEmbFonts"));
  // The first size is the desktop's own.
  auto* sizes = static_cast<TComboBox*>(Control(L"cbMaxTexSz"));
  // Saved and put back because clearing the list loses the selection, and a change of language
  // must not alter the chosen size.
  const int index = sizes->ItemIndex();
  sizes->Clear();
  sizes->AddItem(LangStr(L"Config.Subs.MaxTexSz.Desk"));
  for (const wchar_t* s : kSizes) sizes->AddItem(s);
  sizes->SetItemIndex(index);
  // Static, so the font is created once and reused each time the language changes.
  static const HFONT bold =
      CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI");
  Control(L"cbShowSubs")->SetFont(bold);
  UpdateEnables();
}

void TCPSUBTITLES::ReadPrefs() {
  TBoundPage::ReadPrefs();
  fonts_->SetChecked(ReadEmbeddedFonts());
  const int32_t max = Prefs().ExistAttr(L"Subtitles.Texture.MaxRes") ? Prefs().ReadInteger(L"Subtitles.Texture.MaxRes")
                                                                      : 0;
  // Index 0 is the desktop's size and 1 to 9 are the fixed ones; a stored value outside that, such
  // as 12, falls back to the desktop.
  static_cast<TComboBox*>(Control(L"cbMaxTexSz"))->SetItemIndex(max >= 0 && max <= 9 ? max : 0);
  const int32_t buffer =
      Prefs().ExistAttr(L"Subtitles.Texture.BufSz") ? Prefs().ReadInteger(L"Subtitles.Texture.BufSz") : 5;
  Control(L"edtBufSz")->SetText(IntToStr(BufferSizeShown(buffer)));
  // Fills in 384 x 288 only where the key is absent. It has to follow the base read, which would
  // otherwise overwrite the text; a stored value is left alone.
  for (auto [edit, key, fallback] : {std::tuple{L"edtW", L"Subtitles.PicSize.W", L"384"},
                                     std::tuple{L"edtH", L"Subtitles.PicSize.H", L"288"}})
    if (!Prefs().ExistAttr(key)) Control(edit)->SetText(fallback);
  UpdateEnables();
}

void TCPSUBTITLES::UpdateEnables() {
  const bool block = Checked(Control(L"cbBlockVS"));
  // The external and embedded choices and the XySub preference exclude each other: whichever way
  // cbBlockVS stands, one side is greyed out.
  Control(L"cbExternal")->SetEnabled(block);
  Control(L"cbEmbedded")->SetEnabled(block);
  Control(L"cbPreferXySub")->SetEnabled(!block);
  // Goes by the check mark alone, not by whether the box is enabled. The folder button needs
  // cbSubDir checked as well.
  const bool external = Checked(Control(L"cbExternal"));
  Control(L"gbSubDir")->SetEnabled(external);
  Control(L"cbSubDir")->SetEnabled(external);
  Control(L"btnSubsDirs")->SetEnabled(external && Checked(Control(L"cbSubDir")));
  // Only index 2, the last of the three resolutions, lets the user type a width and height.
  const bool custom = Value(L"cbResolution").Index > 1;
  Control(L"edtW")->SetEnabled(custom);
  Control(L"edtH")->SetEnabled(custom);
}

void TCPSUBTITLES::RefreshPageOptions() { TBoundPage::RefreshPageOptions(); }

void TCPSUBTITLES::ButtonClicked(const std::wstring& name) {
  const bool folders = name == L"btnSubsDirs";
  if (!folders && name != L"btnSubsDef") return;
  // The folder list is of use only while its check box is set, so a click without it just greys
  // the button and opens nothing.
  if (folders && !Checked(Control(L"cbSubDir"))) {
    Control(name)->SetEnabled(false);
    return;
  }
  // The settings window gives up the top while the dialog is over it.
  if (frConfig) frConfig->SwitchCfgTopPos(nullptr, true);
  // The flag is only ever raised here, so a dialog closed without changes does not cancel a
  // restart asked for earlier.
  if (ShowSubsListDialog(folders ? TSubsList::Folders : TSubsList::Languages, frConfig)) NeedReloadApp = true;
  TopTimerPaused = false;
}

void TCPSUBTITLES::ApplyChanges() {
  LogWrite(L"+TCPSUBTITLES.ApplyChanges");
  if (CoreHooks.invalidateRendererSetup) CoreHooks.invalidateRendererSetup();
  const bool fonts = fonts_->Checked();
  // Compared before the write below; afterwards both sides would match and the media would not be
  // marked for reloading.
  if (ReadEmbeddedFonts() != fonts) NeedReloadMedia = true;
  WriteEmbeddedFonts(fonts);  // a key that cannot be made is passed over
  TBoundPage::ApplyChanges();
  LogWrite(L"-TCPSUBTITLES.ApplyChanges");
}

void TCPSUBTITLES::AfterApply() {
  const int max = Value(L"cbMaxTexSz").Index;
  // The old value has to be read before the new one is stored. An index of -1 means nothing is
  // selected, and the stored size then stays.
  if (max >= 0 && max != Prefs().ReadInteger(L"Subtitles.Texture.MaxRes")) NeedReloadMedia = true;
  if (max >= 0) Prefs().WriteInteger(L"Subtitles.Texture.MaxRes", max);
  if (frMain)
    if (TPlayer* player = frMain->AttachedPlayer()) player->State.SubsHidden = !Value(L"cbShowSubs").Checked;
  LogWrite(L"Main - UpdateSettings");
  if (CoreHooks.updateSettings) CoreHooks.updateSettings();
  if (frMain)
    if (CKQPlayerVideo* video = frMain->AttachedVideo()) video->SetSubsPrefs();
  // Stores 1 for the second tab and 0 for anything else, including a page without tabs;
  // CreateControls reads it back to reopen that tab.
  Prefs().WriteInteger(L"Config.ActiveTabSubtitles", Tabs() && Tabs()->TabIndex() == 1 ? 1 : 0);
}

}  // namespace kq
