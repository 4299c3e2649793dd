/*
 * Downloads the updater archive, checks and unpacks it, and starts the program inside with
 * elevated rights. Control runs in one line from LoadInstaller through RunUpgrade to RunUpdater,
 * and a failing step returns false so that the later ones do not run. The archive travels between
 * the steps as a file on disk, while the expected SHA-256 comes from the offer. One HttpClient,
 * owned by the object, serves the download and also receives Cancel. The user interface and the
 * launch go through interfaces given to the constructor by reference, so both must outlive the
 * object.
 */
#include "core/SelfUpdate.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "platform/net/HttpClient.h"

namespace kq {

const wchar_t kDefaultUpdateUrl[] = L"https://update.corvalyn.com";
const wchar_t kDefaultCaBundle[] = L"cacert.pem";

namespace {

class ShellLauncher final : public IUpdaterLauncher {
 public:
  // The "RunAs" verb asks Windows for elevation. The HINSTANCE returned is no real handle but a
  // status number, hence the cast to int; values above 32 mean success.
  int StartElevated(const std::wstring& exe, const std::wstring& params) override {
    const HINSTANCE r = ShellExecuteW(nullptr, L"RunAs", exe.c_str(), params.c_str(), nullptr, SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<intptr_t>(r));
  }
};

// The system allocates the text, so it is copied and then released with LocalFree, which accepts
// null when the call failed. Line breaks at the end are cut to keep the log entry on one line; an
// unknown code gives an empty string.
std::wstring SystemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring s = n && text ? std::wstring(text, n) : std::wstring();
  LocalFree(text);
  while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r')) s.pop_back();
  return s;
}

}  // namespace

IUpdaterLauncher& SystemUpdaterLauncher() {
  static ShellLauncher launcher;
  return launcher;
}

// An empty preference counts as unset and gets the built-in default. A bundle path with neither a
// colon nor a leading double backslash is taken as relative to the program folder, which includes
// the default "cacert.pem".
TUpdateSettings ReadUpdateSettings(CXMLPrefs& prefs, const std::wstring& programFolder) {
  TUpdateSettings s;
  s.ProgramFolder = programFolder;
  s.BaseUrl = prefs.ReadString(L"Core.UpdateURL");
  if (s.BaseUrl.empty()) s.BaseUrl = kDefaultUpdateUrl;
  s.CaBundle = prefs.ReadString(L"Core.CABundle");
  if (s.CaBundle.empty()) s.CaBundle = kDefaultCaBundle;
  if (s.CaBundle.find(L':') == std::wstring::npos && s.CaBundle.rfind(L"\\\\", 0) != 0)
    s.CaBundle = JoinPath(programFolder, s.CaBundle);
  return s;
}

std::wstring UpdateDownloadFolder() {
  return TSystemHelper::GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, true) + L"DIduduvuz";
}

TSelfUpdate::TSelfUpdate(TUpdateSettings settings, IUpdateUi& ui, IUpdaterLauncher& launcher)
    : settings_(std::move(settings)), ui_(ui), launcher_(launcher), http_(std::make_unique<HttpClient>()) {}

// Defined where HttpClient is a complete type, which unique_ptr needs in order to delete it.
TSelfUpdate::~TSelfUpdate() = default;

// Acts on the same client that LoadInstaller waits on; the download then ends with
// HttpError::Cancelled, which is logged but shows no error box.
void TSelfUpdate::Cancel() { http_->Cancel(); }

bool TSelfUpdate::LoadInstaller(const TUpdateOffer& offer, bool extension, const std::wstring& folder) {
  LogWrite(L"Core.LoadInstaller:");
  std::wstring base = settings_.BaseUrl;
  while (!base.empty() && base.back() == L'/') base.pop_back();
  // Trailing slashes were removed above, so a base address entered with or without them gives the
  // same single slash here.
  const std::wstring url = base + L"/DIduduvuz.zip";
  const std::wstring zipFile = folder + L"\\DIduduvuz.zip";

  HttpClient& http = *http_;
  // The client is kept between calls, so options and events start from their defaults again and
  // nothing from an earlier download remains.
  http.options = HttpOptions{};
  http.options.connectTimeoutMs = 10000;
  http.options.readTimeoutMs = 15000;
  http.options.followRedirects = true;
  http.options.pumpMessages = true;  // the wait box stays alive
  http.options.caBundle = settings_.CaBundle;
  http.events = HttpEvents{};
  http.events.onStatus = [](const std::wstring& text) { LogWrite(L"frUpdate.IdHTTP1Status:" + text); };
  // The callbacks hold this and stay in http_ after the call, which works because the object owns
  // the client.
  http.events.onWorkBegin = [this](int64_t total) { ui_.WorkBegin(total); };
  http.events.onWork = [this](int64_t received) { ui_.Work(received); };
  http.events.onWorkEnd = [this] { ui_.CloseWait(); };

  ui_.ShowDownloading(LangStr(L"AboutBox.Wait"));
  const HttpResponse r = http.Get(url);
  if (!r.Ok()) {
    // Two kinds of failure share this path: a transport error has a name and message, while an
    // answer with a bad status has error None and is described by its number and reason.
    const std::wstring why = r.error != HttpError::None
                                 ? std::wstring(HttpErrorName(r.error)) + L" with message " + r.message
                                 : L"HTTP " + std::to_wstring(r.status) + L" with message " + Utf8ToUtf16(r.reason);
    LogWrite(L"Core.LoadInstaller:" + why);
    // onWorkEnd may have closed the box already, so CloseWait has to bear a second call.
    ui_.CloseWait();
    // A download the user stopped needs no error box.
    if (r.error != HttpError::Cancelled) ui_.ShowError(LangStr(L"Core.Alert.OpenError"));
    return false;
  }
  ForceDirectories(folder);
  // The archive is looked up again after writing, as the next step reads it from disk and not from
  // r.body. Its hash is not compared here but in RunUpdater.
  if (!WriteFileBytes(zipFile, r.body) || !FileExists(zipFile)) {
    const std::wstring text = L"Update error !\r\nFile \"" + zipFile + L"\" not found";
    LogWrite(L"Core.LoadInstaller:" + text);
    ui_.ShowError(text);
    return false;
  }
  LogWrite(L"Core.LoadInstaller: file DIduduvuz.zip loaded");
  return RunUpgrade(offer, extension, folder);
}

bool TSelfUpdate::RunUpgrade(const TUpdateOffer& offer, bool extension, const std::wstring& folder) {
  LogWrite(L"Core.RunUpgrade:");
  std::wstring label = LangStr(L"AboutBox.Unpacking");
  // The bare key in angle brackets counts as a missing translation and is replaced by a plain
  // English word.
  if (label == L"<AboutBox.Unpacking>") label = L"Unpacking";
  ui_.ShowUnpacking(label);
  const std::wstring params = UpdaterParams(settings_.ProgramFolder, offer.Version, offer.Build, extension);
  const bool started =
      RunUpdater(folder + L"\\DIduduvuz.zip", folder + L"\\KQ_upd.exe", params, offer.ArchiveSha256);
  // Reached after success and failure alike, so the unpacking box does not stay behind.
  ui_.CloseWait();
  return started;
}

bool TSelfUpdate::RunUpdater(const std::wstring& zipFile, const std::wstring& exeFile, const std::wstring& params,
                             const std::wstring& sha256) {
  LogWrite(L"Core.RunUpdater:" + zipFile + L" " + exeFile + L" " + params);
  // Unpacking goes into the archive's folder, but the launch uses exeFile as given. Both paths
  // must therefore name the same folder, as RunUpgrade's do.
  const std::wstring folder = zipFile.substr(0, zipFile.find_last_of(L'\\'));
  const std::wstring exeName = exeFile.substr(exeFile.find_last_of(L'\\') + 1);
  const UpdaterArchiveError e = VerifyAndExtractUpdater(zipFile, sha256, folder, exeName);
  // Any result but None ends here, before the launch. The precise reason goes to the log, while
  // the user sees a general message.
  if (e != UpdaterArchiveError::None) {
    LogWrite(L"Core.RunUpdater:refused, " + std::wstring(UpdaterArchiveErrorText(e)));
    ui_.ShowError(LangStr(L"Error.RenderError"));
    return false;
  }
  // Clears an older error code, so the line logged after the launch does not report a failure from
  // an earlier call.
  SetLastError(0);
  const int result = launcher_.StartElevated(exeFile, params);
  LogWrite(L"Core.RunUpdater:(GetLastError)" + SystemErrorText(GetLastError()));
  LogWrite(ShellResultLine(result));
  // ShellExecuteW's rule: 33 and up means started, while 5, access denied, counts as failure. True
  // says that the updater was started, not that it has finished.
  return result > 32;
}

}  // namespace kq
