/*
 * Keeps a keyboard shortcut list as plain rows and works out every change to it without touching a
 * window. BuildKeyRows makes the flat list, and the other row functions address it by index, so an
 * index holds only until the list is rebuilt. A key press takes two steps: CaptureKey decides and
 * changes nothing, then ApplyCapture writes, which leaves room to ask the user in between. The
 * rest searches the rows, names media and global keys, and limits typed step values.
 */
#include "settings/KeyboardModel.h"

#include <algorithm>
#include <cwctype>

#include "commands/CommandTable.h"
#include "commands/KeyNames.h"
#include "platform/NumberText.h"

namespace kq {
namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// lowText must already be lower case, as only the caption is lowered here.
bool Holds(const TKeyRow& r, const std::wstring& lowText) { return Lower(r.Caption).find(lowText) != std::wstring::npos; }

}  // namespace

// Command ids run on from the category's base: base 100 with count 3 gives a heading row, then
// 100, 101 and 102.
std::vector<TKeyRow> BuildKeyRows(const TTextOf& categoryCaption, const TTextOf& commandCaption, const TTextOf& keyOf) {
  std::vector<TKeyRow> rows;
  for (const TCategoryInfo& c : CommandCategories()) {
    rows.push_back({0, categoryCaption(static_cast<int>(c.category)), {}});
    for (int k = 0; k < c.count; ++k) rows.push_back({c.base + k, commandCaption(c.base + k), keyOf(c.base + k)});
  }
  return rows;
}

void ClearAllKeys(std::vector<TKeyRow>& rows) {
  for (TKeyRow& r : rows) r.Key.clear();
}

void SetDefaultKeys(std::vector<TKeyRow>& rows) {
  for (TKeyRow& r : rows) {
    if (r.IsCategory()) continue;
    // Cleared first, so a command without a catalogue entry ends with no key.
    r.Key.clear();
    for (const TCommandInfo& info : CommandCatalogue())
      if (info.id == r.Id) r.Key = info.defaultKey;
  }
}

std::wstring CapturedKeyText(std::uint16_t key, unsigned modifiers) {
  // The bare key is tried first, so a key without a name yields empty text even with modifiers
  // held.
  const std::wstring name = VirtualKeyName(key, ssNone);
  if (name.empty()) return {};
  return VirtualKeyName(key, modifiers & (kModShift | kModAlt | kModCtrl));
}

TCapture CaptureKey(const std::vector<TKeyRow>& rows, int current, std::uint16_t key, unsigned modifiers) {
  TCapture c;
  if (current < 0 || current >= static_cast<int>(rows.size()) || rows[current].IsCategory()) return c;
  c.Text = CapturedKeyText(key, modifiers);
  if (c.Text.empty()) return c;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i].IsCategory() || rows[i].Key != c.Text) continue;
    if (i == current) return c;  // already this command's key
    c.Action = TCaptureAction::AskMove;
    c.OtherRow = i;
    return c;
  }
  c.Action = TCaptureAction::Set;
  return c;
}

// Needs the same rows and current index that CaptureKey saw, since neither index is checked again.
// A refused move leaves both rows as they were.
void ApplyCapture(std::vector<TKeyRow>& rows, int current, const TCapture& c, bool moveConfirmed) {
  if (c.Action == TCaptureAction::Nothing) return;
  if (c.Action == TCaptureAction::AskMove) {
    if (!moveConfirmed) return;
    rows[c.OtherRow].Key.clear();
  }
  rows[current].Key = c.Text;
}

int FindKeyRow(const std::vector<TKeyRow>& rows, const std::wstring& text) {
  const std::wstring low = Lower(text);
  if (low.empty()) return -1;
  // An exact key match wins over a caption that merely contains the text, even if that caption
  // comes earlier.
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].IsCategory() && Lower(rows[i].Key) == low) return static_cast<int>(i);
  for (size_t i = 0; i < rows.size(); ++i)
    if (Holds(rows[i], low)) return static_cast<int>(i);
  return -1;
}

int FindNextRow(const std::vector<TKeyRow>& rows, const std::wstring& text, int from, int step) {
  const std::wstring low = Lower(text);
  if (low.empty()) return -1;
  // The starting row itself is skipped and the search doesn't wrap. From -1 with step 1 it begins
  // at row 0; step must not be 0.
  for (int i = from + step; i >= 0 && i < static_cast<int>(rows.size()); i += step)
    if (Holds(rows[static_cast<size_t>(i)], low)) return i;
  return -1;
}

std::optional<std::wstring> MediaKeyCell(std::uint16_t key, unsigned modifiers, TKeyTarget target, int column) {
  if (column == kMediaKeysColumn && target != TKeyTarget::Keyboard && key >= 1 && key <= 52)
    return VirtualMMKeyName(key, modifiers);
  // Media and browser keys that came as virtual keys, whatever the column.
  if (key >= 166 && key <= 254) return VirtualMMKeyName(key, modifiers);
  return std::nullopt;
}

std::wstring GlobalKeyText(std::uint16_t key, unsigned modifiers) {
  return VirtualKeyName(key, modifiers & (kModShift | kModAlt | kModCtrl));
}

const std::vector<TStepRow>& StepRows() {
  static const std::vector<TStepRow> rows = {
      {L"ExtHotKey.1", L"HotKeyVolume", L"%", 1, 50, 1, 10, 1},
      {L"ExtHotKey.2", L"HotKeyJump", L"ExtHotKey.lblmSec", 100, 300000, 1, 10000, 30000},
      {L"ExtHotKey.3", L"HotKeySpeed", L"1/10", 1, 10, 1, 10, 1},
      {L"ExtHotKey.4", L"HotKeyMove", L"pix", 1, 50, 1, 10, 1},
      {L"ExtHotKey.5", L"HotKeySize", L"pix", 1, 50, 1, 10, 1},
      {L"ExtHotKey.6", L"HotKeyZoom", L"%", 1, 50, 1, 10, 1},
      {L"ExtHotKey.7", L"HotKeyB", L"%", 1, 50, 2, 10, 2},
      {L"ExtHotKey.8", L"HotKeyC", L"%", 1, 50, 2, 10, 2},
      {L"ExtHotKey.9", L"HotKeyS", L"%", 1, 50, 3, 15, 3},
      {L"ExtHotKey.10", L"HotKeyADelay", L"ExtHotKey.lblmSec", 100, 300000, 1, 1000, 100},
      {L"ExtHotKey.11", L"HotKeySDelay", L"ExtHotKey.lblmSec", 100, 300000, 1, 1000, 100},
  };
  return rows;
}

std::wstring NormaliseStep(const TStepRow& row, const std::wstring& text) {
  int32_t v = 0;
  // Text that isn't a number counts as 0 and is then clamped: with limits 1 and 50, "abc" gives
  // "1" and "80" gives "50".
  if (!TryStrToInt(text, v)) v = 0;
  return std::to_wstring(std::clamp(v, row.Min, row.Max));
}

}  // namespace kq
