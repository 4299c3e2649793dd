#pragma once
// The installer's one window: logo, settings, licence and finish pages over
// one row of buttons. It shows a SetupRun and runs its install on the
// user's word. Windows build only.
#include "installer/SetupRun_win.h"

namespace kq::setup {

// Shows the window until it closes; returns the run's exit code.
int RunSetupWindow(SetupRun& run, int show);

}  // namespace kq::setup
