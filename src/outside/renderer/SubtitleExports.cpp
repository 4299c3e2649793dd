// Subtitle family. The streams are subtitle files (SubRip and SubStation),
// the text tracks a Matroska file holds and a DVD title's subpicture
// streams, drawn over the video: track 1 and track 2 each show one of the
// text streams; subpictures show on track 1 only.
// VobSub pictures (".idx" with its ".sub") are read as a file opens, so one
// loaded while a file plays asks for a reopen with it (answer 1).
// With XySubFilter preferred, SubStation scripts go to that filter, which
// joins the graph only when it is built: such a script loaded into the
// running graph answers E_NOINTERFACE, asking for a reopen with it.
#include "outside/renderer/ExportSupport.h"
#include "outside/renderer/LocalPaths_win.h"

using namespace kq;

namespace {

constexpr int32_t kFontStep = 2;
constexpr int32_t kDefaultFontSize = 20;

std::wstring FileNameOnly(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool IsScript(const std::wstring& file) {
  const size_t dot = file.find_last_of(L'.');
  const std::wstring ext = dot == std::wstring::npos ? std::wstring() : file.substr(dot);
  return _wcsicmp(ext.c_str(), L".ass") == 0 || _wcsicmp(ext.c_str(), L".ssa") == 0;
}

int32_t StreamName(int32_t index, LongBool fullName, TextBuffer value, int32_t* subsType, LongBool* isAssSub) {
  Engine& e = Engine::Instance();
  if (index < 0 || size_t(index) >= e.SubtitleStreamCount()) {
    WriteText(value, kLongTextBytes, L"");
    if (subsType) *subsType = 0;
    if (isAssSub) *isAssSub = 0;
    return E_INVALIDARG;
  }
  const std::wstring& name = e.SubtitleStreamName(size_t(index));
  if (subsType) *subsType = 0;
  if (isAssSub) *isAssSub = e.SubtitleStreamIsAss(size_t(index)) ? 1 : 0;
  // A held track's name is not a path.
  const bool held = e.SubtitleStreamFile(size_t(index)).empty();
  return WriteText(value, kLongTextBytes, fullName || held ? name : FileNameOnly(name));
}

int32_t ExternalFileOf(int track, TextBuffer value) {
  Engine& e = Engine::Instance();
  const int index = e.SelectedSubtitles(track);
  const std::wstring file = index >= 0 ? e.SubtitleStreamFile(size_t(index)) : std::wstring();
  WriteText(value, kNameTextBytes, file);
  return file.empty() ? int32_t(E_FAIL) : int32_t(S_OK);
}

}  // namespace

KQ_EXPORT(Lib_Subs_GetStreamsCount)(int32_t* value) { return Put(value, Engine::Instance().SubtitleStreamCount()); }
// A hidden track 1 reads as none chosen.
KQ_EXPORT(Lib_Subs_GetStreamIndex)(int32_t* value) {
  const Engine& e = Engine::Instance();
  return Put(value, e.SubtitlesShown() ? e.SelectedSubtitles(1) : -1);
}

KQ_EXPORT(Lib_Subs_GetExternalFileName)(TextBuffer value) {
  return Guarded([&] { return ExternalFileOf(1, value); });
}

KQ_EXPORT(Lib_Subs_GetExternalFileName2)(TextBuffer value) {
  return Guarded([&] { return ExternalFileOf(2, value); });
}

KQ_EXPORT(Lib_Subs_GetStreamName)(int32_t index, LongBool fullName, TextBuffer value,
                                  int32_t* subsType, LongBool* isAssSub) {
  return Guarded([&] { return StreamName(index, fullName, value, subsType, isAssSub); });
}

KQ_EXPORT(Lib_Subs_SwitchStream)(int32_t index) {
  return Engine::Instance().SelectSubtitles(1, index) ? S_OK : E_INVALIDARG;
}

KQ_EXPORT(Lib_Subs_ShowHideStream)(LongBool hide) {
  Engine::Instance().ShowSubtitles(hide == 0);
  return S_OK;
}

KQ_EXPORT(Lib_Subs_GetParams)(TSubsSetup* value) {
  if (!value) return E_POINTER;
  StoredValues& s = Engine::Instance().stored;
  *value = s.subs;
  value->font_name = s.subsFont.c_str();  // valid until the next SetParams
  return S_OK;
}

KQ_EXPORT(Lib_Subs_SetParams)(const TSubsSetup* value) {
  return Guarded([&] {
    if (!value) return int32_t(E_POINTER);
    StoredValues& s = Engine::Instance().stored;
    s.subs = *value;
    s.subsFont = value->font_name ? value->font_name : L"";
    s.subs.font_name = nullptr;
    Engine::Instance().ShowSubtitles(Engine::Instance().SubtitlesShown());  // the new look at once
    return int32_t(S_OK);
  });
}

// One more stream; the player chooses it for a track.
KQ_EXPORT(Lib_Subs_LoadExternal)(Text fileName) {
  return Guarded([&] {
    if (!fileName) return int32_t(E_POINTER);
    Engine& e = Engine::Instance();
    if (!e.Loaded()) return int32_t(E_FAIL);
    if (e.stored.subs.prefer_xySubFilter && IsScript(fileName)) return int32_t(E_NOINTERFACE);
    // VobSub pictures are read when a file opens: open it again with them.
    if (IsVobSubFile(fileName)) return int32_t(1);
    return e.AddSubtitles(fileName) ? int32_t(S_OK) : int32_t(E_FAIL);
  });
}

KQ_EXPORT(Lib_Subs_FontIncDec)(int32_t direction) {
  StoredValues& s = Engine::Instance().stored;
  if (s.subs.font_size <= 0) s.subs.font_size = kDefaultFontSize;
  s.subs.font_size += direction == 0 ? kFontStep : -kFontStep;
  if (s.subs.font_size < kFontStep) s.subs.font_size = kFontStep;
  Engine::Instance().ShowSubtitles(Engine::Instance().SubtitlesShown());
  return S_OK;
}

// Track 2 chooses among the same streams.
KQ_EXPORT(Lib_Subs_GetStreams2Count)(int32_t* value) { return Put(value, Engine::Instance().SubtitleStreamCount()); }
KQ_EXPORT(Lib_Subs_GetStream2Index)(int32_t* value) { return Put(value, Engine::Instance().SelectedSubtitles(2)); }

KQ_EXPORT(Lib_Subs_GetStream2Name)(int32_t index, LongBool fullName, TextBuffer value, int32_t* subsType,
                                   LongBool* isAssSub) {
  return Guarded([&] { return StreamName(index, fullName, value, subsType, isAssSub); });
}

KQ_EXPORT(Lib_Subs_SwitchStream2)(int32_t index) {
  return Engine::Instance().SelectSubtitles(2, index) ? S_OK : E_INVALIDARG;
}

KQ_EXPORT(Lib_Subs_ShowHideStream2)(LongBool hide) {
  Engine::Instance().ShowSubtitles2(hide == 0);
  return S_OK;
}

KQ_EXPORT(Lib_Subs_HasExternalVobSub)(LongBool* value) { return Put(value, Engine::Instance().HasVobSub() ? 1 : 0); }

KQ_EXPORT(Lib_Subs_CopyCurrentLine)(TextBuffer line1, TextBuffer line2) {
  return Guarded([&] {
    // Lines travel with "\N" for their breaks, as subtitle lines do.
    const auto travel = [](const std::wstring& line) {
      std::wstring out;
      for (wchar_t c : line) {
        if (c == L'\n') out += L"\\N";
        else out += c;
      }
      return out;
    };
    Engine& e = Engine::Instance();
    const int32_t hr = WriteText(line1, kLongTextBytes, travel(e.CurrentSubtitleLine(1)));
    WriteText(line2, kLongTextBytes, travel(e.CurrentSubtitleLine(2)));
    return hr;
  });
}
