#pragma once
// One run of the installer, shared by the wizard and the silent mode: the
// work folder and its files, the check-box model, and the install steps in
// their order. The window only shows this state and calls Install().
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/ReportSender_win.h"
#include "installer/InstallLog.h"
#include "installer/SetupRules.h"
#include "platform/IniFile.h"

namespace kq::setup {

constexpr wchar_t kInstallerVersion[] = L"1.2.4";
constexpr wchar_t kPlayerWindowClass[] = L"CorvalynFront";
constexpr unsigned kPlayerCommandMessage = 0x8000 + 2504;  // WM_APP + 2504
constexpr unsigned kPlayerExitCommand = 453;

struct GeneratedBox {
  int id = 0;              // the language text key and the box's tag
  bool checked = false;
  bool onFinishPage = false;
};

struct SetupOptions {
  bool silent = false;
  // How long a running player may take to close.
  unsigned playerCloseTimeoutMs = 30000;
};

class SetupRun {
 public:
  explicit SetupRun(const SetupOptions& options);
  ~SetupRun();

  // Makes the work folder and unpacks the container into it; false when
  // there is no usable container (the run cannot go on).
  bool PrepareSetup();
  // Starts the first report.
  void StartFirstReport();
  // The whole install; an exit code of SetupRules.h.
  int Install();
  // Runs the modules and starts the player (not when silent).
  void Finish();
  // Starts [Information] AppRun and opens OpenURL (not when silent).
  void StartAppAndUrl();
  // The [Modules] entries whose box is ticked (or that need none).
  void RunModules();
  // Clean-up at exit: the work folder goes; false when some of it is still
  // in use (the libraries this process loaded from it).
  bool CleanUp();

  // Texts of the current language section; the key itself when missing.
  std::wstring Text(int key) const;
  void SetLanguage(int section);
  // The section matching the user's interface language.
  void SelectDefaultLanguage();
  int Language() const { return language_; }
  std::wstring LicenceFile() const;

  std::wstring installDir;   // ends with a backslash
  bool desktopLink = true, startMenuLink = true;
  bool showDesktopBox = true, showStartBox = true;
  std::vector<GeneratedBox> boxes;  // settings and finish page, in creation order
  bool finishPage = false;          // a module box sits on the finish page
  std::atomic<bool> cancel{false};
  bool canClose = false;
  std::wstring error;               // the last failure, for the error box

  // Progress of the payload in bytes; the window pumps its messages here.
  std::function<void(uint64_t total)> onTotal;
  std::function<void(uint64_t done)> onProgress;
  // Called while waiting for a running player, so a window stays alive.
  std::function<void()> onIdle;

  // The work folder with a trailing backslash; empty before PrepareSetup.
  const std::wstring& GetWorkDir() const { return workDir_; }
  const std::wstring& GetInstallLogName() const { return log_.File(); }
  const std::wstring& VersionLabel() const { return label_; }
  std::wstring Info(const wchar_t* key, const wchar_t* fallback = L"") const;
  bool Silent() const { return options_.silent; }
  InstallLog& Log() { return log_; }
  bool IsBoxChecked(int id) const;
  bool Prepared() const { return prepared_; }
  // Why `dir` cannot be the install folder, or empty when it can.
  std::wstring InstallFolderError(const std::wstring& dir) const;

 private:
  void CreateAssocBoxes();
  void CreateModuleBoxes();
  void CreateBoxes(const wchar_t* list, bool modules);
  int ClosePlayer();
  // A failed run keeps its log: appended to "KQ_Ins.log" in the install
  // folder when it exists, else in the per-user data folder; the error
  // says where. Returns `code`.
  int Fail(int code);
  bool WriteUninstallEntry();
  void CreateShortcuts();
  void RegisterAssociations();
  bool WriteUninstallerData();

  SetupOptions options_;
  InstallLog log_;
  std::wstring workDir_;
  IniFile ini_, lang_;
  bool iniLoaded_ = false, langLoaded_ = false, prepared_ = false;
  int language_ = kEnglishSection;
  std::wstring label_ = L"v0.0";
  std::wstring action_ = L"unknown";
  std::unique_ptr<TRequestThread> first_, second_;
  std::vector<std::wstring> installed_;  // relative paths unpacked, for the uninstaller
};

}  // namespace kq::setup
