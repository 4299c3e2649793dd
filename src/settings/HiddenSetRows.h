#pragma once
// The rows of the hidden-settings editor without windows: filled from the
// catalogue or from a settings file beside the store's values, sorted,
// filtered by text, section sign and difference, written into the store by
// type, and the settings-file edits (save, remove lines, update from a
// template).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/XMLPrefs.h"
#include "platform/IniFile.h"

namespace kq {

struct THiddenRow {
  std::wstring Key;
  std::wstring Value;   // what a write stores: the store's value (catalogue) or the file's
  std::wstring Player;  // the store's value as text, or the error text
  std::wstring Note;    // the explanation (catalogue mode, signs 1 and 2)
  std::wstring Type;    // upper case
  std::wstring Sign;    // the section sign as decimal text
  bool Missing = false; // the store lacks the key: never written
  bool Visible = true;
};

class THiddenRows {
 public:
  std::wstring ErrorText = L"Error";  // shown for keys the store lacks
  // The explanation of a key of sign 1 or 2; empty when the language has none.
  std::function<std::wstring(const std::wstring& key)> NoteOf;

  bool CatalogueMode = true;
  std::array<int, 4> Filters{1, -1, -1, -1};  // n while sign n is shown, else -1
  std::wstring TextFilter;
  bool SearchNotes = true;     // the text filter also looks in the explanation
  bool OnlyDifferent = false;  // file mode: hide rows whose two values agree
  bool Unsaved = false;
  bool Written = false;

  std::vector<THiddenRow> Rows;

  // One row per section of `source`, the store's value beside it; sorted by
  // key (ordinal, capitals first) and filtered.
  void Fill(const IniFile& source, CXMLPrefs& prefs);
  // Shows and hides rows; gives the number shown.
  int Refilter();
  int VisibleCount() const;

  // Writes the row's value into the store by its type (integers clamped one
  // short of the 32-bit range) and reads it back. False when the row's key
  // is not in the store or its type is unknown.
  bool WriteRow(size_t row, CXMLPrefs& prefs);
  // The file's value takes the store's.
  void CopyPlayerToValue(size_t row);
  void SetSign(size_t row, int sign);

  // Empties `file` and writes Type, Value and UserFilter of every row.
  void SaveTo(IniFile& file) const;
  // Removes from `file` every section whose row holds equal values.
  int RemoveEqual(IniFile& file) const;
};

struct THiddenUpdate {
  bool Sections = true, Values = false, Types = false, Signs = false;
};
// Brings a settings file up to a template (the catalogue or another file):
// for the given keys, the template's type, value (when it has one) and sign
// as chosen; with Sections, every template section the file lacks is added.
void UpdateFromTemplate(IniFile& file, const std::vector<std::wstring>& keys, const IniFile& templ,
                        const THiddenUpdate& what);

}  // namespace kq
