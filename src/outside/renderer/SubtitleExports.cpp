// Subtitle family. Track 1 is an external SubRip file drawn over the video;
// embedded subtitle streams and the second track are not offered by the
// graphs here, so their calls answer with no streams.
#include "outside/renderer/ExportSupport.h"

using namespace kq;

namespace {

constexpr int32_t kFontStep = 2;
constexpr int32_t kDefaultFontSize = 20;

int32_t Track1Count() { return Engine::Instance().HasSubtitles() ? 1 : 0; }

std::wstring FileNameOnly(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

int32_t NoStreamName(TextBuffer value, int32_t* subsType, LongBool* isAssSub) {
  WriteText(value, kLongTextBytes, L"");
  if (subsType) *subsType = 0;
  if (isAssSub) *isAssSub = 0;
  return E_INVALIDARG;
}

}  // namespace

KQ_EXPORT(Lib_Subs_GetStreamsCount)(int32_t* value) { return Put(value, Track1Count()); }

KQ_EXPORT(Lib_Subs_GetStreamIndex)(int32_t* value) {
  Engine& e = Engine::Instance();
  return Put(value, e.HasSubtitles() && e.SubtitlesShown() ? 0 : -1);
}

KQ_EXPORT(Lib_Subs_GetExternalFileName)(TextBuffer value) {
  return Guarded([&] {
    const std::wstring& file = Engine::Instance().SubtitleFile();
    WriteText(value, kNameTextBytes, file);
    return file.empty() ? int32_t(E_FAIL) : int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Subs_GetExternalFileName2)(TextBuffer value) {
  WriteText(value, kNameTextBytes, L"");
  return E_FAIL;
}

KQ_EXPORT(Lib_Subs_GetStreamName)(int32_t index, LongBool fullName, TextBuffer value,
                                  int32_t* subsType, LongBool* isAssSub) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (index != 0 || !e.HasSubtitles()) return NoStreamName(value, subsType, isAssSub);
    if (subsType) *subsType = 0;
    if (isAssSub) *isAssSub = 0;
    const std::wstring& file = e.SubtitleFile();
    return WriteText(value, kLongTextBytes, fullName ? file : FileNameOnly(file));
  });
}

KQ_EXPORT(Lib_Subs_SwitchStream)(int32_t index) {
  Engine& e = Engine::Instance();
  if (index == -1) {
    e.ShowSubtitles(false);
    return S_OK;
  }
  if (index != 0 || !e.HasSubtitles()) return E_INVALIDARG;
  e.ShowSubtitles(true);
  return S_OK;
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
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Subs_LoadExternal)(Text fileName) {
  return Guarded([&] {
    if (!fileName) return int32_t(E_POINTER);
    Engine& e = Engine::Instance();
    if (!e.Loaded()) return int32_t(E_FAIL);
    return e.LoadSubtitles(fileName) ? int32_t(S_OK) : int32_t(E_FAIL);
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

KQ_EXPORT(Lib_Subs_GetStreams2Count)(int32_t* value) { return Put(value, 0); }
KQ_EXPORT(Lib_Subs_GetStream2Index)(int32_t* value) { return Put(value, -1); }

KQ_EXPORT(Lib_Subs_GetStream2Name)(int32_t, LongBool, TextBuffer value, int32_t* subsType,
                                   LongBool* isAssSub) {
  return NoStreamName(value, subsType, isAssSub);
}

KQ_EXPORT(Lib_Subs_SwitchStream2)(int32_t index) { return index == -1 ? S_OK : E_INVALIDARG; }
KQ_EXPORT(Lib_Subs_ShowHideStream2)(LongBool) { return S_OK; }
KQ_EXPORT(Lib_Subs_HasExternalVobSub)(LongBool* value) { return Put(value, 0); }

KQ_EXPORT(Lib_Subs_CopyCurrentLine)(TextBuffer line1, TextBuffer line2) {
  return Guarded([&] {
    const std::wstring line = Engine::Instance().CurrentSubtitleLine();
    // Lines travel with "\N" for their breaks, as subtitle lines do.
    std::wstring out;
    for (wchar_t c : line) {
      if (c == L'\n') out += L"\\N";
      else out += c;
    }
    const int32_t hr = WriteText(line1, kLongTextBytes, out);
    WriteText(line2, kLongTextBytes, L"");
    return hr;
  });
}
