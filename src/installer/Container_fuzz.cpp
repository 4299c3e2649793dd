// The container reader takes bytes from our own executable, but a damaged
// download must still only ever fail.
#include <cstddef>
#include <cstdint>

#include "installer/Container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t seen = 0;
  kq::setup::ReadContainer(std::string_view(reinterpret_cast<const char*>(data), size),
                           [&](kq::setup::ContainerEntry&& e) {
                             seen += e.data.size();
                             return true;
                           });
  return 0;
}
