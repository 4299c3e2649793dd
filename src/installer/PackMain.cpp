// Build-time tool (runs on the build host): writes an installer container.
//   kq_setup_pack OUT.zqnins FILE...
// Each file goes in under its own name, relative path "\\" + name.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "installer/Container.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT FILE...\n", argv[0]);
    return 2;
  }
  // The packing time follows SOURCE_DATE_EPOCH when set, for repeatable builds.
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = static_cast<std::time_t>(std::atoll(epoch));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M", std::gmtime(&now));
  std::vector<kq::setup::ContainerEntry> entries;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    kq::setup::ContainerEntry e;
    std::string path = argv[i];
    const size_t slash = path.find_last_of("/\\");
    e.name = slash == std::string::npos ? path : path.substr(slash + 1);
    e.path = "\\" + e.name;
    e.packTime = stamp;
    e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    entries.push_back(std::move(e));
  }
  const std::string bytes = kq::setup::WriteContainer(entries, 9);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
