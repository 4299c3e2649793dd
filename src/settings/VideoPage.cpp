/*
 * Holds the video page's field table and the small conversions between stored preferences and what
 * the page shows. The functions touch no control and no preference: each takes a value and returns
 * one, so they can be called in any order. What they share is constant, above all the two parallel
 * quality tables that translate an online quality code to a list position and back.
 */
#include "settings/VideoPage.h"

#include <cwctype>

#include "platform/NumberText.h"

namespace kq {

namespace {

using K = TFieldKind;
using R = TReload;

// The position in the list is the choice, not the command number: Command.318 stands fifth and so
// has index 4. The seven items match the range 0 to 6 in the cbAspectRatio row.
const wchar_t* const kAspect[] = {L"Command.311", L"Command.312", L"Command.313", L"Command.314",
                                  L"Command.318", L"Command.315", L"Command.317", nullptr};
const wchar_t* const kOnTop[] = {L"Config.Video.cbOnTop.0", L"Config.Video.cbOnTop.1", L"Config.Video.cbOnTop.2",
                                 L"Config.Video.cbKeepOnTop", nullptr};
const wchar_t* const kPreview[] = {L"Config.Mouse.cbPreview.0", L"Config.Mouse.cbPreview.1",
                                   L"Config.Mouse.cbPreview.2", L"Config.Mouse.cbPreview.3", nullptr};
const wchar_t* const kResizer[] = {L"Config.Video.lblResizer.NN",   L"Config.Video.lblResizer.Bil",
                                   L"Config.Video.lblResizer.Bil2", L"Config.Video.lblResizer.Bic",
                                   L"Config.Video.lblResizer.Bic2", L"Config.Video.lblResizer.Bic3", nullptr};
// Fixed texts, not translated: the page fills them itself.
const wchar_t* const kFormats[] = {L"BMP", L"JPG", L"PNG", nullptr};
// RendererEnables and RendererTypeShown rely on this order: 0 is EVR, 1 EVR CA, 2 madVR and 3 no
// video.
const wchar_t* const kRenderers[] = {L"EVR", L"EVR CA", L"madVR", L"<No Video>", nullptr};

// The online quality, the EVR buffers, the full-screen monitor, the
// preview steps, the time stamp's background and the overlay template are
// read and written by the page.
const TFieldBinding kFields[] = {
    {L"cbAspectRatio", K::Choice, L"Video.AspectRatio", 0, 0, 6, 1, nullptr, false, false, R::None, false, kAspect},
    {L"edAspectRatio", K::Text, L"Video.AspectRatioCustom", 0, 0, 0, 1, L"Config.AspectRatioCustom"},
    {L"cbAspectRatioForced", K::Check, L"Video.AspectRatioForced", 0, 0, 0, 1, L"Config.Video.AspectRatioForced",
     true},
    {L"cbOnTop", K::Choice, L"Video.OnTop.Index", 0, 0, 3, 1, nullptr, false, false, R::None, false, kOnTop},
    {L"edKeySeek", K::Text, L"Seek.KeySeek", 0, 0, 0, 1, L"Config.Seek.Keys"},
    {L"edKeyJump", K::Text, L"Seek.KeyJump", 0, 0, 0, 1, L"Config.Seek.Jump"},
    {L"cbKeyFrame", K::Check, L"Seek.KeyFrame", 1, 0, 0, 1, L"Config.Video.KeyFrame"},
    {L"tbSpeed", K::Slider, L"Video.SpeedPlayRate", 13, 1, 80, 1, L"Config.Speed", false, true},
    {L"cbDeltaZoom", K::Number, L"Mouse.WheelChange.DeltaZoom", 5, 1, 50, 1, L"Config.DeltaZoom"},
    {L"cbSaveBCS", K::Check, L"Video.BCS.SaveBCS", 0, 0, 0, 1, L"Config.Video.BCS.SaveBCS", true, true},
    {L"cbEnableHardwarePreProcessor", K::Check, L"Video.BCS.DXVA", 1, 0, 0, 1, L"Command.3380", false, true},
    {L"cbPreview", K::Choice, L"Mouse.Preview.Enabled", 0, 0, 3, 1, L"Config.Mouse.gbPreview", false, false, R::Media,
     false, kPreview},
    {L"edtPreview_W", K::Text, L"Mouse.Preview.WinW", 0},
    {L"edtPreview_H", K::Text, L"Mouse.Preview.WinH", 0},
    {L"cbAlgoritm", K::Check, L"Mouse.Preview.Algoritm", 1, 0, 0, 1, L"Config.Mouse.Algoritm", true},
    {L"cbTimerEnable", K::Check, L"Mouse.Preview.Time.Enabled", 0, 0, 0, 1, L"Config.Mouse.TimerEnable"},
    {L"cbTimeFontBold", K::Check, L"Mouse.Preview.Time.TextBold", 0, 0, 0, 1, L"Config.Mouse.Preview.UseBold"},
    {L"cbOutlineColor", K::Check, L"Mouse.Preview.Time.TextBrdClrUse", 1, 0, 0, 1, L"Config.OSD.Outline"},
    {L"spTimeClr", K::Color, L"Mouse.Preview.Time.TextClr", 14745599, 0, 0, 1, L"Config.Mouse.Preview.Time.Color"},
    {L"bbBGColor", K::Color, L"Mouse.Preview.Time.BgClr", 3156000},
    {L"bgOutline", K::Color, L"Mouse.Preview.Time.TextBrdClr", 4077616},
    {L"edtFntSz", K::Number, L"Mouse.Preview.Time.FontSize", 10, 6, 30, 1, L"Config.Mouse.Preview.fntSz"},
    {L"cbDetectFPM", K::Check, L"Mouse.Preview.DetectFalsePositiveMovs.Enabled", 0, 0, 0, 1,
     L"Config.Mouse.Preview.DetectFPM.Enabled", true, true},
    {L"edtStep", K::Number, L"Mouse.Preview.DetectFalsePositiveMovs.Step", 2, 0, 100, 1,
     L"Config.Mouse.Preview.DetectFPM.Step", false, true},
    {L"cbPVSeek", K::Check, L"Mouse.Preview.DeltaPreviewOn", 1, 0, 0, 1, L"Config.Mouse.Preview.cbPVSeek", false,
     true},
    {L"cbKeyFramePreview", K::Check, L"Mouse.Preview.KeyFrame", 1, 0, 0, 1, L"Config.Seek.KeyFrame"},
    {L"edScrShDir", K::Text, L"App.ScreenShotDir", 0},
    {L"cbCreateRelatedDirectoryName", K::Check, L"Video.CreateRelatedDirectoryName", 0, 0, 0, 1,
     L"Config.ScreenShotDir.CreateRelatedDirectoryName"},
    {L"cbVidScr_UseTags", K::Check, L"App.ScreenShotUseTags", 1, 0, 0, 1, L"Config.Video.CaptionFromTags"},
    {L"cbScrInfoEn", K::Check, L"App.ScreenShotTimestamp", 0, 0, 0, 1, L"Config.Video.Screenshots.Timestamp"},
    {L"cbScrFormat", K::Choice, L"App.ScreenShotFormat", 1, 0, 2, 1, nullptr, false, false, R::None, false, kFormats},
    {L"tbQual", K::Slider, L"App.ScreenShotQuality", 80, 10, 99, 1},
    {L"cbShowSubs", K::Check, L"App.ScreenshotDisplaySubs", 0, 0, 0, 1, L"Config.Subs.Show"},
    {L"cbDontshowThumbsDialog", K::Check, L"Thumbnails.ShowOptions", 1, 0, 0, 1,
     L"SaveThumbnails.DoNotDisplayDialog", false, false, R::None, true},
    {L"cbRendType", K::Choice, L"Video.Renderer.Type", 1, 0, 3, 1, L"Config.Video.RendType", true, false, R::Media,
     false, kRenderers},
    {L"cbResizer", K::Choice, L"Video.Renderer.Common.Resizer", 1, 0, 5, 1, L"Config.Video.lblResizer", false, true,
     R::Media, false, kResizer},
    {L"cbOptsQoS", K::Check, L"Video.Renderer.EVR.QoS", 0, 0, 0, 1, L"Config.Video.Renderer.Opts.QoS", true, true,
     R::Media},
};

// Item i here describes code i in kQualityCodes, so both lists must keep the same order and
// length. The two lookup functions also have the length 4 written in.
const wchar_t* const kQualityTexts[] = {
    L"MP4      720p   (1280x720,   H264/AAC)", L"MP4      360p   (  640x360,   H264/AAC)",
    L"3GP      240p   (  426x240,   Sorenson H263/MP3)", L"3GP      144p   (  176x144,   MPEG-4/AAC)"};
const wchar_t* const kQualityCodes[] = {L"22", L"18", L"36", L"17"};

}  // namespace

// The span points at a static table, so it stays valid for as long as the program runs.
std::span<const TFieldBinding> VideoFields() { return kFields; }

// Pulls a slider position in tenths of normal speed to a coarser step above 20: 23 gives 20, 30
// stays 30, 50 gives 40 and 61 gives 80. Positions up to 20 come back unchanged.
int SnapSpeed(int p) {
  if (p >= 21 && p <= 25) return 20;
  if (p >= 26 && p <= 35) return 30;
  if (p >= 36 && p <= 60) return 40;
  if (p > 60) return 80;
  return p;
}

// Shows tenths as a factor: 13 gives "x1.3" and -5 gives "x-0.5". The sign is written separately
// because -5 / 10 is 0 and would lose it, while the remainder would bring its own minus.
std::wstring SpeedLabel(int p) {
  const int a = p < 0 ? -p : p;
  return std::wstring(p < 0 ? L"x-" : L"x") + std::to_wstring(a / 10) + L"." + std::to_wstring(a % 10);
}

// An unknown or empty code gives 1, the position of "18". YoutubeQualityCode falls back to the
// same entry for an index outside 0 to 3, so both directions agree on the default.
int YoutubeQualityIndex(const std::wstring& code) {
  for (int i = 0; i < 4; ++i)
    if (code == kQualityCodes[i]) return i;
  return 1;
}

std::wstring YoutubeQualityCode(int index) { return index >= 0 && index < 4 ? kQualityCodes[index] : L"18"; }

std::span<const wchar_t* const> YoutubeQualityItems() { return kQualityTexts; }

// Type 0 sets only the first flag and type 1 the other two. Any other type returns them all false.
TRendererEnables RendererEnables(int type) {
  if (type == 0) return {true, false, false};
  if (type == 1) return {false, true, true};
  return {};
}

// Text that is not a number gives 0, and numbers are limited to the four list positions: "-2"
// gives 0 and "7" gives 3.
int RendererTypeShown(const std::wstring& stored) {
  int32_t n = 0;
  if (!TryStrToInt(stored, n)) return 0;
  return n < 0 ? 0 : (n > 3 ? 3 : n);
}

// Lists 4 to 20 one by one, then 25 to 60 in fives, 25 items in all. Past 20 the position no
// longer follows the value: index 16 is "20" and index 17 is "25", so convert through the text.
std::vector<std::wstring> EvrBufferItems() {
  std::vector<std::wstring> items;
  for (int i = 4; i <= 20; ++i) items.push_back(std::to_wstring(i));
  for (int i = 25; i <= 60; i += 5) items.push_back(std::to_wstring(i));
  return items;
}

// Limits the step to between 10 ms and 300000 ms, which is five minutes. The value arrives in 64
// bits and is limited before it is narrowed, so 5000000000 gives 300000 and does not wrap.
int32_t ClampPreviewStep(int64_t ms) { return static_cast<int32_t>(ms < 10 ? 10 : (ms > 300000 ? 300000 : ms)); }

// Repeats the default 5 and the range 1 to 50 of the cbDeltaZoom row, so change them together:
// "abc" gives "5", "0" gives "1" and "80" gives "50".
std::wstring DeltaZoomShown(const std::wstring& text) {
  int32_t n = 0;
  if (!TryStrToInt(text, n)) return L"5";
  return std::to_wstring(n < 1 ? 1 : (n > 50 ? 50 : n));
}

// Colours have red in the low byte, so the middle band is red 213, green 170 and no blue. Exactly
// 30, exactly 60 and anything below 1 have no colour, and the caller must handle the empty result.
std::optional<uint32_t> QualityColor(int p) {
  if (p >= 1 && p <= 29) return 0x0000FFu;                   // red
  if (p >= 31 && p <= 59) return 213u | 170u << 8;            // orange
  if (p >= 61) return 0x008000u;                              // green
  return std::nullopt;
}

// Turns the four typed characters \r\n, in either case, into a real line break. A lone \r or \n is
// copied as it stands.
std::wstring ExpandLineBreaks(const std::wstring& stored) {
  std::wstring out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    // The length test comes before the look ahead, so a backslash near the end is copied and
    // nothing is read past the text. After a match, i += 3 and the loop's own step skip all four
    // characters.
    if (stored[i] == L'\\' && i + 3 < stored.size() && std::towlower(stored[i + 1]) == L'r' &&
        stored[i + 2] == L'\\' && std::towlower(stored[i + 3]) == L'n') {
      out += L"\r\n";
      i += 3;
      continue;
    }
    out += stored[i];
  }
  return out;
}

// Keeps the text if the folder exists, or if it is not empty and has no percent sign; a plain
// folder may thus be stored before it is created. Empty text, or a missing folder with % in its
// name, gives the fixed subfolder of the pictures folder.
std::wstring ScreenshotFolderToStore(const std::wstring& text, bool exists, const std::wstring& pictures) {
  if (exists || (!text.empty() && text.find(L'%') == std::wstring::npos)) return text;
  std::wstring base = pictures;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  return base + L"Corvalyn";
}

// Only 0xFF01FF is changed, to pure magenta 0xFF00FF; every other colour passes through.
uint32_t PickedColor(uint32_t c) { return c == 0xFF01FFu ? 0xFF00FFu : c; }

}  // namespace kq
