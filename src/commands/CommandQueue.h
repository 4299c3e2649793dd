#pragma once
// Commands the program posts to itself, waiting for the main window's next
// turn of the message loop. Any thread may push; the main thread drains.
#include <mutex>
#include <vector>

namespace kq {

class TCommandQueue {
 public:
  void Push(int id);
  // Everything queued so far, oldest first; commands pushed while these run
  // wait for the next drain.
  std::vector<int> TakeAll();

 private:
  std::mutex lock_;
  std::vector<int> items_;
};

}  // namespace kq
