#pragma once
// The renderer library's entry-point table: one field per export, named as
// the export without "Lib_" (seven differ, see the export list), empty when
// the library lacks that export.
#include <windows.h>

#include "outside/renderer/RendererInterface.h"

namespace kq {

class TGraphBuilder {
 public:
  // Looks every export up by name; a null module leaves every field empty.
  explicit TGraphBuilder(HMODULE module);

#define KQ_GRAPH_BUILDER_FIELD(field, name) PFN_##name field = nullptr;
  KQ_RENDERER_EXPORTS(KQ_GRAPH_BUILDER_FIELD)
#undef KQ_GRAPH_BUILDER_FIELD
};

}  // namespace kq
