#pragma once
// Downloading the updater archive the update answer offers, unpacking it
// (only when it matches the answer's hash) and starting the updater elevated.
// The wait box and the elevated start are interfaces, so tests watch the
// progress and no test ever starts an elevated program.
#include <cstdint>
#include <memory>
#include <string>

#include "core/UpdaterArchive.h"

namespace kq {

class CXMLPrefs;
class HttpClient;

// What the update answer says about the offered version.
struct TUpdateOffer {
  std::wstring Version;        // "4.10.3"
  std::wstring Build;          // "(build 3320)"
  std::wstring ArchiveSha256;  // of "DIduduvuz.zip"; nothing is started without it
};

struct TUpdateSettings {
  std::wstring BaseUrl;   // "Core.UpdateURL"
  std::wstring CaBundle;  // "Core.CABundle", relative names from the program folder
  std::wstring ProgramFolder;
};
extern const wchar_t kDefaultUpdateUrl[];
extern const wchar_t kDefaultCaBundle[];
TUpdateSettings ReadUpdateSettings(CXMLPrefs& prefs, const std::wstring& programFolder);
// The local application-data product folder + "DIduduvuz".
std::wstring UpdateDownloadFolder();

// The wait box of the download and of the unpacking.
class IUpdateUi {
 public:
  virtual ~IUpdateUi() = default;
  virtual void ShowDownloading(const std::wstring& label) = 0;  // timer off
  virtual void WorkBegin(int64_t total) = 0;                    // bar at 0, max total, shown
  virtual void Work(int64_t received) = 0;
  virtual void CloseWait() = 0;
  virtual void ShowUnpacking(const std::wstring& label) = 0;    // bar hidden, timer on, 15 px lower
  virtual void ShowError(const std::wstring& text) = 0;        // an error box with OK
};

class IUpdaterLauncher {
 public:
  virtual ~IUpdaterLauncher() = default;
  // The shell's result number (above 32 on success).
  virtual int StartElevated(const std::wstring& exe, const std::wstring& params) = 0;
};
// ShellExecute with the verb "RunAs".
IUpdaterLauncher& SystemUpdaterLauncher();

class TSelfUpdate {
 public:
  TSelfUpdate(TUpdateSettings settings, IUpdateUi& ui, IUpdaterLauncher& launcher = SystemUpdaterLauncher());
  ~TSelfUpdate();

  // Downloads into folder (created when missing) and goes on to RunUpgrade.
  // True when the updater was started.
  bool LoadInstaller(const TUpdateOffer& offer, bool extension, const std::wstring& folder);
  bool RunUpgrade(const TUpdateOffer& offer, bool extension, const std::wstring& folder);
  bool RunUpdater(const std::wstring& zipFile, const std::wstring& exeFile, const std::wstring& params,
                  const std::wstring& sha256);
  // From any thread or a progress callback: ends a running download.
  void Cancel();

 private:
  TUpdateSettings settings_;
  IUpdateUi& ui_;
  IUpdaterLauncher& launcher_;
  std::unique_ptr<HttpClient> http_;
};

}  // namespace kq
