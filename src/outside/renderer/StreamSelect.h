#pragma once
// Streams that the graph's splitter lets us choose (IAMStreamSelect).
#include "outside/renderer/DirectShow.h"
#include <wrl/client.h>

#include <string>
#include <vector>

namespace kq {

class PlaybackGraph;

struct SelectableStream {
  Microsoft::WRL::ComPtr<IAMStreamSelect> owner;
  long index = 0;  // within the owner
  DWORD group = 0;
  bool enabled = false;
  GUID major{};    // media major type, GUID_NULL when not told
  std::wstring name;
};

// Every stream of every filter that offers a choice, in graph order; only
// those of the major type when one is given.
std::vector<SelectableStream> ListStreams(const PlaybackGraph& graph, const GUID* major = nullptr);
// The streams of the filter at the given graph index.
std::vector<SelectableStream> ListFilterStreams(IBaseFilter* filter);
HRESULT EnableStream(const SelectableStream& stream);

}  // namespace kq
