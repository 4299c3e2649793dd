/*
 * Registers the hot keys listed in the preferences with the system and runs the matching command
 * when one arrives. InitHotKeys rebuilds the table, and OnHotKey and OnAppCommand look keys up in
 * it, the first by atom and the second by key text. Both end in Execute, which does nothing while
 * GlobalKeysSuspended is set.
 */
#include "commands/GlobalKeys.h"

#include "commands/CommandCenter.h"
#include "commands/CommandDispatcher.h"
#include "commands/KeyNames.h"
#include "commands/LogHook.h"

namespace kq {

bool GlobalKeysSuspended = false;

TGlobalKeys::TGlobalKeys(ICommandPrefs& prefs, std::unique_ptr<IHotKeyRegistrar> registrar)
    : registrar_(std::move(registrar)), prefs_(prefs) {}

TGlobalKeys::~TGlobalKeys() { UnregisterAll(); }

void TGlobalKeys::InitHotKeys() {
  std::vector<TGlobalKeyEntry> entries;
  switch (prefs_.ReadGlobalKeys(entries)) {
    // A failed read keeps the keys registered so far, while a missing element removes them all.
    case TElementRead::Failed: return;
    case TElementRead::Missing: UnregisterAll(); return;
    case TElementRead::Ok: break;
  }
  enabled_ = prefs_.ReadBool(L"Modules.GlobalKeys.Enabled");
  enabledMM_ = prefs_.ReadBool(L"Modules.GlobalKeys.MMKeys");
  // The old keys go before new ones are registered, so a key that stays in the list does not
  // collide with its own earlier registration.
  UnregisterAll();
  for (const auto& entry : entries) {
    if (!SameKeyText(entry.tag, L"Keys")) continue;
    const auto id = TCommandCenter::ExtractCmdNum(entry.name);
    // A damaged entry costs only itself, not the entries after it.
    if (!id) {
      CommandLog(L"TGlobalKeys.InitHotKeys: not a command number - \"" + entry.name + L"\"");
      continue;
    }
    auto failed = [&](const wchar_t* what, const std::wstring& key) {
      CommandLog(std::wstring(what) + L"\"" + key + L"\" / \"" + entry.name + L"\" (" +
                 std::to_wstring(*id) + L")");
    };
    if (enabled_ && !entry.key.empty() && !RegisterKey(entry.key, *id, false))
      failed(L"TGlobalKeys.InitHotKeys: Cannot init global hotkey - ", entry.key);
    if (enabledMM_ && !entry.mmKey.empty() && !RegisterKey(entry.mmKey, *id, true))
      failed(L"TGlobalKeys.InitHotKeys: Cannot init global MEDIA hotkey - ", entry.mmKey);
  }
}

void TGlobalKeys::UnregisterAll() {
  for (const auto& hk : sysHotKeys_) {
    // The atom is the id of the hot key, so it is freed only after the key is unregistered.
    registrar_->Unregister(hk.A);
    registrar_->FreeAtom(hk.A);
  }
  sysHotKeys_.clear();
}

bool TGlobalKeys::RegisterKey(const std::wstring& keyText, int action, bool media) {
  TSysHotKey hk;
  hk.A = registrar_->NewAtom(keyText);
  hk.Action = static_cast<std::uint16_t>(action);
  hk.CmdStr = keyText;
  const THotKey parsed = ParseHotKey(keyText, media);
  const bool ok = hk.A != 0 && registrar_->Register(hk.A, parsed.modifiers, parsed.key);
  // Stored even after a failure: UnregisterAll can then free the atom, and OnAppCommand can still
  // find the key by its text.
  sysHotKeys_.push_back(std::move(hk));
  return ok;
}

void TGlobalKeys::Execute(int action) {
  if (!GlobalKeysSuspended) ExecuteCommand(action);
}

void TGlobalKeys::OnHotKey(unsigned id, unsigned keyCode) {
  for (const auto& hk : sysHotKeys_) {
    if (hk.A != id) continue;
    // The capture is asked first, and a key it takes runs no command.
    if (KeyCapture && KeyCapture(keyCode)) return;
    Execute(hk.Action);
    return;
  }
}

bool TGlobalKeys::OnAppCommand(unsigned appCommand) {
  if (!enabledMM_) return false;
  const std::wstring name = VirtualMMKeyName(static_cast<std::uint16_t>(appCommand), ssNone);
  for (const auto& hk : sysHotKeys_) {
    if (hk.CmdStr == name) {
      Execute(hk.Action);
      break;
    }
  }
  // Taken even when no entry matched or the keys are suspended.
  return true;
}

}  // namespace kq
