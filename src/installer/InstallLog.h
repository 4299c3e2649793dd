#pragma once
// The installer's log "KQ_Ins.log": UTF-8 lines, appended, never truncated.
// It lives in the private work folder and moves to the install folder once
// the files are there, so no fixed name in the shared temporary folder is
// ever written. Platform-free.
#include <string>
#include <string_view>

namespace kq::setup {

class InstallLog {
 public:
  // The file to append to; lines written before a file was set are kept and
  // go into the first file set.
  void SetFile(const std::wstring& path);
  // Appends what the current file holds to `path`, then continues there.
  void MoveTo(const std::wstring& path);
  const std::wstring& File() const { return file_; }
  void Write(std::wstring_view text, bool withTime = true);
  void Header(std::wstring_view version);

 private:
  void Append(const std::string& utf8);
  std::wstring file_;
  std::string pending_;
};

}  // namespace kq::setup
