/*
 * Holds the picture's offset, zoom and aspect ratio and keeps the two published zoom models in
 * step with them. A change to a zoom model runs its handler, which copies the value, ties the
 * other axis unless proportions are free, clamps, and pushes the geometry to the engine.
 * UpdateLock stops the handlers from answering writes made by this class itself.
 */
#include "playback/VideoPropsModel.h"

#include <algorithm>

#include "commands/ModelManager.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoHost.h"

namespace kq {

namespace {

constexpr wchar_t kZoomX[] = L"App.VideoProps.ZoomX";
constexpr wchar_t kZoomY[] = L"App.VideoProps.ZoomY";
constexpr wchar_t kZoomReset[] = L"App.VideoProps.ZoomReset";
constexpr wchar_t kGeometry[] = L"App.VideoProps.Geometry";

}  // namespace

TVideoPropsModel::TVideoPropsModel(TModelManager& models, CXMLPrefs& prefs, IPlayerVideoHost& host,
                                   CKQPlayerVideo* engine)
    : models_(models), prefs_(prefs), host_(host), engine_(engine) {
  // Must come first, as the models take their starting values from Zoom.
  ResetStates();
  zoomX_ = new TSInt32Model(Zoom.X, TBlindHandler::Of<&TVideoPropsModel::OnZoomXChanged>(this));
  models_.SetModel(kZoomX, zoomX_);
  zoomY_ = new TSInt32Model(Zoom.Y, TBlindHandler::Of<&TVideoPropsModel::OnZoomYChanged>(this));
  models_.SetModel(kZoomY, zoomY_);
  models_.SetModel(kZoomReset, new TCommandModel(TBlindHandler::Of<&TVideoPropsModel::OnZoomReset>(this)));
  models_.SetModel(kGeometry, new TModel());
}

// The handlers point at this object, so the models are removed before it goes. Names already gone
// from the manager are skipped.
TVideoPropsModel::~TVideoPropsModel() {
  LogWrite(L"TVideoPropsModel.Destroy");
  for (const wchar_t* name : {kGeometry, kZoomReset, kZoomY, kZoomX})
    if (models_.GetModel(name)) models_.DestroyModel(name);
}

void TVideoPropsModel::ResetStates() {
  Ofs = {0, 0};
  Ratio = {0, 0};
  Zoom = {100, 100};
}

void TVideoPropsModel::DeltaZoom(int32_t deltaX, int32_t deltaY) {
  if (host_.LoadedFileName().empty()) return;
  const int32_t bound = prefs_.ReadInteger(L"Mouse.WheelChange.MaxZoom");
  // The bound wins when it is below 50.
  Zoom.X = std::min(std::max(Zoom.X + deltaX, 50), bound);
  Zoom.Y = std::min(std::max(Zoom.Y + deltaY, 50), bound);
  // Without UpdateLock this write can run OnZoomXChanged, which with tied axes sets Zoom.Y before
  // the next line reads it.
  zoomX_->SetSInt32(Zoom.X);
  zoomY_->SetSInt32(Zoom.Y);
  std::wstring text = LangStr(L"Misc.Zoom") + L": " + IntToWStr(Zoom.X);
  text += IsFreeProps() ? L"% x " + IntToWStr(Zoom.Y) + L"%" : std::wstring(L"%");
  host_.OsdInfo(text, 0);
}

// Drops both axes to the lower limit, then adds the distance from 50, so the target is clamped
// like any other step: with a bound of 300, {30, 500} ends at {50, 300}.
void TVideoPropsModel::SetZoom(TPoint32 zoom) {
  DeltaZoom(-1000, -1000);
  DeltaZoom(zoom.X - 50, zoom.Y - 50);
}

void TVideoPropsModel::WheelZoom(int32_t zoom, bool pointZoom, TPoint32 ofs) {
  if (host_.LoadedFileName().empty()) return;
  if (zoom == 100)
    Ofs = {0, 0};
  else if (pointZoom)
    Ofs = ofs;
  Zoom = {zoom, zoom};
  // The published models follow without pushing the geometry twice.
  UpdateLock = true;
  zoomX_->SetSInt32(zoom);
  zoomY_->SetSInt32(zoom);
  UpdateLock = false;
  GeometryChanged();
}

// A pair that fits no case, such as {2, 0}, counts as kind 0.
int32_t TVideoPropsModel::RatioKind(TPoint32 r) {
  if (r.X == 0 && r.Y == 0) return 0;
  if (r.X == 1 && r.Y == 0) return 1;
  if (r.X == 0 && r.Y == 1) return 2;
  if (r.X == -1 && r.Y == -1) return 3;
  if (r.X > 0 && r.Y > 0) return 4;
  if (r.X == -10 && r.Y == -10) return 5;
  return 0;
}

void TVideoPropsModel::GeometryChanged() {
  if (!host_.LoadedFileName().empty() && engine_) {
    engine_->SetPRZ(Ofs.X, Ofs.Y, RatioKind(Ratio), Ratio.X, Ratio.Y, static_cast<float>(Zoom.X),
                    static_cast<float>(Zoom.Y));
    host_.SetLastZoomPercent(Zoom.X);
  }
  host_.RefreshCaption();
}

// The zero step moves nothing but clamps Zoom, writes it back to the models and shows it on
// screen.
void TVideoPropsModel::ApplyZoom() {
  DeltaZoom(0, 0);
  GeometryChanged();
}

void TVideoPropsModel::OnZoomXChanged() {
  if (UpdateLock) return;
  // Set before any model is written: otherwise writing one axis would run the other's handler,
  // which writes back.
  UpdateLock = true;
  Zoom.X = zoomX_->GetSInt32();
  if (!IsFreeProps()) {
    Zoom.Y = Zoom.X;
    zoomY_->SetSInt32(Zoom.Y);
  }
  ApplyZoom();
  UpdateLock = false;
}

void TVideoPropsModel::OnZoomYChanged() {
  if (UpdateLock) return;
  UpdateLock = true;
  Zoom.Y = zoomY_->GetSInt32();
  if (!IsFreeProps()) {
    Zoom.X = Zoom.Y;
    zoomX_->SetSInt32(Zoom.X);
  }
  ApplyZoom();
  UpdateLock = false;
}

// Both are written because free proportions do not carry one axis to the other.
void TVideoPropsModel::OnZoomReset() {
  zoomX_->SetSInt32(100);
  zoomY_->SetSInt32(100);
}

}  // namespace kq
