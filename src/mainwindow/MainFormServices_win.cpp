// The main window's use of the core's services: the DirectShow helper's
// audio/video flags and the system master volume.
#include "core/CoreNeighbours.h"
#include "core/CoreServices_win.h"
#include "mainwindow/MainForm.h"
#include "playback/DirectShowHelper.h"

namespace kq {

void TfrMain::CheckForAV() {
  if (DSH()) DSH()->CheckForAV();
}

bool TfrMain::HasVideo() { return DSH() && DSH()->HasVideo; }

void TfrMain::SetMasterVolume(float volume) {
  if (CoreHooks.setMasterVolume) CoreHooks.setMasterVolume(volume);
}

float TfrMain::MasterVolume() { return CoreHooks.getMasterVolume ? CoreHooks.getMasterVolume() : -1.0f; }

}  // namespace kq
