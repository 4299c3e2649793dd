#pragma once
// While a dialog is active its hints wear the system's tooltip colours with
// a black frame; the skin's colours come back when it is left or closed.
// All run on the window thread and only set what the next paint reads.
#include "platform/gui/Form.h"

namespace kq {

void SetPrefsHintColors();
void RestoreHintColors();
bool HintInPrefs();

// Gives a dialog those colours while it is active and the skin's once it is
// left or closed, around the handlers it already has (set them first).
void UseDialogHintColors(TForm& form);

}  // namespace kq
