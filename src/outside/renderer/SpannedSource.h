#pragma once
// A title kept in several files (a DVD's VTS_nn_1.VOB, VTS_nn_2.VOB, ...)
// played as the one stream they hold: a source filter that reads the files
// in order as one file the splitter pulls from.
#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

namespace kq {

// Adds the source over parts and renders its streams; fails when a part
// cannot be opened or nothing can play the stream.
HRESULT RenderSpannedFiles(IGraphBuilder* graph, const std::vector<std::wstring>& parts);

}  // namespace kq
