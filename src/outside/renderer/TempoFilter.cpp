/*
 * Changes the tempo, pitch, loudness and tone of PCM sound inside a DirectShow graph, shifts its
 * times, and hands it on in the format it came in. A sample enters at the input pin, and the
 * filter passes it on untouched, shapes it, or sends it through SoundTouch and then shapes it; the
 * output pin copies the result into the downstream allocator's buffers. The input has to be
 * connected first, because the output offers the input's type. Rate and shape may be set from
 * another thread while sound plays, and each sample works with one copy of them.
 */
#include "outside/renderer/TempoFilter.h"

#include "outside/renderer/Equaliser.h"
#include "outside/renderer/PcmSamples.h"

#include <soundtouch/SoundTouch.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace kq {

namespace {

using Microsoft::WRL::ComPtr;

// COM objects go through Release, never through a delete of an interface:
// the interfaces' plain destructors are as designed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Not registered anywhere; GetClassID has to answer something of its own.
const CLSID kTempoClsid = {0x6B0E4A52, 0x2C1F, 0x4D8E, {0x9A, 0x61, 0x3E, 0x57, 0xC2, 0x0D, 0x84, 0x19}};
// The first field of these subtypes is the wave format tag, 1 for integer PCM and 3 for float; the
// rest is the common tail of such GUIDs.
const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr WORD kFormatFloat = 3;
constexpr WORD kFormatExtensible = 0xFFFE;

// Frees what the type points to, not the struct itself, and leaves it zeroed, so a second call
// finds nothing to free.
void FreeType(AM_MEDIA_TYPE& mt) {
  if (mt.cbFormat && mt.pbFormat) CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  mt = AM_MEDIA_TYPE{};
}

// Makes a deep copy with its own format block and its own reference on pUnk. The target is
// overwritten without being freed, so it must hold nothing yet.
HRESULT CopyType(AM_MEDIA_TYPE& to, const AM_MEDIA_TYPE& from) {
  to = from;
  to.pbFormat = nullptr;
  if (from.cbFormat) {
    to.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(from.cbFormat));
    if (!to.pbFormat) {
      to.cbFormat = 0;
      // The pointer was copied but no reference taken, so it is cleared here; otherwise a later
      // FreeType would release a reference that was never held.
      to.pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(to.pbFormat, from.pbFormat, from.cbFormat);
  }
  if (to.pUnk) to.pUnk->AddRef();
  return S_OK;
}

// The result points into the type's own format block and is valid only until that type is freed.
// Null means there is no complete WAVEFORMATEX to read.
const WAVEFORMATEX* Wave(const AM_MEDIA_TYPE& mt) {
  if (mt.formattype != FORMAT_WaveFormatEx || mt.cbFormat < sizeof(WAVEFORMATEX) || !mt.pbFormat)
    return nullptr;
  return reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
}

// An extensible format carries its own tag instead of 3, so there the subtype alone tells that the
// samples are floats.
bool IsFloat(const AM_MEDIA_TYPE& mt) {
  const WAVEFORMATEX* w = Wave(mt);
  return mt.subtype == kSubtypeFloat || (w && w->wFormatTag == kFormatFloat);
}

PcmKind KindOf(const AM_MEDIA_TYPE& mt) {
  const WAVEFORMATEX* w = Wave(mt);
  return w ? PcmKindOf(IsFloat(mt), w->wBitsPerSample) : PcmKind::None;
}

class TempoFilter;

// IEnumMediaTypes over at most one type.
class TypeList final : public IEnumMediaTypes {
 public:
  // Keeps its own copy, so the list stays valid after the pin is disconnected. If the copy fails,
  // the list is simply empty.
  explicit TypeList(const AM_MEDIA_TYPE* type, ULONG at = 0) : at_(at) {
    if (type) has_ = SUCCEEDED(CopyType(type_, *type));
  }
  ~TypeList() { FreeType(type_); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_IEnumMediaTypes) return *out = nullptr, E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  // Hands out one type at most: asked for two, it gives one, sets fetched to 1 and returns
  // S_FALSE. The caller frees both the struct and the format block in it.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    ULONG n = 0;
    if (count && has_ && at_ == 0) {
      types[0] = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
      if (!types[0] || FAILED(CopyType(*types[0], type_))) return E_OUTOFMEMORY;
      n = 1;
      at_ = 1;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    at_ += count;
    // Standing just behind the last type still counts as success: with one type, Skip(1) from the
    // start gives S_OK and Skip(2) gives S_FALSE.
    return at_ <= (has_ ? 1u : 0u) ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** out) override {
    *out = new TypeList(has_ ? &type_ : nullptr, at_);
    return S_OK;
  }

 private:
  // Starts at 1, the creator's reference, so a new list is handed out without an AddRef.
  std::atomic<ULONG> refs_{1};
  AM_MEDIA_TYPE type_{};
  bool has_ = false;
  ULONG at_ = 0;
};

// Holds one side of a connection for both pins. peer_ and type_ belong together and change under
// lock_; type_ counts only while peer_ is set. The lock is not recursive, so code holding it must
// not call Connected, Peer or Type.
class PinBase : public IPin {
 public:
  PinBase(TempoFilter* filter, PIN_DIRECTION direction, const wchar_t* name)
      : filter_(filter), direction_(direction), name_(name) {}
  virtual ~PinBase() { FreeType(type_); }

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Disconnect() override {
    std::lock_guard<std::mutex> guard(lock_);
    if (!peer_) return S_FALSE;
    peer_.Reset();
    FreeType(type_);
    // Runs with lock_ held, so an override must not take that lock again.
    Dropped();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override {
    if (!pin) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    *pin = peer_.Get();
    if (!*pin) return VFW_E_NOT_CONNECTED;
    (*pin)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* mt) override {
    if (!mt) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    // The type is zeroed on failure too, so a caller that frees it regardless finds no stray
    // pointers.
    if (!peer_) return *mt = AM_MEDIA_TYPE{}, VFW_E_NOT_CONNECTED;
    return CopyType(*mt, type_);
  }
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override {
    if (!direction) return E_POINTER;
    *direction = direction_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override {
    if (!id) return E_POINTER;
    // The extra character is the ending zero: with two-byte characters, "In" takes 6 bytes. The
    // caller frees the text with CoTaskMemFree.
    const size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
    *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*id) return E_OUTOFMEMORY;
    std::memcpy(*id, name_.c_str(), bytes);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

  bool Connected() {
    std::lock_guard<std::mutex> guard(lock_);
    return peer_ != nullptr;
  }
  // Returns a counted pointer, so the peer stays alive while the caller uses it after the lock is
  // gone. Calls into the peer are made that way, not under the lock.
  ComPtr<IPin> Peer() {
    std::lock_guard<std::mutex> guard(lock_);
    return peer_;
  }
  // A copy of the connection type; false when not connected.
  bool Type(AM_MEDIA_TYPE& mt) {
    std::lock_guard<std::mutex> guard(lock_);
    // On success the caller owns the copy and must pass it to FreeType.
    return peer_ && SUCCEEDED(CopyType(mt, type_));
  }

 protected:
  virtual void Dropped() {}

  // Not counted: the pin is a member of the filter, and a reference held here would keep the
  // filter alive for ever.
  TempoFilter* filter_;
  PIN_DIRECTION direction_;
  std::wstring name_;
  std::mutex lock_;
  ComPtr<IPin> peer_;
  AM_MEDIA_TYPE type_{};
};


// Takes the calls from upstream and hands the stream calls to the filter; apart from its
// connection it keeps no state.
class InputPin final : public PinBase, public IMemInputPin {
 public:
  InputPin(TempoFilter* filter) : PinBase(filter, PINDIR_INPUT, L"In") {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // Both bases derive from IUnknown, so there are two such pointers in the object. COM wants one
    // identity, and IUnknown is therefore always answered through IPin.
    if (iid == IID_IUnknown || iid == IID_IPin) *out = static_cast<IPin*>(this);
    else if (iid == IID_IMemInputPin) *out = static_cast<IMemInputPin*>(this);
    else return *out = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // Both interfaces declare AddRef and Release; one override serves both and leads to the filter's
  // count.
  ULONG STDMETHODCALLTYPE AddRef() override { return PinBase::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return PinBase::Release(); }

  // Connections are begun by the output pin, which calls ReceiveConnection on the input pin.
  HRESULT STDMETHODCALLTYPE Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* from, const AM_MEDIA_TYPE* mt) override {
    if (!from || !mt) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    if (peer_) return VFW_E_ALREADY_CONNECTED;
    if (!TempoAccepts(*mt)) return VFW_E_TYPE_NOT_ACCEPTED;
    const HRESULT hr = CopyType(type_, *mt);
    // The peer is set only once its type is stored, so a failed copy leaves the pin unconnected.
    if (SUCCEEDED(hr)) peer_ = from;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* mt) override {
    return mt && TempoAccepts(*mt) ? S_OK : S_FALSE;
  }
  // The input proposes no types of its own: the upstream pin offers one and TempoAccepts judges
  // it.
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** out) override {
    if (!out) return E_POINTER;
    *out = new TypeList(nullptr);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IMemInputPin: the upstream pin brings its own allocator.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator**) override { return VFW_E_NO_ALLOCATOR; }
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, long count, long* done) override {
    HRESULT hr = S_OK;
    long n = 0;
    // Anything but S_OK ends the batch, S_FALSE included, by which downstream says that it wants
    // no more.
    for (; n < count && hr == S_OK; ++n) hr = Receive(samples[n]);
    if (done) *done = n;
    return hr;
  }
  // Receive can wait, for a free buffer or inside the renderer, so upstream must be ready to
  // block.
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_OK; }
};

// Connects downstream with the input's type, settles the allocator and copies sound into its
// buffers. Seeking calls are passed upstream because the filter keeps no position that could be
// sought.
class OutputPin final : public PinBase, public IMediaSeeking {
 public:
  OutputPin(TempoFilter* filter) : PinBase(filter, PINDIR_OUTPUT, L"Out") {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IPin) *out = static_cast<IPin*>(this);
    else if (iid == IID_IMediaSeeking) *out = static_cast<IMediaSeeking*>(this);
    else return *out = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return PinBase::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return PinBase::Release(); }

  HRESULT STDMETHODCALLTYPE Connect(IPin* to, const AM_MEDIA_TYPE* wanted) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** out) override;
  // Stream calls travel downstream, so none of them belongs at an output pin.
  HRESULT STDMETHODCALLTYPE EndOfStream() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  // IMediaSeeking: everything goes to the splitter's pin upstream.
#define KQ_UPSTREAM(call)                  \
  ComPtr<IMediaSeeking> up = Upstream();   \
  return up ? up->call : E_NOTIMPL
  // The macro makes up the whole body: it holds a reference on the upstream interface for the
  // length of the call and answers E_NOTIMPL when the input is unconnected or its peer cannot
  // seek.
  HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* c) override { KQ_UPSTREAM(GetCapabilities(c)); }
  HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* c) override { KQ_UPSTREAM(CheckCapabilities(c)); }
  HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* f) override { KQ_UPSTREAM(IsFormatSupported(f)); }
  HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* f) override { KQ_UPSTREAM(QueryPreferredFormat(f)); }
  HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* f) override { KQ_UPSTREAM(GetTimeFormat(f)); }
  HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* f) override { KQ_UPSTREAM(IsUsingTimeFormat(f)); }
  HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* f) override { KQ_UPSTREAM(SetTimeFormat(f)); }
  HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* d) override { KQ_UPSTREAM(GetDuration(d)); }
  HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* s) override { KQ_UPSTREAM(GetStopPosition(s)); }
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* c) override { KQ_UPSTREAM(GetCurrentPosition(c)); }
  HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf) override {
    KQ_UPSTREAM(ConvertTimeFormat(t, tf, s, sf));
  }
  HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) override {
    KQ_UPSTREAM(SetPositions(c, cf, s, sf));
  }
  HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* c, LONGLONG* s) override { KQ_UPSTREAM(GetPositions(c, s)); }
  HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* e, LONGLONG* l) override { KQ_UPSTREAM(GetAvailable(e, l)); }
  // This rate goes to the upstream pin and does not touch the stretcher, whose rate comes from
  // SetTempoRate.
  HRESULT STDMETHODCALLTYPE SetRate(double r) override { KQ_UPSTREAM(SetRate(r)); }
  HRESULT STDMETHODCALLTYPE GetRate(double* r) override { KQ_UPSTREAM(GetRate(r)); }
  HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* p) override { KQ_UPSTREAM(GetPreroll(p)); }
#undef KQ_UPSTREAM

  // Sends bytes downstream in buffers of the allocator, the times spread
  // over them; -1 times for none.
  HRESULT Deliver(const BYTE* data, size_t bytes, REFERENCE_TIME start, REFERENCE_TIME stop, bool discontinuity);
  // Without a connection there is no allocator and nothing to commit, so the filter can still be
  // started.
  HRESULT Commit() { return allocator_ ? allocator_->Commit() : S_OK; }
  HRESULT Decommit() { return allocator_ ? allocator_->Decommit() : S_OK; }
  void EndOfStreamDown() {
    if (ComPtr<IPin> peer = Peer()) peer->EndOfStream();
  }
  void FlushDown(bool begin) {
    if (ComPtr<IPin> peer = Peer()) begin ? peer->BeginFlush() : peer->EndFlush();
  }
  void NewSegmentDown(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    if (ComPtr<IPin> peer = Peer()) peer->NewSegment(start, stop, rate);
  }

 protected:
  // Both belong to the connection that just ended. Once they are gone, Deliver returns
  // VFW_E_NOT_CONNECTED.
  void Dropped() override {
    allocator_.Reset();
    input_.Reset();
  }

 private:
  ComPtr<IMediaSeeking> Upstream();
  HRESULT DecideAllocator(IMemInputPin* input, const WAVEFORMATEX& wave);

  ComPtr<IMemAllocator> allocator_;
  ComPtr<IMemInputPin> input_;
};

// Owns both pins and the sound processing. streamLock_ is the outer lock: the state, shape and pin
// locks are taken for a moment inside it, and it must not be requested while one of those is held,
// or two threads could wait for each other.
class TempoFilter final : public IBaseFilter {
 public:
  TempoFilter() : in_(this), out_(this) {
    // Makes SoundTouch search faster for the places where pieces of sound overlap, at a small cost
    // in quality.
    stretch_.setSetting(SETTING_USE_QUICKSEEK, 1);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
      *out = static_cast<IBaseFilter*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
    if (!id) return E_POINTER;
    *id = kTempoClsid;
    return S_OK;
  }
  // The state changes first, so that a sample arriving later is refused; then Decommit makes a
  // waiting GetBuffer fail. streamLock_ must not be taken here, since Receive holds it while it
  // waits and Stop would be stuck behind it.
  HRESULT STDMETHODCALLTYPE Stop() override {
    {
      std::lock_guard<std::mutex> guard(stateLock_);
      state_ = State_Stopped;
    }
    out_.Decommit();  // a Receive waiting for a buffer returns
    resetPending_ = true;  // not here: the streaming thread may be inside a renderer
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override { return Start(State_Paused); }
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override { return Start(State_Running); }
  // State changes are complete when Pause, Run or Stop returns, so the timeout has no use.
  HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE* state) override {
    if (!state) return E_POINTER;
    std::lock_guard<std::mutex> guard(stateLock_);
    *state = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override {
    std::lock_guard<std::mutex> guard(stateLock_);
    // The clock is only kept and handed back; the sound is not timed against it here.
    clock_ = clock;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override {
    if (!clock) return E_POINTER;
    std::lock_guard<std::mutex> guard(stateLock_);
    *clock = clock_.Get();
    if (*clock) (*clock)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** out) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override {
    // The ids are the names that QueryId gives out, so a pin can be found again by its own id.
    if (!id || !pin) return E_POINTER;
    *pin = std::wstring(id) == L"In" ? static_cast<IPin*>(&in_) : std::wstring(id) == L"Out" ? &out_ : nullptr;
    if (!*pin) return VFW_E_NOT_FOUND;
    (*pin)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override {
    if (!info) return E_POINTER;
    std::lock_guard<std::mutex> guard(stateLock_);
    // Cuts a name that is too long and still ends it with a zero.
    lstrcpynW(info->achName, name_.c_str(), MAX_FILTER_NAME);
    info->pGraph = graph_;
    if (graph_) graph_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override {
    std::lock_guard<std::mutex> guard(stateLock_);
    graph_ = graph;  // not counted: the graph owns us
    name_ = name ? name : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  // Takes effect with the next sample received; 2.0 plays twice as fast.
  void SetRate(double rate) { rate_ = rate; }
  void SetShape(const SoundShape& shape) {
    // The shape has several fields that must change together, hence a lock where the rate makes do
    // with an atomic.
    std::lock_guard<std::mutex> guard(shapeLock_);
    shape_ = shape;
  }
  SoundShape Shape() {
    std::lock_guard<std::mutex> guard(shapeLock_);
    return shape_;
  }
  bool Stopped() {
    std::lock_guard<std::mutex> guard(stateLock_);
    return state_ == State_Stopped;
  }

  HRESULT Receive(IMediaSample* sample);
  HRESULT EndOfStream();
  void Flush(bool begin);
  void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    {
      // The lock is held only for the reset and let go before the call downstream, which may take
      // its time.
      std::lock_guard<std::mutex> stream(streamLock_);
      ResetStream();
    }
    leadDue_ = true;
    out_.NewSegmentDown(start, stop, rate);
  }

  InputPin in_;
  OutputPin out_;
  std::atomic<ULONG> refs_{1};

 private:
  // Only the way out of the stopped state commits the allocator and makes a lead-in due; going
  // between paused and running changes neither.
  HRESULT Start(FILTER_STATE state) {
    bool fromStopped;
    {
      std::lock_guard<std::mutex> guard(stateLock_);
      fromStopped = state_ == State_Stopped;
      state_ = state;
    }
    if (fromStopped) leadDue_ = true;
    return fromStopped ? out_.Commit() : S_OK;
  }
  // The caller must hold streamLock_. Clearing the filters and the stretcher keeps old sound from
  // running into new. The normaliser is left as it is, so its level carries over a seek.
  void ResetStream() {
    equaliser_.Reset();
    stretch_.clear();
    // Makes the next stretched sample set the sample rate and channel count again, which is done
    // only on entry to stretching.
    stretching_ = false;
    haveNext_ = false;
  }
  HRESULT DrainStretch(bool discontinuity, const SoundShape& shape);
  HRESULT DeliverLeadIn(REFERENCE_TIME start, int64_t length, size_t block, bool discontinuity);
  HRESULT DeliverShaped(BYTE* data, size_t bytes, REFERENCE_TIME start, REFERENCE_TIME stop, bool discontinuity,
                        const SoundShape& shape);

  std::mutex stateLock_;
  FILTER_STATE state_ = State_Stopped;
  ComPtr<IReferenceClock> clock_;
  IFilterGraph* graph_ = nullptr;
  std::wstring name_;
  std::atomic<double> rate_{1.0};
  // Set by Stop and taken by Receive, so that the reset happens on the streaming thread.
  std::atomic<bool> resetPending_{false};
  std::atomic<bool> leadDue_{true};  // a new stretch of stream: a delay starts with its silence
  std::mutex shapeLock_;
  SoundShape shape_;

  // The streaming thread's state.
  std::mutex streamLock_;
  soundtouch::SoundTouch stretch_;
  bool stretching_ = false;
  double stretchRate_ = 1.0;
  double stretchPitch_ = 1.0;
  Normaliser normaliser_;
  Equaliser equaliser_;
  // nextOut_ means something only while this is true; until then stretched sound goes out without
  // times.
  bool haveNext_ = false;
  REFERENCE_TIME nextOut_ = 0;  // stream time of the next stretched sound
  PcmKind kind_ = PcmKind::None;
  int channels_ = 0;
  int sampleRate_ = 0;
  // Work buffers kept between samples to save allocating each time; their contents do not outlast
  // the step that fills them.
  std::vector<float> floats_;
  std::vector<BYTE> bytes_;
};

// Lists the input pin, then the output pin. It holds a reference on the filter because the pins
// are members of it and would vanish with it.
class PinList final : public IEnumPins {
 public:
  PinList(TempoFilter* filter, ULONG at = 0) : filter_(filter), at_(at) { filter_->AddRef(); }
  ~PinList() { filter_->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_IEnumPins) return *out = nullptr, E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override {
    ULONG n = 0;
    while (n < count && at_ < 2) {
      pins[n] = at_ == 0 ? static_cast<IPin*>(&filter_->in_) : static_cast<IPin*>(&filter_->out_);
      // Each pin handed out carries a reference the caller releases. Asked for three, the list
      // gives two and returns S_FALSE.
      pins[n]->AddRef();
      ++n;
      ++at_;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    at_ += count;
    return at_ <= 2 ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** out) override {
    *out = new PinList(filter_, at_);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  TempoFilter* filter_;
  ULONG at_;
};

// The pins live inside the filter and share its count.
ULONG PinBase::AddRef() { return filter_->AddRef(); }
ULONG PinBase::Release() { return filter_->Release(); }

HRESULT PinBase::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = filter_;
  // The caller gets a counted filter pointer and must release it.
  filter_->AddRef();
  info->dir = direction_;
  lstrcpynW(info->achName, name_.c_str(), MAX_PIN_NAME);
  return S_OK;
}

HRESULT TempoFilter::EnumPins(IEnumPins** out) {
  if (!out) return E_POINTER;
  *out = new PinList(this);
  return S_OK;
}

HRESULT InputPin::EndOfStream() { return filter_->EndOfStream(); }
HRESULT InputPin::BeginFlush() {
  filter_->Flush(true);
  return S_OK;
}
HRESULT InputPin::EndFlush() {
  filter_->Flush(false);
  return S_OK;
}
HRESULT InputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  filter_->NewSegment(start, stop, rate);
  return S_OK;
}
HRESULT InputPin::Receive(IMediaSample* sample) { return filter_->Receive(sample); }

// Looked up on every call, since the input may have been connected to another pin meanwhile. Null
// when there is no peer or it does not offer seeking.
ComPtr<IMediaSeeking> OutputPin::Upstream() {
  ComPtr<IPin> upstream = filter_->in_.Peer();
  ComPtr<IMediaSeeking> seeking;
  if (upstream) upstream.As(&seeking);
  return seeking;
}

HRESULT OutputPin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  AM_MEDIA_TYPE in{};
  // With no input connected there is no type to compare with, so everything is refused.
  if (!mt || !filter_->in_.Type(in)) return S_FALSE;
  const bool same = mt->majortype == in.majortype && mt->subtype == in.subtype;
  FreeType(in);
  return same ? S_OK : S_FALSE;
}

HRESULT OutputPin::EnumMediaTypes(IEnumMediaTypes** out) {
  if (!out) return E_POINTER;
  AM_MEDIA_TYPE in{};
  const bool has = filter_->in_.Type(in);
  *out = new TypeList(has ? &in : nullptr);
  // The list made its own copy, so this one can go; unconnected, it is still zeroed and nothing is
  // freed.
  FreeType(in);
  return S_OK;
}

// Sound comes out as the input's format: the same type is offered.
HRESULT OutputPin::Connect(IPin* to, const AM_MEDIA_TYPE* wanted) {
  if (!to) return E_POINTER;
  if (Connected()) return VFW_E_ALREADY_CONNECTED;
  if (!filter_->Stopped()) return VFW_E_NOT_STOPPED;
  AM_MEDIA_TYPE in{};
  if (!filter_->in_.Type(in)) return VFW_E_NO_ACCEPTABLE_TYPES;
  // The wanted type may be partial: GUID_NULL or no type at all leaves the choice to this pin. The
  // peer is then offered exactly the input's type.
  HRESULT hr = wanted && wanted->majortype != GUID_NULL && wanted->majortype != in.majortype
                   ? VFW_E_TYPE_NOT_ACCEPTED
                   : to->ReceiveConnection(this, &in);
  ComPtr<IMemInputPin> input;
  if (SUCCEEDED(hr)) hr = to->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(input.GetAddressOf()));
  // Wave cannot give null here: the input pin connects only with a type TempoAccepts has passed,
  // and that requires a wave format.
  if (SUCCEEDED(hr)) hr = DecideAllocator(input.Get(), *Wave(in));
  if (SUCCEEDED(hr)) {
    // The lock is taken only now, as the downstream pin may call back into this one during
    // ReceiveConnection. Peer, input and type are set together because Deliver reads them
    // together.
    std::lock_guard<std::mutex> guard(lock_);
    peer_ = to;
    input_ = input;
    hr = CopyType(type_, in);
  } else {
    // A later step may have failed after the peer accepted, so it is told to let go and does not
    // believe itself connected.
    to->Disconnect();
  }
  FreeType(in);
  return hr;
}

// Prefers the downstream pin's own allocator and falls back on the system's memory allocator.
HRESULT OutputPin::DecideAllocator(IMemInputPin* input, const WAVEFORMATEX& wave) {
  ComPtr<IMemAllocator> allocator;
  if (FAILED(input->GetAllocator(&allocator)) &&
      FAILED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&allocator))))
    return VFW_E_NO_ALLOCATOR;
  // A tenth of a second per buffer: stretched output comes in small pieces.
  const long block = std::max<long>(wave.nBlockAlign, 1);
  // Asks for 8 buffers, each cut to whole frames and at least 4096 bytes. 11025 Hz 16-bit stereo
  // has 44100 bytes a second: a tenth is 4410, which 4-byte frames cut to 4408.
  ALLOCATOR_PROPERTIES want{8, std::max<long>(long(wave.nAvgBytesPerSec / 10) / block * block, 4096), 1, 0};
  ALLOCATOR_PROPERTIES got{};
  HRESULT hr = allocator->SetProperties(&want, &got);
  // FALSE says the buffers are not read-only. The allocator is kept only after the downstream pin
  // has agreed to it.
  if (SUCCEEDED(hr)) hr = input->NotifyAllocator(allocator.Get(), FALSE);
  if (SUCCEEDED(hr)) allocator_ = allocator;
  return hr;
}

HRESULT OutputPin::Deliver(const BYTE* data, size_t bytes, REFERENCE_TIME start, REFERENCE_TIME stop,
                           bool discontinuity) {
  ComPtr<IMemInputPin> input;
  ComPtr<IMemAllocator> allocator;
  size_t block = 1;
  {
    // Copies the pointers and lets go of the lock, because the loop below can block for long. The
    // copies keep both objects alive if the pin is disconnected meanwhile.
    std::lock_guard<std::mutex> guard(lock_);
    input = input_;
    allocator = allocator_;
    if (const WAVEFORMATEX* w = Wave(type_)) block = std::max<size_t>(w->nBlockAlign, 1);
  }
  if (!input || !allocator) return VFW_E_NOT_CONNECTED;
  const size_t total = bytes;
  size_t sent = 0;
  while (sent < total) {
    ComPtr<IMediaSample> out;
    // Waits until a buffer is free and fails once the allocator is decommitted, which is how Stop
    // gets a blocked delivery to end.
    HRESULT hr = allocator->GetBuffer(&out, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* target = nullptr;
    out->GetPointer(&target);
    // Rounded down so that no frame is split between two buffers: 4096 bytes hold 4092 bytes of
    // 6-byte frames.
    const size_t room = size_t(std::max(out->GetSize(), 0L)) / block * block;
    // Without room for one frame, sent would never grow and the loop would not end.
    if (!room) return E_UNEXPECTED;
    const size_t n = std::min(total - sent, room);
    std::memcpy(target, data + sent, n);
    out->SetActualDataLength(long(n));
    // A start below zero goes out without times; that covers -1 for none and a start that a
    // negative shift moved before zero.
    if (start >= 0 && stop >= start) {
      // Times follow the share of bytes sent: 10000 bytes over 0 to 1000000 in buffers of 4000
      // give 0-400000, 400000-800000 and 800000-1000000. Working from the total makes each piece
      // start where the last ended and keeps rounding from adding up.
      REFERENCE_TIME s = start + REFERENCE_TIME(double(stop - start) * double(sent) / double(total));
      REFERENCE_TIME e = start + REFERENCE_TIME(double(stop - start) * double(sent + n) / double(total));
      out->SetTime(&s, &e);
    } else {
      out->SetTime(nullptr, nullptr);
    }
    out->SetSyncPoint(TRUE);
    // Only the first piece follows the gap; the others join on to it.
    out->SetDiscontinuity(discontinuity && sent == 0);
    hr = input->Receive(out.Get());
    // S_FALSE stops the loop too and is passed back, so upstream learns that no more sound is
    // wanted.
    if (hr != S_OK) return hr;
    sent += n;
  }
  return S_OK;
}

// Runs on the upstream streaming thread and holds streamLock_ to the end, delivery included, so a
// reset from a flush or a new segment cannot come in the middle of a sample. The format is read
// again for each sample.
HRESULT TempoFilter::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  if (Stopped()) return VFW_E_WRONG_STATE;
  std::lock_guard<std::mutex> stream(streamLock_);
  AM_MEDIA_TYPE type{};
  if (!in_.Type(type)) return VFW_E_NOT_CONNECTED;
  const WAVEFORMATEX* wave = Wave(type);
  kind_ = KindOf(type);
  channels_ = wave ? wave->nChannels : 0;
  sampleRate_ = wave ? int(wave->nSamplesPerSec) : 0;
  const size_t block = wave ? std::max<size_t>(wave->nBlockAlign, 1) : 1;
  // wave points into this type, so what is needed was copied out first and wave must not be used
  // below.
  FreeType(type);

  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_FAIL;
  const size_t bytes = size_t(std::max(sample->GetActualDataLength(), 0L));
  REFERENCE_TIME start = -1, stop = -1;
  const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
  if (!timed) start = stop = -1;
  bool discontinuity = sample->IsDiscontinuity() == S_OK;
  if (discontinuity || resetPending_.exchange(false)) ResetStream();

  const double rate = rate_;
  const SoundShape shape = Shape();
  // The shift moves the sound in stream time: the renderer holds it back or plays it early.
  if (timed) {
    start += shape.shift100ns;
    stop += shape.shift100ns;
  }
  // Wine's renderer writes a stream's first sound where its buffer stands,
  // so later times alone are not heard at a start or after a seek: a delay
  // plays its own length of silence first.
  if (leadDue_.exchange(false) && timed && shape.shift100ns > 0 && kind_ != PcmKind::None && sampleRate_ > 0) {
    // The shift is taken off again, so the silence fills the time from the old start to the new
    // one: a shift of 5000000 with a sample at 0 gives silence from 0 to 5000000 and then the
    // sound. The first sample uses up leadDue_ whatever the shift is, so a delay set during play
    // gets no silence until the next start or seek.
    const HRESULT hr = DeliverLeadIn(start - shape.shift100ns, shape.shift100ns, block, discontinuity);
    if (hr != S_OK) return hr;
    // The silence carried the mark, and the sound follows on from it.
    discontinuity = false;
  }
  // Stretching is skipped only when rate and pitch are both exactly 1.0, or when the format cannot
  // be worked on.
  if ((rate == 1.0 && shape.pitch == 1.0) || channels_ <= 0 || sampleRate_ <= 0 || kind_ == PcmKind::None) {
    if (stretching_) {
      // Back to normal speed: what the stretcher holds is dropped (a few ms).
      ResetStream();
    }
    // With nothing to change, the bytes are passed on as they are and spared the way through
    // floats and back.
    if (kind_ == PcmKind::None || (shape.gain == 1.0 && !shape.normalise && !shape.EqOn()))
      return out_.Deliver(data, bytes, start, stop, discontinuity);
    return DeliverShaped(data, bytes, start, stop, discontinuity, shape);
  }
  if (!stretching_ || stretchRate_ != rate || stretchPitch_ != shape.pitch) {
    // The stretcher is emptied and given its format only on entry. A new rate or pitch during
    // stretching is set on the running stretcher, so the sound it holds is not lost.
    if (!stretching_) {
      stretch_.clear();
      stretch_.setSampleRate(uint32_t(sampleRate_));
      stretch_.setChannels(uint32_t(channels_));
    }
    // Tempo changes the speed and leaves the pitch alone; setPitch does the reverse, so the two
    // can be set apart.
    stretch_.setTempo(rate);
    stretch_.setPitch(shape.pitch);
    stretching_ = true;
    stretchRate_ = rate;
    stretchPitch_ = shape.pitch;
  }
  // Only the first timed sample sets the output time. From then on it is counted from the frames
  // that come out, because the stretcher holds sound back and its pieces do not line up with the
  // input samples.
  if (!haveNext_ && timed) {
    nextOut_ = start;
    haveNext_ = true;
  }
  const size_t frames = bytes / block;
  floats_.resize(frames * size_t(channels_));
  PcmToFloat(kind_, data, floats_.size(), floats_.data());
  // Counts frames, not single values: 1024 stereo frames are 2048 floats. The stretcher copies
  // them, so DrainStretch may reuse floats_ straight away.
  if (frames) stretch_.putSamples(floats_.data(), uint32_t(frames));
  return DrainStretch(discontinuity, shape);
}

// Louder or normalised sound at its own speed and pitch.
HRESULT TempoFilter::DeliverShaped(BYTE* data, size_t bytes, REFERENCE_TIME start, REFERENCE_TIME stop,
                                   bool discontinuity, const SoundShape& shape) {
  // Counts single values over all channels, while the equaliser below wants frames, hence its
  // division. Receive does not come here with PcmKind::None.
  const size_t count = bytes / PcmBytes(kind_);
  floats_.resize(count);
  PcmToFloat(kind_, data, count, floats_.data());
  equaliser_.Process(floats_.data(), count / size_t(std::max(channels_, 1)), channels_, sampleRate_, shape.eqDb);
  // The peak is measured after the equaliser, so the normaliser reacts to the boosted level, but
  // before shape.gain, which is multiplied on top. The number of frames stays the same, so the
  // sample's times still fit.
  const double gain = shape.gain * normaliser_.Next(Peak(floats_.data(), count), shape);
  ApplyGain(floats_.data(), count, gain);
  bytes_.resize(count * PcmBytes(kind_));
  FloatToPcm(kind_, floats_.data(), count, bytes_.data());
  return out_.Deliver(bytes_.data(), bytes_.size(), start, stop, discontinuity);
}

// Sends what the stretcher has ready; each frame out stands for `rate`
// frames of stream time.
HRESULT TempoFilter::DrainStretch(bool discontinuity, const SoundShape& shape) {
  const size_t channels = size_t(channels_);
  const size_t sampleBytes = PcmBytes(kind_);
  constexpr uint32_t kChunk = 4096;
  floats_.resize(kChunk * channels);
  for (;;) {
    // Takes up to 4096 frames at a time until none are ready. A short input may yield nothing yet,
    // which is a success as well.
    const uint32_t got = stretch_.receiveSamples(floats_.data(), kChunk);
    if (!got) return S_OK;
    const size_t count = size_t(got) * channels;
    equaliser_.Process(floats_.data(), got, channels_, sampleRate_, shape.eqDb);
    ApplyGain(floats_.data(), count, shape.gain * normaliser_.Next(Peak(floats_.data(), count), shape));
    bytes_.resize(count * sampleBytes);
    FloatToPcm(kind_, floats_.data(), count, bytes_.data());
    const REFERENCE_TIME start = nextOut_;
    // Stream time, not playing time: 4096 frames at 48000 Hz and rate 2.0 stand for 1706666 units
    // of 100 ns, about 171 ms, though they play in about 85 ms. Pitch has no part in it, as it
    // leaves the length alone.
    const REFERENCE_TIME length = REFERENCE_TIME(double(got) * stretchRate_ * 1e7 / sampleRate_);
    nextOut_ += length;
    const HRESULT hr = out_.Deliver(bytes_.data(), bytes_.size(), haveNext_ ? start : -1,
                                    haveNext_ ? start + length : -1, discontinuity);
    discontinuity = false;
    if (hr != S_OK) return hr;
  }
}

HRESULT TempoFilter::DeliverLeadIn(REFERENCE_TIME start, int64_t length, size_t block, bool discontinuity) {
  // 100 ns units to frames, rounded down: 5000000 at 48000 Hz is 24000 frames, or 96000 bytes with
  // 4-byte frames.
  const size_t frames = size_t(length * sampleRate_ / 10000000);
  // Unsigned 8-bit samples rest at 0x80; for the other kinds silence is zero.
  bytes_.assign(frames * block, kind_ == PcmKind::U8 ? BYTE(0x80) : BYTE(0));
  if (bytes_.empty()) return S_OK;
  return out_.Deliver(bytes_.data(), bytes_.size(), start, start + length, discontinuity);
}

HRESULT TempoFilter::EndOfStream() {
  {
    std::lock_guard<std::mutex> stream(streamLock_);
    if (stretching_) {
      // Pushes out the sound still inside the stretcher, which has to be delivered before the end
      // is announced downstream. The result of the delivery is not used, since the end must be
      // passed on in any case.
      stretch_.flush();
      DrainStretch(false, Shape());
    }
    ResetStream();
  }
  out_.EndOfStreamDown();
  return S_OK;
}

// The call goes downstream before any lock is taken: Receive may hold streamLock_ while it waits
// in the renderer, and BeginFlush is what frees it. The reset waits for the end of the flush, and
// a delay then starts with its silence again.
void TempoFilter::Flush(bool begin) {
  out_.FlushDown(begin);
  if (!begin) {
    std::lock_guard<std::mutex> stream(streamLock_);
    ResetStream();
    leadDue_ = true;
  }
}

#pragma GCC diagnostic pop

}  // namespace

bool TempoAccepts(const AM_MEDIA_TYPE& mt) {
  const WAVEFORMATEX* w = Wave(mt);
  if (mt.majortype != MEDIATYPE_Audio || !w || w->nChannels == 0 || w->nSamplesPerSec == 0) return false;
  // Integer samples of 8 to 32 bits and 32-bit floats; each is stretched as
  // floats and leaves in its own format.
  const bool pcm = mt.subtype == kSubtypePcm && PcmKindOf(false, w->wBitsPerSample) != PcmKind::None &&
                   (w->wFormatTag == WAVE_FORMAT_PCM || w->wFormatTag == kFormatExtensible);
  const bool flt = mt.subtype == kSubtypeFloat && w->wBitsPerSample == 32 &&
                   (w->wFormatTag == kFormatFloat || w->wFormatTag == kFormatExtensible);
  // Frames must be packed without padding, as Receive turns bytes into frames by nBlockAlign and
  // then counts channels times frames: 24-bit stereo must have 2 * 24 / 8 = 6 bytes.
  return (pcm || flt) && w->nBlockAlign == w->nChannels * w->wBitsPerSample / 8;
}

// The filter starts with a count of 1, which belongs to the caller.
IBaseFilter* CreateTempoFilter() { return new TempoFilter(); }

// The class id shows that the filter is a TempoFilter before the cast; a null pointer or another
// filter is passed over silently.
void SetTempoRate(IBaseFilter* filter, double rate) {
  CLSID id{};
  if (filter && SUCCEEDED(filter->GetClassID(&id)) && id == kTempoClsid)
    static_cast<TempoFilter*>(filter)->SetRate(rate);
}

// Makes the same check as SetTempoRate; the new shape is heard from the next sample on.
void SetTempoShape(IBaseFilter* filter, const SoundShape& shape) {
  CLSID id{};
  if (filter && SUCCEEDED(filter->GetClassID(&id)) && id == kTempoClsid)
    static_cast<TempoFilter*>(filter)->SetShape(shape);
}

}  // namespace kq
