// Build-time tool (runs on the build host): writes an installer container.
//   kq_setup_pack OUT.zqnins FILE...
// Each file goes in under its own name, relative path "\\" + name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/Container.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT FILE...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  std::vector<std::string> dirs;
  for (int i = 2; i < argc; ++i) {
    files.emplace_back(argv[i]);
    dirs.push_back("\\" + files.back().filename().string());
  }
  kq::setup::TZlibMultiple zip;
  if (!zip.CompressFiles(files, dirs, kq::setup::TCompLevel::clMax, argv[1])) {
    std::fprintf(stderr, "cannot pack %s\n", argv[1]);
    return 1;
  }
  return 0;
}
