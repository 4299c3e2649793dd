#pragma once
// A fresh temporary folder for one test, removed with everything in it.
#include <string>

namespace kq::test {

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Ends with a backslash.
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + name; }

  void WriteFile(const std::wstring& name, const std::string& bytes) const;
  bool Exists(const std::wstring& name) const;

 private:
  std::wstring path_;
};

// The folder of the running test program; our programs are built beside it.
std::wstring BuildFolder();

// The text of a UTF-16LE file after its byte-order mark, such as the player's
// log; empty when the file cannot be read.
std::wstring ReadUtf16File(const std::wstring& path);
// The bytes of such a file, mark included: the player's own lists are UTF-16LE.
std::string Utf16FileBytes(const std::wstring& text);

// A program folder holding a copy of KQ.exe, the renderer and tray-hook libraries and the
// English language file, with the portable marker, so the player keeps its
// preferences and log inside it.
class PortablePlayerFolder : public TestFolder {
 public:
  PortablePlayerFolder();
  std::wstring Exe() const { return File(L"KQ.exe"); }
  // The OpenSSL libraries the program ships with (hashes, secure connections).
  void AddOpenSsl() const;
};

}  // namespace kq::test
