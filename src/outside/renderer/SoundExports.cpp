// Sound family: audio streams, volume and balance, and the audio parameters.
// Boost, time shift, normalisation, pitch and the equaliser shape the
// sound through our filter.
#include "outside/renderer/ExportSupport.h"
#include "outside/renderer/StreamSelect.h"

using namespace kq;

namespace {

// Streams a splitter lets us choose; without one (Wine's splitter), the
// graph's audio renderers, one per stream.
std::vector<SelectableStream> AudioStreams() {
  return ListStreams(Engine::Instance().Graph(), &MEDIATYPE_Audio);
}

}  // namespace

// The unnamed first argument is ignored here and in the other volume and balance calls: the engine
// holds one volume and one balance, not one per stream.
KQ_EXPORT(Lib_Sound_GetStreamVolume)(int32_t, int32_t* value) {
  return Put(value, Engine::Instance().Volume());
}

KQ_EXPORT(Lib_Sound_SetStreamVolume)(int32_t, int32_t value) {
  return Guarded([&] { return int32_t(Engine::Instance().SetVolume(value)); });
}

KQ_EXPORT(Lib_Sound_GetStreamBallance)(int32_t, int32_t* value) {
  return Put(value, Engine::Instance().Balance());
}

KQ_EXPORT(Lib_Sound_SetStreamBallance)(int32_t, int32_t value) {
  return Guarded([&] { return int32_t(Engine::Instance().SetBalance(value)); });
}

KQ_EXPORT(Lib_Sound_GetStreamsCount)(int32_t* value) {
  return Guarded([&] {
    const auto streams = AudioStreams();
    // An empty list hands over to the graph's own count. The index, name and switch calls fall
    // back under the same condition, so an index keeps one meaning across all four.
    return Put(value, streams.empty() ? Engine::Instance().Graph().AudioStreamCount() : streams.size());
  });
}

KQ_EXPORT(Lib_Sound_GetStreamIndex)(int32_t* value) {
  return Guarded([&] {
    const auto streams = AudioStreams();
    // The first enabled stream wins. If the list marks none, the graph's selection answers, or -1
    // when the graph counts no audio streams.
    for (size_t i = 0; i < streams.size(); ++i)
      if (streams[i].enabled) return Put(value, i);
    const PlaybackGraph& g = Engine::Instance().Graph();
    return Put(value, g.AudioStreamCount() > 0 ? int32_t(g.SelectedAudioStream()) : -1);
  });
}

KQ_EXPORT(Lib_Sound_GetExternalStreamIndex)(int32_t* value) {
  return Put(value, Engine::Instance().Graph().ExternalAudioStream());
}

KQ_EXPORT(Lib_Sound_GetStreamName)(int32_t index, TextBuffer value) {
  return Guarded([&] {
    const auto streams = AudioStreams();
    const PlaybackGraph& g = Engine::Instance().Graph();
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (index >= 0 && size_t(index) < streams.size())
      return WriteText(value, kNameTextBytes, streams[size_t(index)].name);
    // The graph's names count only while the list is empty; an index past the end of a filled list
    // must not be looked up in the other numbering.
    if (streams.empty() && index >= 0 && size_t(index) < g.AudioStreamCount())
      return WriteText(value, kNameTextBytes, g.AudioStreamName(size_t(index)));
    // A bad index still leaves empty text in the buffer, so the caller doesn't show an earlier
    // name.
    WriteText(value, kNameTextBytes, L"");
    return int32_t(E_INVALIDARG);
  });
}

KQ_EXPORT(Lib_Sound_SwitchStream)(int32_t index) {
  return Guarded([&] {
    const auto streams = AudioStreams();
    // The casts give each return the same type; the lambda's return type is deduced, and HRESULT
    // is a long, not an int32_t.
    if (index < 0) return int32_t(E_INVALIDARG);
    if (streams.empty()) return int32_t(Engine::Instance().Graph().SelectAudioStream(size_t(index)));
    if (size_t(index) >= streams.size()) return int32_t(E_INVALIDARG);
    return int32_t(EnableStream(streams[size_t(index)]));
  });
}

KQ_EXPORT(Lib_Sound_GetParams)(TAudioSetup* value) {
  if (!value) return E_POINTER;
  StoredValues& s = Engine::Instance().stored;
  *value = s.audio;
  // Only the caller's copy gets this pointer, the stored record keeps null. With no device set it
  // points to empty text and is not null.
  value->audio_out_device = s.audioDevice.c_str();  // valid until the next SetParams
  return S_OK;
}

// E_FAIL while nothing is loaded: the values are kept, but nothing took them.
KQ_EXPORT(Lib_Sound_SetParams)(const TAudioSetup* value) {
  return Guarded([&] {
    if (!value) return int32_t(E_POINTER);
    Engine& e = Engine::Instance();
    e.stored.audio = *value;
    // The name is copied into our own string and the record's pointer cleared below, because the
    // caller's memory may be gone after this call.
    e.stored.audioDevice = value->audio_out_device ? value->audio_out_device : L"";
    e.stored.audio.audio_out_device = nullptr;
    if (!e.Loaded()) return int32_t(E_FAIL);
    e.ApplySound();
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Sound_LoadExternal)(Text fileName) {
  return Guarded([&] {
    if (!fileName || !*fileName) return int32_t(E_INVALIDARG);
    Engine& e = Engine::Instance();
    // Unlike the parameters, a file name is not kept for later: without a loaded graph the call
    // just fails.
    if (!e.Loaded()) return int32_t(E_FAIL);
    return int32_t(e.Graph().AddAudioFile(fileName));
  });
}

KQ_EXPORT(Lib_Sound_GetEqParams)(TEQParams* value) {
  return Put(value, Engine::Instance().stored.eq);
}

// The bands reach the sound at once through the shape of the audio path.
KQ_EXPORT(Lib_Sound_SetEqParams)(const TEQParams* value) {
  return Guarded([&] {
    if (!value) return int32_t(E_POINTER);
    Engine& e = Engine::Instance();
    e.stored.eq = *value;
    // Before loading, the bands are only stored and the call succeeds, where SetParams would
    // return E_FAIL.
    return int32_t(e.Loaded() ? e.ApplySound() : S_OK);
  });
}

KQ_EXPORT(Lib_Sound_AdjustPitch)(int32_t value) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    // Per mille: ShapeSound makes 900 a factor of 0.9 and takes 0 or less as normal pitch.
    e.stored.pitch = value;
    e.ApplySound();
    return int32_t(S_OK);
  });
}
