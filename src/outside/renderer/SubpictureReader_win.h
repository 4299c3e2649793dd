#pragma once
// Reads a DVD title's stream in the background for its subtitle units, a
// little ahead of where it plays: a splitter that plays the title passes
// them over, so they are gathered here and drawn by the library itself.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/renderer/FileSpan.h"

namespace kq {

class SubpictureReader {
 public:
  SubpictureReader() = default;
  SubpictureReader(const SubpictureReader&) = delete;
  SubpictureReader& operator=(const SubpictureReader&) = delete;
  ~SubpictureReader() { Stop(); }

  // The title's parts one after another; only the runs' bytes when runs are
  // given (an angle's cells). Units gathered before are forgotten.
  void Start(const std::vector<std::wstring>& parts, const std::vector<SpanRun>& runs);
  void Stop();
  // The title's time playing: reading keeps a minute ahead of it.
  void SetPlayMs(int64_t ms) { playMs_ = ms; }
  // The unit of stream (0-31) that began last at or before ms, with its
  // time in the title; false for none.
  bool UnitAt(int stream, int64_t ms, int64_t& startMs, std::string& bytes) const;

 private:
  void Run(std::vector<std::wstring> parts, std::vector<SpanRun> runs);

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> playMs_{0};
  mutable std::mutex mutex_;
  std::map<int64_t, std::string> units_[32];  // by time in the title
};

}  // namespace kq
