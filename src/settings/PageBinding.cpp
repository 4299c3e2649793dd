/*
 * Carries settings between the preference store and the controls of a page, as a table of bindings
 * describes. Reading goes from StoredField, which supplies defaults, to ReadField, which scales,
 * inverts or clamps for display; ConvertField goes the other way and may refuse. Applying takes
 * two passes, over the fields of a page and again over the pages, so that refusals come before the
 * first write. No state is kept between calls.
 */
#include "settings/PageBinding.h"

#include "core/StringHelpers.h"
#include "platform/NumberText.h"

namespace kq {

namespace {

// The default is narrowed from 64 to 32 bits here, so an integer field's default must fit in 32.
int32_t ReadIntOr(CXMLPrefs& prefs, const TFieldBinding& b) {
  return prefs.ExistAttr(b.Key) ? prefs.ReadInteger(b.Key) : static_cast<int32_t>(b.Default);
}

}  // namespace

// The kind alone fixes which alternative comes back. ReadField relies on that, since std::get
// throws on any other.
TStoredValue StoredField(const TFieldBinding& b, CXMLPrefs& prefs) {
  const bool exists = prefs.ExistAttr(b.Key);
  switch (b.Kind) {
    case TFieldKind::Check: return exists ? prefs.ReadBool(b.Key) : b.Default != 0;
    case TFieldKind::Text: return exists ? prefs.ReadString(b.Key) : std::wstring();
    default: return ReadIntOr(prefs, b);
  }
}

TFieldValue ReadField(const TFieldBinding& b, CXMLPrefs& prefs) {
  const TStoredValue s = StoredField(b, prefs);
  TFieldValue v;
  switch (b.Kind) {
    // Comparing with Invert flips the value when it is set: stored true shows unchecked.
    // ConvertField uses the same comparison, so reading and storing cancel out.
    case TFieldKind::Check: v.Checked = std::get<bool>(s) != b.Invert; break;
    case TFieldKind::Text: v.Text = std::get<std::wstring>(s); break;
    case TFieldKind::Number: {
      const int32_t scale = b.Scale > 0 ? b.Scale : 1;
      // The division drops the remainder: 3500 at scale 1000 shows 3, and applying that stores
      // 3000.
      v.Text = IntToStr(std::get<int32_t>(s) / scale);
      break;
    }
    case TFieldKind::Choice:
    case TFieldKind::Slider: {
      const int32_t i = std::get<int32_t>(s);
      // The shown index may differ from the stored one; applying then stores the shown one.
      v.Index = i < b.Min ? b.Min : (i > b.Max ? b.Max : i);
      break;
    }
    case TFieldKind::Color: v.Index = std::get<int32_t>(s); break;
  }
  return v;
}

std::optional<TStoredValue> ConvertField(const TFieldBinding& b, const TFieldValue& v) {
  switch (b.Kind) {
    case TFieldKind::Check: return TStoredValue(v.Checked != b.Invert);
    case TFieldKind::Text: return TStoredValue(v.Text);
    case TFieldKind::Number: {
      int32_t n = 0;
      const std::wstring t = TrimBlanks(v.Text);
      // Decimal only: what the user sees is what is stored.
      if (t.empty() || t.find_first_not_of(L"+-0123456789") != std::wstring::npos || !TryStrToInt(t, n))
        return std::nullopt;
      // The range holds for the number as shown, before scaling.
      if (n < b.Min || n > b.Max) return std::nullopt;
      // The product is formed in 64 bits so that an overflow can be detected instead of wrapping.
      const int64_t stored = static_cast<int64_t>(n) * (b.Scale > 0 ? b.Scale : 1);
      if (stored < INT32_MIN || stored > INT32_MAX) return std::nullopt;
      return TStoredValue(static_cast<int32_t>(stored));
    }
    case TFieldKind::Choice:
    case TFieldKind::Slider:
      if (v.Index < b.Min || v.Index > b.Max) return std::nullopt;
      return TStoredValue(v.Index);
    case TFieldKind::Color:
      if (v.Index < -1 || v.Index > 0xFFFFFF) return std::nullopt;
      return TStoredValue(v.Index);
  }
  return std::nullopt;
}

void WriteField(const TFieldBinding& b, CXMLPrefs& prefs, const TStoredValue& v) {
  if (const bool* x = std::get_if<bool>(&v)) prefs.WriteBool(b.Key, *x);
  else if (const int32_t* i = std::get_if<int32_t>(&v)) prefs.WriteInteger(b.Key, *i);
  else prefs.WriteString(b.Key, std::get<std::wstring>(v));
}

// A values list shorter than the table counts as invalid at the first field without a value.
std::optional<size_t> FirstInvalidField(std::span<const TFieldBinding> table, std::span<const TFieldValue> values) {
  for (size_t i = 0; i < table.size(); ++i)
    if (i >= values.size() || !ConvertField(table[i], values[i])) return i;
  return std::nullopt;
}

std::optional<size_t> ApplyFields(std::span<const TFieldBinding> table, std::span<const TFieldValue> values,
                                  CXMLPrefs& prefs, TPageFlags& flags) {
  if (auto bad = FirstInvalidField(table, values)) return bad;
  for (size_t i = 0; i < table.size(); ++i) {
    const TFieldBinding& b = table[i];
    // The check above has passed for all fields, so the conversion holds a value here.
    const TStoredValue next = *ConvertField(b, values[i]);
    // This must be worked out before the write, after which old and new would be equal. A missing
    // key counts as a change even when the new value equals the default.
    const bool changed = StoredField(b, prefs) != next || !prefs.ExistAttr(b.Key);
    WriteField(b, prefs, next);
    if (!changed) continue;
    if (b.Reload == TReload::Media) flags.Media = true;
    if (b.Reload == TReload::App) flags.App = true;
  }
  return std::nullopt;
}

TApplyOutcome ApplyAllPages(std::span<IAppliedPage* const> slots) {
  TApplyOutcome out;
  for (size_t i = 0; i < slots.size(); ++i) {
    // The index is kept rather than a running count of pages, so BadPage names the slot even with
    // null slots before it.
    if (!slots[i]) continue;
    if (auto bad = slots[i]->Validate()) {
      out.BadPage = static_cast<int>(i);
      out.BadControl = *bad;
      return out;
    }
  }
  for (IAppliedPage* p : slots) {
    if (!p) continue;
    p->ApplyChanges();
    const TPageFlags f = p->Flags();
    out.Flags.Media = out.Flags.Media || f.Media;
    out.Flags.App = out.Flags.App || f.App;
  }
  out.Applied = true;
  return out;
}

}  // namespace kq
