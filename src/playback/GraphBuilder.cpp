#include "playback/GraphBuilder.h"

namespace kq {

TGraphBuilder::TGraphBuilder(HMODULE module) {
  if (!module) return;
#define KQ_BIND(field, name) \
  field = reinterpret_cast<PFN_##name>(reinterpret_cast<void*>(GetProcAddress(module, #name)));
  KQ_RENDERER_EXPORTS(KQ_BIND)
#undef KQ_BIND
}

}  // namespace kq
