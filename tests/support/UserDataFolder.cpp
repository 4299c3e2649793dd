/*
 * Swaps the per-user data folder for an empty one while an object lives, by renaming the real
 * folder to a fixed sibling name. That sibling doubles as the record of an interrupted run, so the
 * constructor looks for it before anything else.
 */
#include "support/UserDataFolder.h"

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <stdexcept>

namespace kq::test {
namespace {

namespace fs = std::filesystem;

std::wstring LocalAppData() {
  PWSTR raw = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &raw)) && raw) out = raw;
  CoTaskMemFree(raw);
  if (out.empty()) throw std::runtime_error("no per-user application data folder");
  return out + L"\\";
}

}  // namespace

UserDataFolder::UserDataFolder()
    : path_(LocalAppData() + L"Corvalyn\\"), aside_(LocalAppData() + L"Corvalyn.kq-test-aside") {
  std::error_code ec;
  const fs::path folder(path_), aside(aside_);
  if (fs::exists(aside, ec)) {
    // The user's folder, put aside by a test that never gave it back.
    fs::remove_all(folder, ec);
    // The target has to be gone first, since a directory cannot be renamed onto one that has
    // contents.
    fs::rename(aside, folder, ec);
    if (ec) throw std::runtime_error("cannot give back the per-user folder a cut-off test put aside");
  }
  hadFolder_ = fs::exists(folder, ec);
  if (hadFolder_) {
    fs::rename(folder, aside, ec);
    if (ec) throw std::runtime_error("cannot put the per-user folder aside");
  }
  fs::create_directories(folder, ec);
}

UserDataFolder::~UserDataFolder() {
  // Errors go into a code rather than an exception, which must not leave a destructor.
  std::error_code ec;
  fs::remove_all(fs::path(path_), ec);
  if (hadFolder_) fs::rename(fs::path(aside_), fs::path(path_), ec);
}

bool UserDataFolder::Exists(const std::wstring& name) const {
  return GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace kq::test
