#pragma once
// The base of every settings page, and the page whose controls come from a
// binding table: a template of places and a table of fields, read, checked,
// written and translated by shared code. Pages keep only their enable rules
// and their own steps.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/ColorShape.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdControls.h"
#include "settings/PageBinding.h"

namespace kq {

enum TGlobalKeysDestination { GKD_Both, GKD_Keyboard, GKD_MMKeys };

class TConfigPageForm : public TPanel, public IAppliedPage {
 public:
  ~TConfigPageForm() override = default;

  bool NeedReloadMedia = false;
  bool NeedReloadApp = false;
  bool ExMd = false;

  // The nine slots.
  virtual void ReadPrefs() {}
  virtual void UpdateLang() {}
  void ApplyChanges() override {}
  virtual void UpdateHiddden() {}
  virtual void ESCMessage() {}
  virtual void TabMessage(WORD& /*key*/, TShiftState /*shift*/) {}
  virtual void RefreshPageOptions();
  virtual void WriteKeyData(WORD /*key*/, TShiftState /*shift*/, TGlobalKeysDestination /*dest*/) {}
  virtual void OSD_mmInfoStr(const std::wstring& /*data*/) {}
  // Each time the page comes into view in the shown window. Pages that
  // prepare nothing for being seen leave it empty.
  virtual void FormShow() {}

  std::optional<std::wstring> Validate() override { return std::nullopt; }
  TPageFlags Flags() const override { return {NeedReloadMedia, NeedReloadApp}; }

  // Creates the page's window in `parent`, builds its controls, then runs
  // UpdateLang, ReadPrefs and RefreshPageOptions in this order.
  void FormCreate(TControl& parent, const TRect& bounds);

 protected:
  virtual void CreateControls() {}
  std::wstring DescribeState() const override;
};

// One control of a page's template.
enum class TPlaceKind : std::uint8_t {
  Check, Combo, Edit, Track, Color, Radios,  // bound: the field of the same name
  Group, Label, Button, Tab,                 // not bound
};

struct TPlace {
  const wchar_t* Name;
  TPlaceKind Kind;
  TRect Bounds;
  const wchar_t* Parent = nullptr;   // a group box or tab sheet of the page; null: the page
  const wchar_t* Caption = nullptr;  // language key (bound fields take the table's)
  bool ExpertOnly = false;
  int LabelWidth = 0;                // Combo, Edit, Track: a caption label on the left this wide
};

class TBoundPage : public TConfigPageForm {
 public:
  TBoundPage(std::span<const TPlace> places, std::span<const TFieldBinding> fields)
      : places_(places), fields_(fields) {}

  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;
  void RefreshPageOptions() override;
  std::optional<std::wstring> Validate() override;

  // The field's current content, and the control of a name.
  TFieldValue Value(const std::wstring& control) const;
  TControl* Control(const std::wstring& name) const;
  const std::wstring& Marked() const { return marked_; }

 protected:
  void CreateControls() override;
  // Enable rules; run after reading and after every change by the user.
  virtual void UpdateEnables() {}
  // Steps of the page's own after the table's fields are written.
  virtual void AfterApply() {}
  virtual void ButtonClicked(const std::wstring& /*name*/) {}
  bool Reading() const { return reading_; }
  TTabControl* Tabs() const { return tabs_; }

 private:
  const TFieldBinding* Field(const std::wstring& name) const;
  TFieldValue ValueOf(const TFieldBinding& b) const;
  void Show(const TFieldBinding& b, const TFieldValue& v);
  void Mark(const std::wstring& control);
  void Changed();

  std::span<const TPlace> places_;
  std::span<const TFieldBinding> fields_;
  std::map<std::wstring, TControl*> byName_;
  std::map<std::wstring, TLabel*> labels_;       // a field's caption label
  std::map<std::wstring, std::vector<TRadioButton*>> radios_;
  std::vector<TPanel*> sheets_;
  TTabControl* tabs_ = nullptr;
  std::wstring marked_;
  bool reading_ = false;  // change events of the page's own reading are not the user's
};

}  // namespace kq
