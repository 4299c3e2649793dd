#include "playlist/HistorySettingsWindow_win.h"

#include <algorithm>

#include "core/XMLPrefs.h"
#include "platform/NumberText.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playlist/HistoryWindow_win.h"
#include "playlist/PlayListHost.h"

namespace kq {

TfrmHistorySettings::TfrmHistorySettings(TfrmHistory& history, TPlayListHost& texts, CXMLPrefs& prefs,
                                         const THistoryShared& shared)
    : history_(history), texts_(texts), prefs_(prefs), shared_(shared) {}
TfrmHistorySettings::~TfrmHistorySettings() = default;

std::wstring TfrmHistorySettings::Tr(const wchar_t* key, const wchar_t* english) const {
  std::wstring t = texts_.Text(key);
  // A missing text comes back as the key, bare or in angle brackets.
  return t.empty() || t == key || t == L"<" + std::wstring(key) + L">" ? english : t;
}

void TfrmHistorySettings::ShowModal(HWND owner) {
  if (!form_ && !FormCreate(owner)) return;
  Fill();
  form_->ShowModal();
}

bool TfrmHistorySettings::FormCreate(HWND owner) {
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrmHistorySettings";
  a.Caption = Tr(L"History.Settings.caption", L"History settings");
  a.ClientWidth = 660;
  a.ClientHeight = 360;
  a.Dialog = true;
  a.Center = true;
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  f.KeyPreview = true;
  f.TabNavigation = true;
  auto label = [&](int x, int y, int w, const std::wstring& text) {
    f.Own(new TLabel())->Create(f, {Bounds(x, y + 3, w, 18), text});
  };
  auto edit = [&](const std::wstring& name, int x, int y, int w, TControl* parent = nullptr) {
    TControl& on = parent ? *parent : static_cast<TControl&>(f);
    auto* e = on.Own(new TEdit());
    e->Create(on, {Bounds(x, y, w, 23), L""});
    e->Name = name;
    return e;
  };
  auto check = [&](const std::wstring& name, int x, int y, int w, const std::wstring& text,
                   TControl* parent = nullptr) {
    TControl& on = parent ? *parent : static_cast<TControl&>(f);
    auto* c = on.Own(new TCheckBox());
    c->Create(on, {Bounds(x, y, w, 22), text});
    c->Name = name;
    return c;
  };
  auto* group = f.Own(new TGroupBox());
  group->Create(f, Bounds(8, 4, 260, 262), Tr(L"History.gbRazdel", L"Sections"));
  for (int i = 0; i < kHistorySections; ++i) {
    const int y = 24 + i * 30;
    cbR[i] = check(L"cbR" + std::to_wstring(i + 1), 10, y, 22, L"", group);
    edtRazdelText[i] = edit(L"edtRazdelText" + std::to_wstring(i + 1), 36, y, 212, group);
    cbR[i]->OnClick = [this, i](TControl&) { cbRClick(i, cbR[i]->Checked()); };
  }
  label(280, 10, 250, Tr(L"History.lblPlayTimeHistory", L"Record after (seconds)"));
  edtPlayTimeHistory = edit(L"edtPlayTimeHistory", 540, 10, 110);
  label(280, 40, 250, Tr(L"History.lblMediaHistoryMax", L"Recent files"));
  edtMediaHistoryMax = edit(L"edtMediaHistoryMax", 540, 40, 110);
  label(280, 70, 250, Tr(L"History.lblHistoryMaxDay", L"Keep records (days, 0 = all)"));
  edtHistoryMaxDay = edit(L"edtHistoryMaxDay", 540, 70, 110);
  label(280, 100, 250, Tr(L"History.lblDefaultInPLComent", L"New records go to"));
  edtDefaultInPLComent = f.Own(new TComboBox());
  edtDefaultInPLComent->Create(f, {Bounds(540, 100, 110, 200), false, {}});
  edtDefaultInPLComent->Name = L"edtDefaultInPLComent";
  label(280, 130, 250, Tr(L"History.lblMaxShortTime", L"Short media (MM:SS)"));
  edtMaxShortTime = edit(L"edtMaxShortTime", 540, 130, 110);
  edtMaxShortTime->OnExit = [this](TControl&) { edtMaxShortTime->SetText(FixMaxShortTime(edtMaxShortTime->Text())); };
  cbEnableHistoryColor = check(L"cbEnableHistoryColor", 280, 160, 370, Tr(L"History.cbEnableHistoryColor", L"Colours"));
  cbChekFileExist = check(L"cbChekFileExist", 280, 184, 370, Tr(L"History.cbChekFileExist", L"Check files"));
  cbHistoryProsmType = check(L"cbHistoryProsmType", 280, 208, 370, Tr(L"History.cbHistoryProsmType", L"Percent"));
  cbSaveFilter = check(L"cbSaveFilter", 280, 232, 370, Tr(L"History.cbSaveFilter", L"Keep filters"));
  cbSaveFilter->OnClick = [this](TControl&) { prefs_.WriteBool(L"History.SaveFilter", cbSaveFilter->Checked()); };
  cbVideoOnly = check(L"cbVideoOnly", 280, 256, 370, Tr(L"History.cbVideoOnly", L"Video only"));
  cbRazdelAudio = check(L"cbRazdelAudio", 16, 276, 250, Tr(L"History.cbRazdelAudio", L"Audio section"));
  cbRazdelShort = check(L"cbRazdelShort", 16, 300, 250, Tr(L"History.cbRazdelShort", L"Short section"));
  auto* btnDefault = f.Own(new TButton());
  btnDefault->Create(f, {Bounds(436, 322, 100, 28), Tr(L"SubsProps.Default", L"Default"), false, 0});
  btnDefault->Name = L"btnDefault";
  btnDefault->OnClick = [this](TControl&) { btnDefaultClick(); };
  auto* btnClose = f.Own(new TButton());
  btnClose->Create(f, {Bounds(546, 322, 104, 28), Tr(L"Buttons.Close", L"Close"), true, 0});
  btnClose->Name = L"btnClose";
  btnClose->OnClick = [this](TControl&) { btnCloseClick(); };
  f.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      key = 0;
      form_->ModalResult = mrCancel;
    }
  };
  return true;
}

void TfrmHistorySettings::Fill() {
  filling_ = true;
  CXMLPrefs& p = prefs_;
  edtDefaultInPLComent->Clear();
  for (int i = 0; i < kHistorySections; ++i) {
    const std::wstring name = shared_.RazdelText ? shared_.RazdelText[i] : std::wstring();
    edtRazdelText[i]->SetText(name);
    edtDefaultInPLComent->AddItem(name);
    cbR[i]->SetChecked(!shared_.RazdelFilter || shared_.RazdelFilter[i] != -1);
  }
  edtDefaultInPLComent->SetItemIndex(std::clamp(p.ReadInteger(L"History.Razdel.DefaultInPLComent"), 0, 6));
  edtPlayTimeHistory->SetText(
      std::to_wstring(shared_.PlayTimeHistory ? *shared_.PlayTimeHistory : p.ReadInteger(L"History.PlayTimeHistory")));
  edtMediaHistoryMax->SetText(std::to_wstring(p.ReadInteger(L"MediaHistory.Max")));
  edtHistoryMaxDay->SetText(std::to_wstring(p.ReadInteger(L"History.MaxDay")));
  edtMaxShortTime->SetText(p.ReadString(L"History.Razdel.MaxShortTime"));
  cbEnableHistoryColor->SetChecked(p.ReadBool(L"History.EnableHistoryColor"));
  cbChekFileExist->SetChecked(p.ReadBool(L"History.ChekFileExist"));
  cbHistoryProsmType->SetChecked(p.ReadBool(L"History.ProsmType"));
  cbSaveFilter->SetChecked(p.ReadBool(L"History.SaveFilter"));
  cbVideoOnly->SetChecked(p.ReadBool(L"History.VideoOnly"));
  cbRazdelAudio->SetChecked(p.ReadBool(L"History.Razdel.RazdelAudio"));
  cbRazdelShort->SetChecked(p.ReadBool(L"History.Razdel.RazdelShort"));
  filling_ = false;
}

// Which sections are listed follows each click at once.
void TfrmHistorySettings::cbRClick(int section, bool checked) {
  if (filling_ || !shared_.RazdelFilter) return;
  shared_.RazdelFilter[section] = checked ? 1 : -1;
  prefs_.WriteInteger(L"History.Razdel.Filter" + std::to_wstring(section + 1), shared_.RazdelFilter[section]);
  history_.LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

void TfrmHistorySettings::btnCloseClick() {
  CXMLPrefs& p = prefs_;
  for (int i = 0; i < kHistorySections; ++i) {
    const std::wstring name = edtRazdelText[i]->Text();
    if (shared_.RazdelText) shared_.RazdelText[i] = name;
    p.WriteString(L"History.Razdel.Text_h" + std::to_wstring(i + 1), name);
  }
  p.WriteBool(L"History.ChekFileExist", cbChekFileExist->Checked());
  p.WriteBool(L"History.ProsmType", cbHistoryProsmType->Checked());
  p.WriteBool(L"History.EnableHistoryColor", cbEnableHistoryColor->Checked());
  const int32_t threshold = ClampPlayTimeHistory(edtPlayTimeHistory->Text());
  if (shared_.PlayTimeHistory) *shared_.PlayTimeHistory = threshold;
  p.WriteInteger(L"History.PlayTimeHistory", threshold);
  p.WriteInteger(L"History.Razdel.DefaultInPLComent", std::max(0, edtDefaultInPLComent->ItemIndex()));
  p.WriteInteger(L"MediaHistory.Max", std::clamp(StrToIntDef(edtMediaHistoryMax->Text(), 0), 1, 50));
  p.WriteInteger(L"History.MaxDay", std::clamp(StrToIntDef(edtHistoryMaxDay->Text(), 0), 0, 999));
  p.WriteBool(L"History.SaveFilter", cbSaveFilter->Checked());
  p.WriteBool(L"History.VideoOnly", cbVideoOnly->Checked());
  p.WriteBool(L"History.Razdel.RazdelAudio", cbRazdelAudio->Checked());
  p.WriteBool(L"History.Razdel.RazdelShort", cbRazdelShort->Checked());
  p.WriteString(L"History.Razdel.MaxShortTime", FixMaxShortTime(edtMaxShortTime->Text()));
  form_->ModalResult = mrOk;
}

void TfrmHistorySettings::btnDefaultClick() {
  CXMLPrefs& p = prefs_;
  for (int i = 0; i < kHistorySections; ++i) {
    const std::wstring n = std::to_wstring(i + 1);
    const std::wstring key = L"History.DefaultRazdelName" + n;
    std::wstring name = texts_.Text(key);
    if (name.empty() || name == key) name = L"#" + n;
    edtRazdelText[i]->SetText(name);
    if (shared_.RazdelText) shared_.RazdelText[i] = name;
    p.WriteString(L"History.Razdel.Text_h" + n, name);
    if (shared_.RazdelFilter) shared_.RazdelFilter[i] = 1;
    p.WriteInteger(L"History.Razdel.Filter" + n, 1);
  }
  static constexpr int32_t kColors[kHistorySections] = {14482136, 16245207, 12307709, 15718125,
                                                        15263415, 14811135, 14811135};
  for (int i = 0; i < kHistorySections; ++i)
    p.WriteInteger(L"History.Razdel.Color" + std::to_wstring(i + 1), kColors[i]);
  p.WriteInteger(L"History.LastDays.LastDays1", 7);
  p.WriteInteger(L"History.LastDays.LastDays2", 30);
  p.WriteInteger(L"History.LastDays.LastDays3", 365);
  p.WriteInteger(L"History.LastDays.Color1", 255);
  p.WriteInteger(L"History.LastDays.Color2", 32768);
  p.WriteInteger(L"History.LastDays.Color3", 13447737);
  p.WriteInteger(L"History.Color.GridColor", -1);
  p.WriteInteger(L"History.Color.GridFontColor", -1);
  p.WriteInteger(L"History.Color.CursorColorAll", 12311009);
  p.WriteInteger(L"History.Color.CursorColorSelect", 9403504);
  p.WriteInteger(L"History.Color.DeleteFileFontColor", 16777215);
  p.WriteInteger(L"History.Color.DeleteFileBrushColor", 10329501);
  p.WriteBool(L"History.EnableHistoryColor", true);
  p.WriteBool(L"History.ChekFileExist", false);
  p.WriteBool(L"History.ProsmType", true);
  p.WriteInteger(L"History.SortTyp", 5);
  if (shared_.SortTyp) *shared_.SortTyp = 5;
  p.WriteBool(L"History.AskSort", true);
  p.WriteInteger(L"History.MaxDay", 0);
  p.WriteInteger(L"History.HFontSize", 10);
  p.WriteBool(L"History.HFontBold", false);
  p.WriteInteger(L"MediaHistory.Max", 5);
  for (int k = 1; k <= kHistoryFilterKinds; ++k) p.WriteString(L"History.Filters.Item" + std::to_wstring(k), L"");
  p.WriteString(L"History.FilterEnable", std::wstring(kHistoryFilterKinds, L'1'));
  p.WriteBool(L"History.SaveFilter", false);
  p.WriteBool(L"History.VideoOnly", false);
  Fill();
  edtDefaultInPLComent->SetItemIndex(1);
  edtPlayTimeHistory->SetText(L"30");
  edtMaxShortTime->SetText(L"30:00");
  cbRazdelAudio->SetChecked(true);
  cbRazdelShort->SetChecked(false);
  history_.ReloadInfo();
}

}  // namespace kq
