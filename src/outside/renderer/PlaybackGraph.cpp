/*
 * Plays one source at a time through a DirectShow filter graph, with its own frame grabber, video
 * renderer and clock. Build tears down the last graph, adds those filters and the chosen sound
 * device, renders the source, then rewires the picture and lists the sound renderers as audio
 * paths. Later calls for rate, volume, stream choice and sound shape work over that list, and
 * those for turning, colour and subpictures go to a callback on the grabber. Steps that change the
 * wiring of a playing graph, and seeks, stop it first and afterwards bring back its state. Release
 * undoes it all and leaves the object ready for another Build.
 */
#include "outside/renderer/PlaybackGraph.h"

#include "outside/renderer/ContainerFile_win.h"
#include "outside/renderer/ContainerTracks.h"
#include "outside/renderer/GraphPins.h"
#include "outside/renderer/NetworkSource.h"
#include "outside/renderer/SpannedSource.h"
#include "outside/renderer/PictureTurn.h"
#include "outside/renderer/TempoFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kq {

namespace {

// MinGW's strmiids lacks this one.
const CLSID kClsidSampleGrabber = {
    0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

// Nor this one.
const IID kIidNetworkStatus = {
    0xFA2AA8F3, 0x8B62, 0x11D0, {0xA5, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

constexpr int64_t kUnitsPerMs = 10000;  // REFERENCE_TIME is in 100 ns
// SetRate refuses a rate below the first and lowers one above the second to it.
constexpr double kMinRate = 0.1, kMaxRate = 16.0;
// The longest FrameStep waits for each of its state changes, so a step can block its caller for
// about twice this.
constexpr DWORD kStepWaitMs = 2000;

// Takes over a reference the caller owns. MinGW's ComPtr::Attach adds one of
// its own (the Windows SDK's does not), which kept every filter it touched,
// and with them the audio renderer's threads, alive after release.
template <class T, class U>
void Adopt(ComPtr<T>& holder, U* owned) {
  // The old reference goes first; the new pointer is then written without AddRef, so the holder's
  // release balances the caller's. A null pointer leaves the holder empty.
  holder.Reset();
  *holder.GetAddressOf() = owned;
}

// Frees what the structure points to, not the structure itself, so it suits media types on the
// stack. Zeroing it afterwards makes a second call harmless.
void FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.cbFormat) CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  mt = AM_MEDIA_TYPE{};
}

// Calls the visitor for one pin after another until it returns false; a null filter gives no
// calls. The pin is released when the loop moves on, so a visitor that keeps one must take its own
// reference.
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

// ConnectedTo fails on a free pin, so both the result and the pointer are tested.
bool Connected(IPin* pin) {
  ComPtr<IPin> other;
  return SUCCEEDED(pin->ConnectedTo(&other)) && other;
}


}  // namespace

// A renderer: a connected input of the major type and no output pins.
bool RendersMajorType(IBaseFilter* filter, const GUID& major) {
  // An output pin rules the filter out at once, which keeps filters that pass the sound on, such
  // as the tempo filter, from being taken for renderers.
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

// The search ends at the first connected pin of that direction.
bool PinConnected(IBaseFilter* filter, PIN_DIRECTION direction) {
  bool found = false;
  ForEachPin(filter, [&](IPin* pin, PIN_DIRECTION dir) {
    if (dir == direction && Connected(pin)) found = true;
    return !found;
  });
  return found;
}

// Returns the success code of the rendering, which may be a partial one, or an error after
// everything has been released again. Volume, balance and sound shape keep their values from
// before but are not applied here.
HRESULT PlaybackGraph::Build(const std::wstring& file, HWND owner, Video video,
                             const std::wstring& audioDevice, const std::vector<std::wstring>& parts,
                             const std::vector<SpanRun>& runs) {
  Release();
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&graph_));
  if (SUCCEEDED(hr)) AddOurVideoFilters();
  if (SUCCEEDED(hr)) ChooseAudioDevice(audioDevice);
  // More than one part, or any run, selects the spanned reader. A single part without runs is
  // played through the file argument, not through the list.
  if (SUCCEEDED(hr))
    hr = parts.size() > 1 || !runs.empty() ? RenderSpannedFiles(graph_.Get(), parts, runs)
         : IsNetworkAddress(file) ? RenderNetworkSource(graph_.Get(), file)
                                  : graph_->RenderFile(file.c_str(), nullptr);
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
  // Positions and lengths now come in 100 ns units, which every conversion with kUnitsPerMs relies
  // on.
  seeking_->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  // Stays false for a source that is not ours. Once set, seeking is refused and the length reads
  // as 0.
  if (const auto source = FindStreamSource(graph_.Get())) {
    BOOL live = FALSE;
    live_ = SUCCEEDED(source->IsLive(&live)) && live;
  }
  // From here the order matters: the graph is still stopped, as rewiring needs, and the picture
  // route must be settled before its format is read.
  UseRateClock();
  RouteVideoThroughGrabber();
  // Comes before the move to the chosen device, so that a track saved here is moved along with the
  // others.
  if (rendered == VFW_S_PARTIAL_RENDER) RenderDroppedAudio();
  // The empty list exempts no renderer. The paths are gathered afterwards, so they hold the
  // renderers that stay in the graph.
  MoveAudioToDevice({});
  FindAudioPaths();
  NameAudioPaths(file);
  if (videoConnected_) ReadVideoFormat();
  // The grabber is still there only if the picture runs through it. The callback needs the size
  // that ReadVideoFormat has just found; if the grabber refuses it, turn_ is emptied, and turning
  // and colour calls then answer from that.
  if (grabber_) {
    Adopt(turn_, PictureTurnCallback::Create());
    turn_->SetFrame(videoSize_.cx, videoSize_.cy);
    if (FAILED(grabber_->SetCallback(turn_.Get(), 0))) turn_.Reset();
  }
  // With an owner the video becomes a child window of it and passes its mouse and keyboard
  // messages on. Otherwise AutoShow is turned off, so that no window pops up when the graph runs,
  // and PlaceVideo and ShowVideo fail from then on.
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

// If the graph refuses the clock, clock_ is left empty: Rate then answers 1 and SetRate fails.
void PlaybackGraph::UseRateClock() {
  ComPtr<IMediaFilter> timing;
  Adopt(clock_, RateClock::Create());
  if (FAILED(graph_.As(&timing)) || FAILED(timing->SetSyncSource(clock_.Get()))) clock_.Reset();
}

// Detach hands the reference over to the caller, who takes it with Adopt; a plain assignment to a
// ComPtr would add a second one and leak the pin.
IPin* PlaybackGraph::FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  return kq::FirstPin(filter, direction).Detach();
}

// The grabber (RGB24 only) and the GDI renderer go in before RenderFile, so
// that no other video renderer is made: a renderer made and removed again
// leaves Wine crashing at process exit now and then.
void PlaybackGraph::AddOurVideoFilters() {
  // The conditions run in order and the first failure drops both filters, so the graph is not
  // built with half of the pair.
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
  // Set before any connection, since the type decides what the grabber accepts. Asking for
  // FORMAT_VideoInfo is what lets ReadVideoFormat and FrameUnits read a VIDEOINFOHEADER. This
  // structure owns no memory, so nothing is freed.
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_RGB24;
  mt.formattype = FORMAT_VideoInfo;
  grabber_->SetMediaType(&mt);
  // GrabFrame reads the buffered copy of the last sample; without buffering GetCurrentBuffer has
  // nothing to give.
  grabber_->SetBufferSamples(TRUE);
  // One-shot mode would stop the graph after the first sample.
  grabber_->SetOneShot(FALSE);
}

// RenderFile may connect the picture straight to our renderer, past the
// grabber: put the grabber in between.
void PlaybackGraph::RouteVideoThroughGrabber() {
  if (!grabberFilter_) return;
  ComPtr<IPin> grabberIn, grabberOut, rendererIn, upstream;
  Adopt(grabberIn, FirstPin(grabberFilter_.Get(), PINDIR_INPUT));
  Adopt(grabberOut, FirstPin(grabberFilter_.Get(), PINDIR_OUTPUT));
  Adopt(rendererIn, FirstPin(renderer_.Get(), PINDIR_INPUT));
  // Applies if the renderer has a picture and the grabber has none; a grabber already in the path
  // is left as it is.
  if (grabberIn && rendererIn && !PinConnected(grabberFilter_.Get(), PINDIR_INPUT) &&
      SUCCEEDED(rendererIn->ConnectedTo(&upstream))) {
    // Disconnect frees one end of a connection, so it is called for both pins.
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
  // The renderer's input decides whether the file has a picture, whichever way the picture reached
  // it.
  videoConnected_ = PinConnected(renderer_.Get(), PINDIR_INPUT);
  if (!videoConnected_) {
    DropOurVideoFilters();  // no picture in this file
  } else if (!PinConnected(grabberFilter_.Get(), PINDIR_INPUT)) {
    // The picture plays but bypasses the grabber. With grabber_ empty, GrabFrame fails, FrameUnits
    // gives its default, and the size comes from IBasicVideo.
    graph_->RemoveFilter(grabberFilter_.Get());
    grabber_.Reset();
    grabberFilter_.Reset();
  }
}

// The filters leave the graph before their pointers are cleared, as RemoveFilter needs them.
void PlaybackGraph::DropOurVideoFilters() {
  if (graph_ && grabberFilter_) graph_->RemoveFilter(grabberFilter_.Get());
  if (graph_ && renderer_) graph_->RemoveFilter(renderer_.Get());
  grabber_.Reset();
  grabberFilter_.Reset();
  renderer_.Reset();
}

// Takes the size from the grabber's connection, or from the graph when there is no grabber. If the
// grabber's format is of another kind, the size stays 0 by 0.
void PlaybackGraph::ReadVideoFormat() {
  AM_MEDIA_TYPE mt{};
  if (grabber_ && SUCCEEDED(grabber_->GetConnectedMediaType(&mt))) {
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
      const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
      videoSize_.cx = vih->bmiHeader.biWidth;
      // A negative height marks a top-down picture, so -1080 becomes 1080.
      videoSize_.cy = std::abs(vih->bmiHeader.biHeight);
    }
    FreeMediaType(mt);
    return;
  }
  ComPtr<IBasicVideo> basic;
  long w = 0, h = 0;
  if (SUCCEEDED(graph_.As(&basic)) && SUCCEEDED(basic->GetVideoSize(&w, &h))) videoSize_ = SIZE{w, h};
}

// The order matters: streaming ends first, then the links to outside windows and the callback are
// cut, and the interfaces of the graph go before the graph itself. The volume, balance and sound
// shape are left alone and carry over to the next source.
void PlaybackGraph::Release() {
  if (control_) control_->Stop();
  // Ends the event messages to the window given to NotifyTo.
  if (events_) events_->SetNotifyWindow(0, 0, 0);
  if (window_) {
    window_->put_Visible(OAFALSE);
    // The window gives up its owner before it is released, so that it no longer passes messages to
    // a window that may go away.
    window_->put_Owner(0);
  }
  window_.Reset();
  // The grabber lets go of the callback before our own reference to it is dropped.
  if (grabber_ && turn_) grabber_->SetCallback(nullptr, 0);
  turn_.Reset();
  subpicture_.reset();
  grabber_.Reset();
  grabberFilter_.Reset();
  renderer_.Reset();
  device_.Reset();
  deviceName_.clear();
  deviceRenderers_.clear();
  audioPaths_.clear();
  selectedAudio_ = 0;
  externalAudio_ = -1;
  tempoInserted_ = false;
  events_.Reset();
  seeking_.Reset();
  control_.Reset();
  graph_.Reset();
  clock_.Reset();
  videoConnected_ = false;
  live_ = false;
  videoSize_ = SIZE{};
}

HRESULT PlaybackGraph::Run() { return control_ ? control_->Run() : E_FAIL; }
HRESULT PlaybackGraph::Pause() { return control_ ? control_->Pause() : E_FAIL; }
HRESULT PlaybackGraph::Stop() { return control_ ? control_->Stop() : E_FAIL; }

// Answers 0 for stopped or no graph, 1 for running and 3 for paused; SeekMs, EnsureTempo,
// FrameStep and AddAudioFile compare against these numbers. The zero timeout means a change still
// under way is not waited for.
int32_t PlaybackGraph::State() const {
  if (!control_) return 0;
  OAFilterState state = State_Stopped;
  control_->GetState(0, &state);
  return state == State_Running ? 1 : state == State_Paused ? 3 : 0;
}

// Blocks until a pending state change is done or the time is up; the caller is not told which.
void PlaybackGraph::WaitForState(DWORD timeoutMs) const {
  OAFilterState state{};
  if (control_) control_->GetState(timeoutMs, &state);
}

// With a length of 60000 ms, a position of 60250 is given as 60000. A live stream skips that
// limit, because its length reads as 0 and would hold the position there.
int64_t PlaybackGraph::PositionMs() const {
  LONGLONG now = 0;
  if (!seeking_ || FAILED(seeking_->GetCurrentPosition(&now))) return 0;
  // Wine lets the position run past the end after a seek.
  return live_ ? now / kUnitsPerMs : std::min<int64_t>(now / kUnitsPerMs, DurationMs());
}

// A live stream, a missing graph and a failed query all give 0.
int64_t PlaybackGraph::DurationMs() const {
  LONGLONG duration = 0;
  // The length the reader shows the splitter for a live stream is made up.
  if (live_ || !seeking_ || FAILED(seeking_->GetDuration(&duration))) return 0;
  return duration / kUnitsPerMs;
}

HRESULT PlaybackGraph::SeekMs(int64_t ms, bool keyFrame) {
  if (!seeking_ || !control_ || live_) return E_FAIL;
  // Limits the target to the length: in a file of 60000 ms, -500 becomes 0 and 70000 becomes
  // 60000, which is 600000000 units.
  LONGLONG pos = std::clamp<int64_t>(ms, 0, DurationMs()) * kUnitsPerMs;
  DWORD flags = AM_SEEKING_AbsolutePositioning | (keyFrame ? AM_SEEKING_SeekToKeyFrame : 0);
  // Under Wine a graph with audio and video that was seeked while running or
  // paused hangs in its next Stop (inside the GStreamer splitter); seeking
  // while stopped does not. So stop, seek, and go back to the state we had.
  const int32_t state = State();
  if (state != 0) control_->Stop();
  // The result is kept while the old state is restored, so a failed seek still leaves the graph
  // playing or paused as before.
  const HRESULT hr = seeking_->SetPositions(&pos, flags, nullptr, AM_SEEKING_NoPositioning);
  if (state == 1) control_->Run();
  else if (state == 3) control_->Pause();
  return hr;
}

// Asks our own network source first. If there is none, or it cannot tell, the first filter in the
// graph that reports its progress answers; otherwise 0.
int32_t PlaybackGraph::NetworkBufferingPercent() const {
  if (const auto source = FindStreamSource(graph_.Get())) {
    int percent = 0;
    if (SUCCEEDED(source->BufferingPercent(&percent))) return int32_t(std::clamp(percent, 0, 100));
  }
  for (const auto& filter : Filters()) {
    ComPtr<IAMNetworkStatus> status;
    long progress = 0;
    if (SUCCEEDED(filter->QueryInterface(kIidNetworkStatus, reinterpret_cast<void**>(status.GetAddressOf()))) &&
        SUCCEEDED(status->get_BufferingProgress(&progress)))
      return int32_t(std::clamp(progress, 0L, 100L));
  }
  return 0;
}

double PlaybackGraph::Rate() const { return clock_ ? clock_->Rate() : 1.0; }

// The clock sets the pace of pictures and position; the sound is stretched
// to match. The stretchers go in at the first rate other than 1, so plain
// playback keeps the graph as Wine built it.
HRESULT PlaybackGraph::SetRate(double rate) {
  if (!clock_ || !control_) return E_FAIL;
  // Written as a negated comparison so that NaN is refused too. A rate of 0.05 is an error, while
  // 100 becomes 16.
  if (!(rate >= kMinRate)) return E_INVALIDARG;
  // The player asks up to 100x (a held button at the panel's right edge);
  // above the top rate the clock runs at the top rate rather than not at all.
  rate = std::min(rate, kMaxRate);
  // Sound no stretcher takes would fall behind a faster clock: no speed
  // play, and the caller hears so.
  if (rate != 1.0 && !EnsureTempo()) return VFW_E_UNSUPPORTED_AUDIO;
  // Going back to 1 does not take the stretchers out again; they stay in the graph and are set to
  // 1.
  for (AudioPath& path : audioPaths_) SetTempoRate(path.tempo.Get(), rate);
  clock_->SetRate(rate);
  return S_OK;
}

// Gives every audio path a stretcher or none. A source without sound counts as success, so a
// silent film can change its rate.
bool PlaybackGraph::EnsureTempo() {
  if (tempoInserted_ || audioPaths_.empty()) return true;
  const int32_t state = State();
  // The position is noted before the stop and set again once the pins are rewired.
  LONGLONG pos = 0;
  seeking_->GetCurrentPosition(&pos);
  control_->Stop();
  bool all = true;
  // InsertTempo stands on the left of the &&, so it is still called for later paths after one has
  // failed.
  for (AudioPath& path : audioPaths_) all = InsertTempo(path) && all;
  if (!all)
    for (AudioPath& path : audioPaths_) RemoveTempo(path);
  seeking_->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  tempoInserted_ = all;
  // New stretchers take the shape kept from the last SetSoundShape; their rate is left to SetRate.
  for (AudioPath& path : audioPaths_) SetTempoShape(path.tempo.Get(), shape_);
  if (state == 1) control_->Run();
  else if (state == 3) control_->Pause();
  return all;
}

HRESULT PlaybackGraph::SetSoundShape(const SoundShape& shape) {
  // Stored before the checks, so a shape set with no graph open is kept for stretchers put in
  // later.
  shape_ = shape;
  if (!graph_ || !control_) return E_FAIL;
  // A neutral shape is no reason to put stretchers in; those already there are still set to it
  // below.
  if (!shape.Neutral() && !EnsureTempo()) return VFW_E_UNSUPPORTED_AUDIO;
  for (AudioPath& path : audioPaths_) SetTempoShape(path.tempo.Get(), shape_);
  return S_OK;
}

// Puts a stretcher between the renderer and the pin feeding it. The graph must be stopped, which
// both callers see to. On failure the old connection is made again and path.tempo stays empty,
// which is also what the return value reads.
bool PlaybackGraph::InsertTempo(AudioPath& path) {
  if (path.tempo) return true;
  ComPtr<IPin> in, upstream, tempoIn, tempoOut;
  Adopt(in, FirstPin(path.renderer.Get(), PINDIR_INPUT));
  AM_MEDIA_TYPE mt{};
  if (!in || FAILED(in->ConnectedTo(&upstream)) || FAILED(in->ConnectionMediaType(&mt))) return false;
  ComPtr<IBaseFilter> tempo;
  // The type of the present connection is used on both sides of the stretcher, so neither
  // neighbour has to agree on a new format.
  if (TempoAccepts(mt)) {
    Adopt(tempo, CreateTempoFilter());
    if (FAILED(graph_->AddFilter(tempo.Get(), L"KQ Tempo"))) tempo.Reset();
  }
  if (tempo) {
    Adopt(tempoIn, FirstPin(tempo.Get(), PINDIR_INPUT));
    Adopt(tempoOut, FirstPin(tempo.Get(), PINDIR_OUTPUT));
    graph_->Disconnect(upstream.Get());
    graph_->Disconnect(in.Get());
    if (SUCCEEDED(graph_->ConnectDirect(upstream.Get(), tempoIn.Get(), &mt)) &&
        SUCCEEDED(graph_->ConnectDirect(tempoOut.Get(), in.Get(), &mt))) {
      path.tempo = tempo;
    } else {
      // Either of the two connections may have been made, so all four pins are freed before the
      // direct one is tried.
      for (IPin* pin : {upstream.Get(), tempoIn.Get(), tempoOut.Get(), in.Get()}) graph_->Disconnect(pin);
      graph_->RemoveFilter(tempo.Get());
      graph_->ConnectDirect(upstream.Get(), in.Get(), &mt);  // the sound as it was
    }
  }
  FreeMediaType(mt);
  return path.tempo != nullptr;
}

// Undoes InsertTempo, again with the graph stopped; a path without a stretcher is left untouched.
void PlaybackGraph::RemoveTempo(AudioPath& path) {
  if (!path.tempo) return;
  ComPtr<IPin> in, upstream, tempoIn, tempoOut;
  Adopt(in, FirstPin(path.renderer.Get(), PINDIR_INPUT));
  Adopt(tempoIn, FirstPin(path.tempo.Get(), PINDIR_INPUT));
  Adopt(tempoOut, FirstPin(path.tempo.Get(), PINDIR_OUTPUT));
  AM_MEDIA_TYPE mt{};
  // The feeding pin and the type must be read now, since both are lost once the pins are
  // disconnected.
  const bool known = tempoIn && SUCCEEDED(tempoIn->ConnectedTo(&upstream)) &&
                     SUCCEEDED(tempoIn->ConnectionMediaType(&mt));
  for (IPin* pin : {upstream.Get(), tempoIn.Get(), tempoOut.Get(), in.Get()})
    if (pin) graph_->Disconnect(pin);
  graph_->RemoveFilter(path.tempo.Get());
  if (known && in) graph_->ConnectDirect(upstream.Get(), in.Get(), &mt);
  if (known) FreeMediaType(mt);
  path.tempo.Reset();
}

// The length of one frame in 100 ns units. The default of 400000 is 40 ms, or 25 frames a second,
// and is used without a grabber, with another format, or when the stream states no frame time.
LONGLONG PlaybackGraph::FrameUnits() const {
  constexpr LONGLONG kDefault = 400000;
  AM_MEDIA_TYPE mt{};
  if (!grabber_ || FAILED(grabber_->GetConnectedMediaType(&mt))) return kDefault;
  LONGLONG units = 0;
  if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER))
    units = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->AvgTimePerFrame;
  FreeMediaType(mt);
  return units > 0 ? units : kDefault;
}

// Wine's graph has no frame stepping (IVideoFrameStep answers E_NOTIMPL):
// the step is an exact seek while paused, which shows the frame there.
HRESULT PlaybackGraph::FrameStep(int frames) {
  if (!control_ || !seeking_) return E_FAIL;
  if (!videoConnected_) return VFW_E_NOT_CONNECTED;
  // The position is read after the pause has settled, so that the step starts from the frame on
  // show.
  if (State() != 3) {
    control_->Pause();
    WaitForState(kStepWaitMs);
  }
  LONGLONG pos = 0, duration = 0;
  seeking_->GetCurrentPosition(&pos);
  seeking_->GetDuration(&duration);
  // From 10000000 (1 s), two frames of 400000 lead to 10800000 (1.08 s). A count below 1 steps one
  // frame forward, and the end of the file is the limit.
  LONGLONG target = std::min(pos + FrameUnits() * std::max(frames, 1), duration);
  control_->Stop();  // see SeekMs: seeking while paused hangs Wine's next Stop
  const HRESULT hr =
      seeking_->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  control_->Pause();
  // Waits for the new pause to settle, so that the frame can be on show when the call returns. The
  // graph stays paused, even if it was running before.
  WaitForState(kStepWaitMs);
  return hr;
}

namespace {

// Tells whether a free pin could deliver this kind of data by going through the types it offers,
// up to the first match.
bool OffersMajorType(IPin* pin, const GUID& major) {
  ComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(&types))) return false;
  AM_MEDIA_TYPE* mt = nullptr;
  bool found = false;
  while (!found && types->Next(1, &mt, nullptr) == S_OK) {
    found = mt->majortype == major;
    FreeMediaType(*mt);
    // The enumerator allocates the structure as well, so it is freed after its contents.
    CoTaskMemFree(mt);
  }
  return found;
}

}  // namespace

// The sound server may refuse one more stream for a moment when busy, and
// RenderFile then drops that track: each left audio pin gets one more try.
void PlaybackGraph::RenderDroppedAudio() {
  // The pins are gathered before any is rendered, because rendering adds filters and connects
  // pins. The list holds its own references to them.
  std::vector<ComPtr<IPin>> left;
  for (const auto& filter : Filters())
    ForEachPin(filter.Get(), [&](IPin* pin, PIN_DIRECTION dir) {
      if (dir == PINDIR_OUTPUT && !Connected(pin) && OffersMajorType(pin, MEDIATYPE_Audio)) left.emplace_back(pin);
      return true;
    });
  // A pin that fails again is left unconnected, and the rest of the source still plays.
  for (const auto& pin : left) graph_->Render(pin.Get());
}

namespace {

// Gives an empty text if the device has no readable name.
std::wstring FriendlyName(IMoniker* moniker) {
  ComPtr<IPropertyBag> bag;
  VARIANT v;
  VariantInit(&v);
  std::wstring name;
  if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag))) &&
      SUCCEEDED(bag->Read(L"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR && v.bstrVal)
    name = v.bstrVal;
  // Frees the string the property bag allocated; the name has been copied by then.
  VariantClear(&v);
  return name;
}

// The audio renderer of that friendly name, compared without regard to case.
ComPtr<IMoniker> FindAudioDevice(const std::wstring& name) {
  ComPtr<ICreateDevEnum> devices;
  ComPtr<IEnumMoniker> monikers;
  // An empty category answers S_FALSE and gives no enumerator, hence the comparison with S_OK
  // instead of a test for failure.
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&devices))) ||
      devices->CreateClassEnumerator(CLSID_AudioRendererCategory, &monikers, 0) != S_OK)
    return nullptr;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    const std::wstring found = FriendlyName(moniker.Get());
    // The first match wins. A device without a readable name cannot match, because
    // ChooseAudioDevice does not search for an empty name.
    if (CompareStringOrdinal(found.c_str(), int(found.size()), name.c_str(), int(name.size()), TRUE) ==
        CSTR_EQUAL)
      return moniker;
  }
  return nullptr;
}

}  // namespace

// One renderer of the device goes in before the graph is built: the graph
// tries the filters it holds first, so the first sound connects to it.
void PlaybackGraph::ChooseAudioDevice(const std::wstring& name) {
  // An empty name means the default device: device_ stays empty and MoveAudioToDevice then does
  // nothing.
  if (name.empty()) return;
  device_ = FindAudioDevice(name);
  if (!device_) {
    // The library has no log of its own: the debugger's channel is it.
    OutputDebugStringW((L"KQ renderer: no sound device \"" + name + L"\" is left; the default plays\n").c_str());
    return;
  }
  // Takes the device's own spelling, which may differ in case from the name asked for.
  deviceName_ = FriendlyName(device_.Get());
  AddDeviceRenderer();
}

// Each call makes another renderer of the same device, as every sound stream needs one of its own.
// Those that join the graph are noted in deviceRenderers_, which is how MoveAudioToDevice tells
// them from others.
ComPtr<IBaseFilter> PlaybackGraph::AddDeviceRenderer() {
  ComPtr<IBaseFilter> renderer;
  if (!device_ || FAILED(device_->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&renderer))) ||
      FAILED(graph_->AddFilter(renderer.Get(), deviceName_.c_str()))) {
    OutputDebugStringW((L"KQ renderer: the sound device \"" + deviceName_ + L"\" cannot play\n").c_str());
    return nullptr;
  }
  deviceRenderers_.push_back(renderer);
  return renderer;
}

bool PlaybackGraph::DeviceRenderer(IBaseFilter* filter) const {
  return std::any_of(deviceRenderers_.begin(), deviceRenderers_.end(),
                     [&](const auto& r) { return r.Get() == filter; });
}

// Each further sound stream got a renderer of the default device: it goes
// over to one of the chosen device. Renderers of the device that got no
// sound leave the graph.
void PlaybackGraph::MoveAudioToDevice(const std::vector<ComPtr<IBaseFilter>>& keep) {
  // The keep list names renderers to leave where they are; AddAudioFile passes the filters that
  // were there before its file.
  if (!device_) return;
  // Filters gives a copy of the list, so filters can be added and removed inside the loop.
  for (const auto& filter : Filters()) {
    if (DeviceRenderer(filter.Get()) || !RendersMajorType(filter.Get(), MEDIATYPE_Audio) ||
        std::any_of(keep.begin(), keep.end(), [&](const auto& k) { return k.Get() == filter.Get(); }))
      continue;
    ComPtr<IPin> in, upstream, deviceIn;
    AM_MEDIA_TYPE mt{};
    Adopt(in, FirstPin(filter.Get(), PINDIR_INPUT));
    if (!in || FAILED(in->ConnectedTo(&upstream)) || FAILED(in->ConnectionMediaType(&mt))) continue;
    const ComPtr<IBaseFilter> device = AddDeviceRenderer();
    if (device) Adopt(deviceIn, FirstPin(device.Get(), PINDIR_INPUT));
    if (deviceIn) {
      graph_->Disconnect(upstream.Get());
      graph_->Disconnect(in.Get());
      // The stream keeps its format, since ConnectDirect puts no converter in between. If the
      // device refuses it, the old renderer gets its stream back.
      if (SUCCEEDED(graph_->ConnectDirect(upstream.Get(), deviceIn.Get(), &mt))) {
        graph_->RemoveFilter(filter.Get());
      } else {
        graph_->ConnectDirect(upstream.Get(), in.Get(), &mt);  // the default device, then
        graph_->RemoveFilter(device.Get());
      }
    }
    FreeMediaType(mt);
  }
  // Removal from the graph comes first, as the erase below drops the pointers it needs. A renderer
  // that failed in the loop leaves the list here too.
  for (const auto& r : deviceRenderers_)
    if (!PinConnected(r.Get(), PINDIR_INPUT)) graph_->RemoveFilter(r.Get());
  deviceRenderers_.erase(std::remove_if(deviceRenderers_.begin(), deviceRenderers_.end(),
                                        [](const auto& r) { return !PinConnected(r.Get(), PINDIR_INPUT); }),
                         deviceRenderers_.end());
}

// Makes one entry for each connected sound renderer that has a volume control; the others are
// passed over, since ApplyAudio could not silence them.
void PlaybackGraph::FindAudioPaths() {
  for (const auto& filter : Filters()) {
    if (!RendersMajorType(filter.Get(), MEDIATYPE_Audio)) continue;
    AudioPath path;
    if (FAILED(filter.As(&path.audio))) continue;
    path.renderer = filter;
    ComPtr<IPin> in, upstream;
    Adopt(in, FirstPin(filter.Get(), PINDIR_INPUT));
    PIN_INFO info{};
    if (in && SUCCEEDED(in->ConnectedTo(&upstream)) && SUCCEEDED(upstream->QueryPinInfo(&info))) {
      path.name = info.achName;
      // Streams in the order the upstream filter lists its pins.
      int index = 0;
      // Counts the pins listed before the one feeding the renderer. If a splitter lists video,
      // sound A and sound B, the two sounds get 1 and 2.
      ForEachPin(info.pFilter, [&](IPin* pin, PIN_DIRECTION) {
        if (pin == upstream.Get()) return false;
        ++index;
        return true;
      });
      path.order = index;
      // QueryPinInfo adds a reference to the filter it reports, and this gives it back.
      if (info.pFilter) info.pFilter->Release();
    }
    audioPaths_.push_back(std::move(path));
  }
  // Paths can share a number, for instance when each is fed by a decoder of its own; the stable
  // sort then keeps them in the order the graph lists them.
  std::stable_sort(audioPaths_.begin(), audioPaths_.end(),
                   [](const AudioPath& a, const AudioPath& b) { return a.order < b.order; });
  selectedAudio_ = 0;
}

// The audio renderers, in pin order, stand for the container's audio tracks
// in file order; when the counts differ we cannot tell which is which.
void PlaybackGraph::NameAudioPaths(const std::wstring& file) {
  // An address has no local file whose headers could be read.
  if (file.find(L"://") != std::wstring::npos) return;
  const auto audio = TracksOfKind(ReadTracksOfFile(file), ContainerTrack::Kind::kAudio);
  if (audio.size() != audioPaths_.size()) return;
  for (size_t i = 0; i < audio.size(); ++i)
    audioPaths_[i].language.assign(audio[i].language.begin(), audio[i].language.end());
}

// Fills the gaps that NameAudioPaths left and does not overwrite a language already known. A list
// of another length is ignored, since it could not be matched to the paths.
void PlaybackGraph::SetAudioLanguages(const std::vector<std::string>& languages) {
  if (languages.size() != audioPaths_.size()) return;
  for (size_t i = 0; i < languages.size(); ++i)
    if (audioPaths_[i].language.empty()) audioPaths_[i].language.assign(languages[i].begin(), languages[i].end());
}

// A path named "Audio" with the language "eng" gives "Audio [eng]"; an index out of range gives an
// empty text.
std::wstring PlaybackGraph::AudioStreamName(size_t index) const {
  if (index >= audioPaths_.size()) return {};
  const AudioPath& path = audioPaths_[index];
  return path.language.empty() ? path.name : path.name + L" [" + path.language + L"]";
}

HRESULT PlaybackGraph::AddAudioFile(const std::wstring& file) {
  if (!graph_ || !control_) return E_FAIL;
  // This snapshot is how the filters that come with the new file are told from the old ones, both
  // when its sound is picked out and when a failure is undone.
  std::vector<ComPtr<IBaseFilter>> before = Filters();
  auto isNew = [&](IBaseFilter* f) {
    return std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.Get() == f; });
  };
  // Filters go in while stopped; the state and position come back after.
  const int32_t state = State();
  LONGLONG pos = 0;
  seeking_->GetCurrentPosition(&pos);
  control_->Stop();
  ComPtr<IBaseFilter> source;
  HRESULT hr = graph_->AddSourceFilter(file.c_str(), file.c_str(), &source);
  if (SUCCEEDED(hr)) {
    ComPtr<IPin> out;
    Adopt(out, FirstPin(source.Get(), PINDIR_OUTPUT));
    hr = out ? graph_->Render(out.Get()) : VFW_E_CANNOT_RENDER;
  }
  // The renderers from before are exempt, so the paths already listed keep theirs.
  if (SUCCEEDED(hr)) MoveAudioToDevice(before);
  std::vector<AudioPath> added;
  for (const auto& filter : Filters()) {
    if (!isNew(filter.Get())) continue;
    AudioPath path;
    if (RendersMajorType(filter.Get(), MEDIATYPE_Audio) && SUCCEEDED(filter.As(&path.audio))) {
      path.name = file;
      path.renderer = filter;
      // The other paths already run through stretchers, so the new one is brought to the present
      // rate and shape.
      if (tempoInserted_) {
        InsertTempo(path);
        SetTempoRate(path.tempo.Get(), Rate());
        SetTempoShape(path.tempo.Get(), shape_);
      }
      added.push_back(std::move(path));
    } else if (RendersMajorType(filter.Get(), MEDIATYPE_Video)) {
      graph_->RemoveFilter(filter.Get());  // only its sound is wanted
    }
  }
  // A file that rendered but brought no sound is a failure too. Every filter that came with it is
  // taken out again.
  if (FAILED(hr) || added.empty()) {
    for (const auto& filter : Filters())
      if (isNew(filter.Get())) graph_->RemoveFilter(filter.Get());
    if (SUCCEEDED(hr)) hr = VFW_E_CANNOT_RENDER;
  } else {
    // The index of the first path added, taken before the list grows: with two paths present it is
    // 2.
    externalAudio_ = int(audioPaths_.size());
    for (auto& path : added) audioPaths_.push_back(std::move(path));
    ApplyAudio();  // silent until chosen, as the other unselected streams
    hr = S_OK;
  }
  // Runs after success and failure alike, so playback goes on from where it was stopped.
  seeking_->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  if (state == 1) control_->Run();
  else if (state == 3) control_->Pause();
  return hr;
}

// Changing streams is a matter of volume alone: every path keeps playing, so nothing is rewired
// and the position is kept.
HRESULT PlaybackGraph::SelectAudioStream(size_t index) {
  if (index >= audioPaths_.size()) return E_INVALIDARG;
  selectedAudio_ = index;
  return ApplyAudio();
}

HRESULT PlaybackGraph::ApplyAudio() {
  if (audioPaths_.empty()) return E_FAIL;
  // Turns percent into hundredths of a decibel: 100 gives 0, 50 gives -602 and 10 gives -2000.
  // Zero is handled apart because its logarithm is not finite; -10000 is silence.
  const long db100 =
      volume_ == 0 ? -10000 : std::max(-10000L, long(std::lround(2000.0 * std::log10(volume_ / 100.0))));
  HRESULT hr = S_OK;
  for (size_t i = 0; i < audioPaths_.size(); ++i) {
    IBasicAudio* audio = audioPaths_[i].audio.Get();
    // Unselected streams are silenced, not stopped. The result returned is that of the selected
    // one.
    const HRESULT v = audio->put_Volume(i == selectedAudio_ ? db100 : -10000);
    if (i == selectedAudio_) {
      hr = v;
      // IBasicAudio counts balance from -10000 to 10000, so -100 to 100 is scaled by 100.
      if (SUCCEEDED(hr)) hr = audio->put_Balance(balance_ * 100);
    }
  }
  return hr;
}

HRESULT PlaybackGraph::SetVolume(int volume) {
  // Kept even when there is no sound to apply it to, so the value holds for a later source;
  // SetBalance does the same.
  volume_ = std::clamp(volume, 0, 100);
  return ApplyAudio();
}

HRESULT PlaybackGraph::SetBalance(int balance) {
  balance_ = std::clamp(balance, -100, 100);
  return ApplyAudio();
}

// Gives 0 while the size is unknown; 1920 by 1080 gives about 1.78.
double PlaybackGraph::VideoAspect() const {
  return videoSize_.cy > 0 ? double(videoSize_.cx) / videoSize_.cy : 0.0;
}

// Turns the edges of the rectangle into a width and a height. It fails without a video window,
// which includes graphs built for frames alone.
HRESULT PlaybackGraph::PlaceVideo(const RECT& r) {
  if (!window_) return E_FAIL;
  return window_->SetWindowPosition(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

HRESULT PlaybackGraph::ShowVideo(bool visible) {
  return window_ ? window_->put_Visible(visible ? OATRUE : OAFALSE) : E_FAIL;
}

HRESULT PlaybackGraph::SetTurn(int x, int y, int z) {
  // With no callback in the graph, asking for no turn is answered with S_FALSE and a real turn
  // with an error. SetColour follows the same rule.
  if (!turn_) return TurnsNothing(PictureAngles{x, y, z}) ? S_FALSE : E_FAIL;
  turn_->SetAngles(x, y, z);
  return S_OK;
}

HRESULT PlaybackGraph::SetColour(const PictureColour& colour) {
  if (!turn_) return ChangesNothing(LimitedColour(colour)) ? S_FALSE : E_FAIL;
  turn_->SetColour(colour);
  return S_OK;
}

HRESULT PlaybackGraph::SetSubpicture(std::shared_ptr<const SubpictureImage> image, const RECT& place) {
  // Copied, not moved, because the image is still tested and passed on below. A null image removes
  // the subpicture, which counts as no error even without a callback.
  subpicture_ = image;
  if (!turn_) return image ? E_FAIL : S_FALSE;
  turn_->SetSubpicture(std::move(image), place);
  return S_OK;
}

bool PlaybackGraph::GrabFrame(Frame& frame) const {
  if (!grabber_ || videoSize_.cx <= 0 || videoSize_.cy <= 0) return false;
  long size = 0;
  // The first call has no buffer and just asks for the size; it yields nothing until a sample has
  // arrived.
  if (FAILED(grabber_->GetCurrentBuffer(&size, nullptr)) || size <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(size));
  if (FAILED(grabber_->GetCurrentBuffer(&size, reinterpret_cast<long*>(raw.data())))) return false;
  frame.width = videoSize_.cx;
  frame.height = videoSize_.cy;
  // Rows are padded to a multiple of 4 bytes: 853 pixels take 2559 bytes and the stride is 2560.
  frame.stride = (frame.width * 3 + 3) & ~3;
  const size_t needed = size_t(frame.stride) * size_t(frame.height);
  // A buffer shorter than the frame is refused, as the row copies below would read past its end.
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

// Does not wait: false means that no event is queued, so a caller can loop until then. The
// parameters are freed before the return, so numbers in them can be used but strings or pointers
// must not be followed.
bool PlaybackGraph::NextEvent(long& code, LONG_PTR& param1, LONG_PTR& param2) {
  if (!events_ || events_->GetEvent(&code, &param1, &param2, 0) != S_OK) return false;
  events_->FreeEventParams(code, param1, param2);
  return true;
}

// Gives a snapshot that holds a reference to each filter. Callers may change the graph while going
// through it, which would put a live enumerator out of step.
std::vector<ComPtr<IBaseFilter>> PlaybackGraph::Filters() const {
  std::vector<ComPtr<IBaseFilter>> list;
  ComPtr<IEnumFilters> filters;
  if (!graph_ || FAILED(graph_->EnumFilters(&filters))) return list;
  ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) list.push_back(filter);
  return list;
}

}  // namespace kq
