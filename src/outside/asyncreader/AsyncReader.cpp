/*
 * Implements the shared COM side of a pull source: a filter, its single output pin and the
 * enumerators that list them. The receiver connects to the pin, then reads bytes directly or
 * queues samples with Request and collects them with WaitForNext; sample reads and direct reads
 * both end in the derived source's ReadAt. The pin has no lifetime of its own, as its references
 * are counted on the filter. One lock guards the request queue and the flush flag, another the
 * clock.
 */
#include "outside/asyncreader/AsyncReader.h"

#include <new>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kq {
namespace {

// Counts filters and enumerators; a pin needs no entry because it lives inside a counted filter.
std::atomic<long> g_objects{0};

// The filter's enumerators each list one item: its pin, or the pin's one
// media type. Traits say how an item is handed out.
struct PinItem {
  using Interface = IEnumPins;
  using Out = IPin*;
  static constexpr const IID& kIid = IID_IEnumPins;
  IPin* pin;
  explicit PinItem(IPin* p) : pin(p) { pin->AddRef(); }
  // Each copy takes its own reference. Declaring this also rules out an implicit move, so the
  // std::move in OneItemEnum copies too and the destructors stay balanced.
  PinItem(const PinItem& o) : PinItem(o.pin) {}
  PinItem& operator=(const PinItem&) = delete;
  ~PinItem() { pin->Release(); }
  HRESULT Give(IPin** out) const {
    *out = pin;
    pin->AddRef();
    return S_OK;
  }
};

struct MediaTypeItem {
  using Interface = IEnumMediaTypes;
  using Out = AM_MEDIA_TYPE*;
  static constexpr const IID& kIid = IID_IEnumMediaTypes;
  AM_MEDIA_TYPE mt;
  HRESULT Give(AM_MEDIA_TYPE** out) const {
    // The caller owns this block and frees it with CoTaskMemFree, so it must come from the COM
    // allocator rather than from new.
    auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!copy) return E_OUTOFMEMORY;
    *copy = mt;
    *out = copy;
    return S_OK;
  }
};

// The position at_ is 0 before the item and 1 or more once it is used up. A new enumerator, clones
// included, starts with one reference that belongs to the caller.
template <class Item>
class OneItemEnum final : public Item::Interface {
 public:
  OneItemEnum(Item item, ULONG at) : item_(std::move(item)), at_(at) { ++g_objects; }
  ~OneItemEnum() { --g_objects; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == Item::kIid) {
      *out = static_cast<typename Item::Interface*>(this);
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
  STDMETHODIMP Next(ULONG count, typename Item::Out* out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    ULONG n = 0;
    if (count && at_ == 0) {
      const HRESULT hr = item_.Give(&out[0]);
      // A failed hand-out leaves at_ at 0, so the item can be asked for again.
      if (FAILED(hr)) return hr;
      n = at_ = 1;
    }
    if (fetched) *fetched = n;
    // Asking for 3 from the start yields one item, fetched = 1 and S_FALSE; asking for 0 yields
    // S_OK and moves nothing.
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    at_ += count;
    // From the start, Skip(1) lands just past the item and succeeds, while Skip(2) gives S_FALSE.
    return at_ <= 1 ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    at_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(typename Item::Interface** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) OneItemEnum(item_, at_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  Item item_;
  ULONG at_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

bool ReaderObjectsAlive() { return g_objects > 0; }

// --- the pin ---

ReaderPin::~ReaderPin() {
  // Requests nobody collected still hold the reference that Request took.
  for (auto& r : requests_) r.first->Release();
  if (peer_) peer_->Release();
}

STDMETHODIMP ReaderPin::QueryInterface(REFIID iid, void** out) {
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
// Whoever holds the pin keeps the whole filter alive, and the last Release on the pin may delete
// both.
STDMETHODIMP_(ULONG) ReaderPin::AddRef() { return filter_.AddRef(); }
STDMETHODIMP_(ULONG) ReaderPin::Release() { return filter_.Release(); }

STDMETHODIMP ReaderPin::Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) {
  return ConnectPulling(receiver, wanted);
}

// GUID_NULL in the wanted type means "no preference". Another major type is refused, but a wanted
// subtype replaces our own before the offer is made.
HRESULT ReaderPin::ConnectPulling(IPin* receiver, const AM_MEDIA_TYPE* wanted) {
  if (!receiver) return E_POINTER;
  if (peer_) return VFW_E_ALREADY_CONNECTED;
  AM_MEDIA_TYPE mt = StreamType();
  if (wanted && wanted->majortype != GUID_NULL && wanted->majortype != mt.majortype)
    return VFW_E_TYPE_NOT_ACCEPTED;
  if (wanted && wanted->subtype != GUID_NULL) mt.subtype = wanted->subtype;
  // The receiver decides first; peer_ and subtype_ are set only after it accepts, so a refusal
  // leaves the pin free for another attempt.
  const HRESULT hr = receiver->ReceiveConnection(this, &mt);
  if (FAILED(hr)) return hr;
  peer_ = receiver;
  peer_->AddRef();
  subtype_ = mt.subtype;
  return S_OK;
}

STDMETHODIMP ReaderPin::Disconnect() {
  if (!peer_) return S_FALSE;
  peer_->Release();
  peer_ = nullptr;
  return S_OK;
}

STDMETHODIMP ReaderPin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = peer_;
  if (!peer_) return VFW_E_NOT_CONNECTED;
  peer_->AddRef();
  return S_OK;
}

STDMETHODIMP ReaderPin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  *mt = AM_MEDIA_TYPE{};
  if (!peer_) return VFW_E_NOT_CONNECTED;
  *mt = StreamType();
  // Only the subtype can differ from StreamType, so it is the one part of the agreed type that is
  // stored.
  mt->subtype = subtype_;
  return S_OK;
}

STDMETHODIMP ReaderPin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = &filter_;
  filter_.AddRef();
  info->dir = PINDIR_OUTPUT;
  lstrcpynW(info->achName, kName, MAX_PIN_NAME);
  return S_OK;
}

STDMETHODIMP ReaderPin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = PINDIR_OUTPUT;
  return S_OK;
}

STDMETHODIMP ReaderPin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(kName)));
  if (!*id) return E_OUTOFMEMORY;
  CopyMemory(*id, kName, sizeof(kName));
  return S_OK;
}

STDMETHODIMP ReaderPin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  // The subtype is not looked at, in line with ConnectPulling, which takes over whichever one is
  // wanted.
  return mt->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
}

STDMETHODIMP ReaderPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new (std::nothrow) OneItemEnum<MediaTypeItem>(MediaTypeItem{StreamType()}, 0);
  return *types ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP ReaderPin::RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props,
                                         IMemAllocator** actual) {
  if (!props || !actual) return E_POINTER;
  *actual = nullptr;
  IMemAllocator* allocator = preferred;
  if (allocator) {
    // Either branch leaves one reference in allocator: it goes to the caller on success and is
    // released if SetProperties fails.
    allocator->AddRef();
  } else if (FAILED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(&allocator)))) {
    return VFW_E_NO_ALLOCATOR;
  }
  ALLOCATOR_PROPERTIES want = *props, got{};
  // The change is made in a copy, so the caller's props stay as they were.
  if (want.cbAlign < 1) want.cbAlign = 1;
  const HRESULT hr = allocator->SetProperties(&want, &got);
  if (FAILED(hr)) {
    allocator->Release();
    return hr;
  }
  *actual = allocator;
  return S_OK;
}

STDMETHODIMP ReaderPin::Request(IMediaSample* sample, DWORD_PTR user) {
  if (!sample) return E_POINTER;
  // Flag and queue are checked and changed under one lock, so no sample can be queued once
  // BeginFlush has set the flag.
  std::lock_guard<std::mutex> hold(requestLock_);
  if (flushing_) return VFW_E_WRONG_STATE;
  sample->AddRef();
  requests_.emplace_back(sample, user);
  return S_OK;
}

// Requests are read in order when they are waited for.
STDMETHODIMP ReaderPin::WaitForNext(DWORD, IMediaSample** sample, DWORD_PTR* user) {
  if (!sample || !user) return E_POINTER;
  *sample = nullptr;
  *user = 0;
  std::pair<IMediaSample*, DWORD_PTR> next{};
  bool flushing = false;
  {
    // The lock covers the queue only. ReadSample may block in ReadAt, and holding the lock there
    // would keep BeginFlush from ending that very read.
    std::lock_guard<std::mutex> hold(requestLock_);
    // An empty queue returns at once whatever the timeout, since no other thread is working on
    // requests.
    if (requests_.empty()) return flushing_ ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
    next = requests_.front();
    requests_.pop_front();
    flushing = flushing_;
  }
  *sample = next.first;  // the reference taken in Request goes to the caller
  *user = next.second;
  // During a flush each call hands back one queued sample unread with VFW_E_WRONG_STATE, until the
  // queue is empty. The caller must release the sample even when the read fails.
  return flushing ? VFW_E_WRONG_STATE : ReadSample(next.first);
}

STDMETHODIMP ReaderPin::SyncReadAligned(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  return ReadSample(sample);
}

STDMETHODIMP ReaderPin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  if (!buffer) return E_POINTER;
  if (length < 0) return E_INVALIDARG;
  return ReadAt(position, length, buffer, nullptr);
}

STDMETHODIMP ReaderPin::Length(LONGLONG* total, LONGLONG* available) {
  if (!total || !available) return E_POINTER;
  int64_t t = 0, a = 0;
  StreamLength(t, a);
  *total = t;
  *available = a;
  return S_OK;
}

STDMETHODIMP ReaderPin::BeginFlush() {
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    flushing_ = true;
  }
  // Called after the flag is set and the lock dropped: new requests are already refused when the
  // source is told to give up its waiting read.
  Flushing(true);
  return S_OK;
}

STDMETHODIMP ReaderPin::EndFlush() {
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    flushing_ = false;
  }
  Flushing(false);
  return S_OK;
}

// A sample's times are byte offsets in 100 ns units.
HRESULT ReaderPin::ReadSample(IMediaSample* sample) {
  REFERENCE_TIME start = 0, end = 0;
  BYTE* data = nullptr;
  if (FAILED(sample->GetTime(&start, &end)) || FAILED(sample->GetPointer(&data))) return E_FAIL;
  // One byte is 10,000,000 units: a start of 40,960,000,000 and an end of 81,920,000,000 mean
  // offset 4096 and length 4096.
  const LONGLONG offset = start / 10000000;
  const LONGLONG length = end / 10000000 - offset;
  // Refuses an end before the start and anything larger than the sample's buffer; it also makes
  // the cast to LONG below lossless.
  if (length < 0 || length > sample->GetSize()) return E_INVALIDARG;
  LONG got = 0;
  const HRESULT hr = ReadAt(offset, LONG(length), data, &got);
  if (FAILED(hr)) return hr;
  sample->SetActualDataLength(got);
  // Passes on S_FALSE from a read cut short by the stream's end; the sample's data length then
  // tells how much came.
  return hr;
}

// --- the filter ---

ReaderFilter::ReaderFilter(const CLSID& clsid) : clsid_(clsid) { ++g_objects; }

ReaderFilter::~ReaderFilter() {
  if (clock_) clock_->Release();
  --g_objects;
}

STDMETHODIMP ReaderFilter::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
    *out = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ReaderFilter::Release() {
  // The count is kept in a local because refs_ is gone after the delete.
  const ULONG n = --refs_;
  if (!n) delete this;
  return n;
}

STDMETHODIMP ReaderFilter::GetClassID(CLSID* id) {
  if (!id) return E_POINTER;
  *id = clsid_;
  return S_OK;
}

STDMETHODIMP ReaderFilter::Stop() {
  state_ = State_Stopped;
  return S_OK;
}

STDMETHODIMP ReaderFilter::Pause() {
  state_ = State_Paused;
  return S_OK;
}

STDMETHODIMP ReaderFilter::Run(REFERENCE_TIME start) {
  // Stored before the state changes, so StreamTime cannot see the first run with its start time
  // still unset.
  runStart_ = start;
  state_ = State_Running;
  return S_OK;
}

STDMETHODIMP ReaderFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_.load();
  return S_OK;
}

STDMETHODIMP ReaderFilter::SetSyncSource(IReferenceClock* clock) {
  std::lock_guard<std::mutex> hold(clockLock_);
  // Taking the new reference first keeps the clock alive when the same one is set again.
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  return S_OK;
}

STDMETHODIMP ReaderFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  std::lock_guard<std::mutex> hold(clockLock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

bool ReaderFilter::StreamTime(REFERENCE_TIME& now) {
  std::lock_guard<std::mutex> hold(clockLock_);
  REFERENCE_TIME t = 0;
  if (state_ != State_Running || !clock_ || FAILED(clock_->GetTime(&t))) return false;
  // With a clock at 70,000,000 and a start of 50,000,000 the result is 20,000,000, two seconds in
  // 100 ns units. On failure now is left untouched.
  now = t - runStart_;
  return true;
}

STDMETHODIMP ReaderFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = new (std::nothrow) OneItemEnum<PinItem>(PinItem(&OutputPin()), 0);
  return *pins ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP ReaderFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  // Matches the id that QueryId gives out; the comparison is case-sensitive.
  if (lstrcmpW(id, ReaderPin::kName) != 0) return VFW_E_NOT_FOUND;
  *pin = &OutputPin();
  (*pin)->AddRef();
  return S_OK;
}

STDMETHODIMP ReaderFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  lstrcpynW(info->achName, name_.c_str(), MAX_FILTER_NAME);
  info->pGraph = graph_;
  // The caller gets its own reference to the graph and must release it, although the filter itself
  // holds none.
  if (graph_) graph_->AddRef();
  return S_OK;
}

STDMETHODIMP ReaderFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  graph_ = graph;  // the graph holds us: no reference back
  // A wstring cannot be assigned from a null pointer, so a null name is stored as an empty one.
  name_ = name ? name : L"";
  return S_OK;
}

}  // namespace kq

#pragma GCC diagnostic pop
