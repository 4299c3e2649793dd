/*
 * Stands in for the real preferences with a map that a test fills and inspects directly. Typed
 * reads go through ReadString, so an absent key is recorded whichever read asked for it.
 */
#pragma once
// An in-memory preferences store for the command tests.
#include <map>
#include <string>
#include <vector>

#include "commands/CommandPrefs.h"

namespace kq::test {

class FakePrefs : public ICommandPrefs {
 public:
  std::map<std::wstring, std::wstring> values;
  std::vector<std::wstring> missing;  // keys read but absent
  TElementRead globalKeysResult = TElementRead::Missing;
  std::vector<TGlobalKeyEntry> globalKeys;

  std::wstring ReadString(const std::wstring& key) override {
    auto it = values.find(key);
    if (it == values.end()) {
      missing.push_back(key);
      return {};
    }
    return it->second;
  }
  void WriteString(const std::wstring& key, const std::wstring& value) override {
    values[key] = value;
  }
  int ReadInt(const std::wstring& key) override {
    // An absent or empty value reads as 0, and so as false in ReadBool. Text that does not start
    // with a number makes stoi throw.
    const std::wstring v = ReadString(key);
    return v.empty() ? 0 : std::stoi(v);
  }
  bool ReadBool(const std::wstring& key) override { return ReadInt(key) != 0; }
  TElementRead ReadGlobalKeys(std::vector<TGlobalKeyEntry>& entries) override {
    // The caller's list stays untouched unless the result is set to Ok.
    if (globalKeysResult == TElementRead::Ok) entries = globalKeys;
    return globalKeysResult;
  }
};

}  // namespace kq::test
