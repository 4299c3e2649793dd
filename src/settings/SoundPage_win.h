#pragma once
// The Sound page: volume control, the default and external audio tracks,
// the volume step and ceiling with boost, the output device, speakers,
// passthrough and sample formats of the built-in audio decoder (kept in the
// registry), the MIDI soundfont and the radio's recording and connection.
#include "playback/SoundOut.h"
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPSound : public TBoundPage {
 public:
  TCPSound();
  void ReadPrefs() override;
  void UpdateLang() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void ButtonClicked(const std::wstring& name) override;
  void AfterApply() override;

 private:
  void ReadDecoder();
  void WriteDecoder();
  void ApplyBoost();
  void FormatClicked();
  void DeviceChanged();
  void ShowDeviceProps();

  TSoundOut so_;  // the devices listed, for the class id of a chosen name
  std::vector<TUpDown*> arrows_;
};

}  // namespace kq
