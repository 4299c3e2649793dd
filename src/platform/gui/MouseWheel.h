#pragma once
// Wheel turns for a form: the system gives a turn to the focus (or the
// window under the mouse) and passes it up the parents; a form that asks
// hears it once, first, from whichever of its controls got it.
#include <windows.h>

#include <functional>

#include "platform/gui/Control.h"

namespace kq {

// `delta` in WHEEL_DELTA units, positive away from the user; the mouse at a
// screen point. Setting `handled` keeps the turn from the control.
using TMouseWheelEvent = std::function<void(TControl& sender, TShiftState, int delta, POINT screen, bool& handled)>;

// Sets (or, with an empty event, clears) the wheel event of a top-level
// control; it goes with the control.
void SetOnMouseWheel(TControl& form, TMouseWheelEvent event);

}  // namespace kq
