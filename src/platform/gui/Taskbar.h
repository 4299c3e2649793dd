#pragma once
// The window's taskbar button: the thumbnail's button bar, the overlay icon
// and the progress, over the shell's taskbar list. Calls belong to the
// window's thread. Without a taskbar (or a shell that has no taskbar list)
// every call does nothing.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

struct ITaskbarList3;

namespace kq {

enum class TTaskbarProgressState { None, Normal, Paused };

struct TThumbBarButton {
  UINT id = 0;  // comes back in WM_COMMAND with THBN_CLICKED
  int image = -1;  // index in the image list
  std::wstring hint;
  bool enabled = true;  // else shown, not clickable
};

class TTaskbar {
 public:
  TTaskbar() = default;
  ~TTaskbar();
  TTaskbar(const TTaskbar&) = delete;
  TTaskbar& operator=(const TTaskbar&) = delete;

  // The shell's message that the taskbar button (again) exists.
  static UINT ButtonCreatedMessage();
  // HIWORD of WM_COMMAND's wParam for a thumbnail button click.
  static WORD ClickedCode();

  // Starts the taskbar list for the window and adds the buttons; returns
  // false when the shell has no taskbar list. Again after the button was
  // made again (ButtonCreatedMessage).
  bool Initialize(HWND owner, HIMAGELIST images);
  bool Initialized() const { return list_ != nullptr; }

  std::vector<TThumbBarButton> Buttons;
  // Sends the buttons' states and pictures to the shell.
  void ApplyChanges();
  void SetOverlayIcon(HICON icon, const std::wstring& description);
  void SetProgressState(TTaskbarProgressState state);
  void SetProgressValue(uint64_t value, uint64_t max);

 private:
  HWND owner_ = nullptr;
  ITaskbarList3* list_ = nullptr;
  bool added_ = false;
  TTaskbarProgressState state_ = TTaskbarProgressState::None;
};

}  // namespace kq
