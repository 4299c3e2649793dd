#pragma once
// The player's per-user data folder (%LOCALAPPDATA%\Corvalyn) in the prefix
// the tests run in, which is also the one `./kq run` uses. A test whose
// player keeps its data there holds one of these: the folder the user had is
// put aside, the test starts as a new user would, and at the end whatever
// the test left goes and the user's folder comes back as it was. A folder
// still put aside by a test that was cut off is given back first.
// Tests that hold one take `LOCK player` or `SERIAL`: there is one folder.
#include <string>

namespace kq::test {

class UserDataFolder {
 public:
  UserDataFolder();
  ~UserDataFolder();
  UserDataFolder(const UserDataFolder&) = delete;
  UserDataFolder& operator=(const UserDataFolder&) = delete;

  // Ends with a backslash; the folder exists (empty) when the test starts.
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + name; }
  bool Exists(const std::wstring& name) const;

 private:
  std::wstring path_, aside_;
  bool hadFolder_ = false;
};

}  // namespace kq::test
