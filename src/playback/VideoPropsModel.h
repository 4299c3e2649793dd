#pragma once
// The picture geometry the user controls: offset, zoom per axis and the
// aspect-ratio choice. The zoom is published as named models; every change
// ends in GeometryChanged, which pushes the geometry to the engine.
#include <cstdint>

namespace kq {

class CKQPlayerVideo;
class CXMLPrefs;
class IPlayerVideoHost;
class TModelManager;
class TSInt32Model;

struct TPoint32 {
  int32_t X = 0, Y = 0;
};

class TVideoPropsModel {
 public:
  TVideoPropsModel(TModelManager& models, CXMLPrefs& prefs, IPlayerVideoHost& host, CKQPlayerVideo* engine);
  ~TVideoPropsModel();
  TVideoPropsModel(const TVideoPropsModel&) = delete;
  TVideoPropsModel& operator=(const TVideoPropsModel&) = delete;

  void ResetStates();
  bool IsFreeProps() const { return Ratio.X == -1 && Ratio.Y == -1; }
  void DeltaZoom(int32_t deltaX, int32_t deltaY);
  void SetZoom(TPoint32 zoom);
  // One wheel step: both axes to `zoom`. At 100 % the picture is centred
  // again; a point zoom moves it by `ofs` so the point under the cursor
  // stays; otherwise it keeps its offset.
  void WheelZoom(int32_t zoom, bool pointZoom, TPoint32 ofs);
  void GeometryChanged();
  void ApplyZoom();
  void OnZoomXChanged();
  void OnZoomYChanged();
  void OnZoomReset();
  // The aspect-ratio kind the engine gets for Ratio.
  static int32_t RatioKind(TPoint32 ratio);

  bool UpdateLock = false;
  TPoint32 Ofs, Zoom{100, 100}, Ratio;

 private:
  TModelManager& models_;
  CXMLPrefs& prefs_;
  IPlayerVideoHost& host_;
  CKQPlayerVideo* engine_;
  TSInt32Model* zoomX_ = nullptr;
  TSInt32Model* zoomY_ = nullptr;
};

}  // namespace kq
