// The main window in its skin: the panels the skin is built into, the skin
// loader with its fall-back to the built-in pack, the border, and the
// player as the skinned controls see it.
#include <windows.h>

#include <algorithm>
#include <string>

#include "commands/ModelManager.h"
#include "core/CaptionTemplate.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "mainwindow/CoverArt.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/VideoPanel_win.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "platform/gui/Application.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/Screen.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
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
  void SetVolume(int percent) override {
    if (f_.player_) f_.player_->SetVolume(percent);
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
    wchar_t caption[512] = {};
    GetWindowTextW(f_.Handle(), caption, 512);
    st.captionText = caption;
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
  void SeekBarHover(int x, int width, bool middleHeld) override { f_.SeekBarHover(x, width, middleHeld); }
  void SeekBarLeave() override { f_.SeekBarLeave(); }

 private:
  TfrMain& f_;
};

namespace {

void SetHeight(TControl* c, int h) {
  if (c) c->SetBounds(c->Left(), c->Top(), c->Width(), h);
}

// Sizes a pack asks for are fitted to this.
TRect WorkAreaOf(HWND h) { return MonitorWorkArea(MonitorOfWindow(h)); }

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
      osd_->AlignSelf();
      osd_->Update();
    }
    if (video_) video_->UpdateMessage();
    if (pnTL && pnTL->Visible()) PlaceTimeLineStrip();
    if (!State.bResiseInProgress) RelayVideo();
  };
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
  TSkinContext ctx;
  ctx.Player = skinPlayer_.get();
  ctx.Models = Core ? Core->MdlMgr.get() : nullptr;
  ctx.Timer = Core ? Core->TimerNotifier.get() : nullptr;
  skin_ = std::make_unique<TSkinParts>(BuildSkinParts(file, ctx, KQCaption, pnControl, pnPlayListBottom));
  const TOptiResource& res = skin_->Builder->ORes;
  audioSkinLoaded_ = res.GetInfo().skinType == TOptiType::otAudio;
  if (skin_->FromPack) {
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
  SetHeight(KQCaption, PartHeight(res, L"Caption", 21, work.Height()));
  SetHeight(pnControl, PartHeight(res, L"CtlPanel", 99, work.Height()));
  SetHeight(pnPlayListBottom, PartHeight(res, L"PListPanel", 48, work.Height()));
  if (spPlayList) spPlayList->SetBounds(spPlayList->Left(), spPlayList->Top(), 5, spPlayList->Height());
  if (pnPlayList) pnPlayList->Color = res.MapColor(L"Color.PL", 0, pnPlayList->Color);
  if (spPlayList) spPlayList->Color = res.MapColor(L"Color.PL", 9, MakeColor(192, 192, 192));
  LogWrite(L"Looking for some images");
  if (videoPanel_) {
    videoPanel_->SetSkinLogo(nullptr);
    if (MainSettings().stShowSkinLogo) {
      LogWrite(L" - Image: Settings Logo.Splash");
      videoPanel_->SetSkinLogo(skin_->Builder->GetImage(L"Logo.Splash"));
    }
  }
  LogWrite(L"-LoadKQS");
  return true;
}

TOptiInfo TfrMain::SkinInfo() const {
  if (!skin_ || !skin_->Builder) return {};
  const TRect work = WorkAreaOf(Handle());
  return FitInfoToWorkArea(skin_->Builder->ORes.GetInfo(), work.Width(), work.Height());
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
  if (pnControl) {
    for (TPanel* p : {pnStandard, pnAdvanced, pnPlayListBottom})
      if (p) p->Color = pnControl->Color;
  }
  if (BrandBorder && skin_ && skin_->BrdOW && skin_->BrdOW->Node) {
    const TXMLNode* n = skin_->BrdOW->Node;
    if (auto bmp = skin_->Builder->GetImage(n->Attr(L"bg"))) {
      LogWrite(L"Set up brand border");
      BrandBorder->SetRectValues(Str2Point(n->Attr(L"bgsplit_lt")), Str2Point(n->Attr(L"bgsplit_rb")));
      const TRect work = WorkAreaOf(Handle());
      BrandBorder->SetImage(*bmp, BorderInset(n->Attr(L"border_size"), work.Width(), work.Height()), 20);
    }
  }
  if (BrandBorder) BrandBorder->SetBorder(!IsFullScreen());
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
    }
    if (st.stShowSkinLogo) videoPanel_->ShowLogo();
    LogWrite(L"-LoadCover");
    return;
  }
  LogWrite(L" No entry loaded");
  videoPanel_->ShowLogo();
  LogWrite(L"-LoadCover");
}

// The automatic pair: the audio skin for media without a picture, the video
// skin otherwise; the skin is reloaded only when the choice changes.
void TfrMain::SwitchVisualViewEx(bool forceAudio) {
  LogWrite(std::wstring(L"+SwitchVisualView(") + (forceAudio ? L"1" : L"0") + L")");
  const TSettingsCache& st = MainSettings();
  if (st.stMinAudioList) {
    const bool audio = forceAudio || st.stRendererType == 3 || !PictureShown();
    std::wstring target;
    if (audio) {
      if (UpperCaseAscii(curSkinName_) != UpperCaseAscii(st.stSkinA) && pnPlayList) playlistWidthBeforeAudio_ = pnPlayList->Width();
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
      LoadSkin(target);
    }
    curVisualMode_ = audioSkinLoaded_ ? 1 : 0;
    if (curVisualMode_ == 0) LogWrite(L"curVisualMode = svmVideo");
  }
  LogWrite(L"-SwitchVisualView");
}

}  // namespace kq
