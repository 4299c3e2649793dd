#pragma once
// Key bindings of the catalogued commands: key text <-> command id, read
// from and written to the preferences ("Command.c050" ...), and the key
// dispatch to the main window.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/CommandPrefs.h"

namespace kq {

struct TCommand {
  int KQC = 0;
  std::wstring Key;  // empty when unbound
  bool Enabled = false;
};

// Runs a command id to completion before returning (a synchronous send).
using TCommandSender = std::function<void(int id)>;
using TLangLookup = std::function<std::wstring(const std::wstring& key)>;

class TCommandCenter {
 public:
  TCommandCenter(ICommandPrefs& prefs, TCommandSender sender);  // loads the bindings

  void Load();
  void Save();
  void SetKey(int kqc, const std::wstring& key);  // empty text unbinds
  void Clear(int level);                          // only level 0 clears
  void SetDefaultKeys();

  std::wstring GetCommandKey(int kqc) const;
  // The last slot whose key matches (ASCII case ignored) wins; -1 for none.
  int GetCommandID(std::wstring_view key, unsigned wMsg = 0) const;
  void ProcessKey(const std::wstring& key);
  void ProcessCommand(int kqc);

  static std::wstring GetCommandName(int kqc, const TLangLookup& lang);
  static std::wstring GetCategoryName(int category, const TLangLookup& lang);
  // A text that is not a whole decimal number gives nothing.
  static std::optional<int> ExtractCmdNum(std::wstring_view text);

  const std::vector<TCommand>& Commands() const { return commands_; }
  short ReminderPage = -1;
  bool Captured = false;

 private:
  ICommandPrefs& prefs_;
  TCommandSender sender_;
  std::vector<TCommand> commands_;
};

// What decides a menu item's check mark, from the windows and models that own it.
class ICommandCheckSource {
 public:
  virtual ~ICommandCheckSource() = default;
  virtual bool IsButtonDown(int kqc) const = 0;  // a fallback button with this id latched
  virtual bool SubtitlesSwitchedOff() const = 0;
  virtual bool RepeatOneFile() const = 0;
  virtual std::optional<bool> SelectedEntrySkipped() const = 0;  // nothing when no selection
  virtual bool SearchBoxVisible() const = 0;
  virtual bool SchedulerArmed() const = 0;
  virtual std::optional<std::pair<int, int>> AspectRatio() const = 0;  // no picture model yet
};

bool IsCommandChecked(int kqc, const ICommandCheckSource& source);

}  // namespace kq
