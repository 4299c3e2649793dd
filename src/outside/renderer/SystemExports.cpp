// System family: set-up, events, clean-up, media information and the graph.
// The debug overlay, the statistics and the battery gauge are drawn over
// the picture.
#include "outside/renderer/DvdTitles.h"
#include "outside/renderer/ExportSupport.h"
#include "outside/renderer/MediaInfo.h"

using namespace kq;

namespace {

// The open, get and close exports share this one object. It is built on first use and is not
// deleted, so no destructor of it runs when the process ends.
MediaInfoFile& InfoFile() {
  static MediaInfoFile* file = new MediaInfoFile();
  return *file;
}

// The exports take no buffer length, so the size is settled by the parameter name: Cover_Data, in
// upper or lower case, has its own size, and all else, a null name included, gets the ordinary
// one. A caller's buffer must hold at least this many bytes.
size_t InfoBufferBytes(Text parameter) {
  return parameter && _wcsicmp(parameter, L"Cover_Data") == 0 ? kCoverDataTextBytes
                                                              : kMediaInfoTextBytes;
}

}  // namespace

KQ_EXPORT(Lib_System_Setup)(RendererWindow eventWindow, RendererWindow clipWindow,
                            RendererWindow previewWindow, LongBool registryAvailable,
                            LongBool useIni) {
  return Guarded([&] {
    Engine::Instance().Setup(static_cast<HWND>(eventWindow), static_cast<HWND>(clipWindow),
                             static_cast<HWND>(previewWindow), registryAvailable != 0,
                             useIni != 0);
    // The lambdas cast each result to int32_t because a lambda with several returns needs one type
    // for all, and the HRESULT constants are of another type.
    return int32_t(S_OK);
  });
}

// One event per call; with nothing pending both values are 0 and the result S_FALSE.
KQ_EXPORT(Lib_System_GetNotify)(int32_t* code, int32_t* subCode) {
  // Checked before an event is asked for, so a call that could not hand one over does not take it.
  if (!code || !subCode) return E_POINTER;
  RendererEvent event;
  const bool found = Engine::Instance().NextEvent(event);
  *code = event.code;
  *subCode = event.subCode;
  return found ? S_OK : S_FALSE;
}

KQ_EXPORT(Lib_System_CleanUp)() {
  return Guarded([&] {
    Engine::Instance().CleanUp();
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_System_ShowDebugInfo)(LongBool value) {
  return Guarded([&] {
    Engine::Instance().ShowDebugInfo(value != 0);
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_System_ShowBattery)(LongBool show, int32_t charge, int32_t transparency, int32_t corner) {
  return Guarded([&] {
    Engine::Instance().ShowBattery(show != 0, charge, transparency, corner);
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_System_GetMediaInfo)(int32_t kind, int32_t stream, Text parameter, TextBuffer value) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (!parameter) return int32_t(E_POINTER);
    // The facts are read afresh on each call. With nothing loaded the answer is an empty text, not
    // an error.
    const std::wstring text =
        e.Loaded() ? ReadFacts(e.Graph(), e.FileName()).Get(kind, stream, parameter) : L"";
    return WriteText(value, InfoBufferBytes(parameter), text);
  });
}

KQ_EXPORT(Lib_System_ExtMediaInfoOpen)(Text fileName) {
  return Guarded([&] {
    if (!fileName) return int32_t(E_POINTER);
    return InfoFile().Open(fileName) ? int32_t(S_OK) : int32_t(E_FAIL);
  });
}

KQ_EXPORT(Lib_System_GetExtMediaInfo)(int32_t kind, int32_t stream, Text parameter,
                                      TextBuffer value) {
  return Guarded([&] {
    if (!parameter) return int32_t(E_POINTER);
    // Answers from the file that ExtMediaInfoOpen was given, whatever the engine has loaded.
    return WriteText(value, InfoBufferBytes(parameter), InfoFile().Get(kind, stream, parameter));
  });
}

KQ_EXPORT(Lib_System_ExtMediaInfoClose)() {
  // S_FALSE is still a success code: a caller testing with FAILED sees no error when Close returns
  // false.
  return Guarded([&] { return InfoFile().Close() ? int32_t(S_OK) : int32_t(S_FALSE); });
}

KQ_EXPORT(Lib_System_GetGraph)(IFilterGraph** value) {
  return Guarded([&] {
    if (!value) return int32_t(E_POINTER);
    *value = nullptr;
    IGraphBuilder* graph = Engine::Instance().Graph().Graph();
    if (!graph) return int32_t(E_FAIL);
    // QueryInterface adds a reference, which the caller has to release. The pointer was cleared
    // above, so the E_FAIL return leaves null in it.
    return int32_t(graph->QueryInterface(IID_PPV_ARGS(value)));
  });
}

// The names a disc's preferred menu, audio and subtitle language can take;
// a DVD title's sound follows the preferred audio language.
KQ_EXPORT(Lib_System_GetLangsCount)(int32_t* value) { return Put(value, int32_t(DiscLanguages().size())); }

KQ_EXPORT(Lib_System_GetLangName)(int32_t index, TextBuffer value) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge number. A bad index
  // also empties the caller's buffer, so no earlier name stays in it.
  if (index < 0 || size_t(index) >= DiscLanguages().size()) {
    WriteText(value, kNameTextBytes, L"");
    return E_INVALIDARG;
  }
  return WriteText(value, kNameTextBytes, DiscLanguages()[size_t(index)].name);
}

KQ_EXPORT(Lib_System_ShowStats)(LongBool value) {
  return Guarded([&] {
    Engine::Instance().ShowStats(value != 0);
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_System_GetFFMpegCompiler)(TextBuffer value) {
  // __VERSION__ is a narrow literal; set beside an L literal the two join into one wide text at
  // compile time.
  return WriteText(value, kNameTextBytes, L"MinGW-w64 GCC " __VERSION__);
}

KQ_EXPORT(Lib_System_GetLibAVCVersion)(TextBuffer value) {
  return WriteText(value, kNameTextBytes, L"DirectShow (system decoders)");
}

// Full-screen notices for renderers that need them; the GDI renderer does not.
KQ_EXPORT(Lib_System_SendEvent)(int32_t) { return S_OK; }
