/*
 * Answers questions about folders, files, shortcuts and the system through the Windows shell,
 * registry and security calls. The folder getters share ShellFolder, which turns a failed lookup
 * into an empty text, and differ in what they make of that. SelectFolder and ReadLnkFile open a
 * COM scope of their own, so callers need not have initialised COM. SelectFolder also works
 * through shared state: the visible flag, the two hooks and the start folder that its callback
 * reads. Failures come back as an empty text, a lone backslash, zero or false, depending on the
 * function.
 */
#include "core/SystemHelperShell.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "platform/TextCase.h"

namespace kq {

bool SelectFolderDialogIsVisible = false;
std::function<void()> SelectFolderShowing;
std::function<void()> SelectFolderClosed;

CSysFileUtilsHelper::CSysFileUtilsHelper() { LogWrite(L"CSysFileUtilsHelper.Create"); }
CSysFileUtilsHelper::~CSysFileUtilsHelper() { LogWrite(L"CSysFileUtilsHelper.Destroy"); }

namespace TSystemHelper {
namespace {

// Holds one COM reference and releases it at the end of the block. It has no copy handling, so a
// copy would release the same reference twice; the address of p is passed where a call returns an
// interface.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

// COM for the calling thread, for as long as the call needs it.
struct ComScope {
  // S_FALSE, given when COM is already running on the thread, counts as success and must be
  // balanced too. If the thread already uses another threading model the call fails, and the
  // destructor then leaves COM alone.
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~ComScope() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

// An empty text becomes a lone backslash, so callers that want to keep it empty must test first.
std::wstring WithBackslash(std::wstring s) {
  if (s.empty() || s.back() != L'\\') s += L'\\';
  return s;
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

// Kept outside SelectFolder's locals because the callback posts a bare pointer to this text, which
// the dialog reads later. It must not change while a picker is open.
std::wstring gPickerInitial;

int CALLBACK PickerCallback(HWND wnd, UINT msg, LPARAM, LPARAM) {
  if (msg == BFFM_INITIALIZED) {
    // The selection can be set only once the dialog exists, hence the wait for BFFM_INITIALIZED.
    // TRUE says that the pointer is a path text and not an item list.
    PostMessageW(wnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(gPickerInitial.c_str()));
  }
  return 0;
}

}  // namespace

std::wstring GetSpecialFolderPath(int csidl, bool productFolder) {
  std::wstring path = ShellFolder(csidl);
  // The product name is added only to a folder that was found; otherwise the result would be a
  // path on the root of the current drive.
  if (productFolder && !path.empty()) path += L"\\Corvalyn";
  return WithBackslash(path);
}

std::wstring GetMyDocsFolder() {
  const std::wstring p = ShellFolder(CSIDL_PERSONAL);
  return p.empty() ? p : WithBackslash(p);
}

std::wstring GetMyMusicFolder() {
  const std::wstring p = ShellFolder(CSIDL_MYMUSIC);
  // When Documents is missing as well, the result is empty, not a lone backslash.
  return p.empty() ? GetMyDocsFolder() : WithBackslash(p);
}

std::wstring GetMyPicturesFolder() {
  const std::wstring p = ShellFolder(CSIDL_MYPICTURES);
  return p.empty() ? GetMyDocsFolder() : WithBackslash(p);
}

std::wstring GetTempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH, path);
  // On success the count excludes the closing NUL; when the buffer is too small it is the size
  // needed, so anything above MAX_PATH means that path was not filled.
  return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(path, n);
}

std::wstring PickerInitialSelection(const std::wstring& folder) {
  // "D:\Films\" loses its backslash, but "C:\" has just three characters and keeps it, because
  // "C:" alone means the current folder of that drive.
  if (folder.size() > 3 && folder.back() == L'\\') return folder.substr(0, folder.size() - 1);
  return folder;
}

std::wstring SelectFolder(const std::wstring& initialFolder, HWND owner) {
  // The flag is set before the opening hook and cleared before the closing one, so each hook
  // already sees the new state.
  SelectFolderDialogIsVisible = true;
  if (SelectFolderShowing) SelectFolderShowing();
  ComScope com;
  gPickerInitial = PickerInitialSelection(initialFolder);
  const std::wstring title = LangStr(L"Forms.SelectFolder");
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = PickerCallback;
  std::wstring chosen;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH];
    if (SHGetPathFromIDListW(item, path)) chosen = path;
    // The item list belongs to the caller once the dialog returns it, so it is freed even when it
    // has no file-system path.
    CoTaskMemFree(item);
  }
  SelectFolderDialogIsVisible = false;
  if (SelectFolderClosed) SelectFolderClosed();
  return chosen;
}

uint64_t GetFileSize(const std::wstring& fileName) {
  // The size comes from the directory entry, without opening the file, so a file locked by another
  // program can be measured too. An empty file and an absent one both give 0.
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(fileName.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  // The cast must come before the shift, since a 32-bit value cannot be shifted by 32. For 5 GiB
  // the high part is 1 and the low part 0x40000000.
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring ReadLnkFile(const std::wstring& fileName) {
  const size_t dot = fileName.rfind(L'.');
  if (dot == std::wstring::npos || !SameTextAscii(fileName.substr(dot), L".LNK"))
    return L"GetLnkPath: NOT a shortuct by extension!";
  // Declared before the two pointers so that it is destroyed after them: the interfaces must be
  // released while COM is still running.
  ComScope com;
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.p))))
    return {};
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return {};
  wchar_t target[MAX_PATH] = L"";
  if (SUCCEEDED(file->Load(fileName.c_str(), STGM_READ))) {
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0))) target[0] = 0;
  }
  // When the file cannot be loaded the target is still empty, and the result is a lone backslash.
  return WithBackslash(target);
}

bool DeleteFileToRecycle(const std::wstring& fileName, HWND owner) {
  std::wstring from = fileName;
  from.push_back(L'\0');  // the list ends with two NULs
  SHFILEOPSTRUCTW op{};
  op.hwnd = owner;
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_ALLOWUNDO is what sends the file to the bin instead of erasing it. The other flags
  // suppress questions and error boxes, so the return value is the only sign of failure.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

bool IsUserAdmin() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &admins))
    return false;
  BOOL member = FALSE;
  // This asks whether the group is enabled in the current token, so an administrator running
  // without elevation gets false.
  if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
  FreeSid(admins);
  return member != FALSE;
}

bool IsWin8OrAbove() {
  // The real version: GetVersionEx is capped by the manifest.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof(v);
  const auto fn = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (!fn || fn(&v) != 0) return false;
  // Windows 8 is 6.2: 6.1 gives false, 6.2 and 10.0 give true.
  return v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion > 1);
}

bool IsMadVRInstalled() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{e1a8b82a-32ce-4b0d-be0d-aa68c772e423}\\InprocServer32", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  wchar_t value[MAX_PATH * 2] = L"";
  // A registry text may be stored without its closing NUL, so one character is held back for it.
  // At most 1038 of the 1040 bytes are filled, and the terminator then goes to index 519, the last
  // one.
  DWORD size = sizeof(value) - sizeof(wchar_t), type = 0;
  const LONG r = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  value[size / sizeof(wchar_t)] = 0;
  // A leftover registration is not enough; the file it names must still exist.
  const DWORD attrs = GetFileAttributesW(value);
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace TSystemHelper
}  // namespace kq
