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
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/FileSystem.h"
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

 private:
  TfrMain& f_;
};

namespace {

int PartHeight(const TOptiResource& res, const wchar_t* part, int fallback) {
  const TXMLNode* n = res.PartNode(part);
  if (!n || !n->IsAttrExists(L"size")) return fallback;
  const int h = Str2Point(n->Attr(L"size")).y;
  return h > 0 ? h : fallback;
}

// "l,t,r,b" of the border's inset; 4, 3, 4, 5 when missing.
TRect BorderInset(const std::wstring& text) {
  int v[4] = {4, 3, 4, 5};
  if (text.empty()) return {v[0], v[1], v[2], v[3]};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    const size_t comma = text.find(L',', start);
    v[i] = _wtoi(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start).c_str());
    start = comma == std::wstring::npos ? text.size() + 1 : comma + 1;
  }
  return {v[0], v[1], v[2], v[3]};
}

void SetHeight(TControl* c, int h) {
  if (c) c->SetBounds(c->Left(), c->Top(), c->Width(), h);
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
  panel(pnVideo, L"pnVideo", TAlign::Client, 100);
  pnVideo->Color = clBlack;
}

// Frees the skinned parts (before the models they show go) and shows the
// plain panels again.
void TfrMain::RemoveKQS() {
  LogWrite(L"+RemoveKQS");
  if (skin_ && skin_->Builder) {
    for (TOptiWrapper* w : {skin_->PlOW, skin_->CPOW, skin_->CapOW, skin_->BrdOW})
      if (w && w->Ctl && w->ParCtl) w->ParCtl->FreeOwned(w->Ctl);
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
  const TOptiInfo info = res.GetInfo();
  RECT wr{};
  GetWindowRect(Handle(), &wr);
  if (wr.right - wr.left < info.MinWidth || wr.bottom - wr.top < info.MinHeight)
    SetWindowPos(Handle(), nullptr, 0, 0, std::max<int>(wr.right - wr.left, info.MinWidth),
                 std::max<int>(wr.bottom - wr.top, info.MinHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetHeight(KQCaption, PartHeight(res, L"Caption", 21));
  SetHeight(pnControl, PartHeight(res, L"CtlPanel", 99));
  SetHeight(pnPlayListBottom, PartHeight(res, L"PListPanel", 48));
  if (spPlayList) spPlayList->SetBounds(spPlayList->Left(), spPlayList->Top(), 5, spPlayList->Height());
  if (pnPlayList) pnPlayList->Color = res.MapColor(L"Color.PL", 0, pnPlayList->Color);
  // The splitter beside the list is part of the list's ground.
  if (spPlayList && pnPlayList) spPlayList->Color = pnPlayList->Color;
  LogWrite(L"-LoadKQS");
  return true;
}

// Loads the named skin ("<KQRurez>" or empty: the built-in one; otherwise a
// pack in "Skins"), falling back to the built-in one.
void TfrMain::LoadSkin(const std::wstring& name) {
  LogWrite(L"+LoadSkin: " + name);
  RemoveKQS();
  const std::wstring skin = name.empty() ? L"<KQRurez>" : name;
  bool loaded = false;
  if (skin != L"<KQRurez>") {
    const std::wstring folder = Core ? Core->PlayerPath() : std::wstring();
    const std::wstring path = SkinPackPath(folder, skin);
    if (!path.empty()) loaded = LoadKQS(path);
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
      BrandBorder->SetImage(*bmp, BorderInset(n->Attr(L"border_size")), 20);
    }
  }
  if (BrandBorder) BrandBorder->SetBorder(!IsFullScreen());
  LogWrite(L"Invalidate");
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
  LogWrite(L"-LoadSkin");
}

}  // namespace kq
