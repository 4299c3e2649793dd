// Playback family: open, state, position, rate, jumps, parts and radio.
#include "outside/renderer/ExportSupport.h"

#include <iterator>

#include "outside/renderer/NetworkSource.h"

using namespace kq;

namespace {

// Nothing here navigates discs: part calls answer with no parts.
constexpr int32_t kNoPart = -1;

}  // namespace

KQ_EXPORT(Lib_Playback_OpenFile)(Text fileName, Text subsNames, Text subsDirs, LongBool dvdISO) {
  return Guarded([&] {
    if (!fileName || !*fileName) return int32_t(E_INVALIDARG);
    if (dvdISO) return int32_t(VFW_E_UNSUPPORTED_STREAM);  // no disc navigation in this graph
    return int32_t(Engine::Instance().Open(fileName, subsNames ? subsNames : L"",
                                           subsDirs ? subsDirs : L""));
  });
}

KQ_EXPORT(Lib_Playback_GetState)(int32_t* state) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    return Put(state, e.Loaded() ? e.Graph().State() : kStateStopped);
  });
}

KQ_EXPORT(Lib_Playback_SetState)(int32_t state) {
  return Guarded([&] { return int32_t(Engine::Instance().SetState(state)); });
}

KQ_EXPORT(Lib_Playback_GetPosition)(int64_t* value) {
  return Guarded([&] { return Put(value, Engine::Instance().Graph().PositionMs()); });
}

KQ_EXPORT(Lib_Playback_SetPosition)(int64_t value, LongBool useKeyFrame) {
  return Guarded([&] { return int32_t(Engine::Instance().Seek(value, useKeyFrame != 0)); });
}

KQ_EXPORT(Lib_Playback_SetFrame)(int32_t) { return E_NOTIMPL; }

// The player passes absolute targets for jumps.
KQ_EXPORT(Lib_Playback_JumpForward)(int64_t value, LongBool useKeyFrame) {
  return Guarded([&] { return int32_t(Engine::Instance().Seek(value, useKeyFrame != 0)); });
}

KQ_EXPORT(Lib_Playback_JumpBackward)(int64_t value, LongBool useKeyFrame) {
  return Guarded([&] { return int32_t(Engine::Instance().Seek(value, useKeyFrame != 0)); });
}

KQ_EXPORT(Lib_Playback_PreviewSetPosition)(int64_t value, LongBool, int32_t, TVideoColor, LongBool,
                                           TVideoColor, TVideoColor, LongBool, LongBool,
                                           int32_t* showPreview, LongBool, LongBool useKeyFrame) {
  return Guarded([&] {
    int32_t shown = 0;
    const HRESULT hr = Engine::Instance().Preview(value, useKeyFrame != 0, shown);
    if (showPreview) *showPreview = shown;
    return int32_t(hr);
  });
}

KQ_EXPORT(Lib_Playback_GetDuration)(int64_t* value) {
  return Guarded([&] { return Put(value, Engine::Instance().Graph().DurationMs()); });
}

KQ_EXPORT(Lib_Playback_GetRate)(float* value) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    return Put(value, e.Loaded() ? e.Graph().Rate() : 1.0);
  });
}

KQ_EXPORT(Lib_Playback_SetRate)(float value) {
  return Guarded([&] {
    if (!(value > 0)) return int32_t(E_INVALIDARG);
    return int32_t(Engine::Instance().Graph().SetRate(value));
  });
}

KQ_EXPORT(Lib_Playback_FrameStep)(int32_t frames) {
  return Guarded([&] { return int32_t(Engine::Instance().Graph().FrameStep(frames)); });
}

KQ_EXPORT(Lib_Playback_GetPartsCount)(int32_t, int32_t, int32_t* count) { return Put(count, 0); }

KQ_EXPORT(Lib_Playback_GetPartName)(int32_t, int32_t, int32_t, TextBuffer name) {
  WriteText(name, kNameTextBytes, L"");
  return E_INVALIDARG;
}

KQ_EXPORT(Lib_Playback_GetCurrentPart)(int32_t, int32_t* index) { return Put(index, kNoPart); }
KQ_EXPORT(Lib_Playback_GoToPart)(int32_t, int32_t, int32_t) { return E_NOTIMPL; }
KQ_EXPORT(Lib_Playback_PrevChapter)() { return E_NOTIMPL; }
KQ_EXPORT(Lib_Playback_NextChapter)() { return E_NOTIMPL; }

KQ_EXPORT(Lib_Playback_SubNext)() {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    const int64_t next = e.Subtitles().NextStart(e.Graph().PositionMs() - e.stored.subs.delay);
    return next < 0 ? int32_t(S_FALSE) : int32_t(e.Seek(next + e.stored.subs.delay, false));
  });
}

KQ_EXPORT(Lib_Playback_SubPrev)() {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    const int64_t prev = e.Subtitles().PrevStart(e.Graph().PositionMs() - e.stored.subs.delay);
    return prev < 0 ? int32_t(S_FALSE) : int32_t(e.Seek(prev + e.stored.subs.delay, false));
  });
}

// Local files never buffer: 0, so that the player's resume rules look at the
// length. Only a network source that tells its progress answers more.
KQ_EXPORT(Lib_Playback_GetBufferingStatus)(int32_t* first, int32_t* percent) {
  return Guarded([&] {
    if (first) *first = 0;
    return Put(percent, Engine::Instance().BufferingPercent());
  });
}

// Radio calls go to the audio source filter of a playing network address;
// without one they answer empty texts.
KQ_EXPORT(Lib_Playback_PossibleNewTitleArtist)(TextBuffer title, TextBuffer artist) {
  return Guarded([&] {
    wchar_t t[kLongTextBytes / 2] = L"", a[kLongTextBytes / 2] = L"";
    const auto source = FindStreamSource(Engine::Instance().Graph().Graph());
    const HRESULT hr = source ? source->GetTitleArtist(t, a, int(std::size(t))) : S_FALSE;
    WriteText(title, kLongTextBytes, t);
    WriteText(artist, kLongTextBytes, a);
    return int32_t(hr);
  });
}

KQ_EXPORT(Lib_Playback_GetStationName)(TextBuffer value) {
  return Guarded([&] {
    wchar_t name[kLongTextBytes / 2] = L"";
    if (const auto source = FindStreamSource(Engine::Instance().Graph().Graph()))
      source->GetStationName(name, int(std::size(name)));
    return WriteText(value, kLongTextBytes, name);
  });
}

// The player names the file; a start while recording goes on in the new
// file (the split at a new title).
KQ_EXPORT(Lib_Playback_RadioRecStart)(Text path) {
  return Guarded([&] {
    if (!path || !*path) return int32_t(E_INVALIDARG);
    const auto source = FindStreamSource(Engine::Instance().Graph().Graph());
    return int32_t(source ? source->RecordStart(path) : E_NOTIMPL);
  });
}

KQ_EXPORT(Lib_Playback_RadioRecStop)() {
  return Guarded([&] {
    const auto source = FindStreamSource(Engine::Instance().Graph().Graph());
    return int32_t(source ? source->RecordStop() : E_NOTIMPL);
  });
}

KQ_EXPORT(Lib_Playback_RadioRecGetWritingName)(TextBuffer value) {
  return Guarded([&] {
    wchar_t name[kLongTextBytes / 2] = L"";
    const auto source = FindStreamSource(Engine::Instance().Graph().Graph());
    const HRESULT hr = source ? source->GetWritingName(name, int(std::size(name))) : E_NOTIMPL;
    WriteText(value, kLongTextBytes, name);
    return int32_t(hr);
  });
}

KQ_EXPORT(Lib_Playback_RadioIsShoutcast)(LongBool* value) {
  return Guarded([&] {
    BOOL shoutcast = FALSE;
    if (const auto source = FindStreamSource(Engine::Instance().Graph().Graph()))
      source->IsShoutcast(&shoutcast);
    return Put(value, ToLongBool(shoutcast != FALSE));
  });
}
