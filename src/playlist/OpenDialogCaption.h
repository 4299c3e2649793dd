#pragma once
// The own open dialog's caption while the playlist adds a folder: the dialog
// sets these while it exists, the playlist's folder walk calls them.
#include <functional>
#include <string>

namespace kq {

struct TOpenDialogCaptionHooks {
  std::function<void(const std::wstring&)> progress;  // a progress text
  std::function<void()> update;                      // the dialog's own caption back
};
extern TOpenDialogCaptionHooks OpenDialogCaption;

}  // namespace kq
