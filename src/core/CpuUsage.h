#pragma once
// Processor time of the player's own process, sampled at most every 250 ms,
// for the "[CPU: %s]" part of the caption. The sampler's source is an
// interface, so the arithmetic runs without a process to watch.
#include <cstdint>
#include <memory>
#include <string>

namespace kq {

class ICpuTimesSource {
 public:
  virtual ~ICpuTimesSource() = default;
  // Kernel and user time of the process, in 100 ns.
  virtual bool Times(uint64_t& kernel, uint64_t& user) = 0;
  // Milliseconds, wrapping.
  virtual uint32_t TickCount() = 0;
  virtual int Processors() = 0;
};

class TCpuUsageSampler {
 public:
  // Null when the source cannot give the process times.
  static std::unique_ptr<TCpuUsageSampler> Create(std::unique_ptr<ICpuTimesSource> source);

  // Usage divided by the processors, as "00%" (at least two digits).
  std::wstring Text();
  float LastUsage() const { return lastUsage_; }

 private:
  explicit TCpuUsageSampler(std::unique_ptr<ICpuTimesSource> source) : source_(std::move(source)) {}
  std::unique_ptr<ICpuTimesSource> source_;
  uint32_t lastTick_ = 0;
  uint64_t lastKernel_ = 0, lastUser_ = 0;
  float lastUsage_ = 0;  // percent of one processor
  int processors_ = 1;
};

// "00%" of a percentage: rounded, at least two integer digits.
std::wstring CpuPercentText(double percent);

// The one module-wide counter of the running player (Windows build).
void CPU_StartWatch();
std::wstring GetCPUUsageText();  // empty without a counter
void CPU_FinishWatch();

}  // namespace kq
