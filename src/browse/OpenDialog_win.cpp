// TfrmOpenDialog: folder tree and file list of our own over the file system,
// latest folders, back/forward history, favourites and the add actions.
#include <windows.h>
#include <commctrl.h>
#include <commoncontrols.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browse/BrowseHistory.h"
#include "browse/Favorites.h"
#include "browse/LatestPaths.h"
#include "browse/OpenRules.h"
#include "browse/OpenWindows_win.h"
#include "browse/SimpleList_win.h"
#include "commands/AppActions.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SupportedExt.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/MainThreadQueue.h"
#include "platform/MessageStep.h"
#include "platform/TextFile.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/MouseWheel.h"
#include "platform/gui/StdControls.h"
#include "playlist/OpenDialogCaption.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListHost.h"

namespace kq {

namespace {

// The helpers from here to LoadedFile look at Core anew on each call and give null, 0, false or an
// empty text when it or the member they need is missing. The dialog can therefore call them
// without a test of its own, but it must treat 0 as "not stored": the window size, for instance,
// is lifted to a minimum.
CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }
std::wstring PrefsDir() { return Core ? Core->GetPrefsDir(false, false) : std::wstring(); }
int PrefInt(const wchar_t* key) { return Prefs() ? Prefs()->ReadInteger(key) : 0; }
bool PrefBool(const wchar_t* key) { return Prefs() && Prefs()->ReadBool(key); }
std::wstring PrefStr(const wchar_t* key) { return Prefs() ? Prefs()->ReadString(key) : std::wstring(); }
// Without a preference store the value is dropped silently; the same holds for WriteBool.
void WriteInt(const wchar_t* key, int v) {
  if (Prefs()) Prefs()->WriteInteger(key, v);
}
void WriteBool(const wchar_t* key, bool v) {
  if (Prefs()) Prefs()->WriteBool(key, v);
}
TPlayList* PlayList() { return Core ? Core->PlayList.get() : nullptr; }
// An empty result means that nothing is loaded. PreSelect and SelectEntryFolder use this to choose
// between the playing entry and the one selected in the grid.
std::wstring LoadedFile() { return Core && Core->MainWindow ? Core->MainWindow->LoadedFileName() : std::wstring(); }

std::wstring WithSlash(std::wstring f) {
  if (!f.empty() && f.back() != L'\\') f += L'\\';
  return f;
}

bool ReadTextFile(const std::wstring& path, std::wstring& text, TextEncoding& enc) {
  std::string bytes;
  // The limit passed to the reader is 4 MiB (4 times 2 to the 20th). On failure text and enc keep
  // what the caller put in them, so callers set their defaults beforehand.
  if (!ReadFileBytes(path, bytes, 4u << 20)) return false;
  DecodedText d = DecodeTextBytes(bytes);
  text = std::move(d.text);
  enc = d.encoding;
  return true;
}

// A shortcut's target without the trailing backslash; empty when none.
std::wstring LinkTarget(const std::wstring& path) {
  // A path without the .lnk extension gives an empty result at once, so callers may pass ordinary
  // files and folders and read "empty" as "use the path itself".
  if (!SameText(ExtractFileExt(path), L".lnk")) return {};
  std::wstring t = TSystemHelper::ReadLnkFile(path);
  if (t.size() > 3 && t.back() == L'\\') t.pop_back();
  // A shortcut whose target is gone counts as having none.
  return FileExists(t) || DirectoryExists(t) ? t : std::wstring();
}

// The shell's network place; not a folder of the file system.
const std::wstring kNetworkPlace = L"::network";

// Ordinary files and folders; the network place's row among the drives; an
// object of the network place (its path empty unless it is a file-system one).
enum class TItemKind { FileSystem, Network, Shell };

// One row of the list. items_ runs parallel to the rows of SL, so one number indexes both. Several
// places fill this type from a brace list in the order caption, path, folder, parent, so the first
// four members have to keep their order.
struct TListItem {
  std::wstring caption, path;
  // parent marks the ".." row. Its path is the folder being shown and not the one above, which is
  // why searches by path skip that row and GoUp works out the parent itself.
  bool folder = false, parent = false;
  double time = -1;  // local time in days; -1 unreadable
  std::uint64_t size = 0;
  TItemKind kind = TItemKind::FileSystem;
  std::wstring parsing{};  // the shell's own name of a network object
  int icon = -1;
};

// Owns one item ID list and frees it at the end of the scope, on early returns too; CoTaskMemFree
// accepts null. Copying is forbidden because two owners would free the same list twice.
struct TPidl {
  LPITEMIDLIST p = nullptr;
  TPidl() = default;
  TPidl(const TPidl&) = delete;
  TPidl& operator=(const TPidl&) = delete;
  ~TPidl() { CoTaskMemFree(p); }
};

// The network place's name and picture as the shell gives them; empty when
// the system has none.
std::wstring NetworkPlaceName(int& icon) {
  TPidl root;
  icon = -1;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &root.p)) || !root.p) return {};
  SHFILEINFOW fi{};
  // With SHGFI_PIDL the first argument is an item ID list and not a text, hence the cast.
  if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(root.p), 0, &fi, sizeof(fi),
                      SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
    return {};
  icon = fi.iIcon;
  return fi.szDisplayName;
}

// A STRRET carries the name in one of three forms: an allocated wide string, which is freed here,
// a byte text at an offset inside the item ID list, or a byte text inside the structure. For the
// second form child must be the very list the name was asked for, and still alive. Bytes are
// widened through unsigned char, so 0xE9 becomes 0x00E9; a signed char would give 0xFFE9.
std::wstring TakeStrRet(STRRET& sr, LPCITEMIDLIST child) {
  std::wstring out;
  if (sr.uType == STRRET_WSTR && sr.pOleStr) {
    out = sr.pOleStr;
    CoTaskMemFree(sr.pOleStr);
  } else if (sr.uType == STRRET_OFFSET) {
    const char* a = reinterpret_cast<const char*>(child) + sr.uOffset;
    for (; *a; ++a) out += static_cast<wchar_t>(static_cast<unsigned char>(*a));
  } else if (sr.uType == STRRET_CSTR) {
    for (const char* a = sr.cStr; *a; ++a) out += static_cast<wchar_t>(static_cast<unsigned char>(*a));
  }
  return out;
}

// The objects of the network place. Runs on a thread of its own: a slow
// network may take long to answer and must not stop the dialog.
std::vector<TListItem> EnumNetworkPlace() {
  std::vector<TListItem> out;
  TPidl root;
  // A failure in any of the steps up to the bind yields an empty list, which the dialog shows as a
  // place with nothing but its ".." row.
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &root.p)) || !root.p) return out;
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return out;
  IShellFolder* net = nullptr;
  const HRESULT bound = desktop->BindToObject(root.p, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&net));
  // The desktop folder was needed for the bind alone. Releasing it before the result is tested
  // covers success and failure with one call.
  desktop->Release();
  if (FAILED(bound) || !net) return out;
  IEnumIDList* list = nullptr;
  if (net->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &list) == S_OK && list) {
    LPITEMIDLIST child = nullptr;
    // The cap of 10000 bounds the work on a very large network. Next hands over one allocated ID
    // list per round, which the loop frees after its last use.
    while (out.size() < 10000 && list->Next(1, &child, nullptr) == S_OK && child) {
      TListItem it;
      it.kind = TItemKind::Shell;
      STRRET sr{};
      if (SUCCEEDED(net->GetDisplayNameOf(child, SHGDN_INFOLDER, &sr))) it.caption = TakeStrRet(sr, child);
      // TakeStrRet may have freed the string that sr points to, so the structure is emptied before
      // the second call uses it.
      sr = {};
      if (SUCCEEDED(net->GetDisplayNameOf(child, SHGDN_FORPARSING, &sr))) it.parsing = TakeStrRet(sr, child);
      // GetAttributesOf takes the attributes asked about and leaves those that hold. On failure
      // the mask is zeroed, or the two bits set here would be read as an answer.
      SFGAOF attrs = SFGAO_FOLDER | SFGAO_FILESYSTEM;
      LPCITEMIDLIST one = child;
      if (FAILED(net->GetAttributesOf(1, &one, &attrs))) attrs = 0;
      it.folder = (attrs & SFGAO_FOLDER) != 0;
      // Only file-system objects have a full path.
      if (attrs & SFGAO_FILESYSTEM) it.path = it.parsing;
      // child is relative to the network place, but the icon lookup needs an absolute ID list.
      // ILCombine builds a joined copy, which has to be freed separately from child.
      if (LPITEMIDLIST full = ILCombine(root.p, child)) {
        SHFILEINFOW fi{};
        if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(full), 0, &fi, sizeof(fi),
                           SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
          it.icon = fi.iIcon;
        ILFree(full);
      }
      CoTaskMemFree(child);
      // An object whose name could not be read would give a blank row and is left out.
      if (!it.caption.empty()) out.push_back(std::move(it));
    }
    list->Release();
  }
  net->Release();
  return out;
}

// The shell's "open" verb on an object the shell named itself: the name is
// parsed back into the object, never made into a command.
bool ShellOpen(HWND owner, const std::wstring& parsing) {
  // The TPidl frees the parsed ID list on both ways out. An empty name is refused before the shell
  // is asked to parse it.
  TPidl pidl;
  if (parsing.empty() || FAILED(SHParseDisplayName(parsing.c_str(), nullptr, &pidl.p, 0, nullptr)) || !pidl.p)
    return false;
  SHELLEXECUTEINFOW sei{};
  sei.cbSize = sizeof(sei);
  // This flag makes the call take the object from lpIDList; no file name or parameters are given.
  sei.fMask = SEE_MASK_INVOKEIDLIST;
  sei.hwnd = owner;
  sei.lpVerb = L"open";
  sei.lpIDList = pidl.p;
  sei.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&sei) != FALSE;
}

// A file time as local time in days (any fixed origin does for ages); -1
// for a time of 0, which counts as unreadable.
double LocalDays(const FILETIME& ft) {
  if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return -1;
  FILETIME local;
  if (!FileTimeToLocalFileTime(&ft, &local)) return -1;
  // The two halves form a count of 100-nanosecond steps, of which 864000000000 make a day. A count
  // of 1296000000000 therefore gives 1.5 days.
  const ULONGLONG t = (static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  return static_cast<double>(t) / (864000000000.0);
}

// Uses the same scale as the times of the list's items, so subtracting one from the other gives an
// age in days.
double NowLocalDays() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return LocalDays(ft);
}

// The system's pictures of files and folders, by path (files by their
// extension alone: reading every file would be slow).
int SystemIcon(const std::wstring& path, bool folder) {
  SHFILEINFOW fi{};
  // Folders, shortcuts and paths of at most three characters (drive roots) are looked up as they
  // exist on the disk. For the rest SHGFI_USEFILEATTRIBUTES makes the shell go by the name and the
  // attribute passed in, so C:\a.mp3 gets the picture of its extension without the file being
  // opened.
  const bool real = folder || SameText(ExtractFileExt(path), L".lnk") || path.size() <= 3;
  const UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (real ? 0u : SHGFI_USEFILEATTRIBUTES);
  if (!SHGetFileInfoW(path.c_str(), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &fi, sizeof(fi), flags))
    return -1;
  return fi.iIcon;
}

// The handle is the system's own shared list, whose indexes are the iIcon values the functions
// above return. It must not be destroyed by this program. The path given only serves to get a
// valid call.
HIMAGELIST SystemImageList(bool small) {
  SHFILEINFOW fi{};
  return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"C:\\", 0, &fi, sizeof(fi),
                                                     SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON)));
}

// The icon view shows the system's extra-large icons (same indexes).
HIMAGELIST ExtraLargeImageList() {
  // When the extra-large list cannot be had, the icon view falls back to the large icons, which
  // use the same indexes.
  IImageList* list = nullptr;
  if (SUCCEEDED(SHGetImageList(SHIL_EXTRALARGE, __uuidof(IImageList), reinterpret_cast<void**>(&list))) && list)
    return reinterpret_cast<HIMAGELIST>(list);
  return SystemImageList(false);
}

// "OpenDialog.ShellList.ViewStyle": 0 icons, 1 list, 2 details, 3 small icons.
constexpr DWORD kViewStyles[] = {LV_VIEW_ICON, LV_VIEW_LIST, LV_VIEW_DETAILS, LV_VIEW_SMALLICON};

// The standard colours with names that the highlight box offers.
struct TNamedColor {
  const wchar_t* name;
  COLORREF color;
};
// COLORREF holds blue, green and red from the high byte down, so Maroon, a dark red, is 0x000080
// and Navy is 0x800000. The position in this table is also the index in the colour box, so both
// follow one order.
constexpr TNamedColor kNamedColors[] = {
    {L"Black", 0x000000},  {L"Maroon", 0x000080}, {L"Green", 0x008000}, {L"Olive", 0x008080},
    {L"Navy", 0x800000},   {L"Purple", 0x800080}, {L"Teal", 0x808000},  {L"Gray", 0x808080},
    {L"Silver", 0xC0C0C0}, {L"Red", 0x0000FF},    {L"Lime", 0x00FF00},  {L"Yellow", 0x00FFFF},
    {L"Blue", 0xFF0000},   {L"Fuchsia", 0xFF00FF}, {L"Aqua", 0xFFFF00}, {L"White", 0xFFFFFF}};


// current_ decides what is shown: empty for the computer, kNetworkPlace for the network, else a
// path with a trailing backslash. Tree, path box, favourites and history change it through GoTo,
// which then refills tree and list and records the visit. items_, treePaths_ and shownFavs_
// translate rows and nodes back into data, so each has to be refilled together with its control.
// The constructor restores the stored state and the close query saves it.
class TfrmOpenDialog : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQOpenDialog";

  explicit TfrmOpenDialog(TOpenFlags& flags) : flags_(flags) {
    CreateArgs a;
    a.ClassName = kClassName;
    a.Caption = LangStr(L"Forms.OpenDialog");
    // A size that was not stored reads as 0 and becomes the minimum. The same two minimums stand
    // in OnCanResize below and have to agree with these.
    const int w = std::max(800, PrefInt(L"OpenDialog.Width"));
    const int h = std::max(500, PrefInt(L"OpenDialog.Height"));
    a.Bounds = Bounds(0, 0, w, h);
    a.Center = true;
    a.StayOnTop = true;
    if (!Create(a)) return;
    CentreOverMainWindow();
    Name = L"frmOpenDialog";
    KeyPreview = true;
    // A minimized window is exempt, since raising its size to 800 by 500 would make no sense.
    OnCanResize = [](TForm& f, int& width, int& height, bool&) {
      if (f.Minimized()) return;
      width = std::max(width, 800);
      height = std::max(height, 500);
    };
    // LoadState, further down, navigates to a folder and so needs the latest-folders file, the
    // network place's name and the built controls. These steps must stay ahead of it.
    PostponedPathes();
    networkName_ = NetworkPlaceName(networkIcon_);
    BuildControls();
    UpdateCaption();
    OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnResize = [this](TControl&) { PlaceControls(); };
    // The state is saved here and not in the destructor, while the controls can still be asked for
    // their values. The bool parameter is left as it came, so this handler does not refuse the
    // closing.
    OnCloseQuery = [this](TForm&, bool&) {
      OpenWindowsHintColours(false);
      SaveState();
    };
    // A modal dialog being closed is activated once more on its way out.
    OnActivate = [this](TControl&) {
      if (ModalResult == mrNone) OpenWindowsHintColours(true);
    };
    OnDeactivate = [](TControl&) { OpenWindowsHintColours(false); };
    OnShow = [this](TControl&) { SL.SetFocus(); };
    // The handler gets the mouse position too, because the wheel acts on the view under the mouse
    // and not on the focused one.
    SetOnMouseWheel(*this, [this](TControl&, TShiftState shift, int delta, POINT at, bool& handled) {
      FormMouseWheel(shift, delta, at, handled);
    });
    LoadState();
    // LoadState cleared navKnown_, so the first layout after it takes the stored sizes as they
    // are. If folding the panel has already caused that layout, this one finds a difference of 0
    // and changes nothing.
    PlaceControls();
  }

  ~TfrmOpenDialog() override {
    // The form owns these fonts. The tests matter because the constructor returns early when the
    // window cannot be created, and then no font exists.
    if (listFont_) DeleteObject(listFont_);
    if (boldFont_) DeleteObject(boldFont_);
    if (treeFont_) DeleteObject(treeFont_);
    if (controlFont_) DeleteObject(controlFont_);
  }

  void UpdateCaption() {
    std::wstring c = LangStr(L"Forms.OpenDialog");
    // The file name joins the title only when the play position is 0 or more, a file is loaded and
    // the playlist has a playing entry. Otherwise the plain title replaces whatever the caption
    // showed, such as the progress of an add.
    TPlayList* pl = PlayList();
    if (pl && pl->GetPlayPos() >= 0 && !LoadedFile().empty())
      if (const TPlayEntry* e = pl->GetPlayingEntry())
        c += L" " + Format(LangStr(L"Forms.OpenDialog.CurrentLoaded"), ExtractFileName(e->PathFileName));
    SetText(c);
  }

 private:
  // --- building ---------------------------------------------------------------------

  TButton& MakeButton(TButton& b, const std::wstring& caption, const wchar_t* name, const std::wstring& hint,
                      TControl* parent = nullptr) {
    // The bounds are placeholders that PlaceControls replaces. Without a parent the button sits on
    // the form itself; a button with a parent is placed relative to that parent's corner.
    TButton::CreateArgs ba;
    ba.Bounds = Bounds(0, 0, 30, 24);
    ba.Caption = caption;
    b.Create(parent ? *parent : *this, ba);
    b.Name = name;
    if (!hint.empty()) b.Hint = hint;
    return b;
  }
  static HFONT BoldOf(HFONT font) {
    LOGFONTW lf{};
    if (!font || !GetObjectW(font, sizeof(lf), &lf)) return nullptr;
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
  }
  void MakeCheck(TCheckBox& c, const wchar_t* key, const wchar_t* name) {
    TCheckBox::CreateArgs ca;
    ca.Bounds = Bounds(0, 0, 200, 20);
    ca.Caption = LangStr(key);
    c.Create(*this, ca);
    c.Name = name;
  }

  void BuildControls() {
    // From here on controls are created with provisional bounds and their events are wired. Fonts
    // come last, because SetFonts walks over the child windows that exist at that moment.
    MakeButton(btnBack, L"\u2190", L"btnBack", LangStr(L"Forms.OpenDialog.btnBack.Hint"));
    MakeButton(btnForward, L"\u2192", L"btnForward", LangStr(L"Forms.OpenDialog.btnForward.Hint"));
    MakeButton(btnUp, L"\u2191", L"btnUp", LangStr(L"Forms.OpenDialog.btnUp.Hint"));
    btnBack.OnClick = [this](TControl&) { history_.BackNavigator(); };
    btnForward.OnClick = [this](TControl&) { history_.ForwardNavigator(); };
    btnUp.OnClick = [this](TControl&) { GoUp(); };
    MakeButton(btnViewStyle, L"\u2630", L"btnViewStyle", LangStr(L"Forms.OpenDialog.btnViewStyle.Hint"));
    btnViewStyle.OnClick = [this](TControl&) { PopViewStyles(); };
    const wchar_t* styleKeys[] = {L"MediaOpenDialog.ViewStyle.Icons", L"MediaOpenDialog.ViewStyle.List",
                                  L"MediaOpenDialog.ViewStyle.Table"};
    // k is captured by value and is an index into kViewStyles. The menu offers styles 0 to 2;
    // style 3, small icons, can come only from the stored preference.
    for (int k = 0; k < 3; ++k) {
      TMenuItem* item = pmViewStyle.Items.Add(LangStr(styleKeys[k]), [this, k](TMenuItem&) { SetViewStyle(k); });
      item->RadioItem = true;
    }
    TComboBox::CreateArgs pa;
    pa.Bounds = Bounds(0, 0, 300, 240);
    pa.Editable = true;
    cbPath.Create(*this, pa);
    cbPath.Name = L"cbPath";
    // Picking an entry raises OnChange, typing raises OnEditChange. The false tells PathTyped that
    // Enter was not pressed; FormKeyDown passes true for that.
    cbPath.OnChange = [this](TControl&) { PathChosen(); };
    cbPath.OnEditChange = [this](TControl&) { PathTyped(false); };
    MakeButton(btnFavAdd, LangStr(L"Forms.OpenDialog.btnFavoritesAdd"), L"btnFavAdd",
               LangStr(L"Forms.OpenDialog.btnFavoritesAdd.Hint"));
    // Stays down while the favourites panel shows.
    TLatchButton::CreateArgs fa;
    fa.Bounds = Bounds(0, 0, 150, 26);
    fa.Caption = LangStr(L"Forms.OpenDialog.btnFavorites");
    btnFavorites.Create(*this, fa);
    btnFavorites.Name = L"btnFavorites";
    btnFavorites.Hint = LangStr(L"Forms.OpenDialog.btnFavorites");
    btnFavAdd.OnClick = [this](TControl&) { FavAdd(); };
    btnFavorites.OnClick = [this](TControl&) { ToggleFavorites(); };

    ShellTree.Create(*this, Bounds(0, 0, 272, 400));
    ShellTree.Name = L"ShellTree";
    ShellTree.OnChange = [this](TControl&) { TreeChanged(); };
    TListView::CreateArgs la;
    la.Bounds = Bounds(0, 0, 500, 400);
    la.MultiSelect = true;
    SL.Create(*this, la);
    SL.Name = L"SL";
    const wchar_t* columns[] = {L"History.ColFName", L"History.ColSize", L"History.ColExt", L"History.ColEndPlay1"};
    // The number and order of the columns are relied on elsewhere: rows are added as name, size,
    // type and date, and colW_ holds four widths.
    for (const wchar_t* c : columns) SL.AddColumn(LangStr(c), 80);
    SendMessageW(SL.Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    // Read as blue FF, green FA, red F0 this is a very light blue. The text background gets the
    // same value, so that captions do not stand out as boxes.
    SendMessageW(SL.Handle(), LVM_SETBKCOLOR, 0, 0xFFFAF0);
    SendMessageW(SL.Handle(), LVM_SETTEXTBKCOLOR, 0, 0xFFFAF0);
    SL.SetImageLists(SystemImageList(true), ExtraLargeImageList());
    ShellTree.SetImageList(SystemImageList(true));
    // The colour is asked for by row whenever the list paints, so after a change of the highlight
    // settings an Invalidate is enough and no refill is needed.
    SL.OnItemTextColor = [this](int row) { return ItemColor(row); };
    SL.OnDblClick = [this](TControl&) { SLDblClick(); };
    // Entering the list with nothing selected would leave the arrow keys and Enter without a
    // starting point, so the first row is chosen.
    SL.OnEnter = [this](TControl&) {
      if (SL.Count() > 0 && SelectedItems().empty()) SelectOnly(0);
    };
    // Both keys are left alone while the favourites panel covers the list. Enter opens a focused
    // folder and otherwise adds the selected rows. Backspace does not go up; it chooses the row of
    // the folder that holds the current entry. Setting key to 0 marks the key as used.
    SL.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_RETURN && !pnlFavorites.Visible()) {
        const int i = FocusedItem();
        if (i >= 0 && items_[static_cast<size_t>(i)].folder) {
          OpenVerb(i);
          if (SL.Count() > 0 && SelectedItems().empty()) {
            SelectOnly(0);
            PostMessageW(SL.Handle(), WM_KEYDOWN, VK_DOWN, 0);
          }
        } else {
          AddSelected();
        }
        key = 0;
      } else if (key == VK_BACK && !pnlFavorites.Visible()) {
        SelectEntryFolder();
        key = 0;
      }
    };

    TComboBox::CreateArgs ra;
    ra.Bounds = Bounds(0, 0, 300, 300);
    // One line per group in the order of SupportedExtGroups, so that RowMasks can use the box's
    // index directly.
    for (const RSupportedExt& g : SupportedExtGroups) ra.Items.push_back(g.Name);
    cbFilters.Create(*this, ra);
    cbFilters.Name = L"cbFilters";
    // The list's filter is what the type row or the name box set last.
    cbFilters.OnChange = [this](TControl&) {
      listFilter_ = RowMasks();
      FillList();
    };
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(0, 0, 200, 22);
    FileNameFiltr.Create(*this, ea);
    FileNameFiltr.Name = L"FileNameFiltr";
    FileNameFiltr.Hint = LangStr(L"Forms.OpenDialog.FileNameFiltr.Hint");
    // The list is rebuilt on every change of the text, so the filter works while the user types.
    // Picking a type later replaces the filter but leaves this text standing.
    FileNameFiltr.OnChange = [this](TControl&) {
      listFilter_ = NameFilter();
      FillList();
    };

    gbAddPlaylist.Create(*this, Bounds(0, 0, 300, 60), L" " + LangStr(L"Forms.OpenDialog.gbAddPlaylist") + L" ");
    gbAddPlaylist.Name = L"gbAddPlaylist";
    // The add buttons sit inside their group, which would paint over siblings.
    MakeButton(btnAddFolder, LangStr(L"Forms.OpenDialog.btnAddFolder"), L"btnAddFolder",
               LangStr(L"Forms.OpenDialog.btnAddFolder.Hint"), &gbAddPlaylist);
    MakeButton(btnAddAll, LangStr(L"Forms.OpenDialog.btnAddAll"), L"btnAddAll", LangStr(L"Forms.OpenDialog.btnAddAll.Hint"),
               &gbAddPlaylist);
    MakeButton(btnAddSelected, LangStr(L"Forms.OpenDialog.btnAddSelected"), L"btnAddSelected",
               LangStr(L"Forms.OpenDialog.btnAddSelected.Hint"), &gbAddPlaylist);
    btnAddFolder.OnClick = [this](TControl&) { AddFolder(); };
    btnAddAll.OnClick = [this](TControl&) { AddAll(); };
    btnAddSelected.OnClick = [this](TControl&) { AddSelected(); };
    MakeCheck(cbCloseAfterAdd, L"Forms.OpenDialog.cbCloseAfterAdd", L"cbCloseAfterAdd");
    MakeCheck(cbDblClick, L"Forms.OpenDialog.cbDblClick", L"cbDblClick");
    MakeCheck(cbShowHidden, L"Forms.OpenDialog.cbShowHidden", L"cbShowHidden");
    MakeCheck(cbAlwaysFavs, L"OpenDialog.AlwaysFavs", L"cbAlwaysFavs");
    // Both refills read the check box through SubFolders, so tree and list agree on which folders
    // are hidden. FillTree does not navigate, because it raises filling_ for its duration.
    cbShowHidden.OnClick = [this](TControl&) {
      FillList();
      FillTree();
    };
    MakeButton(btnClose, LangStr(L"SubsProps.Close"), L"btnClose", L"");
    btnClose.OnClick = [this](TControl&) { Close(); };
    MakeButton(btnMin, L"\u25BC", L"btnMin", L"");
    MakeButton(btnMax, L"\u25B2", L"btnMax", L"");
    btnMin.OnClick = [this](TControl&) { SetPanelMin(true); };
    btnMax.OnClick = [this](TControl&) { SetPanelMin(false); };
    TPanel::CreateArgs sp;
    sp.Bounds = Bounds(0, 0, 4, 100);
    splSplitter.Create(*this, sp);
    splSplitter.Name = L"splSplitter";
    // The drag is measured in screen coordinates because the splitter itself moves, and with it
    // its own client coordinates. Start point and start width stay fixed during the drag, so each
    // move is computed afresh and clamping leaves no error behind.
    splSplitter.OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b != TMouseButton::Left) return;
      GetCursorPos(&splitFrom_);
      splitStart_ = treeW_;
      splitting_ = true;
    };
    splSplitter.OnMouseMove = [this](TControl&, TShiftState, int, int) {
      SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
      if (!splitting_) return;
      POINT p;
      GetCursorPos(&p);
      // The list's right edge stays where it is.
      const int w = std::clamp(splitStart_ + static_cast<int>(p.x - splitFrom_.x), kMinTreeW, MaxTreeW());
      // treeW_ must still hold the old width here: widening the tree from 272 to 300 takes 28 from
      // a list of 536 and leaves 508.
      listW_ -= w - treeW_;
      treeW_ = w;
      PlaceControls();
    };
    splSplitter.OnMouseUp = [this](TControl&, TMouseButton, TShiftState, int, int) { splitting_ = false; };

    BuildHighlight();
    // Favourites: a panel over all below the top strip, hidden at start.
    TPanel::CreateArgs pf;
    pf.Bounds = Bounds(0, 0, 700, 400);
    pnlFavorites.Create(*this, pf);
    pnlFavorites.Name = L"pnlFavorites";
    favlist.Create(pnlFavorites, Bounds(0, 0, 705, 423));
    favlist.Name = L"favlist";
    // GoToFavorite counts from 1, as the digit keys do. With no row chosen the index is -1, which
    // becomes 0 and is refused there.
    favlist.OnDblClick = [this](TControl&) { GoToFavorite(favlist.ItemIndex() + 1); };
    favlist.OnKeyUp = [this](TControl&, WORD& key, TShiftState) { FavlistKeyUp(key); };
    // One language key serves twice: as it stands for the caption, and with .Hint appended for the
    // hint.
    auto favButton = [this](TButton& b, const wchar_t* key, const wchar_t* name) {
      TButton::CreateArgs ba;
      ba.Bounds = Bounds(0, 0, 120, 26);
      ba.Caption = LangStr(key);
      b.Create(pnlFavorites, ba);
      b.Name = name;
      b.Hint = LangStr(std::wstring(key) + L".Hint");
    };
    favButton(btnFavGo, L"Forms.OpenDialog.btnFavoritesGo", L"btnFavGo");
    favButton(btnFavAddPlaylist, L"Forms.OpenDialog.btnFavoritesAddPlaylist", L"btnFavAddPlaylist");
    favButton(btnFavDelete, L"Forms.OpenDialog.btnFavoritesDel", L"btnFavDelete");
    btnFavGo.OnClick = [this](TControl&) { GoToFavorite(favlist.ItemIndex() + 1); };
    btnFavDelete.OnClick = [this](TControl&) { FavDelete(); };
    btnFavAddPlaylist.OnClick = [this](TControl&) { FavAddPlaylist(); };
    // Shown at the panel's foot while a favourite folder joins the playlist.
    TPanel::CreateArgs sa;
    sa.Bounds = Bounds(0, 0, 700, kAddFavH);
    sa.Border = true;
    pnlAddFav.Create(pnlFavorites, sa);
    pnlAddFav.Name = L"pnlAddFav";
    pnlAddFav.Hide();
    pnlFavorites.Hide();
    SetFonts();
  }

  // The tree at 9 points, every other control at 8, in the face the controls
  // came with; the list's own size follows from its preference later.
  void SetFonts() {
    LOGFONTW lf{};
    // The face is taken from a button that already exists; Tahoma stands in when its font cannot
    // be read. Sizes come from the constants of this class.
    const HFONT given = reinterpret_cast<HFONT>(SendMessageW(btnFavGo.Handle(), WM_GETFONT, 0, 0));
    const std::wstring face = given && GetObjectW(given, sizeof(lf), &lf) && lf.lfFaceName[0] ? lf.lfFaceName : L"Tahoma";
    treeFont_ = CreatePointFont(face, kTreeFontPt);
    controlFont_ = CreatePointFont(face, kControlFontPt);
    boldFont_ = CreatePointFont(face, kControlFontPt, fsBold);
    // EnumChildWindows also reaches nested windows, such as the buttons inside the groups and the
    // edit fields of the combo boxes. The lambda captures nothing, as a Windows callback requires,
    // and gets the font through the LPARAM. The controls with a font of their own are set
    // afterwards, or this pass would overwrite them.
    EnumChildWindows(
        Handle(),
        [](HWND w, LPARAM font) {
          SendMessageW(w, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(controlFont_));
    ShellTree.SetFont(treeFont_);
    SL.SetFont(treeFont_);
    btnFavorites.SetFont(boldFont_);
    btnFavGo.SetFont(boldFont_);
    // The path box's edit field at its stated height (the frame adds 6).
    SendMessageW(cbPath.Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kPathBoxH - 6);
  }

  void BuildHighlight() {
    // The controls made here are children of the group, so their bounds count from its corner and
    // hiding the group hides them. la is used for three labels in turn; bounds, caption and
    // alignment have to be set again for each.
    GroupBox1.Create(*this, Bounds(0, 0, 540, 52), L" " + LangStr(L"OpenDialog.Highlight") + L" ");
    GroupBox1.Name = L"GroupBox1";
    TCheckBox::CreateArgs ca;
    ca.Bounds = Bounds(8, 22, 110, 22);
    ca.Caption = LangStr(L"OpenDialog.Highlight.Check");
    cbHighlight.Create(GroupBox1, ca);
    cbHighlight.Name = L"cbHighlight";
    cbHighlight.OnClick = [this](TControl&) { HighlightChanged(); };
    TLabel::CreateArgs la;
    la.Bounds = Bounds(122, 25, 110, 20);
    la.Caption = LangStr(L"OpenDialog.Highlight.LastDays");
    la.Alignment = TLabel::TAlignment::Right;
    lblLastDays.Create(GroupBox1, la);
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(236, 22, 40, 22);
    ea.MaxLength = 3;
    edtLastDays.Create(GroupBox1, ea);
    edtLastDays.Name = L"edtLastDays";
    TUpDown::CreateArgs ua;
    ua.Bounds = Bounds(276, 22, 16, 22);
    ua.Associate = &edtLastDays;
    // The range fits the three characters the field accepts and the clamp in LoadState.
    ua.Min = 0;
    ua.Max = 999;
    UpDown1.Create(GroupBox1, ua);
    UpDown1.Name = L"UpDown1";
    // While the user types, the number takes effect at once but the text stays untouched, since
    // correcting it would disturb the caret. The correction waits until the field is left.
    edtLastDays.OnChange = [this](TControl&) {
      lastDays_ = LastDaysOf(edtLastDays.Text());
      SL.Invalidate();
    };
    edtLastDays.OnExit = [this](TControl&) {
      const std::wstring fixed = FixLastDaysText(edtLastDays.Text());
      // Setting the text raises OnChange again, so it is done only when the corrected text
      // differs.
      if (fixed != edtLastDays.Text()) edtLastDays.SetText(fixed);
    };
    la.Bounds = Bounds(296, 25, 50, 20);
    la.Caption = LangStr(L"OpenDialog.Highlight.Days");
    la.Alignment = TLabel::TAlignment::Left;
    lblDays.Create(GroupBox1, la);
    la.Bounds = Bounds(350, 25, 60, 20);
    la.Caption = LangStr(L"OpenDialog.Highlight.Color");
    la.Alignment = TLabel::TAlignment::Right;
    lblColor.Create(GroupBox1, la);
    TComboBox::CreateArgs cc;
    cc.Bounds = Bounds(414, 21, 100, 300);
    for (const TNamedColor& c : kNamedColors) cc.Items.push_back(c.name);
    clrHighlight.Create(GroupBox1, cc);
    clrHighlight.Name = L"clrHighlight";
    clrHighlight.OnChange = [this](TControl&) {
      const int i = clrHighlight.ItemIndex();
      // An index of -1 keeps the present colour, so a stored colour that has no name in the table
      // survives until another is picked.
      if (i >= 0 && i < static_cast<int>(std::size(kNamedColors))) highlightColor_ = kNamedColors[i].color;
      SL.Invalidate();
    };
  }

  // --- highlighting of recent items ---------------------------------------------------

  std::optional<COLORREF> ItemColor(int row) const {
    // No value leaves the colour to the list. The range test is needed because FillList empties
    // items_ before it clears the control, so a paint in between may ask for a row that has no
    // item.
    if (firstLoad_ || row < 0 || row >= static_cast<int>(items_.size())) return std::nullopt;
    const TListItem& it = items_[static_cast<size_t>(row)];
    // The ".." row is left out, and the day count is the live value from the edit field. A row
    // that is not recent gets black from the line below.
    if (cbHighlight.Checked() && !it.parent && IsRecentItem(NowLocalDays(), it.time, lastDays_)) return highlightColor_;
    return COLORREF(0);
  }

  void HighlightChanged() {
    const bool on = cbHighlight.Checked();
    edtLastDays.SetEnabled(on);
    UpDown1.SetEnabled(on);
    clrHighlight.SetEnabled(on);
    SL.Invalidate();
  }

  void ShowHighlightColor() {
    // Left at -1 when the colour has no name, which leaves the box without a choice instead of
    // showing a wrong one.
    int found = -1;
    for (size_t i = 0; i < std::size(kNamedColors); ++i)
      if (kNamedColors[i].color == highlightColor_) found = static_cast<int>(i);
    clrHighlight.SetItemIndex(found);
  }

  // --- view styles and columns ---------------------------------------------------------

  int ViewStyleIndex() const {
    // Turns the control's style back into the number that is stored and used by the menu. A style
    // outside the table counts as 2, the details view.
    const DWORD v = SL.ViewStyle();
    for (int i = 0; i < 4; ++i)
      if (kViewStyles[i] == v) return i;
    return 2;
  }

  void PopViewStyles() {
    const int current = ViewStyleIndex();
    // With small icons showing the index is 3, so none of the three items gets its mark.
    for (int k = 0; k < 3; ++k) pmViewStyle.Items.Items(k)->Checked = k == current;
    const TRect r = btnViewStyle.BoundsRect();
    // The menu opens at the lower left corner of the button; the popup wants screen coordinates,
    // hence the conversion.
    POINT p = ClientToScreen(POINT{r.Left, r.Bottom});
    pmViewStyle.Popup(p.x, p.y, this);
  }

  // Icons and List keep the details' column widths for their return.
  void SetViewStyle(int index) {
    // The widths have to be read before the switch, while the columns are still shown, and are put
    // back after a return to the details view. The clamp keeps the index inside kViewStyles.
    if (SL.ViewStyle() == LV_VIEW_DETAILS) SaveColumnWidths();
    SL.SetViewStyle(kViewStyles[std::clamp(index, 0, 3)]);
    if (index == 2) LoadColumnWidths();
    ApplyListFont();
  }

  void SaveColumnWidths() {
    // The smaller of 4 and the column count keeps the index inside colW_ as well as inside the
    // control.
    for (int c = 0; c < std::min(4, SL.ColumnCount()); ++c) colW_[static_cast<size_t>(c)] = SL.ColumnWidth(c);
  }
  void LoadColumnWidths() {
    // A width of 0 means that none was stored, so the column keeps the width it has.
    for (int c = 0; c < std::min(4, SL.ColumnCount()); ++c)
      if (colW_[static_cast<size_t>(c)] > 0) SL.SetColumnWidth(c, colW_[static_cast<size_t>(c)]);
  }

  void ApplyListFont() {
    // A size that was not stored reads as 0 and is raised to 6 points; 40 is the upper end.
    const int size = std::clamp(PrefInt(L"OpenDialog.SL_Font_Size"), 6, 40);
    if (listFont_) DeleteObject(listFont_);
    listFont_ = CreatePointFont(L"Segoe UI", size);
    SL.SetFont(listFont_);
  }

  // --- the control panel folded to its filter row -------------------------------------

  void SetPanelMin(bool min) {
    // Set before PlaceControls runs, which picks the panel height from it. The filter boxes and
    // the close button are missing from the list below on purpose of the layout: they form the row
    // that remains. The choice is stored at once and not when the dialog closes.
    panelMin_ = min;
    btnMin.SetVisible(!min);
    btnMax.SetVisible(min);
    for (TControl* c : std::initializer_list<TControl*>{&cbCloseAfterAdd, &cbDblClick, &cbShowHidden, &cbAlwaysFavs,
                                                        &gbAddPlaylist, &GroupBox1})
      c->SetVisible(!min);
    WriteBool(L"OpenDialog.PanelMin", min);
    PlaceControls();
  }

  // Leaves kMinTreeW for the list: a client width of 800 gives 800 - 16 - 100 = 684. The max keeps
  // this bound from falling below kMinTreeW, since std::clamp requires its lower bound not to
  // exceed the upper one.
  int MaxTreeW() const { return std::max(kMinTreeW, ClientRect().Width() - 16 - kMinTreeW); }

  void PlaceControls() {
    // The whole layout follows from the client size, the fold state and the kept pane sizes. It
    // runs after loading, on each resize, while the splitter is dragged, on folding and when the
    // favourites' progress strip appears or goes.
    RECT rc;
    GetClientRect(Handle(), &rc);
    const int cw = rc.right, ch = rc.bottom;
    // The top strip: buttons of the button row's height, the path box between.
    const int top = (kTopStripH - kButtonRowH) / 2, bh = kButtonRowH;
    btnBack.SetBounds(6, top, 30, bh);
    btnForward.SetBounds(38, top, 30, bh);
    btnUp.SetBounds(70, top, 30, bh);
    btnViewStyle.SetBounds(102, top, 30, bh);
    const int favW = 150, favAddW = 140;
    btnFavorites.SetBounds(cw - 6 - favW, top, favW, bh);
    btnFavAdd.SetBounds(cw - 12 - favW - favAddW, top, favAddW, bh);
    // With cw = 800 the width is 800 - 156 - 150 - 140 = 354, so the box ends at 492, six pixels
    // before btnFavAdd at 498. The 300 leaves room for the drop-down list.
    cbPath.SetBounds(138, top, cw - 156 - favW - favAddW, 300);
    // The panel's height fixes y, the top of its first row; tree and list get what lies between
    // the top strip and y, less a gap of 4.
    const int panelH = panelMin_ ? 42 : kControlPanelH;
    const int y = ch - panelH;
    const int navTop = kTopStripH, navH = std::max(0, y - 4 - navTop);
    // Tree and list keep their stored sizes and follow the window as it
    // grows or shrinks; the sizes are those of the unfolded panel, so that
    // folding lends them its room without changing what is kept. Shown,
    // they never run past the space between the top strip and the panel.
    const int fullNavH = std::max(0, ch - kControlPanelH - 4 - navTop), navW = std::max(0, cw - 12);
    // The first pass only records the room, since the stored sizes are to be taken as they are.
    // Later passes add the change: when the client height grows from 500 to 560, the room grows
    // from 312 to 372 and both heights gain 60, which shrinking back takes off again.
    if (navKnown_) {
      treeH_ += fullNavH - navH_;
      listH_ += fullNavH - navH_;
      listW_ += navW - navW_;
    }
    navKnown_ = true;
    navH_ = fullNavH;
    navW_ = navW;
    // Zero with the panel unfolded, normally 157 - 42 = 115 with it folded. It is added to the
    // shown heights below and not to treeH_ or listH_.
    const int fold = navH - fullNavH;
    // The available room wins over the minimum: fit(10, 200) is 40, fit(300, 200) is 200 and
    // fit(10, 30) is 30.
    const auto fit = [](int wanted, int room) { return std::min(std::max(wanted, kMinPane), room); };
    // A local copy is limited and treeW_ is left as it is, so a tree squeezed by a narrow window
    // gets its width back when the window grows.
    const int treeW = std::clamp(treeW_, kMinTreeW, MaxTreeW());
    ShellTree.SetBounds(6, navTop, treeW, fit(treeH_ + fold, navH));
    splSplitter.SetBounds(6 + treeW, navTop, 4, navH);
    SL.SetBounds(10 + treeW, navTop, fit(listW_, cw - 16 - treeW), fit(listH_ + fold, navH));
    // The favourites cover everything below the top strip.
    const int favH = ch - kTopStripH;
    pnlFavorites.SetBounds(0, kTopStripH, cw, favH);
    // The list gives up kAddFavH at its foot while the progress strip shows. Whoever shows or
    // hides that strip must therefore call PlaceControls afterwards.
    favlist.SetBounds(6, 0, cw - 12 - 224, favH - 6 - (pnlAddFav.Visible() ? kAddFavH : 0));
    pnlAddFav.SetBounds(6, favH - 6 - kAddFavH, cw - 12, kAddFavH);
    btnFavGo.SetBounds(cw - 6 - 212, 4, 212, 28);
    btnFavAddPlaylist.SetBounds(cw - 6 - 212, 38, 212, 28);
    btnFavDelete.SetBounds(cw - 6 - 212, 72, 212, 28);
    cbFilters.SetBounds(6, y + 6, 330, 300);
    FileNameFiltr.SetBounds(342, y + 6, 180, 22);
    cbCloseAfterAdd.SetBounds(6, y + 40, 170, 22);
    cbDblClick.SetBounds(6, y + 64, 170, 22);
    cbShowHidden.SetBounds(180, y + 40, 170, 22);
    cbAlwaysFavs.SetBounds(180, y + 64, 170, 22);
    GroupBox1.SetBounds(6, y + 94, 520, 54);
    // The add group fills the right column under the filter row.
    const int gw = std::clamp(cw - 538, 160, 260), gx = cw - 6 - gw;
    // With cw = 784 the group is 246 wide and starts at 532, six pixels to the right of GroupBox1,
    // which ends at 526.
    gbAddPlaylist.SetBounds(gx, y + 32, gw, kAddGroupH);
    const int abw = gw - 16;
    btnAddFolder.SetBounds(8, 22, abw, kAddButtonH);
    btnAddAll.SetBounds(8, 22 + kAddButtonH + 8, abw, kAddButtonH);
    btnAddSelected.SetBounds(8, 22 + 2 * (kAddButtonH + 8), abw, kAddButtonH);
    btnClose.SetBounds(cw - 6 - 24 - 6 - 100, y + 5, 100, kAddButtonH);
    // Both buttons share one place, because SetPanelMin shows exactly one of them.
    btnMin.SetBounds(cw - 6 - 24, y + 6, 24, 22);
    btnMax.SetBounds(cw - 6 - 24, y + 6, 24, 22);
  }

  // --- state ------------------------------------------------------------------------

  // Over the main window, within its monitor's work area.
  void CentreOverMainWindow() {
    const HWND main = Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr;
    RECT m{};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // Without a main window or its monitor's data the dialog stays where Create centred it.
    if (!main || !GetWindowRect(main, &m) || !GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &mi))
      return;
    const TRect r = BoundsRect();
    // The upper bound is raised to the left edge when the dialog is wider than the work area.
    // Otherwise the clamp would get its bounds in the wrong order; this way the window starts at
    // the left edge and runs over on the right. The same is done for the height.
    const int x = std::clamp(static_cast<int>((m.left + m.right - r.Width()) / 2), static_cast<int>(mi.rcWork.left),
                             std::max(static_cast<int>(mi.rcWork.left), static_cast<int>(mi.rcWork.right) - r.Width()));
    const int y = std::clamp(static_cast<int>((m.top + m.bottom - r.Height()) / 2), static_cast<int>(mi.rcWork.top),
                             std::max(static_cast<int>(mi.rcWork.top), static_cast<int>(mi.rcWork.bottom) - r.Height()));
    SetBounds(x, y, r.Width(), r.Height());
  }

  void LoadState() {
    // kSupportedExtGroups is the number of groups, so the clamp turns a stored value beyond the
    // table into the last valid row.
    const int filter = std::clamp(PrefInt(L"OpenDialog.Filters"), 0, kSupportedExtGroups - 1);
    cbFilters.SetItemIndex(filter);
    cbCloseAfterAdd.SetChecked(PrefBool(L"OpenDialog.CloseAfterAdd"));
    cbDblClick.SetChecked(PrefBool(L"OpenDialog.DblClick"));
    cbShowHidden.SetChecked(PrefBool(L"OpenDialog.ShowHidden"));
    cbAlwaysFavs.SetChecked(PrefBool(L"OpenDialog.AlwaysFavs"));
    cbHighlight.SetChecked(PrefBool(L"OpenDialog.Highlight.Enabled"));
    // The mask leaves the three colour bytes and drops the high one.
    highlightColor_ = static_cast<COLORREF>(PrefInt(L"OpenDialog.Highlight.Color")) & 0xFFFFFF;
    lastDays_ = std::clamp(PrefInt(L"OpenDialog.Highlight.LastDays"), 0, 999);
    UpDown1.SetPosition(lastDays_);
    edtLastDays.SetText(std::to_wstring(lastDays_));
    ShowHighlightColor();
    // Called by hand so that the day and colour fields match the check box in its loaded state.
    HighlightChanged();
    for (int c = 0; c < 4; ++c) colW_[static_cast<size_t>(c)] = PrefInt((L"OpenDialog.WidthCol_" + std::to_wstring(c)).c_str());
    LoadColumnWidths();
    // Tree and list take their stored sizes in the window as it is now.
    treeW_ = PrefInt(L"OpenDialog.ShellTree.Width");
    // Heights and list width are only kept from being negative. PlaceControls fits them to the
    // window, and it clamps the tree's width as well, which is why that one is taken as read.
    treeH_ = std::max(0, PrefInt(L"OpenDialog.ShellTree.Height"));
    listW_ = std::max(0, PrefInt(L"OpenDialog.ShellList.Width"));
    listH_ = std::max(0, PrefInt(L"OpenDialog.ShellList.Height"));
    // Tells the next layout to take these sizes as its starting point and not to add the
    // difference from an earlier room.
    navKnown_ = false;
    // A stored number outside 0 to 3 leaves the control in the style it was created with.
    if (const int v = PrefInt(L"OpenDialog.ShellList.ViewStyle"); v >= 0 && v <= 3) SL.SetViewStyle(kViewStyles[v]);
    ApplyListFont();
    // The controls start in the unfolded state, in which this button is hidden; SetPanelMin
    // switches over if the panel was stored folded.
    btnMax.Hide();
    if (PrefBool(L"OpenDialog.PanelMin")) SetPanelMin(true);
    // The folder of the selected playlist entry takes precedence over the stored one. An entry
    // whose path contains :// is a network address without a folder to open, so it is passed over.
    std::wstring start = PrefStr(L"FrontEnd.MediaDir");
    if (TPlayList* pl = PlayList())
      if (const TPlayEntry* e = pl->GetSelectedEntry())
        if (e->PathFileName.find(L"://") == std::wstring::npos) start = ExtractFilePath(e->PathFileName);
    // A share may hang the dialog: the program's folder instead.
    if (!DirectoryExists(start) || start.find(L"\\\\") != std::wstring::npos) start = ExtractFilePath(ProgramPath());
    LoadFavorites();
    // GoTo fills the list and chooses its first row; PreSelect then moves the choice to the
    // playing file or its folder. The reverse order would search an empty list.
    GoTo(start);
    PreSelect();
    if (cbAlwaysFavs.Checked()) ToggleFavorites();
    // Up to here ItemColor gave no colours. From now on it does, and the Invalidate repaints the
    // rows drawn in the meantime.
    firstLoad_ = false;
    SL.Invalidate();
  }

  // The playing file's row (the grid's chosen entry when nothing is loaded,
  // else entry 0), or its folder's row, is the chosen row at the start.
  void PreSelect() {
    TPlayList* pl = PlayList();
    if (!pl || SL.Count() == 0 || pl->Count() == 0) return;
    const TPlayEntry* e = !LoadedFile().empty() ? pl->GetPlayingEntry() : pl->GetSelectedEntry();
    // Entry 0 stands in when neither a playing nor a selected entry exists; the empty playlist was
    // ruled out above.
    if (!e) e = pl->GetEntryByIndex(0);
    if (!e) return;
    const std::wstring name = ExtractFileName(e->PathFileName), folder = ExtractFilePath(e->PathFileName);
    int found = -1;
    for (size_t i = 0; i < items_.size() && found < 0; ++i)
      if (!items_[i].parent && !items_[i].folder && SameText(items_[i].caption, name)) found = static_cast<int>(i);
    for (size_t i = 0; i < items_.size() && found < 0; ++i)
      if (!items_[i].parent && items_[i].path + L"\\" == folder) found = static_cast<int>(i);
    if (found >= 0) SelectOnly(found);
    SL.Invalidate();
  }

  static std::wstring ProgramPath() {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return std::wstring(buf, n);
  }

  void SaveState() {
    // Index -1 addresses all rows at once, so the whole selection is dropped when the list has
    // more than one row.
    if (ListView_GetItemCount(SL.Handle()) > 1) ListView_SetItemState(SL.Handle(), -1, 0, LVIS_SELECTED);
    // The computer and the network place are not stored; the folder stored before then remains the
    // start folder.
    if (Prefs() && !current_.empty() && current_ != kNetworkPlace) Prefs()->WriteString(L"FrontEnd.MediaDir", current_);
    WriteInt(L"OpenDialog.Filters", cbFilters.ItemIndex() < 0 ? 0 : cbFilters.ItemIndex());
    WriteBool(L"OpenDialog.CloseAfterAdd", cbCloseAfterAdd.Checked());
    WriteBool(L"OpenDialog.DblClick", cbDblClick.Checked());
    WriteBool(L"OpenDialog.ShowHidden", cbShowHidden.Checked());
    WriteBool(L"OpenDialog.AlwaysFavs", cbAlwaysFavs.Checked());
    const TRect r = StoredBounds();
    WriteInt(L"OpenDialog.Width", r.Width());
    WriteInt(L"OpenDialog.Height", r.Height());
    WriteBool(L"OpenDialog.Highlight.Enabled", cbHighlight.Checked());
    WriteInt(L"OpenDialog.Highlight.LastDays", UpDown1.Position());
    WriteInt(L"OpenDialog.Highlight.Color", static_cast<int>(highlightColor_));
    // The columns are read only in the details view. In the other styles colW_ still holds what
    // SetViewStyle saved on the way out.
    if (SL.ViewStyle() == LV_VIEW_DETAILS) SaveColumnWidths();
    // A width of 0 is not written, so it cannot replace a usable stored one.
    for (int c = 0; c < 4; ++c)
      if (colW_[static_cast<size_t>(c)] > 0) WriteInt((L"OpenDialog.WidthCol_" + std::to_wstring(c)).c_str(), colW_[static_cast<size_t>(c)]);
    // The width is the one on screen, but the heights are the kept values: with the panel folded
    // the controls are taller than the sizes that should come back.
    WriteInt(L"OpenDialog.ShellTree.Width", ShellTree.Width());
    WriteInt(L"OpenDialog.ShellTree.Height", treeH_);
    WriteInt(L"OpenDialog.ShellList.Width", listW_);
    WriteInt(L"OpenDialog.ShellList.Height", listH_);
    WriteInt(L"OpenDialog.ShellList.ViewStyle", ViewStyleIndex());
    SaveFavorites();
  }

  // --- navigation ---------------------------------------------------------------------

  // An empty folder is the computer: its drives.
  void GoTo(const std::wstring& folder) {
    const std::wstring f = folder == kNetworkPlace ? folder : WithSlash(folder);
    // A folder that does not exist is ignored without a message and everything stays as it was.
    // GoToFavorite checks beforehand because it wants to report the loss.
    if (!f.empty() && f != kNetworkPlace && !DirectoryExists(f)) return;
    // Going to the folder already shown ends here, so it causes no refill and no new visit in
    // history or latest folders.
    if (f == current_) return;
    // current_ has to change first, because all three calls below read it. JSLChange comes last,
    // since it may choose a row in the list that was just filled.
    current_ = f;
    FillTree();
    FillList();
    JSLChange();
  }

  void GoUp() {
    std::wstring f = current_;
    // An empty path is the computer, and nothing lies above it.
    if (f.empty()) return;
    if (f == kNetworkPlace) {
      // The network place is a row among the drives, so going up leads to the computer with that
      // row chosen.
      GoTo(L"");
      SelectByPath(kNetworkPlace);
      return;
    }
    // A share's root: up is the network place.
    if (f.rfind(L"\\\\", 0) == 0 && std::count(f.begin(), f.end(), L'\\') <= 4) {
      GoTo(kNetworkPlace);
      return;
    }
    // Three characters or fewer is a drive root such as C:\. Above it lies the computer, where the
    // drive's own row is chosen.
    if (f.size() <= 3) {
      GoTo(L"");
      SelectByPath(f);
      return;
    }
    f.pop_back();
    const size_t at = f.rfind(L'\\');
    if (at == std::wstring::npos) return;
    // A copy is needed because GoTo overwrites current_. It lets the row of the folder just left
    // become the chosen one.
    const std::wstring left = current_;
    GoTo(f.substr(0, at + 1));
    SelectByPath(left);
  }

  // Every change of the current folder: history, latest paths, a selection.
  void JSLChange() {
    // The history reads the folder through the callback it was given, so current_ must already be
    // the new one when this runs.
    history_.OnChangeFolder();
    // The file is read at the first folder change, before that change is recorded. If it cannot be
    // created, PathesInited stays false, nothing is written, and the next change tries again.
    if (!PathesInited) LoadLatestPathes();
    if (PathesInited && !current_.empty() && current_ != kNetworkPlace) {
      // Add may rebuild the box, so the index it returns is valid for the box after the call;
      // ShowPathBox brings the control in line with it before selecting. Saving at each change
      // keeps the visits even if the dialog does not close in the normal way.
      const int at = LastPathes.Add(current_);
      ShowPathBox(at);
      SaveLatestPathes();
    }
    // A freshly filled list has no selection, and the keyboard needs a row to start from.
    if (SL.Count() > 0 && SelectedItems().empty()) SelectOnly(0);
  }

  std::wstring LatestPathsFile() const { return PrefsDir() + L"LP.txt"; }

  void PostponedPathes() {
    // Makes sure the file exists before the first folder is opened. A failure is only logged, and
    // LoadLatestPathes tries once more.
    if (!Core) return;
    const std::wstring file = LatestPathsFile();
    if (!FileExists(file) && !WriteFileBytes(file, "")) LogWrite(L"PostponedPathes: ERROR - cannot create LP.txt");
  }

  void LoadLatestPathes() {
    const std::wstring file = LatestPathsFile();
    if (!FileExists(file) && !WriteFileBytes(file, "")) {
      LogWrite(L"TfrmOpenDialog.LoadLatestPathes: ERROR - cannot create LP.txt");
      return;
    }
    std::wstring text;
    TextEncoding enc = TextEncoding::Ansi;
    ReadTextFile(file, text, enc);
    // The encoding goes along with the text, so that SaveLatestPathes can write the file back in
    // the encoding it was read in.
    LastPathes.LoadText(text, enc);
    // Checks the folders on disk. Those that are gone leave the memory here and the file with the
    // next save.
    LastPathes.FillBox([](const std::wstring& f) { return DirectoryExists(f); });
    ShowPathBox(LastPathes.Box().empty() ? -1 : 0);
    PathesInited = true;
  }

  // The box mirrors the latest paths; it is refilled only when they differ,
  // so a folder it already shows is merely selected.
  void ShowPathBox(int select) {
    const std::vector<std::wstring>& box = LastPathes.Box();
    // The comparison goes by exact text and stops at the first difference, since same is part of
    // the loop's condition.
    bool same = cbPath.Count() == static_cast<int>(box.size());
    for (int i = 0; same && i < cbPath.Count(); ++i) same = cbPath.Item(i) == box[static_cast<size_t>(i)];
    // While this is true PathChosen returns at once, so filling the box and selecting in it cannot
    // open a folder.
    filling_ = true;
    if (!same) {
      cbPath.Clear();
      for (const std::wstring& b : box) cbPath.AddItem(b);
    }
    if (select >= 0) cbPath.SetItemIndex(select);
    filling_ = false;
  }

  void SaveLatestPathes() {
    if (!WriteFileBytes(LatestPathsFile(), EncodeText(LastPathes.SaveText(), LastPathes.Encoding())))
      LogWrite(L"SaveLatestPathes: ERROR - Fail to save LP.txt (no write access?)");
  }

  // A folder picked from the box opens at once.
  void PathChosen() {
    if (filling_) return;
    const int i = cbPath.ItemIndex();
    if (i < 0) return;
    const std::wstring picked = cbPath.Item(i);
    // The entry may lack the backslash that current_ has, so it is added for the comparison.
    // Picking the folder already shown, or one that is gone, does nothing.
    if (!SameText(WithSlash(picked), current_) && DirectoryExists(picked)) GoTo(picked);
  }
  // A typed folder opens as soon as the text names one (a share's only on
  // Enter); a text that names none yet is left alone, without a word. While
  // typing, the field keeps its text and caret: the folder opened goes to
  // the top of the box, which would put the box's entry in their place.
  void PathTyped(bool enter) {
    const std::wstring text = cbPath.Text();
    const std::wstring folder = TypedFolder(text, enter);
    if (folder.empty() || SameText(folder, current_) || !DirectoryExists(folder)) return;
    // Text and caret must be remembered before GoTo, since recording the visit selects an entry
    // and thereby replaces what was typed.
    DWORD from = 0, to = 0;
    SendMessageW(cbPath.Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    GoTo(folder);
    // After Enter the typing is over, and the entry chosen in the box may stay in the field.
    if (enter) return;
    // The text is put back before the caret, because setting a text moves the caret.
    if (cbPath.Text() != text) cbPath.SetText(text);
    SendMessageW(cbPath.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(from, to));
  }

  void FillTree() {
    // The tree is rebuilt from scratch for each folder: the drives, the chain down to the current
    // folder, and that folder's subfolders. filling_ keeps TreeChanged from taking the selection
    // made here for a choice of the user.
    filling_ = true;
    ShellTree.Clear();
    treePaths_.clear();
    // A node carries a number, not a path: its index in treePaths_. The path is therefore pushed
    // first and the index is the size less one, and both stores are cleared together above.
    auto add = [this](HTREEITEM parent, const std::wstring& text, const std::wstring& path) {
      treePaths_.push_back(path);
      return ShellTree.AddChild(parent, text, static_cast<std::intptr_t>(treePaths_.size() - 1), SystemIcon(path, true));
    };
    HTREEITEM currentNode = nullptr;
    // One bit a drive, starting with A in bit 0: a mask of 12 has bits 2 and 3 set and stands for
    // C and D.
    const DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
      if (!(drives & (1u << d))) continue;
      const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + d)) + L":\\";
      HTREEITEM node = add(TVI_ROOT, root.substr(0, 2), root);
      // Only the drive of the current folder gets children. For the computer, the network place or
      // a share no drive matches, and the drives stay closed.
      if (!SameText(current_.substr(0, 3), root)) continue;
      // The chain of folders down to the current one.
      std::wstring path = root;
      size_t from = 3;
      while (from < current_.size()) {
        const size_t end = current_.find(L'\\', from);
        if (end == std::wstring::npos) break;
        path = current_.substr(0, end + 1);
        node = add(node, current_.substr(from, end - from), path);
        from = end + 1;
      }
      currentNode = node;
      // The subfolders of the current folder hang below its node, so the user can go one level
      // deeper from the tree.
      for (const std::wstring& sub : SubFolders(current_)) add(node, sub, current_ + sub + L"\\");
    }
    if (!networkName_.empty()) {
      // Added by hand and not through the helper above, which would ask the system for an icon by
      // path; the place has none and brings its own.
      treePaths_.push_back(kNetworkPlace);
      HTREEITEM net = ShellTree.AddChild(TVI_ROOT, networkName_, static_cast<std::intptr_t>(treePaths_.size() - 1),
                                         networkIcon_);
      if (current_ == kNetworkPlace) currentNode = net;
    }
    // Stays null for the computer and for shares, which have no node here; nothing is selected
    // then.
    if (currentNode) {
      ShellTree.Select(currentNode);
      ShellTree.Expand(currentNode);
    }
    filling_ = false;
  }

  void TreeChanged() {
    if (filling_) return;
    const HTREEITEM sel = ShellTree.Selected();
    if (!sel) return;
    // The node's number leads back to its path. The range test covers a number that does not
    // belong to the present treePaths_.
    const auto i = static_cast<size_t>(ShellTree.ItemData(sel));
    if (i < treePaths_.size()) GoTo(treePaths_[i]);
  }

  std::vector<std::wstring> SubFolders(const std::wstring& folder) const {
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW fd;
    // folder must end with a backslash, since the star is appended as it is. A folder that cannot
    // be read gives an empty result and no message.
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
      const std::wstring n = fd.cFileName;
      if (n == L"." || n == L"..") continue;
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      // Read at each call, so a change of the check box shows after the next refill of list and
      // tree.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !cbShowHidden.Checked()) continue;
      out.push_back(n);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // The find functions promise no order, so the names are sorted here; tree and list both rely
    // on it.
    std::sort(out.begin(), out.end(), [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
    return out;
  }

  std::wstring RowMasks() const {
    const int i = cbFilters.ItemIndex();
    // The clamp also covers the index -1 of a box without a choice, which then means the first
    // group.
    return SupportedExtGroups[static_cast<size_t>(std::clamp(i, 0, kSupportedExtGroups - 1))].Masks;
  }
  // Names that contain the text; an emptied box gives the type row back.
  std::wstring NameFilter() const {
    const std::wstring name = FileNameFiltr.Text();
    if (name.empty()) return RowMasks();
    // live becomes *live* and finds the text anywhere in a name, while a text with a wildcard,
    // such as *.mp3, is used as typed.
    return name.find_first_of(L"*?") == std::wstring::npos ? L"*" + name + L"*" : name;
  }
  // listFilter_ is empty until the type row or the name box is first used; until then the type row
  // decides.
  std::wstring ListFilter() const { return listFilter_.empty() ? RowMasks() : listFilter_; }

  // The computer: one row a drive, named as the shell names it.
  void FillDrives() {
    // FillList has already emptied items_. Each push to it is paired with one AddRow, which keeps
    // row numbers and indexes equal.
    SL.Clear();
    const DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
      if (!(drives & (1u << d))) continue;
      const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + d)) + L":\\";
      SHFILEINFOW fi{};
      // The bare drive, such as C:, remains as the name when the shell supplies none.
      std::wstring name = root.substr(0, 2);
      if (SHGetFileInfoW(root.c_str(), 0, &fi, sizeof(fi), SHGFI_DISPLAYNAME) && fi.szDisplayName[0]) name = fi.szDisplayName;
      items_.push_back({name, root, true, false});
      SL.AddRow({name, L"", L"", L""}, SystemIcon(root, true));
    }
    if (!networkName_.empty()) {
      TListItem net{networkName_, kNetworkPlace, true, false};
      // This kind makes double click and Enter go to the place directly, since its path is a
      // marker that no check for a folder would accept.
      net.kind = TItemKind::Network;
      items_.push_back(net);
      SL.AddRow({networkName_, L"", L"", L""}, networkIcon_);
    }
  }

  // The network place: its objects come from a thread of their own and are
  // listed when they arrive, if the place is still shown.
  void FillNetwork() {
    SL.Clear();
    // The ".." row is there at once, so the user can leave the place while the network is still
    // answering.
    items_.push_back({L" .. ", kNetworkPlace, true, true});
    SL.AddRow({L" .. ", L"", L"", L""}, networkIcon_);
    // Each query gets a number of its own. If the user leaves the place and comes back, the answer
    // to the earlier query carries an old number and is dropped, so the objects are not listed
    // twice.
    const unsigned ask = ++networkAsk_;
    // The weak pointer expires when the dialog and its alive_ are destroyed. The worker itself
    // does not use the dialog; the posted step tests the pointer before it calls NetworkListed, so
    // an answer that comes after the closing is thrown away.
    std::weak_ptr<int> alive = alive_;
    std::thread([this, alive, ask] {
      // COM is set up per thread, and the shell interfaces need it. CoUninitialize may only
      // balance a call that succeeded.
      const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      std::vector<TListItem> found = EnumNetworkPlace();
      if (SUCCEEDED(com)) CoUninitialize();
      MainThreadQueue::Instance().Post([this, alive, ask, found = std::move(found)] {
        if (!alive.expired()) NetworkListed(ask, found);
      });
    }).detach();
  }

  void NetworkListed(unsigned ask, const std::vector<TListItem>& found) {
    // The second test drops the answer when another folder is shown by now; its objects would end
    // up among that folder's rows.
    if (ask != networkAsk_ || current_ != kNetworkPlace) return;
    for (const TListItem& it : found) {
      items_.push_back(it);
      // Folders wear brackets as they do in an ordinary listing. The icon was already fetched on
      // the worker thread, so the system is not asked again here.
      SL.AddRow({it.folder ? L"[" + it.caption + L"]" : it.caption, L"", L"", L""}, it.icon);
    }
    LogWrite(Format(L"TfrmOpenDialog: network place lists %d", static_cast<int>(found.size())));
  }

  void FillList() {
    // Emptied before the three cases part, since the drive and network listings append to it as
    // well.
    items_.clear();
    if (current_.empty()) {
      FillDrives();
      return;
    }
    if (current_ == kNetworkPlace) {
      FillNetwork();
      return;
    }
    // The row for going up comes first, then the folders, then the files. Index 0 is therefore the
    // ".." row in an ordinary folder.
    items_.push_back({L" .. ", current_, true, true});
    for (const std::wstring& sub : SubFolders(current_)) {
      TListItem folder{sub, current_ + sub, true, false};
      WIN32_FILE_ATTRIBUTE_DATA ad;
      // Folders count as recent by their creation time, files below by their last write. If the
      // attributes cannot be read, the time stays -1 and the date column stays empty.
      if (GetFileAttributesExW(folder.path.c_str(), GetFileExInfoStandard, &ad)) folder.time = LocalDays(ad.ftCreationTime);
      items_.push_back(folder);
    }
    const std::wstring masks = ListFilter();
    std::vector<TListItem> files;
    WIN32_FIND_DATAW fd;
    // A second walk over the same folder, this time for the files.
    HANDLE h = FindFirstFileW((current_ + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring n = fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !cbShowHidden.Checked()) continue;
        if (HiddenFromOpenList(n, false)) continue;
        // A shortcut to a folder is listed as folders are, whatever the
        // filter; any other file, a shortcut too, by its own name.
        if (!MatchesMaskList(n, masks) &&
            !(SameText(ExtractFileExt(n), L".lnk") && DirectoryExists(LinkTarget(current_ + n))))
          continue;
        TListItem file{n, current_ + n, false, false};
        file.time = LocalDays(fd.ftLastWriteTime);
        // The size comes in two halves of 32 bits; the high one is widened before the shift, or
        // its bits would be lost.
        file.size = (static_cast<std::uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        files.push_back(file);
      } while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    // Sorted apart from the folders and appended behind them, so that names do not mix the two
    // groups.
    std::sort(files.begin(), files.end(),
              [](const TListItem& a, const TListItem& b) { return CompareText(a.caption, b.caption) < 0; });
    items_.insert(items_.end(), files.begin(), files.end());
    SL.Clear();
    // One lookup serves all folder rows, with the picture of the current folder, which saves a
    // shell call for each of them.
    const int folderIcon = SystemIcon(current_, true);
    for (const TListItem& it : items_) {
      std::wstring size, type, date;
      if (!it.folder) {
        // Rounded up to whole kilobytes: 1 byte and 1024 bytes both give 1 KB, 1025 bytes give 2
        // KB, and an empty file gives 0 KB.
        size = std::to_wstring((it.size + 1023) / 1024) + L" KB";
        type = UpperCase(ExtractFileExt(it.caption));
        // Turns .MP3 into MP3. A name without an extension has nothing to cut off.
        if (!type.empty()) type.erase(0, 1);
      }
      // The stored time only says whether a date can be shown. The date itself is read again from
      // the file and formatted the way the user's locale asks; if a step fails, the column stays
      // empty.
      if (!it.parent && it.time >= 0) {
        WIN32_FILE_ATTRIBUTE_DATA ad;
        SYSTEMTIME st;
        FILETIME local;
        if (GetFileAttributesExW(it.path.c_str(), GetFileExInfoStandard, &ad) &&
            FileTimeToLocalFileTime(it.folder ? &ad.ftCreationTime : &ad.ftLastWriteTime, &local) &&
            FileTimeToSystemTime(&local, &st)) {
          wchar_t buf[64];
          if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, 64) > 0) date = buf;
        }
      }
      const int icon = it.folder ? folderIcon : SystemIcon(it.path, false);
      // The brackets go into the control alone. The caption in items_ stays bare, since the dialog
      // compares it with real names.
      SL.AddRow({it.folder && !it.parent ? L"[" + it.caption + L"]" : it.caption, size, type, date}, icon);
    }
  }

  // --- the list's selection -------------------------------------------------------------

  std::vector<int> SelectedItems() const {
    std::vector<int> out;
    // Searching after -1 starts at the first row, and the result -1 ends the loop, so the rows
    // come in ascending order.
    int i = -1;
    while ((i = static_cast<int>(SendMessageW(SL.Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0)
      out.push_back(i);
    return out;
  }
  int FocusedItem() const {
    const int i = static_cast<int>(SendMessageW(SL.Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    // A row that items_ does not know counts as none, so callers can index items_ with the result
    // after testing for -1.
    return i >= 0 && i < static_cast<int>(items_.size()) ? i : -1;
  }
  void SelectOnly(int index) {
    // Out-of-range rows are ignored, so the present selection survives such a call.
    if (index < 0 || index >= SL.Count()) return;
    LVITEMW it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // First both states are taken from all rows, which index -1 stands for, then they are given to
    // the one row. The mask names the bits that change in either step.
    it.state = 0;
    SendMessageW(SL.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(SL.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
    SendMessageW(SL.Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  }
  void SelectByPath(const std::wstring& folder) {
    // Drive rows carry a trailing backslash and folder rows do not, so the path is compared in
    // both forms. Without a match the selection stays as it is.
    for (size_t i = 0; i < items_.size(); ++i)
      if (!items_[i].parent && (items_[i].path == folder || WithSlash(items_[i].path) == folder))
        SelectOnly(static_cast<int>(i));
  }

  // Backspace: the folder row holding the playing file (the grid's chosen
  // one when nothing is loaded) becomes the chosen row.
  void SelectEntryFolder() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    const TPlayEntry* e = !LoadedFile().empty() ? pl->GetPlayingEntry() : pl->GetSelectedEntry();
    if (!e) return;
    const std::wstring folder = ExtractFilePath(e->PathFileName);
    // Only a folder lying directly in the one shown can match; otherwise the selection stays put.
    for (size_t i = 0; i < items_.size(); ++i)
      if (!items_[i].parent && items_[i].path + L"\\" == folder) {
        SelectOnly(static_cast<int>(i));
        break;
      }
    SL.Invalidate();
  }

  // The "open" verb on a folder row: the parent goes up; what the list can
  // show opens in it; any other object of the shell opens as the shell does.
  void OpenVerb(int i) {
    // A copy and not a reference, since GoUp and GoTo refill items_ while the item is still in
    // use.
    const TListItem it = items_[static_cast<size_t>(i)];
    if (it.parent) GoUp();
    else if (it.kind == TItemKind::Network || DirectoryExists(it.path)) GoTo(it.path);
    else if (it.kind == TItemKind::Shell && !ShellOpen(Handle(), it.parsing))
      LogWrite(L"TfrmOpenDialog: the shell could not open " + it.parsing);
  }

  // The wheel scrolls the view under the mouse, which takes the focus.
  void FormMouseWheel(TShiftState shift, int delta, POINT at, bool& handled) {
    // Also true for a window inside the view, such as the list's column header.
    auto over = [&](const TControl& view) {
      const HWND h = WindowFromPoint(at);
      return view.Visible() && (h == view.Handle() || IsChild(view.Handle(), h));
    };
    TControl* view = over(ShellTree) ? static_cast<TControl*>(&ShellTree) : over(SL) ? &SL : nullptr;
    // A view that already has the focus gets the wheel in the ordinary way, so handled stays false
    // and nothing is sent twice.
    if (!view || view->Focused()) return;
    view->SetFocus();
    // The shift state is turned back into the key flags of the wheel message, so that the view
    // sees the same keys as the form did.
    WORD keys = 0;
    if (shift & ssShift) keys |= MK_SHIFT;
    if (shift & ssCtrl) keys |= MK_CONTROL;
    if (shift & ssLeft) keys |= MK_LBUTTON;
    if (shift & ssRight) keys |= MK_RBUTTON;
    if (shift & ssMiddle) keys |= MK_MBUTTON;
    // The casts keep the low 16 bits and with them the sign: a delta of -120 travels as 0xFF88.
    // WM_MOUSEWHEEL takes screen coordinates, which is what at holds.
    SendMessageW(view->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                 MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    handled = true;
  }

  // --- add actions ----------------------------------------------------------------------

  void Rule() { ApplyReplaceRule(flags_); }

  void AfterAdd() {
    // Messages that gathered during the add are dealt with before the dialog closes or comes to
    // the front.
    ProcessMessages();
    if (cbCloseAfterAdd.Checked()) Close();
    else BringToFront();
  }
  void BringToFront() { SetForegroundWindow(Handle()); }
  // Through the program's own step, so that keys typed during an add still
  // pass the form first (Esc closes); a quit is left for the loop beneath.
  static void ProcessMessages() { PumpWaitingMessages(200); }
  void EnableAddButtons(bool on) {
    // The focus has to be read before the buttons are disabled, because a disabled button loses
    // it.
    const HWND focus = GetFocus();
    if (!on && (focus == btnAddFolder.Handle() || focus == btnAddAll.Handle() || focus == btnAddSelected.Handle()))
      focusBeforeAdd_ = focus;
    btnAddFolder.SetEnabled(on);
    btnAddAll.SetEnabled(on);
    btnAddSelected.SetEnabled(on);
    // A disabled button loses the focus to no window at all: keys then reach
    // the form as system keys (Ctrl+letter beeps). The button takes it back.
    if (on && focusBeforeAdd_ && !GetFocus() && GetForegroundWindow() == Handle()) ::SetFocus(focusBeforeAdd_);
    // Forgotten after each add, so that a later one cannot give the focus to a button that did not
    // have it.
    if (on) focusBeforeAdd_ = nullptr;
  }

  void AddFolder() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    EnableAddButtons(false);
    Rule();
    // Counted after the replace rule, which may just have cleared the playlist; 0 then means that
    // the first added entry is to be played.
    const int32_t n = pl->Count();
    std::wstring folder = current_;
    if (folder.empty() || folder == kNetworkPlace) {  // no folder to add
      EnableAddButtons(true);
      return;
    }
    if (const std::wstring t = LinkTarget(folder); !t.empty() && DirectoryExists(t)) folder = t;
    pl->AddFolder(folder, ListFilter(), false);
    // The add wrote its progress into the main caption.
    pl->Host().SetCaption(L"");
    pl->Host().StartRefresher();
    if (n == 0 && pl->Count() > 0) {
      flags_.CountPlay = 1;
      pl->PlayEntry(0, -1, true);
    }
    EnableAddButtons(true);
    // The add may have written its progress into this dialog's caption as well, so the title is
    // built anew.
    UpdateCaption();
    AfterAdd();
  }

  void AddAll() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    Rule();
    // As in AddFolder, the count is taken after the rule and before the first entry goes in.
    const int32_t n = pl->Count();
    const std::wstring filter = LowerCase(ListFilter());
    for (const TListItem& it : items_) {
      // Folder rows and the ".." row have the flag set and are passed over; files alone are added
      // here.
      if (it.folder || DirectoryExists(it.path)) continue;
      if (filter != L"*.*" && filter != L"*" && filter.find(LowerCase(ExtractFileExt(it.path))) == std::wstring::npos)
        continue;
      pl->AddEntry(it.path, true);
    }
    if (n == 0 && pl->Count() > 0) {
      flags_.CountPlay = 1;
      pl->PlayEntry(0, -1, true);
    }
    // The entries went in one by one, and the grid is repainted once at the end.
    pl->Host().RepaintGrid();
    AfterAdd();
  }

  void AddSelected() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    Rule();
    std::wstring subtitle;
    std::vector<std::wstring> names;
    // Subtitles are set apart from the files to be added. With several selected, each replaces the
    // one before, so the last in row order is kept. A shortcut is replaced by its target before
    // its type is asked for.
    for (int i : SelectedItems()) {
      const TListItem& it = items_[static_cast<size_t>(i)];
      if (it.parent) continue;
      std::wstring path = it.path;
      if (const std::wstring t = LinkTarget(path); !t.empty()) path = t;
      if (pl->GetFT(path, true) == FT_SUBTITLE) subtitle = path;
      else names.push_back(path);
    }
    // Taken after the rule and before the add, because afterwards it could no longer be told
    // whether the playlist was empty.
    const bool wasEmpty = pl->Count() == 0;
    const int32_t index = pl->AddList(&names, -1, ListFilter(), false, false);
    if (wasEmpty) {
      flags_.CountPlay = 1;
      if (pl->Count() > 0) pl->PlayEntry(0, -1, true);
      // Loaded after the entry has been started, so that the subtitle meets the new file and not
      // the one before.
      if (!subtitle.empty()) pl->Host().LoadExternalSubtitle(subtitle);
    } else if (index > 0 && !names.empty()) {
      flags_.CountPlay = 1;
      // In a playlist that already had entries, playing starts only for a single file, when the
      // dialog is about to close and nothing is loaded.
      if (names.size() == 1 && cbCloseAfterAdd.Checked() && LoadedFile().empty()) pl->PlayEntry(index, -1, true);
      if (!subtitle.empty()) pl->Host().LoadExternalSubtitle(subtitle);
    }
    AfterAdd();
  }

  void SLDblClick() {
    Rule();
    const int i = FocusedItem();
    if (i < 0) return;
    // Copied because the ways that navigate refill items_.
    const TListItem it = items_[static_cast<size_t>(i)];
    if (it.parent) {
      GoUp();
      return;
    }
    if (it.kind == TItemKind::Network) {
      GoTo(kNetworkPlace);
      return;
    }
    // An object without a file-system path has nothing to add to a playlist, so a double click
    // leaves it alone; Enter goes through OpenVerb, which can hand it to the shell.
    if (it.kind == TItemKind::Shell && it.path.empty()) return;
    const std::wstring target = LinkTarget(it.path);
    // A shortcut to a folder opens that folder in the dialog and is not added as a file.
    if (!target.empty() && !FileExists(target) && DirectoryExists(target)) {
      GoTo(target);
      return;
    }
    // Navigation by the rows above works whatever is selected; from here on exactly one row must
    // be.
    if (SelectedItems().size() != 1) return;
    const std::wstring name = !target.empty() && FileExists(target) ? target : it.path;
    if (DirectoryExists(name)) {
      GoTo(name);
      return;
    }
    TPlayList* pl = PlayList();
    if (!pl) return;
    if (pl->GetFT(name, true) == FT_SUBTITLE && !LoadedFile().empty()) {
      pl->Host().LoadExternalSubtitle(name);
      Close();
    }
    // Both values are taken before the add. Afterwards they tell three cases apart: the list grew,
    // so the new entry is at index n; it did not grow but the file was there before, so its old
    // entry is played; or the file was only to be added.
    const bool existed = pl->EntryExists(name) >= 0;
    const int32_t n = pl->Count();
    std::vector<std::wstring> one{name};
    pl->AddList(&one, -1, ListFilter(), false, false);
    if (cbDblClick.Checked() && pl->Count() > n) {
      flags_.CountPlay = 1;
      pl->PlayEntry(n, -1, true);
    } else if (cbDblClick.Checked() && existed) {
      flags_.CountPlay = 1;
      pl->PlayEntry(pl->GetEntryIndex(name, false), -1, true);
    } else {
      if (!cbDblClick.Checked()) flags_.CountPlay = 1;
      // Only added: the grid shows where it went.
      pl->Host().SetSelIndex(pl->Count() > n ? n : pl->Count() - 1);
      // The selection was moved by index, and the repaint makes it visible.
      pl->Host().RepaintGrid();
    }
    AfterAdd();
  }

  // --- favourites ---------------------------------------------------------------------

  std::wstring FavoritesFile() const { return PrefsDir() + L"KQ.favorites"; }

  void LoadFavorites() {
    const std::wstring file = FavoritesFile();
    // An empty file is created when none exists, so that the read below finds one.
    if (!FileExists(file)) WriteFileBytes(file, "");
    std::wstring text;
    TextEncoding enc = TextEncoding::Ansi;
    if (ReadTextFile(file, text, enc)) favorites_.LoadText(text, enc);
    RefreshFavlist();
  }
  void SaveFavorites() { WriteFileBytes(FavoritesFile(), EncodeText(favorites_.SaveText(), favorites_.Encoding())); }

  void RefreshFavlist() {
    // shownFavs_ maps a row to its line number in favorites_. Deleting a line shifts the numbers
    // behind it, so this has to run after every change of the favourites before a row is used
    // again.
    shownFavs_ = favorites_.Shown();
    favlist.Clear();
    for (int line : shownFavs_) favlist.AddItem(favorites_.Lines()[static_cast<size_t>(line)]);
  }

  void ToggleFavorites() {
    if (pnlFavorites.Visible()) {
      HideFavorites();
      return;
    }
    // The button is latched by hand, because the panel can also be opened by Ctrl+F or at the
    // start.
    btnFavorites.SetDown(true);
    pnlFavorites.Show();
    // The panel covers controls that are its siblings, so it has to be raised above them.
    BringWindowToTop(pnlFavorites.Handle());
    favlist.SetFocus();
    if (favlist.Count() > 0) {
      // The first row is the fallback; the loop moves the choice to the current folder's row when
      // it is among those shown.
      favlist.SetItemIndex(0);
      const int line = favorites_.Find(current_);
      for (size_t k = 0; k < shownFavs_.size(); ++k)
        if (shownFavs_[k] == line) favlist.SetItemIndex(static_cast<int>(k));
    }
  }

  void FavAdd() {
    // The list is refilled only when Add reports success. The test for an existing folder keeps
    // out the computer and the network place.
    if (DirectoryExists(current_) && favorites_.Add(current_)) RefreshFavlist();
  }

  void GoToFavorite(int n) {
    // n counts from 1. This also catches a digit key beyond the last row and the 0 that comes from
    // a list without a choice.
    if (n < 1 || n > static_cast<int>(shownFavs_.size())) return;
    const int line = shownFavs_[static_cast<size_t>(n - 1)];
    // The path is taken from field 2 of the line; the line as a whole is what the list shows.
    const std::wstring path = ItemField(favorites_.Lines()[static_cast<size_t>(line)], 2);
    if (DirectoryExists(path)) {
      GoTo(path);
    } else {
      // A folder that is gone is reported and dropped, never opened.
      if (Core) Core->Alert(Format(LangStr(L"Forms.OpenDialog.Error.DirectoryExistNot"), path));
      favorites_.Delete(line);
      RefreshFavlist();
    }
    // The panel goes away in either case, also after a lost favourite was dropped.
    if (pnlFavorites.Visible()) HideFavorites();
  }

  void HideFavorites() {
    btnFavorites.SetDown(false);
    pnlFavorites.Hide();
  }

  void FavDelete() {
    const int i = favlist.ItemIndex();
    if (i < 0 || i >= static_cast<int>(shownFavs_.size())) return;
    favorites_.Delete(shownFavs_[static_cast<size_t>(i)]);
    RefreshFavlist();
    // The choice stays at the same row, so Delete can be pressed again. After the last of five
    // rows, index 4, is deleted, four remain and the choice moves to index 3.
    if (favlist.Count() > 0) favlist.SetItemIndex(std::min(i, favlist.Count() - 1));
  }

  void FavAddPlaylist() {
    const int i = favlist.ItemIndex();
    TPlayList* pl = PlayList();
    if (!pl || i < 0 || i >= static_cast<int>(shownFavs_.size())) return;
    // Two steps lead to the path: the row gives the line number, and the line gives its field 2.
    // Unlike GoToFavorite, i counts from 0 here.
    const std::wstring folder = ItemField(favorites_.Lines()[static_cast<size_t>(shownFavs_[static_cast<size_t>(i)])], 2);
    // The strip tells that the add runs; painted before it starts.
    pnlAddFav.Show();
    // Needed after showing the strip and again after hiding it, since the list's height depends on
    // whether the strip is visible.
    PlaceControls();
    RedrawWindow(pnlFavorites.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pl->AddFolder(folder, L"", true);
    pnlAddFav.Hide();
    PlaceControls();
  }

  void FavlistKeyUp(WORD key) {
    // The keys 1 to 9 open the favourite with that number; 0 has none and is ignored. Codes of
    // digit keys equal their characters, so '3' less '0' gives 3.
    if (key == VK_RETURN) GoToFavorite(favlist.ItemIndex() + 1);
    else if (key == VK_DELETE) FavDelete();
    else if (key >= '1' && key <= '9') GoToFavorite(key - '0');
  }

  void FormKeyDown(WORD& key, TShiftState shift) {
    // The order of the tests matters. Escape closes from anywhere; Enter in the path box is taken
    // before the general Enter, which would otherwise add the selected files.
    if (key == VK_ESCAPE) {
      key = 0;
      Close();
    } else if (key == VK_RETURN && IsChild(cbPath.Handle(), GetFocus())) {
      key = 0;
      PathTyped(true);
    } else if (key == VK_RETURN && !pnlFavorites.Visible() && !SL.Focused()) {
      // The list keeps its own Enter; in the tree it folds or unfolds.
      key = 0;
      // In the tree Enter toggles the chosen node. On any other control than the list it adds the
      // selected rows, provided the favourites panel is hidden.
      if (ShellTree.Focused()) {
        if (const HTREEITEM node = ShellTree.Selected())
          SendMessageW(ShellTree.Handle(), TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(node));
      } else {
        AddSelected();
      }
    } else if (key == 'F' && (shift & ssCtrl)) {
      key = 0;
      ToggleFavorites();
    }
  }

  // Held by reference, so the caller's flags must outlive the dialog; the add actions write
  // CountPlay and the replace rule's state into them.
  TOpenFlags& flags_;
  // The add button that had the focus when the buttons were disabled; null when it was none of
  // them.
  HWND focusBeforeAdd_ = nullptr;
  // Empty for the computer, kNetworkPlace for the network, else a path ending in a backslash.
  std::wstring current_;
  std::wstring listFilter_;
  std::wstring networkName_;
  int networkIcon_ = -1;
  // Number of the latest network query; an answer with another number is out of date.
  unsigned networkAsk_ = 0;
  // Exists for its lifetime alone: the value is not used, but weak pointers to it tell a late
  // network answer whether the dialog is still there.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // True while the code itself fills the tree or the path box, so that their change events are not
  // taken for the user's.
  bool filling_ = false;
  bool PathesInited = false;
  TLatestPaths LastPathes;
  // Gets two callbacks, one to read the current folder and one to open a folder. Going back or
  // forward thus takes the same way through GoTo as any other change.
  TKQNavigatorHistory history_{[this] { return current_; }, [this](const std::wstring& f) { GoTo(f); }};
  TFavoriteList favorites_;
  // For each row of favlist the line number in favorites_.
  std::vector<int> shownFavs_;
  std::vector<TListItem> items_;
  // For each tree node, under the number it carries, the path it stands for.
  std::vector<std::wstring> treePaths_;

  TButton btnBack, btnForward, btnUp, btnViewStyle, btnFavAdd, btnMin, btnMax;
  TLatchButton btnFavorites;
  TPopupMenu pmViewStyle;
  TGroupBox GroupBox1;
  TCheckBox cbHighlight;
  TLabel lblLastDays, lblDays, lblColor;
  TEdit edtLastDays;
  TUpDown UpDown1;
  TComboBox clrHighlight;
  // firstLoad_ holds back the colours of the rows until LoadState has finished.
  bool firstLoad_ = true, panelMin_ = false;
  int lastDays_ = 2;
  COLORREF highlightColor_ = 0xFF0000;
  // Widths kept while a style without columns is shown. LoadState overwrites all four, with 0 for
  // those that were not stored.
  std::array<int, 4> colW_{300, 67, 54, 77};
  HFONT listFont_ = nullptr;
  TPanel splSplitter;
  int treeW_ = 272, splitStart_ = 0;
  // The sizes kept for tree and list (those of the unfolded panel), and the
  // room they were last fitted to.
  int treeH_ = 460, listW_ = 536, listH_ = 460;
  // The room of the unfolded layout at the last pass; the next pass adds the difference to the
  // kept sizes. navKnown_ says whether the two hold a valid room yet.
  int navW_ = 0, navH_ = 0;
  bool navKnown_ = false;
  POINT splitFrom_{};
  bool splitting_ = false;
  TComboBox cbPath, cbFilters;
  TTreeView ShellTree;
  TListView SL;
  TEdit FileNameFiltr;
  TGroupBox gbAddPlaylist;
  TButton btnAddFolder, btnAddAll, btnAddSelected, btnClose;
  TCheckBox cbCloseAfterAdd, cbDblClick, cbShowHidden, cbAlwaysFavs;
  static constexpr int kAddFavH = 26;
  // The splitter leaves each side at least this wide; no pane is shown smaller than kMinPane.
  static constexpr int kMinTreeW = 100, kMinPane = 40;
  static constexpr int kTopStripH = 27, kButtonRowH = 22, kPathBoxH = 21;
  static constexpr int kControlPanelH = 157, kAddGroupH = 122, kAddButtonH = 24;
  static constexpr int kTreeFontPt = 9, kControlFontPt = 8;
  TPanel pnlFavorites, pnlAddFav;
  HFONT boldFont_ = nullptr, treeFont_ = nullptr, controlFont_ = nullptr;
  CKQSimpList favlist;
  TButton btnFavGo, btnFavAddPlaylist, btnFavDelete;
};

// Points to the dialog on the stack of ShowOwnOpenDialog while it runs, and is null at all other
// times. It must not be deleted.
TfrmOpenDialog* frmOpenDialog = nullptr;

}  // namespace

void ApplyReplaceRule(TOpenFlags& flags) {
  // Works on a copy of the two flags the rule needs. Only OneAdd is taken back from it; flagVP
  // goes in and stays as it was. The call below picks the overload for this state type, not this
  // function.
  TReplaceState s{flags.flagVP, flags.OneAdd};
  const int replacing = PrefInt(L"PlayList.AddReplacing");
  const bool clear = ApplyReplaceRule(s, replacing);
  flags.OneAdd = s.OneAdd;
  if (clear)
    if (TPlayList* pl = PlayList()) pl->Clear();
}

bool OwnOpenDialogExists() { return frmOpenDialog != nullptr; }

void ShowOwnOpenDialog(TOpenFlags& flags) {
  // The modal loop still handles messages, so a second request can arrive while the dialog is
  // open. It then comes to the front and no second one is made.
  if (frmOpenDialog) {
    if (frmOpenDialog->Visible()) SetForegroundWindow(frmOpenDialog->Handle());
    return;
  }
  TfrmOpenDialog dialog(flags);
  frmOpenDialog = &dialog;
  // A folder being added shows its progress in the caption too.
  OpenDialogCaption.progress = [&dialog](const std::wstring& text) { dialog.SetText(text); };
  // Both callbacks refer to the local dialog, so they may only be set while it exists.
  OpenDialogCaption.update = [&dialog] { dialog.UpdateCaption(); };
  dialog.ShowModal();
  // Cleared before the function ends, since the callbacks and the pointer would otherwise outlive
  // the dialog they refer to.
  OpenDialogCaption = {};
  frmOpenDialog = nullptr;
}

}  // namespace kq
