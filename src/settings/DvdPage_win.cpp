/*
 * Builds the DVD page from a placement table and adds by hand what the shared field table leaves
 * out: the start-folder radio pair, the three language lists and the three drive boxes. The base
 * class handles the table-bound fields, ReadPrefs fills the rest right after it, and AfterApply
 * writes them back. CreateControls has to run before the other methods, since they use the
 * controls it makes. languages_ is filled once there and ties list positions to stored names.
 */
#include "settings/DvdPage_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/SystemHelperShell.h"
#include "mainwindow/MainForm.h"
#include "platform/FileSystem.h"
#include "platform/gui/Dialogs.h"
#include "playback/PlayerVideo.h"
#include "settings/DvdPage.h"

namespace kq {

namespace {

using P = TPlaceKind;
constexpr int kW = 540;

// The names are the keys that Control, kDrives, kLangs and ButtonClicked use, so a rename has to
// be made in all of them. The gap above edtPath in gbDvd is taken by the two radios that
// CreateControls puts at tops 20 and 42.
const TPlace kPlaces[] = {
    {L"gbDvd", P::Group, Bounds(8, 2, kW, 94), nullptr, L"Config.DVD.Path"},
    {L"edtPath", P::Edit, Bounds(32, 64, kW - 120, 22), L"gbDvd"},
    {L"btnBrowse", P::Button, Bounds(kW - 82, 63, 72, 24), L"gbDvd", L"Config.Video.Browse"},
    {L"gbDvdDefaultLang", P::Group, Bounds(8, 100, kW, 104), nullptr, L"Config.DVD.DefLang", true},
    {L"cbMenus", P::Combo, Bounds(12, 20, kW - 24, 24), L"gbDvdDefaultLang", L"Config.DVD.DefLang.Menu", false, 200},
    {L"cbAudios", P::Combo, Bounds(12, 48, kW - 24, 24), L"gbDvdDefaultLang", L"Config.DVD.DefLang.Audio", false, 200},
    {L"cbSubsos", P::Combo, Bounds(12, 76, kW - 24, 24), L"gbDvdDefaultLang", L"Config.DVD.DefLang.Subs", false, 200},
    {L"rgEventsDvd", P::Radios, Bounds(8, 208, kW, 92)},
    {L"gbDefaultDevice", P::Group, Bounds(8, 304, kW, 110), nullptr, L"Config.DVD.gbDefaultDevice"},
    {L"edtCDDVD", P::Edit, Bounds(12, 20, 290, 22), L"gbDefaultDevice", L"Config.DVD.gbDefaultDevice.CDDVD", false,
     220},
    {L"btnBrowseCDDVD", P::Button, Bounds(310, 19, 72, 24), L"gbDefaultDevice", L"Config.Video.Browse"},
    {L"edtBD", P::Edit, Bounds(12, 48, 290, 22), L"gbDefaultDevice", L"Config.DVD.gbDefaultDevice.BluRay", false, 220},
    {L"btnBrowseBD", P::Button, Bounds(310, 47, 72, 24), L"gbDefaultDevice", L"Config.Video.Browse"},
    {L"edtACD", P::Edit, Bounds(12, 76, 290, 22), L"gbDefaultDevice", L"Config.DVD.gbDefaultDevice.AudioCD", false,
     220},
    {L"btnBrowseACD", P::Button, Bounds(310, 75, 72, 24), L"gbDefaultDevice", L"Config.Video.Browse"},
    {L"cbPlayInsertDisk", P::Check, Bounds(16, 420, kW - 16, 20)},
};

// Ties a drive box to its browse button and its setting, so reading, key filtering, browsing and
// saving all loop over one table.
struct TDrive {
  const wchar_t *Edit, *Button, *Key;
};
const TDrive kDrives[] = {{L"edtCDDVD", L"btnBrowseCDDVD", L"DVD.Dir.DefDeviceCDDVD"},
                          {L"edtBD", L"btnBrowseBD", L"DVD.Dir.DefDeviceBD"},
                          {L"edtACD", L"btnBrowseACD", L"DVD.Dir.DefDeviceACD"}};
struct TLang {
  const wchar_t *Combo, *Key;
};
const TLang kLangs[] = {
    {L"cbMenus", L"DVD.Langs.Menu"}, {L"cbAudios", L"DVD.Langs.Audio"}, {L"cbSubsos", L"DVD.Langs.Subs"}};

CXMLPrefs& Prefs() { return *Core->Prefs; }

// The fallback stands in only for a missing key; a stored empty text comes back empty.
std::wstring ReadText(const wchar_t* key, const wchar_t* fallback) {
  return Prefs().ExistAttr(key) ? Prefs().ReadString(key) : std::wstring(fallback);
}

}  // namespace

TCPDvd::TCPDvd() : TBoundPage(kPlaces, DvdFields()) { Name = L"CPDvd"; }

void TCPDvd::CreateControls() {
  TBoundPage::CreateControls();
  TControl& group = *Control(L"gbDvd");
  auto radio = [&](const wchar_t* name, int top, bool first) {
    auto* rb = group.Own(new TRadioButton);
    TRadioButton::CreateArgs ra;
    ra.Bounds = Bounds(12, top, kW - 24, 20);
    ra.FirstInGroup = first;
    rb->Create(group, ra);
    rb->Name = name;
    rb->OnClick = [this](TControl&) { UpdateEnables(); };
    return rb;
  };
  lastUsed_ = radio(L"rbLastUsed", 20, true);
  userDefined_ = radio(L"rbUserDefined", 42, false);
  for (const TDrive& d : kDrives) {
    TControl* edit = Control(d.Edit);
    // Setting the key to 0 swallows it. With "D:" in the box a backslash is accepted; with "D:\"
    // only backspace still passes. Text that arrives without key presses is cut in AfterApply.
    edit->OnKeyPress = [edit](TControl&, wchar_t& key) {
      if (!DriveKeyAccepted(edit->Text(), key)) key = 0;
    };
  }
  // The renderer's language names fill all three lists.
  if (frMain)
    if (CKQPlayerVideo* video = frMain->AttachedVideo())
      for (int32_t i = 0, n = video->internal_DvdLangsCount(); i < n; ++i)
        languages_.push_back(video->internal_DvdLangsName(i));
  // Items go in with the order of languages_, because ReadPrefs uses an index into that vector as
  // the item index. Without a main form or an attached video the lists stay empty.
  for (const TLang& l : kLangs) {
    auto* combo = static_cast<TComboBox*>(Control(l.Combo));
    for (const std::wstring& name : languages_) combo->AddItem(name);
  }
}

void TCPDvd::UpdateLang() {
  TBoundPage::UpdateLang();
  lastUsed_->SetText(LangStr(L"Config.DVD.Path.LastUsed"));
  userDefined_->SetText(LangStr(L"Config.DVD.Path.Defined"));
}

// Tints the folder box green when the folder exists and red when it does not.
void TCPDvd::ColorPath() {
  auto* edit = static_cast<TEdit*>(Control(L"edtPath"));
  edit->Color = DirectoryExists(edit->Text()) ? TColor(RGB(200, 255, 200)) : TColor(RGB(255, 200, 200));
  edit->Invalidate();
}

void TCPDvd::ReadPrefs() {
  TBoundPage::ReadPrefs();
  // A missing key counts as "last used", and the second radio always gets the opposite state.
  const bool last = Prefs().ExistAttr(L"DVD.Dir.LastUsed") ? Prefs().ReadBool(L"DVD.Dir.LastUsed") : true;
  lastUsed_->SetChecked(last);
  userDefined_->SetChecked(!last);
  for (const TLang& l : kLangs)
    static_cast<TComboBox*>(Control(l.Combo))->SetItemIndex(FindLanguage(languages_, ReadText(l.Key, L"Default")));
  // A stored "E:\Films" shows as "E:\", while "E:" is shorter than three characters and shows as
  // empty.
  for (const TDrive& d : kDrives) Control(d.Edit)->SetText(CutDrive(ReadText(d.Key, L"")));
  UpdateEnables();
}

void TCPDvd::UpdateEnables() {
  // userDefined_ is null until CreateControls has made the radios; a call before that treats the
  // folder as not user-defined.
  const bool own = userDefined_ && userDefined_->Checked();
  Control(L"edtPath")->SetEnabled(own);
  Control(L"btnBrowse")->SetEnabled(own);
  ColorPath();
}

void TCPDvd::RefreshPageOptions() {
  TBoundPage::RefreshPageOptions();
  // Only visibility changes here: AfterApply still saves the language lists while the group is
  // hidden.
  Control(L"gbDvdDefaultLang")->SetVisible(ExMd);
}

void TCPDvd::AfterApply() {
  Prefs().WriteBool(L"DVD.Dir.LastUsed", lastUsed_->Checked());
  // With no item chosen the stored language stays.
  for (const TLang& l : kLangs) {
    auto* combo = static_cast<TComboBox*>(Control(l.Combo));
    if (combo->ItemIndex() >= 0) Prefs().WriteString(l.Key, combo->Item(combo->ItemIndex()));
  }
  // The cut is repeated on saving, so an incomplete drive such as "E:" is stored as an empty text.
  for (const TDrive& d : kDrives) Prefs().WriteString(d.Key, CutDrive(Control(d.Edit)->Text()));
}

void TCPDvd::ButtonClicked(const std::wstring& name) {
  if (name == L"btnBrowse") {
    // An empty result leaves the old folder in the box.
    const std::wstring chosen = TSystemHelper::SelectFolder(Control(L"edtPath")->Text(), Handle());
    if (!chosen.empty()) Control(L"edtPath")->SetText(chosen);
    return;
  }
  for (const TDrive& d : kDrives) {
    if (name != d.Button) continue;
    // The dialog picks a file, but only its first character is kept: choosing "E:\disc\track.cda"
    // puts "E:\" in the box.
    TOpenDialog dialog;
    dialog.Title = LangStr(L"Config.Video.Browse");
    if (dialog.Execute(this) && !dialog.FileName.empty())
      Control(d.Edit)->SetText(dialog.FileName.substr(0, 1) + L":\\");
  }
}

}  // namespace kq
