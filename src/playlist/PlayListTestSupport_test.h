#pragma once
// Shared by the playlist tests: the committed fixtures, a scratch folder
// with files, and a host that records what the playlist asked of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "playlist/PlayList.h"

namespace kq::test {

inline const std::string& Fixture(const std::string& name) {
  static const std::map<std::string, std::string> files = {
#include "PlaylistFixtures.inc"
  };
  return files.at(name);
}

// Creates a file (and its folders) below the scratch folder; rel uses "\".
inline std::wstring Put(const ScratchFolder& dir, const std::wstring& rel, const std::string& bytes = "x") {
  const std::wstring path = dir / rel;
  std::filesystem::create_directories(FsPath(path).parent_path());
  EXPECT_TRUE(WriteFileBytes(HostPath(path), bytes));
  return path;
}

class RecordingHost : public TPlayListHost {
 public:
  std::wstring loaded;
  bool grid = true;
  int32_t sel = -1;
  std::vector<std::wstring> osd, subtitles;
  std::map<std::wstring, std::string> web;  // address -> body
  int64_t position = 0;

  std::wstring LoadedFileName() override { return loaded; }
  bool GridExists() override { return grid; }
  int32_t GetSelIndex() override { return sel; }
  void SetSelIndex(int32_t i) override { sel = i; }
  void ShowOSD(const std::wstring& t) override { osd.push_back(t); }
  void LoadExternalSubtitle(const std::wstring& s) override { subtitles.push_back(s); }
  int64_t PlaybackPosition() override { return position; }
  int32_t lang = 0x19;  // Russian
  int32_t LanguageId() override { return lang; }
  bool Download(const std::wstring& url, std::string& out) override {
    auto it = web.find(url);
    if (it == web.end()) return false;
    out = it->second;
    return true;
  }
};

// How many captured log lines end with the text (lines carry the log's indent).
inline size_t Logged(const LogCapture& log, const std::wstring& text) {
  size_t n = 0;
  for (const auto& l : log.lines) n += l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
  return n;
}

inline std::vector<std::wstring> Paths(const TPlayList& pl) {
  std::vector<std::wstring> out;
  for (int32_t i = 0; i < pl.Count(); ++i) out.push_back(pl.Entries.At(i)->PathFileName);
  return out;
}

inline std::vector<std::wstring> Titles(const TPlayList& pl) {
  std::vector<std::wstring> out;
  for (int32_t i = 0; i < pl.Count(); ++i) out.push_back(pl.Entries.At(i)->Title);
  return out;
}

}  // namespace kq::test
