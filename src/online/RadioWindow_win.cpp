/*
 * Shows the radio window over two sources, the user's own stations and the Icecast directory;
 * iceCast_ tells which. rows_ is the filtered and sorted copy the grid draws, and a row's ind
 * leads back to its record in the source. Edits to the own list go to the record, then to the
 * file, which is read again. A directory update passes through timers: HEAD, GET, parsing.
 * Requests pump messages, so other handlers can run inside one; workInProgress_ and the delayed
 * close deal with that. The window lives in ShowRadio's modal loop, and the player reaches it
 * through the installed hook.
 */
#include "online/RadioWindow_win.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "commands/ExecutorTargets.h"
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/PlayerLink.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperPaths.h"
#include "core/SystemHelperShell.h"
#include "core/UrlProbe.h"
#include "core/XMLPrefs.h"
#include "online/HtmlDecode.h"
#include "online/IcecastDirectory.h"
#include "online/RadioFilterWindow_win.h"
#include "online/RadioGrid.h"
#include "online/RadioKeys_win.h"
#include "online/RadioSettingsWindow_win.h"
#include "online/StationEditor_win.h"
#include "online/StationFiles.h"
#include "platform/FileSystem.h"
#include "platform/Resource.h"
#include "platform/StringList.h"
#include "platform/TextFile.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdControls.h"
#include "platform/net/HttpClient.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "skin/DialogHintColors_win.h"
#include <shlobj.h>

namespace kq {
namespace {

constexpr wchar_t kCustomFile[] = L"CustomStations.kqpl";
constexpr wchar_t kCacheFile[] = L"KQ-IceCast.xml";
constexpr wchar_t kNameBlackList[] = L"RS_BlackListName.bl";
constexpr wchar_t kUrlBlackList[] = L"RS_BlackListUrl.bl";
// A listing larger than this is no directory (60,000 entries are ~25 MB).
constexpr size_t kMaxListingBytes = 64u * 1024 * 1024;

CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }
std::wstring PrefsDir() { return Core ? Core->GetPrefsDir(false, false) : std::wstring(); }
std::wstring PrefStr(const wchar_t* key) { return Prefs() ? Prefs()->ReadString(key) : std::wstring(); }
bool PrefBool(const wchar_t* key) { return Prefs() && Prefs()->ReadBool(key); }
// A stored number outside the range is pulled to the nearer end: a window width of 5000 opens as
// 3000.
int32_t PrefClamp(const wchar_t* key, int32_t lo, int32_t hi) {
  return std::clamp(StrToIntWhole(PrefStr(key)), lo, hi);
}

// A file that cannot be loaded gives the same empty result as an empty one, so callers that must
// tell them apart check for the file first.
std::vector<std::wstring> ReadLines(const std::wstring& file) {
  StringList list;
  if (!list.LoadFromFile(file)) return {};
  return list.TakeItems();
}

std::wstring WithBackslash(std::wstring dir) {
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  return dir;
}

// The decoder is built on first use and kept for the life of the process. Without the resource it
// gets an empty table; when it reports an error, callers receive null.
const THTMLDecode* Decoder() {
  static const THTMLDecode* decoder = [] {
    std::string_view bytes;
    if (!FindRcData(L"TAGLIST", bytes)) bytes = {};
    return new THTMLDecode(bytes);
  }();
  return decoder->IsError() ? nullptr : decoder;
}

// --- the download's progress box -----------------------------------------------------

// Borderless, white, shown without blocking: a failure shows its state in
// the same box, so nothing waits in a loop of its own while a request may
// still be pumping messages.
class TfrmDownloadProgress : public TForm {
 public:
  TfrmDownloadProgress() {
    CreateArgs args;
    args.ClassName = L"KQDownloadProgress";
    args.Borderless = true;
    args.ClientWidth = 333;
    args.ClientHeight = 143;
    args.Center = true;
    if (!Create(args)) return;
    Name = L"frmDownloadProgress";
    Color = clWhite;
    boldFont_.Size = 10;
    boldFont_.Style = fsBold;
    TLabel::CreateArgs p;
    p.Bounds = Bounds(10, 18, 313, 24);
    p.Alignment = TLabel::TAlignment::Center;
    pnlReadyPercent.Create(*this, p);
    pnlReadyPercent.Name = L"pnlReadyPercent";
    pnlReadyPercent.Color = clWhite;
    pnlReadyPercent.SetFont(boldFont_.Handle());
    TLabel::CreateArgs k;
    k.Bounds = Bounds(10, 48, 313, 18);
    k.Alignment = TLabel::TAlignment::Center;
    lblHowMuchDownloaded.Create(*this, k);
    lblHowMuchDownloaded.Name = L"lblHowMuchDownloaded";
    lblHowMuchDownloaded.Color = clWhite;
    ProgressBar1.Create(*this, Bounds(16, 72, 301, 16));
    ProgressBar1.Name = L"ProgressBar1";
    TButton::CreateArgs b;
    b.Bounds = Bounds(124, 102, 85, 27);
    b.Caption = LangStr(L"Common.Cancel");
    btnCancel.Create(*this, b);
    btnCancel.Name = L"btnCancel";
    btnCancel.OnClick = [this](TControl&) { CancelClick(); };
  }

  std::function<void()> CancelCallback;
  bool UnavailableThrow = false;
  // While this is set the three progress setters return at once, so a late progress call cannot
  // paint over the failure text.
  bool ConnFail = false;

  void SetProcessing() {
    if (ConnFail) return;
    ShowBox();
    // On top of other windows while the text says processing, but without taking the focus; the
    // first percentage puts the box back among the normal windows.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pnlReadyPercent.FontColor = clBlack;
    pnlReadyPercent.SetText(LangStr(L"Forms.URLDownloadProgress.Processing"));
    lblHowMuchDownloaded.SetText(L"");
    btnCancel.SetText(LangStr(L"Common.Cancel"));
    Repaint();
  }
  void SetPercentReady(const std::wstring& percent) {
    if (ConnFail) return;
    ShowBox();
    SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pnlReadyPercent.FontColor = clBlack;
    pnlReadyPercent.SetText(percent + L"% " + LangStr(L"Forms.URLDownloadProgress.Ready"));
    Repaint();
  }
  void SetKbDownloaded(const std::wstring& currently, const std::wstring& total) {
    if (ConnFail) return;
    ShowBox();
    lblHowMuchDownloaded.SetText(LangStr(L"Forms.URLDownloadProgress.Downloading") + L" " + currently + L" / " + total);
    Repaint();
  }
  // In front with the focus, as the user has to close it; no loop of its own.
  void SetUnavailable() {
    ShowBox();
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(Handle());
    UnavailableThrow = true;
    pnlReadyPercent.FontColor = RGB(255, 0, 0);
    pnlReadyPercent.SetText(LangStr(L"Forms.URLDownloadProgress.Unavailable"));
    lblHowMuchDownloaded.SetText(L"");
    btnCancel.SetText(L"OK");
    btnCancel.SetFocus();
    Repaint();
  }
  // A listing of 3,000,000 bytes gives the range 2929. Zero for both empties the bar.
  void SetBar(int64_t position, int64_t max) {
    // The bar counts in kilobytes: its range is 32-bit.
    SendMessageW(ProgressBar1.Handle(), PBM_SETRANGE32, 0, static_cast<LPARAM>(max / 1024));
    ProgressBar1.SetPosition(static_cast<int>(position / 1024));
  }
  // Not just the button's handler: the window also calls this to take the box down after a
  // download or a parse. The callback runs then too, which stops the GET timer and clears the
  // expected length.
  void CancelClick() {
    SetBar(0, 0);
    if (CancelCallback) CancelCallback();
    Hide();
  }

  TLabel pnlReadyPercent, lblHowMuchDownloaded;
  TProgressBar ProgressBar1;
  TButton btnCancel;

 private:
  // The foreground window is read before the box appears. For an owner from 100 to 900 the left
  // edge is (100 + 900 - 333) / 2 = 333. A visible box stays where it is, so progress calls do not
  // move it.
  void ShowBox() {
    if (Visible()) return;
    // Centred on the window that asked for it.
    HWND owner = GetForegroundWindow();
    RECT o{};
    if (owner && GetWindowRect(owner, &o)) {
      const TRect r = BoundsRect();
      SetBounds((o.left + o.right - r.Width()) / 2, (o.top + o.bottom - r.Height()) / 2, r.Width(), r.Height());
    }
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
  // A member, so that the handle given to the label stays valid as long as the box.
  TFont boldFont_;
};

// One box outlives the single radio window: the first window creates it, later ones reuse it and
// set their own callback, and UninstallRadioWindow destroys it.
std::unique_ptr<TfrmDownloadProgress> ProgressBox;

// --- the grid ------------------------------------------------------------------------

// A list view in report mode whose rows come from the window's row list;
// each cell takes its colours from the grid rules.
class TStationGrid : public TListView {
 public:
  // Returns the background colour and sets text, or returns -1 to leave the control's own colours.
  std::function<int(int row, int column, bool selected, COLORREF& text)> OnCellColors;
  std::function<void(int column)> OnHeaderClick;
  std::function<void(int row)> OnRowDblClick;
  std::function<void(POINT screen)> OnRightClick;
  // Words for the tests' view of the control: the current row's cells.
  std::function<std::wstring()> OnDescribe;

 protected:
  std::wstring DescribeState() const override {
    return TListView::DescribeState() + (OnDescribe ? OnDescribe() : std::wstring());
  }

  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg != WM_NOTIFY) return TListView::HandleNotify(msg, wp, lp, result);
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    switch (hdr->code) {
      // The control asks in stages, and the finer stage comes only when the coarser one requests
      // it: first items, then subitems, and the colours are set at the subitem stage. Dropping
      // either answer would leave the cells in the default colours.
      case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
          result = CDRF_NOTIFYITEMDRAW;
        } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
          result = CDRF_NOTIFYSUBITEMDRAW;
        } else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
          const int row = static_cast<int>(cd->nmcd.dwItemSpec);
          // The row's selection is asked of the control itself, so that a selected row gets its
          // colours in every cell.
          const bool selected =
              (SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
          COLORREF text = 0;
          const int back = OnCellColors ? OnCellColors(row, cd->iSubItem, selected, text) : -1;
          if (back >= 0) {
            cd->clrTextBk = static_cast<COLORREF>(back);
            cd->clrText = text;
            // Our own selection colours, not the system's highlight.
            cd->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
          }
          result = CDRF_NEWFONT;
        } else {
          result = CDRF_DODEFAULT;
        }
        return true;
      }
      case LVN_COLUMNCLICK:
        if (OnHeaderClick) OnHeaderClick(reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem);
        result = 0;
        return true;
      case NM_DBLCLK: {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem;
        // A double click on the empty area below the rows arrives with item -1.
        if (row >= 0 && OnRowDblClick) OnRowDblClick(row);
        result = 0;
        return true;
      }
      case NM_RCLICK: {
        // The menu opens at screen coordinates, so the cursor's position is taken instead of the
        // point in the notification, which is relative to the list.
        POINT p{};
        GetCursorPos(&p);
        if (OnRightClick) OnRightClick(p);
        result = 0;
        return true;
      }
      default:
        return TListView::HandleNotify(msg, wp, lp, result);
    }
  }
};

// The volume bar: the wheel steps it by the player's volume step.
class TVolumeBar : public TTrackBar {
 public:
  std::function<int()> VolumeStep;

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg != WM_MOUSEWHEEL) return TTrackBar::HandleMessage(msg, wp, lp, result);
    const int lo = static_cast<int>(SendMessageW(Handle(), TBM_GETRANGEMIN, 0, 0));
    const int hi = static_cast<int>(SendMessageW(Handle(), TBM_GETRANGEMAX, 0, 0));
    // WheelVolume keeps the result at or below the maximum, and std::max adds the bar's own lower
    // end. Without a VolumeStep function the step is 1.
    const int next = std::max(lo, WheelVolume(Position(), GET_WHEEL_DELTA_WPARAM(wp), VolumeStep ? VolumeStep() : 1, hi));
    if (next != Position()) {
      SetPosition(next);
      // Called by hand after the position is set, since the OnChange handler is what passes the
      // level to the player. At either end of the range nothing changes and nothing is sent.
      if (OnChange) OnChange(*this);
    }
    result = 0;
    return true;
  }
};

// Glyphs of the latching buttons, drawn in the text colour.
void DrawPauseGlyph(HDC dc, const RECT& r, bool, bool enabled) {
  const int h = std::max(6, static_cast<int>(r.bottom - r.top) / 2);
  const int w = std::max(2, h / 3);
  const int cx = static_cast<int>(r.left + r.right) / 2, top = static_cast<int>(r.top + r.bottom - h) / 2;
  HBRUSH b = CreateSolidBrush(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const RECT left{cx - w - 1 - w / 2, top, cx - 1 - w / 2, top + h};
  const RECT right{cx + 1 + (w + 1) / 2 - 1, top, cx + (w + 1) / 2 + w, top + h};
  FillRect(dc, &left, b);
  FillRect(dc, &right, b);
  DeleteObject(b);
}

// A loudspeaker with sound waves, crossed out while muted.
void DrawMuteGlyph(HDC dc, const RECT& r, bool muted, bool enabled) {
  const int h = std::max(8, static_cast<int>(r.bottom - r.top) * 3 / 5);
  const int cx = static_cast<int>(r.left + r.right) / 2, cy = static_cast<int>(r.top + r.bottom) / 2;
  const int left = cx - h / 2 - 1;
  const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH brush = CreateSolidBrush(ink);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  const int box = std::max(2, h / 4);
  const POINT speaker[6] = {{left, cy - box / 2 - 1}, {left + box, cy - box / 2 - 1}, {left + box * 2, cy - h / 2},
                            {left + box * 2, cy + h / 2}, {left + box, cy + box / 2 + 1}, {left, cy + box / 2 + 1}};
  Polygon(dc, speaker, 6);
  const int x = left + box * 2 + 2;
  if (muted) {
    HPEN red = CreatePen(PS_SOLID, 2, enabled ? RGB(200, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
    SelectObject(dc, red);
    const int d = h / 4;
    MoveToEx(dc, x + 1, cy - d, nullptr);
    LineTo(dc, x + 1 + 2 * d, cy + d);
    MoveToEx(dc, x + 1, cy + d, nullptr);
    LineTo(dc, x + 1 + 2 * d, cy - d);
    // The red pen has to be out of the device context before it is deleted, so the ink pen goes
    // back in first.
    SelectObject(dc, pen);
    DeleteObject(red);
  } else {
    for (int k = 1; k <= 2; ++k) {
      const int rad = k * h / 4 + 1;
      // Arcs run counterclockwise by default: from the lower right corner to the upper right one
      // that leaves the quarter facing away from the speaker.
      Arc(dc, x - rad, cy - rad, x + rad, cy + rad, x + rad, cy + rad, x + rad, cy - rad);
    }
  }
  // The former brush and pen go back first, because GDI objects must not be deleted while they are
  // selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// One entry for each grid column; its index is the column number used by CellText, the sort and
// the header. A lower limit of -1 lets a column be stored as hidden, while a limit of 10 brings a
// closed column back 10 pixels wide. Without a width key the column has width 0 and is neither
// read nor stored.
struct TColumnDef {
  const wchar_t* header;  // a language key, or a literal when not one
  bool literal;
  const wchar_t* widthKey;
  int lo, hi;
};
const TColumnDef kColumns[kRadioColumns] = {
    {L"#", true, L"RadioStations.Size.ColN", 10, 100},
    {L"Forms.AddRadio.sgResults.Name", false, L"RadioStations.Size.ColName", 10, 1000},
    {L"Forms.AddRadio.sgResults.Playing", false, L"RadioStations.Size.ColCt", 10, 1000},
    {L"Forms.AddRadio.sgResults.Genre", false, L"RadioStations.Size.ColGenre", 10, 1000},
    {L"Forms.AddRadio.sgResults.Bitrate", false, L"RadioStations.Size.ColBr", 10, 1000},
    {L"Forms.AddRadio.sgResults.Type", false, L"RadioStations.Size.ColMt", 10, 1000},
    {L"URL", true, L"RadioStations.Size.ColID", -1, 1000},
    {L"", true, nullptr, -1, -1},
    {L"Status", true, L"RadioStations.Size.ColStatus", -1, 1000},
    {L"History.ColRazdel", false, L"RadioStations.Size.ColRazdel", -1, 1000},
    {L"Forms.AddRadio.sgResults.co", false, L"RadioStations.Size.ColCo", -1, 1000},
    {L"Forms.AddRadio.sgResults.Lang", false, L"RadioStations.Size.ColLang", -1, 1000},
    {L"Forms.AddRadio.sgResults.Note", false, L"RadioStations.Size.ColNote", -1, 1000},
};

// --- the window ----------------------------------------------------------------------

class TfrmAddRadio : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQRadioStations";

  TfrmAddRadio() {
    CreateArgs args;
    args.ClassName = kClassName;
    args.Caption = LangStr(L"Command.063");
    // Negative positions are allowed, as a monitor may lie to the left of or above the main one.
    args.Bounds = Bounds(PrefClamp(L"RadioStations.Size.FLeft", -32000, 32000),
                         PrefClamp(L"RadioStations.Size.FTop", -32000, 32000),
                         PrefClamp(L"RadioStations.Size.FWidth", 700, 3000),
                         PrefClamp(L"RadioStations.Size.FHeight", 300, 3000));
    if (!Create(args)) return;
    Name = L"frmAddRadio";
    KeyPreview = true;
    // Has to come before BuildControls, which takes the font size and the search text from the
    // members read here.
    ReadSettings();
    BuildControls();
    LoadBlackLists();
    OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnResize = [this](TControl&) { PlaceControls(); };
    OnClose = [this](TForm&, TCloseAction&) { FormClose(); };
    OnCloseQuery = [this](TForm&, bool& canClose) {
      // A request still pumps messages inside this window's handlers: end
      // it first, the window closes when it has returned.
      if (http_.Running()) {
        closeAfterRequest_ = true;
        http_.Cancel();
        canClose = false;
      }
    };
    OnActivate = [this](TControl&) {
      // Volume, mute and recording can change in the player while this window is in the
      // background, so they are read again each time it becomes active.
      MirrorVolume();
      MirrorMute();
      CaptionRec(Recording());
      // The grid gets the focus on the first activation only; later the focus is left to where the
      // user had it.
      if (firstActivation_) {
        firstActivation_ = false;
        UpdateCaption();
        grid_.SetFocus();
      }
    };
    UseDialogHintColors(*this);
    PlaceControls();
    // The window always opens on the user's own list.
    iceCast_ = true;
    ShowCustom();
  }

  // The progress box can live longer than this window and its callback holds this pointer, so it
  // is cleared here. The timers' handlers hold it too, hence they are switched off first.
  ~TfrmAddRadio() override {
    tmrGetHead_.SetEnabled(false);
    tmrGetURL_.SetEnabled(false);
    tmrParseData_.SetEnabled(false);
    tmrTitle_.SetEnabled(false);
    tmrTags_.SetEnabled(false);
    if (ProgressBox) ProgressBox->CancelCallback = nullptr;
  }

  // The main window's tick: the buffering figure (-1 none) in the caption.
  void ProgressBuf(int32_t pr) {
    if (pr >= 1) {
      const std::wstring caption = BufferingCaption(recPrefix_, LangStr(L"Command.063"), pr);
      if (Text() != caption) SetText(caption);
    } else if (buffering_ >= 1) {
      UpdateCaption();
    }
    buffering_ = pr;
  }

  // The main window's tick: the playing stream's new title goes into its
  // row's "Playing" cell; the record keeps its own.
  void ChangeTitle(const std::wstring& st) {
    loaded_ = Core && Core->MainWindow ? Core->MainWindow->LoadedFileName() : std::wstring();
    if (loaded_.empty()) return;
    for (auto& r : rows_) {
      if (r.id == loaded_) {
        r.ct = CleanStreamTitle(st);
        grid_.Invalidate();
        break;
      }
    }
  }

 private:
  // --- creation --------------------------------------------------------------------

  void ReadSettings() {
    sectionColoursOn_ = PrefBool(L"RadioStations.EnableRSColor");
    minBitrate_ = StrToIntWhole(PrefStr(L"RadioStations.minbr"));
    maxBitrate_ = StrToIntWhole(PrefStr(L"RadioStations.maxbr"));
    formatFlags_ = PrefStr(L"RadioStations.FlagMT");
    // Any length other than five is taken as damaged and switches all formats on. Five zeros
    // switch the format filter off.
    if (formatFlags_.size() != 5) formatFlags_ = L"11111";
    formatFilterOn_ = formatFlags_ != L"00000";
    // The preference decides only whether the stored search and section flags are taken up again;
    // both are stored whatever its value.
    if (PrefBool(L"RadioStations.SaveFilter")) {
      searchText_ = PrefStr(L"RadioStations.SearchTxt");
      sections_.Read(PrefStr(L"RadioStations.FlagRazdel"));
    }
    for (int i = 0; i < 8; ++i) {
      look_.sectionColours[static_cast<size_t>(i)] =
          static_cast<uint32_t>(StrToIntWhole(PrefStr((L"RadioStations.Razdel.Color" + IntToWStr(i)).c_str())));
    }
    look_.sectionColoursOn = sectionColoursOn_;
    sectionNames_[0] = LangStr(L"Forms.AddRadio.pmSearch.Other");
    for (int i = 1; i < 8; ++i) {
      sectionNames_[static_cast<size_t>(i)] = PrefStr((L"RadioStations.Razdel.Text_h" + IntToWStr(i)).c_str());
    }
    iceCastUrl_ = PrefStr(L"RadioStations.IceCast.URL");
    fontSize_ = PrefClamp(L"RadioStations.rsFontSize", 8, 18);
    http_.options.connectTimeoutMs = StrToIntWhole(PrefStr(L"RadioStations.Net.IndyConnTimeOut"));
    http_.options.readTimeoutMs = StrToIntWhole(PrefStr(L"RadioStations.Net.IndyReadTimeOut"));
    // Keeps the window alive during a request, and is the reason timers, buttons and a close can
    // arrive before Head or Get has returned.
    http_.options.pumpMessages = true;
  }

  // The bounds are placeholders, as PlaceControls gives each button its real place. The click
  // function is moved into the handler, so it lives as long as the button.
  TButton* AddButton(const wchar_t* name, const std::wstring& caption, const std::wstring& hint,
                     std::function<void()> click) {
    auto* b = Own(new TButton());
    TButton::CreateArgs a;
    a.Bounds = Bounds(0, 0, 10, 10);
    a.Caption = caption;
    b->Create(*this, a);
    b->Name = name;
    b->Hint = hint;
    b->OnClick = [click = std::move(click)](TControl&) { click(); };
    return b;
  }

  TLatchButton* AddLatch(const wchar_t* name, const std::wstring& hint,
                         void (*glyph)(HDC, const RECT&, bool, bool), std::function<void()> click) {
    auto* b = Own(new TLatchButton());
    TLatchButton::CreateArgs a;
    a.Bounds = Bounds(0, 0, 10, 10);
    b->Create(*this, a);
    b->Name = name;
    b->Hint = hint;
    b->OnDrawGlyph = glyph;
    b->OnClick = [click = std::move(click)](TControl&) { click(); };
    return b;
  }

  void BuildControls() {
    font_.Size = fontSize_;
    boldFont_.Size = fontSize_;
    boldFont_.Style = fsBold;
    btnShoutCast_ = AddButton(L"btnShoutCast", LangStr(L"Forms.AddRadio.Custom"), L"", [this] { ShowCustom(); });
    btnIceCast_ = AddButton(L"btnIceCast", L"Icecast", LangStr(L"Forms.AddRadio.IceCast.Hint"), [this] { ShowDirectory(); });
    btnPrev_ = AddButton(L"btnPrev", L"|<", LangStr(L"AdvPL.PB.Prev"), [this] { PrevNext(-1); });
    btnStop_ = AddButton(L"btnStop", L"\u25A0", LangStr(L"Command.103"), [this] { StopClick(); });
    btnPlay_ = AddButton(L"btnPlaySel", L"\u25B6", LangStr(L"Command.253"), [this] { PlaySelected(); });
    btnPause_ = AddLatch(L"btnPause", LangStr(L"Command.102"), &DrawPauseGlyph, [this] { PauseClick(); });
    btnNext_ = AddButton(L"btnNext", L">|", LangStr(L"AdvPL.PB.Next"), [this] { PrevNext(1); });
    btnMute_ = AddLatch(L"btnMute", LangStr(L"Command.405"), &DrawMuteGlyph, [this] { MuteClick(); });
    btnAdd_ = AddButton(L"btnAdd", L"+", LangStr(L"Forms.AddRadio.Popup1.Add") + L" (Ins)", [this] { AddClick(); });
    btnDel_ = AddButton(L"btnDel", L"\u2212", LangStr(L"Forms.AddRadio.Popup1.Del"), [this] { DeleteSelected(); });
    btnEdit_ = AddButton(L"btnEditSel", LangStr(L"Forms.AddRadio.btnEditSel"),
                         LangStr(L"Forms.AddRadio.btnEditSel") + L" (F4)", [this] { EditClick(); });
    btnSettings_ = AddButton(L"btnSettings", L"\u2699", LangStr(L"Command.450"), [this] { SettingsClick(); });
    btnUpdate_ = AddButton(L"btnUpdate", LangStr(L"Forms.AddRadio.btnUpdate"), LangStr(L"Forms.AddRadio.btnUpdate"),
                           [this] { UpdateClick(); });
    btnSearch_ = AddButton(L"btnDoSearch", LangStr(L"Forms.AddRadio.Search"), LangStr(L"Forms.AddRadio.Search"),
                           [this] { DoSearch(); });
    // At this point the form holds just the buttons and latches; the controls made further down
    // set their own font.
    for (TControl* c : Controls()) c->SetFont(font_.Handle());

    TTrackBar::CreateArgs v;
    v.Bounds = Bounds(0, 0, 10, 10);
    v.Max = 100;
    tbVol_.Create(*this, v);
    tbVol_.Name = L"tbVol";
    tbVol_.VolumeStep = [] { return static_cast<int>(StrToIntWhole(PrefStr(L"Sound.VolumeStep"))); };
    SendMessageW(tbVol_.Handle(), TBM_SETLINESIZE, 0, 5);
    SendMessageW(tbVol_.Handle(), TBM_SETPAGESIZE, 0, 10);
    // MirrorVolume moves the bar to the player's level, and the flag keeps that move from being
    // sent back to the player as a new volume.
    tbVol_.OnChange = [this](TControl&) {
      if (!mirroringVolume_ && PlayerLink().setVolume) PlayerLink().setVolume(tbVol_.Position());
    };
    tbVol_.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key != VK_UP && key != VK_DOWN) return;
      // The player's own volume step, up raising it.
      const int step = std::max(1, static_cast<int>(StrToIntWhole(PrefStr(L"Sound.VolumeStep"))));
      tbVol_.SetPosition(tbVol_.Position() + (key == VK_UP ? step : -step));
      if (PlayerLink().setVolume) PlayerLink().setVolume(tbVol_.Position());
      key = 0;
    };

    TEdit::CreateArgs e;
    e.Bounds = Bounds(0, 0, 10, 10);
    e.Text = searchText_;
    edtSearch_.Create(*this, e);
    edtSearch_.Name = L"edtSearch";
    edtSearch_.SetFont(font_.Handle());
    edtSearch_.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_RETURN) {
        key = 0;
        DoSearch();
      }
    };
    ColourSearch();

    TListView::CreateArgs g;
    g.Bounds = Bounds(0, 0, 10, 10);
    // The list is virtual: the control knows only the row count and asks OnData for the texts, so
    // rows_ must match the count it was given.
    g.OwnerData = true;
    g.MultiSelect = true;
    grid_.Create(*this, g);
    grid_.Name = L"sgResults";
    grid_.SetFont(font_.Handle());
    SendMessageW(grid_.Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP,
                 LVS_EX_GRIDLINES);
    // The row height is twice the font size: a small image list sets it.
    rowImages_ = ImageList_Create(1, fontSize_ * 2, ILC_COLOR, 1, 1);
    SendMessageW(grid_.Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowImages_));
    for (int c = 0; c < kRadioColumns; ++c) {
      const TColumnDef& d = kColumns[c];
      // A negative width, whether stored or from a column without a key, becomes 0; the column
      // still exists, so the indexes stay the same.
      int width = d.widthKey ? PrefClamp(d.widthKey, d.lo, d.hi) : -1;
      grid_.AddColumn(d.literal ? std::wstring(d.header) : LangStr(d.header), width < 0 ? 0 : width);
    }
    grid_.OnData = [this](int row, int column) { return GridCell(row, column); };
    grid_.OnCellColors = [this](int row, int column, bool selected, COLORREF& text) {
      // Paint requests are checked against the rows held now. CellColors gets the row number
      // counted from 1, which decides the alternating shade.
      if (row < 0 || row >= static_cast<int>(rows_.size())) return -1;
      const s_StationsList& s = rows_[static_cast<size_t>(row)];
      const TRadioCellColors c = CellColors(s, row + 1, selected, !loaded_.empty() && s.id == loaded_, look_);
      text = c.text;
      (void)column;
      return static_cast<int>(c.background);
    };
    grid_.OnHeaderClick = [this](int column) { HeaderClicked(column); };
    grid_.OnDescribe = [this] {
      const int row = grid_.ItemIndex();
      if (row < 0 || row >= static_cast<int>(rows_.size())) return std::wstring();
      std::wstring cells;
      // The leading comparison leaves out the separator before the first cell only. Columns 2 and
      // 7 are not in the list; column 2 is given by itself as playing.
      for (int c : {1, 3, 4, 5, 6, 8, 9, 10, 11, 12}) cells += (c == 1 ? L"" : L"|") + GridCell(row, c);
      return L" name=\"" + GridCell(row, 1) + L"\" playing=\"" + GridCell(row, 2) + L"\" status=" + GridCell(row, 8) +
             L" cells=\"" + cells + L"\"";
    };
    grid_.OnRowDblClick = [this](int) { PlaySelected(); };
    grid_.OnRightClick = [this](POINT p) { DirectoryMenu(p); };
    grid_.OnChange = [this](TControl&) { UpdateCaption(); };
    grid_.OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { GridKeyDown(key, shift); };

    // Only the title timer is switched on here. The three for the download start one another,
    // beginning with UpdateClick, and tmrTags_ is started by PlaySelected.
    tmrGetHead_.SetInterval(1000);
    tmrGetHead_.OnTimer = [this](TTimer&) { GetHeadTick(); };
    tmrGetURL_.SetInterval(3000);
    tmrGetURL_.OnTimer = [this](TTimer&) { GetUrlTick(); };
    tmrParseData_.SetInterval(2000);
    tmrParseData_.OnTimer = [this](TTimer&) { ParseDataTick(); };
    tmrTitle_.SetInterval(500);
    tmrTitle_.OnTimer = [this](TTimer&) { TitleTick(); };
    tmrTitle_.SetEnabled(true);
    tmrTags_.SetInterval(100);
    tmrTags_.OnTimer = [this](TTimer&) { TagsTick(); };

    // These menus are rebuilt every time they open, so names, check marks and enabled items match
    // the lists at that moment.
    sectionMenu_.OnPopup = [this](TMenuItem&) { BuildSectionMenu(); };
    addMenu_.OnPopup = [this](TMenuItem&) { BuildAddMenu(); };
    deleteMenu_.OnPopup = [this](TMenuItem&) { BuildDeleteMenu(); };
    filterMenu_.OnPopup = [this](TMenuItem&) {
      filterMenu_.Items.Clear();
      filterMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup3.Filter"), [this](TMenuItem&) { FilterClick(); });
    };
    btnSettings_->PopupMenu = &filterMenu_;
    btnAdd_->PopupMenu = &addMenu_;
    btnDel_->PopupMenu = &deleteMenu_;

    if (!ProgressBox) ProgressBox = std::make_unique<TfrmDownloadProgress>();
    // Set for each new window, as the destructor of the previous one cleared it.
    ProgressBox->CancelCallback = [this] { CancelDownload(); };
  }

  // All sizes follow from the font size. With 8 the buttons are 26 high and the square ones 32
  // wide, the second line starts at 38, the volume bar is 96 wide and the grid begins at 70. The
  // maximums keep the search field and the grid from shrinking to nothing in a small window.
  void PlaceControls() {
    if (!btnShoutCast_) return;
    const TRect r = ClientRect();
    const int w = r.Width(), h = r.Height();
    const int bh = fontSize_ * 2 + 10;
    // The two source buttons share the width.
    btnShoutCast_->SetBounds(6, 6, w / 2 - 18 + 6, bh);
    btnIceCast_->SetBounds(w / 2 + 6, 6, w / 2 - 12, bh);
    const int y = 6 + bh + 6;
    int x = 6;
    auto place = [&](TControl* b, int width) {
      // A hidden button takes no room and the next one moves up, which is why both source switches
      // call PlaceControls after showing and hiding buttons.
      if (!b->Visible()) return;
      b->SetBounds(x, y, width, bh);
      x += width + 3;
    };
    const int sq = bh + 6;
    place(btnPrev_, sq);
    place(btnStop_, sq);
    place(btnPlay_, sq);
    place(btnPause_, sq);
    place(btnNext_, sq);
    place(btnMute_, sq);
    tbVol_.SetBounds(x, y, fontSize_ * 12, bh);
    x += fontSize_ * 12 + 3;
    x += 8;
    place(btnAdd_, sq);
    place(btnDel_, sq);
    place(btnEdit_, fontSize_ * 7);
    place(btnSettings_, sq);
    place(btnUpdate_, fontSize_ * 9);
    const int searchW = fontSize_ * 9;
    btnSearch_->SetBounds(w - 6 - searchW, y, searchW, bh);
    const int editLeft = x + 8;
    edtSearch_.SetBounds(editLeft, y + (bh - (fontSize_ * 2 + 8)) / 2, std::max(40, w - 12 - searchW - editLeft),
                         fontSize_ * 2 + 8);
    grid_.SetBounds(6, y + bh + 6, w - 12, std::max(20, h - (y + bh + 12)));
  }

  void LoadBlackLists() {
    const std::wstring dir = PrefsDir();
    black_.names = ReadLines(dir + kNameBlackList);
    black_.urls = ReadLines(dir + kUrlBlackList);
  }

  // --- sources ---------------------------------------------------------------------

  void ShowCustom() {
    if (!iceCast_) return;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    sort_ = TRadioSort{};
    btnAdd_->Show();
    btnDel_->Show();
    btnEdit_->Show();
    btnUpdate_->Hide();
    btnShoutCast_->SetFont(boldFont_.Handle());
    btnIceCast_->SetFont(font_.Handle());
    btnSearch_->PopupMenu = &sectionMenu_;
    SaveCustomsToFile(L"");
    iceCast_ = false;
    LoadStationList(L"", true);
    SelectGridRow(loaded_);
    PlaceControls();
    SetCursor(old);
  }

  // Switches to the directory. The rows of the own list are removed before the flag changes, so
  // their ind values are never looked up in the directory's records. A copy cached by an earlier
  // download is shown if it can be used, and only otherwise does a new download start.
  void ShowDirectory() {
    if (iceCast_) return;
    btnAdd_->Hide();
    btnDel_->Hide();
    btnEdit_->Hide();
    btnUpdate_->Show();
    btnIceCast_->SetFont(boldFont_.Handle());
    btnShoutCast_->SetFont(font_.Handle());
    btnSearch_->PopupMenu = nullptr;
    sort_ = TRadioSort{};
    SaveCustomsToFile(L"");
    ShowRows({});
    iceCast_ = true;
    PlaceControls();
    if (!HandleDataStream(false)) UpdateClick();
    SelectGridRow(loaded_);
  }

  // --- station files -------------------------------------------------------------

  void LoadStationList(std::wstring file, bool replace) {
    if (file.empty()) file = PrefsDir() + kCustomFile;
    if (!FileExists(file)) {
      if (replace) ShowList();
      return;
    }
    const std::vector<std::wstring> lines = ReadLines(file);
    if (lines.empty()) {
      if (replace) custom_.clear();
      ShowList();
      return;
    }
    const TStations read = ReadStationLines(StationKindOf(file), lines, file);
    MergeStations(custom_, read, replace, blackListPurge_ ? &black_ : nullptr);
    ShowList();
  }

  void SaveCustomsToFile(std::wstring file) {
    LogWrite(L"SaveCustomsToFile");
    // An empty list is not written, so a save before the first load cannot wipe the file.
    // SaveCustomsOrEmpty handles the case where the user has removed the last station.
    if (custom_.empty()) return;
    if (file.empty()) file = PrefsDir() + kCustomFile;
    StringList list;
    list.SetText(CustomListText(custom_));
    list.SetEncoding(TextEncoding::Ansi);
    list.SaveToFile(file);
  }

  // --- the grid ------------------------------------------------------------------

  TStations& Source() { return iceCast_ ? stations_ : custom_; }

  // Rebuilds the rows from the current source. Without a search text and with all sections visible
  // every station that has an address is a row, with its HTML entities decoded; otherwise the
  // filter chooses them. It uses the stored search text, not what is being typed in the field.
  void ShowList() {
    if (searchText_.empty() && sections_.AllVisible()) {
      LogWrite(iceCast_ ? L"Call AddResults(Stations)" : L"Call AddResults(CustomStations)");
      ShowRows(ResultRows(Source(), Decoder(), sort_));
    } else {
      LogWrite(iceCast_ ? L"Call AddFiltered(Stations)" : L"Call AddFilters(CustomStations)");
      ShowRows(FilteredRows(Source(), searchText_, sections_, sort_));
      // The matches take the keys; not while a dialog of ours is up.
      if (IsWindowVisible(Handle()) && IsWindowEnabled(Handle())) grid_.SetFocus();
    }
  }

  // rows_ is replaced before the control hears of the new count, since it may ask for cells as
  // soon as it knows it.
  void ShowRows(TStations rows) {
    rows_ = std::move(rows);
    grid_.SetItemCount(static_cast<int>(rows_.size()));
    ShowSortArrow();
    grid_.Invalidate();
    UpdateCaption();
  }

  // A row outside the list gives an empty text. The section column shows the section's name here,
  // where CellText would give its number.
  std::wstring GridCell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    const s_StationsList& s = rows_[static_cast<size_t>(row)];
    if (column == 9) return SectionCellText(s, sectionNames_);
    return CellText(s, column);
  }

  void DoSearch() {
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The one place where the typed text becomes the active filter; redrawing and sorting go on
    // with the former text until then.
    searchText_ = edtSearch_.Text();
    ShowList();
    ColourSearch();
    SetCursor(old);
  }

  // A tinted field shows that the list may be narrowed by a search text.
  void ColourSearch() {
    edtSearch_.Color = edtSearch_.Text().empty() ? clWhite : static_cast<TColor>(0x80FFFF);
    edtSearch_.Invalidate();
  }

  void HeaderClicked(int column) {
    const int cur = grid_.ItemIndex();
    // Sorting puts other stations at the row numbers, so the selection is remembered by address
    // and looked up again afterwards.
    const std::wstring address = cur >= 0 && cur < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(cur)].id : L"";
    HeaderClick(sort_, column);
    ShowList();
    if (!address.empty()) SelectGridRow(address);
  }

  void ShowSortArrow() {
    HWND header = reinterpret_cast<HWND>(SendMessageW(grid_.Handle(), LVM_GETHEADER, 0, 0));
    if (!header) return;
    for (int c = 0; c < kRadioColumns; ++c) {
      HDITEMW item{};
      item.mask = HDI_FORMAT;
      // The present format is read first, so that only the two arrow bits change and the column
      // keeps its alignment.
      SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
      item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
      if (sort_.enabled && c == sort_.column) item.fmt |= sort_.ascending ? HDF_SORTUP : HDF_SORTDOWN;
      SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
    }
  }

  // Handed to the station editor, which can ask with it whether an address is already among the
  // rows; a hit also selects that row.
  std::function<bool(const std::wstring&)> FindRow() {
    return [this](const std::wstring& address) { return SelectExactRow(address); };
  }

  // The first row of exactly this address selected; false when none.
  bool SelectExactRow(const std::wstring& address) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].id != address) continue;
      grid_.SetItemIndex(static_cast<int>(i));
      return true;
    }
    return false;
  }

  void SelectGridRow(const std::wstring& address) {
    if (address.empty()) return;
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].id == address) {
        grid_.SetItemIndex(static_cast<int>(i));
        return;
      }
    }
  }

  void UpdateCaption() {
    const int row = grid_.ItemIndex();
    SetText(RadioCaption(recPrefix_, LangStr(L"Command.063"), LangStr(L"History.Record"), row + 1,
                         LangStr(L"History.In"), static_cast<int>(rows_.size())));
  }

  // The search begins before the first row with -1 and ends when the control returns -1, so the
  // rows come out in ascending order.
  std::vector<int> SelectedRows() const {
    std::vector<int> out;
    int i = -1;
    while ((i = static_cast<int>(SendMessageW(grid_.Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0)
      out.push_back(i);
    return out;
  }

  // ind is the record's index in the source, not the row number, which sorting and filtering
  // change. An index outside the source gives null, so callers have to test the result.
  s_StationsList* RecordOf(const s_StationsList& row) {
    TStations& src = Source();
    return row.ind >= 0 && row.ind < static_cast<int>(src.size()) ? &src[static_cast<size_t>(row.ind)] : nullptr;
  }

  // Row and record are separate copies: the row is drawn now, the record keeps the mark when the
  // rows are built again.
  void MarkStationDead(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<size_t>(row)].status = L"2";
    if (s_StationsList* r = RecordOf(rows_[static_cast<size_t>(row)])) r->status = L"2";
    grid_.Invalidate();
  }

  // --- list commands ------------------------------------------------------------

  void AddClick() {
    if (iceCast_) return;
    TStationEdit e;
    e.address = ClipboardAddress();
    if (!RunStationEditor(Handle(), e, fontSize_, sectionNames_, FindRow())) return;
    // The editor may be confirmed without an address, and a record without one counts as deleted,
    // so nothing is added.
    if (e.address.empty()) return;
    s_StationsList s;
    s.id = e.address;
    s.name = e.name;
    s.genre = e.genre;
    s.mt = e.format;
    s.br = StrToIntWhole(e.bitrate);
    s.razdel = static_cast<uint8_t>(e.section);
    s.co = e.country;
    s.lang = e.language;
    s.note = e.note;
    s.ind = static_cast<int32_t>(custom_.size());
    custom_.push_back(std::move(s));
    SaveCustomsToFile(L"");
    // Reading the file back builds list and rows from what was really stored, with fresh ind
    // values.
    LoadStationList(L"", true);
    if (!rows_.empty()) grid_.SetItemIndex(static_cast<int>(rows_.size()) - 1);
  }

  void EditClick() {
    const int row = grid_.ItemIndex();
    if (iceCast_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
    const s_StationsList& r = rows_[static_cast<size_t>(row)];
    TStationEdit e;
    e.address = r.id;
    e.name = r.name;
    e.genre = r.genre;
    e.bitrate = IntToWStr(r.br);
    e.format = MimeToFormat(r.mt);
    // A stored section above 7 has no name in the editor and opens as section 0.
    e.section = r.razdel <= 7 ? r.razdel : 0;
    e.country = r.co;
    e.language = r.lang;
    e.note = r.note;
    // Copied before the editor runs and checked again after it, so the record is found without
    // relying on the row.
    const int32_t index = r.ind;
    if (!RunStationEditor(Handle(), e, fontSize_, sectionNames_, FindRow()) || e.address.empty()) return;
    if (index < 0 || index >= static_cast<int32_t>(custom_.size())) return;
    s_StationsList& s = custom_[static_cast<size_t>(index)];
    s.id = e.address;
    s.name = e.name;
    s.genre = e.genre;
    s.mt = MimeToFormat(e.format);
    s.br = StrToIntWhole(e.bitrate);
    s.co = e.country;
    s.lang = e.language;
    s.note = e.note;
    s.razdel = static_cast<uint8_t>(e.section);
    SaveCustomsToFile(L"");
    LoadStationList(L"", true);
  }

  // Deleting means clearing the record's address; save and reload then bring the list up to date.
  // All records are marked before anything is reloaded, as a reload in the loop would make the
  // remaining row numbers point elsewhere.
  void DeleteSelected() {
    if (iceCast_ || rows_.empty() || custom_.empty()) return;
    for (int row : SelectedRows()) {
      if (s_StationsList* r = RecordOf(rows_[static_cast<size_t>(row)])) r->id.clear();
    }
    SaveCustomsOrEmpty();
    LoadStationList(L"", true);
    DoSearch();
  }

  std::wstring ClipboardAddress() {
    std::wstring text;
    if (!OpenClipboard(Handle())) return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
        // At most 4096 characters are taken, so a large clipboard text is not copied whole. The
        // copy is made while the memory is locked, since the pointer is not valid after the
        // unlock.
        text.assign(p, wcsnlen(p, 4096));
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
    // Text without a scheme separator is not taken for an address, and the editor then opens with
    // an empty field.
    return text.find(L"://") == std::wstring::npos ? std::wstring() : TrimBlanks(text);
  }

  // The search button's menu in the own list: which sections show, and
  // moving the selected stations to a section.
  void BuildSectionMenu() {
    sectionMenu_.Items.Clear();
    TMenuItem* heading = sectionMenu_.Items.Add(LangStr(L"History.PMFilterRazdel"));
    heading->Enabled = false;
    // Section 0, the stations without a section, comes last, as in the settings dialog.
    const int order[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int i : order) {
      // The section number is captured by value, because the handler runs long after the loop has
      // ended.
      TMenuItem* item = sectionMenu_.Items.Add(sectionNames_[static_cast<size_t>(i)], [this, i](TMenuItem&) {
        sections_.visible[static_cast<size_t>(i)] = !sections_.visible[static_cast<size_t>(i)];
        WriteSections();
      });
      item->Checked = sections_.visible[static_cast<size_t>(i)];
    }
    sectionMenu_.Items.Add(LangStr(L"Forms.AddRadio.sgResults.ShowAll"), [this](TMenuItem&) {
      sections_.visible.fill(true);
      WriteSections();
    });
    sectionMenu_.Items.Add(L"-");
    for (int i : order) {
      sectionMenu_.Items.Add(LangStr(L"History.MoveRazdel") + L"  \"" + sectionNames_[static_cast<size_t>(i)] + L"\"",
                             [this, i](TMenuItem&) { MoveToSection(i); });
    }
  }

  void WriteSections() {
    if (CXMLPrefs* p = Prefs()) p->WriteString(L"RadioStations.FlagRazdel", sections_.Text());
    DoSearch();
  }

  // Row and record both get the section. With every section visible a repaint is enough; with some
  // hidden, a moved station may have to leave the list, so the search runs again.
  void MoveToSection(int section) {
    for (int row : SelectedRows()) {
      s_StationsList& r = rows_[static_cast<size_t>(row)];
      r.razdel = static_cast<uint8_t>(section);
      if (s_StationsList* rec = RecordOf(r)) rec->razdel = static_cast<uint8_t>(section);
    }
    if (!iceCast_) SaveCustomsToFile(L"");
    if (!sections_.AllVisible()) DoSearch();
    grid_.Invalidate();
  }

  // The directory grid's menu: stations to the user's list or the playlist.
  void DirectoryMenu(POINT p) {
    // In the own list a right click opens nothing here; its commands are in the menus of the
    // buttons.
    if (!iceCast_) return;
    const bool any = !rows_.empty() && !stations_.empty();
    menu_.Items.Clear();
    menu_.Items.Add(LangStr(L"Forms.AddRadio.Popup2.AddFav"), [this](TMenuItem&) { CopyToCustom(SelectedRows()); })
        ->Enabled = any;
    menu_.Items.Add(LangStr(L"Forms.AddRadio.Popup2.AddAllFav"), [this](TMenuItem&) {
      std::vector<int> all(rows_.size());
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
      CopyToCustom(all);
    })->Enabled = any;
    menu_.Items.Add(LangStr(L"History.NToPL"), [this](TMenuItem&) { AddToPlaylist(); })->Enabled = any;
    menu_.Popup(p.x, p.y, this);
  }

  // Stations the list had before the command are not added again.
  void CopyToCustom(const std::vector<int>& rows) {
    // Built once before the loop, so that checking an address does not go through the whole list
    // for each station.
    std::unordered_set<std::wstring> had;
    for (const auto& c : custom_) had.insert(c.id);
    for (int row : rows) {
      const s_StationsList& r = rows_[static_cast<size_t>(row)];
      if (r.id.empty() || had.count(r.id)) continue;
      s_StationsList s;
      s.id = r.id;
      s.name = RemoveBarChars(r.name);
      s.br = r.br;
      s.mt = RemoveBarChars(MimeToFormat(r.mt));
      s.genre = RemoveBarChars(r.genre);
      s.ind = static_cast<int32_t>(custom_.size());
      custom_.push_back(std::move(s));
    }
    // The grid goes on showing the directory, so the longer list is only stored, not loaded again.
    SaveCustomsToFile(L"");
  }

  void AddToPlaylist() {
    if (rows_.empty() || rows_[0].id.empty() || !Core || !Core->PlayList) return;
    for (int row : SelectedRows()) Core->PlayList->AddEntry(rows_[static_cast<size_t>(row)].id, true);
  }

  // --- the add and delete buttons' menus -----------------------------------------

  void BuildAddMenu() {
    addMenu_.Items.Clear();
    const bool any = !rows_.empty() && !custom_.empty();
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    // Offered only in the own list and only while the playlist has entries to take from.
    addMenu_.Items.Add(LangStr(L"History.NInPL"), [this](TMenuItem&) { AddFromPlaylist(); })->Visible =
        !iceCast_ && pl && pl->Count() > 0;
    addMenu_.Items.Add(LangStr(L"History.NToPL"), [this](TMenuItem&) { AddToPlaylist(); });
    addMenu_.Items.Add(L"-");
    addMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.SaveList"), [this](TMenuItem&) { SaveListClick(); })->Enabled =
        any;
    addMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.LoadList"), [this](TMenuItem&) { LoadListClick(true); });
    addMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.AddList"), [this](TMenuItem&) { LoadListClick(false); })
        ->Enabled = any;
    addMenu_.Items.Add(L"-");
    addMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.CreateU"), [this](TMenuItem&) { CreateStationFiles(); });
  }

  void BuildDeleteMenu() {
    deleteMenu_.Items.Clear();
    const bool any = !rows_.empty() && !Source().empty();
    deleteMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.Check"), [this](TMenuItem&) { ProbeSelected(); })->Enabled =
        any;
    deleteMenu_.Items.Add(L"-");
    deleteMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.AddNameToBL"),
                          [this](TMenuItem&) { ToBlackList(false, false); })->Enabled = any;
    deleteMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.AddUrlToBL"),
                          [this](TMenuItem&) { ToBlackList(true, false); })->Enabled = any;
    deleteMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.MoveNameToBL"),
                          [this](TMenuItem&) { ToBlackList(false, true); })->Enabled = any;
    deleteMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.MoveUrlToBL"),
                          [this](TMenuItem&) { ToBlackList(true, true); })->Enabled = any;
    deleteMenu_.Items.Add(LangStr(L"Forms.AddRadio.Popup1.DelBL"), [this](TMenuItem&) { DeleteBlackListed(); })
        ->Enabled = any;
    deleteMenu_.Items.Add(L"-");
    deleteMenu_.Items.Add(LangStr(L"History.NDeleteAll"), [this](TMenuItem&) { DeleteAll(); })->Visible = !iceCast_;
  }

  // Appends a record; empty arguments keep the record's defaults.
  void PutCustomStation(const std::wstring& address, const std::wstring& name, int section, const std::wstring& note,
                        const std::wstring& bitrate, const std::wstring& format, const std::wstring& genre) {
    s_StationsList s;
    s.ind = static_cast<int32_t>(custom_.size());
    s.razdel = static_cast<uint8_t>(section);
    s.id = address;
    if (!name.empty()) s.name = name;
    if (!note.empty()) s.note = note;
    if (!bitrate.empty()) s.br = StrToIntWhole(bitrate);
    if (!format.empty()) s.mt = format;
    if (!genre.empty()) s.genre = genre;
    custom_.push_back(std::move(s));
  }

  // The host points at this window's members, so the dialog changes them directly and the
  // callbacks only refresh what is shown. The struct can live on the stack because
  // RunRadioSettings returns only after the dialog has closed.
  void SettingsClick() {
    TRadioSettingsHost h;
    h.sectionNames = &sectionNames_;
    h.look = &look_;
    h.sections = &sections_;
    h.fontSize = fontSize_;
    h.repaint = [this] { grid_.Invalidate(); };
    h.setFontSize = [this](int size) { SetGridFontSize(size); };
    h.search = [this] { DoSearch(); };
    h.defaultWidths = [this] {
      // 0 hides a column and -1 leaves its width alone, which here applies to the last one.
      const int widths[kRadioColumns] = {20, 250, 260, 120, 50, 50, 150, 0, 0, 100, 100, 100, -1};
      for (int c = 0; c < kRadioColumns; ++c) {
        if (widths[c] >= 0)
          SendMessageW(grid_.Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(widths[c], 0));
      }
    };
    RunRadioSettings(h);
    sectionColoursOn_ = look_.sectionColoursOn;
  }

  // The grid's font and its rows, twice the size high.
  void SetGridFontSize(int size) {
    fontSize_ = size;
    auto font = std::make_unique<TFont>();
    // The new font and image list are handed to the grid before the old ones are released, so the
    // control at no time holds a destroyed handle.
    font->Size = size;
    grid_.SetFont(font->Handle());
    gridFont_ = std::move(font);
    HIMAGELIST images = ImageList_Create(1, size * 2, ILC_COLOR, 1, 1);
    SendMessageW(grid_.Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    if (rowImages_) ImageList_Destroy(rowImages_);
    rowImages_ = images;
    grid_.Invalidate();
  }

  // The new values apply to the directory's next parse.
  void FilterClick() {
    TRadioFilterEdit e;
    e.formatFlags = formatFlags_;
    e.minBitrate = minBitrate_;
    e.maxBitrate = maxBitrate_;
    e.names = black_.names;
    e.urls = black_.urls;
    if (!RunRadioFilter(Handle(), e, fontSize_)) return;
    formatFlags_ = e.formatFlags;
    minBitrate_ = e.minBitrate;
    maxBitrate_ = e.maxBitrate;
    black_.names = e.names;
    black_.urls = e.urls;
    if (CXMLPrefs* p = Prefs()) {
      p->WriteString(L"RadioStations.FlagMT", formatFlags_);
      p->WriteInteger(L"RadioStations.minbr", minBitrate_);
      p->WriteInteger(L"RadioStations.maxbr", maxBitrate_);
    }
    WriteBlackList(false);
    WriteBlackList(true);
  }

  // An empty list is written as well, so removing the last entry also takes it out of the file.
  void WriteBlackList(bool addresses) {
    StringList file;
    for (const std::wstring& line : addresses ? black_.urls : black_.names) file.Add(line);
    file.SetEncoding(TextEncoding::Ansi);
    file.SaveToFile(PrefsDir() + (addresses ? kUrlBlackList : kNameBlackList));
  }

  void SaveListClick() {
    if (rows_.empty() || custom_.empty()) return;
    TSaveDialog d;
    d.Title = L"Save list...";
    d.Filter = L"*.kqpl|*.kqpl";
    d.DefaultExt = L"kqpl";
    d.FileName = kCustomFile;
    d.OverwritePrompt = true;
    if (!d.Execute(this)) return;
    SaveCustomsToFile(d.FileName);
  }

  // The first file replaces the list with `replace`, every other is appended.
  void LoadListClick(bool replace) {
    if (!replace && (rows_.empty() || custom_.empty())) return;
    TOpenDialog d;
    d.Title = L"Load list...";
    d.Filter = L"*.*|*.*";
    d.AllowMultiSelect = true;
    if (!d.Execute(this)) return;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // When three files are chosen for replacing, the first takes the place of the list and the
    // other two are added to it.
    bool first = replace;
    for (const std::wstring& file : d.Files) {
      LoadStationList(file, first);
      first = false;
    }
    SaveCustomsToFile(L"");
    SetCursor(old);
  }

  // A fixed folder from the preferences is used without asking if it exists. Otherwise the folder
  // dialog starts at the last one used, then the documents folder, then the preferences folder,
  // whichever exists first. Cancelling gives an empty text; any other result ends in a backslash.
  std::wstring StationFolder() {
    std::wstring dir = PrefStr(L"RadioStations.RSDefDir");
    if (!dir.empty() && DirectoryExists(dir)) return WithBackslash(dir);
    std::wstring start = PrefStr(L"RadioStations.EndDir");
    if (start.empty() || !DirectoryExists(start)) start = TSystemHelper::GetSpecialFolderPath(CSIDL_PERSONAL, false);
    if (start.empty() || !DirectoryExists(start)) start = PrefsDir();
    if (!SelectFolder(this, LangStr(L"Forms.AddRadio.Popup1.CreateU"), start) || start.empty()) return {};
    return WithBackslash(start);
  }

  // One ".kqu" file a selected station, named after it.
  void CreateStationFiles() {
    if (rows_.empty() || rows_[0].id.empty()) return;
    const std::wstring fixed = PrefStr(L"RadioStations.RSDefDir");
    // With the fixed folder existing files are overwritten without a question. In a chosen folder
    // each clash is asked about, and a No skips that station alone.
    const bool noQuestion = !fixed.empty() && DirectoryExists(fixed);
    const std::wstring dir = StationFolder();
    if (dir.empty()) return;
    const bool tags = PrefBool(L"RadioStations.AddTagToKQU");
    for (int row : SelectedRows()) {
      s_StationsList s = rows_[static_cast<size_t>(row)];
      if (s.id.empty()) continue;
      // A station without a name is named after its address.
      const std::wstring file =
          dir + TSystemHelper::GetValidFileName(s.name.empty() ? s.id : s.name, false) + L".kqu";
      if (!noQuestion && FileExists(file) &&
          MessageDlg(this, LangStr(L"SubsExplorer.ExistsOverwrite"), LangStr(L"HiddenSet.warning"),
                     MB_YESNO | MB_ICONWARNING) != IDYES)
        continue;
      StringList text;
      text.SetText(StationFileText(s.id, StationTagNote(s, tags)));
      text.SetEncoding(TextEncoding::Ansi);
      // A file that cannot be written is only logged, so the remaining stations still get theirs.
      if (!text.SaveToFile(file)) LogWrite(L"Cannot write station file: " + file);
    }
    if (CXMLPrefs* p = Prefs()) p->WriteString(L"RadioStations.EndDir", dir);
  }

  // Tries each selected station in turn and marks those that do not answer. The selection is
  // collected once, before the loop, so moving the grid to the row being tried does not change
  // which rows follow.
  void ProbeSelected() {
    if (rows_.empty()) return;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    int32_t timeout = StrToIntWhole(PrefStr(L"Codecs.SC_Conn_TimeOut"));
    // A missing or senseless setting becomes five seconds.
    if (timeout <= 0) timeout = 5000;
    for (int row : SelectedRows()) {
      const s_StationsList& r = rows_[static_cast<size_t>(row)];
      // Stations already marked dead are not tried again, which saves waiting out their timeout.
      if (r.status == L"2" || r.id.empty()) continue;
      grid_.SetItemIndex(row);
      TUrlProbe probe;
      std::wstring redirect;
      if (!probe.IsURLAlive(r.id, timeout, redirect)) MarkStationDead(row);
    }
    if (!iceCast_) SaveCustomsToFile(L"");
    grid_.Invalidate();
    SetCursor(old);
  }

  // Puts the names or addresses of the selected rows on a black list and, with move, removes the
  // stations too. In the directory the removal changes only the records in memory; in the own list
  // it is saved and loaded again.
  void ToBlackList(bool addresses, bool move) {
    if (rows_.empty()) return;
    std::vector<std::wstring>& list = addresses ? black_.urls : black_.names;
    for (int row : SelectedRows()) {
      const s_StationsList& r = rows_[static_cast<size_t>(row)];
      const std::wstring& entry = addresses ? r.id : r.name;
      if (entry.empty()) continue;
      AddBlackListEntry(list, entry);
      if (move) {
        if (s_StationsList* rec = RecordOf(r)) rec->id.clear();
      }
    }
    WriteBlackList(addresses);
    if (!move) return;
    if (iceCast_) {
      ShowList();
      return;
    }
    SaveCustomsOrEmpty();
    LoadStationList(L"", true);
    DoSearch();
  }

  void DeleteBlackListed() {
    if (rows_.empty() || iceCast_) return;
    // Set for this one load only. The ordinary loads pass no black list, so a listed station stays
    // in the own list until the user gives this command.
    blackListPurge_ = true;
    LoadStationList(L"", true);
    blackListPurge_ = false;
    UpdateCaption();
  }

  // Works on the rows shown: while a search or hidden sections narrow the list, the stations not
  // shown keep their addresses.
  void DeleteAll() {
    if (iceCast_ || rows_.empty() || custom_.empty()) return;
    for (const s_StationsList& r : rows_) {
      if (s_StationsList* rec = RecordOf(r)) rec->id.clear();
    }
    SaveCustomsOrEmpty();
    LoadStationList(L"", true);
    UpdateCaption();
  }

  // A list emptied by a command is written as an empty file.
  void SaveCustomsOrEmpty() {
    // Records with a cleared address no longer count, so a list of nothing but deleted stations is
    // also treated as empty.
    const bool none = std::none_of(custom_.begin(), custom_.end(), [](const s_StationsList& s) { return !s.id.empty(); });
    if (none) WriteFileBytes(PrefsDir() + kCustomFile, "");
    else SaveCustomsToFile(L"");
  }

  // The playlist's selected entries that the list lacks.
  void AddFromPlaylist() {
    if (iceCast_ || !Core || !Core->PlayList) return;
    TPlayList& pl = *Core->PlayList;
    std::unordered_set<std::wstring> had;
    for (const auto& c : custom_) had.insert(c.id);
    for (int32_t i = 0; i < pl.Count(); ++i) {
      const TPlayEntry* e = pl.GetEntryByIndex(i);
      if (!e || !e->Selected || e->PathFileName.empty() || had.count(e->PathFileName)) continue;
      // The entry's address also serves as the station's name, so that the new row is not blank.
      PutCustomStation(e->PathFileName, e->PathFileName, 0, L"", L"", L"", L"");
    }
    SaveCustomsToFile(L"");
    LoadStationList(L"", true);
    if (!rows_.empty()) grid_.SetItemIndex(static_cast<int>(rows_.size()) - 1);
  }

  // --- the directory download -----------------------------------------------------

  void UpdateClick() {
    if (!iceCast_) return;
    ProgressBox->SetProcessing();
    // Switching the timer off and on starts its second anew, so several quick clicks lead to one
    // request.
    tmrGetHead_.SetEnabled(false);
    tmrGetHead_.SetEnabled(true);
  }

  // Asks for the listing's size before the download, for the percentage alone. The answer's
  // success is not tested: without a length the GET still follows and Progress makes do.
  void GetHeadTick() {
    if (workInProgress_) return;
    LogWrite(L"+AddRadio: tmrGetHead_OnHead");
    if (!iceCast_) {
      LogWrite(L"+AddRadio: Not IceCase");
      return;
    }
    proceedUrl_ = iceCastUrl_;
    // Head pumps messages, so this timer can fire again before it returns; the flag makes that
    // tick leave at once.
    workInProgress_ = true;
    const HttpResponse head = http_.Head(proceedUrl_);
    workInProgress_ = false;
    proceedLength_ = head.contentLength;
    // The next stage is enabled before the close check: if the window closes now, FormClose
    // switches this timer off again.
    tmrGetURL_.SetEnabled(true);
    tmrGetHead_.SetEnabled(false);
    LogWrite(L"-AddRadio: tmrGetHead_OnHead");
    if (FinishClose()) return;
  }

  // Downloads the listing into download_. The timer goes off before the request starts, so the
  // stage runs once for each update. Success hands over to the parse timer, and a failure turns
  // the box into a message.
  void GetUrlTick() {
    if (workInProgress_) return;
    if (iceCast_) proceedUrl_ = iceCastUrl_;
    LogWrite(L"+AddRadio_getUrl");
    LogWrite(L"Trying to reach URL: " + proceedUrl_);
    tmrGetURL_.SetEnabled(false);
    download_.clear();
    downloadSuccessfully_ = false;
    http_.events.onWorkBegin = [this](int64_t) { workInProgress_ = true; };
    http_.events.onWork = [this](int64_t received) { Progress(received); };
    http_.events.onWorkEnd = [this] { workInProgress_ = false; };
    http_.events.onBody = [this](std::string_view bytes) {
      // The size is checked before the bytes are added, so the buffer never grows past the limit;
      // false refuses the rest.
      if (download_.size() + bytes.size() > kMaxListingBytes) return false;
      download_.append(bytes);
      return true;
    };
    workInProgress_ = true;
    const HttpResponse r = http_.Get(proceedUrl_);
    workInProgress_ = false;
    // Dropped as soon as the request is over, since these handlers belong to this download and
    // HEAD requests share the same client.
    http_.events = HttpEvents{};
    // A close asked for during the request has cancelled it, so this check comes before the result
    // is looked at, and no failure box appears over a closing window.
    if (FinishClose()) return;
    if (r.Ok()) {
      downloadSuccessfully_ = true;
      ProgressBox->CancelClick();
      tmrParseData_.SetEnabled(true);
    } else {
      LogWrite(L"ERROR - Exception: " + r.message);
      DownloadFailed();
    }
    LogWrite(L"-AddRadio_getUrl");
  }

  // With 1,500,000 of 6,000,000 bytes the text is 25.00. If more arrives than was announced, the
  // total grows with it and the figure stays at 100. Without an announced length the first count
  // becomes the total, and from then on the same rule applies.
  void Progress(int64_t count) {
    if (proceedLength_ > 0 && count > 0) {
      if (count > proceedLength_) proceedLength_ = count;
      wchar_t pct[32];
      swprintf(pct, 32, L"%.2f", static_cast<double>(count) / static_cast<double>(proceedLength_) * 100.0);
      ProgressBox->SetPercentReady(pct);
      ProgressBox->SetBar(count, proceedLength_);
      ProgressBox->SetKbDownloaded(FormatByteSize(count), FormatByteSize(proceedLength_));
    } else if (count > proceedLength_) {
      proceedLength_ = count;
    }
  }

  void ParseDataTick() {
    tmrParseData_.SetEnabled(false);
    if (workInProgress_) {
      LogWrite(L"tmrParseData_OnTimer: WorkInProgress, leaving");
      return;
    }
    // Parses only when no newer update is waiting in the two request timers, as that one will
    // bring its own listing.
    if (!tmrGetHead_.Enabled() && !tmrGetURL_.Enabled()) {
      HandleDataStream(true);
      downloadSuccessfully_ = false;
      download_.clear();
      // clear keeps the memory, which can be tens of megabytes, so it is given back explicitly.
      download_.shrink_to_fit();
    }
  }

  // Stops what is left of a download. It also runs after a finished one, when the box is taken
  // down, so it has to work with no request running.
  void CancelDownload() {
    tmrGetURL_.SetEnabled(false);
    if (http_.Running()) http_.Cancel();
    workInProgress_ = false;
    proceedLength_ = 0;
  }

  void DownloadFailed() {
    ProgressBox->ConnFail = true;
    downloadSuccessfully_ = false;
    CancelDownload();
    ProgressBox->SetUnavailable();
  }

  // The request ran with the message loop going; a close asked meanwhile
  // happens now.
  bool FinishClose() {
    if (!closeAfterRequest_) return false;
    // Cleared before Close, which asks OnCloseQuery again; by now the request has returned, so the
    // second attempt is not held back. Callers that get true have to leave without further work.
    closeAfterRequest_ = false;
    Close();
    return true;
  }

  // Parses a listing, from the download or from the cached file, and shows its stations. The
  // result is true only when the grid has been filled from it, so ShowDirectory can start a
  // download on false. The cached file is read under the same size limit as a download.
  bool HandleDataStream(bool useStream) {
    LogWrite(std::wstring(L"+AddRadio.HandleDataStream(.., useStream: ") + (useStream ? L"True" : L"False") + L")");
    if (!iceCast_) return false;
    const std::wstring dir = PrefsDir();
    LogWrite(L"Processing IceCast(" + dir + L")");
    std::string bytes;
    if (useStream) {
      bytes = download_;
      LogWrite(L"Using Stream...");
    } else {
      if (!FileExists(dir + kCacheFile) || !ReadFileBytes(dir + kCacheFile, bytes, kMaxListingBytes)) {
        LogWrite(L"Got: Wrong data");
        LogWrite(L"-AddRadio.HandleDataStream");
        return false;
      }
      LogWrite(L"Using KQ-IceCast.xml...");
    }
    ProgressBox->SetProcessing();
    // Prepare works on a copy, so black_ keeps the lines as they were read or edited for the
    // filter dialog and the files.
    TBlackLists filterLists = black_;
    filterLists.Prepare();
    TDirectoryFilter filter;
    filter.minBitrate = minBitrate_;
    filter.maxBitrate = maxBitrate_;
    filter.formatFlags = formatFlags_;
    filter.formatFilterOn = formatFilterOn_;
    filter.blackLists = &filterLists;
    TDirectoryParse parsed;
    // The mask keeps the primary language and drops the regional part: 0x0407 becomes 7.
    const bool root = ParseDirectoryBytes(bytes, static_cast<int32_t>(GetUserDefaultLangID() & 0x3FF), filter, parsed);
    bool result = false;
    if (root) {
      // Only bytes in which the parser found a root replace the cached file, so an error page that
      // is no listing does not destroy the last usable one.
      if (useStream) {
        LogWrite(L"Saving IceCast list for later usage");
        WriteFileBytes(dir + kCacheFile, bytes);
      }
      if (parsed.truncated) LogWrite(L"TOO MUCH stations, restrict to: " + IntToWStr(kMaxDirectoryEntries));
      if (parsed.entriesRead == 0) {
        // The box stays up saying so until the user closes it; the grid
        // keeps what it showed.
        LogWrite(L"Nothing to parse");
        LogWrite(L"-AddRadio.HandleDataStream");
        return false;
      } else {
        LogWrite(L"Entries Count: " + IntToWStr(parsed.entriesRead) + L", start parsing...");
        stations_ = std::move(parsed.stations);
        LogWrite(L"Adding results to grid, if any");
        if (stations_.size() > kDirectoryFirstBatch)
          LogWrite(L"WARNING: Stations too much (count: " + IntToWStr(static_cast<int64_t>(stations_.size())) + L")");
        ShowList();
        result = true;
      }
    }
    LogWrite(L"All done, hide progress bar");
    ProgressBox->CancelClick();
    LogWrite(L"-AddRadio.HandleDataStream");
    return result;
  }

  // --- playing ------------------------------------------------------------------

  void PlaySelected() {
    const int row = grid_.ItemIndex();
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !playIdle_) return;
    // Copied, not referenced, because the address is needed after calls that may change the rows.
    const std::wstring address = rows_[static_cast<size_t>(row)].id;
    if (address.empty() || !Core || !Core->PlayList) return;
    playIdle_ = false;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    TUrlProbe probe;
    std::wstring redirect;
    int32_t timeout = StrToIntWhole(PrefStr(L"Codecs.SC_Conn_TimeOut"));
    if (timeout <= 0) timeout = 5000;
    if (!probe.IsURLAlive(address, timeout, redirect)) {
      MarkStationDead(row);
      SetCursor(old);
      MessageBoxW(Handle(), LangStr(L"Core.Alert.OpenError").c_str(), L"Corvalyn", MB_OK | MB_ICONERROR);
      playIdle_ = true;
      return;
    }
    TPlayList& pl = *Core->PlayList;
    // A station whose address is a playlist file: its readers add the
    // stream themselves and leave its address behind.
    LastNetworkEntry.clear();
    const int32_t added = pl.AddEntry(address, true);
    // An index of 0 or more is the new entry itself. A negative one means it must be looked up: by
    // the address a playlist reader left behind if there is one, else by the station's own.
    const std::wstring played = added < 0 && !LastNetworkEntry.empty() ? LastNetworkEntry : address;
    const int32_t index = added >= 0 ? added : pl.EntryExists(played);
    if (index >= 0) pl.PlayEntry(index, -1, true);
    btnPause_->SetDown(false);
    // The row's address counts as playing straight away, so its row turns red with the next paint
    // instead of waiting for the title timer.
    loaded_ = address;
    UpdateCaption();
    const TPlayEntry* entry = added >= 0 ? pl.GetEntryByIndex(added) : nullptr;
    if (entry && entry->IsBroken) {
      MarkStationDead(row);
      SetCursor(old);
      MessageBoxW(Handle(), LangStr(L"Core.Alert.OpenError").c_str(), L"Corvalyn", MB_OK | MB_ICONERROR);
      playIdle_ = true;
      CaptionRec(Recording());
      return;
    }
    rows_[static_cast<size_t>(row)].status = L"1";
    // For a directory station the mark stays in the row and is gone when the rows are built again.
    if (!iceCast_) {
      if (s_StationsList* r = RecordOf(rows_[static_cast<size_t>(row)])) r->status = L"1";
    }
    CaptionRec(Recording());
    SetCursor(old);
    grid_.Invalidate();
    // The stream's own tags fill what a custom station lacks; they are
    // awaited on a timer, the message loop is never entered from here, and
    // another station may start meanwhile (which ends the wait).
    const s_StationsList& s = rows_[static_cast<size_t>(row)];
    tmrTags_.SetEnabled(false);
    if (!iceCast_ && (TrimBlanks(s.genre).empty() || s.br == 0 || PrefBool(L"RadioStations.ReloadName"))) {
      tagsRow_ = row;
      tagsAddress_ = address;
      tagsRounds_ = 0;
      tmrTags_.SetEnabled(true);
    }
    playIdle_ = true;
  }

  // Under load the stream opens later than the three seconds a blocking
  // wait would give it, so the tags are awaited for up to 20 s.
  void TagsTick() {
    TPlayEntry* e = Core && Core->PlayList ? Core->PlayList->GetPlayingEntry() : nullptr;
    if (e && _wcsicmp(e->PathFileName.c_str(), tagsAddress_.c_str()) != 0) e = nullptr;
    const TPlayEntryInfo* info = e ? &e->Info() : nullptr;
    const bool arrived =
        info && (!info->icyGenre.str().empty() || !info->icyBitrate.str().empty() || !info->icyName.str().empty());
    if (arrived && tagsRow_ >= 0 && tagsRow_ < static_cast<int>(rows_.size()) &&
        rows_[static_cast<size_t>(tagsRow_)].id == tagsAddress_) {
      s_StationsList& row = rows_[static_cast<size_t>(tagsRow_)];
      s_StationsList* rec = RecordOf(row);
      if (row.br == 0) row.br = LeadingDigitsToInt(info->icyBitrate.str());
      if (TrimBlanks(row.genre).empty()) row.genre = CleanStationText(info->icyGenre.str());
      if (PrefBool(L"RadioStations.ReloadName") && !info->icyName.str().empty())
        row.name = CleanStationText(info->icyName.str());
      if (MimeToFormat(row.mt) == L"?") row.mt = StreamKindToStr(info->icyStreamKind.str());
      if (rec) {
        rec->br = row.br;
        rec->genre = row.genre;
        rec->name = row.name;
        rec->mt = row.mt;
      }
      grid_.Invalidate();
    }
    // The rounds are counted in the line after this one, so the message appears once, in the last
    // round.
    if (!arrived && tagsRounds_ + 1 >= 200)
      LogWrite(L"AddRadio: no stream tags for " + tagsAddress_ + L", playing " + (e ? e->PathFileName : L"-"));
    if (arrived || ++tagsRounds_ >= 200) tmrTags_.SetEnabled(false);
  }

  // The caption's recording mark and buffering figure follow the player.
  void CaptionTick() {
    if (!Core || !Core->MainWindow) return;
    CaptionRec(Recording());
    MirrorMute();
  }

  // The bar shows the player's volume range and level.
  void MirrorVolume() {
    int32_t current = 0, maximum = 100;
    if (!PlayerLink().volume || !PlayerLink().volume(current, maximum)) return;
    // Setting the range and the position may raise OnChange, which must not send the level back to
    // the player.
    mirroringVolume_ = true;
    tbVol_.SetRange(0, maximum);
    // Ten marks across the range, but at least one step between them: a maximum of 5 would
    // otherwise give 0.
    SendMessageW(tbVol_.Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(std::max(1, maximum / 10)), 0);
    tbVol_.SetPosition(current);
    mirroringVolume_ = false;
  }

  // The prefix is kept for captions built later, and the caption now showing is adjusted in place,
  // so a buffering figure in it survives.
  void CaptionRec(bool recording) {
    recPrefix_ = recording ? L"* " : L"";
    const std::wstring caption = Text();
    const std::wstring marked = CaptionWithRecMark(caption, recording);
    if (marked != caption) SetText(marked);
  }

  void TitleTick() {
    CaptionTick();
    if (Core && Core->MainWindow) loaded_ = Core->MainWindow->LoadedFileName();
  }

  void StopClick() {
    if (Core) Core->Cmd(103);
    btnPause_->SetDown(false);
    // Stopping also opens the way for the next start.
    playIdle_ = true;
    CaptionRec(Recording());
    grid_.Invalidate();
  }

  bool Recording() const { return Core && Core->MdlMgr && Core->MdlMgr->GetSInt32(L"Player.RadioRecord") != 0; }

  // Down exactly while this window has paused the playback.
  void PauseClick() {
    // Without a loaded file there is nothing to pause, and the latch is set up again, as the click
    // may have pushed it down. In states 3 and 0 the button plays, in the others it pauses.
    IMainWindow* main = Core ? Core->MainWindow : nullptr;
    if (!main || main->LoadedFileName().empty()) {
      btnPause_->SetDown(false);
      return;
    }
    const int32_t state = main->GetPlayerState();
    if (state != 3 && state != 0) {
      main->Pause(false);
      btnPause_->SetDown(true);
    } else {
      main->Play(-1, true);
      btnPause_->SetDown(false);
    }
  }

  void MuteClick() {
    if (Core) Core->Cmd(405);
    MirrorMute();
  }

  void MirrorMute() {
    if (PlayerLink().muted) btnMute_->SetDown(PlayerLink().muted());
  }

  // The row beside the playing station's when it has one on that side,
  // else beside the current one.
  void PrevNext(int step) {
    const int n = static_cast<int>(rows_.size());
    int target = grid_.ItemIndex() + step;
    for (int i = step > 0 ? 0 : 1; i < (step > 0 ? n - 1 : n); ++i) {
      if (!loaded_.empty() && rows_[static_cast<size_t>(i)].id == loaded_) {
        target = i + step;
        break;
      }
    }
    if (target < 0 || target >= n) return;
    grid_.SetItemIndex(target);
    PlaySelected();
  }

  // --- keys ----------------------------------------------------------------------

  void FormKeyDown(WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      key = 0;
      Close();
    } else if (key == VK_INSERT && !iceCast_) {
      key = 0;
      AddClick();
    } else if (key == VK_F4 && !iceCast_) {
      key = 0;
      EditClick();
    }
  }

  // The order counts: keys bound to the player's commands come first, then the number pad, then
  // the grid's own keys. Whatever is not listed keeps its code and goes on to the control.
  void GridKeyDown(WORD& key, TShiftState shift) {
    const int n = static_cast<int>(rows_.size());
    // The player's own record, pause and file keys keep working here.
    const int command = RadioWindowCommandKey(key, shift);
    if (command >= 0) {
      RunCommandKey(key, shift);
      key = 0;
      digits_.Clear();
      if (command == 102 && Core && Core->MainWindow) btnPause_->SetDown(Core->MainWindow->GetPlayerState() == 3);
      CaptionRec(Recording());
      return;
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
      const int row = digits_.Press(key - VK_NUMPAD0, (shift & ssCtrl) != 0, (shift & ssAlt) != 0, n);
      key = 0;
      // Press counts rows from 1 and returns 0 while the number is incomplete or past the end.
      // Ctrl with 1 and then 2 gives 12, which is index 11.
      if (row > 0) {
        grid_.SetItemIndex(row - 1);
        PlaySelected();
      }
      return;
    }
    // The modifiers are spared because they are pressed between the digits of one number; any
    // other key begins a new one.
    if (key != VK_CONTROL && key != VK_MENU && key != VK_SHIFT) digits_.Clear();
    if (key == VK_HOME || key == VK_END) {
      if (n > 0) grid_.SetItemIndex(key == VK_HOME ? 0 : n - 1);
      key = 0;
    } else if (key == VK_SPACE) {
      key = 0;
    } else if (key == VK_RETURN) {
      key = 0;
      PlaySelected();
    } else if (key == VK_DELETE) {
      key = 0;
      DeleteSelected();
    } else if (key == 'A' && (shift & ssCtrl)) {
      key = 0;
      LVITEMW it{};
      it.stateMask = LVIS_SELECTED;
      it.state = LVIS_SELECTED;
      // The item number -1 applies the state to all rows in one message.
      SendMessageW(grid_.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
    } else if ((key == VK_ADD || key == VK_SUBTRACT) && n > 0) {
      // Ctrl wins over Alt when both are held. With 25 rows and index 20 selected, Ctrl and plus
      // reach for 30 and stop at 24; without a selection the count starts from the first row.
      const int step = (shift & ssCtrl) ? 10 : (shift & ssAlt) ? 100 : 1;
      const int cur = std::max(0, grid_.ItemIndex());
      const int next = std::clamp(cur + (key == VK_ADD ? step : -step), 0, n - 1);
      key = 0;
      grid_.SetItemIndex(next);
      PlaySelected();
    }
  }

  // --- closing -------------------------------------------------------------------

  void FormClose() {
    SaveCustomsToFile(L"");
    if (CXMLPrefs* p = Prefs()) {
      for (int c = 0; c < kRadioColumns; ++c) {
        if (!kColumns[c].widthKey) continue;
        const int w = static_cast<int>(SendMessageW(grid_.Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        // A column dragged shut is stored as -1. The next start clamps that to 10 for the first
        // six columns and keeps the others hidden.
        p->WriteInteger(kColumns[c].widthKey, w <= 0 ? -1 : w);
      }
      const TRect b = StoredBounds();
      p->WriteInteger(L"RadioStations.Size.FLeft", b.Left);
      p->WriteInteger(L"RadioStations.Size.FTop", b.Top);
      p->WriteInteger(L"RadioStations.Size.FWidth", b.Width());
      p->WriteInteger(L"RadioStations.Size.FHeight", b.Height());
      p->WriteString(L"RadioStations.SearchTxt", edtSearch_.Text());
    }
    tmrGetHead_.SetEnabled(false);
    tmrGetURL_.SetEnabled(false);
    tmrParseData_.SetEnabled(false);
    tmrTitle_.SetEnabled(false);
    tmrTags_.SetEnabled(false);
    if (ProgressBox && ProgressBox->Visible()) ProgressBox->Hide();
    if (rowImages_) {
      // The image list is taken from the grid before it is destroyed, and the cleared handle keeps
      // a second close from freeing it again.
      SendMessageW(grid_.Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
      ImageList_Destroy(rowImages_);
      rowImages_ = nullptr;
    }
  }

  // Settings read at creation.
  bool sectionColoursOn_ = false;
  int32_t minBitrate_ = -1, maxBitrate_ = 320;
  std::wstring formatFlags_ = L"11111";
  bool formatFilterOn_ = true;
  std::wstring searchText_;
  TRadioSections sections_;
  TRadioLook look_;
  std::array<std::wstring, 8> sectionNames_;
  std::wstring iceCastUrl_;
  int fontSize_ = 8;

  // State.
  bool iceCast_ = true;
  bool firstActivation_ = true;
  // False while PlaySelected is at work.
  bool playIdle_ = true;
  bool blackListPurge_ = false;
  bool workInProgress_ = false;
  bool downloadSuccessfully_ = false;
  bool closeAfterRequest_ = false;
  std::wstring recPrefix_;
  std::wstring proceedUrl_;
  // The expected size in bytes from the HEAD request, raised when more arrives; 0 when no download
  // is under way.
  int64_t proceedLength_ = 0;
  std::string download_;
  // The address the player has loaded, compared with the rows' addresses to find the playing one;
  // empty when nothing is loaded.
  std::wstring loaded_;
  int tagsRow_ = -1, tagsRounds_ = 0;
  std::wstring tagsAddress_;
  int32_t buffering_ = -1;
  bool mirroringVolume_ = false;
  TRadioDigits digits_;
  TRadioSort sort_;
  // The user's stations, the directory's stations and the rows on display. Rows are copies, so a
  // lasting change has to reach the record through RecordOf as well.
  TStations custom_, stations_, rows_;
  TBlackLists black_;
  HttpClient http_;

  // The controls use the handles of these fonts, so they live as long as the window. A size set in
  // the settings dialog gets a font of its own for the grid.
  TFont font_, boldFont_;
  std::unique_ptr<TFont> gridFont_;
  HIMAGELIST rowImages_ = nullptr;
  TButton *btnShoutCast_ = nullptr, *btnIceCast_ = nullptr, *btnPrev_ = nullptr, *btnStop_ = nullptr,
          *btnPlay_ = nullptr, *btnNext_ = nullptr, *btnAdd_ = nullptr, *btnDel_ = nullptr, *btnEdit_ = nullptr,
          *btnUpdate_ = nullptr, *btnSettings_ = nullptr, *btnSearch_ = nullptr;
  TLatchButton *btnPause_ = nullptr, *btnMute_ = nullptr;
  TEdit edtSearch_;
  TVolumeBar tbVol_;
  TStationGrid grid_;
  TPopupMenu menu_, sectionMenu_, addMenu_, deleteMenu_, filterMenu_;
  TTimer tmrGetHead_, tmrGetURL_, tmrParseData_, tmrTitle_, tmrTags_;
};

// Set exactly while ShowRadio runs its modal window; the hook functions test it before every use.
TfrmAddRadio* Shown = nullptr;

// A second request while the window is open only brings it to the front, restored if it was
// minimised. The window is a local object, so the pointer is cleared as soon as the modal loop
// ends, before the object is destroyed.
void ShowRadio() {
  if (Shown) {
    if (IsIconic(Shown->Handle())) ShowWindow(Shown->Handle(), SW_RESTORE);
    SetForegroundWindow(Shown->Handle());
    return;
  }
  TfrmAddRadio window;
  Shown = &window;
  window.ShowModal();
  Shown = nullptr;
}

}  // namespace

// Gives the player four functions that may be called with or without an open window: visible then
// answers false, and a title or a buffering figure is dropped.
void InstallRadioWindow() {
  TRadioWindowHook hook;
  hook.show = &ShowRadio;
  hook.visible = [] { return Shown && Shown->Visible(); };
  hook.changeTitle = [](const std::wstring& title) {
    if (Shown) Shown->ChangeTitle(title);
  };
  hook.progressBuf = [](int32_t percent) {
    if (Shown) Shown->ProgressBuf(percent);
  };
  SetRadioWindow(std::move(hook));
}

// The hook goes first, so no new window can be opened through it, then the shared box is
// destroyed.
void UninstallRadioWindow() {
  SetRadioWindow({});
  ProgressBox.reset();
}

}  // namespace kq
