#include "outside/renderer/SpannedSource.h"

#include <wrl/client.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

#include "outside/renderer/FileSpan.h"

// COM objects end with Release, never with a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kFilterName[] = L"KQ Title Source";
constexpr wchar_t kPinName[] = L"Output";

// The splitter that finds out the format by itself (Wine's GStreamer one).
const CLSID kClsidAnySplitter = {
    0xF9D8D64E, 0xA144, 0x47DC, {0x8E, 0xE0, 0xF5, 0x34, 0x98, 0x37, 0x2C, 0x29}};
// {5B0C6C8E-2F4A-4C1D-9E57-3A8D1F6B2C90}
const CLSID kClsidTitleSource = {
    0x5B0C6C8E, 0x2F4A, 0x4C1D, {0x9E, 0x57, 0x3A, 0x8D, 0x1F, 0x6B, 0x2C, 0x90}};

AM_MEDIA_TYPE StreamType() {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Stream;
  mt.subtype = GUID_NULL;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = 1;
  return mt;
}

// The parts, opened once; reads from any thread, one at a time.
class Parts {
 public:
  ~Parts() {
    for (HANDLE h : files_) CloseHandle(h);
  }
  HRESULT Open(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
      HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
      files_.push_back(h);
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(h, &size)) return HRESULT_FROM_WIN32(GetLastError());
      sizes_.push_back(size.QuadPart);
    }
    return files_.empty() ? E_INVALIDARG : S_OK;
  }
  int64_t Length() const { return SpanLength(sizes_); }
  // S_FALSE when the stream ends before length bytes.
  HRESULT Read(int64_t offset, LONG length, BYTE* out, LONG* got) {
    std::lock_guard<std::mutex> hold(lock_);
    LONG done = 0;
    for (const SpanPiece& p : SpanPieces(sizes_, offset, length)) {
      LARGE_INTEGER at{};
      at.QuadPart = p.offset;
      DWORD read = 0;
      if (!SetFilePointerEx(files_[p.part], at, nullptr, FILE_BEGIN) ||
          !ReadFile(files_[p.part], out + done, DWORD(p.bytes), &read, nullptr))
        return HRESULT_FROM_WIN32(GetLastError());
      done += LONG(read);
      if (read != DWORD(p.bytes)) break;  // the file shrank under us
    }
    if (got) *got = done;
    return done == length ? S_OK : S_FALSE;
  }

 private:
  std::mutex lock_;
  std::vector<HANDLE> files_;
  std::vector<int64_t> sizes_;
};

class Filter;

class Pin final : public IPin, public IAsyncReader {
 public:
  explicit Pin(Filter& filter) : filter_(filter) {}
  ~Pin() {
    for (auto& r : requests_) r.first->Release();
    if (peer_) peer_->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPin)
      *out = static_cast<IPin*>(this);
    else if (iid == IID_IAsyncReader)
      *out = static_cast<IAsyncReader*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IPin
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) override {
    if (!receiver) return E_POINTER;
    if (peer_) return VFW_E_ALREADY_CONNECTED;
    AM_MEDIA_TYPE mt = StreamType();
    if (wanted && wanted->majortype != GUID_NULL && wanted->majortype != mt.majortype)
      return VFW_E_TYPE_NOT_ACCEPTED;
    if (wanted && wanted->subtype != GUID_NULL) mt.subtype = wanted->subtype;
    const HRESULT hr = receiver->ReceiveConnection(this, &mt);
    if (FAILED(hr)) return hr;
    peer_ = receiver;
    peer_->AddRef();
    subtype_ = mt.subtype;
    return S_OK;
  }
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  STDMETHODIMP Disconnect() override {
    if (!peer_) return S_FALSE;
    peer_->Release();
    peer_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP ConnectedTo(IPin** pin) override {
    if (!pin) return E_POINTER;
    *pin = peer_;
    if (!peer_) return VFW_E_NOT_CONNECTED;
    peer_->AddRef();
    return S_OK;
  }
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* mt) override {
    if (!mt) return E_POINTER;
    *mt = AM_MEDIA_TYPE{};
    if (!peer_) return VFW_E_NOT_CONNECTED;
    *mt = StreamType();
    mt->subtype = subtype_;
    return S_OK;
  }
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* dir) override {
    if (!dir) return E_POINTER;
    *dir = PINDIR_OUTPUT;
    return S_OK;
  }
  STDMETHODIMP QueryId(LPWSTR* id) override {
    if (!id) return E_POINTER;
    *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(kPinName)));
    if (!*id) return E_OUTOFMEMORY;
    CopyMemory(*id, kPinName, sizeof(kPinName));
    return S_OK;
  }
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* mt) override {
    if (!mt) return E_POINTER;
    return mt->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
  }
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  // IAsyncReader (IPin's BeginFlush/EndFlush share the signature: one body
  // serves both).
  STDMETHODIMP RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props,
                                IMemAllocator** actual) override {
    if (!props || !actual) return E_POINTER;
    *actual = nullptr;
    ComPtr<IMemAllocator> allocator = preferred;
    if (!allocator && FAILED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_PPV_ARGS(&allocator))))
      return VFW_E_NO_ALLOCATOR;
    ALLOCATOR_PROPERTIES want = *props, got{};
    if (want.cbAlign < 1) want.cbAlign = 1;
    const HRESULT hr = allocator->SetProperties(&want, &got);
    if (FAILED(hr)) return hr;
    *actual = allocator.Detach();
    return S_OK;
  }
  STDMETHODIMP Request(IMediaSample* sample, DWORD_PTR user) override {
    if (!sample) return E_POINTER;
    std::lock_guard<std::mutex> hold(requestLock_);
    if (flushing_) return VFW_E_WRONG_STATE;
    sample->AddRef();
    requests_.emplace_back(sample, user);
    return S_OK;
  }
  // Requests are read in order when they are waited for.
  STDMETHODIMP WaitForNext(DWORD, IMediaSample** sample, DWORD_PTR* user) override {
    if (!sample || !user) return E_POINTER;
    *sample = nullptr;
    *user = 0;
    std::pair<IMediaSample*, DWORD_PTR> next{};
    bool flushing = false;
    {
      std::lock_guard<std::mutex> hold(requestLock_);
      if (requests_.empty()) return flushing_ ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
      next = requests_.front();
      requests_.pop_front();
      flushing = flushing_;
    }
    *sample = next.first;  // the reference taken in Request goes to the caller
    *user = next.second;
    return flushing ? VFW_E_WRONG_STATE : ReadSample(next.first);
  }
  STDMETHODIMP SyncReadAligned(IMediaSample* sample) override {
    if (!sample) return E_POINTER;
    return ReadSample(sample);
  }
  STDMETHODIMP SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
  STDMETHODIMP Length(LONGLONG* total, LONGLONG* available) override;
  STDMETHODIMP BeginFlush() override {
    std::lock_guard<std::mutex> hold(requestLock_);
    flushing_ = true;
    return S_OK;
  }
  STDMETHODIMP EndFlush() override {
    std::lock_guard<std::mutex> hold(requestLock_);
    flushing_ = false;
    return S_OK;
  }

 private:
  HRESULT ReadSample(IMediaSample* sample);

  Filter& filter_;
  IPin* peer_ = nullptr;
  GUID subtype_ = GUID_NULL;
  std::mutex requestLock_;
  std::deque<std::pair<IMediaSample*, DWORD_PTR>> requests_;
  bool flushing_ = false;
};

// Enumerators of one item: the pin, or the pin's media type.
template <class Interface, class Out>
class OneItem final : public Interface {
 public:
  using Give = HRESULT (*)(IPin*, Out*);
  OneItem(const IID& iid, IPin* pin, Give give, ULONG at) : iid_(iid), pin_(pin), give_(give), at_(at) {
    pin_->AddRef();
  }
  ~OneItem() { pin_->Release(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == iid_) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  STDMETHODIMP Next(ULONG count, Out* out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    ULONG n = 0;
    if (count && at_ == 0) {
      const HRESULT hr = give_(pin_, &out[0]);
      if (FAILED(hr)) return hr;
      n = at_ = 1;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    at_ += count;
    return at_ <= 1 ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    at_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Interface** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) OneItem(iid_, pin_, give_, at_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  const IID& iid_;
  IPin* pin_;
  Give give_;
  ULONG at_;
  std::atomic<ULONG> refs_{1};
};

HRESULT GivePin(IPin* pin, IPin** out) {
  *out = pin;
  pin->AddRef();
  return S_OK;
}

HRESULT GiveType(IPin*, AM_MEDIA_TYPE** out) {
  auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!copy) return E_OUTOFMEMORY;
  *copy = StreamType();
  *out = copy;
  return S_OK;
}

class Filter final : public IBaseFilter {
 public:
  Filter() : pin_(*this) {}
  ~Filter() {
    if (clock_) clock_->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
      *out = static_cast<IBaseFilter*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

  STDMETHODIMP GetClassID(CLSID* id) override {
    if (!id) return E_POINTER;
    *id = kClsidTitleSource;
    return S_OK;
  }
  STDMETHODIMP Stop() override {
    state_ = State_Stopped;
    return S_OK;
  }
  STDMETHODIMP Pause() override {
    state_ = State_Paused;
    return S_OK;
  }
  STDMETHODIMP Run(REFERENCE_TIME) override {
    state_ = State_Running;
    return S_OK;
  }
  STDMETHODIMP GetState(DWORD, FILTER_STATE* state) override {
    if (!state) return E_POINTER;
    *state = state_.load();
    return S_OK;
  }
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override {
    std::lock_guard<std::mutex> hold(clockLock_);
    if (clock) clock->AddRef();
    if (clock_) clock_->Release();
    clock_ = clock;
    return S_OK;
  }
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override {
    if (!clock) return E_POINTER;
    std::lock_guard<std::mutex> hold(clockLock_);
    *clock = clock_;
    if (clock_) clock_->AddRef();
    return S_OK;
  }
  STDMETHODIMP EnumPins(IEnumPins** pins) override {
    if (!pins) return E_POINTER;
    *pins = new (std::nothrow) OneItem<IEnumPins, IPin*>(IID_IEnumPins, &pin_, &GivePin, 0);
    return *pins ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override {
    if (!id || !pin) return E_POINTER;
    *pin = nullptr;
    if (lstrcmpW(id, kPinName) != 0) return VFW_E_NOT_FOUND;
    *pin = &pin_;
    pin_.AddRef();
    return S_OK;
  }
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override {
    if (!info) return E_POINTER;
    lstrcpynW(info->achName, name_.c_str(), MAX_FILTER_NAME);
    info->pGraph = graph_;
    if (graph_) graph_->AddRef();
    return S_OK;
  }
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override {
    graph_ = graph;  // the graph holds us: no reference back
    name_ = name ? name : L"";
    return S_OK;
  }
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  IPin* OutputPin() { return &pin_; }
  Parts parts;

 private:
  std::atomic<ULONG> refs_{1};
  Pin pin_;
  IFilterGraph* graph_ = nullptr;
  std::wstring name_;
  std::atomic<FILTER_STATE> state_{State_Stopped};
  std::mutex clockLock_;
  IReferenceClock* clock_ = nullptr;
};

STDMETHODIMP_(ULONG) Pin::AddRef() { return filter_.AddRef(); }
STDMETHODIMP_(ULONG) Pin::Release() { return filter_.Release(); }

STDMETHODIMP Pin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = &filter_;
  filter_.AddRef();
  info->dir = PINDIR_OUTPUT;
  lstrcpynW(info->achName, kPinName, MAX_PIN_NAME);
  return S_OK;
}

STDMETHODIMP Pin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new (std::nothrow) OneItem<IEnumMediaTypes, AM_MEDIA_TYPE*>(IID_IEnumMediaTypes, this, &GiveType, 0);
  return *types ? S_OK : E_OUTOFMEMORY;
}

// A sample's times are byte offsets in 100 ns units.
HRESULT Pin::ReadSample(IMediaSample* sample) {
  REFERENCE_TIME start = 0, end = 0;
  BYTE* data = nullptr;
  if (FAILED(sample->GetTime(&start, &end)) || FAILED(sample->GetPointer(&data))) return E_FAIL;
  const LONGLONG offset = start / 10000000;
  const LONGLONG length = end / 10000000 - offset;
  if (length < 0 || length > sample->GetSize()) return E_INVALIDARG;
  LONG got = 0;
  const HRESULT hr = filter_.parts.Read(offset, LONG(length), data, &got);
  if (FAILED(hr)) return hr;
  sample->SetActualDataLength(got);
  return hr;
}

STDMETHODIMP Pin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  if (!buffer) return E_POINTER;
  if (length < 0) return E_INVALIDARG;
  return filter_.parts.Read(position, length, buffer, nullptr);
}

STDMETHODIMP Pin::Length(LONGLONG* total, LONGLONG* available) {
  if (!total || !available) return E_POINTER;
  *total = *available = filter_.parts.Length();
  return S_OK;
}

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  ComPtr<IEnumPins> pins;
  ComPtr<IPin> pin;
  PIN_DIRECTION dir{};
  if (SUCCEEDED(filter->EnumPins(&pins)))
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK)
      if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == wanted) return pin;
  return nullptr;
}

// The splitter that looks at the bytes, its every stream rendered.
HRESULT RenderThroughSplitter(IGraphBuilder* graph, IPin* out) {
  ComPtr<IBaseFilter> splitter;
  HRESULT hr = CoCreateInstance(kClsidAnySplitter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&splitter));
  if (SUCCEEDED(hr)) hr = graph->AddFilter(splitter.Get(), L"Splitter");
  if (FAILED(hr)) return hr;
  const ComPtr<IPin> in = FirstPin(splitter.Get(), PINDIR_INPUT);
  if (!in || FAILED(hr = graph->ConnectDirect(out, in.Get(), nullptr))) {
    graph->RemoveFilter(splitter.Get());
    return FAILED(hr) ? hr : E_UNEXPECTED;
  }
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

}  // namespace

HRESULT RenderSpannedFiles(IGraphBuilder* graph, const std::vector<std::wstring>& parts) {
  if (!graph) return E_POINTER;
  ComPtr<IBaseFilter> source;
  source.Attach(new (std::nothrow) Filter());
  if (!source) return E_OUTOFMEMORY;
  auto* filter = static_cast<Filter*>(source.Get());
  HRESULT hr = filter->parts.Open(parts);
  if (SUCCEEDED(hr)) hr = graph->AddFilter(source.Get(), kFilterName);
  if (FAILED(hr)) return hr;
  hr = RenderThroughSplitter(graph, filter->OutputPin());
  if (FAILED(hr)) hr = graph->Render(filter->OutputPin());
  return hr;
}

}  // namespace kq

#pragma GCC diagnostic pop
