#pragma once
// The radio window's settings dialog: section names, colours and shown
// sections, the font size, keeping the filter, taking the stream's name.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "online/RadioGrid.h"

namespace kq {

// What the dialog changes in the radio window; it writes the preferences
// itself and calls back so the window shows each change at once.
struct TRadioSettingsHost {
  std::array<std::wstring, 8>* sectionNames = nullptr;
  TRadioLook* look = nullptr;
  TRadioSections* sections = nullptr;
  int fontSize = 8;
  std::function<void()> repaint;
  std::function<void(int size)> setFontSize;
  std::function<void()> search;         // the shown sections changed
  std::function<void()> defaultWidths;  // Default: the grid's column widths
};

void RunRadioSettings(TRadioSettingsHost& host);

}  // namespace kq
