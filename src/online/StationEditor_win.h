#pragma once
// The station editor for the radio window's own list: address, name,
// genre, format, bit rate, country, language, section and a note.
#include <windows.h>

#include <array>
#include <functional>
#include <string>

namespace kq {

struct TStationEdit {
  std::wstring address, name, genre, bitrate, format = L"?", country, language;
  int section = 0;
  std::wstring note;  // lines joined with " # "
};

// Modal; true after OK (which needs "://" in the address).
// `findAddress` answers the check button: true when the list has the
// address (and shows it), which closes the editor without OK.
bool RunStationEditor(HWND owner, TStationEdit& edit, int fontSize, const std::array<std::wstring, 8>& sectionNames,
                      std::function<bool(const std::wstring&)> findAddress = nullptr);

}  // namespace kq
