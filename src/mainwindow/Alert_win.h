#pragma once
// The program's own modal message window: an icon, one text and OK. OK with
// a pending restart ends the program, so that the core starts it again.
#include <memory>
#include <string>

#include "core/CoreNeighbours.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

class TfrAlert : public TForm {
 public:
  // Window class other programs find the message window by.
  static constexpr const wchar_t* kClassName = L"KQAlert";

  TfrAlert();  // creates the window (hidden, no owner of ours) and its controls

  // Shows Txt and sizes the window to it: the text's width + 80, its height + 120.
  void SetText(const std::wstring& txt);

 private:
  void CentreOnMainWindow();

  TFont font_;  // before the controls, which draw with it
  TPaintBox imSign;
  TLabel lbText;
  TButton bbOk;
};

// What the core's alert hook makes.
std::unique_ptr<IAlertWindow> CreateAlertWindow();

}  // namespace kq
