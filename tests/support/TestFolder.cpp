/*
 * Gives a test its own directory on disk, fills it and deletes it again with the object. Every
 * name is joined to a path that already ends in a backslash, so the pieces are simply appended.
 * The portable variant copies the programs from the directory of the running test, and a failed
 * copy or write throws, so a test does not go on with a half-filled folder. Two helpers turn
 * UTF-16LE bytes into text and back.
 */
#include "support/TestFolder.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kq::test {
namespace {

// `dir` must end with a backslash: the search pattern and each found name are appended to it
// directly.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full + L"\\");
      } else {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // Works only on an empty directory, hence after the contents are gone and the search handle is
  // closed.
  RemoveDirectoryW(dir.c_str());
}

void CopyOrThrow(const std::wstring& from, const std::wstring& to) {
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
    throw std::runtime_error("cannot copy a program into the test folder");
}

}  // namespace

TestFolder::TestFolder() {
  static std::atomic<unsigned> counter{0};
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  for (;;) {
    // A name left by an earlier process with the same id moves the counter on: if kqtest-1234-0
    // exists, kqtest-1234-1 is tried. An error other than that one ends the loop by throwing.
    path_ = std::wstring(tmp) + L"kqtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++) + L"\\";
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("cannot create a test folder");
  }
}

TestFolder::~TestFolder() { RemoveTree(path_); }

void TestFolder::WriteFile(const std::wstring& name, const std::string& bytes) const {
  HANDLE h = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a test file");
  DWORD written = 0;
  const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  if (!ok || written != bytes.size()) throw std::runtime_error("short write of a test file");
}

bool TestFolder::Exists(const std::wstring& name) const {
  return GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring BuildFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  // Keeps the last separator: "C:\b\t.exe" gives "C:\b\".
  return s.substr(0, s.find_last_of(L"\\/") + 1);
}

PortablePlayerFolder::PortablePlayerFolder() {
  const std::wstring build = BuildFolder();
  CopyOrThrow(build + L"KQ.exe", Exe());
  CopyOrThrow(build + L"ZUVuverevu.dll", File(L"ZUVuverevu.dll"));
  CopyOrThrow(build + L"KQAudioSource.dll", File(L"KQAudioSource.dll"));
  CopyOrThrow(build + L"rollhook.dll", File(L"rollhook.dll"));
  CreateDirectoryW(File(L"Langs").c_str(), nullptr);
  CopyOrThrow(build + L"Langs\\English.txt", File(L"Langs\\English.txt"));
  WriteFile(L"KQ.portable", "");
}

void PortablePlayerFolder::AddOpenSsl() const {
  const std::wstring build = BuildFolder();
  for (const wchar_t* dll : {L"libcrypto-3-x64.dll", L"libssl-3-x64.dll"}) CopyOrThrow(build + dll, File(dll));
}

std::wstring ReadUtf16File(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return {};
  // The two mark bytes are skipped without a look at their value, and an odd last byte is dropped:
  // 7 bytes give (7 - 2) / 2 = 2 characters.
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  // The casts to unsigned char matter: a signed byte E9 would widen to a negative number and spoil
  // the high half.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                   (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  return text;
}

std::string Utf16FileBytes(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    // Low byte first: 0x0416 is written as 16 04.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

}  // namespace kq::test
