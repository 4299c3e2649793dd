#pragma once
// One DirectShow graph playing one file, its picture in a window we are given.
// Wine shows black through the default video renderers, so the picture goes
// through a Sample Grabber in RGB24 into the GDI Video Renderer; the grabber
// also gives the frames for screenshots, sheets and previews.
#include "outside/renderer/DirectShow.h"
#include "outside/renderer/FileSpan.h"
#include "outside/renderer/PictureTurnCallback.h"
#include "outside/renderer/RateClock.h"
#include "outside/renderer/SoundShape.h"
#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kq {

using Microsoft::WRL::ComPtr;

// A picture as 24-bit BGR rows, top row first, rows padded to 4 bytes.
struct Frame {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint8_t> pixels;
};

class PlaybackGraph {
 public:
  enum class Video { kShown, kHidden };

  PlaybackGraph() = default;
  ~PlaybackGraph() { Release(); }
  PlaybackGraph(const PlaybackGraph&) = delete;
  PlaybackGraph& operator=(const PlaybackGraph&) = delete;

  // Builds the graph for the file; with kShown the picture goes into owner.
  // The sound goes to the output device of that name (an audio renderer's
  // friendly name, any case); to the default one when the name is empty or
  // no such device is left.
  // With parts the stream is those files read one after another (file is
  // the first of them), with runs only those bytes of them.
  // Returns the failing HRESULT and leaves nothing built on failure.
  HRESULT Build(const std::wstring& file, HWND owner, Video video,
                const std::wstring& audioDevice = std::wstring(),
                const std::vector<std::wstring>& parts = {}, const std::vector<SpanRun>& runs = {});
  void Release();
  bool Built() const { return graph_ != nullptr; }

  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();
  // 0 stopped, 1 running, 3 paused (the library's state values).
  int32_t State() const;
  // Waits until a pending state change (and the frame of a paused seek) is done.
  void WaitForState(DWORD timeoutMs) const;

  int64_t PositionMs() const;
  int64_t DurationMs() const;
  HRESULT SeekMs(int64_t ms, bool keyFrame);
  // The buffering progress a network source reports, 0 when none does.
  int32_t NetworkBufferingPercent() const;
  // Speed play through our own clock (Wine's graph ignores its rate).
  double Rate() const;
  HRESULT SetRate(double rate);
  // Boost, pitch, time shift and normalisation; our filters go in at the
  // first shape that changes the sound.
  HRESULT SetSoundShape(const SoundShape& shape);
  // Pauses, then moves the picture on by whole frames.
  HRESULT FrameStep(int frames);

  // Volume 0..100 (a linear scale turned into hundredths of a decibel) and
  // balance -100..100, for the selected audio stream.
  HRESULT SetVolume(int volume);
  HRESULT SetBalance(int balance);

  // Wine's splitter offers no stream choice: it renders every audio stream
  // to a renderer of its own. Those are the streams here; the selected one
  // plays, the others are silenced.
  size_t AudioStreamCount() const { return audioPaths_.size(); }
  size_t SelectedAudioStream() const { return selectedAudio_; }
  // The pin's name, with the language in brackets where the container
  // states it ("stream 02 [ger]"); an external file's stream is its name.
  std::wstring AudioStreamName(size_t index) const;
  // Languages stated outside the streams (a DVD's information file), one a
  // stream in order; taken only when there are as many as streams, and only
  // where the stream's own container stated none.
  void SetAudioLanguages(const std::vector<std::string>& languages);
  HRESULT SelectAudioStream(size_t index);
  // Adds an audio file to the graph as one more stream (its own source and
  // renderer), silenced until selected; playback goes on where it was.
  HRESULT AddAudioFile(const std::wstring& file);
  // The stream added last from an audio file, -1 when none.
  int ExternalAudioStream() const { return externalAudio_; }

  bool HasVideo() const { return videoConnected_; }
  bool HasAudio() const { return !audioPaths_.empty(); }
  SIZE VideoSize() const { return videoSize_; }
  double VideoAspect() const;
  HRESULT PlaceVideo(const RECT& rect);
  HRESULT ShowVideo(bool visible);
  // Tilts and turns the shown picture (degrees, as PictureAngles), fitted
  // whole in its frame; frames for us stay as the file has them.
  HRESULT SetTurn(int x, int y, int z);
  // Brightness, contrast, hue and saturation of the shown picture.
  HRESULT SetColour(const PictureColour& colour);
  // A subtitle picture blended into the frames (frame pixels, top row
  // first); null for none. A new graph starts with none.
  HRESULT SetSubpicture(std::shared_ptr<const SubpictureImage> image, const RECT& place);
  const std::shared_ptr<const SubpictureImage>& Subpicture() const { return subpicture_; }
  // The latest frame that passed the grabber.
  bool GrabFrame(Frame& frame) const;

  HRESULT NotifyTo(HWND window, UINT message);
  // Next pending graph event; false when none.
  bool NextEvent(long& code, LONG_PTR& param1, LONG_PTR& param2);

  IGraphBuilder* Graph() const { return graph_.Get(); }
  std::vector<ComPtr<IBaseFilter>> Filters() const;

 private:
  void UseRateClock();
  void AddOurVideoFilters();
  void RouteVideoThroughGrabber();
  void RenderDroppedAudio();
  void ChooseAudioDevice(const std::wstring& name);
  ComPtr<IBaseFilter> AddDeviceRenderer();
  bool DeviceRenderer(IBaseFilter* filter) const;
  void MoveAudioToDevice(const std::vector<ComPtr<IBaseFilter>>& keep);
  void DropOurVideoFilters();
  static IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION direction);
  void ReadVideoFormat();
  void FindAudioPaths();
  void NameAudioPaths(const std::wstring& file);
  HRESULT ApplyAudio();

  struct AudioPath {
    ComPtr<IBasicAudio> audio;
    ComPtr<IBaseFilter> renderer;
    ComPtr<IBaseFilter> tempo;  // our stretcher in front of it, once speed play began
    std::wstring name;
    std::wstring language;
    int order = 0;
  };
  // True when the path's sound goes through a stretcher.
  bool InsertTempo(AudioPath& path);
  void RemoveTempo(AudioPath& path);
  // Every path through a stretcher; false (and none) when one cannot be.
  bool EnsureTempo();

  // One frame of the picture in 100 ns units; 25 per second when not told.
  LONGLONG FrameUnits() const;

  ComPtr<IGraphBuilder> graph_;
  ComPtr<RateClock> clock_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaSeeking> seeking_;
  ComPtr<IMediaEventEx> events_;
  std::vector<AudioPath> audioPaths_;
  size_t selectedAudio_ = 0;
  int externalAudio_ = -1;
  bool tempoInserted_ = false;
  SoundShape shape_;
  int volume_ = 100;
  int balance_ = 0;
  ComPtr<IVideoWindow> window_;
  ComPtr<IBaseFilter> grabberFilter_;
  ComPtr<ISampleGrabber> grabber_;
  ComPtr<IBaseFilter> renderer_;
  ComPtr<PictureTurnCallback> turn_;
  std::shared_ptr<const SubpictureImage> subpicture_;
  ComPtr<IMoniker> device_;  // null: the default output device
  std::wstring deviceName_;
  std::vector<ComPtr<IBaseFilter>> deviceRenderers_;
  bool videoConnected_ = false;
  bool live_ = false;  // a stream with no end: no duration, no seeking
  SIZE videoSize_{};
};

// True when one of the filter's pins of the direction is connected.
bool PinConnected(IBaseFilter* filter, PIN_DIRECTION direction);
// True for a renderer of the major type: connected input, no output pins.
bool RendersMajorType(IBaseFilter* filter, const GUID& major);

}  // namespace kq
