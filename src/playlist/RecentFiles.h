#pragma once
// The recent-files list: the media files opened last, oldest first, kept in
// "MH.txt" of the preferences folder in the encoding it was read in.
#include <string>

#include "platform/StringList.h"

namespace kq {

class CXMLPrefs;

class TRecentFiles {
 public:
  // prefsDir ends with a backslash. The settings are read on every use.
  TRecentFiles(CXMLPrefs& prefs, std::wstring prefsDir) : prefs_(prefs), prefsDir_(std::move(prefsDir)) {}

  StringList MH;

  std::wstring FileName() const { return prefsDir_ + L"MH.txt"; }
  // A missing file leaves the list as it is.
  void LoadMH();
  void AddToMH(std::wstring path);
  void SaveMH();

 private:
  // "MediaHistory.Max" as the 8-bit number the list positions use; 0: no limit.
  int Max();
  void TrimToMax();

  CXMLPrefs& prefs_;
  std::wstring prefsDir_;
};

}  // namespace kq
