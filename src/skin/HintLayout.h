#pragma once
// What the hint window shows and where: the text picked for a caption, the
// words and tags laid out into drawing steps, and the window's place by the
// cursor. Platform-free; the window measures, draws and moves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Layout.h"
#include "skin/SkinPack.h"  // TPoint

namespace kq {

// Where the pieces of the shown text come from.
struct THintSources {
  std::function<std::wstring(const std::wstring& key)> Lang;
  std::function<std::wstring(int command)> CommandKey;  // empty when unbound
  std::function<std::wstring()> PlayingTitle;
  std::function<int()> Volume;
};

std::wstring HintShownText(const std::wstring& caption, const THintSources& src);

enum THintStyle : std::uint8_t { hsBold = 1, hsItalic = 2, hsUnderline = 4, hsStrikeOut = 8 };

struct THintSize {
  int cx = 0, cy = 0;
};
using THintMeasure = std::function<THintSize(const std::wstring& text, std::uint8_t style)>;

struct THintStep {
  enum Kind { Text, Rule, Icon } Kind = Text;
  int X = 0, Y = 0;
  std::wstring Str;         // Text
  std::uint8_t Style = 0;   // Text
  int X2 = 0;               // Rule: to (X2, Y)
  int Index = 0;            // Icon: index in the big images
};

struct THintOptions {
  int MaxHeight = 600;     // wrap width
  int DefaultIconWidth = 0;  // 0: no default icon at the top left
  bool BigImages = false;  // mouse-button icons for <img>
  int BigImageCount = 0;
  bool LeftMouse = false;  // swapped mouse buttons
};

struct THintLayout {
  std::vector<THintStep> Steps;
  int Width = 0, Height = 0;
};

THintLayout LayoutHint(const std::wstring& shown, const THintMeasure& measure, const THintOptions& opt);

// Top-left corner of a hint of w x h for the cursor at `cursor` on `monitor`.
TPoint PlaceHint(TPoint cursor, const TRect& monitor, int w, int h);

}  // namespace kq
