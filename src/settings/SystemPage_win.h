#pragma once
// The System page: tray, instances, update check, CPU usage, log, battery
// indicator, and the portable switch that moves the data files. In expert
// view also the hidden-settings editor and the partial export and import.
#include "platform/gui/ExtCtrls.h"
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPSystem : public TBoundPage {
 public:
  TCPSystem();
  void ReadPrefs() override;
  void UpdateLang() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;
  void ButtonClicked(const std::wstring& name) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void SwitchPortable(bool toPortable);
  void Export();
  void Import();
  void Progress(const std::wstring& text);
  void PaintBattery(TCanvas& canvas);
  void RunPreview();

  TPaintBox* pbBattery = nullptr;
  TTimer tmrBattery;
  int level_ = 100;
  bool cpuAtRead_ = false;
};

}  // namespace kq
