/*
 * Shows the scripts of one folder in a list with the text of the chosen one beside it, and stores
 * the choice on apply. ReadPrefs fills names_ and the list box in the same order, so a list index
 * is also an index into names_; ShowScript and AfterApply rely on that.
 */
#include "settings/ScriptPage_win.h"

#include <filesystem>

#include "core/Core.h"
#include "platform/StringList.h"
#include "settings/ScriptPage.h"

namespace kq {

namespace {

using P = TPlaceKind;
constexpr int kW = 540;

const TPlace kPlaces[] = {
    {L"cbUseAviSynth", P::Check, Bounds(12, 6, kW - 8, 20)},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }

}  // namespace

TCPAviSynth::TCPAviSynth() : TBoundPage(kPlaces, ScriptFields()) { Name = L"CPAviSynth"; }

std::wstring TCPAviSynth::Folder() const { return Core->PlayerPath() + L"Plugins\\AviSynth\\"; }

void TCPAviSynth::CreateControls() {
  TBoundPage::CreateControls();
  list_ = Own(new TListBox);
  TListBox::CreateArgs la;
  la.Bounds = Bounds(12, 32, 160, 400);
  list_->Create(*this, la);
  list_->Name = L"lbScript";
  list_->OnChange = [this](TControl&) { ShowScript(); };
  text_ = Own(new TMemo);
  TEdit::CreateArgs ma;
  ma.Bounds = Bounds(180, 32, kW - 172, 400);
  ma.ReadOnly = true;  // a view: nothing typed here is kept
  text_->Create(*this, ma);
  text_->Name = L"mmScript";
}

void TCPAviSynth::ReadPrefs() {
  TBoundPage::ReadPrefs();
  std::vector<std::wstring> found;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and the
  // list holds what was found so far, perhaps nothing.
  for (std::filesystem::directory_iterator it(std::filesystem::path(Folder()), ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file(ec)) found.push_back(it->path().filename().wstring());
  names_ = ScriptNames(found);
  list_->Clear();
  for (const std::wstring& n : names_) list_->AddItem(n);
  list_->SetItemIndex(ChosenScript(names_, Prefs().ReadString(L"Modules.AviSynth.Script")));
  ShowScript();
}

void TCPAviSynth::ShowScript() {
  const int i = list_->ItemIndex();
  // With no script listed ChosenScript gives -1, which lands here and empties the text.
  if (i < 0 || i >= static_cast<int>(names_.size())) {
    text_->SetLines({});
    return;
  }
  StringList lines;
  lines.LoadFromFile(Folder() + names_[static_cast<size_t>(i)]);
  text_->SetLines(lines.Items());
}

void TCPAviSynth::AfterApply() {
  // Only a listed bare name is stored; with none listed the key stays.
  const int i = list_->ItemIndex();
  // The name goes in without its folder, since Folder() is put in front again when the script is
  // loaded.
  if (i >= 0 && i < static_cast<int>(names_.size()))
    Prefs().WriteString(L"Modules.AviSynth.Script", names_[static_cast<size_t>(i)]);
}

}  // namespace kq
