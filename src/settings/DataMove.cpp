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
  if (!fs::is_regular_file(fs::path(path), ec)) return false;  // files only, never a folder in the way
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
  // The settings go first: when they cannot move, nothing else does either,
  // and the mode stays as it was.
  const std::wstring xml = L"KQ.xml";
  if (files.Exists(m.From + xml)) {
    if ((m.SavePrefs && !m.SavePrefs()) || !MoveOne(files, m.From + xml, m.To + xml)) {
      r.Failed.push_back(xml);
      return r;
    }
    r.Moved.push_back(xml);
    files.CreateEmpty(m.From + L"KQ_xml_to_del.txt");
  }
  for (const std::wstring& name : DataFileNames()) {
    if (name == xml || !files.Exists(m.From + name)) continue;
    if (MoveOne(files, m.From + name, m.To + name)) r.Moved.push_back(name);
    else r.Failed.push_back(name);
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
  r.Switched = true;
  if (m.ToPortable) files.CreateEmpty(m.ProgramFolder + L"KQ.portable");
  else files.Delete(m.ProgramFolder + L"KQ.portable");
  return r;
}

}  // namespace kq
