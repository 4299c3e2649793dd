#pragma once
// The registry as the file-type writers see it: keys by hive and path,
// string values by name. Kept apart from the system calls so the writers'
// rules run natively against an in-memory store as well.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace kq {

enum class THive { CurrentUser, LocalMachine, ClassesRoot };

class IRegistryStore {
 public:
  virtual ~IRegistryStore() = default;
  virtual bool KeyExists(THive hive, const std::wstring& path) = 0;
  // Nothing when the key or the value is missing ("" names the default value).
  virtual std::optional<std::wstring> Read(THive hive, const std::wstring& path, const std::wstring& name) = 0;
  // Creates the key when it is missing.
  virtual bool Write(THive hive, const std::wstring& path, const std::wstring& name, const std::wstring& value) = 0;
  virtual bool CreateKey(THive hive, const std::wstring& path) = 0;
  virtual bool DeleteValue(THive hive, const std::wstring& path, const std::wstring& name) = 0;
  // The key with everything below it.
  virtual bool DeleteTree(THive hive, const std::wstring& path) = 0;
};

// In memory; key paths and value names compare without regard to case. The
// classes root reads the per-user classes first, then the machine's, as the
// system merges them; writing to it writes the per-user view.
class TMemoryRegistry : public IRegistryStore {
 public:
  bool KeyExists(THive hive, const std::wstring& path) override;
  std::optional<std::wstring> Read(THive hive, const std::wstring& path, const std::wstring& name) override;
  bool Write(THive hive, const std::wstring& path, const std::wstring& name, const std::wstring& value) override;
  bool CreateKey(THive hive, const std::wstring& path) override;
  bool DeleteValue(THive hive, const std::wstring& path, const std::wstring& name) override;
  bool DeleteTree(THive hive, const std::wstring& path) override;

  // A hive that refuses every change (the machine's, without rights).
  std::set<THive> ReadOnly;
  // Keys and values, one line each ("HKCU\path\name=value"), sorted.
  std::wstring Dump() const;

 private:
  using Key = std::pair<THive, std::wstring>;  // path in lower case
  std::pair<THive, std::wstring> Resolve(THive hive, const std::wstring& path, bool forWrite);
  std::map<Key, std::map<std::wstring, std::pair<std::wstring, std::wstring>>> keys_;  // lower name -> (name, value)
  std::map<Key, std::wstring> spelled_;  // the path as first written
};

// The system registry (Windows build).
IRegistryStore& SystemRegistry();

}  // namespace kq
