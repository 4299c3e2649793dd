// The audio source filter: one output pin that gives the graph the network
// stream as a file it pulls from (IAsyncReader), so that the splitter the
// graph picks parses and decodes it. A live MP3 stream can instead be pushed
// frame by frame into an MP3 decoder: a splitter first reads ahead in large
// blocks to find the format, which holds the first sound back.
#include <dshow.h>
#include <mmreg.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "outside/audiosource/Mp3Frames.h"
#include "outside/audiosource/NetStream.h"
#include "outside/audiosource/SourceFilter.h"

// COM objects end with Release, never with a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kq {
namespace {

std::atomic<long> g_objects{0};

// MEDIASUBTYPE_MP3: the wave format tag 0x55 as a subtype.
const GUID kSubtypeMp3 = {0x00000055, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The frame buffers: the largest MPEG audio frame is under 2 KB.
constexpr long kFrameBuffer = 4096;
constexpr long kFrameBuffers = 32;
// How often a delivery waiting for bytes looks whether the sound ran dry,
// and how close to dry counts (100 ns units).
constexpr DWORD kWaitStepMs = 100;
constexpr REFERENCE_TIME kRunningDry = 1000000;

void CopyText(const std::wstring& text, wchar_t* out, int capacity) {
  if (!out || capacity <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  text.copy(out, n);
  out[n] = 0;
}

class Filter;

// The pushed type; the format block is the caller's.
AM_MEDIA_TYPE Mp3MediaType(MPEGLAYER3WAVEFORMAT* format) {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = kSubtypeMp3;
  mt.formattype = FORMAT_WaveFormatEx;
  mt.cbFormat = sizeof(MPEGLAYER3WAVEFORMAT);
  mt.pbFormat = reinterpret_cast<BYTE*>(format);
  return mt;
}

class Pin final : public IPin, public IAsyncReader {
 public:
  explicit Pin(Filter& filter) : filter_(filter) {}

  // IUnknown: the pin lives as long as its filter.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IPin
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* dir) override {
    if (!dir) return E_POINTER;
    *dir = PINDIR_OUTPUT;
    return S_OK;
  }
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  // IAsyncReader (IPin's BeginFlush/EndFlush have the same signature: one
  // body serves both).
  STDMETHODIMP RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props,
                                IMemAllocator** actual) override;
  STDMETHODIMP Request(IMediaSample* sample, DWORD_PTR user) override;
  STDMETHODIMP WaitForNext(DWORD timeout, IMediaSample** sample, DWORD_PTR* user) override;
  STDMETHODIMP SyncReadAligned(IMediaSample* sample) override;
  STDMETHODIMP SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
  STDMETHODIMP Length(LONGLONG* total, LONGLONG* available) override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  AM_MEDIA_TYPE MediaType() const;
  IPin* peer = nullptr;

  // Pushing: the delivery runs from the pause until the stop.
  bool Pushing() const { return input_ != nullptr; }
  void StartDelivery();
  void StopDelivery();

 private:
  HRESULT ReadSample(IMediaSample* sample);
  HRESULT ConnectPushing(IPin* receiver);
  // The compressed type of the stream's first frame; false for no MP3.
  bool PushType(AM_MEDIA_TYPE& mt, MPEGLAYER3WAVEFORMAT& format) const;
  void Deliver();
  bool DeliverFrame(std::string_view frame, const Mp3Header& header);
  void ReleasePushing();

  IMemInputPin* input_ = nullptr;
  IMemAllocator* allocator_ = nullptr;
  MPEGLAYER3WAVEFORMAT format_{};
  std::thread delivery_;
  std::atomic<bool> stopDelivery_{false};
  int64_t readAt_ = 0;           // the next byte of the stream to deliver
  REFERENCE_TIME sampleTime_ = 0;
  bool discontinuity_ = true;

  Filter& filter_;
  std::mutex requestLock_;
  std::deque<std::pair<IMediaSample*, DWORD_PTR>> requests_;
  bool flushing_ = false;
};

// The filter's enumerators each list one item: its pin, or the pin's one
// media type. Traits say how an item is handed out.
struct PinItem {
  using Interface = IEnumPins;
  using Out = IPin*;
  static constexpr const IID& kIid = IID_IEnumPins;
  IPin* pin;
  explicit PinItem(IPin* p) : pin(p) { pin->AddRef(); }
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
    auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!copy) return E_OUTOFMEMORY;
    *copy = mt;
    *out = copy;
    return S_OK;
  }
};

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

using Pins = OneItemEnum<PinItem>;
using MediaTypes = OneItemEnum<MediaTypeItem>;

class Filter final : public IBaseFilter, public IFileSourceFilter, public IStreamSource {
 public:
  Filter() : pin_(*this) { ++g_objects; }
  ~Filter() {
    stream.AbortReads(true);
    pin_.StopDelivery();
    stream.Close();
    if (clock_) clock_->Release();
    --g_objects;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter)
      *out = static_cast<IBaseFilter*>(this);
    else if (iid == IID_IFileSourceFilter)
      *out = static_cast<IFileSourceFilter*>(this);
    else if (iid == kIidStreamSource)
      *out = static_cast<IStreamSource*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

  // IPersist, IMediaFilter, IBaseFilter
  STDMETHODIMP GetClassID(CLSID* id) override {
    if (!id) return E_POINTER;
    *id = kClsidAudioSource;
    return S_OK;
  }
  STDMETHODIMP Stop() override {
    // Nothing pulls after the stop; a reader still waiting must not hold
    // the graph.
    stream.AbortReads(true);
    pin_.StopDelivery();
    state_ = State_Stopped;
    return S_OK;
  }
  STDMETHODIMP Pause() override {
    stream.AbortReads(false);
    if (state_ == State_Stopped) pin_.StartDelivery();
    state_ = State_Paused;
    return S_OK;
  }
  STDMETHODIMP Run(REFERENCE_TIME start) override {
    runStart_ = start;
    stream.AbortReads(false);
    if (state_ == State_Stopped) pin_.StartDelivery();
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
  // The stream time while running; none while stopped, paused or with no
  // clock.
  bool StreamTime(REFERENCE_TIME& now) {
    std::lock_guard<std::mutex> hold(clockLock_);
    REFERENCE_TIME t = 0;
    if (state_ != State_Running || !clock_ || FAILED(clock_->GetTime(&t))) return false;
    now = t - runStart_;
    return true;
  }
  STDMETHODIMP EnumPins(IEnumPins** pins) override {
    if (!pins) return E_POINTER;
    *pins = new (std::nothrow) Pins(PinItem(&pin_), 0);
    return *pins ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override {
    if (!id || !pin) return E_POINTER;
    *pin = nullptr;
    if (std::wstring(id) != L"Output") return VFW_E_NOT_FOUND;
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
    if (!graph) {
      stream.AbortReads(true);
      pin_.StopDelivery();
    }
    return S_OK;
  }
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  // IFileSourceFilter
  STDMETHODIMP Load(LPCOLESTR url, const AM_MEDIA_TYPE*) override {
    if (!url) return E_POINTER;
    url_ = url;
    return stream.Open(url_);
  }
  STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* mt) override {
    if (!name) return E_POINTER;
    *name = static_cast<LPOLESTR>(CoTaskMemAlloc((url_.size() + 1) * sizeof(wchar_t)));
    if (!*name) return E_OUTOFMEMORY;
    wcscpy(*name, url_.c_str());
    if (mt) *mt = pin_.MediaType();
    return S_OK;
  }

  // IStreamSource
  STDMETHODIMP SetEventWindow(HWND window) override {
    stream.SetWindow(window);
    return S_OK;
  }
  STDMETHODIMP SetSettings(const StreamSettings* settings) override {
    if (!settings) return E_POINTER;
    stream.SetSettings(*settings);
    return S_OK;
  }
  STDMETHODIMP GetStationName(wchar_t* buffer, int capacity) override {
    CopyText(stream.StationName(), buffer, capacity);
    return S_OK;
  }
  STDMETHODIMP GetTitleArtist(wchar_t* title, wchar_t* artist, int capacity) override {
    std::wstring t, a;
    const bool known = stream.TitleArtist(t, a);
    CopyText(t, title, capacity);
    CopyText(a, artist, capacity);
    return known ? S_OK : S_FALSE;
  }
  STDMETHODIMP IsShoutcast(BOOL* shoutcast) override {
    if (!shoutcast) return E_POINTER;
    *shoutcast = stream.Shoutcast();
    return S_OK;
  }
  STDMETHODIMP IsLive(BOOL* live) override {
    if (!live) return E_POINTER;
    *live = stream.Live();
    return S_OK;
  }
  STDMETHODIMP BufferingPercent(int* percent) override {
    if (!percent) return E_POINTER;
    *percent = stream.BufferingPercent();
    return S_OK;
  }
  STDMETHODIMP RecordStart(const wchar_t* file) override {
    if (!file || !*file) return E_INVALIDARG;
    return stream.RecordStart(file);
  }
  STDMETHODIMP RecordStop() override { return stream.RecordStop(); }
  STDMETHODIMP GetWritingName(wchar_t* buffer, int capacity) override {
    const std::wstring name = stream.WritingName();
    CopyText(name, buffer, capacity);
    return name.empty() ? S_FALSE : S_OK;
  }

  NetStream stream;

 private:
  std::atomic<ULONG> refs_{1};
  Pin pin_;
  IFilterGraph* graph_ = nullptr;
  std::wstring name_;
  std::wstring url_;
  std::atomic<FILTER_STATE> state_{State_Stopped};
  std::mutex clockLock_;
  IReferenceClock* clock_ = nullptr;
  REFERENCE_TIME runStart_ = 0;
};

STDMETHODIMP Pin::QueryInterface(REFIID iid, void** out) {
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
STDMETHODIMP_(ULONG) Pin::AddRef() { return filter_.AddRef(); }
STDMETHODIMP_(ULONG) Pin::Release() { return filter_.Release(); }

AM_MEDIA_TYPE Pin::MediaType() const {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Stream;
  // MP3 goes to the MPEG audio splitter; anything else to the splitter
  // that finds out for itself.
  mt.subtype = filter_.stream.IsMp3() ? MEDIASUBTYPE_MPEG1Audio : GUID_NULL;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = 1;
  mt.formattype = GUID_NULL;
  return mt;
}

bool Pin::PushType(AM_MEDIA_TYPE& mt, MPEGLAYER3WAVEFORMAT& format) const {
  NetStream& stream = filter_.stream;
  if (!stream.IsMp3() || !stream.Live()) return false;
  // The format of the first frame among the bytes already here.
  std::optional<Mp3Header> first;
  Mp3FrameSplitter frames([&](std::string_view, const Mp3Header& h) {
    if (!first) first = h;
  });
  frames.Feed(stream.Peek(64 << 10));
  if (!first || first->layer != 3) return false;
  format = MPEGLAYER3WAVEFORMAT{};
  format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  format.wfx.nChannels = WORD(first->channels);
  format.wfx.nSamplesPerSec = DWORD(first->sampleRate);
  format.wfx.nAvgBytesPerSec = DWORD(first->bitrate * 125);
  format.wfx.nBlockAlign = 1;
  format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  format.wID = MPEGLAYER3_ID_MPEG;
  format.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
  format.nBlockSize = WORD(first->frameBytes);
  format.nFramesPerBlock = 1;
  mt = Mp3MediaType(&format);
  return true;
}

// A connection of the audio type pushes frames; the receiver gets them in
// buffers of an allocator agreed on here.
HRESULT Pin::ConnectPushing(IPin* receiver) {
  AM_MEDIA_TYPE mt{};
  MPEGLAYER3WAVEFORMAT format{};
  if (!PushType(mt, format)) return VFW_E_TYPE_NOT_ACCEPTED;
  HRESULT hr = receiver->ReceiveConnection(this, &mt);
  if (FAILED(hr)) return hr;
  IMemInputPin* input = nullptr;
  IMemAllocator* allocator = nullptr;
  hr = receiver->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input));
  ALLOCATOR_PROPERTIES want{}, got{};
  if (SUCCEEDED(hr)) input->GetAllocatorRequirements(&want);
  want.cBuffers = std::max(want.cBuffers, kFrameBuffers);
  want.cbBuffer = std::max(want.cbBuffer, kFrameBuffer);
  want.cbAlign = std::max(want.cbAlign, 1L);
  auto tryAllocator = [&](IMemAllocator* a) {
    if (!a) return false;
    if (SUCCEEDED(a->SetProperties(&want, &got)) && got.cbBuffer >= kFrameBuffer / 2 &&
        SUCCEEDED(input->NotifyAllocator(a, FALSE))) {
      allocator = a;
      return true;
    }
    a->Release();
    return false;
  };
  if (SUCCEEDED(hr)) {
    IMemAllocator* theirs = nullptr;
    if (FAILED(input->GetAllocator(&theirs)) || !tryAllocator(theirs)) {
      IMemAllocator* ours = nullptr;
      CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&ours));
      tryAllocator(ours);
    }
    if (!allocator) hr = VFW_E_NO_ALLOCATOR;
  }
  if (FAILED(hr)) {
    if (input) input->Release();
    receiver->Disconnect();
    return hr;
  }
  input_ = input;
  allocator_ = allocator;
  format_ = format;
  peer = receiver;
  peer->AddRef();
  return S_OK;
}

void Pin::ReleasePushing() {
  StopDelivery();
  if (input_) input_->Release();
  if (allocator_) allocator_->Release();
  input_ = nullptr;
  allocator_ = nullptr;
}

void Pin::StartDelivery() {
  if (!Pushing() || delivery_.joinable()) return;
  if (FAILED(allocator_->Commit())) return;
  stopDelivery_ = false;
  sampleTime_ = 0;  // stream time starts again with each run from a stop
  discontinuity_ = true;
  delivery_ = std::thread([this] { Deliver(); });
}

void Pin::StopDelivery() {
  if (!delivery_.joinable()) return;
  stopDelivery_ = true;
  filter_.stream.AbortReads(true);
  allocator_->Decommit();  // a wait for a free buffer ends
  delivery_.join();
}

void Pin::Deliver() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  peer->NewSegment(0, MAXLONGLONG, 1.0);
  bool flowing = true;
  Mp3FrameSplitter frames([&](std::string_view frame, const Mp3Header& h) {
    if (flowing && !stopDelivery_) flowing = DeliverFrame(frame, h);
  });
  std::vector<BYTE> buffer(16 << 10);
  while (flowing && !stopDelivery_) {
    LONG got = 0;
    const HRESULT hr = filter_.stream.ReadSome(readAt_, LONG(buffer.size()), buffer.data(), &got, kWaitStepMs);
    if (hr == VFW_E_TIMEOUT) {
      // Waiting is normal (a live stream comes as fast as it plays) until
      // the sound delivered is played: then the stream refills before it
      // goes on, from a little after now.
      REFERENCE_TIME now = 0;
      if (filter_.StreamTime(now) && now + kRunningDry >= sampleTime_) {
        filter_.stream.Refill(readAt_);
        if (filter_.StreamTime(now)) sampleTime_ = std::max(sampleTime_, now + kRunningDry);
        discontinuity_ = true;
      }
      continue;
    }
    if (FAILED(hr)) break;  // stopping
    frames.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), size_t(got)));
    if (hr == S_FALSE) {
      // The live stream is over: what is left plays out, then the end.
      frames.Finish();
      if (flowing && !stopDelivery_) peer->EndOfStream();
      break;
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

bool Pin::DeliverFrame(std::string_view frame, const Mp3Header& h) {
  IMediaSample* sample = nullptr;
  if (FAILED(allocator_->GetBuffer(&sample, nullptr, nullptr, 0)) || !sample) return false;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || LONG(frame.size()) > sample->GetSize()) {
    sample->Release();
    return true;  // no room for this one: the next may fit
  }
  std::memcpy(data, frame.data(), frame.size());
  sample->SetActualDataLength(LONG(frame.size()));
  REFERENCE_TIME start = sampleTime_, end = start + REFERENCE_TIME(h.samples) * 10000000 / h.sampleRate;
  sampleTime_ = end;
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);
  sample->SetDiscontinuity(discontinuity_);
  discontinuity_ = false;
  const HRESULT hr = input_->Receive(sample);
  sample->Release();
  return hr == S_OK;
}

STDMETHODIMP Pin::Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) {
  if (!receiver) return E_POINTER;
  if (peer) return VFW_E_ALREADY_CONNECTED;
  if (wanted && wanted->majortype == MEDIATYPE_Audio) return ConnectPushing(receiver);
  AM_MEDIA_TYPE mt = MediaType();
  if (wanted && wanted->majortype != GUID_NULL && wanted->majortype != mt.majortype)
    return VFW_E_TYPE_NOT_ACCEPTED;
  if (wanted && wanted->subtype != GUID_NULL) mt.subtype = wanted->subtype;
  const HRESULT hr = receiver->ReceiveConnection(this, &mt);
  if (FAILED(hr)) return hr;
  peer = receiver;
  peer->AddRef();
  return S_OK;
}

STDMETHODIMP Pin::Disconnect() {
  if (!peer) return S_FALSE;
  filter_.stream.AbortReads(true);
  ReleasePushing();
  peer->Release();
  peer = nullptr;
  return S_OK;
}

STDMETHODIMP Pin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = peer;
  if (!peer) return VFW_E_NOT_CONNECTED;
  peer->AddRef();
  return S_OK;
}

STDMETHODIMP Pin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  *mt = AM_MEDIA_TYPE{};
  if (!peer) return VFW_E_NOT_CONNECTED;
  if (!Pushing()) {
    *mt = MediaType();
    return S_OK;
  }
  AM_MEDIA_TYPE ours = Mp3MediaType(nullptr);
  ours.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(format_)));
  if (!ours.pbFormat) return E_OUTOFMEMORY;
  std::memcpy(ours.pbFormat, &format_, sizeof(format_));
  *mt = ours;
  return S_OK;
}

STDMETHODIMP Pin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = &filter_;
  filter_.AddRef();
  info->dir = PINDIR_OUTPUT;
  lstrcpynW(info->achName, L"Output", MAX_PIN_NAME);
  return S_OK;
}

STDMETHODIMP Pin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(L"Output")));
  if (!*id) return E_OUTOFMEMORY;
  wcscpy(*id, L"Output");
  return S_OK;
}

STDMETHODIMP Pin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  if (mt->majortype == MEDIATYPE_Audio) {
    AM_MEDIA_TYPE ours{};
    MPEGLAYER3WAVEFORMAT format{};
    return PushType(ours, format) && (mt->subtype == GUID_NULL || mt->subtype == kSubtypeMp3) ? S_OK : S_FALSE;
  }
  return mt->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
}

STDMETHODIMP Pin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new (std::nothrow) MediaTypes(MediaTypeItem{MediaType()}, 0);
  return *types ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP Pin::RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props,
                                   IMemAllocator** actual) {
  if (!props || !actual) return E_POINTER;
  *actual = nullptr;
  IMemAllocator* allocator = preferred;
  if (allocator) {
    allocator->AddRef();
  } else if (FAILED(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(&allocator)))) {
    return VFW_E_NO_ALLOCATOR;
  }
  ALLOCATOR_PROPERTIES want = *props, got{};
  if (want.cbAlign < 1) want.cbAlign = 1;
  const HRESULT hr = allocator->SetProperties(&want, &got);
  if (FAILED(hr)) {
    allocator->Release();
    return hr;
  }
  *actual = allocator;
  return S_OK;
}

HRESULT Pin::ReadSample(IMediaSample* sample) {
  REFERENCE_TIME start = 0, end = 0;
  BYTE* data = nullptr;
  if (FAILED(sample->GetTime(&start, &end)) || FAILED(sample->GetPointer(&data))) return E_FAIL;
  const LONGLONG offset = start / 10000000;
  const LONG length = static_cast<LONG>(end / 10000000 - offset);
  if (length < 0 || length > sample->GetSize()) return E_INVALIDARG;
  LONG got = 0;
  const HRESULT hr = filter_.stream.Read(offset, length, data, &got);
  if (FAILED(hr)) return hr;
  sample->SetActualDataLength(got);
  return hr;
}

STDMETHODIMP Pin::Request(IMediaSample* sample, DWORD_PTR user) {
  if (!sample) return E_POINTER;
  std::lock_guard<std::mutex> hold(requestLock_);
  if (flushing_) return VFW_E_WRONG_STATE;
  sample->AddRef();
  requests_.emplace_back(sample, user);
  return S_OK;
}

// Requests are read in order when they are waited for.
STDMETHODIMP Pin::WaitForNext(DWORD, IMediaSample** sample, DWORD_PTR* user) {
  if (!sample || !user) return E_POINTER;
  *sample = nullptr;
  *user = 0;
  std::pair<IMediaSample*, DWORD_PTR> next{};
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    if (requests_.empty()) return flushing_ ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
    next = requests_.front();
    requests_.pop_front();
    if (flushing_) {
      *sample = next.first;
      *user = next.second;
      return VFW_E_WRONG_STATE;
    }
  }
  *sample = next.first;  // the reference taken in Request goes to the caller
  *user = next.second;
  return ReadSample(next.first);
}

STDMETHODIMP Pin::SyncReadAligned(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  return ReadSample(sample);
}

STDMETHODIMP Pin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  if (!buffer) return E_POINTER;
  return filter_.stream.Read(position, length, buffer);
}

STDMETHODIMP Pin::Length(LONGLONG* total, LONGLONG* available) {
  if (!total || !available) return E_POINTER;
  int64_t t = 0, a = 0;
  filter_.stream.Length(t, a);
  *total = t;
  *available = a;
  return S_OK;
}

STDMETHODIMP Pin::BeginFlush() {
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    flushing_ = true;
  }
  filter_.stream.AbortReads(true);
  return S_OK;
}

STDMETHODIMP Pin::EndFlush() {
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    flushing_ = false;
  }
  filter_.stream.AbortReads(false);
  return S_OK;
}

class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Filter* filter = new (std::nothrow) Filter();
    if (!filter) return E_OUTOFMEMORY;
    const HRESULT hr = filter->QueryInterface(iid, out);
    filter->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    lock ? ++g_objects : --g_objects;
    return S_OK;
  }
};

Factory g_factory;

}  // namespace

HRESULT AudioSourceClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != kClsidAudioSource) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

bool AudioSourceInUse() { return g_objects > 0; }

}  // namespace kq

#pragma GCC diagnostic pop
