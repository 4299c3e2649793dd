#pragma once
// The subtitle options dialog's decisions without a window: its fields and
// their keys, the position grid, the edits' key filters, the delay's
// conversion, the character sets and the preview's softening.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/PageBinding.h"

namespace kq {

// The fields bound to preferences in the order they are written; colours,
// the font, the position grid and the delay are the dialog's own steps.
std::span<const TFieldBinding> SubtitleFields();

// Radio buttons 1..9 (top-left first) and the keypad positions they store.
int GridPosition(int radio);
int GridRadio(int position);  // 0 when the position has no button

// Margin, scale, border and shadow edits: the minus sign and digits only.
bool AcceptsSignedDigit(wchar_t key);
// The delay edit: a comma becomes a dot; digits, "-", "+", "." and
// Backspace, a second sign or dot refused. Returns 0 to drop the key.
wchar_t FilterDelayKey(wchar_t key, const std::wstring& text);
// The delay as stored: whole milliseconds, 0 for anything else.
int64_t DelayValue(const std::wstring& text);

struct TCharsetItem {
  const wchar_t* Name;     // "CODE204"
  const wchar_t* Caption;  // "RUSSIAN (204)"
};
std::span<const TCharsetItem> CharsetItems();
int CharsetOfItem(const TCharsetItem& item);
// The first item whose caption holds the number; -1 for none.
int CharsetItemFor(int charset);

// Moves each pixel's four neighbours (wrapping at the edges) toward it:
// n = round(p + (n - p) * 50 / (a + 50)) per channel. 0x00RRGGBB pixels.
void Soften(std::vector<uint32_t>& pixels, int width, int height, int strength);

}  // namespace kq
