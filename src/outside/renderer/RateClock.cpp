/*
 * Runs a scaled clock and wakes those who wait on it. The time is worked out from an anchor, the
 * pair of performance counter and clock time taken at the last rate change, plus the ticks since
 * then times the rate. One worker thread, started by the constructor and joined by the destructor,
 * serves the advice list. lock_ guards the anchor, the rate and the list, and whoever adds an
 * advice or changes the rate notifies changed_ so that the worker works out its sleep again.
 */
#include "outside/renderer/RateClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kq {

namespace {

LONGLONG Ticks() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

RateClock* RateClock::Create() { return new RateClock(); }

RateClock::RateClock() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  ticksPerSecond_ = std::max<LONGLONG>(frequency.QuadPart, 1);
  anchorTicks_ = Ticks();
  // Start where the system clock is, as a clock handed over mid-way would.
  base_ = REFERENCE_TIME(double(anchorTicks_) * 1e7 / double(ticksPerSecond_));
  // Started last, as the worker reads the anchor and the tick rate at once.
  thread_ = std::thread([this] { Run(); });
}

RateClock::~RateClock() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// At rate 2 with base_ 50000000, one real second after the anchor gives 70000000. The maximum with
// last_ hides small steps back from rounding.
REFERENCE_TIME RateClock::NowLocked() const {
  const double elapsed = double(Ticks() - anchorTicks_) * 1e7 / double(ticksPerSecond_);
  last_ = std::max(last_, base_ + REFERENCE_TIME(elapsed * rate_));
  return last_;
}

void RateClock::SetRate(double rate) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The time so far must be taken at the old rate before the anchor moves; otherwise the ticks
    // already passed would be counted again at the new rate.
    base_ = NowLocked();
    anchorTicks_ = Ticks();
    rate_ = rate;
  }
  changed_.notify_all();  // waits are measured in the new rate
}

double RateClock::Rate() const {
  std::lock_guard<std::mutex> guard(lock_);
  return rate_;
}

HRESULT RateClock::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IReferenceClock) {
    *out = static_cast<IReferenceClock*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG RateClock::AddRef() { return ++refs_; }

ULONG RateClock::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT RateClock::GetTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *time = NowLocked();
  return S_OK;
}

HRESULT RateClock::AdviseTime(REFERENCE_TIME base, REFERENCE_TIME offset, HEVENT event,
                              DWORD_PTR* cookie) {
  if (!cookie) return E_POINTER;
  if (!event || base + offset <= 0) return E_INVALIDARG;
  {
    std::lock_guard<std::mutex> guard(lock_);
    *cookie = nextCookie_++;
    advices_.push_back(Advice{*cookie, base + offset, 0, reinterpret_cast<HANDLE>(event)});
  }
  changed_.notify_all();
  return S_OK;
}

HRESULT RateClock::AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore,
                                  DWORD_PTR* cookie) {
  if (!cookie) return E_POINTER;
  if (!semaphore || start < 0 || period <= 0) return E_INVALIDARG;
  {
    std::lock_guard<std::mutex> guard(lock_);
    *cookie = nextCookie_++;
    advices_.push_back(Advice{*cookie, start, period, reinterpret_cast<HANDLE>(semaphore)});
  }
  changed_.notify_all();
  return S_OK;
}

HRESULT RateClock::Unadvise(DWORD_PTR cookie) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = std::find_if(advices_.begin(), advices_.end(),
                               [&](const Advice& a) { return a.cookie == cookie; });
  // Also the answer for a single event that has already fired, since Run removes it.
  if (it == advices_.end()) return S_FALSE;
  advices_.erase(it);
  return S_OK;
}

// Signals what is due, then sleeps until the next one is due in real time.
void RateClock::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  while (!stopping_) {
    const REFERENCE_TIME now = NowLocked();
    REFERENCE_TIME next = -1;
    for (auto it = advices_.begin(); it != advices_.end();) {
      if (it->due <= now) {
        if (it->period) {
          ReleaseSemaphore(it->handle, 1, nullptr);
          // Skips the dates already missed with a single release: due 100, period 50 and now 230
          // give 3 periods, so the next is 250.
          it->due += it->period * std::max<REFERENCE_TIME>(1, (now - it->due) / it->period + 1);
        } else {
          SetEvent(it->handle);
          it = advices_.erase(it);
          continue;
        }
      }
      if (next < 0 || it->due < next) next = it->due;
      ++it;
    }
    if (next < 0) {
      changed_.wait(lock);
    } else {
      // Clock units become real ones: 400000 units at rate 2 are 200000 real units, or 20000
      // microseconds. The floor keeps a rate of 0 from dividing by zero.
      const double realUnits = double(next - now) / std::max(rate_, 1e-3);
      const auto wait = std::chrono::microseconds(LONGLONG(std::ceil(realUnits / 10.0)));
      changed_.wait_for(lock, wait);
    }
  }
}

}  // namespace kq
