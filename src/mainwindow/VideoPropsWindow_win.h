#pragma once
// TfrVideoProps: the picture of the playing video — colours, aspect ratio,
// zoom and pan, rotation and the shader chain — edited live. One window,
// made on first use and kept; it reloads its controls whenever shown.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

class TVideoPropsModel;

// What the window needs of the main window and the engine.
class IVideoPropsHost {
 public:
  virtual ~IVideoPropsHost() = default;
  virtual TVideoPropsModel* Model() = 0;  // null while there is none
  virtual bool FileLoaded() = 0;
  virtual bool HasVideo() = 0;
  virtual void Osd(const std::wstring& text) = 0;
  virtual int RendererType() = 0;
  virtual int AngleZ() = 0;
  // The turn in the picture's plane, the tilts as they are.
  virtual void SetAngleZ(int degrees) = 0;
  virtual void ReloadAtSamePosition() = 0;
  virtual void RefreshCaption() = 0;
  virtual void UpdateActiveShaders(const std::wstring& list, bool enabled) = 0;
  // The settings take the stored shader chain, so the next opening uses it.
  virtual void ShadersStored(const std::wstring& list, bool enabled) = 0;
  // The next opening writes the renderer's configuration again.
  virtual void InvalidateRendererSetup() = 0;
  virtual HWND MainWindow() = 0;
  virtual HWND VideoPanel() = 0;
  // The picture's rectangle in the panel's client area; empty without a file.
  virtual RECT PictureRect(const RECT& panelClient) = 0;
};

class TfrMain;
// The main window's side of the picture window.
std::unique_ptr<IVideoPropsHost> MakeVideoPropsHost(TfrMain& form);

class TfrVideoProps {
 public:
  explicit TfrVideoProps(IVideoPropsHost& host);
  ~TfrVideoProps();
  // Creates the window on first use; shows it in front, its controls read again.
  void ShowInFront(HWND owner);
  HWND Handle() const { return form_ ? form_->Handle() : nullptr; }
  bool Visible() const;

 private:
  bool FormCreate(HWND owner);
  void FormShow();
  void FormActivate();
  void FormClose();
  void FormKeyUp(WORD key);
  void UpdateLang();
  void UpdateControls();
  void UpdateBCSCaptions();
  void UpdateZoomCaption(bool osd);
  void ColourMoved(TTrackBar& bar);
  void cbEnableHWPClick();
  void cbARClick();
  void tbZxChange();
  void tbZyChange();
  void btResetZoomClick();
  void btResetBCSClick();
  void Rotate(int degrees);
  void DrawPanPreview(TCanvas& canvas);
  void imZoomMouseDown(int x, int y);
  void imZoomMouseMove(int x, int y);
  void FillAvailableShaders();
  void ApplyShaders();
  void MoveToSelected();
  void MoveToAvailable();
  void MoveSelected(int by);
  void ClearSelected();
  int CheckedRadio() const;
  void GeometryChanged();

  IVideoPropsHost& host_;
  std::unique_ptr<TForm> form_;
  TGroupBox *gbColors = nullptr, *gbBr = nullptr, *gbCo = nullptr, *gbSa = nullptr;
  TTrackBar *tbBr = nullptr, *tbCo = nullptr, *tbSa = nullptr;
  TCheckBox* cbEnableHardwarePreProcessor = nullptr;
  TGroupBox *gbGeometry = nullptr, *gbAR = nullptr, *gbZoom = nullptr;
  TCheckBox* cbAR = nullptr;
  TRadioButton* rb[6] = {};
  TPaintBox* imZoom = nullptr;
  TTrackBar *tbZx = nullptr, *tbZy = nullptr;
  TButton *btResetZoom = nullptr, *btnRotateLeft = nullptr, *btnRotateRight = nullptr;
  TButton* btResetBCS = nullptr;
  TGroupBox* gbShaders = nullptr;
  TListBox *lbAvailable = nullptr, *lbSelected = nullptr;
  TLabel *lblAvailable = nullptr, *lblSelected = nullptr;
  TButton *btnFromAvaToSel = nullptr, *btnFromSelToAva = nullptr, *btnUp = nullptr, *btnDown = nullptr,
          *btnClear = nullptr;
  TCheckBox* cbShaders = nullptr;
  TButton* btnOK = nullptr;
  TTimer Timer1;
  bool firstLoad_ = false;
  bool UpdateLock = false;
  bool isInArea = false;
  bool firstZoomUpdate_ = false;  // the first caption update after showing says nothing on screen
  POINT prevPos{};
  int FCurrentRotate = 0;
};

}  // namespace kq
