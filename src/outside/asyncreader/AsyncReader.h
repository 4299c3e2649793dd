#pragma once
// The base of our pull sources: a filter with one output pin that hands the
// graph a byte stream to pull from (IAsyncReader), so that the splitter the
// graph picks parses it. A source says where its bytes come from; the pin
// keeps the connection, the allocator and the queued requests, the filter
// its state, clock and graph.
#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

// COM objects end with Release, never with a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kq {

class ReaderFilter;

class ReaderPin : public IPin, public IAsyncReader {
 public:
  explicit ReaderPin(ReaderFilter& filter) : filter_(filter) {}

  // IUnknown: the pin lives as long as its filter.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IPin
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* wanted) override;
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* dir) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  // IAsyncReader (IPin's BeginFlush/EndFlush share the signature: one body
  // serves both).
  STDMETHODIMP RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props,
                                IMemAllocator** actual) override;
  STDMETHODIMP Request(IMediaSample* sample, DWORD_PTR user) override;
  STDMETHODIMP WaitForNext(DWORD timeout, IMediaSample** sample, DWORD_PTR* user) override;
  STDMETHODIMP SyncReadAligned(IMediaSample* sample) override;
  STDMETHODIMP SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
  STDMETHODIMP Length(LONGLONG* total, LONGLONG* available) override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  static constexpr wchar_t kName[] = L"Output";

 protected:
  ~ReaderPin();  // a member of its filter, never deleted on its own

  // The stream type the pin offers.
  virtual AM_MEDIA_TYPE StreamType() const = 0;
  // length bytes at offset into out; S_FALSE when the stream ends first.
  virtual HRESULT ReadAt(int64_t offset, LONG length, BYTE* out, LONG* got) = 0;
  virtual void StreamLength(int64_t& total, int64_t& available) = 0;
  // A flush begins (true) or ends: a read still waiting gives up.
  virtual void Flushing(bool) {}
  // Connects as the pulled source: the receiver gets the stream type, with
  // the subtype it asked for.
  HRESULT ConnectPulling(IPin* receiver, const AM_MEDIA_TYPE* wanted);

  ReaderFilter& filter_;
  IPin* peer_ = nullptr;

 private:
  HRESULT ReadSample(IMediaSample* sample);

  GUID subtype_ = GUID_NULL;
  std::mutex requestLock_;
  std::deque<std::pair<IMediaSample*, DWORD_PTR>> requests_;
  bool flushing_ = false;
};

class ReaderFilter : public IBaseFilter {
 public:
  explicit ReaderFilter(const CLSID& clsid);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override;

  // IPersist, IMediaFilter, IBaseFilter
  STDMETHODIMP GetClassID(CLSID* id) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD, FILTER_STATE* state) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;
  STDMETHODIMP EnumPins(IEnumPins** pins) override;
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  virtual ReaderPin& OutputPin() = 0;
  // The stream time while running; none while stopped, paused or with no
  // clock.
  bool StreamTime(REFERENCE_TIME& now);

 protected:
  virtual ~ReaderFilter();  // Release deletes the source through its base
  FILTER_STATE State() const { return state_; }

 private:
  const CLSID clsid_;
  std::atomic<ULONG> refs_{1};
  IFilterGraph* graph_ = nullptr;
  std::wstring name_;
  std::atomic<FILTER_STATE> state_{State_Stopped};
  std::mutex clockLock_;
  IReferenceClock* clock_ = nullptr;
  REFERENCE_TIME runStart_ = 0;
};

// True while a source filter or one of its enumerators lives: the module
// may not be unloaded.
bool ReaderObjectsAlive();

}  // namespace kq

#pragma GCC diagnostic pop
