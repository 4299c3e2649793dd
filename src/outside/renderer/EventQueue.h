#pragma once
// Graph events kept for the player between the announcement and the fetch.
#include <cstdint>
#include <deque>
#include <mutex>

namespace kq {

struct RendererEvent {
  int32_t code = 0;
  int32_t subCode = 0;
};

// A DVD navigator's "a chapter began" (dvdevcod.h, which MinGW lacks).
constexpr int32_t kRendererEventChapterStart = 0x103;

class EventQueue {
 public:
  // Keeps at most this many; the oldest are dropped when the player stops
  // fetching, so a stalled player cannot grow the queue without bound.
  static constexpr size_t kCapacity = 64;

  void Push(RendererEvent event);
  // False (and a zero event) when nothing is pending.
  bool Pop(RendererEvent& event);
  // As Pop, but once playback no longer runs a chapter start announced while
  // it did is passed over: the player starts playback on one, and would undo
  // a pause made before it fetched the event.
  bool PopCurrent(RendererEvent& event, bool playing);
  void Clear();
  size_t Size() const;

 private:
  mutable std::mutex lock_;
  std::deque<RendererEvent> events_;
};

}  // namespace kq
