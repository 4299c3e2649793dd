// Video family: picture geometry, format, screenshots, thumbnail sheets,
// messages over the video and the seek preview. Colour and the turn in the
// picture's plane are worked into the frames; shaders and renderer timing
// switches have no counterpart in the graph here: they are kept and answered
// as set (S_FALSE: kept, not applied).
#include <windows.h>
#include <strsafe.h>

#include "outside/renderer/ExportSupport.h"
#include "outside/renderer/ImageFile.h"
#include "outside/renderer/InfoTimes.h"
#include "outside/renderer/VideoGeometry.h"

using namespace kq;

namespace {

// Limits each wait on its own, so GrabFrameSoon can spend it twice: once on the state change and
// once on polling.
constexpr DWORD kFrameWaitMs = 3000;
constexpr int kMaxPackPictures = 100;

std::wstring Clock(int64_t ms) {
  wchar_t text[32];
  // The remainder is cut off, not rounded: 3725999 ms gives 1:02:05. Hours are neither padded nor
  // wrapped into days.
  const int64_t s = ms / 1000;
  StringCchPrintfW(text, 32, L"%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
           static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return text;
}

const wchar_t* Extension(int32_t format) {
  // Any format other than BMP and JPEG gets the PNG extension.
  return format == kImageBmp ? L".bmp" : format == kImageJpeg ? L".jpg" : L".png";
}

// name.ext -> name_03.ext
std::wstring Numbered(const std::wstring& file, int number, int32_t format) {
  const size_t slash = file.find_last_of(L"\\/");
  const size_t dot = file.find_last_of(L'.');
  // A dot counts only after the last slash, so the one in "my.dir\shot" is no extension. That name
  // becomes "my.dir\shot_03" plus the extension of the format, while an extension already in the
  // name stays, whatever the format.
  const bool hasExt = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  wchar_t suffix[16];
  StringCchPrintfW(suffix, 16, L"_%02d", number);
  return (hasExt ? file.substr(0, dot) : file) + suffix +
         (hasExt ? file.substr(dot) : std::wstring(Extension(format)));
}

// Right after an open or a seek the first frame may still be on its way.
bool GrabFrameSoon(PlaybackGraph& g, Frame& frame) {
  // Try at once, so that a graph with a frame ready costs no wait. Otherwise let the state settle
  // first, then ask every 20 ms until the time is up.
  if (g.GrabFrame(frame)) return true;
  g.WaitForState(kFrameWaitMs);
  const ULONGLONG end = GetTickCount64() + kFrameWaitMs;
  while (GetTickCount64() < end) {
    if (g.GrabFrame(frame)) return true;
    Sleep(20);
  }
  return false;
}

// Frames at the given times; playback returns to where and how it was.
std::vector<Frame> FramesAt(const std::vector<int64_t>& times) {
  std::vector<Frame> frames;
  Engine& e = Engine::Instance();
  PlaybackGraph& g = e.Graph();
  // State and position must be read before Pause and the seeks below change them.
  const int32_t state = g.State();
  const int64_t position = g.PositionMs();
  g.Pause();
  for (int64_t t : times) {
    g.SeekMs(t, false);
    // The seek has to settle before the grab, or the frame could still be the one from the
    // previous time.
    g.WaitForState(kFrameWaitMs);
    Frame f;
    if (GrabFrameSoon(g, f)) frames.push_back(std::move(f));
  }
  g.SeekMs(position, false);
  // A graph that was paused needs no call here, as it is still paused from above.
  if (state == kStatePlaying) g.Run();
  else if (state == kStateStopped) g.Stop();
  return frames;
}

std::vector<int64_t> EvenTimes(int count) {
  const int64_t duration = Engine::Instance().Graph().DurationMs();
  std::vector<int64_t> times;
  // The times split the film into count + 1 equal parts and leave out both ends: 100000 ms and a
  // count of 4 give 20000, 40000, 60000 and 80000. A count below 1 gives an empty list.
  for (int i = 1; i <= count; ++i) times.push_back(duration * i / (count + 1));
  return times;
}

// A wstring must not be built from a null pointer, so a missing text becomes an empty one.
std::wstring Or(Text text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

KQ_EXPORT(Lib_Video_UpdatePosition)() {
  return Guarded([&] {
    Engine::Instance().UpdateVideoPosition();
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Video_CulcDrawRect)(TVideoRect videoRect, TVideoRect* value) {
  return Guarded([&] { return Put(value, Engine::Instance().DrawRect(videoRect)); });
}

KQ_EXPORT(Lib_Video_GetParams)(TVideoSetup* value) {
  return Put(value, Engine::Instance().VideoSetup());
}

KQ_EXPORT(Lib_Video_SetParams)(const TVideoSetup* value) {
  return Guarded([&] {
    // Checked before the setup is read through the pointer; on null the current setup stays as it
    // is.
    if (!value) return int32_t(E_POINTER);
    Engine::Instance().SetVideoSetup(*value);
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Video_GetFormat)(TVideoFormat* value) {
  return Guarded([&] { return Put(value, Engine::Instance().Format()); });
}

KQ_EXPORT(Lib_Video_DisplayModeChanged)() {
  return Guarded([&] {
    // A changed display mode is handled just like a moved panel: the picture is placed anew.
    Engine::Instance().UpdateVideoPosition();
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Video_SetAngle)(int32_t x, int32_t y, int32_t z, LongBool) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    // The angles are kept even with nothing loaded, so GetAngle returns the last values set;
    // S_FALSE then tells the caller that they were not applied.
    int32_t* a = e.stored.angle;
    a[0] = x;
    a[1] = y;
    a[2] = z;
    return int32_t(e.Loaded() ? e.Graph().SetTurn(x, y, z) : S_FALSE);
  });
}

KQ_EXPORT(Lib_Video_GetAngle)(int32_t* x, int32_t* y, int32_t* z) {
  const int32_t* a = Engine::Instance().stored.angle;
  // All three pointers are needed; if one is null, none of the values is written.
  if (!x || !y || !z) return E_POINTER;
  *x = a[0];
  *y = a[1];
  *z = a[2];
  return S_OK;
}

KQ_EXPORT(Lib_Video_SaveScreenshot)(Text fileName, int32_t format, LongBool drawInfo, Text info,
                                    int32_t quality, LongBool withSubtitles) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (!fileName) return int32_t(E_POINTER);
    Frame frame;
    // The order matters: the graph is asked for a frame, with its waits, only once something is
    // loaded.
    if (!e.Loaded() || !GrabFrameSoon(e.Graph(), frame)) return int32_t(E_FAIL);
    // The text is stamped into the grabbed frame, not the video on screen. Its tags are filled
    // from the position at this moment, which during playback can be slightly past the frame.
    if (drawInfo) StampText(frame, FillTimeTags(Or(info), e.Graph().PositionMs(), e.Graph().DurationMs()), true);
    if (withSubtitles && e.SubtitlesShown()) StampText(frame, e.CurrentSubtitleLine(), false);
    return int32_t(SaveFrame(frame, fileName, format, quality));
  });
}

KQ_EXPORT(Lib_Video_SaveScreenshotsPack)(Text fileName, int32_t format, int32_t count,
                                         LongBool drawInfo, Text info, int32_t quality,
                                         LongBool) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (!fileName) return int32_t(E_POINTER);
    if (!e.Loaded() || !e.Graph().HasVideo() || count < 1) return int32_t(E_FAIL);
    // All the pictures are held in memory before the first is written, and each costs a seek, so a
    // larger request is cut to the limit without an error.
    count = count > kMaxPackPictures ? kMaxPackPictures : count;
    const std::vector<int64_t> times = EvenTimes(count);
    std::vector<Frame> frames = FramesAt(times);
    if (frames.empty()) return int32_t(E_FAIL);
    HRESULT hr = S_OK;
    const int64_t duration = e.Graph().DurationMs();
    // The first failed save ends the loop and its code is returned; pictures written before it
    // stay on disk.
    for (size_t i = 0; i < frames.size() && SUCCEEDED(hr); ++i) {
      if (drawInfo) StampText(frames[i], FillTimeTags(Or(info), i < times.size() ? times[i] : 0, duration), true);
      // File numbers start at 1, so the first picture of "shot.png" goes to "shot_01.png".
      hr = SaveFrame(frames[i], Numbered(fileName, int(i) + 1, format), format, quality);
    }
    return int32_t(hr);
  });
}

KQ_EXPORT(Lib_Video_SaveThumbnails)(const TPreviewParams* p) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (!p || !p->file_name) return int32_t(E_POINTER);
    if (!e.Loaded() || !e.Graph().HasVideo()) return int32_t(E_FAIL);
    SheetLayout layout;
    // Values out of range are pulled to the nearest limit, not refused. At 20 by 20 the sheet
    // takes 400 seeks, during which this call does not return.
    layout.rows = p->rows < 1 ? 1 : p->rows > 20 ? 20 : p->rows;
    layout.cols = p->cols < 1 ? 1 : p->cols > 20 ? 20 : p->cols;
    layout.width = p->width < 64 ? 64 : p->width > 8192 ? 8192 : p->width;
    const TVideoFormat f = e.Format();
    const std::wstring& file = e.FileName();
    wchar_t size[64];
    StringCchPrintfW(size, 64, L"%d x %d", f.width, f.height);
    // With no slash in the name, npos + 1 wraps round to 0 and substr returns the whole name.
    layout.header = Or(p->file_name_text) + L" " + file.substr(file.find_last_of(L"\\/") + 1) +
                    L"\n" + Or(p->duration_text) + L" " + Clock(e.Graph().DurationMs()) + L"\n" +
                    Or(p->video_text) + L" " + size;
    // The fourth header line appears only when there is a text for it; a label alone does not
    // bring it in.
    if (p->advanced && *p->advanced) layout.header += L"\n" + Or(p->advanced_text) + L" " + p->advanced;
    // One time per cell: 4 rows of 5 make 20 times, evenly spread over the film.
    const std::vector<int64_t> times = EvenTimes(layout.rows * layout.cols);
    const std::vector<Frame> frames = FramesAt(times);
    std::vector<std::wstring> captions;
    for (int64_t t : times) captions.push_back(Clock(t));
    const Frame sheet = MakeSheet(frames, captions, layout);
    return int32_t(SaveFrame(sheet, p->file_name, p->format, p->quality));
  });
}

KQ_EXPORT(Lib_Video_ColorControl)(int32_t brightness, int32_t contrast, int32_t hue,
                                  int32_t saturation) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    // Limited before storing, so the stored values and those given to the graph are the same.
    const PictureColour limited = LimitedColour({brightness, contrast, hue, saturation});
    int32_t* c = e.stored.colour;
    c[0] = limited.brightness;
    c[1] = limited.contrast;
    c[2] = limited.hue;
    c[3] = limited.saturation;
    return int32_t(e.Loaded() ? e.Graph().SetColour(limited) : S_FALSE);
  });
}

KQ_EXPORT(Lib_Video_DisplayMessage)(int32_t position, Text text, int32_t durationMs,
                                    int32_t fontSize, Text fontName, TVideoColor color, TVideoColor outline,
                                    LongBool bold, TVideoColor background) {
  return Guarded([&] {
    OverlayStyle style;
    // Only the bottom and top rows can be asked for here; anything else, the middle positions 7 to
    // 9 included, goes to the top centre.
    style.position = position >= 1 && position <= 6 ? position : 5;
    // A size of 0 or less and an empty font name leave the defaults of OverlayStyle: 20 pixels and
    // Arial.
    if (fontSize > 0) style.fontSize = fontSize;
    if (fontName && *fontName) style.fontName = fontName;
    style.text = COLORREF(color);
    style.outline = COLORREF(outline);
    style.bold = bold != 0;
    style.background = COLORREF(background);  // 0 (none) is a black box here
    // Negative durations are turned into 0 before the cast, as -1 would become 4294967295 ms, some
    // 49 days.
    Engine::Instance().ShowMessage(Or(text), DWORD(durationMs > 0 ? durationMs : 0), style);
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Video_UpdateMessage)() {
  Engine::Instance().RedrawMessage();
  return S_OK;
}

KQ_EXPORT(Lib_Video_StreamConnected)(LongBool* value) {
  Engine& e = Engine::Instance();
  // HasVideo is asked only when something is loaded.
  return Put(value, ToLongBool(e.Loaded() && e.Graph().HasVideo()));
}

KQ_EXPORT(Lib_Video_UpdateRendererParams)(const TVideoRendererParams* value) {
  return Guarded([&] {
    if (!value) return int32_t(E_POINTER);
    // Kept as a whole and not passed to the graph, hence S_FALSE and not S_OK.
    Engine::Instance().stored.renderer = *value;
    return int32_t(S_FALSE);
  });
}

KQ_EXPORT(Lib_Video_UpdateActiveShaders)(Text, LongBool) { return S_FALSE; }

KQ_EXPORT(Lib_Video_ShowBuiltInCover)(LongBool value) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    e.stored.builtInCover = value != 0;
    e.UpdateCover();
    return int32_t(S_OK);
  });
}

// The graph never turns the picture.
KQ_EXPORT(Lib_Video_GetRendererRotation)(int32_t* value) { return Put(value, 0); }

KQ_EXPORT(Lib_Video_PreviewUpdatePosition)() {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    // Without both a built preview graph and its window there is nothing to place, which is
    // answered as S_FALSE and not as an error.
    if (!e.PreviewGraph().Built() || !e.PreviewWindow()) return int32_t(S_FALSE);
    e.PlacePreview();
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Video_PreviewCulcDrawRect)(TVideoRect videoRect, TVideoRect* value) {
  return Guarded([&] {
    // The 0 for the aspect makes CalcDrawRect take the ratio from the pixel size. The default
    // setup keeps the main picture's zoom, pan and aspect mode out of the preview.
    const SIZE s = Engine::Instance().PreviewGraph().VideoSize();
    return Put(value, CalcDrawRect(videoRect, TVideoFormat{s.cx, s.cy, 0}, DefaultVideoSetup()));
  });
}

KQ_EXPORT(Lib_Video_PreviewUpdateMessage)() { return S_OK; }

KQ_EXPORT(Lib_Video_PreviewFormHide)() {
  return Guarded([&] {
    Engine::Instance().HidePreview();
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_Video_PreviewSetAngle)(int32_t, int32_t, int32_t) { return S_FALSE; }
