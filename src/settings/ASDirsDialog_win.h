#pragma once
// The Sound page's folders searched for audio files of the video's name:
// drive paths, or paths relative to the video's folder.
namespace kq {

class TForm;

// Shows the dialog modally; true when the list was changed and saved.
bool ShowASDirsDialog(TForm* owner);

}  // namespace kq
