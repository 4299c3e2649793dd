/*
 * Fills the entry-point table by looking up each listed export by name; an export the module lacks
 * leaves its field null.
 */
#include "playback/GraphBuilder.h"

#include <windows.h>

namespace kq {

TGraphBuilder::TGraphBuilder(void* module) {
  if (!module) return;
  const HMODULE handle = static_cast<HMODULE>(module);
#define KQ_BIND(field, name) \
  field = reinterpret_cast<PFN_##name>(reinterpret_cast<void*>(GetProcAddress(handle, #name)));
  KQ_RENDERER_EXPORTS(KQ_BIND)
#undef KQ_BIND
}

}  // namespace kq
