#pragma once
// The settings files of the settings window, without windows: the typed
// writes of the hidden-settings editor and of "Nastr.txt", the catalogue
// rows, and the partial export and import through a settings file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/XMLPrefs.h"
#include "mainwindow/SettingsCache.h"
#include "platform/IniFile.h"

namespace kq {

// One short of the 32-bit range at both ends: the limits of typed writes.
inline constexpr int32_t kTypedMin = -2147483646, kTypedMax = 2147483646;

enum class TPrefType { Integer, Int, String, Bool, Unknown };
// "WRITEINTEGER", "WRITEINT", "WRITESTRING", "WRITEBOOL", trimmed, any case.
TPrefType PrefTypeOf(std::wstring_view type);

// The hidden-settings editor's write of one value by its type; false for an
// unknown type (nothing written).
bool WriteTyped(CXMLPrefs& prefs, TPrefType type, std::wstring_view key, std::wstring_view value);

// "Nastr.txt": type, key and value lines in triples. Keys the store lacks
// are skipped; an unknown type ends the import. Gives the triples written.
int ImportNastr(CXMLPrefs& prefs, const std::vector<std::wstring>& lines);

// A section of a settings file in the catalogue's layout.
struct TSettingRow {
  std::wstring Key, Value, Type;  // Type upper-cased, "WRITEINTEGER" when missing
  int Filter = 1;                 // the section sign 1..4
};
std::vector<TSettingRow> ReadSettingRows(const IniFile& file);

// "Favorite.ini" and "History.ini" hold other data: never a settings file.
bool IsReservedSettingsFile(const std::wstring& path);

// Writes Type, Value (the store's) and UserFilter of every catalogued key the
// store holds into `out`, keeping its other sections; `progress` gets the row
// number and the row count. Gives the rows written.
int ExportSettings(CXMLPrefs& prefs, const IniFile& catalogue, IniFile& out,
                   const std::function<void(int row, int rows)>& progress = {});

// Writes the file's values of keys the store holds, each converted strictly
// by its type; a value that does not convert is skipped with the log line
// "Error import:<type> <key> [<value>]". Gives the keys written.
int ImportSettings(CXMLPrefs& prefs, const IniFile& file, const std::function<void(const std::wstring&)>& log);

}  // namespace kq
