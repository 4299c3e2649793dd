#pragma once
// The station editor for the radio window's own list: address, name,
// genre, format, bit rate, country, language, section and a note.
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kq {

struct TStationEdit {
  std::wstring address, name, genre, bitrate, format = L"?", country, language;
  int section = 0;
  std::wstring note;  // lines joined with " # "
  std::wstring fileName;  // the station file edited, when one is
};

// Modal; true after OK (which needs "://" in the address).
// `findAddress` answers the check button: true when the list has the
// address (and shows it), which closes the editor without OK.
bool RunStationEditor(HWND owner, TStationEdit& edit, int fontSize, const std::array<std::wstring, 8>& sectionNames,
                      std::function<bool(const std::wstring&)> findAddress = nullptr);

// An address handed to the folder mode (say, by the command line); the
// next new station file starts from it, which clears it.
extern std::wstring PendingRadioURL;

// The folder mode's station files: a new one (commands 51 and 277), or
// the selected one edited (the rename command).
struct TStationFolder {
  std::wstring folder;               // with its backslash
  std::wstring editing;              // the file edited; empty for a new one
  std::vector<std::wstring> others;  // the list's files but the selected one
  // Selects a file of the list; `reread` reads the folder first.
  std::function<void(const std::wstring& file, bool reread)> select;
};
// Modal; true once the file is written.
bool RunStationFileEditor(HWND owner, const TStationFolder& target);

}  // namespace kq
