/*
 * Gives the IRegistryStore interface its implementation over the real registry. A call turns the
 * hive into a predefined root key and works through a RegistryKey local to that call or a static
 * RegistryKey function, so no key object is shared between calls. SystemRegistry hands every
 * caller the same stateless instance.
 */
#include "platform/Registry.h"
#include "platform/RegistryStore.h"

namespace kq {
namespace {

HKEY Root(THive h) {
  switch (h) {
    case THive::CurrentUser: return HKEY_CURRENT_USER;
    case THive::LocalMachine: return HKEY_LOCAL_MACHINE;
    default: return HKEY_CLASSES_ROOT;
  }
}

class TSystemRegistry : public IRegistryStore {
 public:
  bool KeyExists(THive hive, const std::wstring& path) override { return RegistryKey::KeyExists(Root(hive), path); }
  std::optional<std::wstring> Read(THive hive, const std::wstring& path, const std::wstring& name) override {
    RegistryKey k;
    std::wstring v;
    // A key that will not open and a value that cannot be read as a string both come back as
    // nullopt.
    if (!k.OpenReadOnly(Root(hive), path) || !k.ReadString(name, v)) return std::nullopt;
    return v;
  }
  bool Write(THive hive, const std::wstring& path, const std::wstring& name, const std::wstring& value) override {
    RegistryKey k;
    return k.Open(Root(hive), path, true) && k.WriteString(name, value);
  }
  bool CreateKey(THive hive, const std::wstring& path) override {
    RegistryKey k;
    return k.Open(Root(hive), path, true);
  }
  bool DeleteValue(THive hive, const std::wstring& path, const std::wstring& name) override {
    RegistryKey k;
    // Opened without the create flag, so a missing key gives false and is not made just to delete
    // from it.
    return k.Open(Root(hive), path) && k.DeleteValue(name);
  }
  bool DeleteTree(THive hive, const std::wstring& path) override { return RegistryKey::DeleteKey(Root(hive), path); }
};

}  // namespace

IRegistryStore& SystemRegistry() {
  static TSystemRegistry registry;
  return registry;
}

}  // namespace kq
