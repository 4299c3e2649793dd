#pragma once
// Whether files exist, answered from one listing per folder for the length
// of one read: a list of 100,000 relative lines asks for every line (and for
// the bare name beside the list), and one file system call per name costs
// about a tenth of a millisecond under Wine. A folder whose parent's listing
// lacks it is not listed at all.
#include <string>
#include <unordered_map>

namespace kq {

class TKnownFiles {
 public:
  // `path`: a full program path ("C:\dir\name"); false for a folder.
  bool Exists(const std::wstring& path);

 private:
  // Lower-case names in a folder, each with whether it is a folder.
  using TNames = std::unordered_map<std::wstring, bool>;
  const TNames& Names(const std::wstring& folder);
  std::unordered_map<std::wstring, TNames> folders_;  // by lower-case folder
};

}  // namespace kq
