/*
 * Runs a full-screen folder browser with a drive list, a file list and a row of buttons, in one
 * form for media and one for subtitles. Show raises the open window or makes a new one: colours
 * first, then Build, then a starting folder. Changes of folder go through ListFolder, which keeps
 * the folder, its rows and the path bar in step and remembers the folder for the next showing.
 * FocusOn moves focus and highlight colours together. Closing goes through Cancel, which saves the
 * position, clears the global pointer and puts off the deletion.
 */
#include "browse/FileBrowser_win.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "browse/FolderModeRules.h"
#include "browse/FolderWalk.h"
#include "browse/VirtualList_win.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/VersionInfo.h"
#include "core/SupportedExt.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/MainThreadQueue.h"
#include "platform/PathText.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "playlist/SpareBuffer.h"

namespace kq {

namespace {

// Null while that browser is closed. Show sets the pointer and Cancel clears it; Cancel also
// compares it with itself to tell whether it has already run.
TFileBrowserTV* g_files = nullptr;
TFileBrowserTV* g_subs = nullptr;
// Each browser's folder lives for the run.
std::wstring g_filesFolder, g_subsFolder;

constexpr const wchar_t* kSubtitleMask = L"*.srt;*.ass;*.ssa;*.sup";

// The skin's colour strip, one pixel a row; the form's design colours
// stand in for a skin without one.
const TBrowserColours kDesign = {
    MakeColor(255, 255, 255), MakeColor(255, 220, 120), MakeColor(230, 230, 230), MakeColor(0, 110, 200),
    MakeColor(60, 60, 70),    MakeColor(16, 16, 24),    MakeColor(16, 16, 24),    MakeColor(10, 10, 14),
    MakeColor(10, 10, 14),    MakeColor(0, 0, 0),       MakeColor(40, 40, 52),    MakeColor(230, 230, 230),
    MakeColor(0, 110, 200),   MakeColor(24, 24, 32),    MakeColor(200, 200, 200), MakeColor(200, 200, 200),
    MakeColor(120, 200, 120), MakeColor(120, 160, 240)};

bool DirExists(const std::wstring& f) {
  const DWORD a = GetFileAttributesW(f.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolderPath(const std::wstring& p) {
  // The parent row is a path ending in "..", recognised by its text, so the disk is asked about
  // the other rows only.
  return (p.size() >= 2 && p.compare(p.size() - 2, 2, L"..") == 0) || DirExists(p);
}

TPanel* MakeButton(TControl& parent, const std::wstring& text, TAlign align, int width, const TBrowserColours& c) {
  auto* b = parent.Own(new TPanel);
  b->Create(parent, {Bounds(0, 7, width, 37), align, text, false, true});
  b->Color = c[kButton];
  b->FontColor = c[kButtonText];
  return b;
}

bool IsUrl(const std::wstring& name) { return name.find(L"://") != std::wstring::npos; }

// The browsers' own scroll bar picture, with cells for their very large
// rows; a list keeps the bar's built-in one should it be missing.
const TBitmap* BrowserScrollPicture() {
  // Made on the first call and kept for the run. A failure is kept as null as well, so the log
  // line is written once.
  static const std::unique_ptr<TBitmap> picture = [] {
    std::string_view bytes;
    auto b = std::make_unique<TBitmap>();
    if (FindRcData(L"TVBROWSER_SCROLL", bytes) && b->LoadFromMemory(bytes.data(), bytes.size())) return b;
    LogWrite(L"file browser: no scroll bar picture of its own");
    return std::unique_ptr<TBitmap>();
  }();
  return picture.get();
}

}  // namespace

TFileBrowserTV* TFileBrowserTV::Files() { return g_files; }
TFileBrowserTV* TFileBrowserTV::Subtitles() { return g_subs; }

TFileBrowserTV::TFileBrowserTV(IFolderModeHost& host, bool subtitles) : host_(host), subtitles_(subtitles) {}

TFileBrowserTV::~TFileBrowserTV() = default;

void TFileBrowserTV::Show(IFolderModeHost& host, bool subtitles) {
  // A reference to the global pointer, so the assignment below is what makes Files or Subtitles
  // return the new window.
  TFileBrowserTV*& slot = subtitles ? g_subs : g_files;
  // One window of each kind: a second call brings the open one forward and leaves its folder and
  // selection alone.
  if (slot) {
    SetForegroundWindow(slot->form_->Handle());
    return;
  }
  slot = new TFileBrowserTV(host, subtitles);
  TFileBrowserTV& b = *slot;
  CXMLPrefs* p = host.Prefs();
  if (subtitles) {
    b.mask_ = kSubtitleMask;
  } else {
    b.onTop_ = host.StayOnTop();
    // onTop_ remembers that the setting was on, so that Cancel can turn it back on.
    if (b.onTop_) host.SetStayOnTop(false);
    // The mask is empty only when preferences exist and ExtPrecise is off; without preferences the
    // group's masks apply.
    b.mask_ = (p && !p->ReadBool(L"Playlist.ExtPrecise")) ? std::wstring() : SupportedExtGroups[1].Masks;
  }
  const wchar_t* strip = subtitles ? L"Color.SOD_TV" : L"Color.FOD_TV";
  // The colours have to be in place before Build, which copies them into the controls.
  for (int n = 0; n < kStripRows; ++n) b.colours_[static_cast<size_t>(n)] = host.SkinColour(strip, n, kDesign[static_cast<size_t>(n)]);
  b.Build();
  // A move the system makes up as the form appears under a resting mouse takes no focus.
  GetCursorPos(&b.lastMouse_);
  // A copy, because ListFolder overwrites the remembered folder.
  const std::wstring last = subtitles ? g_subsFolder : g_filesFolder;
  auto show = [&b] {
    ShowWindow(b.form_->Handle(), SW_SHOWMAXIMIZED);
    SetForegroundWindow(b.form_->Handle());
  };
  TPlayList* pl = host.List();
  if (subtitles) {
    // The previous folder, then the drive list's drive, then the loaded media's folder.
    b.ListFolder(last);
    show();
    b.FocusList(b.drives_);
    b.ListCurrentDrive();
    TPlayEntry* e = pl ? pl->LoadedEntry() : nullptr;
    // A web address or a vanished folder leaves the listing made above in place.
    if (e && !IsUrl(e->PathFileName) && DirExists(ExtractFilePath(e->PathFileName)))
      b.ListFolder(WithBackslash(ExtractFilePath(e->PathFileName)));
  } else {
    // The start: the grid's selected entry, the playing one taking precedence; never a web address.
    std::wstring folder, name;
    // A later call overwrites an earlier one, so the playing entry replaces the selected one. When
    // the playing entry is missing or a web address, take returns early and the selected entry's
    // folder stays.
    auto take = [&](const TPlayEntry* e) {
      if (!e || IsUrl(e->PathFileName)) return;
      folder = ExtractFilePath(e->PathFileName);
      name = ExtractFileName(e->PathFileName);
    };
    if (pl) {
      if (host.GridRow() >= 0) take(pl->GetEntryByIndex(host.GridRow()));
      take(pl->GetEntryByIndex(pl->GetPlayPos()));
    }
    if (folder.empty()) {
      folder = L"C:\\";
      name.clear();
    }
    // If the file still exists its row is selected. If just its folder does, the next branch lists
    // that folder from the top.
    if (!name.empty() && FileExists(WithBackslash(folder) + name)) {
      b.SelectDriveOf(folder);
      b.ListFolder(WithBackslash(folder), WithBackslash(folder) + name);
      show();
      b.FocusList(b.list_);
    } else if (DirExists(folder)) {
      b.SelectDriveOf(folder);
      b.ListFolder(WithBackslash(folder));
      show();
      b.FocusList(b.list_);
    } else {
      // The folder is gone: the drives are offered instead.
      b.ListFolder(last);
      show();
      b.FocusList(b.drives_);
      b.ListCurrentDrive();
    }
  }
  const std::wstring version = Core && Core->VerInfo ? Core->VerInfo->FormatInfo(L"{maj}.{min}{ri}") : std::wstring();
  b.form_->SetText(std::wstring(kProductName) + L" v" + version);
  b.ShowPath();
  LogWrite(subtitles ? L"subtitle browser shown: " + b.folder_ : L"file browser shown: " + b.folder_);
}

void TFileBrowserTV::SelectDriveOf(const std::wstring& folder) {
  // Changing the row fires OnItemIndexChange, which would list the drive's root; the flag holds
  // that back, as the caller lists the wanted folder itself.
  selectingDrive_ = true;
  // The first three characters are the root: "d:\Films" gives "d:\", which matches "D:\". With no
  // match the selected row stays.
  for (size_t i = 0; i < driveRoots_.size(); ++i)
    if (SameText(driveRoots_[i], folder.substr(0, 3))) drives_->SetItemIndex(static_cast<int>(i));
  selectingDrive_ = false;
}

// The root of the drive list's row; the file browser takes row 0 for a row
// outside the list.
void TFileBrowserTV::ListCurrentDrive() {
  if (driveRoots_.empty()) return;
  int i = drives_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(driveRoots_.size())) {
    if (subtitles_) return;
    i = 0;
    // Without the flag, selecting row 0 would call this method again through the change handler.
    selectingDrive_ = true;
    drives_->SetItemIndex(0);
    selectingDrive_ = false;
  }
  ListFolder(driveRoots_[static_cast<size_t>(i)]);
}

void TFileBrowserTV::Build() {
  form_ = new TForm;
  TForm::CreateArgs a;
  a.ClassName = subtitles_ ? L"TfrmSubsExDialog" : L"TfrmOpenExDialog";
  a.Caption = L"Corvalyn";
  a.Borderless = true;
  a.TaskbarButton = false;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Fills the desktop area without the taskbar, but is created no smaller than 792 by 200.
  a.Bounds = Bounds(work.left, work.top, std::max<int>(work.right - work.left, 792), std::max<int>(work.bottom - work.top, 200));
  form_->Create(a);
  form_->Color = colours_[kForm];
  // With preview on, the form sees a key before the focused control does; FormKeyDown counts on
  // that order.
  form_->KeyPreview = true;
  form_->OnKeyDown = [this](TControl& sender, WORD& key, TShiftState) { FormKeyDown(sender, key); };
  form_->OnClose = [this](TForm&, TCloseAction&) { Cancel(); };
  const TRect c = form_->ClientRect();
  auto* main = form_->Own(new TPanel);
  main->Create(*form_, {Bounds(8, 8, c.Width() - 16, c.Height() - 16), TAlign::None, L"", false, true});
  main->SetAnchors(akLeft | akTop | akRight | akBottom);
  main->Color = colours_[kPathBar];
  main->Name = L"pnlMainOED";
  path_ = main->Own(new TPanel);
  path_->Create(*main, {Bounds(0, 0, main->Width(), 41), TAlign::Top, L"", false, true});
  path_->Color = colours_[kPathBar];
  path_->FontColor = colours_[kPathText];
  path_->Name = L"stCurrPath";
  auto* bottom = main->Own(new TPanel);
  bottom->Create(*main, {Bounds(0, main->Height() - 52, main->Width(), 52), TAlign::Bottom, L"", false, false});
  bottom->Color = colours_[kForm];
  bottom->Name = L"Panel2";
  const TRect mr = main->ClientRect();
  drives_ = main->Own(new TVirtualListBox);
  // The 93 is the 41 of the path bar plus the 52 of the button bar.
  drives_->Create(*main, Bounds(0, 41, 60, mr.Height() - 93), 49);
  drives_->SetAlign(TAlign::Left);
  drives_->Name = L"lbDriversList";
  drives_->Font.Height = -16;  // "[C:\\]" whole in the narrow column
  drives_->FontColorUnderSelected = colours_[kSelText];
  drives_->Color = colours_[kDrives];
  drives_->SelectedColor = colours_[kDrivesFocused];
  auto* gap = main->Own(new TPanel);
  gap->Create(*main, {Bounds(60, 41, 6, mr.Height() - 93), TAlign::Left, L"", false, false});
  gap->Color = colours_[kPathBar];
  list_ = main->Own(new TVirtualListBox);
  // Starts at 66, past the 60 wide drive list and the 6 wide gap.
  list_->Create(*main, Bounds(66, 41, mr.Width() - 66, mr.Height() - 93), 62);
  list_->SetAlign(TAlign::Client);
  list_->Name = L"lbOpenExList";
  list_->Font.Height = -33;
  list_->Color = colours_[kList];
  list_->SelectedColor = colours_[kListFocused];
  list_->DirsColor = colours_[kFolder];
  list_->FilesColor = colours_[kFile];
  list_->FontColorUnderSelected = colours_[kSelText];
  // Rows have no stored text: it is made from paths_ on request, so paths_ and the item count must
  // change together. A row outside paths_ is left without text.
  list_->OnGetItem = [this](int i, std::wstring& text, TColor&) {
    if (i < 0 || i >= static_cast<int>(paths_.size())) return;
    const std::wstring& p = paths_[static_cast<size_t>(i)];
    text = BrowserRowText(p, IsFolderPath(p));
  };
  list_->OnDblClick = [this](TControl&) {
    // Set before opening, so that ListFolder knows the new listing comes from a double click whose
    // button release is still to come.
    fromDblClick_ = true;
    OpenSelected();
  };
  list_->OnKeyDown = [this](TControl& sender, WORD& key, TShiftState) { FormKeyDown(sender, key); };
  list_->ShowSign = false;
  list_->WheelScroll = false;
  drives_->ShowSign = false;
  drives_->WheelScroll = false;
  if (const TBitmap* bar = BrowserScrollPicture())
    for (TVirtualListBox* l : {drives_, list_}) l->SetSkinScrollImage(*bar);
  // Each row has its type's colour.
  drives_->DirsColor = drives_->FilesColor = kNoColour;
  // Tab in either list goes to the other one.
  for (TVirtualListBox* l : {drives_, list_})
    l->OnKeyPress = [this, l](TControl&, wchar_t& ch) {
      if (ch != L'\t') return;
      // Clearing the character marks the Tab as used.
      ch = 0;
      FocusList(l == list_ ? drives_ : list_);
    };
  list_->OnEnter = [this](TControl&) { FocusList(list_); };
  list_->OnMouseMove = [this](TControl&, TShiftState, int, int) { FollowMouse(*list_); };

  // Drives: the root and a type letter, drive A left out.
  wchar_t buf[512] = {};
  const DWORD n = GetLogicalDriveStringsW(511, buf);
  // The buffer holds roots one after another, each ended by a null, with an empty string at the
  // end: from "C:\" the pointer moves 4 characters to "D:\". A failed call gives n = 0 and no
  // drives.
  for (const wchar_t* q = buf; n && *q; q += wcslen(q) + 1) {
    const std::wstring root = q;
    if (UpperCase(root[0]) == L'A') continue;
    const UINT type = GetDriveTypeW(root.c_str());
    // Network drives share the letter, and so the colour, of removable ones. Other types, such as
    // RAM disks, get 0 and are skipped.
    const wchar_t kind = type == DRIVE_FIXED ? L'H' : (type == DRIVE_REMOVABLE || type == DRIVE_REMOTE) ? L'U'
                                                                                                      : type == DRIVE_CDROM ? L'D' : 0;
    if (!kind) continue;
    driveRoots_.push_back(root.substr(0, 1) + L":\\");
    // Pushed together with the root, so one row number serves both vectors.
    driveKinds_.push_back(kind);
  }
  drives_->SetItemsCount(static_cast<int>(driveRoots_.size()));
  drives_->OnGetItem = [this](int i, std::wstring& text, TColor& colour) {
    if (i < 0 || i >= static_cast<int>(driveRoots_.size())) return;
    text = L"[" + driveRoots_[static_cast<size_t>(i)] + L"]";
    const wchar_t k = driveKinds_[static_cast<size_t>(i)];
    colour = k == L'H' ? colours_[kFixed] : k == L'U' ? colours_[kRemovable] : colours_[kCdRom];
  };
  // Attached after the item count is set, so filling the list cannot start a listing.
  drives_->OnItemIndexChange = [this](TControl&) {
    if (!selectingDrive_) ListCurrentDrive();
  };
  // A click on the drive already chosen lists its root again.
  drives_->OnClick = [this](TControl&) { ListCurrentDrive(); };
  drives_->OnEnter = [this](TControl&) { FocusList(drives_); };
  drives_->OnMouseMove = [this](TControl&, TShiftState, int, int) { FollowMouse(*drives_); };

  cancel_ = MakeButton(*bottom, host_.Text(L"Common.Cancel"), TAlign::Right, 180, colours_);
  cancel_->Name = L"pnlCancel";
  cancel_->OnClick = [this](TControl&) { Cancel(); };
  play_ = MakeButton(*bottom, host_.Text(subtitles_ ? L"SubsProps.Load" : L"Shell.Play"), TAlign::Right, 180, colours_);
  play_->Name = L"pnlPlay";
  play_->OnClick = [this](TControl&) { OpenSelected(); };
  // The subtitle browser makes no add button, which is why loops over the buttons test for null.
  if (!subtitles_) {
    add_ = MakeButton(*bottom, host_.Text(L"FOD.AddToList"), TAlign::Left, 203, colours_);
    add_->Name = L"pnlAddToList";
    add_->OnClick = [this](TControl&) { AddToList(); };
    // Opened by the open command: a file is chosen to play, not to add.
    add_->SetVisible(!host_.OpenedToPlay());
  }
  // The mouse over a button gives it the focus and the hot colour.
  for (TPanel* b : {cancel_, play_, add_})
    if (b) b->OnMouseMove = [this, b](TControl&, TShiftState, int, int) {
      // Moves over a button that already has focus and colour do nothing, which spares a repaint
      // for each mouse message.
      if (GetFocus() != b->Handle() || b->Color != colours_[kButtonHot]) FocusOn(*b);
    };
  // Enter presses the focused button.
  for (TPanel* b : {cancel_, play_, add_})
    if (b) b->OnKeyDown = [b](TControl&, WORD& key, TShiftState) {
      if (key != VK_RETURN || !b->OnClick) return;
      key = 0;
      // The click may end in Cancel, which releases the form, so neither the key nor the button is
      // touched after it.
      b->OnClick(*b);
    };
  main->Realign();
}

// The form's key handler, run by the form's preview and again by the file
// list's own key handler for a key pressed in the list: the key counter
// makes it act once a press. A key sent to the list alone (no preview)
// counts as a press too.
void TFileBrowserTV::FormKeyDown(TControl& sender, WORD key) {
  // With the list focused, the form's call raises the counter to 1 and acts; the list's call for
  // the same key lowers it to 0 and returns. form_ is tested because Escape may have run Cancel,
  // which sets it to null, before the list's call arrives.
  if (form_ && &sender == form_) {
    if (GetFocus() == list_->Handle()) ++keyCounter_;
  } else if (keyCounter_ > 0) {
    --keyCounter_;
    return;
  }
  if (key == VK_ESCAPE) Cancel();
  else if (key == VK_BACK) Enter(folder_ + L"..");
}

// First puts both lists and the buttons into their unfocused colours, then highlights the target,
// so at most one control looks active whatever was focused before.
void TFileBrowserTV::FocusOn(TControl& target) {
  drives_->Color = colours_[kDrives];
  list_->Color = colours_[kList];
  for (TVirtualListBox* x : {drives_, list_}) {
    x->SelectedColor = colours_[kSelUnfocused];
    x->Invalidate();
  }
  for (TPanel* b : {cancel_, play_, add_}) {
    if (!b) continue;
    b->Color = colours_[kButton];
    b->Invalidate();
  }
  if (&target == list_ || &target == drives_) {
    // The cast holds because the target has just been compared with both list pointers.
    auto& l = static_cast<TVirtualListBox&>(target);
    l.Color = &target == list_ ? colours_[kListFocused] : colours_[kDrivesFocused];
    l.SelectedColor = colours_[kSelFocused];
  } else {
    for (TPanel* b : {cancel_, play_, add_})
      if (b == &target) b->Color = colours_[kButtonHot];
  }
  target.Invalidate();
  // Taking focus fires a list's OnEnter, which comes back here. By then the target has the focus,
  // so the second pass ends without another SetFocus.
  if (GetFocus() != target.Handle()) target.SetFocus();
}

void TFileBrowserTV::FocusList(TVirtualListBox* l) { FocusOn(*l); }

void TFileBrowserTV::FollowMouse(TVirtualListBox& l) {
  POINT p{};
  GetCursorPos(&p);
  // Windows also sends mouse moves when the pointer is still, for example when a window appears
  // beneath it. Comparing positions keeps those from stealing the focus from the keyboard user's
  // list.
  if (p.x == lastMouse_.x && p.y == lastMouse_.y) return;
  lastMouse_ = p;
  if (GetFocus() != l.Handle()) FocusList(&l);
}

void TFileBrowserTV::ShowPath() {
  const std::wstring loaded = host_.LoadedFileName();
  path_->SetText(loaded.empty() ? L"  " + folder_ : L"  [" + ExtractFileName(loaded) + L"], " + folder_);
  path_->Invalidate();
}

// The folder should end in a backslash: Enter cuts off its last character and the Backspace key
// appends ".." to it.
void TFileBrowserTV::ListFolder(const std::wstring& folder, const std::wstring& selectAfter) {
  folder_ = folder;
  (subtitles_ ? g_subsFolder : g_filesFolder) = folder_;
  // The kq:: prefix is needed because this method hides the free function of the same name.
  paths_ = BrowserRows(folder_, kq::ListFolder(folder_), UpperCase(mask_));
  list_->SetItemsCount(static_cast<int>(paths_.size()));
  list_->SetItemIndex(0);
  list_->ShowRowNearTop(0);
  if (!selectAfter.empty()) {
    // Ignores case and starts at the second character, leaving out the drive letter. When nothing
    // matches, row 0 stays selected.
    for (size_t i = 0; i < paths_.size(); ++i)
      if (SameText(std::wstring_view(paths_[i]).substr(1), std::wstring_view(selectAfter).substr(1))) {
        list_->SetItemIndex(static_cast<int>(i));
        break;
      }
  }
  // The release of the double click must not select a row of the new listing.
  if (fromDblClick_) list_->MouseSelectOff = true;
  // Cleared here so that a later listing by key or button does not switch mouse selection off.
  fromDblClick_ = false;
  ShowPath();
}

void TFileBrowserTV::Enter(const std::wstring& path) {
  const std::wstring next = BrowserEnter(folder_, path);
  // An empty result means there is nowhere to go, and the present listing stays.
  if (next.empty()) return;
  const bool up = path.size() >= 2 && path.compare(path.size() - 2, 2, L"..") == 0;
  if (up && folder_.size() <= 3) return;  // a drive root has no parent
  // Going up from "C:\Films\Old\" lists "C:\Films\" and selects "C:\Films\Old", the folder just
  // left. It has to be worked out before ListFolder replaces folder_.
  const std::wstring left = folder_.substr(0, folder_.size() - 1);
  ListFolder(next, up ? left : std::wstring());
}

void TFileBrowserTV::PlayFile(const std::wstring& file) {
  TPlayList* pl = host_.List();
  if (!pl) return;
  bool flagVP = false;
  CXMLPrefs* p = host_.Prefs();
  const int replacing = p ? p->ReadInteger(L"PlayList.AddReplacing") : 0;
  const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
  // TakeOneAdd comes first in the test, so it runs whatever the preference. If it returns true, a
  // value above 1 clears the list, 1 clears it only with flagVP set, and 0 keeps it.
  if (host_.TakeOneAdd(flagVP) && (replacing > 1 || (flagVP && replacing == 1))) pl->Clear();
  std::vector<std::wstring> one{file};
  const int added = pl->AddList(&one, -1);
  int i = pl->GetEntryIndex(file, false);
  // When the add reports a negative result or the file is not found in the list, the last entry is
  // played instead; an empty list gives -1 and nothing plays.
  if (added < 0 || i < 0) i = pl->Count() - 1;
  if (i >= 0) pl->PlayEntry(i, -1, true);
}

void TFileBrowserTV::OpenSelected() {
  const int i = list_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(paths_.size())) return;
  // A copy, because entering a folder replaces paths_ while the path is still in use.
  const std::wstring path = paths_[static_cast<size_t>(i)];
  if (IsFolderPath(path)) {
    Enter(path);
    return;
  }
  // No listing follows for a file, so the double click mark is dropped here.
  fromDblClick_ = false;
  if (subtitles_) {
    host_.LoadSubtitle(path);
    if (CXMLPrefs* p = host_.Prefs()) p->WriteString(L"Subtitles.LastDir", ExtractFilePath(path));
  } else {
    PlayFile(path);
  }
  // Comes last, as it releases the form and its lists.
  Cancel();
}

void TFileBrowserTV::AddToList() {
  if (subtitles_) return;
  const int i = list_->ItemIndex();
  TPlayList* pl = host_.List();
  if (!pl || i < 0 || i >= static_cast<int>(paths_.size())) return;
  const std::wstring path = paths_[static_cast<size_t>(i)];
  bool flagVP = false;
  CXMLPrefs* p = host_.Prefs();
  const int replacing = p ? p->ReadInteger(L"PlayList.AddReplacing") : 0;
  const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
  // The same replacing rule as in PlayFile. Nothing is played and the window stays open, so more
  // rows can be added.
  if (host_.TakeOneAdd(flagVP) && (replacing > 1 || (flagVP && replacing == 1))) pl->Clear();
  if (IsFolderPath(path)) {
    pl->AddFolder(path, L"", true);
  } else {
    std::vector<std::wstring> one{path};
    pl->AddList(&one, -1);
  }
}

void TFileBrowserTV::Cancel() {
  TFileBrowserTV*& slot = subtitles_ ? g_subs : g_files;
  // A repeated call, such as one from the form's OnClose, finds the pointer cleared and does
  // nothing.
  if (slot != this) return;
  if (CXMLPrefs* p = host_.Prefs()) {
    if (!subtitles_) {
      // The selected row is read while the list still exists; with no valid row an empty name is
      // stored.
      const int i = list_->ItemIndex();
      p->WriteString(L"OpenDialog_TV.LastFile",
                     i >= 0 && i < static_cast<int>(paths_.size()) ? paths_[static_cast<size_t>(i)] : std::wstring());
    }
    p->WriteString(L"OpenDialog_TV.LastDir", folder_);
  }
  // Cleared before the calls below, so a Cancel they might set off stops at the test above.
  slot = nullptr;
  if (!subtitles_ && onTop_) host_.SetStayOnTop(true);
  SetForegroundWindow(host_.Owner());
  // Never freed inside its own handlers: the form goes once they have returned.
  form_->Release();
  form_ = nullptr;
  // Until the queue runs this, the object is still alive for handlers that are finishing, such as
  // the list's part of an Escape press.
  MainThreadQueue::Instance().Post([this] { delete this; });
}

void TFileBrowserTV::ItemStep(int delta) {
  FocusList(list_);
  list_->SetItemIndex(list_->ItemIndex() + delta);
}

// Changing the drive row also lists that drive's root through OnItemIndexChange, whereas ItemStep
// moves the selection and opens nothing.
void TFileBrowserTV::DriveStep(int delta) {
  FocusList(drives_);
  drives_->SetItemIndex(drives_->ItemIndex() + delta);
}

}  // namespace kq
