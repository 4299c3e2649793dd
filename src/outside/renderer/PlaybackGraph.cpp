#include "outside/renderer/PlaybackGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kq {

namespace {

// MinGW's strmiids lacks this one.
const CLSID kClsidSampleGrabber = {
    0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

constexpr int64_t kUnitsPerMs = 10000;  // REFERENCE_TIME is in 100 ns

void FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.cbFormat) CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  mt = AM_MEDIA_TYPE{};
}

template <class Visit>
void ForEachPin(IBaseFilter* filter, Visit visit) {
  ComPtr<IEnumPins> pins;
  if (!filter || FAILED(filter->EnumPins(&pins))) return;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_DIRECTION dir{};
    if (SUCCEEDED(pin->QueryDirection(&dir)) && !visit(pin.Get(), dir)) return;
  }
}

bool Connected(IPin* pin) {
  ComPtr<IPin> other;
  return SUCCEEDED(pin->ConnectedTo(&other)) && other;
}

}  // namespace

// A renderer: a connected input of the major type and no output pins.
bool RendersMajorType(IBaseFilter* filter, const GUID& major) {
  bool typeIn = false, hasOut = false;
  ForEachPin(filter, [&](IPin* pin, PIN_DIRECTION dir) {
    if (dir == PINDIR_OUTPUT) {
      hasOut = true;
      return false;
    }
    AM_MEDIA_TYPE mt{};
    if (Connected(pin) && SUCCEEDED(pin->ConnectionMediaType(&mt))) {
      if (mt.majortype == major) typeIn = true;
      FreeMediaType(mt);
    }
    return true;
  });
  return typeIn && !hasOut;
}

bool PinConnected(IBaseFilter* filter, PIN_DIRECTION direction) {
  bool found = false;
  ForEachPin(filter, [&](IPin* pin, PIN_DIRECTION dir) {
    if (dir == direction && Connected(pin)) found = true;
    return !found;
  });
  return found;
}

HRESULT PlaybackGraph::Build(const std::wstring& file, HWND owner, Video video) {
  Release();
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&graph_));
  if (SUCCEEDED(hr)) AddOurVideoFilters();
  if (SUCCEEDED(hr)) hr = graph_->RenderFile(file.c_str(), nullptr);
  if (FAILED(hr)) {
    Release();
    return hr;
  }
  const HRESULT rendered = hr;  // may be a partial-render success code
  graph_.As(&control_);
  graph_.As(&seeking_);
  graph_.As(&events_);
  if (!control_ || !seeking_) {
    Release();
    return E_NOINTERFACE;
  }
  seeking_->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  RouteVideoThroughGrabber();
  FindAudioPaths();
  if (videoConnected_) ReadVideoFormat();
  if (videoConnected_ && SUCCEEDED(graph_.As(&window_))) {
    if (video == Video::kShown && owner) {
      window_->put_Owner(reinterpret_cast<OAHWND>(owner));
      window_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
      window_->put_MessageDrain(reinterpret_cast<OAHWND>(owner));
    } else {
      window_->put_AutoShow(OAFALSE);  // frames for us only
      window_.Reset();
    }
  }
  return rendered;
}

IPin* PlaybackGraph::FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  IPin* found = nullptr;
  ForEachPin(filter, [&](IPin* pin, PIN_DIRECTION dir) {
    if (dir != direction) return true;
    found = pin;
    found->AddRef();
    return false;
  });
  return found;
}

// The grabber (RGB24 only) and the GDI renderer go in before RenderFile, so
// that no other video renderer is made: a renderer made and removed again
// leaves Wine crashing at process exit now and then.
void PlaybackGraph::AddOurVideoFilters() {
  if (FAILED(CoCreateInstance(kClsidSampleGrabber, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&grabberFilter_))) ||
      FAILED(grabberFilter_.As(&grabber_)) ||
      FAILED(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&renderer_))) ||
      FAILED(graph_->AddFilter(grabberFilter_.Get(), L"Sample Grabber")) ||
      FAILED(graph_->AddFilter(renderer_.Get(), L"Video Renderer"))) {
    DropOurVideoFilters();
    return;
  }
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_RGB24;
  mt.formattype = FORMAT_VideoInfo;
  grabber_->SetMediaType(&mt);
  grabber_->SetBufferSamples(TRUE);
  grabber_->SetOneShot(FALSE);
}

// RenderFile may connect the picture straight to our renderer, past the
// grabber: put the grabber in between.
void PlaybackGraph::RouteVideoThroughGrabber() {
  if (!grabberFilter_) return;
  ComPtr<IPin> grabberIn, grabberOut, rendererIn, upstream;
  grabberIn.Attach(FirstPin(grabberFilter_.Get(), PINDIR_INPUT));
  grabberOut.Attach(FirstPin(grabberFilter_.Get(), PINDIR_OUTPUT));
  rendererIn.Attach(FirstPin(renderer_.Get(), PINDIR_INPUT));
  if (grabberIn && rendererIn && !PinConnected(grabberFilter_.Get(), PINDIR_INPUT) &&
      SUCCEEDED(rendererIn->ConnectedTo(&upstream))) {
    graph_->Disconnect(upstream.Get());
    graph_->Disconnect(rendererIn.Get());
    // Connect, not ConnectDirect: a colour converter may be needed for RGB24.
    if (FAILED(graph_->Connect(upstream.Get(), grabberIn.Get())) ||
        FAILED(graph_->Connect(grabberOut.Get(), rendererIn.Get()))) {
      graph_->Disconnect(upstream.Get());
      graph_->Disconnect(grabberIn.Get());
      graph_->Connect(upstream.Get(), rendererIn.Get());  // the picture without frames for us
    }
  }
  videoConnected_ = PinConnected(renderer_.Get(), PINDIR_INPUT);
  if (!videoConnected_) {
    DropOurVideoFilters();  // no picture in this file
  } else if (!PinConnected(grabberFilter_.Get(), PINDIR_INPUT)) {
    graph_->RemoveFilter(grabberFilter_.Get());
    grabber_.Reset();
    grabberFilter_.Reset();
  }
}

void PlaybackGraph::DropOurVideoFilters() {
  if (graph_ && grabberFilter_) graph_->RemoveFilter(grabberFilter_.Get());
  if (graph_ && renderer_) graph_->RemoveFilter(renderer_.Get());
  grabber_.Reset();
  grabberFilter_.Reset();
  renderer_.Reset();
}

void PlaybackGraph::ReadVideoFormat() {
  AM_MEDIA_TYPE mt{};
  if (grabber_ && SUCCEEDED(grabber_->GetConnectedMediaType(&mt))) {
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
      const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
      videoSize_.cx = vih->bmiHeader.biWidth;
      videoSize_.cy = std::abs(vih->bmiHeader.biHeight);
    }
    FreeMediaType(mt);
    return;
  }
  ComPtr<IBasicVideo> basic;
  long w = 0, h = 0;
  if (SUCCEEDED(graph_.As(&basic)) && SUCCEEDED(basic->GetVideoSize(&w, &h))) videoSize_ = SIZE{w, h};
}

void PlaybackGraph::Release() {
  if (control_) control_->Stop();
  if (events_) events_->SetNotifyWindow(0, 0, 0);
  if (window_) {
    window_->put_Visible(OAFALSE);
    window_->put_Owner(0);
  }
  window_.Reset();
  grabber_.Reset();
  grabberFilter_.Reset();
  renderer_.Reset();
  audioPaths_.clear();
  selectedAudio_ = 0;
  events_.Reset();
  seeking_.Reset();
  control_.Reset();
  graph_.Reset();
  videoConnected_ = false;
  videoSize_ = SIZE{};
}

HRESULT PlaybackGraph::Run() { return control_ ? control_->Run() : E_FAIL; }
HRESULT PlaybackGraph::Pause() { return control_ ? control_->Pause() : E_FAIL; }
HRESULT PlaybackGraph::Stop() { return control_ ? control_->Stop() : E_FAIL; }

int32_t PlaybackGraph::State() const {
  if (!control_) return 0;
  OAFilterState state = State_Stopped;
  control_->GetState(0, &state);
  return state == State_Running ? 1 : state == State_Paused ? 3 : 0;
}

void PlaybackGraph::WaitForState(DWORD timeoutMs) const {
  OAFilterState state{};
  if (control_) control_->GetState(timeoutMs, &state);
}

int64_t PlaybackGraph::PositionMs() const {
  LONGLONG now = 0;
  if (!seeking_ || FAILED(seeking_->GetCurrentPosition(&now))) return 0;
  // Wine lets the position run past the end after a seek.
  return std::min<int64_t>(now / kUnitsPerMs, DurationMs());
}

int64_t PlaybackGraph::DurationMs() const {
  LONGLONG duration = 0;
  if (!seeking_ || FAILED(seeking_->GetDuration(&duration))) return 0;
  return duration / kUnitsPerMs;
}

HRESULT PlaybackGraph::SeekMs(int64_t ms, bool keyFrame) {
  if (!seeking_ || !control_) return E_FAIL;
  LONGLONG pos = std::clamp<int64_t>(ms, 0, DurationMs()) * kUnitsPerMs;
  DWORD flags = AM_SEEKING_AbsolutePositioning | (keyFrame ? AM_SEEKING_SeekToKeyFrame : 0);
  // Under Wine a graph with audio and video that was seeked while running or
  // paused hangs in its next Stop (inside the GStreamer splitter); seeking
  // while stopped does not. So stop, seek, and go back to the state we had.
  const int32_t state = State();
  if (state != 0) control_->Stop();
  const HRESULT hr = seeking_->SetPositions(&pos, flags, nullptr, AM_SEEKING_NoPositioning);
  if (state == 1) control_->Run();
  else if (state == 3) control_->Pause();
  return hr;
}

double PlaybackGraph::Rate() const {
  double rate = 1.0;
  if (!seeking_ || FAILED(seeking_->GetRate(&rate))) return 1.0;
  return rate;
}

HRESULT PlaybackGraph::SetRate(double rate) {
  return seeking_ ? seeking_->SetRate(rate) : E_FAIL;
}

HRESULT PlaybackGraph::FrameStep(int frames) {
  ComPtr<IVideoFrameStep> step;
  if (!graph_ || FAILED(graph_.As(&step))) return E_NOINTERFACE;
  return step->Step(DWORD(std::max(frames, 1)), nullptr);
}

void PlaybackGraph::FindAudioPaths() {
  for (const auto& filter : Filters()) {
    if (!RendersMajorType(filter.Get(), MEDIATYPE_Audio)) continue;
    AudioPath path;
    if (FAILED(filter.As(&path.audio))) continue;
    ComPtr<IPin> in, upstream;
    in.Attach(FirstPin(filter.Get(), PINDIR_INPUT));
    PIN_INFO info{};
    if (in && SUCCEEDED(in->ConnectedTo(&upstream)) && SUCCEEDED(upstream->QueryPinInfo(&info))) {
      path.name = info.achName;
      // Streams in the order the upstream filter lists its pins.
      int index = 0;
      ForEachPin(info.pFilter, [&](IPin* pin, PIN_DIRECTION) {
        if (pin == upstream.Get()) return false;
        ++index;
        return true;
      });
      path.order = index;
      if (info.pFilter) info.pFilter->Release();
    }
    audioPaths_.push_back(std::move(path));
  }
  std::stable_sort(audioPaths_.begin(), audioPaths_.end(),
                   [](const AudioPath& a, const AudioPath& b) { return a.order < b.order; });
  selectedAudio_ = 0;
}

std::wstring PlaybackGraph::AudioStreamName(size_t index) const {
  return index < audioPaths_.size() ? audioPaths_[index].name : std::wstring();
}

HRESULT PlaybackGraph::SelectAudioStream(size_t index) {
  if (index >= audioPaths_.size()) return E_INVALIDARG;
  selectedAudio_ = index;
  return ApplyAudio();
}

HRESULT PlaybackGraph::ApplyAudio() {
  if (audioPaths_.empty()) return E_FAIL;
  const long db100 =
      volume_ == 0 ? -10000 : std::max(-10000L, long(std::lround(2000.0 * std::log10(volume_ / 100.0))));
  HRESULT hr = S_OK;
  for (size_t i = 0; i < audioPaths_.size(); ++i) {
    IBasicAudio* audio = audioPaths_[i].audio.Get();
    const HRESULT v = audio->put_Volume(i == selectedAudio_ ? db100 : -10000);
    if (i == selectedAudio_) {
      hr = v;
      if (SUCCEEDED(hr)) hr = audio->put_Balance(balance_ * 100);
    }
  }
  return hr;
}

HRESULT PlaybackGraph::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  return ApplyAudio();
}

HRESULT PlaybackGraph::SetBalance(int balance) {
  balance_ = std::clamp(balance, -100, 100);
  return ApplyAudio();
}

double PlaybackGraph::VideoAspect() const {
  return videoSize_.cy > 0 ? double(videoSize_.cx) / videoSize_.cy : 0.0;
}

HRESULT PlaybackGraph::PlaceVideo(const RECT& r) {
  if (!window_) return E_FAIL;
  return window_->SetWindowPosition(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

HRESULT PlaybackGraph::ShowVideo(bool visible) {
  return window_ ? window_->put_Visible(visible ? OATRUE : OAFALSE) : E_FAIL;
}

bool PlaybackGraph::GrabFrame(Frame& frame) const {
  if (!grabber_ || videoSize_.cx <= 0 || videoSize_.cy <= 0) return false;
  long size = 0;
  if (FAILED(grabber_->GetCurrentBuffer(&size, nullptr)) || size <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(size));
  if (FAILED(grabber_->GetCurrentBuffer(&size, reinterpret_cast<long*>(raw.data())))) return false;
  frame.width = videoSize_.cx;
  frame.height = videoSize_.cy;
  frame.stride = (frame.width * 3 + 3) & ~3;
  const size_t needed = size_t(frame.stride) * size_t(frame.height);
  if (raw.size() < needed) return false;
  // RGB24 from the grabber is a bottom-up DIB.
  frame.pixels.resize(needed);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(&frame.pixels[size_t(y) * frame.stride],
                &raw[size_t(frame.height - 1 - y) * frame.stride], size_t(frame.stride));
  return true;
}

HRESULT PlaybackGraph::NotifyTo(HWND window, UINT message) {
  return events_ ? events_->SetNotifyWindow(reinterpret_cast<OAHWND>(window), long(message), 0)
                 : E_FAIL;
}

bool PlaybackGraph::NextEvent(long& code, LONG_PTR& param1, LONG_PTR& param2) {
  if (!events_ || events_->GetEvent(&code, &param1, &param2, 0) != S_OK) return false;
  events_->FreeEventParams(code, param1, param2);
  return true;
}

std::vector<ComPtr<IBaseFilter>> PlaybackGraph::Filters() const {
  std::vector<ComPtr<IBaseFilter>> list;
  ComPtr<IEnumFilters> filters;
  if (!graph_ || FAILED(graph_->EnumFilters(&filters))) return list;
  ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) list.push_back(filter);
  return list;
}

}  // namespace kq
