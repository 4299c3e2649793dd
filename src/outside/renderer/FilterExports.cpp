// Filter family: the playing graph's filters, their property pages and the
// stream choices of filters that offer them. The library's own filter is its
// WASAPI output, whose page shows what it plays through; there is no
// hardware decoding.
#include <ocidl.h>
#include <olectl.h>

#include <cstring>

#include "outside/renderer/ExportSupport.h"
#include "outside/renderer/StreamSelect.h"
#include "outside/renderer/WasapiOutputPage.h"
#include "platform/LateProc_win.h"

using namespace kq;

namespace {

// Our Sample Grabber is plumbing, not a filter the user chose: it is counted
// only when the caller asks for the skipped ones too.
bool Skipped(IBaseFilter* filter) {
  FILTER_INFO info{};
  if (FAILED(filter->QueryFilterInfo(&info))) return false;
  if (info.pGraph) info.pGraph->Release();
  return std::wcscmp(info.achName, L"Sample Grabber") == 0;
}

std::vector<ComPtr<IBaseFilter>> Listed(bool countSkipped) {
  std::vector<ComPtr<IBaseFilter>> list;
  for (auto& f : Engine::Instance().Graph().Filters())
    if (countSkipped || !Skipped(f.Get())) list.push_back(f);
  return list;
}

ComPtr<IBaseFilter> At(int32_t index, bool countSkipped) {
  const auto list = Listed(countSkipped);
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

std::wstring NameOf(IBaseFilter* filter) {
  FILTER_INFO info{};
  if (!filter || FAILED(filter->QueryFilterInfo(&info))) return {};
  if (info.pGraph) info.pGraph->Release();
  return info.achName;
}

ComPtr<IBaseFilter> ByClass(const TGUID& clsid) {
  GUID wanted;
  std::memcpy(&wanted, &clsid, sizeof(wanted));
  for (auto& f : Engine::Instance().Graph().Filters()) {
    CLSID own{};
    if (SUCCEEDED(f->GetClassID(&own)) && own == wanted) return f;
  }
  return nullptr;
}

bool HasPages(IBaseFilter* filter) {
  ComPtr<ISpecifyPropertyPages> pages;
  CAUUID ids{};
  if (!filter || FAILED(filter->QueryInterface(IID_PPV_ARGS(&pages))) ||
      FAILED(pages->GetPages(&ids)))
    return false;
  CoTaskMemFree(ids.pElems);
  return ids.cElems > 0;
}

// A modal frame of the pages about the object.
HRESULT ShowFrame(HWND parent, const std::wstring& caption, IUnknown* object, ULONG count, CLSID* pages) {
  // Bound here, so the automation library is not mapped with ours at every start.
  static const auto createFrame =
      kq::LateProc<decltype(&::OleCreatePropertyFrame)>(L"oleaut32.dll", "OleCreatePropertyFrame");
  if (!createFrame) return E_NOTIMPL;
  return createFrame(parent, 0, 0, caption.c_str(), 1, &object, count, pages, 0, 0, nullptr);
}

HRESULT ShowPages(IBaseFilter* filter, HWND parent, const std::wstring& caption) {
  ComPtr<ISpecifyPropertyPages> pages;
  CAUUID ids{};
  if (!filter || FAILED(filter->QueryInterface(IID_PPV_ARGS(&pages)))) return E_NOINTERFACE;
  HRESULT hr = pages->GetPages(&ids);
  if (FAILED(hr)) return hr;
  hr = ids.cElems ? ShowFrame(parent, caption, filter, ids.cElems, ids.pElems) : E_NOINTERFACE;
  CoTaskMemFree(ids.pElems);
  return hr;
}

HRESULT ShowWasapiOutputPage(HWND parent) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HRESULT hr = E_FAIL;
  {
    // The frame belongs to the caller's window, which waits for it: Wine's
    // frame takes no owner and leaves the caller's window enabled.
    const HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    const WasapiOutputPageClass page(owner);
    CLSID id = kWasapiOutputPageClsid;
    const bool disabled = owner && IsWindowEnabled(owner) && !EnableWindow(owner, FALSE);
    if (page.Registered()) hr = ShowFrame(owner, L"WASAPI Audio Renderer", page.Object(), 1, &id);
    if (disabled) {
      EnableWindow(owner, TRUE);
      SetActiveWindow(owner);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return hr;
}

}  // namespace

KQ_EXPORT(Lib_Filters_GetFilters)(TextBuffer value) {
  return Guarded([&] {
    std::wstring names;
    for (auto& f : Listed(false)) names += NameOf(f.Get()) + L"\r\n";
    return WriteText(value, kLongTextBytes, names);
  });
}

KQ_EXPORT(Lib_Filters_GetFiltersCount)(LongBool countSkipped, int32_t* value) {
  return Guarded([&] { return Put(value, Listed(countSkipped != 0).size()); });
}

KQ_EXPORT(Lib_Filters_GetFilterName)(int32_t index, LongBool countSkipped, TextBuffer value) {
  return Guarded([&] {
    ComPtr<IBaseFilter> f = At(index, countSkipped != 0);
    if (!f) {
      WriteText(value, kNameTextBytes, L"");
      return int32_t(E_INVALIDARG);
    }
    return WriteText(value, kNameTextBytes, NameOf(f.Get()));
  });
}

KQ_EXPORT(Lib_Filters_HasPropertyPage)(int32_t index, LongBool countSkipped, LongBool* value) {
  return Guarded([&] { return Put(value, ToLongBool(HasPages(At(index, countSkipped != 0).Get()))); });
}

KQ_EXPORT(Lib_Filters_HasPropertyPageEx)(TGUID filterClsid, LongBool* value) {
  return Guarded([&] { return Put(value, ToLongBool(HasPages(ByClass(filterClsid).Get()))); });
}

KQ_EXPORT(Lib_Filters_ShowFilterProperty)(Text filterName, RendererWindow parent, int32_t index,
                                          LongBool countSkipped) {
  return Guarded([&] {
    ComPtr<IBaseFilter> f = At(index, countSkipped != 0);
    return int32_t(ShowPages(f.Get(), static_cast<HWND>(parent),
                             filterName ? filterName : NameOf(f.Get())));
  });
}

KQ_EXPORT(Lib_Filters_ShowFilterPropertyEx)(TGUID filterClsid, RendererWindow parent) {
  return Guarded([&] {
    ComPtr<IBaseFilter> f = ByClass(filterClsid);
    return int32_t(ShowPages(f.Get(), static_cast<HWND>(parent), NameOf(f.Get())));
  });
}

// The library's one filter of its own is its WASAPI output.
KQ_EXPORT(Lib_Filters_ShowInternalFilterPropertyPage)(TGUID filterClsid, RendererWindow parent) {
  return Guarded([&] {
    GUID id;
    std::memcpy(&id, &filterClsid, sizeof(id));
    if (id != kWasapiOutputClsid) return int32_t(E_INVALIDARG);
    return int32_t(ShowWasapiOutputPage(static_cast<HWND>(parent)));
  });
}

// Multi-stream filters are counted with the skipped ones, as the quick menu does.
KQ_EXPORT(Lib_Filters_MultiProps_GetCount)(int32_t index, int32_t* value) {
  return Guarded([&] { return Put(value, ListFilterStreams(At(index, true).Get()).size()); });
}

KQ_EXPORT(Lib_Filters_MultiProps_GetName)(int32_t filterIndex, int32_t streamIndex,
                                          const wchar_t** value, int32_t* group, int32_t* state) {
  return Guarded([&] {
    static std::wstring name;  // the library's text the caller copies
    if (!value || !group || !state) return int32_t(E_POINTER);
    const auto streams = ListFilterStreams(At(filterIndex, true).Get());
    if (streamIndex < 0 || size_t(streamIndex) >= streams.size()) {
      name.clear();
      *value = name.c_str();
      *group = *state = -1;
      return int32_t(E_INVALIDARG);
    }
    const SelectableStream& s = streams[size_t(streamIndex)];
    name = s.name;
    *value = name.c_str();
    *group = int32_t(s.group);
    *state = s.enabled ? 1 : 0;
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Filters_MultiProps_SetStream)(int32_t streamId, int32_t filterIndex,
                                           int32_t* succeeded) {
  return Guarded([&] {
    const auto streams = ListFilterStreams(At(filterIndex, true).Get());
    const bool ok = streamId >= 0 && size_t(streamId) < streams.size() &&
                    SUCCEEDED(EnableStream(streams[size_t(streamId)]));
    if (succeeded) *succeeded = ok ? 1 : 0;
    return ok ? int32_t(S_OK) : int32_t(E_FAIL);
  });
}

// No hardware decoding through this library.
KQ_EXPORT(Lib_DXVA_GetDescription)(int32_t* value) { return Put(value, 0); }
