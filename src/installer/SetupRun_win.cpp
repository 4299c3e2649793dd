/*
 * Carries out a Windows installation driven by an install.ini that travels inside the installer as
 * a resource. PrepareSetup unpacks that container into a work folder and must succeed first,
 * because the texts, option boxes, shortcuts, associations and modules are read from the files it
 * loads. Install then checks the folder, closes a running player, unpacks the program, registers
 * it and embeds the updated install.ini in the uninstaller. Finish runs the modules and opens the
 * program, and CleanUp removes the work folder last. Failures set error and pass an exit code
 * through Fail, which also moves the log to a lasting place.
 */
#include "installer/SetupRun_win.h"

#include <windows.h>
#include <exdisp.h>
#include <knownfolders.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "core/XMLTree.h"
#include "installer/Container.h"
#include "installer/FileTypes_win.h"
#include "installer/InstallRegistry_win.h"
#include "installer/Payload_win.h"
#include "installer/WorkFolder_win.h"
#include "platform/Crypto.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/Resource.h"
#include "platform/TextFile.h"
#include "platform/net/OpenSsl.h"

namespace kq::setup {
namespace {

constexpr wchar_t kInfo[] = L"Information";

// Strips every trailing backslash, so "C:\Apps\\" becomes "C:\Apps" and a drive root "C:\" becomes
// "C:". Callers use it for directory checks and before joining a name that brings its own leading
// backslash.
std::wstring NoTrailingSlash(std::wstring s) {
  while (!s.empty() && s.back() == L'\\') s.pop_back();
  return s;
}

std::wstring GetLocalAppDataDir() {
  PWSTR p = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &p)) && p) out = p;
  // The shell allocates this string, and it has to be freed whether or not the call succeeded; a
  // null pointer is accepted.
  CoTaskMemFree(p);
  return out;
}

// Reads the elevation flag from the process token. A token that cannot be opened or queried counts
// as not elevated, which makes Open take the plain ShellExecuteW route.
bool Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION e{};
  DWORD n = 0;
  const bool ok = GetTokenInformation(token, TokenElevation, &e, sizeof e, &n) && e.TokenIsElevated;
  CloseHandle(token);
  return ok;
}

// Minimal owner for one COM reference, released when the scope ends. It has no reference counting
// of its own, so it must not be copied: both copies would release the same pointer.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  // Hands out the raw slot for an out parameter without releasing what it holds, so use it only
  // once per object, while it is still empty.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Starts the program through the desktop's own shell, so it runs with the
// user's ordinary rights rather than the installer's elevated ones.
bool OpenAsDesktopUser(const std::wstring& target) {
  // COM must already be initialised on the calling thread, otherwise this creation fails and the
  // caller falls back to ShellExecuteW.
  ComPtr<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                              reinterpret_cast<void**>(&windows))))
    return false;
  // An empty VARIANT stands for each optional argument, both in the window search and in the final
  // ShellExecute call.
  VARIANT none;
  VariantInit(&none);
  long hwnd = 0;
  ComPtr<IDispatch> desktop;
  ComPtr<IServiceProvider> provider;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folderView;
  ComPtr<IDispatch> app;
  ComPtr<IShellDispatch2> shell;
  // Walks from the desktop window to its browser, its active view, the view's background object
  // and finally the shell's Application object, each step needing the one before. The first test
  // compares with S_OK because S_FALSE, meaning no window was found, would pass SUCCEEDED.
  // SWFO_NEEDDISPATCH is what makes the search return the desktop's IDispatch.
  if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH, &desktop) != S_OK || !desktop ||
      FAILED(desktop->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider))) ||
      FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&browser))) ||
      FAILED(browser->QueryActiveShellView(&view)) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&background))) ||
      FAILED(background->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(&folderView))) ||
      FAILED(folderView->get_Application(&app)) ||
      FAILED(app->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(&shell))))
    return false;
  BSTR file = SysAllocString(target.c_str());
  VARIANT verb;
  VariantInit(&verb);
  verb.vt = VT_BSTR;
  verb.bstrVal = SysAllocString(L"open");
  const HRESULT hr = shell->ShellExecute(file, none, none, verb, none);
  // Clearing the variant frees the verb string it owns, while the file string is a bare BSTR and
  // needs its own SysFreeString.
  VariantClear(&verb);
  SysFreeString(file);
  return SUCCEEDED(hr);
}

// Takes a file path or a web address, since StartAppAndUrl passes both. ShellExecuteW handles the
// case where the installer is not elevated and the one where the desktop's shell could not be
// reached.
void Open(const std::wstring& target) {
  if (Elevated() && OpenAsDesktopUser(target)) return;
  ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

SetupRun::SetupRun(const SetupOptions& options) : options_(options) {
  log_.Header(kInstallerVersion);
}

SetupRun::~SetupRun() = default;

// Reads the [Information] section, and gives the fallback for as long as install.ini has not been
// loaded, so it can be called at any time.
std::wstring SetupRun::Info(const wchar_t* key, const wchar_t* fallback) const {
  return iniLoaded_ ? ini_.ReadString(kInfo, key, fallback) : std::wstring(fallback);
}

// Looks the number up in the section of the chosen language: with language_ at 3, Text(12) reads
// key "12" in [lang3]. If the file or the key is absent the number itself comes back, so a missing
// text shows up as "12" rather than as a blank.
std::wstring SetupRun::Text(int key) const {
  const std::wstring k = std::to_wstring(key);
  if (!langLoaded_) return k;
  return lang_.ReadString(L"lang" + std::to_wstring(language_), k, k);
}

void SetupRun::SetLanguage(int section) { language_ = section; }

void SetupRun::SelectDefaultLanguage() { SetLanguage(LanguageSectionFor(GetUserDefaultUILanguage())); }

// The Name value of the language section doubles as the base name of the licence file in the work
// folder. Without a language file the result is empty.
std::wstring SetupRun::LicenceFile() const {
  if (!langLoaded_) return {};
  return workDir_ + lang_.ReadString(L"lang" + std::to_wstring(language_), L"Name") + L".rtf";
}

// Sets up everything the other steps read. It returns false with error filled in when the work
// folder, the container or install.ini fails; a missing lang.txt is tolerated, because Text can
// fall back to key numbers.
bool SetupRun::PrepareSetup() {
  workDir_ = CreateWorkFolder();
  if (workDir_.empty()) {
    error = L"The work folder could not be created.";
    Fail(kExitWorkFolder);
    return false;
  }
  // The log gets a file as early as possible, so that the unpacking below is already recorded on
  // disk.
  log_.SetFile(workDir_ + L"KQ_Ins.log");
  log_.Write(L"Создание потока распаковки");
  // The 7z decoder is built in: there is no library to unpack.
  log_.Write(L"Поиск библиотеки распаковки...");
  log_.Write(L"Поиск Настроек");
  std::string_view container;
  const std::wstring zq = workDir_ + L"install.zqnins";
  if (FindResourceBytes(L"QNINS", L"INSTALL", container) && WriteFileBytes(zq, container))
    log_.Write(L"Настройки присутствуют, продолжаем");
  // Starts as an error on purpose: if the resource is missing or could not be written out, no
  // extraction runs and the check below still rejects the container.
  ContainerError e = ContainerError::Truncated;
  if (FileExists(zq)) {
    TZlibMultiple zip;
    // Changes only the read-only bit and keeps the other attributes. A path whose attributes
    // cannot be read is left alone, as the failure value has all bits set and must not be written
    // back.
    zip.events.setReadOnly = [](const std::wstring& path, bool ro) {
      const DWORD a = GetFileAttributesW(path.c_str());
      if (a != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(), ro ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~FILE_ATTRIBUTE_READONLY));
    };
    e = zip.ExtractFiles(zq, NoTrailingSlash(workDir_), true);
  }
  if (e != ContainerError::None) {
    error = L"Invalid archive, press \"Cancel\" to exit";
    log_.Write(L"Error: Invalid archive, press \"Cancel\" to exit! ");
    const std::string name = ContainerErrorName(e);
    log_.Write(L"Container: " + std::wstring(name.begin(), name.end()));
    Fail(kExitInvalidContainer);
    return false;
  }
  log_.Write(L"Извлекаем файлы параметров настройки");
  iniLoaded_ = ini_.LoadFromFile(workDir_ + L"install.ini");
  log_.Write(L"Создание компонента настроек");
  langLoaded_ = lang_.LoadFromFile(workDir_ + L"lang.txt");
  log_.Write(L"Загрузка Языкового файла! ");
  if (!iniLoaded_) {
    error = L"Invalid archive, press \"Cancel\" to exit";
    log_.Write(L"Error: Invalid archive, press \"Cancel\" to exit! ");
    Fail(kExitInvalidContainer);
    return false;
  }
  showDesktopBox = ini_.ReadBool(L"ShowMenu", L"vis_0", true);
  showStartBox = ini_.ReadBool(L"ShowMenu", L"vis_1", true);
  // This label is both the version sent with the reports and the one compared with the old
  // installation; AppVer 2.1 gives "v2.1", and a missing value gives "v0.0".
  label_ = L"v" + Info(L"AppVer", L"0.0");
  const std::wstring saved = ReadInstallPath();
  // An earlier folder is offered again only if it still exists; otherwise the default lies under
  // the user's local application data. Both are later joined directly with file names, so
  // installDir has to end in a backslash.
  if (!saved.empty() && DirectoryExists(NoTrailingSlash(saved))) {
    installDir = saved;
    log_.Write(L"Найдена папка установки KQ: " + saved);
  } else {
    installDir = GetLocalAppDataDir() + L"\\Corvalyn\\";
  }
  CreateAssocBoxes();
  CreateModuleBoxes();
  // Set only after every step has succeeded, because StartFirstReport does nothing without it.
  prepared_ = true;
  return true;
}

// Each value in the list section names another section that describes one entry, and only entries
// with NeedBox get a box.
void SetupRun::CreateBoxes(const wchar_t* list, bool modules) {
  for (const std::wstring& key : ini_.Keys(list)) {
    const std::wstring sec = ini_.ReadString(list, key);
    if (!ini_.ReadBool(sec, L"NeedBox", false)) continue;
    const int id = ini_.ReadInteger(sec, L"BoxID", 0);
    bool exists = false;
    // The first entry with a given BoxID creates the box, and later ones share it, even across the
    // two lists. Associations come first, so a module reusing an association's id adds no box and
    // its DefVal is ignored.
    for (const GeneratedBox& b : boxes) exists = exists || b.id == id;
    if (exists) continue;
    const int into = ini_.ReadInteger(sec, L"InTo", -1);
    // Only modules can go to the finish page: InTo=2 puts the box there, while 0 or a missing
    // value (-1) does not. One such box is enough to turn finishPage on.
    GeneratedBox b{id, ini_.ReadBool(sec, L"DefVal", false), modules && into != -1 && into != 0};
    finishPage = finishPage || b.onFinishPage;
    boxes.push_back(b);
  }
}

void SetupRun::CreateAssocBoxes() { CreateBoxes(L"Assoc", false); }
void SetupRun::CreateModuleBoxes() { CreateBoxes(L"Modules", true); }

// An id without a box counts as unchecked, so an entry that needs a box is skipped when none was
// created for it.
bool SetupRun::IsBoxChecked(int id) const {
  for (const GeneratedBox& b : boxes) {
    if (b.id == id) return b.checked;
  }
  return false;
}

void SetupRun::StartFirstReport() {
  if (!prepared_) return;
  // The TLS and hash libraries come from our own work folder, by full path.
  SetCryptoLibraryFolder(workDir_);
  LoadOpenSsl(workDir_);
  first_ = std::make_unique<TRequestThread>(
      ReportTarget{Info(L"ReportURL", L"https://update.corvalyn.com"), workDir_ + L"cacert.pem", label_},
      "runinstall");
}

// Asks the player to exit and looks again until its window is gone. Each round sends the command,
// waiting up to 2 seconds for an answer, then pauses about half a second (10 times 50 ms) while
// onIdle runs. Cancel and the time limit are tested once per round, so the limit can be overrun by
// roughly one round. Returns an exit code and leaves the call to Fail to Install.
int SetupRun::ClosePlayer() {
  log_.Write(L"Ищем запущенный процесс Corvalyn используя API (CorvalynFront)...");
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND h = FindWindowW(kPlayerWindowClass, nullptr);
    if (!h) break;
    if (cancel) {
      log_.Write(L"Установка программы прервана пользователем.");
      error = L"The installation was cancelled.";
      return kExitCancelled;
    }
    if (GetTickCount64() - start > options_.playerCloseTimeoutMs) {
      log_.Write(L"Проигрыватель не закрылся за " + std::to_wstring(options_.playerCloseTimeoutMs / 1000) + L" с.");
      error = L"The running player did not close.";
      return kExitPlayerRunning;
    }
    log_.Write(L"Найдено окно \"CorvalynFront\" HWND:" +
               std::to_wstring(reinterpret_cast<uintptr_t>(h)));
    // Bounded: a hung player must not hang the installer.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(h, kPlayerCommandMessage, kPlayerExitCommand, 0, SMTO_ABORTIFHUNG, 2000, &result);
    log_.Write(L"Передана команда закрытия: \"35272 (WM_APP + 2504)\" с кодом: \"453 (KQC_APPLICATION_EXIT)\"");
    for (int i = 0; i < 10 && !cancel; ++i) {
      if (onIdle) onIdle();
      Sleep(50);
    }
  }
  log_.Write(L"Процесс Corvalyn отсутствует.");
  return kExitOk;
}

int SetupRun::Install() {
  // Clears a cancel request left from an earlier attempt, so that Install can be run again.
  cancel = false;
  log_.Write(L"Начало установки !!!");
  // Checked before anything is touched: an unsuitable folder ends the run while the player is
  // still open and no file has been written.
  error = InstallFolderError(installDir);
  if (!error.empty()) {
    log_.Write(L"Папка установки не подходит: \"" + installDir + L"\"");
    return Fail(kExitInstallFolder);
  }
  // The action for the report: install, update or reinstall.
  const std::wstring previous = ReadInstallPath();
  const bool previousExists = !previous.empty() && DirectoryExists(NoTrailingSlash(previous));
  std::wstring oldText = L"v";
  if (previousExists) {
    log_.Write(L"Найдена предыдущая установка в " + previous);
    // The old version has to be read before unpacking, since the new files may go into this same
    // folder. Attributes that are absent are passed as null, to keep them distinct from empty
    // ones.
    if (FileExists(previous + L"KQ.xml")) {
      TXMLTree xml;
      if (xml.LoadFromFile(previous + L"KQ.xml") && xml.Root) {
        std::wstring v, b;
        const bool hv = xml.Root->IsAttrExists(L"version"), hb = xml.Root->IsAttrExists(L"build");
        if (hv) v = xml.Root->Attr(L"version");
        if (hb) b = xml.Root->Attr(L"build");
        oldText = OldVersionText(hv ? &v : nullptr, hb ? &b : nullptr);
      }
    }
    log_.Write(L"Найден клиент версии: " + oldText);
    log_.Write(L"Версия устанавливаемого клиента: " + label_);
  }
  action_ = InstallAction(previousExists, oldText, label_);
  // The player has to be gone before unpacking, because Windows does not let the program files of
  // a running process be overwritten.
  if (const int closed = ClosePlayer(); closed != kExitOk) return Fail(closed);

  log_.Write(L"Ищем файлы для установки...");
  std::string_view payload;
  if (FindResourceBytes(L"QNINS", L"FILES86", payload)) {
    log_.Write(L"нашли");
    log_.Write(L"Распаковываем в: " + installDir);
    log_.Write(L"Распаковываем файлы в: " + installDir);
    PayloadEvents ev;
    ev.onTotal = [&](uint64_t total) {
      if (onTotal) onTotal(total);
    };
    ev.onProgress = [&](uint64_t done) {
      if (onProgress) onProgress(done);
      // Returning false asks the unpacker to stop, so a cancel takes effect at the next progress
      // report.
      return !cancel.load();
    };
    PayloadResult r = ExtractArchive(payload, NoTrailingSlash(installDir), ev);
    if (r.error != PayloadError::None) {
      error = r.message;
      log_.Write(L"Ошибка распаковки: " + r.message);
      return Fail(r.error == PayloadError::Cancelled ? kExitCancelled : kExitPayload);
    }
    // Kept for the uninstaller: this list becomes the [x86] section written below.
    installed_ = std::move(r.files);
  } else {
    error = L"The installer holds no program files.";
    log_.Write(L"Error: FILES86 не найден");
    return Fail(kExitPayload);
  }
  canClose = true;
  // From here the log lives beside the installed program.
  log_.MoveTo(installDir + L"KQ_Ins.log");
  if (cancel) return Fail(kExitCancelled);

  if (previousExists) DeleteFileW((previous + L"ExportSet.ini").c_str());
  const bool entryOk = WriteUninstallEntry();
  CreateShortcuts();
  RegisterAssociations();
  // The second report carries the action worked out above. The narrowing copies character by
  // character, so action_ must stay plain ASCII.
  second_ = std::make_unique<TRequestThread>(
      ReportTarget{Info(L"ReportURL", L"https://update.corvalyn.com"), workDir_ + L"cacert.pem", label_},
      std::string(action_.begin(), action_.end()));
  ini_.WriteString(L"Uninstall", L"Path", installDir);
  // The uninstaller removes exactly these files.
  ini_.EraseSection(L"x86");
  // Keys are running numbers from 0, so three files give 0, 1 and 2. The section was erased first,
  // because leftovers with higher numbers would otherwise stay in the list.
  for (size_t i = 0; i < installed_.size(); ++i) ini_.WriteString(L"x86", std::to_wstring(i), installed_[i]);
  // Has to be saved before WriteUninstallerData, which reads install.ini back from the work folder
  // and embeds it.
  ini_.SaveToFile(workDir_ + L"install.ini");
  if (!WriteInstallPath(installDir)) log_.Write(L"Не удалость записать путь \"" + installDir + L"\" в реестр.");
  const bool dataOk = WriteUninstallerData();
  // Waits here because both threads belong to this object and may still be sending; first_ is null
  // if the first report was not started.
  WaitAndTerminateRequestThreads(first_.get(), second_.get(), log_, onIdle);
  if (!entryOk) {
    error = L"The uninstall entry could not be written.";
    log_.Write(L"Не удалось записать данные деинсталлятора в реестр.");
  }
  // The program files are in place by now, so a registration failure changes the exit code without
  // undoing anything. Shortcuts that failed, or an install path that could not be saved, are only
  // logged.
  return dataOk && entryOk ? kExitOk : kExitRegistration;
}

// Returns the message to show, or an empty string when the folder is acceptable. The Windows
// folder is handed over separately from the known folders, so CheckInstallFolder can treat the two
// groups differently.
std::wstring SetupRun::InstallFolderError(const std::wstring& dir) const {
  std::vector<std::wstring> trees, folders;
  wchar_t win[MAX_PATH];
  if (GetWindowsDirectoryW(win, MAX_PATH)) trees.push_back(win);
  for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramData,
                                  &FOLDERID_Profile, &FOLDERID_UserProfiles, &FOLDERID_Desktop, &FOLDERID_Documents,
                                  &FOLDERID_LocalAppData, &FOLDERID_RoamingAppData}) {
    PWSTR p = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(*id, 0, nullptr, &p)) && p) folders.push_back(p);
    CoTaskMemFree(p);
  }
  switch (CheckInstallFolder(dir, trees, folders)) {
    case FolderProblem::Empty: return L"Please choose the folder to install into.";
    case FolderProblem::Relative:
      return L"\"" + dir + L"\" is not a full folder path. Please choose a folder such as C:\\Program Files\\Corvalyn\\.";
    case FolderProblem::BadName: return L"\"" + dir + L"\" is not a valid folder name.";
    case FolderProblem::SystemFolder:
      return L"\"" + dir + L"\" is a folder of the system. Please choose a folder of its own, such as " +
             NoTrailingSlash(dir) + L"\\Corvalyn\\.";
    case FolderProblem::None: break;
  }
  // Only paths with a drive letter get this test: for "Q:\Apps\" it asks about "Q:\" and refuses
  // if no such drive exists. A network path has no colon in second place and passes by.
  if (dir.size() >= 2 && dir[1] == L':') {
    const std::wstring root = dir.substr(0, 2) + L"\\";
    const UINT type = GetDriveTypeW(root.c_str());
    if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return L"There is no drive " + dir.substr(0, 2) + L".";
  }
  return {};
}

// Expects error to be set already, logs it, and then appends the log's location to it, so call it
// once per failure. The log goes to the chosen folder, or the registered one if none is chosen,
// provided it exists; otherwise to a Corvalyn folder in local application data, created when
// needed. Returns the code unchanged so callers can write return Fail(code).
int SetupRun::Fail(int code) {
  std::wstring place = installDir.empty() ? ReadInstallPath() : installDir;
  if (place.empty() || !DirectoryExists(NoTrailingSlash(place))) {
    place = GetLocalAppDataDir() + L"\\Corvalyn\\";
    ForceDirPath(place);
  }
  log_.Write(L"Установка не удалась (код " + std::to_wstring(code) + L"): " + error);
  const std::wstring file = place + L"KQ_Ins.log";
  // Without a work folder the log has no file yet and is given one; otherwise the existing file is
  // moved out of the work folder before CleanUp deletes it.
  if (log_.File().empty()) log_.SetFile(file);
  else log_.MoveTo(file);
  error += L"\n\nThe log of this run is in " + file;
  return code;
}

bool SetupRun::WriteUninstallEntry() {
  const std::wstring unin = Info(L"UninName");
  // A setup without an uninstaller name has nothing to register, which counts as success.
  if (unin.empty()) return true;
  log_.Write(L"Добавление даных об деинсталере.");
  UninstallEntry e;
  e.appName = Info(L"AppName", L"QNINS");
  e.appVer = Info(L"AppVer");
  e.installDir = installDir;
  e.uninstaller = NormalizeSlashes(installDir + unin);
  e.aboutUrl = Info(L"OfURL", L"https://www.corvalyn.com");
  // The qualifier is needed: inside the class the bare name would find this method rather than the
  // free function that writes the entry.
  return setup::WriteUninstallEntry(e);
}

// InTo selects the place: 0 desktop, 1 quick launch, 2 SendTo, 3 start menu. Places 0 and 3 also
// depend on the user's choices, and any other or missing value skips the entry.
void SetupRun::CreateShortcuts() {
  log_.Write(L"----- Создание ярлыков. -----", false);
  const std::wstring startName = Info(L"StartName");
  for (const std::wstring& key : ini_.Keys(L"Shortcuts")) {
    const std::wstring sec = ini_.ReadString(L"Shortcuts", key);
    const std::wstring file = NormalizeSlashes(ini_.ReadString(sec, L"FileName"));
    const std::wstring name = ini_.ReadString(sec, L"Name");
    const int into = ini_.ReadInteger(sec, L"InTo", -1);
    const std::wstring target = NormalizeSlashes(installDir + file);
    const std::wstring base = ExtractFileName(target);
    // Quick launch and SendTo links are named after the file: "Player.exe" gives "Player". A name
    // without a dot is kept whole.
    const std::wstring stem = base.substr(0, base.find_last_of(L'.'));
    LinkPlace place;
    std::wstring link = name, sub, line;
    if (into == 0 && desktopLink) {
      place = LinkPlace::Desktop;
      line = L"Ярлык: на робочий стол для файла:  ";
    } else if (into == 1) {
      place = LinkPlace::QuickLaunch;
      link = stem;
      line = L"Ярлык: в быстрый запуск для файла:  ";
    } else if (into == 2) {
      place = LinkPlace::SendTo;
      link = stem;
      line = L"Ярлык: в SendTo для файла:  ";
    } else if (into == 3 && startMenuLink) {
      place = LinkPlace::StartMenuPrograms;
      sub = startName;
      line = L"Ярлык: в меню Пуск для файла:  ";
    } else {
      continue;
    }
    const std::wstring folder = LinkFolder(place);
    if (folder.empty()) continue;
    log_.Write(line + target + L" c именем: " + name + (into == 3 ? L" в папке:" + startName : L""));
    const std::wstring made = place == LinkPlace::Desktop ? CreateDesktopShortcut(target, L"", link)
                              : place == LinkPlace::StartMenuPrograms ? CreateProgramsShortcut(sub, target, L"", link)
                                                                       : CreateShortcut(target, place, L"", link);
    if (made.empty())
      log_.Write(L"Ярлык не создан: " + folder + (sub.empty() ? L"" : L"\\" + sub) + L"\\" + link + L".lnk");
  }
}

void SetupRun::RegisterAssociations() {
  log_.Write(L"----- Ассоциация с файлами ----- ", false);
  for (const std::wstring& key : ini_.Keys(L"Assoc")) {
    const std::wstring sec = ini_.ReadString(L"Assoc", key);
    // An entry without NeedBox is registered unconditionally; one with it follows its box.
    if (ini_.ReadBool(sec, L"NeedBox", false) && !IsBoxChecked(ini_.ReadInteger(sec, L"BoxID", 0))) continue;
    const std::wstring file = ini_.ReadString(sec, L"FileName");
    const std::wstring typeName = ini_.ReadString(sec, L"Name");
    // The folder loses its trailing backslash here, so FileName and IconName must begin with one.
    const std::wstring exePath = NoTrailingSlash(installDir) + file;
    const std::wstring iconPath = NoTrailingSlash(installDir) + ini_.ReadString(sec, L"IconName");
    const int iconIndex = ini_.ReadInteger(sec, L"IconNum", 0);
    const std::wstring appName = Info(L"AppName", L"KQ");
    for (const std::wstring& ext : SplitExtensions(ini_.ReadString(sec, L"Ext"))) {
      RegisterFileTypeArgs(ext, typeName, exePath, iconIndex, appName, L"", iconPath);
      log_.Write(L"Ассоциация: " + ext + L" как: " + typeName + L" c: " + file);
    }
  }
  // Sent once after all extensions, to make the shell drop its cached associations and icons.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  log_.Write(L"Релоад кеш иконок ...");
}

// Stores the file list and the two OpenSSL libraries as resources inside the installed
// uninstaller. No uninstaller name, or no such file on disk, counts as success. The first part
// that fails ends the loop, and parts added before it stay in the file.
bool SetupRun::WriteUninstallerData() {
  const std::wstring unin = Info(L"UninName");
  if (unin.empty()) return true;
  log_.Write(L"Создание информации для деинсталера:  " + unin);
  const std::wstring exe = NoTrailingSlash(installDir) + unin;
  if (!FileExists(exe)) return true;
  const std::pair<const wchar_t*, const wchar_t*> parts[] = {
      {L"LIST", L"install.ini"}, {L"LIBEAY", L"libcrypto-3-x64.dll"}, {L"LIBSSL", L"libssl-3-x64.dll"}};
  for (const auto& [name, file] : parts) {
    std::string bytes;
    if (!ReadFileBytes(workDir_ + file, bytes) || !AddFileAsResource(exe, L"UNIN", name, bytes)) {
      log_.Write(L"Ошибка записи данных деинсталлятора: " + std::wstring(name));
      error = L"The uninstaller data could not be written.";
      return false;
    }
  }
  return true;
}

// Runs the optional extras after installation, in the order of the [Modules] list. Files are taken
// relative to installDir, whereas OpenParam opens its Param value exactly as written.
void SetupRun::RunModules() {
  for (const std::wstring& key : ini_.Keys(L"Modules")) {
    const std::wstring sec = ini_.ReadString(L"Modules", key);
    if (ini_.ReadBool(sec, L"NeedBox", false) && !IsBoxChecked(ini_.ReadInteger(sec, L"BoxID", 0))) continue;
    const std::wstring target = installDir + ini_.ReadString(sec, L"FileName");
    switch (ModuleActionFor(ini_.ReadString(sec, L"Run"), options_.silent)) {
      case ModuleAction::Open: Open(target); break;
      case ModuleAction::Delete: DeleteFileW(target.c_str()); break;
      case ModuleAction::OpenDelete:
        Open(target);
        DeleteFileW(target.c_str());
        break;
      case ModuleAction::OpenParam: Open(ini_.ReadString(sec, L"Param")); break;
      case ModuleAction::None: break;
    }
  }
}

// Modules come first, so their work is started before the program opens. In a silent run they
// still go through ModuleActionFor, while StartAppAndUrl does nothing.
void SetupRun::Finish() {
  RunModules();
  StartAppAndUrl();
}

void SetupRun::StartAppAndUrl() {
  if (options_.silent) return;
  const std::wstring appRun = Info(L"AppRun");
  if (!appRun.empty()) Open(installDir + appRun);
  const std::wstring url = Info(L"OpenURL");
  if (!url.empty()) Open(url);
}

bool SetupRun::CleanUp() {
  log_.Write(L"Программа завершена.");
  // An empty workDir_ means PrepareSetup created no folder, so there is nothing to delete; the
  // test also keeps an empty path away from DeleteDirTree.
  return workDir_.empty() || DeleteDirTree(workDir_);
}

}  // namespace kq::setup
