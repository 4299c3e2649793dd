/*
 * Sets up the playlist settings page and ties together controls whose values depend on one
 * another. TBoundPage is given two tables, positions from kPlaces and bindings from
 * PlaylistFields, while the four radio buttons for when to search are made by hand and kept in
 * when_. CreateControls has to fill when_ before the other methods can show or read that choice.
 * Reading folds two preference keys into one button, UpdateEnables greys what the choice rules
 * out, and AfterApply splits the choice into the two keys again.
 */
#include "settings/PlaylistPage_win.h"

#include "commands/CommandCenter.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "mainwindow/MainForm.h"
#include "platform/Format.h"
#include "settings/PlaylistPage.h"

namespace kq {

namespace {

using P = TPlaceKind;
constexpr int kW = 540, kHalf = 262;

// A name after the bounds is the group the control sits in, and its position then counts from that
// group. cbNumberSearch lies two levels deep, in cbTypSearch inside gbAddFiles; a parent's row
// comes before its children's. The second column starts at 12 + 262 = 274.
const TPlace kPlaces[] = {
    {L"cbOnDragFiles", P::Combo, Bounds(12, 6, kW - 16, 24), nullptr, nullptr, false, 220},
    {L"cbExtPrecise", P::Check, Bounds(12, 34, kHalf, 20)},
    {L"cbAddNotPlay", P::Check, Bounds(12 + kHalf, 34, kHalf, 20)},
    {L"gbAddReplacing", P::Radios, Bounds(8, 58, kHalf, 94)},
    {L"cbReadHashOnAdd", P::Check, Bounds(12 + kHalf, 66, kHalf, 20)},
    {L"cbSortFilesOnAdd", P::Combo, Bounds(12 + kHalf, 92, kHalf - 16, 24), nullptr, nullptr, false, 110},
    {L"cbPlayOnAddFromCmdLine", P::Check, Bounds(12, 156, kW - 8, 20)},
    {L"gbAddFiles", P::Group, Bounds(8, 180, kW, 184), nullptr, L"Config.OnLoad.gbAddFiles"},
    {L"gbTypLoad", P::Group, Bounds(8, 18, 300, 112), L"gbAddFiles"},
    {L"cbTypSearch", P::Radios, Bounds(314, 18, kW - 322, 112), L"gbAddFiles"},
    {L"cbNumberSearch", P::Check, Bounds(10, 86, kW - 350, 20), L"cbTypSearch"},
    {L"cbProcessAudioFiles", P::Check, Bounds(12, 134, kW - 24, 20), L"gbAddFiles"},
    {L"cbDeletePreviousFile", P::Check, Bounds(12, 156, kW - 24, 20), L"gbAddFiles"},
    {L"cbFocusPL", P::Check, Bounds(12, 370, kW - 8, 20)},
    {L"cbEraseOnExit", P::Check, Bounds(12, 392, kHalf, 20)},
    {L"cbSearchPath", P::Check, Bounds(12 + kHalf, 392, kHalf, 20)},
    {L"cbPlaylistSkipBrokens", P::Check, Bounds(12, 414, kHalf, 20)},
    {L"cbDeleteFileConfirmDialog", P::Check, Bounds(12, 436, kW - 8, 20)},
};

// The order is that of TSimilarSearch, because a button's index is cast straight to the enum.
// Reordering one without the other would store the wrong choice.
const wchar_t* const kWhen[] = {L"Config.OnLoad.OpenMethod.1", L"Config.OnLoad.SearchForNewFiles.AnyPlace",
                                L"Config.OnLoad.SearchForNewFiles.OnPlaylistEnd", L"Config.OnLoad.OpenMethod.0"};
const wchar_t* const kWhenHints[] = {L"Config.OnLoad.OpenMethod.1.Hint", L"Config.OnLoad.SearchForNewFiles.Hint",
                                     L"Config.OnLoad.SearchForNewFiles.Hint", nullptr};

CXMLPrefs& Prefs() { return *Core->Prefs; }

TCheckBox* Box(TControl* c) { return static_cast<TCheckBox*>(c); }

std::wstring CommandKey(int id) { return CommandCenter ? CommandCenter->GetCommandKey(id) : std::wstring(); }

}  // namespace

TCPPlayList::TCPPlayList() : TBoundPage(kPlaces, PlaylistFields()) { Name = L"CPPlayList"; }

void TCPPlayList::CreateControls() {
  TBoundPage::CreateControls();
  TControl* group = Control(L"gbTypLoad");
  for (int i = 0; i < 4; ++i) {
    auto* rb = group->Own(new TRadioButton);
    TRadioButton::CreateArgs ra;
    // The fourth button starts at 20 + 22 * 3 = 86 and ends at 106, which just fits the group's
    // height of 112.
    ra.Bounds = Bounds(10, 20 + 22 * i, 284, 20);
    ra.FirstInGroup = i == 0;
    rb->Create(*group, ra);
    rb->Name = std::wstring(L"rbWhen") + std::to_wstring(i);
    rb->OnClick = [this](TControl&) { UpdateEnables(); };
    // The button is handed to the group through Own; when_ keeps a plain pointer, in index order.
    when_.push_back(rb);
  }
}

int TCPPlayList::Search() const {
  for (size_t i = 0; i < when_.size(); ++i)
    if (when_[i]->Checked()) return static_cast<int>(i);
  // With no button checked, or none created yet, the answer is that no search is wanted.
  return ssNever;
}

void TCPPlayList::UpdateLang() {
  TBoundPage::UpdateLang();
  Control(L"gbTypLoad")->SetText(L" " + LangStrBare(L"Command.3230") + L" ");
  Control(L"cbTypSearch")->SetText(L" " + LangStrBare(L"Command.3235") + L" ");
  for (size_t i = 0; i < when_.size(); ++i) {
    when_[i]->SetText(LangStr(kWhen[i]));
    // The last button has no hint key, so its hint is set to empty instead of looking up a null
    // key.
    when_[i]->Hint = kWhenHints[i] ? LangStr(kWhenHints[i]) : std::wstring();
  }
  Control(L"cbDeleteFileConfirmDialog")
      ->SetText(Format(LangStr(L"Preferences.Playlist.DontShowDeleteFilesDialog"), CommandKey(259)));
  Control(L"cbFocusPL")->Hint = Format(LangStr(L"Config.Playlist.FocusPL.Hint"), CommandKey(206),
                                       CommandKey(253));
  // This leaves the sort box on its first entry; ReadPrefs is what selects the stored one.
  static_cast<TComboBox*>(Control(L"cbSortFilesOnAdd"))->SetItemIndex(0);
}

void TCPPlayList::ReadPrefs() {
  TBoundPage::ReadPrefs();
  const TSimilarSearch s = SimilarSearchOf(Prefs().ReadInteger(L"OnOpen.SearchForSimilarFiles"),
                                           Prefs().ReadInteger(L"OnOpen.SearchForNewFiles"));
  for (size_t i = 0; i < when_.size(); ++i) when_[i]->SetChecked(static_cast<int>(i) == s);
  const int sort = Prefs().ExistAttr(L"Playlist.SortFilesOnAdd") ? Prefs().ReadInteger(L"Playlist.SortFilesOnAdd") : 0;
  // The box has a row in the field table too, but is set again here so that an out-of-range value,
  // say 7, shows entry 0 and a missing key does the same.
  static_cast<TComboBox*>(Control(L"cbSortFilesOnAdd"))->SetItemIndex(SortEntryShown(sort));
  // A stored drop of the previous file without a search when needed is shown off.
  TCheckBox* previous = Box(Control(L"cbDeletePreviousFile"));
  if (!SearchesWhenNeeded(s) && previous->Checked()) previous->SetChecked(false);
  // Comes last because it works from the buttons and boxes set above, not from the preferences.
  UpdateEnables();
}

void TCPPlayList::UpdateEnables() {
  const auto s = static_cast<TSimilarSearch>(Search());
  const bool searching = s != ssNever;
  // The three names are cbTypSearch0 to cbTypSearch2, one for each entry of kRules; a name that is
  // not found is skipped.
  for (int i = 0; i < 3; ++i)
    if (TControl* rb = FindControl(L"cbTypSearch" + std::to_wstring(i))) rb->SetEnabled(searching);
  Control(L"cbNumberSearch")->SetEnabled(searching);
  Control(L"cbProcessAudioFiles")->SetEnabled(searching);
  // Chosen by hand, the other choices only disable the box: its tick comes
  // back with a search when needed, and it is stored only with one.
  Control(L"cbDeletePreviousFile")->SetEnabled(SearchesWhenNeeded(s));
  // The command line's own start choice counts only while adding always.
  Control(L"cbPlayOnAddFromCmdLine")->SetEnabled(Value(L"gbAddReplacing").Index == 0);
}

void TCPPlayList::RefreshPageOptions() {
  TBoundPage::RefreshPageOptions();
  for (const wchar_t* n : {L"cbTypSearch", L"cbSortFilesOnAdd", L"cbDeletePreviousFile"})
    if (TControl* c = Control(n)) c->SetVisible(ExMd);
}

void TCPPlayList::ApplyChanges() {
  // The old value has to be read before the base class applies the page, or the change from off to
  // on could not be seen. Only that change queues a playlist check; leaving the option on or
  // turning it off does not.
  const bool hashesBefore = Prefs().ReadBool(L"Playlist.ReadHashOnAdd");
  TBoundPage::ApplyChanges();
  if (!hashesBefore && Prefs().ReadBool(L"Playlist.ReadHashOnAdd") && frMain && frMain->QueuePlaylistCheck)
    frMain->QueuePlaylistCheck();
}

void TCPPlayList::AfterApply() {
  const auto s = static_cast<TSimilarSearch>(Search());
  const auto [similar, newFiles] = SimilarSearchKeys(s);
  // Both keys are written each time, so a value left from an earlier choice is cleared:
  // ssOnPlaylistEnd writes 0 and 2, ssImmediately 1 and 0.
  Prefs().WriteInteger(L"OnOpen.SearchForSimilarFiles", similar);
  Prefs().WriteInteger(L"OnOpen.SearchForNewFiles", newFiles);
  Prefs().WriteBool(L"Playlist.AskOnDropFiles", Value(L"cbOnDragFiles").Index == 3);
  // This key also has a row in the field table, but the tick alone is not enough: ticked together
  // with ssImmediately it is stored as false. This write must therefore be the last one to the
  // key.
  Prefs().WriteBool(L"Playlist.OnlyOneFile", Value(L"cbDeletePreviousFile").Checked && SearchesWhenNeeded(s));
}

}  // namespace kq
