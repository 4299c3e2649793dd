#pragma once
// Makes the player the handler of the checked file types and gives the
// unchecked ones their former handler back: the ProgIDs, the folder verbs,
// the AutoPlay handlers and the default-program capabilities. The rules run
// over IRegistryStore; the system's part (shell calls) comes in through the
// environment's callbacks.
#include <functional>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"

namespace kq {

struct TAssocEnv {
  std::wstring exePath;        // the running program, unquoted
  std::wstring programFolder;  // with its trailing backslash
  bool win8 = true;            // Default Programs exists
  std::function<std::wstring(const std::wstring& key)> lang;
  std::function<void(const std::wstring& line)> log;
  // Null when the system's association-registration object is missing.
  std::function<bool(const std::wstring& dotExt)> setAppAsDefault;
  std::function<void()> showDefaultPrograms;
  std::function<void()> notifyChanged;
};

struct TAssocRow {
  std::wstring ext;  // empty for a group header
  std::wstring description;
  bool checked = false;
  int iconIndex = 0;
};

struct TAssocRequest {
  std::vector<TAssocRow> rows;
  bool contextMenu = false;
  std::wstring iconSet;  // the chosen set's name; empty: the program's own icon
};

class TAssocWriter {
 public:
  TAssocWriter(IRegistryStore& reg, TAssocEnv env);

  void AssociateFiles(const TAssocRequest& request);
  void SetAssociation(const TAssocRow& row, const TAssocRequest& request);
  void RestoreAssociation(const std::wstring& ext);
  bool IsAssociated(const std::wstring& ext);
  std::wstring GetExtOpenCommand(const std::wstring& ext);
  void RegisterApp();
  void UnregisterApp();

  bool AssocChanged = false;

 private:
  void FolderVerbs(bool add);
  void AutoPlayHandlers();
  void AutoPlayProgId();
  std::wstring Lang(const std::wstring& key) const;
  void Log(const std::wstring& line) const;

  IRegistryStore& reg_;
  TAssocEnv env_;
};

}  // namespace kq
