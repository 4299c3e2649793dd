/*
 * Turns growing process times into a percentage text. Create takes the first reading as the
 * baseline, and Text measures against it and moves it forward, so the figure covers the time since
 * the last accepted sample.
 */
#include "core/CpuUsage.h"

#include <cmath>

namespace kq {

std::unique_ptr<TCpuUsageSampler> TCpuUsageSampler::Create(std::unique_ptr<ICpuTimesSource> source) {
  if (!source) return nullptr;
  std::unique_ptr<TCpuUsageSampler> s(new TCpuUsageSampler(std::move(source)));
  s->lastTick_ = s->source_->TickCount();
  if (!s->source_->Times(s->lastKernel_, s->lastUser_)) return nullptr;
  s->processors_ = s->source_->Processors() > 0 ? s->source_->Processors() : 1;
  return s;
}

std::wstring TCpuUsageSampler::Text() {
  const uint32_t now = source_->TickCount();
  const uint32_t elapsed = now - lastTick_;  // wraps like the tick count
  uint64_t kernel = 0, user = 0;
  // Too early a call or a failed reading keeps the old figure and baseline, so the next sample
  // spans a longer time.
  if (elapsed >= 250 && source_->Times(kernel, user)) {
    lastTick_ = now;
    const double used = static_cast<double>((kernel + user) - (lastKernel_ + lastUser_));
    // Times are in 100 ns and elapsed is in ms: 2,500,000 units in 250 ms give 100 percent of one
    // processor, shown as "25%" with four.
    lastUsage_ = static_cast<float>(used / elapsed / 100.0);
    lastKernel_ = kernel;
    lastUser_ = user;
  }
  return CpuPercentText(static_cast<double>(lastUsage_) / processors_);
}

std::wstring CpuPercentText(double percent) {
  const long long v = std::llround(percent);
  std::wstring digits = std::to_wstring(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), L'0');
  return (v < 0 ? L"-" : L"") + digits + L"%";
}

}  // namespace kq
