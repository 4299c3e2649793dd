// Any bytes parse as a directory listing without a crash; every station
// taken is a web stream with bounded texts and a bit rate inside the window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/StringHelpers.h"
#include "online/IcecastDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kq::TDirectoryFilter filter;
  kq::TBlackLists bl;
  bl.names = {L"x"};
  bl.Prepare();
  filter.blackLists = &bl;
  kq::TDirectoryParse out;
  if (!kq::ParseDirectoryBytes(std::string(reinterpret_cast<const char*>(data), size), 0x19, filter, out)) return 0;
  for (const auto& s : out.stations) {
    if (kq::FindNoCaseAscii(s.id, L"http://") != 0 && kq::FindNoCaseAscii(s.id, L"https://") != 0) abort();
    if (s.name.size() > kq::kMaxStationText || s.ct.size() > kq::kMaxStationText) abort();
    if (s.br < filter.minBitrate || s.br > filter.maxBitrate) abort();
  }
  return 0;
}
