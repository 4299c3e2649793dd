// Playback family: open, state, position, rate, jumps, parts and radio.
#include "outside/renderer/ExportSupport.h"

#include <iterator>
#include <string>
#include <vector>

#include "outside/renderer/ContainerFile_win.h"
#include "outside/renderer/ContainerTracks.h"
#include "outside/renderer/NetworkSource.h"
#include "platform/Unicode.h"

using namespace kq;

namespace {

// No disc menus here: titles are a DVD folder's, or a Blu-ray folder's
// playlists (which then answer as playlists too); chapters come from the
// loaded file's container headers, a DVD title's chains or a playlist's marks.
constexpr int32_t kNoPart = -1;
constexpr int32_t kPartTitles = 0;
constexpr int32_t kPartChapters = 1;
constexpr int32_t kPartPlaylists = 2;

// The loaded file's chapters, read once per file; for a DVD those of the
// title asked for (negative: the one playing), none for a title it lacks.
const std::vector<ContainerChapter>& Chapters(int32_t title = -1) {
  static auto* file = new std::wstring();
  static auto* list = new std::vector<ContainerChapter>();
  static const auto* none = new std::vector<ContainerChapter>();
  Engine& e = Engine::Instance();
  if (e.Loaded() && e.CurrentTitle() >= 0) {
    const auto* chapters = e.ChaptersOfTitle(title);
    return chapters ? *chapters : *none;
  }
  if (title > 0) return *none;
  const std::wstring loaded = e.Loaded() ? e.FileName() : std::wstring();
  if (loaded != *file) {
    *file = loaded;
    *list = loaded.empty() || loaded.find(L"://") != std::wstring::npos ? std::vector<ContainerChapter>()
                                                                        : ReadChaptersOfFile(loaded);
  }
  return *list;
}

// The last chapter begun at the position; -1 before the first.
int32_t CurrentChapter() {
  const auto& list = Chapters();
  const int64_t at = Engine::Instance().Graph().PositionMs();
  int32_t current = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].startMs <= at) current = int32_t(i);
  return current;
}

// A menu shows no title's chapters: a navigator refuses chapter steps there.
HRESULT SeekToChapter(int32_t index) {
  if (Engine::Instance().MenuActive()) return E_UNEXPECTED;
  const auto& list = Chapters();
  if (index < 0 || size_t(index) >= list.size()) return S_FALSE;
  return Engine::Instance().Seek(list[size_t(index)].startMs, false);
}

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
    return Put(state, e.State());
  });
}

KQ_EXPORT(Lib_Playback_SetState)(int32_t state) {
  return Guarded([&] { return int32_t(Engine::Instance().SetState(state)); });
}

KQ_EXPORT(Lib_Playback_GetPosition)(int64_t* value) {
  return Guarded([&] { return Put(value, Engine::Instance().PositionMs()); });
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

KQ_EXPORT(Lib_Playback_GetPartsCount)(int32_t kind, int32_t parent, int32_t* count) {
  return Guarded([&] {
    if (kind == kPartTitles) return Put(count, Engine::Instance().TitleCount());
    if (kind == kPartPlaylists) return Put(count, Engine::Instance().PlaylistCount());
    return Put(count, kind == kPartChapters ? int32_t(Chapters(parent).size()) : 0);
  });
}

// A chapter's name carries its start in milliseconds: "[65000] Title";
// a playlist's is its file's ("00800.mpls").
KQ_EXPORT(Lib_Playback_GetPartName)(int32_t kind, int32_t parent, int32_t index, TextBuffer name) {
  return Guarded([&] {
    if (kind == kPartPlaylists) {
      const std::wstring* playlist = Engine::Instance().PlaylistName(index);
      WriteText(name, kNameTextBytes, playlist ? *playlist : L"");
      return int32_t(playlist ? S_OK : E_INVALIDARG);
    }
    const auto& list = Chapters(parent);
    if (kind != kPartChapters || index < 0 || size_t(index) >= list.size()) {
      WriteText(name, kNameTextBytes, L"");
      return int32_t(E_INVALIDARG);
    }
    const ContainerChapter& c = list[size_t(index)];
    std::wstring title = Utf8ToUtf16(c.title);
    if (title.empty()) title = L"Chapter " + std::to_wstring(index + 1);
    return WriteText(name, kNameTextBytes, L"[" + std::to_wstring(c.startMs) + L"] " + title);
  });
}

KQ_EXPORT(Lib_Playback_GetCurrentPart)(int32_t kind, int32_t* index) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (kind == kPartTitles) return Put(index, e.CurrentTitle());
    if (kind == kPartPlaylists) return Put(index, e.PlaylistCount() ? e.CurrentTitle() : kNoPart);
    return Put(index, kind == kPartChapters ? CurrentChapter() : kNoPart);
  });
}

// A chapter of another DVD title plays that title first.
KQ_EXPORT(Lib_Playback_GoToPart)(int32_t kind, int32_t parent, int32_t index) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (kind != kPartChapters) return int32_t(E_NOTIMPL);
    if (e.CurrentTitle() < 0) return parent > 0 ? int32_t(E_NOTIMPL) : int32_t(SeekToChapter(index));
    if (parent >= 0 && (parent != e.CurrentTitle() || e.MenuActive())) {
      if (index < 0 || size_t(index) >= Chapters(parent).size()) return int32_t(E_INVALIDARG);
      const HRESULT hr = e.SetTitle(parent);
      if (FAILED(hr)) return int32_t(hr);
    }
    return int32_t(SeekToChapter(index));
  });
}

KQ_EXPORT(Lib_Playback_PrevChapter)() {
  return Guarded([&] {
    // Within the first seconds of a chapter, back to the one before it.
    const int32_t current = CurrentChapter();
    if (current < 0) return int32_t(S_FALSE);
    const int64_t into = Engine::Instance().Graph().PositionMs() - Chapters()[size_t(current)].startMs;
    return int32_t(SeekToChapter(into < 2000 && current > 0 ? current - 1 : current));
  });
}

KQ_EXPORT(Lib_Playback_NextChapter)() {
  return Guarded([&] { return int32_t(SeekToChapter(CurrentChapter() + 1)); });
}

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
