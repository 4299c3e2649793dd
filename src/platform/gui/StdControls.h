#pragma once
// The standard controls: label, button, check box, radio button, group box,
// edit, memo, combo box and list box (also virtual and owner-drawn).
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"

namespace kq {

class TLabel : public TControl {
 public:
  enum class TAlignment { Left, Center, Right };
  struct CreateArgs {
    TRect Bounds;
    std::wstring Caption;
    TAlignment Alignment = TAlignment::Left;
    bool WordWrap = false;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  TColor Color = FaceColor();
  TColor FontColor = clBlack;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class TButton : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::wstring Caption;
    bool Default = false;  // Enter in the form presses it
    int ModalResult = 0;   // a click sets the form's ModalResult
  };
  bool Create(TControl& parent, const CreateArgs& a);
  int ModalResult = 0;
  void Click();

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

// A push button that stays pressed while it is down (a latch); its owner
// sets the state, a click only reports. The face is the system's push
// button; OnDrawGlyph draws what it shows, else the caption is drawn.
class TLatchButton : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::wstring Caption;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  bool Down() const { return down_; }
  void SetDown(bool down);  // does not run OnClick
  // `glyph` is the face's inside, already shifted while pressed.
  std::function<void(HDC dc, const RECT& glyph, bool down, bool enabled)> OnDrawGlyph;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override { return down_ ? L"down" : L"up"; }

 private:
  bool down_ = false;
};

class TCheckBox : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::wstring Caption;
    bool Checked = false;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  bool Checked() const;
  void SetChecked(bool c);  // does not run OnClick

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;
  virtual DWORD ButtonStyle() const { return BS_AUTOCHECKBOX; }
};

// Radio buttons with the same parent form one group; a new group starts at
// one created with FirstInGroup.
class TRadioButton : public TCheckBox {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::wstring Caption;
    bool Checked = false;
    bool FirstInGroup = false;
  };
  bool Create(TControl& parent, const CreateArgs& a);

 protected:
  DWORD ButtonStyle() const override { return BS_AUTORADIOBUTTON; }
};

class TGroupBox : public TControl {
 public:
  bool Create(TControl& parent, const TRect& bounds, const std::wstring& caption);
  TColor Color = FaceColor();

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class TEdit : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::wstring Text;
    bool Border = true;
    bool ReadOnly = false;
    bool Password = false;
    int MaxLength = 0;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  void SetReadOnly(bool r);
  void SelectAll();
  TNotifyEvent OnChange;
  // Ground and text colours of its own; the system's while unset.
  std::optional<TColor> Color, FontColor;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  DWORD extraStyle_ = ES_AUTOHSCROLL;
};

class TMemo : public TEdit {
 public:
  bool Create(TControl& parent, const CreateArgs& a);
  std::vector<std::wstring> Lines() const;
  void SetLines(const std::vector<std::wstring>& lines);
};

class TComboBox : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;  // height includes the drop-down list
    bool Editable = false;
    std::vector<std::wstring> Items;
    // Above 0: a drop-down list drawn by the box itself, every row this high.
    int ItemHeight = 0;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  void AddItem(const std::wstring& text);
  void Clear();
  int Count() const;
  int ItemIndex() const;
  void SetItemIndex(int i);  // does not run OnChange
  std::wstring Item(int i) const;
  TNotifyEvent OnChange;
  // Typing in an editable box's field; OnChange runs for it while this is unset.
  TNotifyEvent OnEditChange;
  // Ground and text colours of its own (the closed box); the system's while unset.
  std::optional<TColor> Color, FontColor;
  // Drawn rows only: the selected row's ground and text; the system's while unset.
  std::optional<TColor> SelectedColor, SelectedFontColor;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;
};

enum TOwnerDrawState : std::uint8_t { odSelected = 1, odFocused = 2, odDisabled = 4, odChecked = 8 };
using TDrawItemEvent = std::function<void(TControl& sender, TCanvas& canvas, int index, const TRect& r,
                                          std::uint8_t state)>;

class TListBox : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::vector<std::wstring> Items;
    // Virtual: no strings are stored, Count items are drawn by OnDrawItem.
    bool Virtual = false;
    bool OwnerDraw = false;
    int ItemHeight = 16;
    bool MultiSelect = false;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  void AddItem(const std::wstring& text);
  void Clear();
  int Count() const;
  void SetCount(int n);  // virtual list boxes
  int ItemIndex() const;
  void SetItemIndex(int i);
  bool Selected(int i) const;
  std::wstring Item(int i) const;
  int TopIndex() const;
  void SetTopIndex(int i);
  TNotifyEvent OnChange;
  TDrawItemEvent OnDrawItem;
  // Ground and text colours of its own; the system's while unset.
  std::optional<TColor> Color, FontColor;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  bool virtual_ = false;
  bool multi_ = false;
};

}  // namespace kq
