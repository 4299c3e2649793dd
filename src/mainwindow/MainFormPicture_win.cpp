// The picture model of the playing file: zoom, aspect ratio and angles the
// controller applies at an open and saves at a stop.
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/VideoPropsWindow_win.h"
#include "platform/Format.h"
#include "playback/Player.h"
#include "playback/PlayerVideoSettings.h"
#include "playback/VideoHelpers.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoHost.h"
#include "playback/VideoPropsModel.h"

namespace kq {

bool TfrMain::HasVideoModel() { return videoModel_ != nullptr; }

// Builds the model at most once. If Core, its model manager, its preferences or VideoHost is not
// there yet, the call leaves the model null and a later call can try again, so the methods below
// have to cope with a null model.
void TfrMain::CreateVideoModel() {
  if (videoModel_ || !Core || !Core->MdlMgr || !Core->Prefs || !VideoHost) return;
  videoModel_ = std::make_unique<TVideoPropsModel>(*Core->MdlMgr, *Core->Prefs, *VideoHost, video_);
}

void TfrMain::ResetVideoModel() {
  if (videoModel_) videoModel_->ResetStates();
}

// Without a model the zoom reads as 100 on both axes.
void TfrMain::GetZoom(int32_t& x, int32_t& y) {
  x = videoModel_ ? videoModel_->Zoom.X : 100;
  y = videoModel_ ? videoModel_->Zoom.Y : 100;
}

void TfrMain::SetZoom(int32_t x, int32_t y) {
  if (!videoModel_) return;
  videoModel_->SetZoom({x, y});
  // LastZoom keeps the horizontal value only: SetZoom(120, 110) leaves 120 there.
  State.LastZoom = x;
}

// Changes the offset without calling GeometryChanged here; PictureGeometryChanged makes that call
// separately.
void TfrMain::SetPictureOffset(int32_t x, int32_t y) {
  if (videoModel_) videoModel_->Ofs = {x, y};
}

void TfrMain::MovePictureOffset(int32_t dx, int32_t dy) {
  if (!videoModel_) return;
  // Relative and not clamped here: an offset of (10, -5) moved by (3, 2) becomes (13, -3).
  videoModel_->Ofs.X += dx;
  videoModel_->Ofs.Y += dy;
}

void TfrMain::PictureGeometryChanged() {
  if (videoModel_) videoModel_->GeometryChanged();
}

void TfrMain::StepZoomWithOSD(int32_t dx, int32_t dy) {
  if (!videoModel_) return;
  videoModel_->DeltaZoom(dx, dy);
  videoModel_->GeometryChanged();
  // Read back after the step, so LastZoom holds the zoom the model arrived at, not the one asked
  // for.
  State.LastZoom = videoModel_->Zoom.X;
  // Both axes, as the published zoom models hold them.
  int32_t zx = videoModel_->Zoom.X, zy = videoModel_->Zoom.Y;
  // Without a model manager the values read from the model itself are shown.
  if (Core && Core->MdlMgr) {
    zx = Core->MdlMgr->GetSInt32(L"App.VideoProps.ZoomX");
    zy = Core->MdlMgr->GetSInt32(L"App.VideoProps.ZoomY");
  }
  OSDInfo(Format(L"%d%% x %d%%", zx, zy), 0, true);
}

// The wheel's zoom and offset go through the model, which pushes them to
// the engine in one step.
void TfrMain::ApplyWheelZoom(const TWheelZoom& z, bool pointZoom) {
  if (videoModel_) videoModel_->WheelZoom(z.Zoom, pointZoom, {z.OfsX, z.OfsY});
  State.LastZoom = z.Zoom;
}

void TfrMain::GetAspectRatio(int32_t& x, int32_t& y) {
  x = videoModel_ ? videoModel_->Ratio.X : 0;
  y = videoModel_ ? videoModel_->Ratio.Y : 0;
}

void TfrMain::SetAspectRatio(int32_t x, int32_t y) {
  if (!videoModel_) return;
  videoModel_->Ratio = {x, y};
  // The ratio has to be stored first, since this call announces the new geometry. It also runs
  // during an opening; only the message below is skipped then.
  videoModel_->GeometryChanged();
  if (PlayFileBusy) return;  // an opening applies the stored ratio quietly
  const std::wstring text = AspectRatioText(x, y, [](const std::wstring& key) { return LangStr(key); });
  // An empty text means there is nothing to announce for this ratio.
  if (!text.empty()) OSDInfo(text, 0, false);
}

// The engine keeps the one angle store; the per-file save reads it here.
void TfrMain::GetAngles(int32_t& x, int32_t& y, int32_t& z) {
  // Zeroed first, so the caller gets defined angles even with no engine attached.
  x = y = z = 0;
  if (video_) video_->VideoGetAngles(x, y, z);
}

namespace {

// The picture window's view of the main window and the engine.
class TVideoPropsHost : public IVideoPropsHost {
 public:
  explicit TVideoPropsHost(TfrMain& f) : f_(f) {}
  TVideoPropsModel* Model() override { return f_.VideoModel(); }
  bool FileLoaded() override { return !f_.LoadedFileName().empty(); }
  bool HasVideo() override { return f_.HasVideo(); }
  void Osd(const std::wstring& text) override { f_.OSDInfo(text, 0, false); }
  int RendererType() override { return f_.AttachedVideo() ? f_.AttachedVideo()->Settings.stRendererType : 1; }
  int AngleZ() override {
    int32_t x = 0, y = 0, z = 0;
    if (f_.AttachedVideo()) f_.AttachedVideo()->VideoGetAngles(x, y, z);
    return z;
  }
  void SetAngleZ(int degrees) override {
    CKQPlayerVideo* v = f_.AttachedVideo();
    if (!v || !FileLoaded()) return;
    int32_t x = 0, y = 0, z = 0;
    // The engine takes all three angles at once, so x and y are read first and handed back
    // unchanged: (10, 20, 0) with 90 degrees becomes (10, 20, 90).
    v->VideoGetAngles(x, y, z);
    v->VideoSetAngle(x, y, degrees, true);
  }
  void ReloadAtSamePosition() override { f_.ReloadAtSamePosition(); }
  void RefreshCaption() override { f_.SetCaption(L""); }
  void UpdateActiveShaders(const std::wstring& list, bool enabled) override {
    if (f_.AttachedVideo()) f_.AttachedVideo()->UpdateActiveShaders(list, enabled);
  }
  // The shader choice is held in three places: the settings cache, the player and the video
  // engine. The cache is written even when neither of the others is attached; a new holder of
  // these settings must be added here too, or it keeps the old list.
  void ShadersStored(const std::wstring& list, bool enabled) override {
    TSettingsCache& c = MainSettings();
    c.stShadersList = list;
    c.stShadersEnabled = enabled;
    if (TPlayer* p = f_.AttachedPlayer()) {
      p->Settings.stShadersList = list;
      p->Settings.stShadersEnabled = enabled;
    }
    if (CKQPlayerVideo* v = f_.AttachedVideo()) {
      v->Settings.stShadersList = list;
      v->Settings.stShadersEnabled = enabled;
    }
  }
  void InvalidateRendererSetup() override {
    if (f_.AttachedVideo()) f_.AttachedVideo()->ClearConfigCache();
  }
  HWND MainWindow() override { return f_.Handle(); }
  HWND VideoPanel() override { return f_.pnVideo ? f_.pnVideo->Handle() : nullptr; }
  RECT PictureRect(const RECT& client) override {
    // With no engine or no file the result is an all-zero rectangle, which callers must expect.
    if (!f_.AttachedVideo() || !FileLoaded()) return {};
    const TVideoRect r = f_.AttachedVideo()->GetDrawRect({client.left, client.top, client.right, client.bottom});
    return {r.left, r.top, r.right, r.bottom};
  }

 private:
  // A reference, so the form must outlive this host. The engine, player and model are fetched
  // through it on each call and not kept, because they can be absent at one call and present at
  // the next.
  TfrMain& f_;
};

}  // namespace

// The class is local to this source file, so other code gets it through this function and owns the
// result.
std::unique_ptr<IVideoPropsHost> MakeVideoPropsHost(TfrMain& form) { return std::make_unique<TVideoPropsHost>(form); }

}  // namespace kq
