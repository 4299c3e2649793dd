// Any bytes read as any station file kind without a crash; every station
// read has an address, and a ".kqpl" list written from the records reads
// back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "online/StationFiles.h"
#include "platform/StringList.h"

namespace {

const wchar_t* const kFiles[] = {L"a.kqpl", L"a.kqtab", L"a.kqu", L"a.aimppl", L"a.rsd", L"a.bin"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const wchar_t* file = kFiles[data[0] % 6];
  kq::StringList list;
  list.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const kq::TStations read = kq::ReadStationLines(kq::StationKindOf(file), list.Items(), file);
  for (const auto& s : read) {
    if (s.id.find(L"://") == std::wstring::npos) abort();
  }
  kq::TStations merged;
  kq::MergeStations(merged, read, false, nullptr);
  kq::StringList written;
  written.SetText(kq::CustomListText(merged));
  const kq::TStations back = kq::ReadStationLines(kq::StationFileKind::Kqpl, written.Items(), L"b.kqpl");
  if (back.size() != merged.size()) abort();
  for (size_t i = 0; i < back.size(); ++i) {
    if (kq::KqplLine(back[i]) != kq::KqplLine(merged[i])) abort();
  }
  return 0;
}
