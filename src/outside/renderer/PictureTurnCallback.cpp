#include "outside/renderer/PictureTurnCallback.h"

#include <cstring>

#include "outside/renderer/PictureTurn.h"

namespace kq {

namespace {
// Declared by MinGW's header, defined by none of its libraries.
const IID kIidSampleGrabberCB = {0x0579154A, 0x2B53, 0x4994, {0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF, 0x85}};
}  // namespace

PictureTurnCallback* PictureTurnCallback::Create() { return new PictureTurnCallback(); }

void PictureTurnCallback::SetFrame(int width, int height) {
  width_ = width;
  height_ = height;
}

void PictureTurnCallback::SetColour(const PictureColour& colour) {
  const std::lock_guard<std::mutex> hold(colourLock_);
  colour_ = LimitedColour(colour);
}

void PictureTurnCallback::SetSubpicture(std::shared_ptr<const SubpictureImage> image, const RECT& place) {
  const std::lock_guard<std::mutex> hold(colourLock_);
  subpicture_ = std::move(image);
  subpicturePlace_ = place;
}

STDMETHODIMP PictureTurnCallback::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == kIidSampleGrabberCB) {
    *out = static_cast<ISampleGrabberCB*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) PictureTurnCallback::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) PictureTurnCallback::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The rows come bottom first: turning them as they lie turns the picture
// the other way, and tilts it the other way about the horizontal axis, so
// those two angles are taken backwards.
STDMETHODIMP PictureTurnCallback::SampleCB(double, IMediaSample* sample) {
  const PictureAngles angles{-x_, y_, -z_};
  const int width = width_, height = height_;
  PictureColour colour;
  std::shared_ptr<const SubpictureImage> subpicture;
  RECT place{};
  {
    const std::lock_guard<std::mutex> hold(colourLock_);
    colour = colour_;
    subpicture = subpicture_;
    place = subpicturePlace_;
  }
  if ((TurnsNothing(angles) && ChangesNothing(colour) && !subpicture) || !sample || width <= 0 || height <= 0)
    return S_OK;
  BYTE* data = nullptr;
  const int stride = (width * 3 + 3) & ~3;
  const size_t size = size_t(stride) * size_t(height);
  if (FAILED(sample->GetPointer(&data)) || !data || size_t(sample->GetActualDataLength()) < size) return S_OK;
  ColourPicture(data, width, height, stride, colour);
  if (!TurnsNothing(angles)) {
    copy_.assign(data, data + size);
    TurnPicture(copy_.data(), data, width, height, stride, angles);
  }
  // Subtitles go on last: upright and in their own colours whatever the
  // picture under them does.
  if (subpicture)
    BlendSubpicture(data, width, height, stride, true, *subpicture, place.left, place.top, place.right - place.left,
                    place.bottom - place.top);
  return S_OK;
}

}  // namespace kq
