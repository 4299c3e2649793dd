#pragma once
// The two small dialogs of the Subtitles page: the folders searched for
// subtitle files and the preferred subtitle languages. "Save" (and Esc)
// writes the list into the preferences document at once.
#include "settings/SubtitlesPage.h"

namespace kq {

class TForm;

// Shows the dialog modally; true when the user changed the list in a way
// that asks for a restart.
bool ShowSubsListDialog(TSubsList which, TForm* owner);

}  // namespace kq
