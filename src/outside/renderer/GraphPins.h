#pragma once
// Pin finding and splitter rendering shared by our source filters' graphs.
#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

namespace kq {

// The filter's first pin of that direction; null when it has none.
Microsoft::WRL::ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted);

// Puts the splitter that finds the format by itself (Wine's GStreamer one)
// behind out and renders each of its streams; fails when none renders. A
// splitter that cannot take out is taken away again.
HRESULT RenderThroughSplitter(IGraphBuilder* graph, IPin* out);

}  // namespace kq
