#pragma once
// The run's reports to the online service: each one a POST of "/log.php" on
// a thread of its own; the run waits for them a bounded time and then gives
// up on them (a given-up report never keeps the process from ending).
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "installer/InstallLog.h"

namespace kq::setup {

struct ReportTarget {
  std::wstring baseUrl;   // the service's address, "/log.php" is appended
  std::wstring caBundle;  // PEM file of trusted CAs
  std::wstring label;     // the version label, "v4.10.3 (build 3320)"
};

class TRequestThread {
 public:
  // Starts the request at once.
  TRequestThread(const ReportTarget& target, std::string action);
  bool Finished() const { return state_->finished.load(); }

 private:
  struct State {
    std::atomic<bool> finished{false};
  };
  std::shared_ptr<State> state_;
};

// Waits up to five times a second for both reports (either may be null),
// logging each wait and the reports given up.
// `idle` runs every 50 ms of a wait, so a window stays responsive.
void WaitAndTerminateRequestThreads(const TRequestThread* first, const TRequestThread* second, InstallLog& log,
                                    const std::function<void()>& idle = {}, int waitMs = 1000);

// The salt shared with the online service and the player's usage ping.
extern const char kRequestSalt[];

}  // namespace kq::setup
