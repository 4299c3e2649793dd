#pragma once
// Network addresses in the playing graph: the audio source filter of
// "KQAudioSource.dll" reads the address and the graph renders its output.
#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <string>

#include "outside/audiosource/StreamSource.h"

namespace kq {

bool IsNetworkAddress(const std::wstring& name);

// Where the filter posts its stream events (the player's main window).
void SetStreamEventWindow(HWND window);

struct RendererConfig;

// The stream's time-outs, buffer lengths and reconnect rules from the
// player's configuration.
void SetStreamSettings(const RendererConfig& config);

// Adds the source for url and renders it. The connection, the first bytes
// and the graph's building (whose splitter may wait on a slow server) run on
// a thread of their own while this thread keeps its window messages flowing.
HRESULT RenderNetworkSource(IGraphBuilder* graph, const std::wstring& url);

// The graph's audio source filter, if it plays a network address.
Microsoft::WRL::ComPtr<IStreamSource> FindStreamSource(IGraphBuilder* graph);

}  // namespace kq
