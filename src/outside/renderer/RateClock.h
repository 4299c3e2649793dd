#pragma once
// The graph's reference clock for speed play: the system clock scaled by the
// playback rate. Wine's graph ignores IMediaSeeking::SetRate, so the rate is
// applied here: at rate 2 the clock runs twice as fast, the renderers show
// and play by it, and the position follows. Changing the rate never makes
// the clock jump.
#include "outside/renderer/DirectShow.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kq {

// Released through Release only: the interface's plain destructor is as designed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RateClock final : public IReferenceClock {
 public:
  // Made with one reference, owned by the caller.
  static RateClock* Create();

  void SetRate(double rate);
  double Rate() const;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IReferenceClock
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* time) override;
  HRESULT STDMETHODCALLTYPE AdviseTime(REFERENCE_TIME base, REFERENCE_TIME offset, HEVENT event,
                                       DWORD_PTR* cookie) override;
  HRESULT STDMETHODCALLTYPE AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period,
                                           HSEMAPHORE semaphore, DWORD_PTR* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD_PTR cookie) override;

 private:
  RateClock();
  ~RateClock();
  REFERENCE_TIME NowLocked() const;  // with lock_ held
  void Run();

  struct Advice {
    DWORD_PTR cookie;
    REFERENCE_TIME due;
    REFERENCE_TIME period;  // 0 for a single event
    HANDLE handle;
  };

  std::atomic<ULONG> refs_{1};
  mutable std::mutex lock_;
  std::condition_variable changed_;
  double rate_ = 1.0;
  REFERENCE_TIME base_ = 0;     // clock time at the anchor
  LONGLONG anchorTicks_ = 0;    // performance counter at the anchor
  LONGLONG ticksPerSecond_ = 1;
  mutable REFERENCE_TIME last_ = 0;  // never answer less than before
  std::vector<Advice> advices_;
  DWORD_PTR nextCookie_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};
#pragma GCC diagnostic pop

}  // namespace kq
