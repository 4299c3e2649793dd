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
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "outside/asyncreader/AsyncReader.h"
#include "outside/audiosource/Mp3Frames.h"
#include "outside/audiosource/NetStream.h"
#include "outside/audiosource/SourceFilter.h"

// COM objects end with Release, never with a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kq {
namespace {

std::atomic<long> g_locks{0};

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

class Pin final : public ReaderPin {
 public:
  explicit Pin(Filter& filter);

  // Pulled as a file, or pushing frames to a decoder of the audio type.
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* mt) override;

  // Pushing: the delivery runs from the pause until the stop.
  bool Pushing() const { return input_ != nullptr; }
  void StartDelivery();
  void StopDelivery();
  AM_MEDIA_TYPE StreamType() const override;

 private:
  HRESULT ReadAt(int64_t offset, LONG length, BYTE* out, LONG* got) override;
  void StreamLength(int64_t& total, int64_t& available) override;
  void Flushing(bool on) override;
  HRESULT ConnectPushing(IPin* receiver);
  // The compressed type of the stream's first frame; false for no MP3.
  bool PushType(AM_MEDIA_TYPE& mt, MPEGLAYER3WAVEFORMAT& format) const;
  void Deliver();
  bool DeliverFrame(std::string_view frame, const Mp3Header& header);
  void ReleasePushing();

  Filter& source_;
  IMemInputPin* input_ = nullptr;
  IMemAllocator* allocator_ = nullptr;
  MPEGLAYER3WAVEFORMAT format_{};
  std::thread delivery_;
  std::atomic<bool> stopDelivery_{false};
  int64_t readAt_ = 0;           // the next byte of the stream to deliver
  REFERENCE_TIME sampleTime_ = 0;
  bool discontinuity_ = true;
};

class Filter final : public ReaderFilter, public IFileSourceFilter, public IStreamSource {
 public:
  Filter() : ReaderFilter(kClsidAudioSource), pin_(*this) {}
  ~Filter() {
    stream.AbortReads(true);
    pin_.StopDelivery();
    stream.Close();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IFileSourceFilter)
      *out = static_cast<IFileSourceFilter*>(this);
    else if (iid == kIidStreamSource)
      *out = static_cast<IStreamSource*>(this);
    else
      return ReaderFilter::QueryInterface(iid, out);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ReaderFilter::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return ReaderFilter::Release(); }

  STDMETHODIMP Stop() override {
    // Nothing pulls after the stop; a reader still waiting must not hold
    // the graph.
    stream.AbortReads(true);
    pin_.StopDelivery();
    return ReaderFilter::Stop();
  }
  STDMETHODIMP Pause() override {
    stream.AbortReads(false);
    if (State() == State_Stopped) pin_.StartDelivery();
    return ReaderFilter::Pause();
  }
  STDMETHODIMP Run(REFERENCE_TIME start) override {
    stream.AbortReads(false);
    if (State() == State_Stopped) pin_.StartDelivery();
    return ReaderFilter::Run(start);
  }
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override {
    if (!graph) {
      stream.AbortReads(true);
      pin_.StopDelivery();
    }
    return ReaderFilter::JoinFilterGraph(graph, name);
  }
  ReaderPin& OutputPin() override { return pin_; }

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
    if (mt) *mt = pin_.StreamType();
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
  Pin pin_;
  std::wstring url_;
};

Pin::Pin(Filter& filter) : ReaderPin(filter), source_(filter) {}

AM_MEDIA_TYPE Pin::StreamType() const {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Stream;
  // MP3 goes to the MPEG audio splitter; anything else to the splitter
  // that finds out for itself.
  mt.subtype = source_.stream.IsMp3() ? MEDIASUBTYPE_MPEG1Audio : GUID_NULL;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = 1;
  mt.formattype = GUID_NULL;
  return mt;
}

bool Pin::PushType(AM_MEDIA_TYPE& mt, MPEGLAYER3WAVEFORMAT& format) const {
  NetStream& stream = source_.stream;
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
  peer_ = receiver;
  peer_->AddRef();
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
  source_.stream.AbortReads(true);
  allocator_->Decommit();  // a wait for a free buffer ends
  delivery_.join();
}

void Pin::Deliver() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  peer_->NewSegment(0, MAXLONGLONG, 1.0);
  bool flowing = true;
  Mp3FrameSplitter frames([&](std::string_view frame, const Mp3Header& h) {
    if (flowing && !stopDelivery_) flowing = DeliverFrame(frame, h);
  });
  std::vector<BYTE> buffer(16 << 10);
  while (flowing && !stopDelivery_) {
    LONG got = 0;
    const HRESULT hr = source_.stream.ReadSome(readAt_, LONG(buffer.size()), buffer.data(), &got, kWaitStepMs);
    if (hr != VFW_E_TIMEOUT) {
      if (FAILED(hr)) break;  // stopping
      frames.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), size_t(got)));
      if (hr == S_FALSE) {
        // The live stream is over: what is left plays out, then the end.
        frames.Finish();
        if (flowing && !stopDelivery_) peer_->EndOfStream();
        break;
      }
    }
    // Waiting is normal (a live stream comes as fast as it plays) until the
    // sound delivered is played: then the stream refills before it goes on,
    // from a little after now. Bytes that trickle in slower than they play
    // run dry as well, though no wait times out.
    REFERENCE_TIME now = 0;
    if (source_.StreamTime(now) && now + kRunningDry >= sampleTime_) {
      source_.stream.Refill(readAt_);
      if (source_.StreamTime(now)) sampleTime_ = std::max(sampleTime_, now + kRunningDry);
      discontinuity_ = true;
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
  if (peer_) return VFW_E_ALREADY_CONNECTED;
  if (wanted && wanted->majortype == MEDIATYPE_Audio) return ConnectPushing(receiver);
  return ConnectPulling(receiver, wanted);
}

STDMETHODIMP Pin::Disconnect() {
  if (!peer_) return S_FALSE;
  source_.stream.AbortReads(true);
  ReleasePushing();
  return ReaderPin::Disconnect();
}

STDMETHODIMP Pin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  if (!peer_ || !Pushing()) return ReaderPin::ConnectionMediaType(mt);
  *mt = AM_MEDIA_TYPE{};
  AM_MEDIA_TYPE ours = Mp3MediaType(nullptr);
  ours.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(format_)));
  if (!ours.pbFormat) return E_OUTOFMEMORY;
  std::memcpy(ours.pbFormat, &format_, sizeof(format_));
  *mt = ours;
  return S_OK;
}

STDMETHODIMP Pin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  if (mt->majortype == MEDIATYPE_Audio) {
    AM_MEDIA_TYPE ours{};
    MPEGLAYER3WAVEFORMAT format{};
    return PushType(ours, format) && (mt->subtype == GUID_NULL || mt->subtype == kSubtypeMp3) ? S_OK : S_FALSE;
  }
  return ReaderPin::QueryAccept(mt);
}

HRESULT Pin::ReadAt(int64_t offset, LONG length, BYTE* out, LONG* got) {
  return source_.stream.Read(offset, length, out, got);
}

void Pin::StreamLength(int64_t& total, int64_t& available) { source_.stream.Length(total, available); }

void Pin::Flushing(bool on) { source_.stream.AbortReads(on); }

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
    lock ? ++g_locks : --g_locks;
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

bool AudioSourceInUse() { return g_locks > 0 || ReaderObjectsAlive(); }

}  // namespace kq

#pragma GCC diagnostic pop
