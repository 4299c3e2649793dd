#pragma once
// The Sound page's list of words that pick the audio track: a track whose
// name holds one of them is chosen first, the upper ones before the lower.
namespace kq {

class TForm;

// Shows the dialog modally; true when the list was changed and saved.
bool ShowDefAudioLangDialog(TForm* owner);

}  // namespace kq
