/*
 * Lists the streams that filters offer through IAMStreamSelect and switches one on. An entry keeps
 * a reference to the interface it came from and its index there, so EnableStream needs no graph.
 */
#include "outside/renderer/StreamSelect.h"

#include "outside/renderer/PlaybackGraph.h"

namespace kq {

std::vector<SelectableStream> ListFilterStreams(IBaseFilter* filter) {
  std::vector<SelectableStream> list;
  Microsoft::WRL::ComPtr<IAMStreamSelect> select;
  DWORD count = 0;
  if (!filter || FAILED(filter->QueryInterface(IID_PPV_ARGS(&select))) ||
      FAILED(select->Count(&count)))
    return list;
  for (long i = 0; i < long(count); ++i) {
    AM_MEDIA_TYPE* mt = nullptr;
    DWORD flags = 0, group = 0;
    LCID lcid = 0;
    WCHAR* name = nullptr;
    // A stream that gives no information is left out, but the others keep the index the owner
    // knows them by.
    if (FAILED(select->Info(i, &mt, &flags, &lcid, &group, &name, nullptr, nullptr))) continue;
    SelectableStream s;
    s.owner = select;
    s.index = i;
    s.group = group;
    s.enabled = (flags & (AMSTREAMSELECTINFO_ENABLED | AMSTREAMSELECTINFO_EXCLUSIVE)) != 0;
    // Info hands the media type and the name over to the caller: the format block and pUnk go
    // first, then the structure that points to them.
    if (mt) {
      s.major = mt->majortype;
      if (mt->cbFormat) CoTaskMemFree(mt->pbFormat);
      if (mt->pUnk) mt->pUnk->Release();
      CoTaskMemFree(mt);
    }
    if (name) {
      s.name = name;
      CoTaskMemFree(name);
    }
    list.push_back(std::move(s));
  }
  return list;
}

std::vector<SelectableStream> ListStreams(const PlaybackGraph& graph, const GUID* major) {
  std::vector<SelectableStream> all;
  for (const auto& filter : graph.Filters()) {
    for (auto& s : ListFilterStreams(filter.Get()))
      if (!major || s.major == *major) all.push_back(std::move(s));
  }
  return all;
}

HRESULT EnableStream(const SelectableStream& stream) {
  return stream.owner ? stream.owner->Enable(stream.index, AMSTREAMSELECTENABLE_ENABLE) : E_FAIL;
}

}  // namespace kq
