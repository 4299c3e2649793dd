/*
 * Moves preference values between text and the typed store by three routes: single typed writes,
 * line triples, and settings files with one section per key. PrefTypeOf turns the type word into
 * the enum that picks the write. The two imports and the export first ask the store whether it
 * holds the key, so they add no new ones; WriteTyped leaves that check to its caller.
 */
#include "settings/SettingsData.h"

#include <limits>

#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/TextCase.h"

namespace kq {

TPrefType PrefTypeOf(std::wstring_view type) {
  const std::wstring t = UpperCaseAscii(TrimBlanks(type));
  if (t == L"WRITEINTEGER") return TPrefType::Integer;
  if (t == L"WRITEINT") return TPrefType::Int;
  if (t == L"WRITESTRING") return TPrefType::String;
  if (t == L"WRITEBOOL") return TPrefType::Bool;
  return TPrefType::Unknown;
}

bool WriteTyped(CXMLPrefs& prefs, TPrefType type, std::wstring_view key, std::wstring_view value) {
  switch (type) {
    // Text that is no number becomes 0 here and is still written; ImportSettings refuses such text
    // instead.
    case TPrefType::Integer: prefs.WriteInteger(key, StrToIntClamp(value, kTypedMin, kTypedMax)); return true;
    case TPrefType::Int: prefs.WriteInt(key, StrToInt64Safe(value)); return true;
    case TPrefType::String: prefs.WriteString(key, value); return true;
    case TPrefType::Bool: prefs.WriteBool(key, StrToIntClamp(value, kTypedMin, kTypedMax) == 1); return true;
    case TPrefType::Unknown: break;
  }
  return false;
}

int ImportNastr(CXMLPrefs& prefs, const std::vector<std::wstring>& lines) {
  int written = 0;
  // The bound needs a whole triple: seven lines give i = 0 and i = 3, and the seventh line is left
  // unread.
  for (size_t i = 0; i + 2 < lines.size(); i += 3) {
    const std::wstring key = TrimBlanks(lines[i + 1]);
    std::wstring value = TrimBlanks(lines[i + 2]);
    if (value.empty()) value = lines[i + 2];
    // Tested before the type, so an unknown type beside an absent key is skipped and does not end
    // the import.
    if (!prefs.ExistAttr(key)) continue;
    const TPrefType type = PrefTypeOf(lines[i]);
    switch (type) {
      case TPrefType::Integer: prefs.WriteInteger(key, StrToIntClamp(value, kTypedMin, kTypedMax)); break;
      case TPrefType::Int: prefs.WriteInt(key, StrToInt64Safe(value)); break;
      case TPrefType::String: prefs.WriteString(key, value); break;
      // Compares the text itself, so "01" is false here while WriteTyped, which converts first,
      // takes it as true.
      case TPrefType::Bool: prefs.WriteBool(key, value == L"1"); break;
      case TPrefType::Unknown: return written;
    }
    ++written;
  }
  return written;
}

std::vector<TSettingRow> ReadSettingRows(const IniFile& file) {
  std::vector<TSettingRow> rows;
  for (const std::wstring& s : file.Sections()) {
    TSettingRow r;
    r.Key = s;
    r.Type = UpperCaseAscii(file.ReadString(s, L"Type", L"WRITEINTEGER"));
    r.Value = file.ReadString(s, L"Value");
    r.Filter = file.ReadInteger(s, L"UserFilter", 1);
    rows.push_back(std::move(r));
  }
  return rows;
}

bool IsReservedSettingsFile(const std::wstring& path) {
  std::wstring name = path;
  const size_t cut = name.find_last_of(L"\\/");
  if (cut != std::wstring::npos) name.erase(0, cut + 1);
  return SameText(name, L"Favorite.ini") || SameText(name, L"History.ini");
}

int ExportSettings(CXMLPrefs& prefs, const IniFile& catalogue, IniFile& out,
                   const std::function<void(int, int)>& progress) {
  const std::vector<TSettingRow> rows = ReadSettingRows(catalogue);
  int written = 0, n = 0;
  for (const TSettingRow& r : rows) {
    // Counts skipped rows too, but progress is called for written ones alone: with four rows and
    // the last absent from the store, the final call is (3, 4).
    ++n;
    if (!prefs.ExistAttr(r.Key)) continue;
    out.WriteString(r.Key, L"Type", r.Type);
    out.WriteString(r.Key, L"Value", prefs.ReadString(r.Key));
    out.WriteInteger(r.Key, L"UserFilter", r.Filter);
    ++written;
    if (progress) progress(n, static_cast<int>(rows.size()));
  }
  return written;
}

int ImportSettings(CXMLPrefs& prefs, const IniFile& file, const std::function<void(const std::wstring&)>& log) {
  int written = 0;
  for (const TSettingRow& r : ReadSettingRows(file)) {
    if (!prefs.ExistAttr(r.Key)) continue;
    bool ok = true;
    switch (PrefTypeOf(r.Type)) {
      case TPrefType::Integer: {
        int32_t v = 0;
        // The assignment inside the condition carries a failed conversion down to the log step,
        // and the stored value stays untouched.
        if ((ok = TryStrToInt(r.Value, v))) prefs.WriteInteger(r.Key, v);
        break;
      }
      case TPrefType::Int: {
        int64_t v = 0;
        if ((ok = TryStrToInt64(r.Value, v))) prefs.WriteInt(r.Key, v);
        break;
      }
      case TPrefType::String: prefs.WriteString(r.Key, r.Value); break;
      case TPrefType::Bool: {
        int32_t v = 0;
        if ((ok = TryStrToInt(r.Value, v))) prefs.WriteBool(r.Key, v == 1);
        break;
      }
      // Inside a switch, continue goes on with the next row, so an unknown type is neither counted
      // nor logged.
      case TPrefType::Unknown: continue;
    }
    if (!ok) {
      if (log) log(L"Error import:" + r.Type + L" " + r.Key + L" [" + r.Value + L"]");
      continue;
    }
    ++written;
  }
  return written;
}

}  // namespace kq
