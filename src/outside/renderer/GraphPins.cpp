/*
 * Finds pins by direction and renders a stream by way of a splitter filter. RenderThroughSplitter
 * uses FirstPin to get the splitter's input, connects the caller's pin to it, then walks the
 * output pins and has the graph render them in turn.
 */
#include "outside/renderer/GraphPins.h"

namespace kq {

using Microsoft::WRL::ComPtr;

namespace {

const CLSID kClsidAnySplitter = {
    0xF9D8D64E, 0xA144, 0x47DC, {0x8E, 0xE0, 0xF5, 0x34, 0x98, 0x37, 0x2C, 0x29}};

}  // namespace

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  ComPtr<IEnumPins> pins;
  ComPtr<IPin> pin;
  PIN_DIRECTION dir{};
  if (filter && SUCCEEDED(filter->EnumPins(&pins)))
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK)
      if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == wanted) return pin;
  return nullptr;
}

HRESULT RenderThroughSplitter(IGraphBuilder* graph, IPin* out) {
  ComPtr<IBaseFilter> splitter;
  HRESULT hr = CoCreateInstance(kClsidAnySplitter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&splitter));
  if (SUCCEEDED(hr)) hr = graph->AddFilter(splitter.Get(), L"Splitter");
  if (FAILED(hr)) return hr;
  const ComPtr<IPin> in = FirstPin(splitter.Get(), PINDIR_INPUT);
  if (!in || FAILED(hr = graph->ConnectDirect(out, in.Get(), nullptr))) {
    graph->RemoveFilter(splitter.Get());
    // With no input pin, hr still holds the success of AddFilter, so a failure code has to be put
    // in its place.
    return FAILED(hr) ? hr : E_UNEXPECTED;
  }
  // One rendered output is enough for success, so a stream without a usable decoder does not fail
  // the others.
  bool any = false;
  ComPtr<IEnumPins> pins;
  if (SUCCEEDED(splitter->EnumPins(&pins))) {
    ComPtr<IPin> pin;
    PIN_DIRECTION dir{};
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK)
      if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT && SUCCEEDED(graph->Render(pin.Get())))
        any = true;
  }
  return any ? S_OK : VFW_E_CANNOT_RENDER;
}

}  // namespace kq
