#pragma once
// What one message goes through in a loop of the program's own. The window
// layer installs the steps of its main loop (pre-dispatch hook, hints, key
// preview), so a nested pump anywhere treats keys as the main loop does;
// without an installed step, or on another thread than the one that
// installed it, the message is translated and dispatched.
#include <windows.h>

namespace kq {

using MessageStep = void (*)(MSG& msg);
void SetMessageStep(MessageStep step);
void RunMessageStep(MSG& msg);
// Handles the waiting messages through the step, at most `most` of them
// (none: every one). A quit request is put back for the loop beneath and
// ends the pump: false then.
bool PumpWaitingMessages(int most = -1);

}  // namespace kq
