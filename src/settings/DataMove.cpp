#include "settings/DataMove.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kq {

namespace fs = std::filesystem;

bool TDiskDataFiles::Exists(const std::wstring& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

bool TDiskDataFiles::Copy(const std::wstring& from, const std::wstring& to) {
  std::error_code ec;
  return fs::copy_file(fs::path(from), fs::path(to), fs::copy_options::overwrite_existing, ec) && !ec;
}

bool TDiskDataFiles::SameContent(const std::wstring& a, const std::wstring& b) {
  std::ifstream fa(fs::path(a), std::ios::binary), fb(fs::path(b), std::ios::binary);
  if (!fa || !fb) return false;
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

bool TDiskDataFiles::Delete(const std::wstring& path) {
  std::error_code ec;
  return fs::remove(fs::path(path), ec) && !ec;
}

bool TDiskDataFiles::CreateEmpty(const std::wstring& path) {
  std::ofstream f(fs::path(path), std::ios::binary | std::ios::trunc);
  return static_cast<bool>(f);
}

const std::vector<std::wstring>& DataFileNames() {
  static const std::vector<std::wstring> names{L"KQ.favorites", L"KQ.kqp", L"KQ.log", L"KQ.xml",
                                               L"LP.txt",       L"mc.xml", L"MH.txt", L"ms.xml"};
  return names;
}

namespace {

// Copy, verify, delete. True when the new folder holds a verified copy (the
// original may survive when it is open, as the log is).
bool MoveOne(IDataFiles& files, const std::wstring& from, const std::wstring& to) {
  if (!files.Copy(from, to) || !files.SameContent(from, to)) {
    files.Delete(to);
    return false;
  }
  files.Delete(from);
  return true;
}

}  // namespace

TDataMoveResult MoveDataFiles(IDataFiles& files, const TDataMove& m) {
  TDataMoveResult r;
  bool settingsMoved = true;
  for (const std::wstring& name : DataFileNames()) {
    const std::wstring from = m.From + name, to = m.To + name;
    if (!files.Exists(from)) continue;
    const bool settings = name == L"KQ.xml";
    if (settings && m.SavePrefs && !m.SavePrefs()) {
      settingsMoved = false;
      r.Failed.push_back(name);
      continue;
    }
    if (!MoveOne(files, from, to)) {
      r.Failed.push_back(name);
      if (settings) settingsMoved = false;
      continue;
    }
    r.Moved.push_back(name);
    if (settings) files.CreateEmpty(m.From + L"KQ_xml_to_del.txt");
  }
  if (files.Exists(m.From + L"KQ.log")) {
    // The open log stays; the next start deletes it, a new one begins here.
    files.CreateEmpty(m.To + L"KQ.log");
    files.CreateEmpty(m.From + L"KQ_log_del.txt");
  }
  if (m.MoveVideoLog && files.Exists(m.From + L"KQ_video.log")) {
    if (MoveOne(files, m.From + L"KQ_video.log", m.To + L"KQ_video.log")) r.Moved.push_back(L"KQ_video.log");
    else r.Failed.push_back(L"KQ_video.log");
  }
  if (!settingsMoved) return r;
  r.Switched = true;
  if (m.ToPortable) files.CreateEmpty(m.ProgramFolder + L"KQ.portable");
  else files.Delete(m.ProgramFolder + L"KQ.portable");
  return r;
}

}  // namespace kq
