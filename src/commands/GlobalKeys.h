#pragma once
// System-wide hot keys from the "GlobalKeys" preferences element, and the
// table the main window maps media keys (application commands) through.
// The system side (atoms, registration, the hidden window) sits behind
// IHotKeyRegistrar; see GlobalKeysWindow_win.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandPrefs.h"

namespace kq {

struct TSysHotKey {
  std::uint16_t A = 0;  // global atom of the key text, used as the hot-key id
  std::wstring CmdStr;  // the key text
  int Action = 0;       // the command id
};

class IHotKeyRegistrar {
 public:
  virtual ~IHotKeyRegistrar() = default;
  virtual std::uint16_t NewAtom(const std::wstring& text) = 0;
  virtual void FreeAtom(std::uint16_t atom) = 0;
  virtual bool Register(std::uint16_t id, unsigned modifiers, unsigned key) = 0;
  virtual void Unregister(std::uint16_t id) = 0;
};

// Set while the keyboard settings page captures keys: hot keys run nothing.
extern bool GlobalKeysSuspended;

class TGlobalKeys {
 public:
  TGlobalKeys(ICommandPrefs& prefs, std::unique_ptr<IHotKeyRegistrar> registrar);
  ~TGlobalKeys();
  TGlobalKeys(const TGlobalKeys&) = delete;
  TGlobalKeys& operator=(const TGlobalKeys&) = delete;

  void InitHotKeys();
  void UnregisterAll();
  // Appends the entry whether or not the system took the key.
  bool RegisterKey(const std::wstring& keyText, int action, bool media);
  void Execute(int action);

  // A hot-key message: the id and the key code it carries.
  void OnHotKey(unsigned id, unsigned keyCode);
  // A media key that reached the main window as an application command;
  // true when taken (media keys switched on), whether or not anything ran.
  bool OnAppCommand(unsigned appCommand);

  const std::vector<TSysHotKey>& SysHotKeys() const { return sysHotKeys_; }
  bool Enabled() const { return enabled_; }
  bool EnabledMM() const { return enabledMM_; }

  // The keyboard settings page, when it is the active capture target, takes
  // the key instead of the command; returns true when it did.
  std::function<bool(unsigned keyCode)> KeyCapture;

 private:
  std::unique_ptr<IHotKeyRegistrar> registrar_;
  ICommandPrefs& prefs_;
  bool enabled_ = false;
  bool enabledMM_ = false;
  std::vector<TSysHotKey> sysHotKeys_;
};

}  // namespace kq
