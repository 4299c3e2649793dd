// The main window in its skin: the panels the skin is built into, the skin
// loader with its fall-back to the built-in pack, the border, and the
// player as the skinned controls see it.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "browse/FolderModePanel_win.h"
#include "commands/ModelManager.h"
#include "core/CaptionTemplate.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "mainwindow/CoverArt.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MouseRules.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/SeekPreview_win.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/VideoPanel_win.h"
#include "menu/FullPopupMenu_win.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "platform/gui/Application.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/Screen.h"
#include "playback/Player.h"
#include "platform/ColorText.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"
#include "platform/gui/Bitmap.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayEntry.h"
#include "skin/SkinControls_win.h"

namespace kq {

// The player, the engine and the window's caption for the skinned controls.
class TMainSkinPlayer : public ISkinPlayer {
 public:
  explicit TMainSkinPlayer(TfrMain& f) : f_(f) {}
  bool HasPlayer() const override { return f_.player_ != nullptr; }
  bool FileLoaded() const override { return !f_.LoadedFileName().empty(); }
  std::int64_t PositionMs() const override { return f_.GlobalPos(); }
  std::int64_t DurationMs() const override { return f_.player_ && FileLoaded() ? f_.player_->GetDuration() : 0; }
  void SeekTo(std::int64_t ms) override {
    if (f_.player_) f_.player_->SeekTo(ms);
  }
  int Volume() const override { return f_.player_ ? f_.player_->CurVolume() : 0; }
  // The separate playlist's volume bar follows the slider.
  void SetVolume(int percent) override {
    if (!f_.player_) return;
    f_.player_->SetVolume(percent);
    f_.SyncAdvPlayListVolume();
  }
  std::wstring SysText(const std::wstring& templ) const override {
    TCaptionState st;
    st.panelOrCaptionVisible = ControlPanelVisible() || (f_.KQCaption && f_.KQCaption->Visible());
    st.playerExists = HasPlayer();
    st.fileLoaded = FileLoaded();
    st.globalPosMs = PositionMs();
    st.durMs = DurationMs();
    st.radioStream = f_.player_ && f_.player_->State.RadioStream;
    st.radioElapsedMs = st.globalPosMs;
    st.reverseTime = MainSettings().stReversePlayTime;
    st.removeZeroes = MainSettings().stRemoveZeroesOfTime;
    st.audioSkin = f_.audioSkinLoaded_;
    st.curSkinName = f_.curSkinName_;
    // The caption bar's line ("[2/3] name", the repeat and scheduler
    // notes), not the taskbar title; a window without the bar has only that.
    if (f_.KQCaption) {
      st.captionText = f_.KQCaption->Text();
    } else {
      wchar_t caption[512] = {};
      GetWindowTextW(f_.Handle(), caption, 512);
      st.captionText = caption;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    st.hour = now.wHour;
    st.minute = now.wMinute;
    st.second = now.wSecond;
    std::wstring out;
    kq::SysText(templ, out, st);
    return out;
  }
  bool ControlPanelVisible() const override { return f_.pnControl && f_.pnControl->Visible(); }
  int SeekerSkipPaints() const override { return f_.player_ ? f_.player_->SeekerSkipPaints() : 1; }
  void RunCommand(int command) override {
    if (Core) Core->Cmd(command);
  }
  void SeekBarHover(int x, int width, bool middleHeld, std::int64_t durationMs) override {
    f_.SeekBarHover(x, width, middleHeld, durationMs);
  }
  void SeekBarLeave() override { f_.SeekBarLeave(); }
  std::vector<std::int64_t> SeekBarBookmarks() const override {
    std::vector<std::int64_t> out;
    const TPlayEntry* e = f_.player_ && FileLoaded() ? f_.player_->PlayingEntry() : nullptr;
    if (!e || !MainSettings().stBookmarkMkv) return out;
    for (const TBookMark& b : e->Bookmarks) out.push_back(b.Pos);
    return out;
  }
  // The boost switch: the setting, the ceiling of the slider and of the
  // player, the volume brought back under it, and the word on screen.
  void SliderRightClick() override {
    TSettingsCache& st = MainSettings();
    const TBoostToggle t = ToggleBoost(st.stEnable_Boost, st.MaxVolume, Volume());
    st.stEnable_Boost = t.Enabled;
    st.BoostAllowed = t.Allowed;
    if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Sound.Enable_Boost", t.Enabled);
    TSkinGlobals& g = SkinGlobals();
    g.BoostAllowed = t.Allowed;
    g.MaxVolume = st.MaxVolume;
    // The player's own ceiling too: the wheel, the keys and the playlist's bar reach it.
    if (f_.player_) {
      f_.player_->Settings.stEnableBoost = t.Enabled;
      f_.player_->ApplyVolumeCeiling();
    }
    if (f_.video_) f_.video_->Settings.stEnable_Boost = t.Enabled;
    SetVolume(t.Volume);
    f_.OSDInfo(LangStr(t.Enabled ? L"OSD.Boost.On" : L"OSD.Boost.Off"), 0, false);
  }
  std::vector<TSeekBarBand> SeekBarSkipBands() const override {
    std::vector<TSeekBarBand> out;
    for (const TSeek& s : f_.SkipList.Items) out.push_back({s.X1, s.X2, s.fl});
    return out;
  }
  void SeekBarRightPress() override { f_.SeekBarRightPress(); }
  void SeekBarMovedAway() override { f_.SeekBarMovedAway(); }
  void SeekBarMarkHint(bool show, std::int64_t ms) override { f_.SeekBarMarkHint(show, ms); }
  void SeekBarMarked(std::int64_t s, std::int64_t e, std::int64_t d) override { f_.SeekBarMarked(s, e, d); }
  bool SeekBarDeleteAt(int x, int width) override { return f_.SeekBarDeleteAt(x, width); }
  void SeekBarRightRelease(bool popup) override { f_.SeekBarRightRelease(popup); }
  void SeekBarMiddlePress(int x, int width, bool shift) override { f_.SeekBarMiddlePress(x, width, shift); }
  void SliderRightPress() override { PopupFlags.OffPopup = true; }
  void SliderMiddleClick() override {
    if (MainSettings().stAdvDir) TFolderModePanel::Instance().FitPathPanel();
  }
  void PanelMouseDown(TControl& sender, TMouseButton b, TShiftState s, int x, int y) override {
    if (f_.pnControl && f_.pnControl->OnMouseDown) f_.pnControl->OnMouseDown(sender, b, s, x, y);
  }
  void PanelMouseMove(TControl& sender, TShiftState s, int x, int y) override {
    if (f_.pnControl && f_.pnControl->OnMouseMove) f_.pnControl->OnMouseMove(sender, s, x, y);
  }
  void CaptionTextPainted(bool active) override { CaptionPaintSeen(f_.State, active); }
  void ResetMouseTimeOut() override { f_.ResetMouseTimeOut(); }

 private:
  TfrMain& f_;
};

namespace {

void SetHeight(TControl* c, int h) {
  if (c) c->SetBounds(c->Left(), c->Top(), c->Width(), h);
}

// Sizes a pack asks for are fitted to this.
TRect WorkAreaOf(HWND h) { return MonitorWorkArea(MonitorOfWindow(h)); }

// The panels' sizes before a pack sets its own; a double-skin switch keeps them.
void ResetPanelSizes(TfrMain& f) {
  if (SkinGlobals().SkinDoubleSwitching) return;
  SetHeight(f.pnControl, 99);
  SetHeight(f.KQCaption, 21);
  SetHeight(f.pnPlayListBottom, 48);
  if (f.pnPlayList)
    f.pnPlayList->SetBounds(f.pnPlayList->Left(), f.pnPlayList->Top(), std::max(MainSettings().MinWidthPL, 1),
                            f.pnPlayList->Height());
}

// A picture of the pack, logged as found or not.
std::shared_ptr<TBitmap> PackImage(const TOptiBuilder& b, const wchar_t* ref) {
  std::shared_ptr<TBitmap> bmp = b.GetImage(ref);
  LogWrite(std::wstring(L" - Image: ") + ref + (bmp ? L" found" : L" NOT found"));
  return bmp;
}

// The check mark of the menus: one the pack names but cannot give (its area
// lies outside its picture) comes as an empty bitmap, which the menu tells
// from one the pack does not have.
std::unique_ptr<TBitmap> MenuCheckImage(const TOptiBuilder& b) {
  std::unique_ptr<TBitmap> bmp = b.GetImage(L"Menu.Checked");
  if (!bmp && !b.ORes.GetArea(L"Menu.Checked").Empty()) return std::make_unique<TBitmap>();
  return bmp;
}

// One of the program's own hint mouse pictures; null when it cannot be read.
std::shared_ptr<TBitmap> BuiltInHintPicture(const wchar_t* name) {
  std::string_view png;
  if (!FindRcData(name, png)) return nullptr;
  auto bmp = std::make_shared<TBitmap>();
  if (!bmp->LoadFromMemory(png.data(), png.size()) || bmp->Empty()) return nullptr;
  return bmp;
}

std::wstring PrefText(const wchar_t* key) { return Core && Core->Prefs ? Core->Prefs->ReadString(key) : std::wstring(); }

// A colour setting: a colour name or a number; `def` when neither.
COLORREF PrefColor(const wchar_t* key, COLORREF def) {
  int32_t c = 0;
  const std::wstring t = PrefText(key);
  if (t.empty() || !StringToColor(t, c)) return def;
  // A system colour ("clHighlight") as it is now.
  return (static_cast<uint32_t>(c) & 0xFF000000u) ? GetSysColor(c & 0xFF) : static_cast<COLORREF>(c);
}

int PrefInt(const wchar_t* key, int def) {
  const std::wstring t = PrefText(key);
  return t.empty() ? def : StrToIntDef(t, def);
}

}  // namespace

// The caption bar and the video panel the skin and the player are put into.
void TfrMain::CreateMainControls() {
  SetHeight(pnControl, 99);
  SetHeight(pnStandard, 29);
  SetHeight(pnAdvanced, 29);
  SetHeight(pnPlayListBottom, 48);
  TControl& host = BrandBorder ? static_cast<TControl&>(*BrandBorder->Holder) : *this;
  auto panel = [&host](TPanel*& field, const wchar_t* name, TAlign align, int h) {
    field = host.Own(new TPanel());
    TPanel::CreateArgs a;
    a.Bounds = kq::Bounds(0, 0, host.ClientRect().Width(), h);
    a.Align = align;
    a.DoubleBuffered = true;
    field->Create(host, a);
    field->Name = name;
  };
  panel(KQCaption, L"KQCaption", TAlign::Top, 20);
  videoPanel_ = host.Own(new TVideoPanel());
  TPanel::CreateArgs a;
  a.Bounds = kq::Bounds(0, 0, host.ClientRect().Width(), 100);
  a.Align = TAlign::Client;
  videoPanel_->Create(host, a);
  videoPanel_->Name = L"pnVideo";
  videoPanel_->Color = clBlack;
  videoPanel_->HasVideo = [this] { return PictureShown(); };
  // The cover fits the panel itself, beside a docked playlist too.
  videoPanel_->CoverArea = [this](int& w, int& h) {
    w = videoPanel_->Width();
    h = videoPanel_->Height();
    if (w == 0 && audioSkinLoaded_ && PlayListVisible()) w = pnPlayList->Width();
  };
  // A new size re-aims the display at the panel and renders it again.
  videoPanel_->OnResize = [this](TControl&) {
    if (coverShown_) videoPanel_->RefreshScale();
    if (osd_ && !audioSkinLoaded_) {
      osd_->AlignSelf(videoPanel_->Handle());
      osd_->Update();
    }
    if (video_) video_->UpdateMessage();
    if (pnTL && pnTL->Visible()) PlaceTimeLineStrip();
    if (!State.bResiseInProgress) RelayVideo();
    // A shown regulator bar follows the panel's new edges.
    if (MainSettings().stEnableReg && MouseZoneBarShowing()) ShowMouseZone(zone_.Index);
  };
  // While the bitmap border stands for the caption bar, the window's
  // activation is counted here as the caption's paints count it: ticks since
  // it became active, or that it was not. Inactive restarts the count at 0,
  // or no left click would play or pause again after the first activation.
  videoPanel_->OnActivityTick = [this] {
    if (!BrandBorder || CaptionBarVisible()) return;
    CaptionPaintSeen(State, BrandBorder->Active);
  };
  videoPanel_->StartActivityTimer();
  pnVideo = videoPanel_;
  WireVideoPanelMouse();
}

// The 36 fallback command buttons, out of sight in their panels; their Down
// states are the record of which toggling commands are on. Never seen, they
// are windowless parts of their panels.
void TfrMain::CreateHoverButtons() {
  struct Slot {
    int index, command;
    TControl* panel;
  };
  const Slot slots[] = {
      {0, 50, pnStandard},         {1, 101, pnStandard},        {2, 150, pnStandard},        {3, 100, pnStandard},
      {4, 104, pnStandard},        {35, 67, pnStandard},        {5, 204, pnStandard},        {6, 205, pnStandard},
      {7, 255, pnStandard},        {8, 206, pnStandard},        {9, 254, pnStandard},        {10, 405, pnAdvanced},
      {11, 402, pnAdvanced},       {12, 300, pnAdvanced},       {13, 301, pnAdvanced},       {14, 356, pnAdvanced},
      {15, 105, pnAdvanced},       {17, 60, pnAdvanced},        {16, 450, pnAdvanced},       {18, 253, pnPlayListBottom},
      {19, 268, pnPlayListBottom}, {20, 256, pnPlayListBottom}, {21, 257, pnPlayListBottom}, {22, 258, pnPlayListBottom},
      {23, 260, pnPlayListBottom}, {24, 263, pnPlayListBottom}, {25, 264, pnPlayListBottom}, {26, 267, pnPlayListBottom},
      {27, 262, pnPlayListBottom}, {28, 270, pnPlayListBottom}, {29, 261, pnPlayListBottom}, {30, 452, KQCaption},
      {31, 201, KQCaption},        {32, 202, KQCaption},        {33, 203, KQCaption},        {34, 453, KQCaption},
  };
  int x = 0, size = 21;
  for (const Slot& s : slots) {
    if (!s.panel) continue;
    if (s.index == 14) x += size;  // a gap before the playlist group
    if (s.index == 30) size = 15;
    auto* b = s.panel->Own(new THoverButton(s.command, x, Handle()));
    b->CreatePart(*s.panel, kq::Bounds(3000, 3000, size, size));
    b->Name = L"HoverButton" + std::to_wstring(s.index);
    hoverButtons_[s.index] = b;
    x += size;
  }
}

void TfrMain::SetHoverDown(int slot, bool down) {
  if (slot >= 0 && slot < kHoverButtons && hoverButtons_[slot]) hoverButtons_[slot]->SetDown(down);
}

// Frees the skinned parts (before the models they show go) and shows the
// plain panels again. A part whose handler still runs (its click waits in a
// dialog while the skin changes) loses its windows now and its object once
// the handler has returned.
void TfrMain::RemoveKQS() {
  LogWrite(L"+RemoveKQS");
  if (skin_ && skin_->Builder) {
    for (TOptiWrapper* w : {skin_->PlOW, skin_->CPOW, skin_->CapOW, skin_->BrdOW}) {
      if (!w || !w->Ctl || !w->ParCtl) continue;
      // One call takes the part's whole window tree down (hiding only its
      // top); the objects then go without a window call each.
      if (HWND h = w->Ctl->Handle()) DestroyWindow(h);
      w->ParCtl->FreeOwned(w->Ctl);
    }
    skin_->Builder->Controls.clear();
    SkinPackCache().Put(skin_->CacheKey, std::move(skin_->Builder->ORes));
    skin_->Builder->Clear();
  }
  skin_.reset();
  TSkinGlobals& g = SkinGlobals();
  g.MenuBG.reset();
  g.MenuPics.reset();
  if (MainSettings().stShowSkinLogo && videoPanel_) videoPanel_->SetSkinLogo(nullptr);
  ResetPanelSizes(*this);
  if (pnStandard) pnStandard->Show();
  if (pnAdvanced) pnAdvanced->Show();
  LogWrite(L"-RemoveKQS");
}

bool TfrMain::LoadKQS(const std::wstring& file) {
  LogWrite(L"+LoadKQS(" + file + L")");
  if (pnStandard) pnStandard->Hide();
  if (pnAdvanced) pnAdvanced->Hide();
  if (file != L"-" && !FileExists(file) && !DirectoryExists(file)) {
    LogWrite(L"Skin NOT exists");
    LogWrite(L"-LoadKQS");
    return false;
  }
  if (!skinPlayer_) skinPlayer_ = std::make_unique<TMainSkinPlayer>(*this);
  if (!skin_ || !skin_->Builder) LogWrite(L"Create OptiBuilder");
  TSkinContext ctx;
  ctx.Player = skinPlayer_.get();
  ctx.Models = Core ? Core->MdlMgr.get() : nullptr;
  ctx.Timer = Core ? Core->TimerNotifier.get() : nullptr;
  skin_ = std::make_unique<TSkinParts>(BuildSkinParts(file, ctx, KQCaption, pnControl, pnPlayListBottom));
  const TOptiResource& res = skin_->Builder->ORes;
  audioSkinLoaded_ = res.GetInfo().skinType == TOptiType::otAudio;
  // The view is the loaded pack's kind until the automatic pair switches it.
  curVisualMode_ = audioSkinLoaded_ ? 1 : 0;
  // A pack that failed keeps its name: the built-in parts stand in for it.
  if (file != L"-") {
    const size_t slash = file.find_last_of(L"\\/");
    curSkinName_ = slash == std::wstring::npos ? file : file.substr(slash + 1);
  } else {
    curSkinName_ = L"<KQRurez>";
  }
  LogWrite(L"SkinName: " + curSkinName_);
  // A window smaller than the skin allows grows to its minimum.
  const TOptiInfo info = SkinInfo();
  const TRect work = WorkAreaOf(Handle());
  RECT wr{};
  GetWindowRect(Handle(), &wr);
  if (wr.right - wr.left < info.MinWidth || wr.bottom - wr.top < info.MinHeight)
    SetWindowPos(Handle(), nullptr, 0, 0, std::max<int>(wr.right - wr.left, info.MinWidth),
                 std::max<int>(wr.bottom - wr.top, info.MinHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
  ResetPanelSizes(*this);
  SetHeight(KQCaption, PartHeight(res, L"Caption", 21, work.Height()));
  SetHeight(pnControl, PartHeight(res, L"CtlPanel", 99, work.Height()));
  SetHeight(pnPlayListBottom, PartHeight(res, L"PListPanel", 48, work.Height()));
  if (spPlayList) spPlayList->SetBounds(spPlayList->Left(), spPlayList->Top(), 5, spPlayList->Height());
  if (pnPlayList) pnPlayList->Color = res.MapColor(L"Color.PL", 0, pnPlayList->Color);
  if (spPlayList) spPlayList->Color = res.MapColor(L"Color.PL", 9, MakeColor(192, 192, 192));
  LogWrite(L"audiolist: " + std::wstring(MainSettings().stMinAudioList ? L"-1" : L"0"));
  LogWrite(L"IsAudioSkin: " + std::wstring(audioSkinLoaded_ ? L"True" : L"False"));
  TSkinGlobals& g = SkinGlobals();
  g.Places = ScanSkinPlaces(res.PartNode(L"CtlPanel"), res.PartNode(L"Caption"));
  LogWrite(L"PosDurCPOWTextXY.X = " + std::to_wstring(g.Places.PosDurXY.x));
  LogWrite(L"PosDurCPOWTextXY.Y = " + std::to_wstring(g.Places.PosDurXY.y));
  LogWrite(L"PosDurCPOWTextLenXY.X = " + std::to_wstring(g.Places.PosDurLenXY.x));
  LogWrite(L"PosDurCPOWTextLenXY.Y = " + std::to_wstring(g.Places.PosDurLenXY.y));
  LogWrite(L"Looking for some images");
  if (videoPanel_) {
    videoPanel_->SetSkinLogo(nullptr);
    if (MainSettings().stShowSkinLogo) {
      LogWrite(L" - Image: Settings Logo.Splash");
      videoPanel_->SetSkinLogo(skin_->Builder->GetImage(L"Logo.Splash"));
    }
  }
  SkinMenuImages(MenuCheckImage(*skin_->Builder), skin_->Builder->GetImage(L"Color.Menu"),
                 skin_->Builder->GetImage(L"Menu.Pics"), skin_->Builder->GetImage(L"Menu.BG"));
  // Kept for the context menu, which takes them when it next opens.
  g.MenuBG = PackImage(*skin_->Builder, L"Menu.BG");
  g.MenuPics = PackImage(*skin_->Builder, L"Menu.Pics");
  g.MenuBookmark = skin_->Builder->GetImage(L"Menu.Bookmark");
  // The hint's mouse-button pictures: both or none.
  g.HintLClick = skin_->Builder->GetImage(L"Hint.Lclick");
  g.HintRClick = skin_->Builder->GetImage(L"Hint.Rclick");
  if (g.HintLClick && g.HintRClick) {
    LogWrite(L" - Image: Hint.Lclick AND Hint.Rclick are found, width/height: " + std::to_wstring(g.HintLClick->Width()) +
             L"/" + std::to_wstring(g.HintLClick->Height()));
  } else {
    LogWrite(L" - Image: Hint.Lclick or Hint.Rclick NOT found");
    // Then the program's own pair, so a command hint still shows its click.
    g.HintLClick = BuiltInHintPicture(L"HINT_LCLICK");
    g.HintRClick = BuiltInHintPicture(L"HINT_RCLICK");
    if (!g.HintLClick || !g.HintRClick) {
      g.HintLClick.reset();
      g.HintRClick.reset();
    }
  }
  // The on-screen display reads its colours when it next takes its settings.
  if (PrefInt(L"OSD.UseSkinColor", 1) != 0)
    LogWrite(std::wstring(L" - Image: Color.OSD") + (res.GetArea(L"Color.OSD").Empty() ? L" NOT found" : L" found"));
  LogWrite(L"-LoadKQS");
  return true;
}

TOptiInfo TfrMain::SkinInfo() const {
  if (!skin_ || !skin_->Builder) return {};
  const TRect work = WorkAreaOf(Handle());
  return FitInfoToWorkArea(skin_->Builder->ORes.GetInfo(), work.Width(), work.Height());
}

// The playlist grid's font and colours: the pack's playlist panel and its
// "Color.PL" map while the playlist uses skin colours, else the settings.
// The panel, its bars and the search box follow the grid.
std::wstring TfrMain::SkinPlaylistFont() const {
  const TXMLNode* pl = skin_ && skin_->Builder ? skin_->Builder->ORes.PartNode(L"PListPanel") : nullptr;
  return pl ? pl->Attr(L"font") : std::wstring();
}

void TfrMain::SkinTheGrid() {
  if (!playGrid_) return;
  const TSettingsCache& st = MainSettings();
  const TOptiResource* res = skin_ && skin_->Builder ? &skin_->Builder->ORes : nullptr;
  const TXMLNode* pl = res ? res->PartNode(L"PListPanel") : nullptr;
  auto attr = [pl](const wchar_t* name) { return pl ? pl->Attr(name) : std::wstring(); };
  auto number = [&](const wchar_t* name, int def) {
    const std::wstring t = attr(name);
    return t.empty() ? def : StrToIntDef(t, def);
  };
  TGridLook look;
  const std::wstring bold = attr(L"durbold");
  look.TimeBold = bold.empty() || bold == L"1" || SameTextAscii(bold, L"true");
  const int prefSize = PrefInt(L"Playlist.Font.Size", 11);
  look.RowAdd = number(L"linespacing", 5);
  const std::wstring calc = LowerCaseAscii(attr(L"lineheightcalc"));
  look.TextOutAdd = number(L"textoutadd", 0);
  look.BmkMarkerPos = number(L"bmkmarkerpos", 4);
  look.StrikeOutBroken = PrefText(L"Playlist.StrikeOutDeleted") != L"0";
  look.Bold = PrefText(L"Playlist.Font.Bold") == L"1";
  look.Charset = static_cast<BYTE>(PrefInt(L"Playlist.Font.Charset", DEFAULT_CHARSET));
  // The compact audio list while the audio skin is on.
  if (st.stCompactHeight && st.stMinAudioList && UpperCase(curSkinName_) == UpperCase(st.stSkinA)) {
    look.AudioFontSize = st.stPlayListAudioFontSize;
    look.AudioFontBold = st.stPlayListAudioFontBold;
  }
  look.Ext = st.stPL_EnableExt && st.stPL_ShowPlExt;
  look.ExtBold = st.stPL_bold;
  look.ExtDur = st.stPL_ShowDur;
  look.ExtNum = st.stPL_ShowNum;
  look.ExtColor = static_cast<COLORREF>(st.stPL_color);
  // Numbers and durations follow the settings whenever the look is taken.
  playGrid_->State.ShowNumbers = Core && Core->Prefs && Core->Prefs->ReadBool(L"Playlist.ShowNumbers");
  playGrid_->State.ShowDuration = Core && Core->Prefs && Core->Prefs->ReadBool(L"Playlist.ShowDuration");
  TGridColors& c = playGrid_->Colors;
  const bool skinColors = st.stPlaylistUseSkinColor && res && !res->GetArea(L"Color.PL").Empty();
  if (st.stPlaylistUseSkinColor) {
    // The pack's font; a name not installed gives Tahoma.
    const std::wstring font = attr(L"font");
    look.FontName = ScreenFontInstalled(font) ? font : L"Tahoma";
    look.FontSize = number(L"fontsz", prefSize);
    look.RowAuto = calc.empty() || calc == L"auto";
  } else {
    const std::wstring font = PrefText(L"Playlist.Font.Name");
    look.FontName = ScreenFontInstalled(font) ? font : L"Tahoma";
    look.FontSize = prefSize;
    look.RowAuto = true;
  }
  if (skinColors) {
    auto row = [res](int r, COLORREF def) { return static_cast<COLORREF>(res->MapColor(L"Color.PL", r, TColor(def))); };
    c.Background = row(0, c.Background);
    c.Text = row(1, c.Text);
    c.TextSel = row(2, c.TextSel);
    c.SelBG = row(3, c.SelBG);
    c.Repeat = row(4, c.Repeat);
    c.Broken = row(5, c.Broken);
    c.LastPlayed = row(6, c.LastPlayed);
    c.Bookmark = row(7, c.Bookmark);
    c.BookmarkActive = row(8, c.BookmarkActive);
    c.Audio = res->GetArea(L"Color.PL").Height() >= 12 ? row(11, c.Text) : c.Text;
    if (SkinGlobals().MenuBookmark) look.BookmarkMarker = SkinGlobals().MenuBookmark->Handle();
  } else {
    c.Background = PrefColor(L"Playlist.BackgroundColor", RGB(0, 0, 0));
    c.Text = c.Audio = PrefColor(L"Playlist.Font.Color", 8421504);
    c.TextSel = PrefColor(L"Playlist.PlayingFileColor", 16777215);
    c.SelBG = PrefColor(L"Playlist.SelectionColor", GetSysColor(COLOR_HIGHLIGHT));
    c.Repeat = PrefColor(L"Playlist.RepeatFileColor", 8421376);
    c.Broken = PrefColor(L"Playlist.DeletedFileColor", 128);
    c.LastPlayed = RGB(192, 192, 192);
    c.Bookmark = PrefColor(L"Playlist.BookmarkColor", 8421504);
    c.BookmarkActive = PrefColor(L"Playlist.BookmarkActiveColor", 16777215);
  }
  playGrid_->NewFont(look);
  if (pnPlayList) pnPlayList->Color = TColor(c.Background);
  // The search bar wears the splitter's colour.
  if (skin_ && pnPlayListBottom2 && spPlayList) pnPlayListBottom2->Color = spPlayList->Color;
  // The search box: the skin's playlist colour (the list's ground when the
  // skin has none), whatever the grid wears; the playing entry's colour
  // unless it shows its grey hint.
  if (edtSearch) {
    COLORREF box = c.Background;
    if (res) box = static_cast<COLORREF>(res->MapColor(L"Color.PL", 0, TColor(box)));
    edtSearch->Color = TColor(box);
    MakeSearchFonts(look.FontName, look.FontSize);
    ApplySearchStyle(edtSearch->Text() == st.stSearchDemoText);
    edtSearch->Invalidate();
  }
  playGrid_->Invalidate();
}

namespace {

// The border picture drawn onto a new bitmap with lime as the clear colour:
// lime pixels keep the new bitmap's black.
std::shared_ptr<TBitmap> WithoutLime(const std::shared_ptr<TBitmap>& src) {
  if (!src || src->Empty()) return src;
  auto out = std::make_shared<TBitmap>();
  if (!out->SetSize(src->Width(), src->Height())) return src;
  GdiFlush();
  const int step = src->BitsPerPixel() / 8;
  for (int y = 0; y < src->Height(); ++y) {
    const std::uint8_t* from = src->ScanLine(y);
    std::uint8_t* to = out->ScanLine(y);
    for (int x = 0; x < src->Width(); ++x, from += step, to += 4) {
      if (from[0] == 0 && from[1] == 255 && from[2] == 0) continue;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 255;
    }
  }
  return out;
}

}  // namespace

void TfrMain::AdvPlaylistSkinColors(TGridColors& c) const {
  c.Background = RGB(255, 255, 255);
  c.Text = RGB(0, 0, 0);
  c.TextSel = RGB(255, 0, 0);
  c.Broken = RGB(0, 0, 0);
  c.SelBG = RGB(192, 192, 192);
  SkinColor(L"Color.PL", 0, c.Background);
  SkinColor(L"Color.PL", 1, c.Text);
  SkinColor(L"Color.PL", 2, c.TextSel);
  SkinColor(L"Color.PL", 5, c.Broken);
  SkinColor(L"Color.PL", 3, c.SelBG);
}

// Loads the named skin ("<KQRurez>" or empty: the built-in one; otherwise a
// pack in "Skins"), falling back to the built-in one.
void TfrMain::LoadSkin(const std::wstring& name) {
  LogWrite(L"+LoadSkin: " + name);
  // No painting of half-torn parts: the whole window repaints once at the end.
  const bool shown = IsWindowVisible(Handle()) != FALSE;
  if (shown) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  RemoveKQS();
  const std::wstring skin = name.empty() ? L"<KQRurez>" : name;
  bool loaded = false;
  if (skin != L"<KQRurez>") {
    const std::wstring folder = Core ? Core->PlayerPath() : std::wstring();
    const std::wstring path = SkinPackPath(folder, skin);
    if (!path.empty() && (FileExists(path) || DirectoryExists(path))) {
      loaded = LoadKQS(path);
    } else if (FileExists(folder + L"Skins.lnk")) {
      // The shortcut names another folder of packs; the pack in it is read
      // and checked like one in "Skins".
      LogWrite(L"Using Skins.LNK");
      const std::wstring viaLink = SkinPackPathIn(TSystemHelper::ReadLnkFile(folder + L"Skins.lnk"), skin);
      if (!viaLink.empty()) loaded = LoadKQS(viaLink);
    } else if (!path.empty()) {
      loaded = LoadKQS(path);
    }
  }
  if (!loaded) LoadKQS(L"-");
  LogWrite(L"Set up PlayGrid Font/Colors");
  SkinTheGrid();
  if (pnControl) {
    for (TPanel* p : {pnStandard, pnAdvanced, pnPlayListBottom})
      if (p) p->Color = pnControl->Color;
  }
  if (BrandBorder && skin_ && skin_->BrdOW && skin_->BrdOW->Node) {
    const TXMLNode* n = skin_->BrdOW->Node;
    LogWrite(L"Set up brand border");
    // A pack without a border picture paints none: the last pack's is not kept.
    std::shared_ptr<TBitmap> bmp = WithoutLime(skin_->Builder->GetImage(n->Attr(L"bg")));
    const TRect work = WorkAreaOf(Handle());
    const TRect inset = BorderInset(n->Attr(L"border_size"), work.Width(), work.Height());
    BrandBorder->SetRectValues(Str2Point(n->Attr(L"bgsplit_lt")), Str2Point(n->Attr(L"bgsplit_rb")));
    const TBitmap none;
    BrandBorder->SetImage(bmp ? static_cast<const TBitmap&>(*bmp) : none, inset, 20);
    // The seek preview wears the same frame.
    TSkinGlobals& g = SkinGlobals();
    g.BorderPicture = bmp;
    g.BorderInset = inset;
    g.BorderLT = BrandBorder->SP_2;
    g.BorderRB = BrandBorder->SP_3;
    if (preview_) preview_->SetSize(preview_->Width(), preview_->Height());
  }
  if (BrandBorder) BrandBorder->SetBorder(!IsFullScreen());
  if (pnPlayListBottom2 && spPlayList) pnPlayListBottom2->Color = spPlayList->Color;
  if (videoPanel_) {
    // Read first: as two arguments of one call, the colour could be taken
    // before SkinColor has written it.
    COLORREF idle = 0;
    const bool known = SkinColor(L"Color.OSD", 4, idle);
    videoPanel_->SetBgColor(known, idle);
    videoPanel_->ShowSkinLogo = MainSettings().stShowSkinLogo;
    videoPanel_->ShowCoverArt = MainSettings().stShowCover;
    videoPanel_->CoverResize = MainSettings().stCoverResize;
    if (!videoPanel_->DisplayLogo() && LoadedFileName().empty()) videoPanel_->ShowLogo();
    videoPanel_->RefreshScale();
  }
  LogWrite(L"Invalidate");
  if (AdvPlaylistTakesSkinColors) AdvPlaylistTakesSkinColors();
  TFolderModePanel::Instance().ApplyFonts();  // the folder mode follows the grid's new font and colours
  if (shown) SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  // A hint on show takes the new skin's colours.
  if (THintWindow* hint = Application().HintWindow(); hint && hint->Showing()) hint->Invalidate();
  LogWrite(L"-LoadSkin");
  if (osd_) osd_->UpdateSettings();
}

// What the video panel shows for media without a picture: the cover found
// beside the file, or the skin's logo.
void TfrMain::LoadCover(const std::wstring& fileName) { LoadCoverMode(L"", fileName); }

void TfrMain::ShowLogo() {
  if (videoPanel_) videoPanel_->ShowLogo();
}

void TfrMain::LoadCoverMode(const std::wstring& mode, const std::wstring& fileName) {
  if (AppClosing || !videoPanel_) return;
  if (PictureShown()) {
    videoPanel_->HideImage();
    return;
  }
  LogWrite(L"+LoadCover(" + mode + L")");
  const TSettingsCache& st = MainSettings();
  const bool loaded = !LoadedFileName().empty();
  if (!st.stShowSkinLogo && !st.stShowCover) {
    LogWrite(L" Disabled (logo AND cover)");
    videoPanel_->HideImage();
    LogWrite(L"-LoadCover");
    return;
  }
  if ((!st.stShowSkinLogo && !loaded) || (st.stShowSkinLogo && !st.stShowCover && loaded)) {
    LogWrite(L" Disabled (logo or cover)");
    if (video_) video_->VideoShowBuiltInCover(false);
    videoPanel_->ShowLogo();
    LogWrite(L"-LoadCover");
    return;
  }
  if (st.stShowCover && loaded) {
    if (video_) video_->VideoShowBuiltInCover(true);
    videoPanel_->ShowCover();
  }
  if (st.stShowSkinLogo && mode == L"empty") {
    LogWrite(L" Use skin logo");
    videoPanel_->ShowLogo();
    LogWrite(L"-LoadCover");
    return;
  }
  const std::wstring media = !fileName.empty() ? fileName : LoadedFileName();
  if (!media.empty()) {
    if (st.stShowCover) {
      coverShown_ = false;
      const size_t slash = media.find_last_of(L"\\/");
      const std::wstring folder = slash == std::wstring::npos ? std::wstring() : media.substr(0, slash + 1);
      const std::wstring cover =
          FindCoverFile(folder, media, mode == L"empty", [](const std::wstring& p) { return FileExists(p); });
      if (!cover.empty() && videoPanel_->SetCoverFile(cover)) {
        coverShown_ = true;
        LogWrite(L" CoverFileName = " + cover);
        LogWrite(L" Set logo!");
        if (video_) video_->VideoShowBuiltInCover(false);
        videoPanel_->ShowCover();
        videoPanel_->RefreshScale();
        LogWrite(L"-LoadCover");
        return;
      }
      LogWrite(L" = Cover could not be found!");
      videoPanel_->ClearCover();
      if (!st.stShowSkinLogo) videoPanel_->HideImage();
    }
    if (st.stShowSkinLogo) videoPanel_->ShowLogo();
    LogWrite(L"-LoadCover");
    return;
  }
  LogWrite(L" No entry loaded");
  videoPanel_->ShowLogo();
  LogWrite(L"-LoadCover");
}

// The docked playlist after the view changed: the compact audio view gives
// it all the window but a strip; the video view keeps room for the picture.
void TfrMain::FitPlaylistToView() {
  constexpr int kDeltaWidthPnVideo = 13;
  LogWrite(L"Playlist visible");
  const int mainW = Width();
  auto setWidth = [this](int w) {
    pnPlayList->SetBounds(pnPlayList->Left(), pnPlayList->Top(), std::max(w, 1), pnPlayList->Height());
  };
  if (curVisualMode_ == 1) {
    if (!fullScreen_ && pnPlayList->Width() != mainW - kDeltaWidthPnVideo + 3) {
      LogWrite(L"Fix pnPlaylist width to Main.Width - DeltaWidthPnVideo");
      setWidth(mainW - kDeltaWidthPnVideo + 3);
    }
    return;
  }
  LogWrite(L"curVisualMode = svmVideo");
  FitVideoViewWidths(MainSettings().stMinWidthPL);
}

// The video skin's room: the window at least the skin's minimum width; a
// picture narrower than pictureMin gives the playlist its minimum width, and
// the picture never stays below 100.
void TfrMain::FitVideoViewWidths(int pictureMin) {
  if (fullScreen_ || !pnPlayList) return;
  LogWrite(L"not Fullscreen");
  auto setWidth = [this](int w) {
    pnPlayList->SetBounds(pnPlayList->Left(), pnPlayList->Top(), std::max(w, 1), pnPlayList->Height());
  };
  const int mainW = Width();
  const TOptiInfo info = SkinInfo();
  if (mainW < info.MinWidth) {
    LogWrite(L"Main Width < Main InitWidth");
    SetWindowPos(Handle(), nullptr, 0, 0, info.MinWidth, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int w = Width(), minPL = MainSettings().stMinWidthPL;
  if (w - pnPlayList->Width() < pictureMin) {
    LogWrite(L"Fix pnPlaylist width to stMinWidthPL");
    setWidth(minPL);
  }
  if (w - pnPlayList->Width() < 100) {
    LogWrite(L"Fix pnPlaylist width to Main Width - 100");
    setWidth(w - 100);
  }
}

// Puts "FrontEnd.Skin" on the window again, keeping the docked playlist's
// width (the core's reload after a settings change or a view switch).
void TfrMain::ReloadSkinKeepingPlaylist(const std::wstring& name) {
  const int width = pnPlayList ? pnPlayList->Width() : 0;
  LoadSkin(name);
  if (pnPlayList && width > 0)
    pnPlayList->SetBounds(pnPlayList->Left(), pnPlayList->Top(), width, pnPlayList->Height());
  LoadCoverMode(L"", L"");
  if (pnVideo) pnVideo->Show();
  if (audioSkinLoaded_ && PlayListVisible() && Core) {
    Core->Cmd(206);
    Core->Cmd(206);
  }
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The automatic pair: the audio skin for media without a picture, the video
// skin otherwise; the skin is reloaded only when the choice changes.
void TfrMain::SwitchVisualView(const std::wstring& name, bool forceAudio) {
  LogWrite(L"+SwitchVisualView(" + name + L", " + (forceAudio ? L"1" : L"0") + L")");
  const TSettingsCache& st = MainSettings();
  if (st.stMinAudioList) {
    const bool audio = forceAudio || st.stRendererType == 3 || !PictureShown();
    std::wstring target;
    if (audio) {
      if (UpperCaseAscii(curSkinName_) != UpperCaseAscii(st.stSkinA) && pnPlayList) playlistWidthBeforeAudio_ = pnPlayList->Width();
      // Full screen is left through its command, so the panel rules and the
      // stored playlist widths follow, and only once: run again in the audio
      // view it would maximize the window.
      if (fullScreen_ && Core) Core->Cmd(204);
      if (fullScreen_) ResizeUser();
      curVisualMode_ = 1;
      target = st.stSkinA;
    } else {
      if (UpperCaseAscii(curSkinName_) == UpperCaseAscii(st.stSkinA) && pnPlayList && playlistWidthBeforeAudio_ > 0)
        pnPlayList->SetBounds(pnPlayList->Left(), pnPlayList->Top(), playlistWidthBeforeAudio_, pnPlayList->Height());
      curVisualMode_ = 0;
      target = st.stEnableSkinDouble && st.stNumActiveSkin != 1 ? st.stSkinDouble : st.stSkinV;
    }
    LogWrite(L"Detected Mode: " + std::to_wstring(curVisualMode_));
    const std::wstring current = Core && Core->Prefs ? Core->Prefs->ReadString(L"FrontEnd.Skin") : std::wstring();
    if (UpperCaseAscii(current) != UpperCaseAscii(target)) {
      if (Core && Core->Prefs) Core->Prefs->WriteString(L"FrontEnd.Skin", target);
      curSkinName_ = target;
      if (Core) Core->ReloadSkin();
      else LoadSkin(target);
    }
    if (PlayListVisible()) FitPlaylistToView();
  }
  // The folder panel fits its boxes and the playlist's width to the new view.
  if (st.stAdvDir && FolderViewActive() && FolderPanelShown() && PlayListVisible()) AdvDirResize();
  LogWrite(L"-SwitchVisualView");
}

// Compact audio turned on while a file without a picture plays: the audio
// skin takes the window at once. Unlike the switch when a file starts, a
// full screen stays: only a setting changed, not the media.
void TfrMain::EnterAudioView(const std::wstring& audioSkin) {
  if (!SameText(curSkinName_, audioSkin)) {
    if (pnPlayList) playlistWidthBeforeAudio_ = pnPlayList->Width();
    curVisualMode_ = 1;
    const std::wstring current = Core && Core->Prefs ? Core->Prefs->ReadString(L"FrontEnd.Skin") : std::wstring();
    if (!SameText(current, audioSkin)) {
      if (Core && Core->Prefs) Core->Prefs->WriteString(L"FrontEnd.Skin", audioSkin);
      curSkinName_ = audioSkin;
      if (Core) Core->ReloadSkin();
      else LoadSkin(audioSkin);
    }
  }
  // The playlist over the whole window, as the compact layout keeps it.
  constexpr int kDeltaWidthPnVideo = 13;
  const int width = Width() - kDeltaWidthPnVideo + 3;
  if (PlayListVisible() && !fullScreen_ && pnPlayList && pnPlayList->Width() != width) {
    LogWrite(L"Fix pnPlaylist width to Main.Width - DeltaWidthPnVideo");
    pnPlayList->SetBounds(pnPlayList->Left(), pnPlayList->Top(), width, pnPlayList->Height());
  }
}

// Compact audio turned off while the audio skin shows: the video skin comes
// back at once, with the room it needs.
void TfrMain::LeaveAudioView(const std::wstring& videoSkin) {
  curVisualMode_ = 0;
  if (Core && Core->Prefs) Core->Prefs->WriteString(L"FrontEnd.Skin", videoSkin);
  curSkinName_ = videoSkin;
  if (Core) Core->ReloadSkin();
  else LoadSkin(videoSkin);
  FitVideoViewWidths(200);
}

}  // namespace kq
