#pragma once
// The table that binds a settings page's controls to preferences, and the
// engine that reads, checks and writes them. A page lists its fields once;
// reading, applying, translating and the expert-only switch follow from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/XMLPrefs.h"

namespace kq {

enum class TFieldKind : std::uint8_t {
  Check,   // a check box; a boolean preference
  Choice,  // a drop-down list or radio group; the item index is stored
  Number,  // an edit holding an integer within Min..Max, stored times Scale
  Text,    // an edit holding text
  Slider,  // a track bar within Min..Max
  Color,   // a colour shape; an integer colour value
};

enum class TReload : std::uint8_t { None, Media, App };

struct TFieldBinding {
  const wchar_t* Control;   // the control's name on the page
  TFieldKind Kind;
  const wchar_t* Key;       // the preference
  int64_t Default;          // when the store lacks the key (Text: unused)
  int32_t Min = 0, Max = 0; // Number, Slider, Choice (index range)
  int32_t Scale = 1;        // Number: stored = shown x Scale
  const wchar_t* Caption = nullptr;  // language key of the caption; ".Hint" appended for the hint
  bool HasHint = false;
  bool ExpertOnly = false;
  TReload Reload = TReload::None;  // what a changed value asks for
  bool Invert = false;             // Check: checked stores false
  const wchar_t* const* Items = nullptr;  // Choice: language keys of the items, null-ended
};

// What a control shows.
struct TFieldValue {
  bool Checked = false;
  int32_t Index = 0;  // Choice, Slider, Color
  std::wstring Text;  // Number, Text
  bool operator==(const TFieldValue&) const = default;
};

using TStoredValue = std::variant<bool, int32_t, std::wstring>;

// The preference as the control shows it (the default when the key is missing).
TFieldValue ReadField(const TFieldBinding& b, CXMLPrefs& prefs);
// What the control's content stores; nothing when it is not valid.
std::optional<TStoredValue> ConvertField(const TFieldBinding& b, const TFieldValue& v);
// The value as stored now (the default when missing).
TStoredValue StoredField(const TFieldBinding& b, CXMLPrefs& prefs);
void WriteField(const TFieldBinding& b, CXMLPrefs& prefs, const TStoredValue& v);

struct TPageFlags {
  bool Media = false, App = false;
};

// Checks every field first: on the first invalid one nothing is written and
// its index comes back. Otherwise writes all and adds the reloads that the
// changed fields ask for to `flags`.
std::optional<size_t> ApplyFields(std::span<const TFieldBinding> table, std::span<const TFieldValue> values,
                                  CXMLPrefs& prefs, TPageFlags& flags);
std::optional<size_t> FirstInvalidField(std::span<const TFieldBinding> table, std::span<const TFieldValue> values);

// A page as the settings window applies it.
class IAppliedPage {
 public:
  virtual ~IAppliedPage() = default;
  // The name of the first control whose content cannot be stored, if any;
  // the page marks it.
  virtual std::optional<std::wstring> Validate() = 0;
  virtual void ApplyChanges() = 0;
  virtual TPageFlags Flags() const = 0;
};

struct TApplyOutcome {
  bool Applied = false;
  int BadPage = -1;         // the page slot holding the invalid field
  std::wstring BadControl;
  TPageFlags Flags;         // combined over the applied pages
};

// Every created page (null slots skipped) validates before any applies, so a
// bad value anywhere leaves every preference as it was; then the pages apply
// in slot order and their flags combine.
TApplyOutcome ApplyAllPages(std::span<IAppliedPage* const> slots);

}  // namespace kq
