#pragma once
// A title kept in several files (a DVD's VTS_nn_1.VOB, VTS_nn_2.VOB, ...)
// played as the one stream they hold: a source filter that reads the files
// in order as one file the splitter pulls from.
#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

#include "outside/renderer/FileSpan.h"

namespace kq {

// Adds the source over parts and renders its streams; with runs only those
// bytes of the parts play (a title's cells). Fails when a part cannot be
// opened, a run lies outside them or nothing can play the stream.
HRESULT RenderSpannedFiles(IGraphBuilder* graph, const std::vector<std::wstring>& parts,
                           const std::vector<SpanRun>& runs = {});

}  // namespace kq
