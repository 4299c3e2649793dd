// The separate playlist window.
#include "playlist/AdvPlaylistWindow_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <array>

#include "core/Log.h"
#include "commands/ModelManager.h"
#include "core/XMLPrefs.h"
#include "platform/PathText.h"
#include "platform/Resource.h"
#include "platform/gui/ImageDecoder.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdControls.h"
#include "playlist/AdvPlaylistRules.h"
#include "playlist/PlayGridModel.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListHost.h"
#include "playlist/PlayListView_win.h"

namespace kq {

namespace {

// Three tool bars: editing, position, playback with the volume.
constexpr int kRow = 28, kBar = 3 * kRow + 4, kBottom = 32;
constexpr int kPosTextWidth = 136;  // "   0:00:00/0:00:00" in bold
constexpr int kAdvMinWidth = 240;  // the tool bars need at least this
constexpr int kAdvClientWidth = 449, kAdvClientHeight = 536;

HFONT BoldFont() {
  // Made on the first call and kept in the static for the run; the labels share this one handle,
  // so no control may delete it.
  static HFONT bold = [] {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
  }();
  return bold;
}

// A tool button that stays down: play, pause, mute and random sort. Its
// state is set by the window, never by the click itself.
class TToolCheck : public TCheckBox {
 protected:
  // BS_CHECKBOX without the automatic style means Windows does not flip the mark on a click. A
  // handler therefore has to call SetChecked itself, as aShuffle, aPlay and SetMuteButton do.
  DWORD ButtonStyle() const override { return BS_CHECKBOX | BS_PUSHLIKE; }
};

// The pictures of the program's strip "TOOL_BUTTONS", in its order.
enum TToolPicture : std::uint8_t {
  // A value here is the picture's place in the strip: tpStop is 9 and is cut from x = 144. tpCount
  // has to stay last, because it sizes the picture array and gives the least strip width, 16 * 16
  // = 256 pixels.
  tpAddFiles, tpAddFolder, tpSortByTitle, tpShuffle, tpSelectAll, tpMoveUp, tpMoveDown, tpClear,
  tpPrevious, tpStop, tpPlay, tpPause, tpNext, tpMute, tpMuted, tpFind, tpCount
};
constexpr int kPictureSize = 16;

// Each picture laid over the button face once for the run; null when the
// program carries no strip (the buttons then keep their texts).
HBITMAP ToolPicture(TToolPicture n) {
  static const std::array<HBITMAP, tpCount> pictures = [] {
    std::array<HBITMAP, tpCount> out{};
    std::string_view png;
    TDecodedImage img;
    // A strip that cannot be decoded, has another height or is too narrow counts as missing: the
    // array goes back full of nulls and SetToolPicture then leaves the texts in place.
    if (!FindRcData(L"TOOL_BUTTONS", png) ||
        !DecodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), img) ||
        img.Height != kPictureSize || img.Width < kPictureSize * tpCount)
      return out;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const int fr = GetRValue(face), fg = GetGValue(face), fb = GetBValue(face);
    for (int i = 0; i < tpCount; ++i) {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
      bi.bmiHeader.biWidth = kPictureSize;
      // A negative height asks for rows from the top down, so that row y of the bitmap matches row
      // y of the decoded strip.
      bi.bmiHeader.biHeight = -kPictureSize;
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      // One failed bitmap leaves its own entry null and the remaining pictures are still made.
      if (!bmp) continue;
      auto* dst = static_cast<std::uint8_t*>(bits);
      for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) {
          const std::uint8_t* p = &img.Bgra[(static_cast<size_t>(y) * img.Width + i * kPictureSize + x) * 4];
          std::uint8_t* o = &dst[(static_cast<size_t>(y) * kPictureSize + x) * 4];
          const int a = p[3];
          // Mixes the picture with the button face by its alpha, in the byte order blue, green,
          // red. A value of 200 with alpha 128 over a face value of 240 gives (200 * 128 + 240 *
          // 127) / 255 = 219.
          o[0] = static_cast<std::uint8_t>((p[0] * a + fb * (255 - a)) / 255);
          o[1] = static_cast<std::uint8_t>((p[1] * a + fg * (255 - a)) / 255);
          o[2] = static_cast<std::uint8_t>((p[2] * a + fr * (255 - a)) / 255);
          o[3] = 255;
        }
      out[static_cast<size_t>(i)] = bmp;
    }
    return out;
  }();
  return pictures[n];
}

// The button shows the picture instead of its text, which stays its name.
void SetToolPicture(TControl* b, TToolPicture n) {
  HBITMAP bmp = ToolPicture(n);
  if (!b || !bmp) return;
  const LONG_PTR style = GetWindowLongPtrW(b->Handle(), GWL_STYLE);
  // The style is changed once; later calls on the same button, such as the swap between the two
  // mute pictures, just send a new image.
  if (!(style & BS_BITMAP)) SetWindowLongPtrW(b->Handle(), GWL_STYLE, style | BS_BITMAP);
  SendMessageW(b->Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
}

// The list's lines as last drawn, in the window's state: the list draws
// them itself, so no control of the form holds them.
class TDrawnLines : public TControl {
 public:
  explicit TDrawnLines(std::function<std::wstring()> lines) : lines_(std::move(lines)) {}
  // A part of zero size takes no room in the window; it is there for DescribeState alone.
  void Attach(TControl& parent) { AttachPart(parent, Bounds(0, 0, 0, 0)); }

 protected:
  std::wstring DescribeState() const override { return lines_(); }

 private:
  std::function<std::wstring()> lines_;
};

TAdvRect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TAdvRect PrimaryWorkArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return RectOf(r);
}

// The fallback for the position text when the host supplies none. Negative times read as zero, and
// 3725000 ms gives "01:02:05".
std::wstring ClockText(int64_t ms) {
  const int64_t s = ms < 0 ? 0 : ms / 1000;
  wchar_t buf[32];
  swprintf(buf, 32, L"%02lld:%02lld:%02lld", static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
           static_cast<long long>(s % 60));
  return buf;
}

}  // namespace

std::unique_ptr<TfrAdvPList> TfrAdvPList::Create(TPlayList& pl, const TAdvPlaylistHost& host) {
  std::unique_ptr<TfrAdvPList> w(new TfrAdvPList(pl, host));
  // When FormCreate fails part-way, the unfinished object is destroyed here, so the destructor has
  // to cope with a missing form_ or view_.
  if (!w->FormCreate()) return nullptr;
  return w;
}

TfrAdvPList::TfrAdvPList(TPlayList& pl, const TAdvPlaylistHost& host) : pl_(pl), host_(host) {}

TfrAdvPList::~TfrAdvPList() {
  // The timer goes first, so that no tick reaches controls that are being taken down.
  timer_.reset();
  if (host_.Models) host_.Models->DetachWithState(L"PlayList", TBlindHandler::Of<&TfrAdvPList::OnPlayListChange>(this));
  // Procedure and id must match those given to SetWindowSubclass in FormCreate (2 for the form, 1
  // for the list). Otherwise the removal finds nothing, and later messages would reach a procedure
  // holding a pointer to a destroyed object.
  if (form_ && form_->Handle()) RemoveWindowSubclass(form_->Handle(), &TfrAdvPList::FormProc, 2);
  if (view_) RemoveWindowSubclass(view_->List(), &TfrAdvPList::ListProc, 1);
  view_.reset();
  if (host_.Grid && host_.MainWindow) InvalidateRect(host_.Grid->Handle(), nullptr, FALSE);
}

HWND TfrAdvPList::Handle() const { return form_ ? form_->Handle() : nullptr; }
bool TfrAdvPList::Visible() const { return form_ && form_->Visible(); }

std::wstring TfrAdvPList::Tr(const wchar_t* key, const wchar_t* english) const {
  std::wstring t = host_.Texts ? host_.Texts->Text(key) : std::wstring();
  // A missing text comes back as the key, bare or in angle brackets.
  return t.empty() || t == key || t == L"<" + std::wstring(key) + L">" ? english : t;
}

// Builds the window in an order the handlers depend on: form, menu, controls, then view_, then the
// event handlers, timer and model. FormResize and OnPlayListChange test view_ alone before they
// use the labels and bars, so view_ must be created after those controls.
bool TfrAdvPList::FormCreate() {
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrAdvPList";
  a.Caption = Tr(L"AdvPL", L"Advanced Playlist");
  a.Bounds = Bounds(120, 120, 420, 520);
  a.ToolWindow = true;
  a.Owner = host_.MainForm;
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  // The stored place, kept on the main window's monitor.
  int x = 0, y = 0, w = 0, h = 0;
  // A position that parses is what makes the window count as placed. The size is judged apart from
  // it, and without a position the stored size is not read at all.
  const bool placed = host_.Prefs && ParseAdvPoint(host_.Prefs->ReadString(L"PlayList.Pos"), x, y);
  if (placed) {
    // The size has the same "a,b" form, so the point parser serves for it too. Anything unreadable
    // or below 200 by 150 is replaced by 420 by 520, while the position is kept.
    if (!ParseAdvPoint(host_.Prefs->ReadString(L"PlayList.Size"), w, h) || w < 200 || h < 150) {
      w = 420;
      h = 520;
    }
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(MonitorFromWindow(host_.MainWindow, MONITOR_DEFAULTTONEAREST), &mi))
      ClampToMonitor(x, y, {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom});
    f.SetStoredBounds(Bounds(x, y, w, h));
  }
  BuildMenu();
  // Makes a tool button owned by the form and hands its pointer back through b. The hint is just
  // noted with its key here; UpdateLang fills it in, so that a change of language reaches it as
  // well.
  auto button = [&](TButton*& b, const wchar_t* name, int x0, int y0, TToolPicture picture, const std::wstring& caption,
                    const wchar_t* hintKey, const wchar_t* hint, std::function<void()> run) {
    b = f.Own(new TButton());
    b->Create(f, {Bounds(x0, y0, 30, 24), caption, false, 0});
    b->Name = name;
    hints_.push_back({b, hintKey, hint});
    // The function is captured by copy, since the parameter is gone long before the first click.
    b->OnClick = [run](TControl&) { run(); };
    SetToolPicture(b, picture);
  };
  auto check = [&](TCheckBox*& b, const wchar_t* name, int x0, int y0, TToolPicture picture, const std::wstring& caption,
                   const wchar_t* hintKey, const wchar_t* hint, std::function<void()> run) {
    b = f.Own(new TToolCheck());
    b->Create(f, {Bounds(x0, y0, 30, 24), caption, false});
    b->Name = name;
    hints_.push_back({b, hintKey, hint});
    b->OnClick = [run](TControl&) { run(); };
    SetToolPicture(b, picture);
  };
  // Editing.
  TButton* t = nullptr;
  // The three rows start at 2, 30 and 58, and together they fill the 88 pixels of kBar above the
  // list.
  const int y1 = 2, y2 = 2 + kRow, y3 = 2 + 2 * kRow;
  button(t, L"bAddFiles", 4, y1, tpAddFiles, L"+", L"AdvPL.Edit.AddF", L"Add files", [this] {
    if (host_.AddFiles) host_.AddFiles();
    OnPlayListChange();
  });
  button(t, L"bAddFolder", 36, y1, tpAddFolder, L"+\x2026", L"AdvPL.Edit.AddD", L"Add folder", [this] {
    if (host_.AddFolder) host_.AddFolder();
    OnPlayListChange();
  });
  button(t, L"bSortByTitle", 74, y1, tpSortByTitle, L"A\x2193", L"AdvPL.Srt.T", L"By title", [this] {
    pl_.SortByTitle();
    OnPlayListChange();
  });
  check(bShuffle, L"bShuffle", 106, y1, tpShuffle, L"Rnd", L"AdvPL.Srt.Shuf", L"Shuffle", [this] { aShuffle(); });
  // Item index -1 addresses the whole list in one call.
  button(t, L"bSelectAll", 144, y1, tpSelectAll, L"*", L"AdvPL.Sel.A", L"Select all",
         [this] { ListView_SetItemState(view_->List(), -1, LVIS_SELECTED, LVIS_SELECTED); });
  button(t, L"bMoveUp", 176, y1, tpMoveUp, L"\x25B2", L"AdvPL.Edit.MU", L"Move up", [this] { view_->SelectionUp(); });
  button(t, L"bMoveDown", 208, y1, tpMoveDown, L"\x25BC", L"AdvPL.Edit.MD", L"Move down", [this] { view_->SelectionDown(); });
  button(t, L"bClear", 246, y1, tpClear, L"\x00D7", L"AdvPL.PL.Clear", L"Clear", [this] { aClear(); });
  // The button starts from the host's state, because aShuffle later just flips whatever it shows.
  bShuffle->SetChecked(host_.ShuffleOn && host_.ShuffleOn());
  // Position: moved by the timer, seeks only while dragged.
  tbPos = f.Own(new TTrackBar());
  tbPos->Create(f, {Bounds(4, y2, 260, 24), 0, 100, 0, false});
  tbPos->Name = L"tbPos";
  tbPos->OnChange = [this](TControl&) {
    // The bar holds the mouse capture during a drag, so a change by the arrow keys does not seek
    // here. TimerTick uses the same test to leave the bar alone meanwhile.
    if (GetCapture() == tbPos->Handle() && host_.SeekTo) host_.SeekTo(tbPos->Position());
  };
  // The pressed key is turned into a command id first, so the bar follows the user's key bindings.
  // Without a host lookup the id is 0, which AdvPosBarRuns refuses. The key is not cleared.
  tbPos->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    const int id = host_.KeyCommand ? host_.KeyCommand(key) : 0;
    if (AdvPosBarRuns(id) && host_.Command) host_.Command(id);
  };
  lblCurPos = f.Own(new TLabel());
  lblCurPos->Create(f, {Bounds(270, y2 + 5, kPosTextWidth, 18), L"   0:00:00/0:00:00", TLabel::TAlignment::Right});
  lblCurPos->Name = L"lblCurPos";
  lblCurPos->SetFont(BoldFont());
  // Playback.
  button(bPrev, L"bPrev", 4, y3, tpPrevious, L"|<", L"AdvPL.PB.Prev", L"Previous", [this] { pl_.Prev(); });
  button(bStop, L"bStop", 36, y3, tpStop, L"\x25A0", L"AdvPL.PB.Stop", L"Stop", [this] { aStop(); });
  check(bPlay, L"bPlay", 68, y3, tpPlay, L"\x25BA", L"AdvPL.PB.Play", L"Play", [this] { aPlay(); });
  check(bPause, L"bPause", 100, y3, tpPause, L"||", L"AdvPL.PB.Pause", L"Pause", [this] { aPause(); });
  button(bNext, L"bNext", 132, y3, tpNext, L">|", L"AdvPL.PB.Next", L"Next", [this] { pl_.Next(); });
  check(bMute, L"bMute", 170, y3, tpMute, L"\x00D8", L"Command.405", L"Mute", [this] { aMute(); });
  SetMuteButton(host_.MuteDown && host_.MuteDown());
  tbVol = f.Own(new TTrackBar());
  tbVol->Create(f, {Bounds(206, y3, 110, 24), 0, host_.MaxVolume ? host_.MaxVolume() : 100,
                    host_.Texts ? host_.Texts->Volume() : 100, false, false, 15});
  tbVol->Name = L"tbVol";
  SendMessageW(tbVol->Handle(), TBM_SETLINESIZE, 0, 5);
  hints_.push_back({tbVol, L"Config.Mouse.AdditionalKeys.0", L"Volume"});
  // Only a drag by the mouse sets the volume; the timer's updates do not.
  tbVol->OnChange = [this](TControl&) {
    if (GetCapture() == tbVol->Handle() && host_.SetVolume) host_.SetVolume(tbVol->Position());
  };
  // A change by the keyboard comes without mouse capture, so OnChange ignores it and the volume is
  // sent when the key is released. Holding an arrow key down therefore sends one value, at the
  // end.
  tbVol->OnKeyUp = [this](TControl&, WORD&, TShiftState) {
    if (host_.SetVolume) host_.SetVolume(tbVol->Position());
  };
  edSearch = f.Own(new TEdit());
  edSearch->Create(f, {Bounds(4, 0, 200, 23), L""});
  edSearch->Name = L"edSearch";
  sbFind = f.Own(new TButton());
  sbFind->Create(f, {Bounds(208, 0, 28, 23), L"\x00BB", false, 0});
  sbFind->Name = L"sbFind";
  hints_.push_back({sbFind, L"AdvPList.sbFind.Hint", L"Play next selected"});
  SetToolPicture(sbFind, tpFind);
  lbTotalDur = f.Own(new TLabel());
  lbTotalDur->Create(f, {Bounds(240, 0, 100, 20), L"", TLabel::TAlignment::Right});
  lbTotalDur->Name = L"lbTotalDur";
  lbTotalDur->SetFont(BoldFont());

  // A provisional place; FormResize below gives the view its real one.
  RECT r{0, kBar, 400, 400};
  view_ = TPlayListView::Create(f.Handle(), pl_, r);
  if (!view_) return false;
  SetWindowSubclass(view_->List(), &TfrAdvPList::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // The destructor resets view_ while the form and this part still stand, hence the test for null.
  // The state reads like "paints=3 lines=first;second".
  auto* drawn = f.Own(new TDrawnLines([this] {
    if (!view_) return std::wstring();
    std::wstring lines;
    for (const std::wstring& line : view_->PaintedLines()) lines += (lines.empty() ? L"" : L";") + line;
    return L"paints=" + std::to_wstring(view_->Paints()) + L" lines=" + lines;
  }));
  drawn->Attach(f);
  drawn->Name = L"PlayView";
  TakeSkinColors();
  const std::wstring titles[] = {Tr(L"Info.Title", L"Title"), Tr(L"Info.Duration", L"Duration")};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    col.pszText = const_cast<wchar_t*>(titles[i].c_str());
    // The two titled columns are 1 and 2; column 0 gets no title here.
    ListView_SetColumn(view_->List(), i + 1, &col);
  }
  // Files dropped anywhere on the window go to the list.
  DragAcceptFiles(f.Handle(), TRUE);
  edSearch->OnChange = [this](TControl&) { view_->FindFirst(edSearch->Text()); };
  edSearch->OnKeyDown = [this](TControl&, WORD& key, TShiftState) { edSearchKeyDown(key); };
  edSearch->OnKeyPress = [](TControl&, wchar_t& key) {
    // OnKeyDown has already acted on these two keys. Their characters are dropped, as a
    // single-line edit field would answer them with a beep.
    if (key == VK_RETURN || key == VK_ESCAPE) key = 0;
  };
  sbFind->OnClick = [this](TControl&) { sbFindClick(); };
  f.OnResize = [this](TControl&) { FormResize(); };
  f.OnClose = [this](TForm&, TCloseAction& action) {
    // Closing the window does not destroy the form: the action is cancelled and the host decides
    // through Close. Once Hide has set closing_, a further close request does not call the host
    // again.
    action = TCloseAction::None;
    if (host_.Close && !closing_) host_.Close();
  };
  f.OnActivate = [this](TControl&) { FormActivate(); };
  // From here on moves and sizes pass through FormProc, including the SetWindowPos for a first run
  // below.
  SetWindowSubclass(f.Handle(), &TfrAdvPList::FormProc, 2, reinterpret_cast<DWORD_PTR>(this));
  timer_ = std::make_unique<TTimer>();
  timer_->SetInterval(250);
  timer_->OnTimer = [this](TTimer&) { TimerTick(); };
  timer_->SetEnabled(true);
  // The bottom row was created at y 0 and the view at a provisional size, so the layout is run
  // once by hand.
  FormResize();
  // List changes made elsewhere now arrive at OnPlayListChange. The destructor detaches with the
  // same name and handler.
  if (host_.Models) host_.Models->AttachWithState(L"PlayList", TBlindHandler::Of<&TfrAdvPList::OnPlayListChange>(this));
  OnPlayListChange();
  UpdateLang();
  // A first run: the designed client area under the menu bar.
  if (!placed) {
    // AdjustWindowRectEx turns the wanted client area into an outer size. TRUE counts in the menu
    // bar, which UpdateLang has just attached.
    RECT rc{0, 0, kAdvClientWidth, kAdvClientHeight};
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongW(f.Handle(), GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongW(f.Handle(), GWL_EXSTYLE)));
    SetWindowPos(f.Handle(), nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Selects and scrolls to the play position, not the grid's selection.
  UpdateSelected(false);
  TimerTick();
  f.Show();
  SetForegroundWindow(f.Handle());
  SetFocus(view_->List());
  return true;
}

// The items stand where UpdateLang names them; it gives them their texts.
void TfrAdvPList::BuildMenu() {
  menu_ = std::make_unique<TMainMenu>();
  TMenuItem& bar = menu_->Items;
  // Named as their actions, so that they can be found in the window's state.
  auto item = [](TMenuItem* menu, const wchar_t* name, TMenuNotify run) {
    TMenuItem* it = menu->Add(L"", std::move(run));
    it->Name = name;
    return it;
  };
  // Separators count as items, so in this menu Clear is 0, Import 2 and Export 4. An item put in
  // between shifts those after it, and the numbers in UpdateLang's table have to move along.
  TMenuItem* list = bar.Add(L"");
  item(list, L"aClear", [this](TMenuItem&) { aClear(); });
  list->Add(L"-");
  item(list, L"aImport", [this](TMenuItem&) {
    if (host_.Import) host_.Import();
    OnPlayListChange();
  });
  list->Add(L"-");
  // Exporting leaves the list as it is, so no refresh follows, unlike the import above.
  item(list, L"aExport", [this](TMenuItem&) {
    if (host_.Export) host_.Export();
  });
  TMenuItem* edit = bar.Add(L"");
  item(edit, L"aAddFiles", [this](TMenuItem&) {
    if (host_.AddFiles) host_.AddFiles();
    OnPlayListChange();
  });
  item(edit, L"aAddFolder", [this](TMenuItem&) {
    if (host_.AddFolder) host_.AddFolder();
    OnPlayListChange();
  });
  edit->Add(L"-");
  item(edit, L"aMoveUp", [this](TMenuItem&) { view_->SelectionUp(); });
  item(edit, L"aMoveDown", [this](TMenuItem&) { view_->SelectionDown(); });
  edit->Add(L"-");
  item(edit, L"aRemove", [this](TMenuItem&) { aRemove(); });
  item(edit, L"aCrop", [this](TMenuItem&) {
    // Cropping is removal turned round: the selection is inverted first and the lines then
    // selected are removed, which leaves the ones the user had chosen.
    view_->InvertSelection();
    view_->RemoveSelected(host_.Grid, false);
    OnPlayListChange();
  });
  TMenuItem* sel = bar.Add(L"");
  item(sel, L"aSelectAll", [this](TMenuItem&) {
    ListView_SetItemState(view_->List(), -1, LVIS_SELECTED, LVIS_SELECTED);
  });
  item(sel, L"aSelectNone", [this](TMenuItem&) {
    ListView_SetItemState(view_->List(), -1, 0, LVIS_SELECTED);
  });
  item(sel, L"aSelectInvert", [this](TMenuItem&) { view_->InvertSelection(); });
  TMenuItem* sort = bar.Add(L"");
  item(sort, L"aSortByFileName", [this](TMenuItem&) {
    pl_.SortByFileName();
    OnPlayListChange();
  });
  item(sort, L"aSortByFullPath", [this](TMenuItem&) {
    pl_.SortByFullPath();
    OnPlayListChange();
  });
  item(sort, L"aSortByTitle", [this](TMenuItem&) {
    pl_.SortByTitle();
    OnPlayListChange();
  });
  sort->Add(L"-");
  item(sort, L"aShuffle", [this](TMenuItem&) { aShuffle(); });
  // "Random sort" carries the tool button's check mark.
  sort->OnPopup = [this](TMenuItem& m) { m.Items(4)->Checked = bShuffle && bShuffle->Checked(); };
  item(sort, L"aReverse", [this](TMenuItem&) {
    // This item, captioned "Shuffle", runs once and holds no state; the toggle behind "Random
    // sort" is aShuffle.
    pl_.Shuffle();
    OnPlayListChange();
  });
}

// The texts of the language in use: caption, menus, hints, the list's columns.
void TfrAdvPList::UpdateLang() {
  // Needs the form and the menu, but copes with a missing view_. It can be run again later for
  // another language, as it overwrites texts and adds no items.
  if (!form_ || !menu_) return;
  SetWindowTextW(form_->Handle(), Tr(L"AdvPL", L"Advanced Playlist").c_str());
  static const struct {
    int Menu, Item;  // item -1: the menu's own caption
    const wchar_t *Key, *English;
  } kMenu[] = {
      {0, -1, L"AdvPL.PL", L"Playlist"},         {0, 0, L"AdvPL.PL.Clear", L"Clear"},
      {0, 2, L"AdvPL.PL.Load", L"Load playlist"}, {0, 4, L"AdvPL.PL.Save", L"Save playlist"},
      {1, -1, L"AdvPL.Edit", L"Edit"},            {1, 0, L"AdvPL.Edit.AddF", L"Add files"},
      {1, 1, L"AdvPL.Edit.AddD", L"Add folder"},  {1, 3, L"AdvPL.Edit.MU", L"Move up"},
      {1, 4, L"AdvPL.Edit.MD", L"Move down"},     {1, 6, L"AdvPL.Edit.RS", L"Remove selected"},
      {1, 7, L"AdvPL.Edit.CropSel", L"Crop selected"}, {2, -1, L"AdvPL.Sel", L"Select"},
      {2, 0, L"AdvPL.Sel.A", L"Select all"},      {2, 1, L"AdvPL.Sel.N", L"Clear selection"},
      {2, 2, L"AdvPL.Sel.Inv", L"Invert selection"}, {3, -1, L"AdvPL.Srt", L"Sort"},
      {3, 0, L"AdvPL.Srt.FN", L"By filename"},    {3, 1, L"AdvPL.Srt.FP", L"By filepath"},
      {3, 2, L"AdvPL.Srt.T", L"By title"},        {3, 4, L"AdvPL.Srt.VisShuf", L"Random sort"},
      {3, 5, L"AdvPL.Srt.Shuf", L"Shuffle"},
  };
  for (const auto& m : kMenu) {
    // A row of the table that points past the built menus or their items is skipped.
    if (m.Menu >= menu_->Items.Count()) continue;
    TMenuItem* top = menu_->Items.Items(m.Menu);
    if (m.Item < 0)
      top->Caption = Tr(m.Key, m.English);
    else if (m.Item < top->Count())
      top->Items(m.Item)->Caption = Tr(m.Key, m.English);
  }
  // This is where the menu first reaches the form; BuildMenu just fills it. The captions are set
  // before that.
  menu_->AttachTo(*form_);
  for (const THintText& h : hints_) h.Control->Hint = Tr(h.Key, h.English);
  if (view_) {
    const std::wstring titles[] = {Tr(L"Info.Title", L"Title"), Tr(L"Info.Duration", L"Duration")};
    for (int i = 0; i < 2; ++i) {
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_FMT;
      col.fmt = LVCFMT_LEFT;
      col.pszText = const_cast<wchar_t*>(titles[i].c_str());
      ListView_SetColumn(view_->List(), i + 1, &col);
    }
  }
}

void TfrAdvPList::FormResize() {
  // The numbers leave fixed room on the right. At the designed width of 449 the position bar is
  // 299 wide and ends at 303, and its text runs from 307 to 443.
  if (!view_) return;
  const TRect c = form_->ClientRect();
  const int w = c.Width(), h = c.Height();
  tbPos->SetBounds(4, 2 + kRow, std::max(40, w - kPosTextWidth - 14), 24);
  lblCurPos->SetBounds(w - kPosTextWidth - 6, 2 + kRow + 5, kPosTextWidth, 18);
  // At most 110 wide, and shrinking with the window: 240 wide would leave 30, which the lower
  // limit raises to 40.
  tbVol->SetBounds(206, 2 + 2 * kRow, std::max(40, std::min(110, w - 210)), 24);
  // The list takes what the tool bars and the bottom row leave: 536 - 88 - 32 = 416 at the
  // designed height. The floor of 0 keeps a very low window from asking for a negative height.
  MoveWindow(view_->Handle(), 0, kBar, w, std::max(0, h - kBar - kBottom), TRUE);
  // The bottom row hangs on the lower right corner. At a width of 449 the search field ends at
  // 329, the find button takes 333 to 361 and the total starts at 365.
  const int y = h - kBottom + 4;
  lbTotalDur->SetBounds(w - 84, y + 3, 80, 20);
  sbFind->SetBounds(w - 116, y, 28, 23);
  edSearch->SetBounds(4, y, std::max(40, w - 124), 23);
}

void TfrAdvPList::Hide() {
  // Set before anything else, so that a close request arriving during or after hiding does not go
  // back to the host.
  closing_ = true;
  SavePlace();
  if (!form_) return;
  form_->SetStayOnTop(false);
  form_->Hide();
}

void TfrAdvPList::SavePlace() {
  if (!form_ || !host_.Prefs) return;
  // Written in the form ParseAdvPoint reads back in FormCreate: a 420 by 520 window at 100,50 is
  // stored as "100,50" and "420,520".
  const TRect b = form_->StoredBounds();
  host_.Prefs->WriteString(L"PlayList.Pos", std::to_wstring(b.Left) + L"," + std::to_wstring(b.Top));
  host_.Prefs->WriteString(L"PlayList.Size", std::to_wstring(b.Width()) + L"," + std::to_wstring(b.Height()));
}

void TfrAdvPList::ToFront() {
  if (!form_) return;
  // The window stays on top from here until Hide takes that off again.
  form_->SetStayOnTop(true);
  SetForegroundWindow(form_->Handle());
}

// The common refresh after a change to the list, called by the model and by the window's own
// actions. lbTotalDur needs no test of its own because it is created before view_.
void TfrAdvPList::OnPlayListChange() {
  if (!view_) return;
  lbTotalDur->SetText(AdvTotalText(pl_.Count(), pl_.GetTotalDuration()));
  view_->OnPlayListChange();
}

void TfrAdvPList::UpdateSelected(bool useSelIdx) {
  if (!view_) return;
  // The old selection is dropped first, so that no earlier line stays selected beside the new one.
  ListView_SetItemState(view_->List(), -1, 0, LVIS_SELECTED);
  // Without a grid the play position is used even when the grid's selection was asked for.
  const int32_t idx = useSelIdx && host_.Grid ? host_.Grid->State.SelIndex : pl_.GetPlayPos();
  view_->SelectItem(idx);
  view_->ScrollToSelected();
  SetPlayButtons();
}

void TfrAdvPList::TakeSkinColors() {
  if (!view_ || !host_.SkinColors) return;
  // Starts from the colours in use, so those the host does not set keep their values.
  TGridColors c = view_->Colors;
  host_.SkinColors(c);
  view_->SetColors(c);
}

// Pause down while paused, play down while playing or in speed play.
void TfrAdvPList::SetPlayButtons() {
  // With no player to ask the state is 0, which leaves both buttons up. State 5 also shows
  // neither, although aPlay resumes from it.
  const int32_t state = host_.PlayerState ? host_.PlayerState() : 0;
  if (bPause) bPause->SetChecked(state == 3);
  if (bPlay) bPlay->SetChecked(state == 1 || state == 4);
}

// The position bar and text, the buttons and the mute mark follow the player.
void TfrAdvPList::TimerTick() {
  if (!Visible()) return;
  const int64_t dur = host_.Duration ? host_.Duration() : 0;
  const int64_t pos = host_.Position ? host_.Position() : 0;
  // While the user drags the bar, the player's position must not pull it back from under the
  // mouse.
  if (GetCapture() != tbPos->Handle()) {
    // The bar counts in milliseconds but takes an int, so longer durations are capped. With no
    // known duration the range is 0 to 100 and the position is cut to fit: 5000 stands at 100.
    const int max = static_cast<int>(std::min<int64_t>(dur > 0 ? dur : 100, INT32_MAX));
    // The tick comes four times a second, so the range, position and text are set just when they
    // differ, which spares needless redrawing.
    if (SendMessageW(tbPos->Handle(), TBM_GETRANGEMAX, 0, 0) != max) tbPos->SetRange(0, max);
    if (tbPos->Position() != static_cast<int>(std::min<int64_t>(pos, max))) tbPos->SetPosition(static_cast<int>(std::min<int64_t>(pos, max)));
  }
  const std::wstring text = host_.PositionText ? host_.PositionText(pos, dur) : ClockText(pos);
  if (lblCurPos->Text() != text) lblCurPos->SetText(text);
  SetPlayButtons();
  if (host_.MuteDown && bMute->Checked() != host_.MuteDown()) SetMuteButton(host_.MuteDown());
}

// Kept on the main window's monitor; the volume bar reaches the player's maximum.
void TfrAdvPList::FormActivate() {
  MONITORINFO mainMon{}, own{};
  mainMon.cbSize = own.cbSize = sizeof(MONITORINFO);
  RECT r{};
  // Two monitors are involved: the main window's decides whether the fit applies and how wide the
  // window may be, and this window's own gives the work area. If one query fails, the place is
  // left alone.
  if (GetWindowRect(form_->Handle(), &r) &&
      GetMonitorInfoW(MonitorFromWindow(host_.MainWindow, MONITOR_DEFAULTTONEAREST), &mainMon) &&
      GetMonitorInfoW(MonitorFromWindow(form_->Handle(), MONITOR_DEFAULTTONEAREST), &own)) {
    int x = r.left, y = r.top, w = r.right - r.left;
    FitOnActivate(x, y, w, RectOf(mainMon.rcMonitor), RectOf(own.rcWork));
    // Moves the window just when the fit changed something. The call also passes through
    // WM_WINDOWPOSCHANGING in FormProc, so the result is still snapped to the primary work area.
    if (x != r.left || y != r.top || w != r.right - r.left)
      SetWindowPos(form_->Handle(), nullptr, x, y, w, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TakeMaxVolume();
}

void TfrAdvPList::TakeMaxVolume() {
  if (!host_.MaxVolume || !tbVol) return;
  const int max = host_.MaxVolume();
  // Asks the bar for its present maximum, so that activating the window does not reset an
  // unchanged range.
  if (SendMessageW(tbVol->Handle(), TBM_GETRANGEMAX, 0, 0) != max) tbVol->SetRange(0, max);
}

void TfrAdvPList::SetVolumeBar(int volume) {
  if (tbVol) tbVol->SetPosition(volume);
}

void TfrAdvPList::PlayCurrent() {
  const int32_t i = view_->GetCurrentSelected();
  // Nothing is started without a chosen line or while the list is busy with a file; the refresh
  // below runs either way.
  if (i >= 0 && i < pl_.Count() && !pl_.Playfile_is_Busy) pl_.PlayEntry(i, -1, true);
  OnPlayListChange();
}

void TfrAdvPList::aPlay() {
  const int32_t state = host_.PlayerState ? host_.PlayerState() : 0;
  // With an empty list Play offers to add files instead. The buttons are then read back from the
  // player, since nothing was started here.
  if (pl_.Count() == 0) {
    if (host_.AddFiles) host_.AddFiles();
    OnPlayListChange();
    SetPlayButtons();
    return;
  }
  const AdvPlayStep step = AdvPlayStepFor(state);
  if (step == AdvPlayStep::Resume) {
    if (host_.Texts) host_.Texts->StartPlayback();
  } else if (step == AdvPlayStep::PlayLine) {
    int32_t idx = view_->GetCurrentSelected();
    // With no line selected in the view, the main grid's selection is played and then shown in the
    // view as well. If that has none either, nothing starts.
    if (idx < 0 && host_.Grid) idx = host_.Grid->State.SelIndex;
    if (idx >= 0) {
      pl_.PlayEntry(idx, -1, true);
      view_->SelectItem(idx);
    }
  }
  // Shown at once, without waiting for the tick. Within about 250 ms TimerTick sets both buttons
  // from the player's real state, which also corrects them when nothing was started.
  if (bPlay) bPlay->SetChecked(true);
  if (bPause) bPause->SetChecked(false);
  OnPlayListChange();
}

void TfrAdvPList::aPause() {
  const int32_t state = host_.PlayerState ? host_.PlayerState() : 0;
  // With no file loaded there is nothing to pause, so the buttons just go back to the player's
  // state.
  if (!host_.Texts || host_.Texts->LoadedFileName().empty()) {
    SetPlayButtons();
    return;
  }
  // The button works both ways: from state 3 or 0 it starts playback, from the others it pauses.
  const bool pausing = state != 3 && state != 0;
  if (pausing)
    host_.Texts->Pause();
  else
    host_.Texts->StartPlayback();
  bPause->SetChecked(pausing);
  bPlay->SetChecked(!pausing);
}

void TfrAdvPList::aStop() {
  if (host_.Texts) host_.Texts->Stop();
  bPause->SetChecked(false);
  bPlay->SetChecked(false);
}

// The player's mute command: the button, "FrontEnd.Mute", the volume and
// the model all follow it.
void TfrAdvPList::aMute() {
  if (host_.Command) host_.Command(405);
  // The mark is read back after the command and not flipped, so it shows what the player really
  // did.
  SetMuteButton(host_.MuteDown && host_.MuteDown());
}

// Down and crossed out while muted.
void TfrAdvPList::SetMuteButton(bool muted) {
  bMute->SetChecked(muted);
  SetToolPicture(bMute, muted ? tpMuted : tpMute);
}

void TfrAdvPList::aShuffle() {
  pl_.VisualShuffle();
  // The click does not change a TToolCheck, so the mark is flipped here. That also lets the menu
  // item share this method.
  bShuffle->SetChecked(!bShuffle->Checked());
  OnPlayListChange();
}

void TfrAdvPList::aRemove() {
  const int32_t cur = view_->GetCurrentSelected();
  view_->RemoveSelected(host_.Grid, false);
  OnPlayListChange();
  view_->SelectItem(cur - 1);
}

// With a file loaded the entries go one by one from the last, the playing
// one after a full stop; a loaded file from outside the list keeps playing
// and the caption still names it.
void TfrAdvPList::aClear() {
  const std::wstring loaded = host_.Texts ? host_.Texts->LoadedFileName() : std::wstring();
  if (loaded.empty() || pl_.Playfile_is_Busy) {
    pl_.Clear();
  } else {
    // Runs from the end, so a deletion does not shift the entries still to come.
    for (int32_t i = pl_.Count() - 1; i >= 0; --i) {
      // The play position is asked anew in each round, because a deletion may have changed it.
      if (i == pl_.GetPlayPos() && host_.Command) host_.Command(103);
      // Through the list's own removal, so the play position stays sound.
      pl_.DeleteEntry(i);
    }
    // host_.Texts needs no test here: without it loaded is empty and the first branch was taken.
    host_.Texts->ClearGrid();
    host_.Texts->RefreshPlaylistButtons();
    // Asked again because the stop in the loop may have unloaded the file; the caption is
    // rewritten just when one is still loaded.
    const std::wstring now = host_.Texts->LoadedFileName();
    if (!now.empty())
      host_.Texts->SetCaption(L"[" + std::to_wstring(pl_.GetPlayPos() + 1) + L"/" + std::to_wstring(pl_.Count()) + L"] " +
                              ExtractFileName(now));
  }
  OnPlayListChange();
  SetPlayButtons();
}

void TfrAdvPList::ShuffleFollows() {
  // Takes the host's state as it stands, where aShuffle flips the mark; for a change of the random
  // sort made outside this window.
  if (bShuffle && host_.ShuffleOn) bShuffle->SetChecked(host_.ShuffleOn());
  OnPlayListChange();
}

void TfrAdvPList::SelectionToGrid() {
  // PlClick uses view_ without a test, so it is made here.
  if (view_) PlClick();
}

// The main window's grid follows the view's current line.
void TfrAdvPList::PlClick() {
  const int32_t idx = view_->GetCurrentSelected();
  // Without a valid line the grid keeps its selection, and just this window is refreshed.
  if (idx < 0 || idx >= pl_.Count() || !host_.Grid) {
    OnPlayListChange();
    return;
  }
  TGridState& st = host_.Grid->State;
  // The old marks are cleared before the new index is set, so that the grid does not end up with
  // two selections.
  PlayGrid::ResetSelection(pl_, st);
  st.SelIndex = idx;
  if (TPlayEntry* e = pl_.GetEntryByIndex(idx)) {
    // A negative bookmark index means the entry itself is marked. Otherwise that bookmark of the
    // entry is, and an index past its last bookmark marks nothing.
    if (st.BmkSelIndex < 0)
      e->Selected = true;
    else if (st.BmkSelIndex < static_cast<int32_t>(e->Bookmarks.size()))
      e->Bookmarks[static_cast<size_t>(st.BmkSelIndex)].Selected = true;
  }
  host_.Grid->Invalidate();
}

// Setting key to 0 tells ListProc to swallow it; another value still goes to the list view. The
// window's own keys are tested first, so they win over commands bound to the same key.
void TfrAdvPList::PlKeyDown(WORD& key) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  const bool plain = !ctrl && !shift && !alt;
  if ((key == VK_UP || key == VK_DOWN) && plain) {
    const int32_t cur = view_->GetCurrentSelected();
    const int32_t next = key == VK_UP ? cur - 1 : cur + 1;
    key = 0;
    // Up on the first line stays there; Down past the last leaves none
    // selected, and the grid keeps its selection.
    ListView_SetItemState(view_->List(), -1, 0, LVIS_SELECTED);
    view_->SelectItem(next);
    PlClick();
    return;
  }
  if (key == VK_ESCAPE) {
    key = 0;
    if (host_.Escape) host_.Escape();
    return;
  }
  // The window's own shortcuts.
  if (key == 'A' && ctrl && !shift && !alt) {
    key = 0;
    ListView_SetItemState(view_->List(), -1, LVIS_SELECTED, LVIS_SELECTED);
    return;
  }
  if (key == VK_DELETE && plain) {
    key = 0;
    aRemove();
    return;
  }
  const int id = host_.KeyCommand ? host_.KeyCommand(key) : 0;
  const AdvKeyUse use = AdvPlaylistKeyUse(id);
  if (use == AdvKeyUse::None) return;
  // The id is already known, so the key can be cleared before the command runs. A seek key such as
  // 152 stays set: its command runs and the list view gets the key too.
  if (use != AdvKeyUse::LeaveToView) key = 0;
  if (host_.Command) host_.Command(id);
  if (use == AdvKeyUse::ConsumeThenFollow) PlClick();
}

// Plays as a double click on the grid would: the line the click before
// chose, or its bookmark when the grid stands on one.
void TfrAdvPList::PlDblClick() {
  // The click handler before this has already moved the grid to the line, so the grid's own double
  // click plays the right entry. PlayCurrent stands in when there is no grid.
  if (pl_.Playfile_is_Busy || view_->GetCurrentSelected() < 0) return;
  if (host_.Grid)
    host_.Grid->DblClickSelection();
  else
    PlayCurrent();
  OnPlayListChange();
}

void TfrAdvPList::edSearchKeyDown(WORD& key) {
  if (key == VK_ESCAPE) {
    key = 0;
    if (host_.Escape) host_.Escape();
  } else if (key == VK_RETURN) {
    key = 0;
    PlayCurrent();
  }
}

void TfrAdvPList::sbFindClick() {
  const int32_t i = view_->GetNextSelected();
  // -1 means no further selected line; the play position and the playback then stay as they are.
  if (i == -1) return;
  pl_.SetPlayPos(i);
  aPlay();
}

LRESULT CALLBACK TfrAdvPList::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<TfrAdvPList*>(data);
  if (msg == WM_SIZE || msg == WM_PAINT) {
    // The columns are wider than the view; the titles are cut, not scrolled.
    const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
    // The style is tested first because hiding the bar changes the client area and brings another
    // WM_SIZE; hiding it regardless could repeat without end.
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_HSCROLL) ShowScrollBar(hwnd, SB_HORZ, FALSE);
    return r;
  }
  if (msg == WM_KEYDOWN && self) {
    WORD key = static_cast<WORD>(wp);
    self->PlKeyDown(key);
    // PlKeyDown has used the key up, so the list view must not move its selection for it as well.
    if (key == 0) return 0;
  } else if (msg == WM_GETDLGCODE) {
    // Asks for Tab, Enter, Escape and the arrows as key messages here, where dialog navigation
    // would otherwise take them.
    return DLGC_WANTALLKEYS;
  } else if (msg == WM_RBUTTONDOWN && self) {
    if (self->host_.PopupMenu) self->host_.PopupMenu();
    // Kept from the list view, so a right click does not go through its own selection handling.
    return 0;
  } else if ((msg == WM_LBUTTONUP) && self) {
    // The list view handles the release first, so that PlClick reads the line it has settled on.
    // The double click below keeps the same order.
    const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
    self->PlClick();
    return r;
  } else if (msg == WM_LBUTTONDBLCLK && self) {
    const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
    self->PlDblClick();
    return r;
  } else if (msg == WM_NOTIFY && self) {
    // A column resized by its header: the rows are drawn again at once.
    const UINT code = reinterpret_cast<const NMHDR*>(lp)->code;
    // The header is a child of the list view and reports to it, which is why this arrives here.
    // The message still goes on to the list view afterwards.
    if (code == HDN_ENDTRACKA || code == HDN_ENDTRACKW) InvalidateRect(hwnd, nullptr, TRUE);
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// The window keeps inside the primary work area and snaps to its edges;
// a drag by its free area snaps to the main window's monitor.
LRESULT CALLBACK TfrAdvPList::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<TfrAdvPList*>(data);
  switch (msg) {
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize.x = kAdvMinWidth;
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // Sizes set by code or a stored place keep the least width too.
      if (!(pos->flags & SWP_NOSIZE) && pos->cx < kAdvMinWidth) pos->cx = kAdvMinWidth;
      // With SWP_NOMOVE the x and y in the structure carry no meaning, so there is nothing to
      // snap.
      if (!(pos->flags & SWP_NOMOVE)) {
        int w = pos->cx, h = pos->cy;
        // With SWP_NOSIZE cx and cy are not valid either. DragMove passes 0 for both, and snapping
        // with those would let the window run over the right and bottom edges, so the real size is
        // read.
        if (pos->flags & SWP_NOSIZE) {
          RECT r{};
          GetWindowRect(hwnd, &r);
          w = r.right - r.left;
          h = r.bottom - r.top;
        }
        SnapToWorkArea(pos->x, pos->y, w, h, PrimaryWorkArea());
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      RECT r{};
      GetWindowRect(hwnd, &r);
      // Screen coordinates, because the window moves under the cursor and client coordinates would
      // shift with it.
      GetCursorPos(&self->mouseDownPos_);
      self->mouseDownFormPos_ = {r.left, r.top};
      self->moving_ = true;
      // With the capture, moves and the release reach this window even when the cursor has left
      // it.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (self->moving_) self->DragMove();
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (self->moving_) {
        self->moving_ = false;
        // Releasing brings WM_CAPTURECHANGED, which clears moving_ once more to no effect.
        ReleaseCapture();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window may take the capture in mid-drag. The release would then not arrive, and
      // without this the window would go on following the mouse.
      self->moving_ = false;
      break;
    case WM_DROPFILES:
      if (self->view_) {
        // The view's window takes the drop itself. SendMessage returns when that is done, so the
        // refresh below sees the changed list.
        SendMessageW(self->view_->Handle(), WM_DROPFILES, wp, lp);
        self->OnPlayListChange();
      }
      return 0;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void TfrAdvPList::DragMove() {
  POINT c{};
  GetCursorPos(&c);
  RECT r{};
  GetWindowRect(form_->Handle(), &r);
  // Reckoned from the start of the drag and not from the last step, so a snap does not add up and
  // the window comes free once the cursor is far enough. Pressed at 500,300 with the window at
  // 100,100, a cursor at 520,310 gives 120,110.
  int x = mouseDownFormPos_.x + (c.x - mouseDownPos_.x), y = mouseDownFormPos_.y + (c.y - mouseDownPos_.y);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  TAdvRect work = PrimaryWorkArea();
  // The primary work area stays in use when the main window's monitor cannot be asked.
  if (GetMonitorInfoW(MonitorFromWindow(host_.MainWindow, MONITOR_DEFAULTTONEAREST), &mi)) work = RectOf(mi.rcWork);
  // The snapping distance is a hundredth of the primary screen's width: 19 pixels at 1920.
  SnapDrag(x, y, r.right - r.left, r.bottom - r.top, work, GetSystemMetrics(SM_CXSCREEN) / 100);
  SetWindowPos(form_->Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kq
