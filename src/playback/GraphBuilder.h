#pragma once
// The renderer library's entry-point table: one field per export, named as
// the export without "Lib_" (seven differ, see the export list), empty when
// the library lacks that export.
#include "outside/renderer/RendererInterface.h"

namespace kq {

class TGraphBuilder {
 public:
  TGraphBuilder() = default;  // every field empty
  // Looks every export of the loaded module (an HMODULE) up by name; a null
  // module leaves every field empty. Windows build only.
  explicit TGraphBuilder(void* module);

#define KQ_GRAPH_BUILDER_FIELD(field, name) PFN_##name field = nullptr;
  KQ_RENDERER_EXPORTS(KQ_GRAPH_BUILDER_FIELD)
#undef KQ_GRAPH_BUILDER_FIELD
};

}  // namespace kq
