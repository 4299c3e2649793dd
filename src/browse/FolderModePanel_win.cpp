/*
 * Runs a folder view that covers the playlist panel: drives, a folder tree, a subfolder list and a
 * file list, with filter boxes and a path strip. ListFolderNow is the centre. It fills the vectors
 * of files, subfolders and tree rows for one folder and sets the row counts, and the lists then
 * fetch their texts from those vectors by index. Toggle parks the user's playlist in a file and
 * reads it back when the mode ends; meanwhile PlayFile refills the playlist from one chosen file
 * and Step picks the file after it. Build must have run before most methods do anything, and some
 * steps pump messages, so flags guard against calls arriving in the middle of others.
 */
#include "browse/FolderModePanel_win.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>

#include "browse/DeleteLog.h"
#include "browse/VirtualList_win.h"
#include "core/Log.h"
#include "core/SupportedExt.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/MessageStep.h"
#include "platform/PathText.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayList.h"
#include "playlist/SpareBuffer.h"

namespace kq {

namespace {

// Lists, drop-down boxes and the folder list's height are all worked out from this one value, so a
// change here moves the whole layout.
constexpr int kRowHeight = 29;
// Each box's height with its list dropped: the field, then 10 filter or 15 drive rows.
constexpr int kFilterDropH = 30 + 10 * kRowHeight + 2;
// With 29-pixel rows this comes to 30 + 435 + 2 = 467 and the filter's to 322. PlaceBoxes passes
// these heights in and reads Height() back for stacking, so they must not be taken for the height
// of a closed box.
constexpr int kDriveDropH = 30 + 15 * kRowHeight + 2;
// Toggle joins this name to the preferences folder; the user's own playlist rests in the file
// while the mode is on.
constexpr const wchar_t* kParkFile = L"KQ.dir";

// False for a path that cannot be read as well as for a plain file. The drive handlers ask this
// first, so a drive without a disc leaves the folder on show as it is.
bool DirExists(const std::wstring& f) {
  const DWORD a = GetFileAttributesW(f.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Days since the file was last written, from today's midnight.
double AgeInDays(const std::wstring& file) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  // A file that cannot be read counts as a billion days old, so it is never taken for a new one.
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &d)) return 1e9;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Ages are counted back from the start of today. A file written yesterday at 18:00 is 0.25 days
  // old, and one written today at 06:00 is -0.25.
  now.wHour = now.wMinute = now.wSecond = now.wMilliseconds = 0;
  FILETIME midnight{}, local{};
  SystemTimeToFileTime(&now, &midnight);
  // File times are kept in UTC while midnight above is local time; without this step the age would
  // be off by the time zone.
  FileTimeToLocalFileTime(&d.ftLastWriteTime, &local);
  auto ticks = [](const FILETIME& f) {
    return static_cast<double>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
  };
  // A FILETIME tick is 100 nanoseconds, so a day has 24 * 3600 * 10,000,000 of them.
  return (ticks(midnight) - ticks(local)) / 864000000000.0;
}

// Gives 0 to n - 1. The distribution needs its lower bound not above its upper one, so n must be
// at least 1; Step draws from Marked only when it is not empty. The generator is seeded once and
// kept for the run.
int RandomBelow(int n) {
  static std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(0, n - 1)(gen);
}

// Maps to the numbers GridPress and GridRelease take; whatever is neither right nor middle counts
// as left.
int GridButton(TMouseButton b) { return b == TMouseButton::Right ? 1 : b == TMouseButton::Middle ? 2 : 0; }

// Through the program's own step, so that keys pressed meanwhile still pass
// the form first; a quit is left for the loop beneath.
void Pump() { PumpWaitingMessages(50); }

}  // namespace

// The path strip's edits: the middle button folds the folder column, and
// Wine's own paste on that button must not reach the text. A double click
// empties the edit, a quick way back to the whole folder.
class TStripEdit : public TEdit {
 public:
  // Build sets this to the folding of the folder column. It may stay empty, and then the middle
  // button is still swallowed.
  std::function<void()> OnMiddle;

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) {
      // Only the release acts, so one click folds once. In a double click the second press arrives
      // as WM_MBUTTONDBLCLK and is dropped, but its release acts too, which folds and unfolds.
      if (msg == WM_MBUTTONUP && OnMiddle) OnMiddle();
      result = 0;
      return true;
    }
    // The base class does not get this message, so the edit control's usual selection of a word
    // does not happen.
    if (msg == WM_LBUTTONDBLCLK) {
      SetText(L"");
      result = 0;
      return true;
    }
    return TEdit::HandleMessage(msg, wp, lp, result);
  }
};

// The folder tree draws each row's folder picture in the room its text
// leaves after the indent: opened above the current folder, marked for the
// current one, closed for its subfolders.
class TFolderTreeBox : public TVirtualListBox {
 public:
  // The values index the array of pictures below, so their order must match the order of the
  // resource names there.
  enum TPicture { Closed, Opened, Current };
  std::function<TPicture(int row)> PictureOf;
  std::function<int(int row)> DepthOf;
  // Blanks after the indent, as wide as a picture and a gap in the list's font.
  int GapBlanks() const { return gap_; }

 protected:
  // The gap is measured before the base class paints, so that a row text fetched during the
  // painting already leaves room for the picture in the current font. The pictures go on
  // afterwards, over the finished rows.
  void Paint(TCanvas& canvas) override {
    canvas.Font = Font;
    // At least 1, because the next line divides by it.
    const int blank = std::max(canvas.TextWidth(L" "), 1);
    // Rounds up to whole blanks: with a blank 3 pixels wide, 22 pixels need (22 + 2) / 3 = 8
    // blanks, which give 24.
    gap_ = (kPictureSize + 6 + blank - 1) / blank;
    TVirtualListBox::Paint(canvas);
    if (!PictureOf || !DepthOf) return;
    // Set again because the base class may have left another font in the canvas, and the indent
    // must be measured in the list's own.
    canvas.Font = Font;
    const int h = ItemHeight(), shown = ClientRect().Height();
    // Goes on while a row's top edge is still inside the window, so a last row cut off at the
    // bottom gets its picture too.
    for (int i = TopRow(); i < ItemsCount() && (i - TopRow()) * h < shown; ++i) {
      const TBitmap* picture = Picture(PictureOf(i));
      if (!picture) continue;
      // The same two blanks a level that the row text starts with, measured as text, so the
      // picture lands in the gap whatever the font.
      const int indent = canvas.TextWidth(std::wstring(static_cast<size_t>(DepthOf(i)) * 2, L' '));
      canvas.DrawTransparent(6 + indent, (i - TopRow()) * h + (h - kPictureSize) / 2, *picture, clLime);
    }
  }

 private:
  static constexpr int kPictureSize = 16;
  // The program's own "ADVDIR_*" pictures: 16 x 16, 24 bits, lime as the ground.
  static const TBitmap* Picture(TPicture which) {
    // Loaded once, at the first painting, and kept for the run. A picture that is missing or
    // cannot be read stays null, and Paint then leaves its room blank.
    static const std::array<std::unique_ptr<TBitmap>, 3> pictures = [] {
      std::array<std::unique_ptr<TBitmap>, 3> all;
      const wchar_t* const names[] = {L"ADVDIR_CLOSEDBMP", L"ADVDIR_OPENEDBMP", L"ADVDIR_CURRENTBMP"};
      for (size_t i = 0; i < all.size(); ++i) {
        std::string_view bytes;
        auto b = std::make_unique<TBitmap>();
        if (FindRcData(names[i], bytes) && b->LoadFromMemory(bytes.data(), bytes.size())) all[i] = std::move(b);
      }
      return all;
    }();
    return pictures[static_cast<size_t>(which)].get();
  }
  // Stands in until the first painting has measured the font.
  int gap_ = 5;
};

// Made at the first call and kept until the program ends. What is not tied to a control, such as
// the played file and the collected files, therefore outlives Close.
TFolderModePanel& TFolderModePanel::Instance() {
  static TFolderModePanel panel;
  return panel;
}

// The switch itself lives in the host's settings, not here. It can be on while the panel is not
// built or not visible, which is why Toggle also asks Shown.
bool TFolderModePanel::On() const { return host_ && host_->AdvDirFlag(); }

bool TFolderModePanel::Shown() const { return built_ && pAll_ && pAll_->Visible(); }

// The boxes are tested together with their child windows, since the window asked about may be a
// part inside a box and not the box itself.
bool TFolderModePanel::IsFilterOrDrive(HWND w) const {
  if (!built_ || !w) return false;
  for (const TComboBox* c : {filtr1_, drive1_})
    if (c && (w == c->Handle() || IsChild(c->Handle(), w))) return true;
  return false;
}

// The drive column and the hidden helper edit count as None. KeepKeyFromFiles relies on the
// latter: while the helper holds the focus, the file list is not reported as focused.
TFolderPanelFocus TFolderModePanel::Focus() const {
  if (!built_) return TFolderPanelFocus::None;
  const HWND f = GetFocus();
  if (file1_ && f == file1_->Handle()) return TFolderPanelFocus::FileList;
  if (katalog1_ && f == katalog1_->Handle()) return TFolderPanelFocus::FolderTree;
  if (katalog2_ && f == katalog2_->Handle()) return TFolderPanelFocus::FolderList;
  if ((edtGo_ && f == edtGo_->Handle()) || (edtMask_ && f == edtMask_->Handle())) return TFolderPanelFocus::Edit;
  if (filtr1_ && (f == filtr1_->Handle() || IsChild(filtr1_->Handle(), f))) return TFolderPanelFocus::Filter;
  if (drive1_ && (f == drive1_->Handle() || IsChild(drive1_->Handle(), f))) return TFolderPanelFocus::Drive;
  return TFolderPanelFocus::None;
}

// A prefix left in the edit while another filter hides it is not applied:
// nothing on screen would say why files are missing.
std::wstring TFolderModePanel::PrefixedMask() const {
  const int index = filtr1_ ? filtr1_->ItemIndex() : 0;
  std::wstring m = AdvDirFilterMask(index, masks_);
  // Typing "live" puts "live*" in front of the filter's own mask, so names must begin with it.
  // Without a filter box the index counts as 0.
  if (edtMask_ && index == 0 && !edtMask_->Text().empty()) m = edtMask_->Text() + L"*" + m;
  return m;
}

// Empty when no folder is set, which callers read as having no radio. Otherwise it ends in one
// backslash like folder_, so the two can be compared directly: "D:\Radio  " becomes "D:\Radio\".
std::wstring TFolderModePanel::RadioFolder() const {
  CXMLPrefs* p = host_ ? host_->Prefs() : nullptr;
  std::wstring f = p ? p->ReadString(L"Radio.Play.PlayPath") : std::wstring();
  while (!f.empty() && (f.back() == L' ')) f.pop_back();
  return f.empty() ? f : WithBackslash(f);
}

// The full path of the selected row, or empty text when there is none; callers take empty as
// nothing to do. Joining works because folder_ ends in a backslash.
std::wstring TFolderModePanel::SelectedFile() const {
  if (!file1_ || files_.empty()) return {};
  const int i = file1_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(files_.size())) return {};
  return folder_ + files_[static_cast<size_t>(i)];
}

int TFolderModePanel::SelectedIndex() const {
  // The list box alone is not enough to go by: ListFolderNow asks for row 0 even when the folder
  // has no files.
  if (!file1_ || files_.empty()) return -1;
  return file1_->ItemIndex();
}

void TFolderModePanel::SelectIndex(int row) {
  // A row outside the list is ignored and the selection stays.
  if (file1_ && row >= 0 && row < static_cast<int>(files_.size())) file1_->ShowRowNearTop(row);
}

int TFolderModePanel::TreeWidth() const { return built_ && pnLeft_ ? pnLeft_->Width() : 0; }

// The splitter follows the tree's edge; the two boxes above it take its width.
void TFolderModePanel::SetTreeWidth(int width) {
  if (!built_) return;
  // Never below one pixel. The realigning that follows gives the box strip its new width, which
  // PlaceBoxes then reads, so the order matters.
  pnLeft_->SetBounds(0, 0, std::max(width, 1), pnLeft_->Height());
  pAllV_->Realign();
  PlaceBoxes();
}

// The drive box directly below the filter box, the strip as high as both,
// both boxes one pixel narrower than it.
void TFolderModePanel::PlaceBoxes() {
  const int w = std::max(pnLeftTop_->Width() - 1, 0);
  filtr1_->SetBounds(0, 0, w, kFilterDropH);
  // Read back after the box has been sized, because the drive box starts where the closed filter
  // box ends.
  const int filterH = filtr1_->Height();
  drive1_->SetBounds(0, filterH, w, kDriveDropH);
  const int h = filterH + drive1_->Height();
  // The strip is resized and the column realigned only when the two boxes together have really
  // changed in height, for instance after a new font.
  if (pnLeftTop_->Height() != h) {
    pnLeftTop_->SetBounds(0, 0, pnLeftTop_->Width(), h);
    pnLeft_->Realign();
  }
}

// The focus goes to the edit box while the key's messages run, so the file
// list does not act on them, then back with the same row selected.
void TFolderModePanel::KeepKeyFromFiles() {
  if (!built_ || Focus() != TFolderPanelFocus::FileList) return;
  // Kept by name and not by row, since the messages run below may list the folder again.
  const std::wstring name = SelectedFile();
  edtTmp_->SetFocus();
  Pump();
  // Drops whatever the key typed into the helper edit, so it starts empty the next time.
  edtTmp_->SetText(L"");
  if (!name.empty()) SelectFileRow(name);
  FocusFiles();
}

// Fills drives_ with roots and driveRows_ with captions, side by side. One index serves both
// vectors, the drive box, the drive column and the folder list's drive view, so a drive must go
// into both or neither.
void TFolderModePanel::FillDrives() {
  drives_.clear();
  driveRows_.clear();
  wchar_t buf[512] = {};
  // Windows writes "C:\", a null, "D:\", a null and a final null. Even 26 drives need only 105
  // characters.
  const DWORD n = GetLogicalDriveStringsW(511, buf);
  if (drive1_) drive1_->Clear();
  // Not chosen from while they fill; usable again whatever happens.
  struct TEnableAgain {
    std::array<TControl*, 2> boxes;
    ~TEnableAgain() {
      for (TControl* c : boxes)
        if (c) c->SetEnabled(true);
    }
  } enableAgain{{drive1_, drive2_}};
  for (TControl* c : enableAgain.boxes)
    if (c) c->SetEnabled(false);
  // Each step passes one root and its null, four characters for "C:\". The empty string at the end
  // stops the loop, and a failed call, with n at 0, never enters it.
  for (const wchar_t* p = buf; n && *p; p += wcslen(p) + 1) {
    const std::wstring root = p;
    if (root.empty() || UpperCase(root[0]) == L'A') continue;
    // A drive that is slow to answer keeps the window painting and answering.
    const UINT type = GetDriveTypeW(root.c_str());
    Pump();
    // Gives rows such as "[C:\]  Music". DriveRowOf and FavoriteDriveRow are handed these captions
    // to find a drive, so a change of the format reaches further than the screen.
    std::wstring row = L"[" + root.substr(0, 1) + L":\\]  ";
    if (type == DRIVE_CDROM) {
      row += L"CD-ROM";
    } else if (type == DRIVE_REMOVABLE || type == DRIVE_FIXED || type == DRIVE_REMOTE) {
      wchar_t label[64] = {};
      // When the label cannot be read the buffer stays empty, and the drive is still listed with
      // its letter alone.
      GetVolumeInformationW(root.c_str(), label, 64, nullptr, nullptr, nullptr, nullptr, 0);
      row += label;
    } else {
      // Other kinds, such as RAM disks and unknown types, are left out of both vectors.
      continue;
    }
    drives_.push_back(root.substr(0, 1) + L":\\");
    driveRows_.push_back(row);
    if (drive1_) drive1_->AddItem(row);
  }
  if (drive2_) drive2_->SetItemsCount(static_cast<int>(driveRows_.size()));
}

// Every change of folder ends here. It reads the disk, applies the mask, rebuilds files_, subs_
// and treeRows_, and sets the lists to match. The file list goes to row 0, so a caller that wants
// another row, as Refresh and LocateFile do, must select it afterwards.
void TFolderModePanel::ListFolderNow(const std::wstring& folder) {
  const std::wstring before = folder_;
  // The argument may be folder_ itself or an element of treeRows_, so it is used here and not
  // again: the rebuilding below would leave it pointing at text that is gone. The added backslash
  // lets names be joined on directly.
  folder_ = WithBackslash(folder);
  const std::vector<TFolderItem> items = ListFolder(folder_);
  files_ = MatchingFiles(items, Mask());
  subs_ = SubFolders(items);
  // The tree: the folder's ancestors down to it, then its subfolders.
  treeRows_.clear();
  // For "C:\Music\Rock\" the rows become "C:\", "C:\Music\" and "C:\Music\Rock\". The current
  // folder is then row 2 and its subfolders start at row 3.
  for (std::wstring p = folder_; !p.empty(); p = ParentFolder(p)) treeRows_.insert(treeRows_.begin(), p);
  const int current = static_cast<int>(treeRows_.size()) - 1;
  for (const TFolderItem& s : subs_) treeRows_.push_back(folder_ + s.name + L"\\");
  if (katalog1_) {
    katalog1_->SetItemsCount(static_cast<int>(treeRows_.size()));
    katalog1_->SetItemIndex(current);
  }
  if (katalog2_) {
    // Listing any folder ends the drive view. The list then has two rows more than there are
    // subfolders, for the folder itself and for "..".
    folderListDrives_ = false;
    katalog2_->SetItemsCount(static_cast<int>(subs_.size()) + 2);
    katalog2_->SetItemIndex(0);
  }
  if (file1_) {
    file1_->SetItemsCount(static_cast<int>(files_.size()));
    file1_->SetItemIndex(0);
    file1_->ShowRowNearTop(0);
    file1_->Invalidate();
  }
  if (drive1_) {
    // The drive column's change handler opens the root of the row it gets. Without this flag,
    // opening "D:\Films\" would select D: there and jump straight back to "D:\".
    syncingDrives_ = true;
    for (size_t i = 0; i < drives_.size(); ++i)
      if (!folder_.empty() && UpperCase(drives_[i][0]) == UpperCase(folder_[0])) {
        drive1_->SetItemIndex(static_cast<int>(i));
        if (drive2_) drive2_->SetItemIndex(static_cast<int>(i));
      }
    syncingDrives_ = false;
  }
  // Listing the same folder again is not a change: nothing is logged and the radio state stays.
  if (before != folder_) {
    LogWrite(L"AdvDir folder: " + before + L" -> " + folder_);
    // Any other folder than the radio folder ends the radio.
    const std::wstring radio = RadioFolder();
    if (radio_ == TRadioState::On && !SameText(folder_, radio)) radio_ = TRadioState::Off;
  }
}

// Takes a full path or a bare file name and stops at the first match, ignoring case. When nothing
// matches the selection stays where it was.
void TFolderModePanel::SelectFileRow(const std::wstring& name) {
  if (!file1_) return;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (SameText(folder_ + files_[i], name) || SameText(files_[i], name)) {
      file1_->ShowRowNearTop(static_cast<int>(i));
      return;
    }
  }
}

void TFolderModePanel::FocusFiles() {
  // The focus moves only when the playlist is visible and the window neither hidden nor minimised.
  if (file1_ && host_ && host_->PlaylistVisible() && host_->WindowUsable()) file1_->SetFocus();
}

// Brings all parts into agreement after any change of width or rows. The playlist's width is
// settled first, since the columns share it, and the realigning comes last, when the folder list
// and its splitter have their sizes.
void TFolderModePanel::Layout() {
  if (!built_) return;
  FitPlayListWidth();
  PlaceBoxes();
  // A setting of 0 or below hides the folder list and its splitter, and the files take the whole
  // column.
  const int rows = std::max(minCountItemDir_, 0);
  katalog2_->SetVisible(rows > 0);
  splitter3Top_->SetVisible(rows > 0);
  // Only ever enlarges: with 3 rows a list under 87 pixels becomes 91, while one dragged taller
  // keeps its height.
  if (rows > 0 && katalog2_->Height() < kRowHeight * rows) katalog2_->SetBounds(0, 0, pnRight_->Width(), kRowHeight * rows + 4);
  // Just below the folder rows, where its drag sizes them.
  if (rows > 0) splitter3Top_->SetBounds(0, katalog2_->Top() + katalog2_->Height() + 1, pnRight_->Width(), 4);
  pnRight_->Realign();
  pAllV_->Realign();
}

void TFolderModePanel::FitPlayListWidth() {
  if (!built_ || !host_) return;
  TPlayListFit f;
  f.Window = host_->WindowWidth();
  f.PlayList = host_->PlayListWidth();
  f.Left = pnLeft_->Width();
  f.KeepWidth = host_->PlayListKeepsWidth();
  // Tells the calculation that ToggleFoldersPanel is just changing the widths itself.
  f.Folding = folding_;
  // The namespace is needed: the bare name would mean this method and not the free function that
  // does the sum.
  host_->SetPlayListWidth(kq::FitPlayListWidth(f));
}

void TFolderModePanel::Resize() {
  if (!built_) return;
  Layout();
  file1_->Invalidate();
}

void TFolderModePanel::LoadSettings() {
  CXMLPrefs* p = host_ ? host_->Prefs() : nullptr;
  // Without preferences settingsLoaded_ stays false, so Build loads the settings later.
  if (!p) return;
  settingsLoaded_ = true;
  minCountItemDir_ = p->ReadInteger(L"PLDir.MinCountItemDir");
  ages_.On = p->ReadBool(L"PLDir.AdvDirDaysColor");
  for (int i = 0; i < 3; ++i) {
    // The stored names count from 1 and the arrays from 0: "PLDir.LastDays1" fills Days[0].
    ages_.Days[i] = p->ReadInteger(L"PLDir.LastDays" + std::to_wstring(i + 1));
    ages_.Colour[i] = static_cast<uint32_t>(p->ReadInteger(L"PLDir.Color" + std::to_wstring(i + 1)));
  }
  UserColoursOn = p->ReadBool(L"PLDir.UserAdvDirColor");
  for (size_t i = 0; i < userColours_.size(); ++i)
    userColours_[i] = static_cast<TColor>(p->ReadInteger(L"PLDir.UserColor.Color" + std::to_wstring(i + 1)));
  DriveLeft = p->ReadBool(L"PLDir.DriveLeft");
}

void TFolderModePanel::SetMinCountItemDir(int rows) {
  minCountItemDir_ = rows;
  if (!built_) return;
  // Set directly because Layout never makes the list smaller. Going from 5 rows to 2 has to take
  // it from 149 pixels down to 62.
  if (rows > 0) katalog2_->SetBounds(0, 0, pnRight_->Width(), kRowHeight * rows + 4);
  Layout();
  pnRight_->Realign();
}

void TFolderModePanel::RepaintAll() {
  if (!built_) return;
  file1_->Invalidate();
  pAll_->Invalidate();
  // Reaches the child windows as well, which invalidating the parent panel alone does not promise.
  RedrawWindow(pAll_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TFolderModePanel::RefreshColours() {
  if (!built_ || !host_) return;
  const TListColours c = host_->Colours();
  const bool user = UserColoursOn;
  // The nine user colours by role; the grid's two colours stand in for them otherwise.
  auto role = [&](int i) { return user ? userColours_[static_cast<size_t>(i - 1)] : (i == 2 || i == 4 || i == 8 ? c.Text : c.Background); };
  LogWrite(user ? L"AdvDirLoadMasColor" : L"AdvDirLoadPlayGridColor");
  for (TVirtualListBox* l : {katalog1_, katalog2_, file1_}) {
    l->Color = l == katalog1_ ? role(3) : role(5);
    l->FilesColor = l->DirsColor = l == file1_ ? c.Text : role(4);
    l->SelectedColor = c.SelBG;
    // The file list is left out, since Build gives it the value that lets its rows keep their own
    // colours when selected.
    if (l != file1_) l->FontColorUnderSelected = MakeColor(255, 255, 255);
    l->Font.Name = c.FontName;
    l->Font.Size = c.FontSize;
    l->Font.Style = l == katalog2_ ? fsBold : 0;  // the folders above the files stand out from them
    l->Invalidate();
  }
  drive2_->Color = role(1);
  drive2_->FilesColor = drive2_->DirsColor = role(2);
  drive2_->SelectedColor = c.SelBG;
  drive2_->Font.Name = c.FontName;
  drive2_->Font.Size = c.FontSize;
  drive2_->Font.Style = fsBold;
  drive2_->Invalidate();
  for (TComboBox* box : {filtr1_, drive1_}) {
    box->Color = role(1);
    box->FontColor = role(2);
    box->SelectedColor = c.SelBG;
    box->SelectedFontColor = drive2_->FontColorUnderSelected;
    box->Invalidate();
  }
  // These two lines overrule what the loop above set, so they must stay below it: grey folder rows
  // in the grid's look, the user's text colour for the files otherwise.
  if (!user) katalog2_->FilesColor = katalog2_->DirsColor = MakeColor(192, 192, 192);
  if (user) file1_->FilesColor = file1_->DirsColor = role(4);
  pAll_->Color = pAllV_->Color = pnLeft_->Color = pnRight_->Color = role(5);
  pnLeftTop_->Color = pnRightBottom_->Color = role(9);
  // The grid's look keeps the playlist's own splitter colour between the columns.
  splitter1_->Color = user ? role(6) : c.Splitter;
  for (TPanel* panel : {pAll_, pnLeft_, pnLeftTop_, pnRight_, pnRightBottom_, static_cast<TPanel*>(splitter1_)}) panel->Invalidate();
  edtGo_->Color = edtMask_->Color = role(7);
  edtGo_->FontColor = edtMask_->FontColor = role(8);
  edtGo_->Invalidate();
  edtMask_->Invalidate();
  pnButton_->Color = role(9);
  pnButton_->Invalidate();
  // This button exists only when the preferences asked for it at building time.
  if (pnButtonD_) {
    pnButtonD_->Color = role(9);
    pnButtonD_->Invalidate();
  }
}

// The order counts. The fonts set the heights of the edits and boxes, PlaceStrip and PlaceBoxes
// read those heights, and the colours come last. An edit is made twice as high as its font size,
// so size 9 gives 18 pixels.
void TFolderModePanel::ApplyFonts() {
  if (!built_ || !host_) return;
  const TListColours c = host_->Colours();
  boxFont_.Name = c.FontName;
  boxFont_.Size = c.FontSize;
  editFont_.Name = c.FontName;  // the edits keep their own size
  for (TComboBox* box : {filtr1_, drive1_}) box->SetFont(boxFont_.Handle());
  for (TEdit* e : {static_cast<TEdit*>(edtGo_), static_cast<TEdit*>(edtMask_)}) {
    e->SetFont(editFont_.Handle());
    e->SetBounds(e->Left(), e->Top(), e->Width(), editFont_.Size * 2);
  }
  PlaceStrip();
  PlaceBoxes();
  RefreshColours();
}

// The path strip as high as the search edit and 4 more, its buttons and edits
// centred in it.
void TFolderModePanel::PlaceStrip() {
  // An edit of 18 pixels gives a strip of 22: the edits sit at 2, and a button 20 high at (22 -
  // 20) / 2 = 1. A button higher than the strip starts at 0.
  const int h = edtGo_->Height() + 4;
  pnRightBottom_->SetBounds(0, pnRight_->Height() - h, pnRight_->Width(), h);
  for (TControl* b : {static_cast<TControl*>(pnButton_), static_cast<TControl*>(pnButtonD_)})
    if (b) b->SetBounds(b->Left(), std::max((h - b->Height()) / 2, 0), b->Width(), b->Height());
  for (TControl* e : {static_cast<TControl*>(edtGo_), static_cast<TControl*>(edtMask_)})
    e->SetBounds(e->Left(), 2, e->Width(), e->Height());
  pnRight_->Realign();
}

void TFolderModePanel::Build() {
  // buildStarted_ is tested as well as built_ because FillDrives runs messages halfway through,
  // and one of them could ask for the panel again.
  if (built_ || buildStarted_ || !host_) return;
  TPanel* parent = host_->PlayListPanel();
  CXMLPrefs* p = host_->Prefs();
  // Leaves before buildStarted_ is set, so a call that came too early can be repeated.
  if (!parent || !p) return;
  buildStarted_ = true;
  syncPL_ = p->ReadBool(L"PLDir.SyncPL");
  nextFolder_ = p->ReadBool(L"PLDir.NextFolder");
  if (!settingsLoaded_) LoadSettings();
  masks_.Video = SupportedExtGroups[2].Masks;
  masks_.Audio = SupportedExtGroups[3].Masks;
  masks_.Playlists = SupportedExtGroups[4].Masks;

  // The panel repaints under every column drag: no flicker through it.
  parent->DoubleBuffered = true;
  const TRect area = parent->ClientRect();
  pAll_ = parent->Own(new TPanel);
  pAll_->Create(*parent, {area, TAlign::Client, L"", false, true});
  pAll_->Name = L"pAll";
  // Hidden until built: messages run while the drives are asked, and a half
  // built panel must not take clicks or keys.
  pAll_->Hide();
  pAllV_ = pAll_->Own(new TPanel);
  pAllV_->Create(*pAll_, {Bounds(0, 0, area.Width(), area.Height()), TAlign::Client, L"", false, true});
  pAllV_->Name = L"pAllV";
  // The drive column comes first so that the left-aligned columns keep
  // their order: drives, splitter, folders, splitter, files. Never sized,
  // it starts closed: its splitter opens it.
  int driveW = std::max(p->ReadInteger(L"PLDir.PnLeftDriveW"), 0);
  if (driveW + 1 >= area.Width()) driveW = std::max(area.Width() - 1, 0);
  pnLeftDrive_ = pAllV_->Own(new TPanel);
  pnLeftDrive_->Create(*pAllV_, {Bounds(0, 0, driveW, area.Height()), TAlign::Left, L"", false, true});
  pnLeftDrive_->Name = L"pnLeftDrive";
  drive2_ = pnLeftDrive_->Own(new TVirtualListBox);
  drive2_->Create(*pnLeftDrive_, Bounds(0, 0, driveW, area.Height()), kRowHeight);
  drive2_->SetAlign(TAlign::Client);
  drive2_->Name = L"Drive2";
  // The narrow column shows the letters; the drive box above the tree has the labels.
  drive2_->OnGetItem = [this](int i, std::wstring& text, TColor&) {
    // Turns "C:\" into "C:".
    if (i >= 0 && i < static_cast<int>(drives_.size())) text = drives_[static_cast<size_t>(i)].substr(0, 2);
  };
  drive2_->OnItemIndexChange = [this](TControl&) {
    const int i = drive2_->ItemIndex();
    // Rows picked by the program only show where the user is and must not open the drive.
    if (syncingDrives_ || i < 0 || i >= static_cast<int>(drives_.size())) return;
    if (DirExists(drives_[static_cast<size_t>(i)])) ListFolderNow(drives_[static_cast<size_t>(i)]);
  };
  splitter2_ = pAllV_->Own(new TSplitter);
  splitter2_->Create(*pAllV_, TAlign::Left, 4);
  splitter2_->MinSize = 1;
  splitter2_->Name = L"Splitter2";
  splitter2_->Color = host_->Colours().Splitter;
  splitter2_->OnMoved = [this](TControl&) {
    // Keeps the folder column at one pixel or more when the drive splitter is dragged over it.
    if (pnLeft_->Width() < 1) pnLeft_->SetBounds(0, 0, 1, pnLeft_->Height());
    Layout();
  };
  // Both parts are created even when switched off, so ShowDriveColumn only has to show them.
  pnLeftDrive_->SetVisible(DriveLeft);
  splitter2_->SetVisible(DriveLeft);
  pnLeft_ = pAllV_->Own(new TPanel);
  int leftW = p->ReadInteger(L"PLDir.PnLeftW");
  if (leftW + 1 >= area.Width()) leftW = area.Width() - 1;
  pnLeft_->Create(*pAllV_, {Bounds(0, 0, std::max(leftW, 1), area.Height()), TAlign::Left, L"", false, true});
  pnLeft_->Name = L"pnLeft";
  splitter1_ = pAllV_->Own(new TSplitter);
  splitter1_->Create(*pAllV_, TAlign::Left, 4);
  splitter1_->MinSize = 1;
  splitter1_->Name = L"Splitter1";
  splitter1_->OnMoved = [this](TControl&) { Layout(); };
  pnRight_ = pAllV_->Own(new TPanel);
  pnRight_->Create(*pAllV_, {Bounds(leftW + 4, 0, area.Width() - leftW - 4, area.Height()), TAlign::Client, L"", false, true});
  pnRight_->Name = L"pnRight";

  pnLeftTop_ = pnLeft_->Own(new TPanel);
  pnLeftTop_->Create(*pnLeft_, {Bounds(0, 0, leftW, 58), TAlign::Top, L"", false, true});
  pnLeftTop_->Name = L"pnLeftTop";
  filtr1_ = pnLeftTop_->Own(new TComboBox);
  // The order of these texts is part of the logic. The index goes to AdvDirFilterMask and is
  // stored in the preferences, and entry 0 is the one that works together with the name edit.
  filtr1_->Create(*pnLeftTop_, {Bounds(0, 0, leftW - 1, kFilterDropH), false,
                                {host_->Text(L"PLDir.AllFileFormats"), host_->Text(L"Forms.OpenDialog.SupportedExtensions2"),
                                 host_->Text(L"Forms.OpenDialog.SupportedExtensions3"),
                                 host_->Text(L"Forms.OpenDialog.SupportedExtensions1"),
                                 host_->Text(L"Forms.OpenDialog.SupportedExtensions0")},
                                kRowHeight});
  filtr1_->Name = L"Filtr1";
  filtr1_->OnChange = [this](TControl&) { FilterChange(filtr1_->ItemIndex()); };
  drive1_ = pnLeftTop_->Own(new TComboBox);
  drive1_->Create(*pnLeftTop_, {Bounds(0, 30, leftW - 1, kDriveDropH), false, {}, kRowHeight});
  drive1_->Name = L"Drive1";
  filtr1_->PopupMenu = drive1_->PopupMenu = host_->ContextMenu();
  drive1_->OnChange = [this](TControl&) {
    const int i = drive1_->ItemIndex();
    if (i >= 0 && i < static_cast<int>(drives_.size()) && DirExists(drives_[static_cast<size_t>(i)]))
      ListFolderNow(drives_[static_cast<size_t>(i)]);
  };
  auto* tree = pnLeft_->Own(new TFolderTreeBox);
  katalog1_ = tree;
  katalog1_->Create(*pnLeft_, Bounds(0, 58, leftW, area.Height() - 58), kRowHeight);
  katalog1_->SetAlign(TAlign::Client);
  katalog1_->Name = L"Katalog1";
  katalog1_->PageKeys = false;
  // Counts the parents above a row: 0 for "C:\", 2 for "C:\Music\Rock\". A row outside the tree
  // gets 0.
  tree->DepthOf = [this](int i) {
    int depth = 0;
    if (i >= 0 && i < static_cast<int>(treeRows_.size()))
      for (std::wstring q = ParentFolder(treeRows_[static_cast<size_t>(i)]); !q.empty(); q = ParentFolder(q)) ++depth;
    return depth;
  };
  tree->PictureOf = [this](int i) {
    const std::wstring& row = treeRows_[static_cast<size_t>(i)];
    if (SameText(row, folder_)) return TFolderTreeBox::Current;
    // A row is above the current folder when the folder's path begins with it. Both end in a
    // backslash, so "C:\Mus\" is not taken for a parent of "C:\Music\".
    return folder_.size() > row.size() && SameText(folder_.substr(0, row.size()), row) ? TFolderTreeBox::Opened
                                                                                       : TFolderTreeBox::Closed;
  };
  katalog1_->OnGetItem = [this, tree](int i, std::wstring& text, TColor&) {
    if (i < 0 || i >= static_cast<int>(treeRows_.size())) return;
    const std::wstring& row = treeRows_[static_cast<size_t>(i)];
    // A drive root has three characters and is shown whole. Other rows lose the final backslash
    // first, because the file name after it would be empty.
    std::wstring name = row.size() <= 3 ? row : ExtractFileName(row.substr(0, row.size() - 1));
    text = std::wstring(static_cast<size_t>(tree->DepthOf(i) * 2 + tree->GapBlanks()), L' ') + name;
  };
  katalog1_->OnDblClick = [this](TControl&) { TreeEnter(); };

  pnRightBottom_ = pnRight_->Own(new TPanel);
  pnRightBottom_->Create(*pnRight_, {Bounds(0, area.Height() - 20, area.Width(), 20), TAlign::Bottom, L"", false, true});
  pnRightBottom_->Name = L"pnRightBottom";
  // A middle click on the strip or its edits folds the folder column away or back.
  pnRightBottom_->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::Middle) ToggleFoldersPanel();
  };
  // The text, colour and size are copied into the paint handler, since it runs long after this
  // call has returned.
  auto button = [this](const std::wstring& name, int left, const std::wstring& text, TColor colour, int size) {
    auto* b = pnRightBottom_->Own(new TPanel);
    b->Create(*pnRightBottom_, {Bounds(left, 0, 20, 20), TAlign::None, L"", false, true});
    b->Name = name;
    b->Color = MakeColor(192, 192, 192);
    b->OnPaint = [b, text, colour, size](TControl&, TCanvas& canvas) {
      canvas.Font.Style = fsBold;
      canvas.Font.Size = size;
      canvas.Font.Color = colour;
      TRect r = b->ClientRect();
      canvas.SetTransparentText(true);
      canvas.DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    return b;
  };
  pnButton_ = button(L"pnButton", 3, L"...", clBlack, 8);
  // Replaces the handler the helper has just set, so that the dots follow the edit's text colour.
  // The edit is created further down, hence the test for null.
  pnButton_->OnPaint = [this](TControl&, TCanvas& canvas) {
    canvas.Font.Style = fsBold;
    canvas.Font.Color = edtGo_ && edtGo_->FontColor ? *edtGo_->FontColor : clBlack;
    TRect r = pnButton_->ClientRect();
    canvas.SetTransparentText(true);
    canvas.DrawText(L"...", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  // The right button reaches the same menu through the main window's own handler.
  pnButton_->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::Right) return;
    POINT at{};
    GetCursorPos(&at);
    if (TPopupMenu* menu = host_->ContextMenu()) menu->Popup(at.x, at.y, pnButton_);
  };
  if (p->ReadBool(L"PLDir.ShowDelBut")) {
    // Beside the menu button, where a narrow file column still shows it.
    pnButtonD_ = button(L"pnButtonD", 25, L"-", MakeColor(255, 0, 0), 12);
    pnButtonD_->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b == TMouseButton::Left) host_->Command(259);
    };
  }
  edtGo_ = pnRightBottom_->Own(new TStripEdit);
  // Room for the second button, which ends at 45: the edits move from 25 and 95 to 47 and 117.
  const int shift = pnButtonD_ ? 22 : 0;
  edtGo_->Create(*pnRightBottom_, {Bounds(25 + shift, 2, 66, 16), L""});
  edtGo_->Name = L"edtGo";
  edtGo_->Hint = host_->Text(L"PLDir.Go.Hint");
  edtGo_->OnChange = [this](TControl&) {
    const int row = TypeAheadRow(files_, edtGo_->Text());
    // A negative row means no name fits, and the selection then stays.
    if (row >= 0) file1_->ShowRowNearTop(row);
  };
  edtMask_ = pnRightBottom_->Own(new TStripEdit);
  edtMask_->Create(*pnRightBottom_, {Bounds(95 + shift, 2, 62, 16), L""});
  edtMask_->Name = L"edtMask";
  edtMask_->Hint = host_->Text(L"PLDir.Mask.Hint");
  edtMask_->OnChange = [this](TControl&) {
    // The mask must be made before the listing uses it. Refresh tries to keep the selected file,
    // and the line after it then goes to the first match instead.
    fileMask_ = PrefixedMask();
    Refresh();
    if (file1_->ItemsCount() > 0) file1_->SetItemIndex(0);
  };
  edtTmp_ = pnRightBottom_->Own(new TEdit);
  // Lies far below the strip, out of sight, and only holds the focus for KeepKeyFromFiles.
  edtTmp_->Create(*pnRightBottom_, {Bounds(0, 1000, 1, 1), L""});
  edtTmp_->Name = L"edtTmp";
  for (TStripEdit* e : {edtGo_, edtMask_}) {
    e->OnMiddle = [this] { ToggleFoldersPanel(); };
    e->OnKeyDown = [this, e](TControl&, WORD& key, TShiftState) {
      // The first Escape empties the edit and a second one, on the empty edit, returns to the
      // files. Setting the key to 0 marks it as dealt with.
      if (key != VK_ESCAPE) return;
      if (!e->Text().empty()) e->SetText(L"");
      else FocusFiles();
      key = 0;
    };
  }

  katalog2_ = pnRight_->Own(new TVirtualListBox);
  katalog2_->Create(*pnRight_, Bounds(0, 0, area.Width(), kRowHeight * std::max(minCountItemDir_, 1) + 4), kRowHeight);
  katalog2_->SetAlign(TAlign::Top);
  katalog2_->Name = L"Katalog2";
  katalog2_->OnGetItem = [this](int i, std::wstring& text, TColor&) {
    // One list serves two views. Among the folders row 0 is the folder itself, row 1 is ".." and
    // row 4 is subs_[2]; among the drives the row is the index into driveRows_. FolderListEnter
    // reads the rows by the same scheme.
    if (folderListDrives_) {
      if (i >= 0 && i < static_cast<int>(driveRows_.size())) text = driveRows_[static_cast<size_t>(i)];
    } else if (i == 0) text = folder_;
    else if (i == 1) text = L"..";
    else if (i - 2 < static_cast<int>(subs_.size())) text = L"[" + subs_[static_cast<size_t>(i - 2)].name + L"]";
  };
  katalog2_->OnDblClick = [this](TControl&) { FolderListEnter(); };
  // A click opens the folder list to half the file column; one on the files folds it again.
  katalog2_->OnMouseDown = [this](TControl&, TMouseButton, TShiftState, int, int) { GrowFolderList(true); };
  splitter3Top_ = pnRight_->Own(new TSplitter);
  splitter3Top_->Create(*pnRight_, TAlign::Top, 4);
  splitter3Top_->MinSize = 1;
  splitter3Top_->Name = L"Splitter3Top";
  splitter3Top_->Color = host_->Colours().Splitter;
  file1_ = pnRight_->Own(new TVirtualListBox);
  file1_->Create(*pnRight_, Bounds(0, kRowHeight + 4, area.Width(), area.Height() - 80), kRowHeight);
  file1_->SetAlign(TAlign::Client);
  file1_->Name = L"File1";
  // Home, End and Enter leave the row; a command bound to the key still runs
  // (the play-selected key plays the file, as a double click does).
  file1_->PageKeys = file1_->HomeEndKeys = file1_->EnterKey = false;
  file1_->OnGetItem = [this](int i, std::wstring& text, TColor& colour) {
    if (i < 0 || i >= static_cast<int>(files_.size())) return;
    text = files_[static_cast<size_t>(i)];
    const std::wstring full = folder_ + text;
    const TListColours c = host_->Colours();
    // The colour is settled in steps, and the last that applies wins: plain text, audio, age, then
    // playing.
    TColor base = c.Text;
    if (MatchesMask(text, masks_.Audio) && !masks_.Audio.empty()) base = c.Audio;
    // The age costs a disk access for each row asked for, so it is fetched only when age colours
    // are on and the first limit is above 0.
    base = AgeColour(ages_, ages_.On && ages_.Days[0] > 0 ? AgeInDays(full) : 0, base);
    // The played file, or any file of the playing entry's name.
    TPlayList* pl = host_->List();
    // Without an entry at the play position nothing is marked as playing, even if played_ still
    // holds a name.
    if (pl && pl->Count() > 0 && pl->GetPlayPos() >= 0) {
      const TPlayEntry* e = pl->GetPlayingEntry();
      if (SameText(full, played_) || (e && SameText(text, e->FileName))) base = c.Playing;
    }
    colour = base;
  };
  file1_->OnDblClick = [this](TControl&) { PlaySelected(); };
  file1_->OnMouseDown = [this](TControl&, TMouseButton, TShiftState, int, int) { GrowFolderList(false); };
  for (TVirtualListBox* l : {katalog1_, katalog2_, file1_}) {
    // Shared by the three lists. A key set to 0 is used up here; any other goes on to its usual
    // handling.
    l->OnKeyDown = [this](TControl& who, WORD& key, TShiftState) {
      if (key == VK_BACK) {
        // The folder list's ".." row, as if chosen there (at a drive root it lists the drives).
        if (folderListDrives_) return;
        katalog2_->SetItemIndex(1);
        FolderListEnter();
        key = 0;
      } else if (key == VK_F5) {
        RefreshAndSelectPlaying();
        key = 0;
      } else if (key == VK_TAB) {
        (&who == file1_ ? static_cast<TControl*>(katalog2_) : file1_)->SetFocus();
        key = 0;
      }
    };
  }

  // Plain list rows: no sign line, the wheel moves the selection, the
  // focused row framed, File1's rows keep their colours when selected.
  for (TVirtualListBox* l : {drive2_, katalog1_, katalog2_, file1_}) {
    l->ShowSign = false;
    l->WheelScroll = false;
    l->FocusFrame = true;
    l->AnyButtonSelects = false;  // the right button is the main window's mouse action, on the row chosen before
    l->SetItemsCount(0);
  }
  file1_->FontColorUnderSelected = TVirtualListBox::kNoRowColour;

  // Hints name the row under the mouse; Alt with the left button drags the window.
  for (TVirtualListBox* l : {drive2_, katalog1_, katalog2_, file1_}) {
    // The handler set above is kept and called from the new one. This loop must therefore come
    // after those assignments: a handler assigned later would drop the grid's press and the
    // dragging of the window.
    const auto down = l->OnMouseDown;
    l->OnMouseDown = [this, down, l](TControl& who, TMouseButton b, TShiftState st, int x, int y) {
      host_->GridPress(GridButton(b), (st & ssLeft) != 0);
      // The key may have gone down while another window had the keyboard.
      const bool alt = (st & ssAlt) || GetAsyncKeyState(VK_MENU) < 0;
      if (b == TMouseButton::Left && alt) {
        // The window follows the mouse until the release.
        movingWindow_ = true;
        // With the capture the moves and the release still arrive once the mouse has left the
        // list.
        SetCapture(l->Handle());
        host_->DragStart();
        LogWrite(L"AdvDir: the window follows the mouse");
        return;
      }
      if (down) down(who, b, st, x, y);
    };
    l->OnMouseUp = [this, l](TControl&, TMouseButton b, TShiftState st, int, int) {
      // The drive column shares only the grid's press.
      if (l != drive2_) host_->GridRelease(GridButton(b), (st & ssLeft) != 0);
      if (!movingWindow_) return;
      host_->DragMove();  // where the button was let go, though moves were merged away
      movingWindow_ = false;
      ReleaseCapture();
    };
    l->OnMouseMove = [this, l](TControl&, TShiftState st, int x, int y) {
      host_->HideMouseZone();
      if (movingWindow_ && (st & ssLeft)) {
        host_->DragMove();
        return;
      }
      std::wstring hint;
      if (host_->ShowHintPL() && (l == file1_ || l == katalog1_)) {
        const int row = l->RowAt(x, y);
        if (row >= 0 && l == file1_ && row < static_cast<int>(files_.size())) hint = folder_ + files_[static_cast<size_t>(row)];
        if (row >= 0 && l == katalog1_ && l->OnGetItem) {
          TColor unused = TVirtualListBox::kNoRowColour;
          l->OnGetItem(row, hint, unused);
          // A text of blanks alone finds no other character, and the erasing then empties it.
          hint.erase(0, hint.find_first_not_of(L' '));  // the indent and the picture's room
        }
      }
      // Moving within one row changes nothing and lets a visible hint stand; only another row
      // cancels it.
      if (hint == l->Hint) return;
      Application().CancelHint();
      l->Hint = hint;
    };
  }

  // Must come before the first listing, which looks for the folder's drive among these rows.
  FillDrives();
  // The file selected when the mode was last closed becomes the playlist's
  // one entry, at the play position without playing: the panel opens there.
  const std::wstring lastFile = p->ReadString(L"PLDir.LastOpenFile");
  if (TPlayList* pl = host_->List(); pl && !lastFile.empty() && FileExists(lastFile)) {
    const TSpareHold spareHold;
    pl->Clear();
    std::vector<std::wstring> one{lastFile};
    pl->AddList(&one, -1);
    const int i = pl->GetEntryIndex(lastFile, false);
    if (i >= 0) pl->SetPlayPos(i);
  }
  // Set here and not at the end: the steps below, from ApplyFonts to Layout, return at once while
  // it is false. It also comes after FillDrives, whose messages must find the panel unfinished.
  built_ = true;
  ApplyFonts();
  // The start folder: the playing entry's, else the selected row's, else the last one.
  std::wstring start, startFile;
  if (TPlayList* pl = host_->List()) {
    TPlayEntry* e = pl->GetEntryByIndex(pl->GetPlayPos());
    if (!e) e = pl->GetEntryByIndex(host_->GridRow());
    if (e) startFile = e->PathFileName;
  }
  // An address with "://" has no folder on disk, so the file stored last time is used in its
  // place.
  if (startFile.empty() || startFile.find(L"://") != std::wstring::npos) startFile = p->ReadString(L"PLDir.LastOpenFile");
  start = ExtractFilePath(startFile);
  // Each choice must exist on disk. After the file's folder and the stored folder only "C:\" is
  // left, and that is taken without a test.
  if (start.empty() || !DirExists(start)) start = p->ReadString(L"PLDir.LastOpenDir");
  if (start.empty() || !DirExists(start)) start = L"C:\\";
  // Filter, mask and name edit are set before the first listing, so that it already shows the
  // right files.
  filtr1_->SetItemIndex(ClampFilterIndex(p->ReadString(L"PLDir.Filtr"), filtr1_->Count()));
  fileMask_ = AdvDirFilterMask(filtr1_->ItemIndex(), masks_);
  edtMask_->SetVisible(filtr1_->ItemIndex() == 0);
  ListFolderNow(start);
  if (!startFile.empty()) SelectFileRow(startFile);
  pAll_->Show();
  pAll_->BringToFront();
  Layout();
}

void TFolderModePanel::Show() {
  if (!built_ || !host_) return;
  Refresh();
  host_->ShowPlaylistParts(false);
  pAll_->Show();
  pAll_->BringToFront();
  Layout();
  // In step with the playlist: the loaded file, else the grid's chosen entry.
  if (TPlayList* pl = host_->List(); syncPL_ && pl && pl->Count() > 0) {
    std::wstring file = host_->LoadedFileName();
    if (file.empty())
      if (const TPlayEntry* e = pl->GetEntryByIndex(host_->GridRow())) file = e->PathFileName;
    // Only a file on disk is located; addresses and files since deleted leave the last folder on
    // show.
    if (!file.empty() && FileExists(file)) LocateFile(file);
  }
  if (CXMLPrefs* p = host_->Prefs(); p && p->ReadBool(L"PlayList.FocusPL")) FocusFiles();
  file1_->Invalidate();
}

void TFolderModePanel::Refresh() {
  if (!built_) return;
  // Name and row are both noted first, because the listing sets the selection back to row 0.
  const std::wstring name = SelectedFile();
  const int row = file1_->ItemIndex();
  ListFolderNow(folder_);
  // The same file, else the same row (the file went): one row below the top.
  int pick = -1;
  for (size_t i = 0; i < files_.size() && pick < 0; ++i)
    if (SameText(folder_ + files_[i], name)) pick = static_cast<int>(i);
  // If row 5 of 10 has gone, 9 files are left and row 5 now holds the next one. If it was the last
  // row, 9, there is no such row any more and row 0 stays selected.
  if (pick < 0 && row > 0 && row < static_cast<int>(files_.size())) pick = row;
  if (pick >= 0) file1_->ShowRowNearTop(pick);
}

void TFolderModePanel::SelectPlaying() {
  const std::wstring loaded = host_ ? host_->LoadedFileName() : std::wstring();
  // Acts only when the loaded file lies in the folder on show. It never changes the folder, unlike
  // LocateFile.
  if (loaded.empty() || !SameText(ExtractFilePath(loaded), folder_)) return;
  for (size_t i = 0; i < files_.size(); ++i)
    if (SameText(folder_ + files_[i], loaded)) {
      file1_->ShowRowNearTop(static_cast<int>(i));
      return;
    }
}

void TFolderModePanel::RefreshAndSelectPlaying() {
  if (!built_) return;
  Refresh();
  SelectPlaying();
}

// Does nothing while the playlist is external or a file is being opened. `forced` matters only
// with the playlist hidden: it lets the mode be switched off without bringing the playlist up
// first.
void TFolderModePanel::Toggle(bool on, bool forced) {
  if (!host_ || host_->PlaylistExternal() || host_->OpeningFile()) return;
  CXMLPrefs* p = host_->Prefs();
  TPlayList* pl = host_->List();
  if (!p || !pl) return;
  if (!host_->PlaylistVisible() && (on || !forced)) {
    host_->Command(206);
    // With the mode already on, showing the hidden playlist was all this call had to do.
    if (On()) return;
  }
  // The flag and the panel must both agree before the call counts as done already. The flag can be
  // on with no panel built, and then the panel must still be made.
  if (on == On() && (on ? built_ && Shown() : !Shown())) return;
  host_->AdvDirFlag() = on;
  host_->AdvDirFlagChanged();
  p->WriteBool(L"PLDir.AdvDir", on);
  const std::wstring park = WithBackslash(host_->PrefsDir()) + kParkFile;
  if (!on) {
    if (radio_ == TRadioState::On) radio_ = TRadioState::Off;
    const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
    pl->Clear();
    if (FileExists(park)) pl->AddFromKQP(park);
    // The old row is kept only if the list read back still reaches that far. It is checked before
    // the collected files are added, as they come after the user's own entries.
    int row = savedGridRow_ >= 0 && savedGridRow_ < pl->Count() ? savedGridRow_ : -1;
    if (!collected_.empty()) {
      pl->AddList(&collected_, -1);
      collected_.clear();
    }
    // In step with the playlist, the loaded file, or else the one selected here, takes the place
    // of the remembered row if the list has it.
    if (syncPL_) {
      const std::wstring loaded = host_->LoadedFileName();
      const int i = pl->GetEntryIndex(loaded.empty() ? SelectedFile() : loaded, false);
      if (i >= 0) {
        pl->SetPlayPos(i);
        row = i;
      }
    }
    if (pAll_) pAll_->Hide();
    host_->ShowPlaylistParts(true);
    // Once shown: showing the grid again puts its cursor on the play position.
    if (row >= 0) host_->SelectGridRow(row);
    LogWrite(L"AdvDir off");
  } else {
    // Noted before the list is cleared further down; used again when the mode is switched off.
    savedGridRow_ = host_->GridRow();
    // The whole list is parked; the writer keeps it even with erase-on-exit.
    parking_ = true;
    pl->SaveToKQP(park, true);
    parking_ = false;
    // Cleared only once shown: the start folder comes from the playing or selected entry.
    if (built_) {
      Refresh();
      Show();
    } else {
      Build();
      Show();
    }
    pl->Clear();
    const std::wstring loaded = host_->LoadedFileName();
    // The loaded file becomes the one entry, so Step has a place to start from. Only the play
    // position is set; nothing is started.
    if (!loaded.empty()) {
      std::vector<std::wstring> one{loaded};
      pl->AddList(&one, -1);
      const int i = pl->GetEntryIndex(loaded, false);
      if (i >= 0) pl->SetPlayPos(i);
    }
    FocusFiles();
    LogWrite(L"AdvDir on: " + folder_);
  }
  host_->RefreshCaption();
}

// The folder column gives the drive column its room, so the files keep theirs.
void TFolderModePanel::ShowDriveColumn(bool on) {
  DriveLeft = on;
  if (!built_ || pnLeftDrive_->Visible() == on) return;
  const int room = pnLeftDrive_->Width() + 4;
  // With a tree of 200 and a drive column of 60, switching on leaves the tree 200 - 64 = 136, and
  // switching off gives back 200. The tree never goes below 20 this way.
  const int left = on ? std::max(pnLeft_->Width() - room, 20) : pnLeft_->Width() + room;
  pnLeftDrive_->SetVisible(on);
  splitter2_->SetVisible(on);
  pnLeft_->SetBounds(0, 0, left, pnLeft_->Height());
  pAllV_->Realign();
  Layout();
}

void TFolderModePanel::StoreState() {
  CXMLPrefs* p = host_ ? host_->Prefs() : nullptr;
  if (!p || !built_) return;
  p->WriteBool(L"PLDir.DriveLeft", DriveLeft);
  p->WriteInteger(L"PLDir.PnLeftDriveW", pnLeftDrive_->Width());
  p->WriteString(L"PLDir.LastOpenDir", folder_);
  p->WriteString(L"PLDir.LastOpenFile", SelectedFile());
  p->WriteString(L"PLDir.Filtr", std::to_wstring(filtr1_->ItemIndex()));
  // Closed in the radio folder: its selected station is the one the radio starts with next.
  const std::wstring radio = RadioFolder();
  if (!radio.empty() && SameText(folder_, radio) && !SelectedFile().empty())
    p->WriteString(L"Radio.Play.LastPlayRadio", SelectedFile());
  // A width below 20 means the column is folded, as in ToggleFoldersPanel, so the last open width
  // stays stored.
  if (pnLeft_->Width() >= 20) p->WriteInteger(L"PLDir.PnLeftW", pnLeft_->Width());
}

void TFolderModePanel::Close() {
  if (!built_) return;
  // Reads the widths, the filter and the selection from the controls, so it must run before they
  // are freed.
  StoreState();
  // The last-run playlist was saved before: it keeps the mode's entry, KQ.dir the user's list.
  if (TPlayList* pl = host_->List()) pl->Clear();
  host_->ShowPlaylistParts(true);
  if (TPanel* parent = host_->PlayListPanel()) parent->FreeOwned(pAll_);
  pAll_ = pAllV_ = nullptr;
  edtTmp_ = nullptr;
  katalog1_ = katalog2_ = file1_ = drive2_ = nullptr;
  pnLeftDrive_ = nullptr;
  splitter2_ = splitter3Top_ = nullptr;
  filtr1_ = drive1_ = nullptr;
  edtGo_ = edtMask_ = nullptr;
  pnButton_ = pnButtonD_ = nullptr;
  built_ = false;
}

void TFolderModePanel::PlayFile(const std::wstring& file) {
  TPlayList* pl = host_->List();
  if (!pl || file.empty()) return;
  // Keeps the chosen file itself even where the playlist receives only the addresses inside it.
  // ListStep walks on from it, and RadioOnOff uses it to find the way back.
  chosen_ = file;
  bool flagVP = false;
  if (host_->TakeOneAdd(flagVP)) LogWrite(L"AdvDir: one-shot add taken");
  const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
  pl->Clear();
  std::vector<std::wstring> one{file};
  pl->AddList(&one, 1);
  int i = pl->GetEntryIndex(file, false);
  // A station or playlist file adds the addresses it holds: the first of them plays.
  if (i < 0 && pl->Count() > 0) i = 0;
  played_ = file;
  // ForgetPlayed is ignored while this flag is set, so starting the file does not wipe the name
  // just stored. The old value is put back instead of false, because playing may lead here again
  // from inside.
  const bool starting = starting_;
  starting_ = true;
  if (i >= 0) pl->PlayEntry(i, -1, true);
  starting_ = starting;
  // Playing lays the window out again, the playlist's bars with it: they stay hidden here.
  host_->ShowPlaylistParts(false);
  // Lists the folder again only if the file is not already the selected one.
  if (!SameText(SelectedFile(), file)) LocateFile(file);
  const std::wstring radio = RadioFolder();
  if (!radio.empty() && SameText(ExtractFilePath(file), radio))
    if (CXMLPrefs* p = host_->Prefs()) p->WriteString(L"Radio.Play.LastPlayRadio", file);
  if (file1_) file1_->Invalidate();
}

void TFolderModePanel::PlaySelected() {
  if (!built_) return;
  const std::wstring file = SelectedFile();
  if (file.empty()) return;
  const std::wstring ext = LowerCase(ExtractFileExt(file));
  if (ext == L".png" || ext == L".bmp" || ext == L".jpg") {
    // Choosing the same picture a second time hands over an empty path in place of it. The
    // playlist is not touched by either choice.
    cover_ = SameText(cover_, file) ? std::wstring() : file;
    host_->LoadCover(cover_);
    return;
  }
  // The path was copied beforehand, so messages that list another folder here do not change what
  // gets played.
  Pump();
  PlayFile(file);
}

void TFolderModePanel::Step(TWalkMode mode) {
  static const wchar_t* const kModes[] = {L"next", L"done", L"prev", L""};
  // The names follow the order of TWalkMode, and the fourth has no text.
  LogWrite(std::wstring(L"AdvDirStep(") + kModes[static_cast<int>(mode)] + L")");
  if (!built_ || !host_) return;
  TPlayList* pl = host_->List();
  if (!pl) return;
  // Gives up when there is nothing to go on from: an empty playlist without marked folders, or a
  // folder without files while neither the next folder nor marked folders may be used.
  if ((pl->Count() == 0 && Marked.empty()) || (files_.empty() && !nextFolder_ && Marked.empty())) return;
  // Comes before shuffle and marked folders, so repeating one file overrules both.
  if (host_->RepeatOneFile()) {
    host_->Replay();
    return;
  }
  // Files added or deleted since the last listing are taken into account before a choice is made.
  Refresh();
  std::wstring file;
  if (host_->Shuffle() || !Marked.empty()) {
    // Draws a marked folder up to ten times until one shows files. A folder that is gone is not
    // listed, and the files already on show then end the search.
    for (int tries = 0; !Marked.empty() && tries < 10; ++tries) {
      const std::wstring& f = Marked[static_cast<size_t>(RandomBelow(static_cast<int>(Marked.size())))];
      if (DirExists(f)) ListFolderNow(f);
      if (!files_.empty()) break;
    }
    const int row = RandomRow(static_cast<int>(files_.size()), file1_->ItemIndex(), RandomBelow);
    if (row < 0) return;
    file = folder_ + files_[static_cast<size_t>(row)];
  } else {
    std::wstring current = played_;
    // The playlist's first entry, where there is one, is preferred to the remembered name.
    if (pl->Count() > 0 && pl->Entries.At(0)) current = pl->Entries.At(0)->PathFileName;
    TWalkOptions opt;
    opt.Mask = Mask();
    opt.Repeat = host_->Repeat();
    opt.NextFolder = nextFolder_;
    opt.Played = played_;
    TWalkChoice c = WalkStep(DiskFolders(), folder_, current, mode, opt);
    if (c.PowerOff) {
      host_->PowerOffAction();
      return;
    }
    // A station's addresses name no row: walk them, then go on from the chosen file.
    if (c.NoRow) c = ListStep(DiskFolders(), folder_, chosen_, pl->Count(), pl->GetPlayPos(), mode, opt);
    if (c.Entry >= 0) {
      // An address already in the list is played in place. PlayFile would clear the list and with
      // it the other addresses.
      pl->PlayEntry(c.Entry, -1, true);
      host_->ShowPlaylistParts(false);
      return;
    }
    file = c.File;
  }
  if (file.empty()) return;
  const std::wstring folder = ExtractFilePath(file);
  // Refresh has just read the present folder, so only a different one is listed here.
  if (!SameText(folder, folder_)) ListFolderNow(folder);
  SelectFileRow(file);
  PlayFile(file);
  Pump();
}

void TFolderModePanel::SetDirectory(const std::wstring& folder) {
  if (!built_) return;
  // Empty text means "C:\". A folder that does not exist leads to the first drive found, and
  // without any drive the view stays.
  if (folder.empty()) {
    ListFolderNow(L"C:\\");
  } else if (DirExists(folder)) {
    ListFolderNow(folder);
  } else if (!drives_.empty()) {
    ListFolderNow(drives_.front());
  }
}

// The folder is listed again even when shown: its mask is made again from
// the name edit and the filter.
void TFolderModePanel::LocateFile(const std::wstring& file) {
  if (!built_ || file.find(L"://") != std::wstring::npos) return;
  fileMask_ = PrefixedMask();
  // Moves the drive boxes only. The folder itself is opened by the listing below, if it exists.
  SelectDrive(file);
  const std::wstring folder = ExtractFilePath(file);
  if (DirExists(folder)) ListFolderNow(folder);
  SelectFileRow(file);
}

void TFolderModePanel::GoToFolder(const std::wstring& folderIn, int flag) {
  if (!host_) return;
  std::wstring folder = folderIn;
  if (folder.empty())
    if (CXMLPrefs* p = host_->Prefs()) folder = p->ReadString(L"PLDir.MyPath");
  if (folder.empty()) return;
  if (!host_->WindowUsable()) host_->Command(202);
  if (!host_->PlaylistVisible()) host_->Command(206);
  if (!On() || !built_) Toggle(true);
  // Toggle may have refused, for instance with an external playlist, and then there is nothing to
  // show the folder in.
  if (!built_) return;
  // With flag 0 the filters 1 and 2 give way to the entry for all formats, while the other filters
  // stay. Any other flag leaves filter and mask alone.
  if (flag == 0 && (filtr1_->ItemIndex() == 1 || filtr1_->ItemIndex() == 2)) {
    filtr1_->SetItemIndex(0);
    edtMask_->SetVisible(true);
  }
  if (flag == 0) fileMask_ = AdvDirFilterMask(filtr1_->ItemIndex(), masks_);
  SetDirectory(folder);
}

void TFolderModePanel::GoUp() {
  const std::wstring parent = ParentFolder(folder_);
  if (parent.empty()) return;
  // A copy, since the listing replaces folder_. It is used to select the folder just left:
  // subs_[3] is row 5, after the two fixed rows.
  const std::wstring left = folder_;
  ListFolderNow(parent);
  for (size_t i = 0; i < subs_.size(); ++i)
    if (SameText(parent + subs_[i].name + L"\\", left)) katalog2_->SetItemIndex(static_cast<int>(i) + 2);
}

void TFolderModePanel::GrowFolderList(bool grow) {
  if (!built_ || minCountItemDir_ <= 0) return;
  const int folded = kRowHeight * minCountItemDir_ + 4;
  // Half the column without the strip, but never less than the folded height. A column of 600 with
  // a strip of 22 and one row gives 278 against 33.
  const int open = std::max(pnRight_->Height() / 2 - pnRightBottom_->Height(), folded);
  const int want = grow ? open : folded;
  if (!grow && katalog2_->Height() <= kRowHeight * minCountItemDir_) return;
  if (katalog2_->Height() == want) return;
  katalog2_->SetBounds(0, 0, pnRight_->Width(), want);
  pnRight_->Realign();
  // Back to the row of the folder itself, which a folded list then shows first.
  if (!grow) katalog2_->SetItemIndex(0);
}

void TFolderModePanel::FolderListEnter() {
  const int row = katalog2_->ItemIndex();
  if (folderListDrives_) {
    // A drive chosen: its root, listed again when already there; back to folders.
    if (row < 0 || row >= static_cast<int>(drives_.size())) return;
    // The two drive lists share their index, so the row can be passed straight on.
    drive1_->SetItemIndex(row);
    const std::wstring& root = drives_[static_cast<size_t>(row)];
    // A drive without a disc lists the present folder again, which also ends the drive view.
    if (DirExists(root)) ListFolderNow(root);
    else ListFolderNow(folder_);
    katalog2_->SetItemIndex(0);
    GrowFolderList(true);
    return;
  }
  // A root has nothing above it, so ".." there opens the drives just as row 0 does.
  const bool atRoot = ParentFolder(folder_).empty();
  if (row == 0 || (row == 1 && atRoot)) {
    ShowDriveForm();
    return;
  }
  if (row == 1) {
    GoUp();
    return;
  }
  if (row >= 2 && row - 2 < static_cast<int>(subs_.size())) {
    const std::wstring from = folder_;
    ListFolderNow(folder_ + subs_[static_cast<size_t>(row - 2)].name + L"\\");
    LogWrite(L"AdvDir: " + from + L" -> " + folder_);
    katalog2_->SetItemIndex(0);
    GrowFolderList(true);
  }
}

void TFolderModePanel::ShowDriveForm() {
  // Only the flag, the row count and the selection change; the list's text handler then reads the
  // drives. The current folder and its files stay as they are.
  folderListDrives_ = true;
  katalog2_->SetItemsCount(static_cast<int>(driveRows_.size()));
  int current = 0;
  for (size_t i = 0; i < drives_.size(); ++i)
    if (!folder_.empty() && UpperCase(drives_[i][0]) == UpperCase(folder_[0])) current = static_cast<int>(i);
  katalog2_->SetItemIndex(current);
  katalog2_->Invalidate();
  LogWrite(L"AdvDir: the folder list shows the drives");
}

void TFolderModePanel::SetSubfolderList(bool on) {
  // `on` asks for the subfolders and the flag stands for the drives, so unequal values mean the
  // wanted view is already there.
  if (!built_ || !katalog2_ || on != folderListDrives_) return;  // already so
  if (!on) {
    ShowDriveForm();
    return;
  }
  // Goes back to the subfolders already read, without another look at the disk.
  folderListDrives_ = false;
  katalog2_->SetItemsCount(static_cast<int>(subs_.size()) + 2);
  katalog2_->SetItemIndex(0);
  katalog2_->Invalidate();
}

void TFolderModePanel::TreeEnter() {
  const int row = katalog1_->ItemIndex();
  if (row >= 0 && row < static_cast<int>(treeRows_.size())) ListFolderNow(treeRows_[static_cast<size_t>(row)]);
}

void TFolderModePanel::FilterChange(int index) {
  if (!built_) return;
  // An index out of range leaves the box as it is, and the folder is still listed again with the
  // box's own filter.
  if (index >= 0 && index < filtr1_->Count()) filtr1_->SetItemIndex(index);
  // The filter's own mask: a name typed into the edit counts again once the edit changes.
  fileMask_ = AdvDirFilterMask(filtr1_->ItemIndex(), masks_);
  edtMask_->SetVisible(filtr1_->ItemIndex() == 0);
  ListFolderNow(folder_);
}

void TFolderModePanel::SelectDrive(const std::wstring& text) {
  if (!built_) return;
  const int row = DriveRowOf(driveRows_, text);
  if (row < 0) return;
  // Only shows the drive. The flag stops the drive column's handler from opening the root;
  // OpenChosenDrive is the step that opens it.
  syncingDrives_ = true;
  drive1_->SetItemIndex(row);
  drive2_->SetItemIndex(row);
  syncingDrives_ = false;
}

void TFolderModePanel::SelectFavoriteDrive(const std::wstring& folder) {
  if (!built_) return;
  const int row = FavoriteDriveRow(driveRows_, folder);
  if (row < 0) return;
  syncingDrives_ = true;
  drive1_->SetItemIndex(row);
  drive2_->SetItemIndex(row);
  syncingDrives_ = false;
}

void TFolderModePanel::OpenChosenDrive() {
  if (!built_) return;
  const int i = drive1_->ItemIndex();
  if (i >= 0 && i < static_cast<int>(drives_.size()) && DirExists(drives_[static_cast<size_t>(i)]))
    ListFolderNow(drives_[static_cast<size_t>(i)]);
}

// The playlist panel gives up the folded column's width and takes it back,
// so the file column keeps its own.
void TFolderModePanel::ToggleFoldersPanel() {
  if (!built_) return;
  // Must stay set until Layout has run, because Layout passes it on to the calculation of the
  // playlist's width.
  folding_ = true;
  // No half-laid-out columns while the widths change.
  pnRight_->Hide();
  pAllV_->Hide();
  // From 20 pixels up the column counts as open and its width is remembered for the way back.
  if (pnLeft_->Width() >= 20) {
    rememberedLeft_ = pnLeft_->Width();
    host_->SetPlayListWidth(FoldedPlayListWidth(host_->PlayListWidth(), rememberedLeft_, host_->MinWidthPL()));
    pnLeft_->SetBounds(0, 0, 1, pnLeft_->Height());
  } else {
    // With no usable width remembered, the column opens to half the panel.
    if (rememberedLeft_ < 20) rememberedLeft_ = pAll_->Width() / 2;
    pnLeft_->SetBounds(0, 0, rememberedLeft_, pnLeft_->Height());
    host_->SetPlayListWidth(UnfoldedPlayListWidth(host_->PlayListWidth(), rememberedLeft_, host_->WindowWidth()));
  }
  pAllV_->Realign();
  Layout();
  folding_ = false;
  pAllV_->Show();
  pnRight_->Show();
  RepaintAll();
}

void TFolderModePanel::ToggleTreeWidth() {
  if (!built_) return;
  // In a panel of 400 a tree of 150 grows to 200, and the next call brings back 150.
  if (pnLeft_->Width() < pAll_->Width() / 2) {
    rememberedLeft_ = pnLeft_->Width();
    pnLeft_->SetBounds(0, 0, pAll_->Width() / 2, pnLeft_->Height());
  } else {
    pnLeft_->SetBounds(0, 0, std::max(rememberedLeft_, 20), pnLeft_->Height());
  }
  pAllV_->Realign();
  Layout();
}

void TFolderModePanel::TypeAheadStep(int step) {
  if (!built_) return;
  // Searches from the selected row in the direction of `step`, so repeated calls go from match to
  // match.
  const int row = TypeAheadRow(files_, edtGo_->Text(), file1_->ItemIndex(), step);
  if (row >= 0) file1_->ShowRowNearTop(row);
  file1_->Invalidate();
}

void TFolderModePanel::FitPathPanel() {
  if (!built_ || !On()) return;
  // Switches the strip between one pixel and its full height; an edit of 18 gives back 22, as in
  // PlaceStrip.
  const int h = pnRightBottom_->Height() < 2 ? edtGo_->Height() + 4 : 1;
  pnRightBottom_->SetBounds(0, pnRight_->Height() - h, pnRight_->Width(), h);
  pnRight_->Realign();
}

void TFolderModePanel::TakeShownFolder() {
  const std::wstring f = SelectedFile();
  // Marks the selected file as the played one without starting it. Step then walks on from it when
  // the playlist has no entry.
  if (!f.empty()) played_ = f;
}

void TFolderModePanel::ForgetPlayed() {
  // A call that comes while PlayFile is starting an entry is ignored, or the new file would lose
  // its mark at once.
  if (starting_ || played_.empty()) return;
  played_.clear();
  if (built_ && file1_) file1_->Invalidate();
}

void TFolderModePanel::DeleteSelected() {
  if (!built_ || !On() || !host_) return;
  const HWND owner = host_->Owner();
  const std::wstring caption = host_->Text(L"Popup.Warning");
  // With no files on show the folder itself is the target, but only if it has no subfolders
  // either.
  if (files_.empty()) {
    if (!subs_.empty()) return;
    std::wstring text = host_->Text(L"PLDir.DeleteReallyDir");
    const size_t at = text.find(L"%s");
    // The path takes the place of "%s"; a text without that mark gets it on a line of its own.
    text = at == std::wstring::npos ? text + L"\r\n" + folder_ : text.replace(at, 2, folder_);
    if (MessageBoxW(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
    const std::wstring gone = folder_;
    // Leaves the folder first, so the view is no longer in it when it goes.
    GoUp();
    // RemoveDirectoryW removes only an empty folder, so one whose files are merely hidden by the
    // filter stays.
    RemoveDirectoryW(gone.c_str());
    Refresh();
    return;
  }
  const int row = file1_->ItemIndex();
  const int top = file1_->TopRow();
  const std::wstring file = SelectedFile();
  if (file.empty()) return;
  std::wstring text = host_->Text(L"Popup.DeleteReally");
  const size_t at = text.find(L"%s");
  text = at == std::wstring::npos ? text + L"\r\n" + file : text.replace(at, 2, file);
  if (MessageBoxW(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
  const bool loaded = SameText(host_->LoadedFileName(), file);
  if (loaded) {
    host_->Stop();
    // Gives the player a second to let go of the file after the stop.
    Sleep(1000);
  }
  CXMLPrefs* p = host_->Prefs();
  const std::wstring log = p ? p->ReadString(L"Nastr.PL.HistoryDeleteFile") : std::wstring();
  if (!log.empty()) {
    const bool unicode = p->ReadBool(L"Nastr.PL.HistoryUnicode");
    LogWrite((unicode ? L"unicode: " : L"ansi: ") + file);
    if (!AppendDeleteLog(log, file, unicode))
      LogWrite(unicode ? L"Error log delete file unicode" : L"Error log delete file win1251");
  }
  // A file that is a link is removed as the link: DeleteFileW never follows it.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  // DeleteFileW refuses a read-only file, hence the reset of the attributes just before.
  if (!DeleteFileW(file.c_str())) LogWrite(L"AdvDir: could not delete " + file);
  Refresh();
  if (!files_.empty()) {
    // With the last of 10 files deleted, min(9, 8) selects row 8, where Refresh alone would have
    // gone to the top.
    const int selected = std::min(row, static_cast<int>(files_.size()) - 1);
    file1_->SetItemIndex(selected);
    file1_->SetTopRow(TopRowAfterDelete(top, row, selected));  // the rows around stay where the user saw them
  }
  // If the deleted file was the loaded one, playing goes on with the file now selected.
  if (loaded && !files_.empty()) PlaySelected();
  FocusFiles();  // the question took the focus away
}

bool TFolderModePanel::RadioStreamUrl(const std::wstring& name, std::wstring& url) {
  // Cleared first, so a false result always comes with an empty address.
  url.clear();
  if (!built_) return false;
  url = RadioStreamOf(name);
  return !url.empty();
}

void TFolderModePanel::ToggleMarkedFolders() {
  // A second call only takes the marks away; what is playing goes on.
  if (!Marked.empty()) {
    Marked.clear();
    return;
  }
  if (!built_ || folder_.empty()) return;
  const std::wstring root = WithBackslash(folder_);
  LogWrite(L"AdvDir marked root: " + root);
  Marked = CollectMarkedFolders(DiskFolders(), root, Mask());
  // Starts at once. While folders are marked, Step picks at random among them even with shuffle
  // off.
  if (!Marked.empty()) Step(TWalkMode::First);
}

void TFolderModePanel::CollectAllFiles() {
  // Held until the mode is switched off, when Toggle adds them behind the user's own entries.
  // Nothing here looks for files collected twice.
  for (const std::wstring& f : files_) collected_.push_back(folder_ + f);
}

void TFolderModePanel::CollectSelectedFile() {
  const std::wstring f = SelectedFile();
  if (!f.empty()) collected_.push_back(f);
}

void TFolderModePanel::RadioOnOff(bool force) {
  if (!host_ || host_->PlaylistExternal()) return;
  const std::wstring radio = RadioFolder();
  if (radio.empty()) return;
  const bool shown = built_ && On() && SameText(folder_, radio);
  // The radio folder is open but nothing is loaded, so the call just leaves the folder mode.
  if (!force && shown && host_->LoadedFileName().empty()) {
    Toggle(false);
    return;
  }
  if (!DirExists(radio)) {
    host_->RefreshCaption();
    return;
  }
  // The way back: stop the station, return to the saved file or leave the mode, then restore
  // playing and the playlist's visibility as they were noted at the start.
  if (radio_ == TRadioState::On && shown && !force) {
    host_->Stop();
    if (savedMode_ && FileExists(savedFile_))
      LocateFile(savedFile_);
    else
      Toggle(false);
    if (!host_->WindowUsable()) host_->Command(202);
    if (savedState_ == 1 || savedState_ == 3 || savedState_ == 4) {
      if (On()) PlaySelected();
      else host_->Command(100);
      if (savedState_ == 3) host_->Command(102);
      if (savedState_ == 4) host_->Command(104);
    }
    // Command 206 flips the playlist's visibility, so it is sent only when the present state
    // differs from the saved one.
    if (host_->PlaylistVisible() != savedPlVisible_) host_->Command(206);
    savedMode_ = On();
    radio_ = TRadioState::Off;
    host_->RefreshCaption();
    return;
  }
  if (shown && !host_->LoadedFileName().empty() && SameText(savedFile_, chosen_)) return;
  // Everything is noted before Stop and GoToFolder below, since both change what is being saved.
  savedMode_ = On();
  savedState_ = host_->PlayerState();
  savedPlVisible_ = host_->PlaylistVisible();
  // In folder mode the chosen file is saved, because the loaded name may be an address taken out
  // of it, and LocateFile cannot go back to that.
  savedFile_ = (On() && !host_->LoadedFileName().empty()) ? chosen_ : host_->LoadedFileName();
  if (!savedFile_.empty()) host_->Stop();
  if (!shown) GoToFolder(radio, 0);
  CXMLPrefs* p = host_->Prefs();
  const std::wstring last = p ? p->ReadString(L"Radio.Play.LastPlayRadio") : std::wstring();
  if (!last.empty() && FileExists(last)) LocateFile(last);
  PlaySelected();
  if (p && p->ReadBool(L"Radio.Play.OnRadioMinimize") && host_->WindowUsable()) host_->Command(202);
  // Set last: on the way here ListFolderNow may list another folder, and that would switch an
  // earlier On back to Off.
  radio_ = TRadioState::On;
  host_->RefreshCaption();
}

}  // namespace kq
