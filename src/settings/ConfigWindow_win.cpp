#include "settings/ConfigWindow_win.h"

#include <commctrl.h>

#include "commands/GlobalKeys.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/StringList.h"
#include "platform/gui/Application.h"
#include "settings/SettingsData.h"
#include "settings/EventsPage_win.h"
#include "settings/FileTypesPage_win.h"
#include "settings/KeyboardPage_win.h"
#include "settings/SystemPage_win.h"

namespace kq {

TfrConfig* frConfig = nullptr;
int LanguageChanged = 0;
std::wstring CodecStateAtRead, CodecStateAtApply;

namespace {

constexpr int kClientW = 754, kClientH = 547;
constexpr int kTreeW = 203;
constexpr int kPageW = 556, kPageH = 520;
constexpr int kPages = 14, kStandardPages = 12;

const wchar_t* const kNodeNames[kPages] = {L"Interface", L"Playlist", L"Events",   L"Mouse",    L"Keyboard",
                                           L"Sound",     L"Video",    L"DVD",      L"System",   L"OSD",
                                           L"Subtitles", L"FileTypes", L"DirectShow", L"AviSynth"};

CXMLPrefs& Prefs() { return *Core->Prefs; }

// A page that is not built yet: an empty area.
class TEmptyPage : public TConfigPageForm {};

std::unique_ptr<TConfigPageForm> MakePage(int index) {
  if (index == 2) return std::make_unique<TCPEvents>();
  if (index == 8) return std::make_unique<TCPSystem>();
  if (index == 4) return std::make_unique<TCPKeyboard>();
  if (index == 11) return std::make_unique<TCPFileTypes>();
  auto page = std::make_unique<TEmptyPage>();
  page->Name = L"CfgPage" + std::to_wstring(index);
  return page;
}

}  // namespace

bool TCategoryTree::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == NM_RCLICK) {
    if (OnRightClick) OnRightClick(*this);
    result = 1;
    return true;
  }
  return TTreeView::HandleNotify(msg, wp, lp, result);
}

TfrConfig::TfrConfig() {
  LogWrite(L"+TfrConfig.FormCreate");
  CreateArgs a;
  a.ClassName = L"KQConfig";
  a.ClientWidth = kClientW;
  a.ClientHeight = kClientH;
  a.Dialog = true;
  a.Sizeable = false;
  a.StayOnTop = true;
  a.Center = true;
  Create(a);
  Name = L"frConfig";
  KeyPreview = true;
  FirstLoad = true;
  CodecStateAtRead.clear();
  CodecStateAtApply.clear();

  tvCategory.Create(*this, Bounds(0, 0, kTreeW, kClientH));
  tvCategory.Name = L"tvCategory";
  // A flat list of categories: no lines or buttons, whole rows selected.
  LONG style = GetWindowLongW(tvCategory.Handle(), GWL_STYLE);
  style &= ~(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT);
  style |= TVS_FULLROWSELECT | TVS_TRACKSELECT | TVS_NOSCROLL;
  SetWindowLongW(tvCategory.Handle(), GWL_STYLE, style);
  treeFont_ = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Verdana");
  tvCategory.SetFont(treeFont_);
  SendMessageW(tvCategory.Handle(), TVM_SETITEMHEIGHT, 34, 0);
  SendMessageW(tvCategory.Handle(), TVM_SETINDENT, 4, 0);
  tvCategory.OnChange = [this](TControl&) {
    if (FirstLoad || !pnModuleForm.Visible()) return;
    const int index = SelectedIndex();
    if (index < 0) return;
    DetachPage();
    Prefs().WriteInteger(L"Config.ActivePage", index);
    AttachPage(index);
    btnProMode.Show();
  };
  tvCategory.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::Middle) OkClick();
  };
  tvCategory.OnRightClick = [this](TControl&) { ImportNastrFile(); };

  TPanel::CreateArgs pa;
  pa.Bounds = Bounds(kTreeW - 5 + 6, 0, kPageW, kPageH);
  pa.Caption = L"Please wait...";
  pnModuleForm.Create(*this, pa);
  pnModuleForm.Name = L"pnModuleForm";

  const int by = kPageH + 1, bh = 25;
  btnDefaults.Create(*this, {Bounds(kTreeW + 6, by, 110, bh), L""});
  btnDefaults.Name = L"btnDefaults";
  btnDefaults.OnClick = [this](TControl&) { DefaultsClick(); };
  btnProMode.Create(*this, {Bounds(kTreeW + 122, by, 140, bh), L""});
  btnProMode.Name = L"btnProMode";
  btnProMode.OnClick = [this](TControl&) { ProModeClick(); };
  btnProMode.Hide();
  btOK.Create(*this, {Bounds(kClientW - 212, by, 100, bh), L"OK"});
  btOK.Name = L"btOK";
  boldFont_ = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  btOK.SetFont(boldFont_);
  btOK.OnClick = [this](TControl&) { OkClick(); };
  btCancel.Create(*this, {Bounds(kClientW - 106, by, 100, bh), L""});
  btCancel.Name = L"btCancel";
  btCancel.OnClick = [this](TControl&) { Close(); };

  ExMd = Prefs().ReadBool(L"FrontEnd.Expert");
  btnProMode.SetText(LangStr(ExMd ? L"Config.ProMode2" : L"Config.ProMode"));

  OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      key = 0;
      Close();
    }
  };
  tmrDisableGlobalKeys.SetInterval(100);
  tmrDisableGlobalKeys.OnTimer = [this](TTimer&) { GlobalKeysSuspended = SelectedIndex() == 4; };
  tmrDisableGlobalKeys.SetEnabled(true);

  FillCategories();
  btCancel.SetFocus();
  LogWrite(L"-TfrConfig.FormCreate");
}

TfrConfig::~TfrConfig() {
  LogWrite(L"+TfrConfig.FormDestroy");
  tmrDisableGlobalKeys.SetEnabled(false);
  GlobalKeysSuspended = false;
  DestroyPages();
  LogWrite(L"-TfrConfig.FormDestroy");
  if (treeFont_) DeleteObject(treeFont_);
  if (boldFont_) DeleteObject(boldFont_);
}

int TfrConfig::SelectedIndex() const {
  const HTREEITEM sel = tvCategory.Selected();
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i] == sel) return static_cast<int>(i);
  return -1;
}

void TfrConfig::SelectNode(int index) {
  if (index >= 0 && index < static_cast<int>(nodes_.size())) tvCategory.Select(nodes_[static_cast<size_t>(index)]);
}

void TfrConfig::FillCategories() {
  pnModuleForm.Hide();
  int index = nodes_.empty() ? Prefs().ReadInteger(L"Config.ActivePage") : SelectedIndex();
  if (index < 0 || index >= kPages) index = 0;
  tvCategory.Hide();
  FirstLoad = true;
  tvCategory.Clear();
  nodes_.clear();
  DestroyPages();
  const int count = ExMd ? kPages : kStandardPages;
  for (int i = 0; i < count; ++i) nodes_.push_back(tvCategory.AddChild(nullptr, kNodeNames[i], i));
  TuneLang();
  tvCategory.Show();
  if (index >= count) index = count - 1;
  pnModuleForm.Show();
  FirstLoad = false;
  if (SelectedIndex() == index) tvCategory.OnChange(tvCategory);
  else SelectNode(index);
}

void TfrConfig::TuneLang() {
  LogWrite(L"+TfrConfig.TuneLang");
  SetText(LangStr(L"Config"));
  for (size_t i = 0; i < nodes_.size(); ++i) {
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = nodes_[i];
    const std::wstring text = L"  " + LangStr(L"Config." + std::to_wstring(i));
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tvCategory.Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (TConfigPageForm* p = CfgPages[i].get()) {
      LogWrite(L"Tuning for: " + text);
      p->RefreshPageOptions();
      p->UpdateLang();
      p->ReadPrefs();
    }
  }
  btCancel.SetText(LangStr(L"Config.Cancel"));
  btnDefaults.SetText(LangStr(L"btnDefaults"));
  ExMd = Prefs().ReadBool(L"FrontEnd.Expert");
  btnProMode.SetText(LangStr(ExMd ? L"Config.ProMode2" : L"Config.ProMode"));
  LogWrite(L"-TfrConfig.TuneLang");
}

void TfrConfig::AttachPage(int index) {
  if (index < 0 || index >= kPages) return;
  auto& slot = CfgPages[static_cast<size_t>(index)];
  if (!slot) {
    LogWrite(L"TfrConfig.AttachPage: " + std::to_wstring(index));
    pnModuleForm.Repaint();
    slot = MakePage(index);
    slot->FormCreate(pnModuleForm, Bounds(0, 0, kPageW, kPageH));
  }
  slot->SetAlign(TAlign::Client);
  slot->Show();
  CfgPageIndex = index;
}

void TfrConfig::DetachPage() {
  LogWrite(L"TfrConfig.DetachPage: " + std::to_wstring(CfgPageIndex));
  if (CfgPageIndex >= 0 && CfgPageIndex < kPages)
    if (TConfigPageForm* p = CfgPages[static_cast<size_t>(CfgPageIndex)].get()) p->Hide();
}

void TfrConfig::DestroyPages() {
  LogWrite(L"TfrConfig.DestroyPages");
  for (auto& p : CfgPages) p.reset();
  CfgPageIndex = -1;
}

bool TfrConfig::ApplyPageChanges() {
  LogWrite(L"+TfrConfig.ApplyPageChanges");
  std::array<IAppliedPage*, 15> slots{};
  for (size_t i = 0; i < CfgPages.size(); ++i) slots[i] = CfgPages[i].get();
  const TApplyOutcome out = ApplyAllPages(slots);
  if (!out.Applied) {
    LogWrite(L"TfrConfig.ApplyPageChanges: invalid value in " + out.BadControl + L" of page " +
             std::to_wstring(out.BadPage));
    if (out.BadPage != CfgPageIndex) SelectNode(out.BadPage);
    // Selecting the page moved the focus; the field takes it again.
    CfgPages[static_cast<size_t>(out.BadPage)]->Validate();
    LogWrite(L"-TfrConfig.ApplyPageChanges");
    return false;
  }
  NeedMediaReload = out.Flags.Media;
  RestartRequested = out.Flags.App;
  if (LanguageChanged == 1) {
    LogWrite(L"TfrCOnfig.ApplyPageChanges: ReloadLang");
    Core->ReloadLang();
    TuneLang();
  }
  if (CodecStateAtApply != CodecStateAtRead) NeedMediaReload = true;
  LogWrite(L"-TfrConfig.ApplyPageChanges");
  return true;
}

void TfrConfig::OkClick() {
  if (!ApplyPageChanges()) return;
  // The main window re-reads its settings cache.
  if (CoreHooks.updateSettings) CoreHooks.updateSettings();
  else LogWrite(L"  (skipped: TfrMain.UpdateSettings not connected)");
  ModalResult = mrOk;
}

void TfrConfig::CloseWithoutApplying() { ModalResult = mrCancel; }

void TfrConfig::ProModeClick() {
  if (!ApplyPageChanges()) return;
  Prefs().WriteBool(L"FrontEnd.Expert", !ExMd);
  ExMd = Prefs().ReadBool(L"FrontEnd.Expert");
  btnProMode.SetText(LangStr(ExMd ? L"Config.ProMode2" : L"Config.ProMode"));
  FillCategories();
}

void TfrConfig::DefaultsClick() {
  Hide();
  const std::wstring dir = Core->GetPrefsDir(false, false);
  LogClose();
  if (FileExists(dir + L"KQ.log")) DeleteFileW((dir + L"KQ.log").c_str());
  DeleteFileW((dir + L"KQ.xml").c_str());
  RestartRequested = true;
  ModalResult = mrCancel;
}

void TfrConfig::ImportNastrFile() {
  const std::wstring file = Core->PlayerPath() + L"Nastr.txt";
  if (!FileExists(file)) return;
  StringList lines;
  if (!lines.LoadFromFile(file)) return;
  ImportNastr(Prefs(), lines.Items());
  RestartRequested = true;
  CloseWithoutApplying();
}

bool ShowConfigWindow() {
  if (frConfig) {
    if (!frConfig->Visible()) frConfig->ShowModal();
    frConfig->BringToFront();
    return frConfig->NeedMediaReload;
  }
  frConfig = new TfrConfig();
  frConfig->ShowModal();
  return frConfig->NeedMediaReload;
}

void FreeConfigWindow() {
  TfrConfig* f = frConfig;
  frConfig = nullptr;
  delete f;
}

}  // namespace kq
