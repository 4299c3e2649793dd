/*
 * Shows the file types as an owner-drawn list with check boxes and passes the result to the
 * association writer. ReadPrefs stores the program's paths, then ReadTypes builds the rows, asks
 * the writer which of them are associated and picks the icon set, after which ReloadIconsCache
 * loads one icon slot per row. Clicks, keys and buttons change only the rows in memory and raise
 * AssocChanged; ApplyChanges writes to the preferences and the registry only when that flag is up.
 * Rows and icons are matched by index, so rebuilding the rows calls for reloading the icons.
 */
#include "settings/FileTypesPage_win.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwctype>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "core/XMLTree.h"
#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "platform/gui/Canvas.h"

namespace kq {

namespace {

CXMLPrefs& Prefs() { return *Core->Prefs; }

// Drawing and hit testing share these sizes. A row of 34 leaves one pixel above and below its
// 32-pixel icon.
constexpr int kRowH = 34, kIcon = 32, kCheck = 16;

// Used for comparing and sorting only; the text is taken by value, so the caller's spelling stays
// as it was.
std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

// The system's association objects; absent ones leave their steps out.
bool SetAppAsDefault(const std::wstring& dotExt) {
  // COM must be initialised on the calling thread, or creating the object fails and the result is
  // false. The extension is passed with its dot, as in .MKV, and the application name has to be
  // the one registered with Windows.
  IApplicationAssociationRegistration* aar = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ApplicationAssociationRegistration, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&aar))))
    return false;
  const HRESULT hr = aar->SetAppAsDefault(L"Corvalyn", dotExt.c_str(), AT_FILEEXTENSION);
  aar->Release();
  return SUCCEEDED(hr);
}

void ShowDefaultPrograms() {
  IOpenControlPanel* ocp = nullptr;
  // Without the Control Panel object the call simply returns; the page has no other way to open
  // that view.
  if (FAILED(CoCreateInstance(CLSID_OpenControlPanel, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&ocp)))) return;
  LogWrite(L"IOpenControlPanel created");
  ocp->Open(L"Microsoft.DefaultPrograms", L"pageDefaultProgram\\pageAdvancedSettings?pszAppName=Corvalyn", nullptr);
  ocp->Release();
}

// Creates the object only to learn whether the system has it. Writer uses the answer to decide
// whether the callback is set at all, since a null callback is how the writer learns that the
// object is missing.
bool AarExists() {
  IApplicationAssociationRegistration* aar = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ApplicationAssociationRegistration, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&aar))))
    return false;
  aar->Release();
  return true;
}

}  // namespace

TCPFileTypes::TCPFileTypes() { Name = L"CPFileTypes"; }
TCPFileTypes::~TCPFileTypes() { FreeIcons(); }

// The page owns these handles. Header rows hold null, and clearing the vector keeps a second call
// from destroying a handle twice.
void TCPFileTypes::FreeIcons() {
  for (HICON i : icons_)
    if (i) DestroyIcon(i);
  icons_.clear();
}

void TCPFileTypes::CreateControls() {
  list_ = Own(new TListBox);
  TListBox::CreateArgs la;
  la.Bounds = Bounds(8, 8, 330, 470);
  // A virtual list holds no texts of its own, only the count set in ReadTypes; the draw handler
  // takes everything from rows_.
  la.Virtual = true;
  la.OwnerDraw = true;
  la.ItemHeight = kRowH;
  list_->Create(*this, la);
  list_->Name = L"clbFileTypes";
  list_->OnDrawItem = [this](TControl&, TCanvas& c, int i, const TRect& r, std::uint8_t state) {
    // Windows can ask an empty owner-drawn list to draw item -1, and while ReadTypes rebuilds
    // rows_ the list may still have its old count.
    if (i < 0 || i >= static_cast<int>(rows_.size())) return;
    const TTypeRow& row = rows_[static_cast<size_t>(i)];
    if (row.ext.empty()) {
      c.Brush.Color = RGB(192, 192, 192);
      c.FillRect(r);
      c.Font.Name = L"Verdana";
      c.Font.Size = 10;
      c.Font.Style = fsBold;
      c.Font.Color = RGB(0, 0, 255);
      c.SetTransparentText(true);
      c.TextOut(r.Left + 2 + kCheck + 4, r.Top + 8, row.desc);
    } else {
      const bool sel = state & odSelected;
      c.Brush.Color = GetSysColor(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      c.FillRect(r);
      c.Font.Color = GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
      c.SetTransparentText(true);
      // The text starts 66 pixels in: 4 + 16 for the box, 8 for a gap, 32 for the icon and 6 more.
      c.TextOut(r.Left + 4 + kCheck + 8 + kIcon + 6, r.Top + 10, row.desc.empty() ? row.ext : row.ext + L" - " + row.desc);
      // Until ReloadIconsCache has run, icons_ can be shorter than rows_, so the index is checked
      // on its own.
      if (static_cast<size_t>(i) < icons_.size() && icons_[static_cast<size_t>(i)])
        DrawIconEx(c.Handle(), r.Left + 4 + kCheck + 8, r.Top + 1, icons_[static_cast<size_t>(i)], kIcon, kIcon, 0,
                   nullptr, DI_NORMAL);
    }
    // The check box of a row; a header's box toggles its whole group.
    // Inside the strip a click reaches, so the whole box answers it.
    RECT box{r.Left + 1, r.Top + (kRowH - kCheck) / 2, r.Left + kCheck, r.Top + (kRowH + kCheck) / 2 - 1};
    bool on = row.checked;
    // A header has no stored state. Its box is ticked when at least one row below it, up to the
    // next header, is checked.
    if (row.ext.empty()) {
      on = false;
      for (size_t k = static_cast<size_t>(i) + 1; k < rows_.size() && !rows_[k].ext.empty(); ++k) on = on || rows_[k].checked;
    }
    DrawFrameControl(c.Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | (on ? DFCS_CHECKED : 0));
  };
  list_->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int x, int y) {
    if (b == TMouseButton::Left) RowClicked(x, y);
  };
  list_->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    const int i = list_->ItemIndex();
    // Space toggles a single row; on a header it does nothing, and an index of -1 means no row is
    // selected.
    if (key == VK_SPACE && i >= 0 && !rows_[static_cast<size_t>(i)].ext.empty()) {
      rows_[static_cast<size_t>(i)].checked = !rows_[static_cast<size_t>(i)].checked;
      AssocChanged = true;
      list_->Invalidate();
      key = 0;
    }
  };

  group_ = Own(new TGroupBox);
  group_->Create(*this, Bounds(346, 8, 202, 300), L"");
  group_->Name = L"gbIcons";
  sets_ = group_->Own(new TListBox);
  la = {};
  la.Bounds = Bounds(8, 20, 186, 150);
  sets_->Create(*group_, la);
  sets_->Name = L"lbIcons";
  // The chosen set decides the icons written with the associations, so a new pick counts as a
  // change even when no check box moved.
  sets_->OnChange = [this](TControl&) {
    AssocChanged = true;
    ReloadIconsCache();
  };
  author_ = group_->Own(new TMemo);
  TEdit::CreateArgs ma;
  ma.Bounds = Bounds(8, 176, 186, 116);
  ma.ReadOnly = true;
  author_->Create(*group_, ma);
  author_->Name = L"memIconsAuthor";

  // The order is fixed: the click handlers below and the keys in UpdateLang address the buttons by
  // index. They form a grid of two columns, so button 3 lands at x 346 + 104 = 450 and y 318 + 32
  // = 350.
  const wchar_t* names[] = {L"bFilesAll", L"bFilesVideo", L"bFilesAudio", L"bFilesClear"};
  for (int i = 0; i < 4; ++i) {
    auto* b = Own(new TButton);
    b->Create(*this, {Bounds(346 + (i % 2) * 104, 318 + (i / 2) * 32, 98, 26), L""});
    b->Name = names[i];
    buttons_.push_back(b);
  }
  // Select skips headers itself, so this holds for each row it offers.
  buttons_[0]->OnClick = [this](TControl&) { Select([](const TTypeRow& r) { return r.checked || !r.ext.empty(); }); };
  buttons_[1]->OnClick = [this](TControl&) {
    // IFO is taken along with the videos whichever type letter it carries.
    Select([](const TTypeRow& r) { return r.type == L"V" || Upper(r.ext) == L"IFO"; });
  };
  buttons_[2]->OnClick = [this](TControl&) { Select([](const TTypeRow& r) { return r.type == L"A"; }); };
  buttons_[3]->OnClick = [this](TControl&) { Select([](const TTypeRow&) { return false; }); };

  context_ = Own(new TCheckBox);
  context_->Create(*this, {Bounds(346, 386, 202, 36), L""});
  context_->Name = L"cbAddToContext";
  // Lets a long translated label wrap inside the 36-pixel height.
  SetWindowLongW(context_->Handle(), GWL_STYLE, GetWindowLongW(context_->Handle(), GWL_STYLE) | BS_MULTILINE);
  context_->OnClick = [this](TControl&) { AssocChanged = true; };
}

// Sets each row to exactly what the test says, so choosing audio also unchecks video and
// playlists. AssocChanged rises only if some row really changes, and pressing a button twice adds
// nothing.
void TCPFileTypes::Select(const std::function<bool(const TTypeRow&)>& which) {
  for (TTypeRow& r : rows_) {
    if (r.ext.empty()) continue;
    const bool on = which(r);
    if (on != r.checked) AssocChanged = true;
    r.checked = on;
  }
  list_->Invalidate();
}

void TCPFileTypes::RowClicked(int x, int y) {
  // The y position counts from the first visible row: with TopIndex 3 and y 70, 70 / 34 gives 2,
  // hence row 5.
  const int i = list_->TopIndex() + y / kRowH;
  // Only the check box strip at the row's left edge toggles.
  if (i < 0 || i >= static_cast<int>(rows_.size()) || x > kCheck) return;
  if (rows_[static_cast<size_t>(i)].ext.empty()) {
    // The group's rows all take the opposite of the first one's state.
    const size_t first = static_cast<size_t>(i) + 1;
    if (first + 1 >= rows_.size() || rows_[first].ext.empty()) return;
    // With the first row unchecked and the second checked, a click therefore checks the whole
    // group.
    const bool on = !rows_[first].checked;
    for (size_t k = first; k < rows_.size() && !rows_[k].ext.empty(); ++k) rows_[k].checked = on;
  } else {
    rows_[static_cast<size_t>(i)].checked = !rows_[static_cast<size_t>(i)].checked;
  }
  AssocChanged = true;
  list_->Invalidate();
}

// Puts texts on controls that CreateControls made without any, so it must run after it. The key
// order follows buttons_.
void TCPFileTypes::UpdateLang() {
  group_->SetText(LangStrPadded(L"Forms.FileTypes.gbIcons"));
  const wchar_t* keys[] = {L"Forms.FileTypes.bFilesAll", L"Forms.FileTypes.bFilesVideo", L"Forms.FileTypes.bFilesAudio",
                           L"Forms.FileTypes.bFilesClear"};
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetText(LangStr(keys[i]));
  context_->SetText(LangStr(L"Forms.FileTypes.AddToContextMenu"));
  std::wstring hint = LangStr(L"Forms.FileTypes.AddToContextMenu.Hint");
  // The first placeholder takes the play text and the next one the enqueue text; a hint without
  // placeholders stays unchanged.
  for (const wchar_t* k : {L"Shell.PlayIn", L"Shell.Enqueue"}) {
    const size_t at = hint.find(L"%s");
    if (at != std::wstring::npos) hint.replace(at, 2, LangStr(k));
  }
  context_->Hint = hint;
}

// Needs the paths that ReadPrefs stores, because the writer puts them into commands and compares
// existing commands with them.
TAssocWriter TCPFileTypes::Writer() {
  TAssocEnv env;
  env.exePath = appExe_;
  env.programFolder = appPath_;
  env.win8 = TSystemHelper::IsWin8OrAbove();
  env.lang = [](const std::wstring& k) { return LangStr(k); };
  env.log = [](const std::wstring& l) { LogWrite(l); };
  // Left null on older systems or when the object cannot be created.
  if (env.win8 && AarExists()) env.setAppAsDefault = SetAppAsDefault;
  env.showDefaultPrograms = ShowDefaultPrograms;
  // Tells Explorer to reload its associations and icons; this event takes no items, hence the two
  // nulls.
  env.notifyChanged = [] { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); };
  return TAssocWriter(SystemRegistry(), env);
}

void TCPFileTypes::ReadPrefs() {
  LogWrite(L"+TCPFileTypes.ReadPrefs");
  if (TSystemHelper::IsWin8OrAbove())
    LogWrite(AarExists() ? L"IApplicationAssociationRegistration created" : L"IApplicationAssociationRegistration failed");
  // The paths must be set before ReadTypes, whose writer and icon search both use them.
  appExe_ = Core->PlayerExe();
  appPath_ = Core->PlayerPath();
  AssocChanged = false;
  ReadTypes();
  context_->SetChecked(Prefs().ReadBool(L"FileTypes.AddToContextMenu"));
  LogWrite(L"-TCPFileTypes.ReadPrefs");
}

void TCPFileTypes::ReadTypes() {
  rows_.clear();
  TAssocWriter w = Writer();
  // If the preferences have no such node, the three headers still appear, with no rows beneath
  // them.
  const TXMLNode* types = Prefs().NDoc.FindNodeQuiet(L"/APP/FILETYPES");
  const std::pair<const wchar_t*, const wchar_t*> groups[] = {
      {L"P", L"Forms.FileTypes.PlayLists"}, {L"V", L"Forms.FileTypes.Video"}, {L"A", L"Forms.FileTypes.Audio"}};
  for (const auto& [letter, key] : groups) {
    rows_.push_back({L"", LangStr(key), letter, false});
    std::vector<TTypeRow> group;
    if (types)
      for (const auto& e : types->Nodes)
        if (Upper(std::wstring(e->Tag)) == L"EXT" && e->Attr(L"type") == letter)
          group.push_back({e->Attr(L"id"), e->Attr(L"desc"), letter, false});
    std::sort(group.begin(), group.end(), [](const TTypeRow& a, const TTypeRow& b) { return Upper(a.ext) < Upper(b.ext); });
    for (TTypeRow& r : group) {
      // The tick reflects what the registry says now, not a saved preference.
      r.checked = w.IsAssociated(r.ext);
      rows_.push_back(r);
    }
  }
  list_->SetCount(static_cast<int>(rows_.size()));
  // The installed icon sets.
  sets_->Clear();
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((appPath_ + L"Icons\\*.icl").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring n = fd.cFileName;
      // Cuts the four characters of the .icl ending.
      sets_->AddItem(n.substr(0, n.size() - 4));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  std::wstring wanted = Prefs().ReadString(L"FileTypes.IconsName");
  // The stored name may be a path; only its last part is compared, so Icons\Blue would select
  // Blue.
  const size_t slash = wanted.find_last_of(L"\\/");
  if (slash != std::wstring::npos) wanted = wanted.substr(slash + 1);
  // The first set is the fallback when the stored name matches none, and -1 stands for no sets at
  // all.
  int pick = sets_->Count() > 0 ? 0 : -1;
  for (int i = 0; i < sets_->Count(); ++i)
    if (Upper(sets_->Item(i)) == Upper(wanted)) pick = i;
  sets_->SetItemIndex(pick);
  ReloadIconsCache();
}

std::wstring TCPFileTypes::SetName() const {
  const int i = sets_->ItemIndex();
  return i >= 0 ? sets_->Item(i) : std::wstring();
}

void TCPFileTypes::ReloadIconsCache() {
  FreeIcons();
  set_ = {};
  const std::wstring name = SetName();
  const std::wstring icl = appPath_ + L"Icons\\" + name + L".icl";
  // The icon library and its XML are looked up separately. Without the library each row shows the
  // program's icon; without the XML, set_ stays empty and so does the author box.
  const bool haveSet = !name.empty() && FileExists(icl);
  if (!name.empty()) {
    TXMLTree xml;
    if (xml.LoadFromFile(appPath_ + L"Icons\\" + name + L".xml")) set_ = ReadIconSet(xml);
  }
  // Headers keep a null slot so that both vectors share one index.
  icons_.assign(rows_.size(), nullptr);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].ext.empty()) continue;
    // With a set and index 5, the icon comes from place 5 of the library; a negative index turns
    // to the program file and place 0.
    int index = haveSet ? IconIndexOf(set_, rows_[i].ext, rows_[i].type) : 0;
    std::wstring file = haveSet && index >= 0 ? icl : appExe_;
    if (index < 0) index = 0;
    HICON icon = nullptr;
    UINT id = 0;
    // Anything but 1 counts as failure, since the function also returns a large value for a file
    // it cannot find. The last resort below is a copy because FreeIcons destroys each handle, and
    // a shared system icon must not be destroyed.
    if (PrivateExtractIconsW(file.c_str(), index, kIcon, kIcon, &icon, &id, 1, LR_DEFAULTCOLOR) != 1 || !icon)
      PrivateExtractIconsW(appExe_.c_str(), 0, kIcon, kIcon, &icon, &id, 1, LR_DEFAULTCOLOR);
    // A program without an icon of its own shows the system's program icon.
    icons_[i] = icon ? icon : CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
  }
  author_->SetLines(set_.Author);
  list_->Invalidate();
}

void TCPFileTypes::ApplyChanges() {
  LogWrite(L"+TCPFileTypes.ApplyChanges");
  if (AssocChanged) SaveChanges();
  else LogWrite(L"No assoc changed");
  LogWrite(L"-TCPFileTypes.ApplyChanges");
}

void TCPFileTypes::SaveChanges() {
  Prefs().WriteBool(L"FileTypes.AddToContextMenu", context_->Checked());
  TAssocRequest r;
  r.contextMenu = context_->Checked();
  const std::wstring name = SetName();
  // An empty name makes the writer use the program's own icon, so a set whose library is gone is
  // not passed on.
  r.iconSet = !name.empty() && FileExists(appPath_ + L"Icons\\" + name + L".icl") ? name : std::wstring();
  LogWrite(L"Process Extension Indexes");
  // Headers go along too, with an empty extension and index 0.
  for (const TTypeRow& row : rows_)
    r.rows.push_back({row.ext, row.desc, row.checked, row.ext.empty() ? 0 : IconIndexOf(set_, row.ext, row.type)});
  TAssocWriter w = Writer();
  w.AssociateFiles(r);
  // With nothing selected, the earlier choice stays stored. ReadTypes finds the set again by name,
  // as positions shift when sets are added.
  if (sets_->ItemIndex() >= 0) {
    Prefs().WriteInteger(L"FileTypes.Icons", sets_->ItemIndex());
    if (!name.empty()) Prefs().WriteString(L"FileTypes.IconsName", name);
  }
}

}  // namespace kq
