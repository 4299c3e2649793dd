/*
 * Drives the shell's ITaskbarList3 for one window. Buttons is the caller's model: Initialize
 * converts it and adds the bar, and ApplyChanges converts it again and updates that bar. The
 * progress state is remembered even before the list exists, and Initialize sends it. Initialize
 * must run again each time the shell announces a new taskbar button.
 */
#include "platform/gui/Taskbar.h"

#include <shobjidl.h>

#include <algorithm>
#include <cwchar>

namespace kq {

namespace {

void Fill(const TThumbBarButton& b, THUMBBUTTON& out) {
  out = {};
  out.dwMask = static_cast<THUMBBUTTONMASK>(THB_BITMAP | THB_TOOLTIP | THB_FLAGS);
  out.iId = b.id;
  // An image of -1 is sent as 0, the first picture in the list.
  out.iBitmap = static_cast<UINT>(std::max(b.image, 0));
  // The tip is a fixed array, so a longer hint is cut to leave room for the terminator.
  const size_t n = std::min(b.hint.size(), std::size(out.szTip) - 1);
  std::wmemcpy(out.szTip, b.hint.data(), n);
  out.szTip[n] = L'\0';
  out.dwFlags = b.enabled ? THBF_ENABLED : THBF_NONINTERACTIVE;
}

TBPFLAG Flag(TTaskbarProgressState s) {
  switch (s) {
    case TTaskbarProgressState::Normal: return TBPF_NORMAL;
    case TTaskbarProgressState::Paused: return TBPF_PAUSED;
    default: return TBPF_NOPROGRESS;
  }
}

}  // namespace

UINT TTaskbar::ButtonCreatedMessage() {
  static const UINT msg = RegisterWindowMessageW(L"TaskbarButtonCreated");
  return msg;
}

WORD TTaskbar::ClickedCode() { return THBN_CLICKED; }

TTaskbar::~TTaskbar() {
  if (list_) list_->Release();
}

bool TTaskbar::Initialize(HWND owner, HIMAGELIST images) {
  owner_ = owner;
  if (!list_) {
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list))) ||
        !list)
      return false;
    // HrInit must succeed before other calls, so list_ is set only afterwards.
    if (FAILED(list->HrInit())) {
      list->Release();
      return false;
    }
    list_ = list;
  }
  // A remade taskbar button has no bar: it is added again.
  added_ = false;
  if (images) list_->ThumbBarSetImageList(owner_, images);
  std::vector<THUMBBUTTON> buttons(Buttons.size());
  for (size_t i = 0; i < Buttons.size(); ++i) Fill(Buttons[i], buttons[i]);
  // The shell accepts a bar once per taskbar button; later changes go through ApplyChanges.
  added_ = buttons.empty() ||
           SUCCEEDED(list_->ThumbBarAddButtons(owner_, static_cast<UINT>(buttons.size()), buttons.data()));
  list_->SetProgressState(owner_, Flag(state_));
  return true;
}

void TTaskbar::ApplyChanges() {
  if (!list_ || !added_ || Buttons.empty()) return;
  std::vector<THUMBBUTTON> buttons(Buttons.size());
  for (size_t i = 0; i < Buttons.size(); ++i) Fill(Buttons[i], buttons[i]);
  list_->ThumbBarUpdateButtons(owner_, static_cast<UINT>(buttons.size()), buttons.data());
}

void TTaskbar::SetOverlayIcon(HICON icon, const std::wstring& description) {
  if (list_) list_->SetOverlayIcon(owner_, icon, description.c_str());
}

void TTaskbar::SetProgressState(TTaskbarProgressState state) {
  state_ = state;
  if (list_) list_->SetProgressState(owner_, Flag(state));
}

void TTaskbar::SetProgressValue(uint64_t value, uint64_t max) {
  // A value sent in state None would make the shell show a bar.
  if (list_ && state_ != TTaskbarProgressState::None) list_->SetProgressValue(owner_, value, max);
}

}  // namespace kq
