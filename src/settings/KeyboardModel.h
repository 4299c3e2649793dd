#pragma once
// The keyboard page without its window: the rows of the command grid, what a
// captured key records and which other command it takes the key from, what a
// media key writes in the global grid, and the alternative hot keys' steps.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kq {

// Modifier bits as the key texts use them.
inline constexpr unsigned kModShift = 1, kModAlt = 2, kModCtrl = 4;

struct TKeyRow {
  int Id = 0;  // 0 for a category's caption row
  std::wstring Caption;
  std::wstring Key;
  bool IsCategory() const { return Id == 0; }
};

using TTextOf = std::function<std::wstring(int)>;
// Per category of the command table: its caption row, then one row per command.
std::vector<TKeyRow> BuildKeyRows(const TTextOf& categoryCaption, const TTextOf& commandCaption, const TTextOf& keyOf);

// The text a released key records: "Ctrl+", "Alt+", "Shift+" and the key's
// name. A modifier released alone records nothing.
std::wstring CapturedKeyText(std::uint16_t key, unsigned modifiers);

enum class TCaptureAction { Nothing, Set, AskMove };
struct TCapture {
  TCaptureAction Action = TCaptureAction::Nothing;
  std::wstring Text;
  int OtherRow = -1;  // AskMove: the row that holds the key now
};
// What releasing `key` does on row `current`.
TCapture CaptureKey(const std::vector<TKeyRow>& rows, int current, std::uint16_t key, unsigned modifiers);
// Carries out a capture; `moveConfirmed` answers AskMove.
void ApplyCapture(std::vector<TKeyRow>& rows, int current, const TCapture& c, bool moveConfirmed);

// The grid's "Clear all" and "Defaults" (the command table's keys): the
// rows only; the running bindings follow when the page is applied.
void ClearAllKeys(std::vector<TKeyRow>& rows);
void SetDefaultKeys(std::vector<TKeyRow>& rows);

// Search: a row whose key is the text (any case) first, else the first
// caption holding it; -1 for none or an empty text.
int FindKeyRow(const std::vector<TKeyRow>& rows, const std::wstring& text);
// The nearest caption holding the text above (step -1) or below (+1) `from`.
int FindNextRow(const std::vector<TKeyRow>& rows, const std::wstring& text, int from, int step);

// Which list a key from outside the page is meant for.
enum class TKeyTarget { Both, Keyboard, MMKeys };
inline constexpr int kGlobalKeysColumn = 2, kMediaKeysColumn = 3;
// The media-key cell a key from outside the page writes in the global grid,
// or nothing. `column` is the grid's selected column.
std::optional<std::wstring> MediaKeyCell(std::uint16_t key, unsigned modifiers, TKeyTarget target, int column);
// The Keys cell a key pressed in the global grid writes.
std::wstring GlobalKeyText(std::uint16_t key, unsigned modifiers);

// One row of the alternative hot keys' steps: a plain and a Ctrl step.
struct TStepRow {
  const wchar_t* Label;  // language key
  const wchar_t* Name;   // "HotKeyVolume": the edits' names and the preference
  const wchar_t* Unit;   // literal, or a language key when it starts with "ExtHotKey."
  int Min, Max, Scale;
  int Default1, Default2;  // stored
};
const std::vector<TStepRow>& StepRows();
// The edit's text on leaving it: a number within the row's limits.
std::wstring NormaliseStep(const TStepRow& row, const std::wstring& text);
inline int StepShown(const TStepRow& row, int stored) { return stored / row.Scale; }
inline int StepStored(const TStepRow& row, int shown) { return shown * row.Scale; }

}  // namespace kq
