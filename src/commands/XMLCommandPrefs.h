/*
 * Adapts a preferences store to the interface the command layer reads through: single values pass
 * straight to the store by key, and only the global hot keys need a walk over the document.
 */
#pragma once
// The command layer's view of the preferences store.
#include "commands/CommandPrefs.h"
#include "core/XMLPrefs.h"

namespace kq {

class TXMLCommandPrefs : public ICommandPrefs {
 public:
  explicit TXMLCommandPrefs(CXMLPrefs& prefs) : prefs_(prefs) {}
  std::wstring ReadString(const std::wstring& key) override { return prefs_.ReadString(key); }
  void WriteString(const std::wstring& key, const std::wstring& value) override {
    prefs_.WriteString(key, value);
  }
  int ReadInt(const std::wstring& key) override { return prefs_.ReadInteger(key); }
  bool ReadBool(const std::wstring& key) override { return prefs_.ReadBool(key); }
  TElementRead ReadGlobalKeys(std::vector<TGlobalKeyEntry>& entries) override;

 private:
  // Borrowed, so the store must outlive this adapter.
  CXMLPrefs& prefs_;
};

}  // namespace kq
