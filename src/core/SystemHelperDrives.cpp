/*
 * Asks Windows what an optical drive holds and what a drive or network share is called.
 * GetCDROMType looks for a known start file first and reads the table of contents only when none
 * exists. NetworkVolume falls back to GetDriveVolume when the letter has no network connection.
 */
#include "core/SystemHelperDrives.h"

#include <windows.h>
#include <winioctl.h>
#include <winnetwk.h>

#include "platform/LateProc_win.h"
#include "platform/TextCase.h"

namespace kq::TSystemHelper {
namespace {

constexpr DWORD kReadToc = CTL_CODE(0x00000002 /*FILE_DEVICE_CD_ROM*/, 0, METHOD_BUFFERED, FILE_READ_ACCESS);

// Stops Windows from showing "insert a disk" dialogs while in scope, then puts the former mode
// back on each way out.
struct ErrorModeScope {
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  ~ErrorModeScope() { SetErrorMode(old); }
};

std::vector<std::wstring> ReadAudioTracks(const std::wstring& root) {
  std::wstring letter = root;
  const size_t colon = letter.find(L":\\");
  // Turns "D:\" into "D", from which the device path "\\.\D:" is built; opening a volume needs the
  // form without the trailing backslash.
  if (colon != std::wstring::npos) letter.erase(colon);
  const std::wstring device = L"\\\\.\\" + letter + L":";
  const HANDLE h = CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  // A 4-byte header and 100 entries of 8 bytes: 4 + 100 * 8 = 804.
  std::string toc(804, '\0');
  DWORD got = 0;
  const BOOL ok = DeviceIoControl(h, kReadToc, nullptr, 0, toc.data(), static_cast<DWORD>(toc.size()), &got, nullptr);
  CloseHandle(h);
  if (!ok) return {};
  return AudioTracksFromToc(toc, root);
}

}  // namespace

int32_t GetCDROMType(const std::wstring& root, std::vector<std::wstring>& list) {
  list.clear();
  ErrorModeScope quiet;
  switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_REMOVABLE:
      return kCdRemovable;
    case DRIVE_CDROM: {
      const std::wstring start = DiscStartFile(root);
      if (!start.empty()) {
        list.push_back(start);
        return kCdVideoDisc;
      }
      list = ReadAudioTracks(root);
      return list.empty() ? kCdNone : kCdAudioTracks;
    }
    default:
      return kCdNone;
  }
}

std::wstring GetDriveVolume(wchar_t letter) {
  ErrorModeScope quiet;
  const std::wstring root = std::wstring(1, letter) + L":\\";
  wchar_t label[MAX_PATH + 1] = L"";
  // The label is emptied on failure, so the result becomes "[]".
  if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) label[0] = 0;
  return DriveVolumeText(letter, label);
}

std::wstring NetworkVolume(wchar_t letter) {
  const std::wstring local = std::wstring(1, UpperCase(letter)) + L":";
  wchar_t remote[261] = L"";
  DWORD size = 261;
  // Looked up once, at run time; when the function is not found, the drive's label is used
  // instead.
  static const auto connection = LateProc<decltype(&WNetGetConnectionW)>(L"mpr.dll", "WNetGetConnectionW");
  if (connection && connection(local.c_str(), remote, &size) == NO_ERROR) {
    const std::wstring share(remote);
    // The case of the letter decides the case of the share, though the query itself uses the
    // upper-case letter.
    return UpperCase(letter) == letter ? UpperCase(share) : LowerCase(share);
  }
  return GetDriveVolume(letter);
}

}  // namespace kq::TSystemHelper
