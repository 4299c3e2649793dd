#pragma once
// The live picture's colour and turn: the Sample Grabber hands each frame
// here before it goes on to the renderer, and the frame is coloured and
// turned where it lies.
#include "outside/renderer/DirectShow.h"
#include "outside/renderer/DvdSubpictures.h"
#include "outside/renderer/PictureColour.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kq {

// COM objects end through Release, never through a base pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PictureTurnCallback final : public ISampleGrabberCB {
 public:
  // One reference, the caller's.
  static PictureTurnCallback* Create();

  // The frame's size (24-bit rows, bottom row first, padded to 4 bytes).
  void SetFrame(int width, int height);
  // Degrees as PictureAngles takes them, rows top first; all 0 leaves the
  // frames alone.
  void SetAngles(int x, int y, int z) {
    x_ = x;
    y_ = y;
    z_ = z;
  }
  void SetColour(const PictureColour& colour);
  // A subtitle picture blended into each frame at x, y, w, h (frame pixels,
  // top row first) over what the frame shows there; null for none.
  void SetSubpicture(std::shared_ptr<const SubpictureImage> image, const RECT& place);

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP SampleCB(double time, IMediaSample* sample) override;
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return S_OK; }

 private:
  PictureTurnCallback() = default;
  std::atomic<ULONG> refs_{1};
  std::atomic<int> x_{0}, y_{0}, z_{0};
  std::atomic<int> width_{0}, height_{0};
  std::mutex colourLock_;
  PictureColour colour_;
  std::shared_ptr<const SubpictureImage> subpicture_;  // under colourLock_
  RECT subpicturePlace_{};
  std::vector<uint8_t> copy_;  // the streaming thread's only
};
#pragma GCC diagnostic pop

}  // namespace kq
