/*
 * Pairs each setting of a file with the value in the preference store and lets a caller filter,
 * edit, write and save the pairs. Fill builds and sorts the rows and Refilter then marks which are
 * visible; hidden rows stay in the list, so row numbers count them too. Edits stay in memory until
 * WriteRow passes one to the store or SaveTo writes them all to a file.
 */
#include "settings/HiddenSetRows.h"

#include <algorithm>

#include "platform/TextCase.h"
#include "settings/SettingsData.h"

namespace kq {

void THiddenRows::Fill(const IniFile& source, CXMLPrefs& prefs) {
  Rows.clear();
  for (TSettingRow& s : ReadSettingRows(source)) {
    THiddenRow r;
    r.Key = std::move(s.Key);
    r.Value = std::move(s.Value);
    r.Type = std::move(s.Type);
    r.Sign = std::to_wstring(s.Filter);
    r.Missing = !prefs.ExistAttr(r.Key);
    r.Player = r.Missing ? ErrorText : prefs.ReadString(r.Key);
    // Catalogue mode shows what the store holds, so the value from the source is replaced and both
    // columns start equal.
    if (CatalogueMode) {
      if ((s.Filter == 1 || s.Filter == 2) && NoteOf) r.Note = NoteOf(r.Key);
      r.Value = r.Player;
    }
    Rows.push_back(std::move(r));
  }
  // Ordinal order of the UTF-16 keys; equal keys keep their file order.
  std::stable_sort(Rows.begin(), Rows.end(), [](const THiddenRow& a, const THiddenRow& b) { return a.Key < b.Key; });
  Refilter();
  Unsaved = false;
}

int THiddenRows::Refilter() {
  const std::wstring text = UpperCase(TextFilter);
  // Exactly 1, 2, 3, 4 switches the sign test off, which also shows rows with signs outside that
  // range. With 1, -1, -1, -1 only sign 1 passes.
  const bool allSigns = Filters == std::array<int, 4>{1, 2, 3, 4};
  for (THiddenRow& r : Rows) {
    bool show = true;
    if (!text.empty())
      show = UpperCase(r.Key).find(text) != std::wstring::npos ||
             (SearchNotes && UpperCase(r.Note).find(text) != std::wstring::npos);
    if (show && !allSigns)
      show = std::any_of(Filters.begin(), Filters.end(), [&](int f) { return r.Sign == std::to_wstring(f); });
    if (show && OnlyDifferent && !CatalogueMode) show = r.Value != r.Player;
    r.Visible = show;
  }
  return VisibleCount();
}

int THiddenRows::VisibleCount() const {
  return static_cast<int>(std::count_if(Rows.begin(), Rows.end(), [](const THiddenRow& r) { return r.Visible; }));
}

bool THiddenRows::WriteRow(size_t row, CXMLPrefs& prefs) {
  if (row >= Rows.size()) return false;
  THiddenRow& r = Rows[row];
  if (r.Missing || r.Player == ErrorText) return false;
  if (!WriteTyped(prefs, PrefTypeOf(r.Type), r.Key, r.Value)) return false;
  // Reading back shows what the store really kept, for instance a clamped number; in file mode
  // Value keeps the text as entered.
  r.Player = prefs.ReadString(r.Key);
  if (CatalogueMode) r.Value = r.Player;
  Written = true;
  return true;
}

void THiddenRows::CopyPlayerToValue(size_t row) {
  if (row >= Rows.size()) return;
  Rows[row].Value = Rows[row].Player;
  Unsaved = true;
}

void THiddenRows::SetSign(size_t row, int sign) {
  if (row >= Rows.size()) return;
  Rows[row].Sign = std::to_wstring(sign);
  Unsaved = true;
}

void THiddenRows::SaveTo(IniFile& file) const {
  // Clearing first drops sections that have no row. Hidden rows are written as well.
  file.Clear();
  for (const THiddenRow& r : Rows) {
    file.WriteString(r.Key, L"Type", r.Type);
    file.WriteString(r.Key, L"Value", r.Value);
    file.WriteString(r.Key, L"UserFilter", r.Sign);
  }
}

// Compares the two values as text and edits only the file; the rows stay.
int THiddenRows::RemoveEqual(IniFile& file) const {
  int removed = 0;
  for (const THiddenRow& r : Rows)
    if (r.Value == r.Player && file.SectionExists(r.Key)) {
      file.EraseSection(r.Key);
      ++removed;
    }
  return removed;
}

void UpdateFromTemplate(IniFile& file, const std::vector<std::wstring>& keys, const IniFile& templ,
                        const THiddenUpdate& what) {
  if (what.Types || what.Values || what.Signs) {
    for (const std::wstring& key : keys) {
      if (!templ.SectionExists(key)) continue;
      if (what.Types) file.WriteString(key, L"Type", templ.ReadString(key, L"Type", L"WRITEINTEGER"));
      // The # marks a template section without a value, so the file keeps its own.
      const std::wstring value = templ.ReadString(key, L"Value", L"#");
      if (what.Values && value != L"#") file.WriteString(key, L"Value", value);
      if (what.Signs) file.WriteString(key, L"UserFilter", templ.ReadString(key, L"UserFilter", L"1"));
    }
  }
  // Sections already in the file are left alone here; a missing one gets type, value and sign
  // whatever the other options say.
  if (!what.Sections) return;
  for (const std::wstring& key : templ.Sections()) {
    if (file.SectionExists(key)) continue;
    file.WriteString(key, L"Type", templ.ReadString(key, L"Type", L"WRITEINTEGER"));
    file.WriteString(key, L"Value", templ.ReadString(key, L"Value"));
    file.WriteString(key, L"UserFilter", templ.ReadString(key, L"UserFilter", L"1"));
  }
}

}  // namespace kq
