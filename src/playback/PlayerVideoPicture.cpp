// Video picture, overlays, screenshots and thumbnail sheets, radio titles
// and recording.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoCalls.h"

namespace kq {

using engine::LB;
using engine::OutText;

// On-screen display position setting to the library's position code.
int32_t OsdPositionCode(int32_t pos) {
  // Settings 0 to 5 index the table. Anything else, such as -1 or 6, takes 5, the code that
  // setting 1 has as well.
  static const int32_t kCodes[] = {4, 5, 6, 1, 2, 3};
  return pos >= 0 && pos < 6 ? kCodes[pos] : 5;
}

// "Core.Battery.Pos" to the library's corner code.
int32_t BatteryCornerCode(int32_t pos) {
  // A setting outside 0 to 3 falls back to 6, the corner of setting 1.
  static const int32_t kCodes[] = {4, 6, 1, 3};
  return pos >= 0 && pos < 4 ? kCodes[pos] : 6;
}

// "App.ScreenShotFormat" to the library's format and quality: JPEG keeps
// the quality, PNG takes a compression level of quality / 10 - 1.
void ScreenshotFormat(int32_t setting, int32_t quality, int32_t& format, int32_t& level) {
  if (setting == 0) {
    format = kImageBmp;
    level = quality;
  } else if (setting == 1) {
    format = kImageJpeg;
    level = quality;
  } else {
    format = kImagePng;
    // Quality 70 gives 7 - 1 = 6 and 100 gives 9. 25 is 2.5, which rounds to the even 2 and so
    // gives 1; 5 rounds to 0 and would give -1, which the maximum lifts to 0. Every setting other
    // than 0 and 1 ends up here.
    level = std::max<int32_t>(0, static_cast<int32_t>(RoundHalfEven(quality / 10.0)) - 1);
  }
}

int32_t CKQPlayerVideo::SetPRZ(int32_t panX, int32_t panY, int32_t arMode, int32_t arNum, int32_t arDen, float zoomX,
                               float zoomY) {
  // GrBuilder may be null, and so may a single entry in it, so both are tested before the call.
  // The caller then gets a failure code instead of an apparent success.
  if (!GrBuilder || !GrBuilder->Video_SetParams) return engine::kEFail;
  // A zero denominator leaves the custom ratio at 0 ("none").
  TVideoSetup setup{arMode, 0.0f, zoomX / 100, zoomY / 100, panX, panY};
  // The casts come before the division, since 16 / 9 in whole numbers would be 1 instead of
  // 1.77778.
  if (arDen != 0) setup.aspect_ratio = static_cast<float>(arNum) / static_cast<float>(arDen);
  return GrBuilder->Video_SetParams(&setup);
}

TVideoRect CKQPlayerVideo::GetDrawRect(const TVideoRect& videoRect) {
  // Without a renderer the caller gets this empty rectangle.
  TVideoRect r{0, 0, 0, 0};
  if (GrBuilder && GrBuilder->Video_CulcDrawRect) GrBuilder->Video_CulcDrawRect(videoRect, &r);
  return r;
}

// The format is left as the caller passed it if there is no renderer to fill it, so callers should
// set it beforehand.
void CKQPlayerVideo::GetVideoImageInfo(TVideoFormat& format) {
  if (GrBuilder && GrBuilder->Video_GetFormat) GrBuilder->Video_GetFormat(&format);
}

void CKQPlayerVideo::SetVideoBCS(int32_t b, int32_t c, int32_t s) {
  if (!GrBuilder) return;
  b = std::clamp(b, -100, 100);
  c = std::clamp(c, 2, 200);
  s = std::clamp(s, 0, 300);
  // The clamped values are stored, so the fields match what is sent below. Without a renderer the
  // method has already returned and they keep their old values.
  Brightness = b;
  Contrast = c;
  Saturation = s;
  LogWrite(L"CKQPlayerVideo.SetVideoBCS(Bri: " + IntToWStr(b) + L", Con: " + IntToWStr(c) + L", Sat: " +
           IntToWStr(s) + L")");
  if (GrBuilder->Video_ColorControl) GrBuilder->Video_ColorControl(b, c, 0, s);
}

void CKQPlayerVideo::VideoSetAngle(int32_t x, int32_t y, int32_t z, bool setManually) {
  // The angles are stored before the renderer is checked, so VideoGetAngles can return them even
  // when none exists yet.
  Settings.stAngleX = x;
  Settings.stAngleY = y;
  Settings.stAngleZ = z;
  if (!GrBuilder) return;
  if (GrBuilder->Video_SetAngle) GrBuilder->Video_SetAngle(x, y, z, LB(setManually));
  host_->OsdInfo(L"X=" + IntToWStr(x) + L" Y=" + IntToWStr(y) + L" Z=" + IntToWStr(z), 0);
  if (GrBuilder->Video_UpdatePosition) GrBuilder->Video_UpdatePosition();
}

void CKQPlayerVideo::VideoGetAngles(int32_t& x, int32_t& y, int32_t& z) {
  // The stored angles serve as the answer until the library overwrites them, so the outputs are
  // set in either case.
  x = Settings.stAngleX;
  y = Settings.stAngleY;
  z = Settings.stAngleZ;
  if (GrBuilder && GrBuilder->Video_GetAngle) GrBuilder->Video_GetAngle(&x, &y, &z);
}

void CKQPlayerVideo::UpdateActiveShaders(const std::wstring& shadersList, bool enable) {
  LogWrite(L"UpdateActiveShaders(" + Settings.stShadersList + L", " +
           (Settings.stShadersEnabled ? L"True" : L"False") + L")");
  if (!GrBuilder || !GrBuilder->Video_UpdateActiveShaders) return;
  // A system string: its byte length travels in the four bytes before the text.
  constexpr size_t head = (4 + sizeof(wchar_t) - 1) / sizeof(wchar_t);
  std::vector<wchar_t> bstr(head + shadersList.size() + 1, L'\0');
  // The length is in bytes of two-byte text and leaves out the final zero: ten characters give 20.
  const uint32_t bytes = static_cast<uint32_t>(shadersList.size() * 2);
  // The length must end exactly where the text begins, so it is written back from the text.
  // Copying the bytes avoids writing an integer through a pointer to characters.
  std::memcpy(reinterpret_cast<char*>(bstr.data() + head) - 4, &bytes, 4);
  std::copy(shadersList.begin(), shadersList.end(), bstr.begin() + head);
  // The library gets the address of the text, not of the buffer's start, as is usual for a system
  // string. The buffer is freed when this method returns.
  GrBuilder->Video_UpdateActiveShaders(bstr.data() + head, LB(enable));
}

void CKQPlayerVideo::VideoShowBuiltInCover(bool show) {
  if (GrBuilder && GrBuilder->Video_ShowBuiltInCover) GrBuilder->Video_ShowBuiltInCover(LB(show));
}

void CKQPlayerVideo::UpdateVideo() {
  if (GrBuilder && GrBuilder->Video_UpdatePosition) GrBuilder->Video_UpdatePosition();
}

void CKQPlayerVideo::DisplayChange() {
  if (GrBuilder && GrBuilder->Video_DisplayModeChanged) GrBuilder->Video_DisplayModeChanged();
  LogWrite(L"CKQPlayerVideo.DisplayModeChanged event has been sent to Video Engine");
}

void CKQPlayerVideo::DisplayMessage(const std::wstring& msg, uint8_t additionalDur, uint8_t addToFontSize,
                                    bool isInfoLine) {
  // Messages are dropped while nothing is loaded, including those that the host would draw itself.
  if (!Loaded()) return;
  const TOsdLook look = host_->OsdLook();
  if (!look.stWithVideo) {
    LogWrite(L"CKQPlayerVideo.DisplayMessage: redirect to Core.Info");
    host_->OsdInfo(msg, additionalDur, true, false, addToFontSize);
    return;
  }
  if (!GrBuilder || !GrBuilder->Video_DisplayMessage) return;
  // 0 means "none" to the library: black goes as 1.
  const TVideoColor outline = look.stOL ? (look.stOLClr == 0 ? 1 : look.stOLClr) : 0;
  // A transparent background is sent as 0. This is why a real black has to go as 1: otherwise it
  // would come out as no background at all.
  const TVideoColor background = look.stOSDBGIsTrans ? 0 : (look.stClr == 0 ? 1 : look.stClr);
  // The addition counts in seconds for both kinds of message: 2 plus 1 gives 3, sent below as 3000
  // ms.
  const int32_t seconds = (isInfoLine ? look.stInfoLineDur : look.stDur) + additionalDur;
  GrBuilder->Video_DisplayMessage(OsdPositionCode(look.stPos), msg.c_str(), seconds * 1000,
                                  look.stFntSz + addToFontSize + 5, look.stFntFam.c_str(), look.stFntClr, outline,
                                  LB(look.stFntBld & 1), background);
}

void CKQPlayerVideo::UpdateMessage() {
  if (GrBuilder && GrBuilder->Video_UpdateMessage) GrBuilder->Video_UpdateMessage();
}

void CKQPlayerVideo::SetBatteryCharge(int8_t lvl) {
  if (!GrBuilder || !GrBuilder->System_ShowBattery || !Loaded() || host_->PlayerBusy()) return;
  // A negative level hides the indicator just as the preference or renderer type 2 does. The call
  // below is still made with false, so that one already shown is taken away.
  const bool show = Settings.stBatteryEnabled && Settings.stRendererType != 2 && lvl >= 0;
  GrBuilder->System_ShowBattery(LB(show), show ? lvl : -1, Settings.stBatteryTrans,
                                BatteryCornerCode(Settings.stBatteryPos));
}

void CKQPlayerVideo::ShowDebugOSD(bool val) {
  if (!Loaded() || !GrBuilder) return;
  if (GrBuilder->System_ShowDebugInfo) GrBuilder->System_ShowDebugInfo(LB(val));
  // The host is asked to update the picture after the switch, even when the library has no entry
  // for it.
  host_->UpdateVideo();
}

void CKQPlayerVideo::ShowStats(bool val) {
  // The statistics are passed on only for renderer type 1; for other types the request does
  // nothing.
  if (!Loaded() || !GrBuilder || Settings.stRendererType != 1) return;
  if (GrBuilder->System_ShowStats) GrBuilder->System_ShowStats(LB(val));
  host_->UpdateVideo();
}

void CKQPlayerVideo::ImageFormat(int32_t& format, int32_t& quality) {
  const int32_t q = prefs_ ? prefs_->ReadInteger(L"App.ScreenShotQuality") : 80;
  // Without preferences this is PNG at quality 80, which ScreenshotFormat turns into level 80 / 10
  // - 1 = 7.
  ScreenshotFormat(prefs_ ? prefs_->ReadInteger(L"App.ScreenShotFormat") : 2, q, format, quality);
}

std::wstring CKQPlayerVideo::ScreenshotInfoText() {
  if (!prefs_) return {};
  // The typed \r\n is replaced before the host expands the text, so the same characters in
  // something the host inserts, such as a path, are left alone.
  return host_->ExpandInfo(ReplaceAll(prefs_->ReadString(L"App.ScreenShotTimestampInfo"), L"\\r\\n", L"\r\n"));
}

void CKQPlayerVideo::SaveScreenshot(const std::wstring& fileName, bool cb) {
  if (!GrBuilder || !GrBuilder->Video_SaveScreenshot || !prefs_) return;
  int32_t format = 0, quality = 0;
  ImageFormat(format, quality);
  // This must follow ImageFormat, which would overwrite it. Only the format changes; the quality
  // remains the one worked out for the preferred format.
  if (cb) format = kImageBmp;
  const std::wstring info = ScreenshotInfoText();
  const int32_t r = GrBuilder->Video_SaveScreenshot(fileName.c_str(), format,
                                                    LB(prefs_->ReadBool(L"App.ScreenShotTimestamp")), info.c_str(),
                                                    quality, LB(prefs_->ReadBool(L"App.ScreenshotDisplaySubs")));
  if (r >= 0 && !cb) host_->OsdInfo(LangStr(L"OSD.ScreenShot") + L" " + fileName, 3);
}

void CKQPlayerVideo::SaveScreenshotsPack(const std::wstring& fileName) {
  LogWrite(L"+CKQPlayerVideo.SaveScreenshotsPack(" + fileName + L")");
  if (GrBuilder && GrBuilder->Video_SaveScreenshotsPack && prefs_) {
    const std::wstring target = host_->ScreenshotTarget(fileName, false);
    LogWrite(L"FN: " + target);
    int32_t format = 0, quality = 0;
    ImageFormat(format, quality);
    // The position is remembered before the series is taken and set again at the end, whether or
    // not the series succeeded.
    const int64_t position = GetPlayingPos();
    const std::wstring info = ScreenshotInfoText();
    const int32_t r = GrBuilder->Video_SaveScreenshotsPack(
        target.c_str(), format, prefs_->ReadInteger(L"App.ScreenShotPacks_Count"),
        LB(prefs_->ReadBool(L"App.ScreenShotTimestamp")), info.c_str(), quality,
        LB(prefs_->ReadBool(L"App.ScreenshotDisplaySubs")));
    if (r >= 0 && prefs_->ReadBool(L"App.ScreenShotPacks_OpenDestination")) {
      // The same host call with true gives the folder instead of the file to write. It is opened
      // only after a successful series and only if it exists.
      const std::wstring folder = host_->ScreenshotTarget(fileName, true);
      LogWrite(L"CKQPlayerVideo.SaveScreenshotsPack: path - " + folder);
      if (DirectoryExists(folder)) host_->OpenInExplorer(folder);
    }
    SetPosition(position);
  }
  LogWrite(L"-CKQPlayerVideo.SaveScreenshotsPack");
}

// The sheet's "advanced" line: "Navigation by chapters, 2 subtitle(s)".
std::wstring ThumbsAdvancedText(bool hasMenu, int32_t subtitles) {
  // A count of zero or below means no subtitles. The comma appears only when both parts are
  // present, and with neither the line is empty.
  const bool hasSubs = subtitles > 0;
  const std::wstring subs = IntToWStr(subtitles) + L" " + LangStr(L"SaveThumbs.HasSubs");
  if (hasMenu && hasSubs) return LangStr(L"SaveThumbs.HasMenu") + L", " + subs;
  if (hasMenu) return LangStr(L"SaveThumbs.HasMenu");
  if (hasSubs) return subs;
  return {};
}

void CKQPlayerVideo::SaveThumbs(const std::wstring& fileName) {
  LogWrite(L"+CKQPlayerVideo.SaveThumbs(" + fileName + L")");
  // Either titles or chapters are enough for the sheet to mention navigation by chapters.
  const bool hasMenu = DvdGetTitlesCount() > 0 || DvdGetChaptersCount(0) > 0;
  const int32_t subtitles = GetSubsStreamsCount();
  // The struct starts zeroed, so a field not filled in below reaches the library as 0 or null.
  TPreviewParams p{};
  int32_t format = 0, quality = 0;
  ImageFormat(format, quality);
  p.file_name = fileName.c_str();
  p.format = format;
  p.quality = quality;
  p.rows = prefs_ ? prefs_->ReadInteger(L"Thumbnails.Rows") : 0;
  p.cols = prefs_ ? prefs_->ReadInteger(L"Thumbnails.Cols") : 0;
  // The width is kept as text; one that is not a number becomes 0, the same as without
  // preferences.
  p.width = prefs_ ? StrToIntDef(prefs_->ReadString(L"Thumbnails.Width"), 0) : 0;
  // The struct takes only pointers to its texts, so each text needs a named variable that lives
  // until the call. A temporary would be gone at the end of its statement.
  const std::wstring version = host_->VersionText();
  p.version = version.c_str();
  p.build = host_->BuildNumber();
  const std::wstring advanced = ThumbsAdvancedText(hasMenu, subtitles);
  p.advanced = advanced.c_str();
  // The captions stay in this array for the same reason. Their order has to match the indices used
  // below.
  const std::wstring captions[] = {LangStr(L"Info.FileName") + L":",    LangStr(L"Info.FileSize") + L":",
                                   LangStr(L"Info.Duration") + L":",    LangStr(L"Info.TypeVideo") + L":",
                                   LangStr(L"Core.FileType.Audio") + L":", LangStr(L"Config.OSD.Info.Addition") + L":"};
  p.file_name_text = captions[0].c_str();
  p.file_size_text = captions[1].c_str();
  p.duration_text = captions[2].c_str();
  p.video_text = captions[3].c_str();
  p.audio_text = captions[4].c_str();
  p.advanced_text = captions[5].c_str();
  if (GrBuilder && GrBuilder->Video_SaveThumbnails) {
    GrBuilder->Video_SaveThumbnails(&p);
    host_->OsdInfo(fileName, 2);
    // The quotes keep a path with spaces together as one argument for Explorer.
    if (prefs_ && prefs_->ReadBool(L"Thumbnails.OpenFolder")) host_->OpenInExplorer(L"/e,/select, \"" + fileName + L"\"");
  }
  LogWrite(L"-CKQPlayerVideo.SaveThumbs");
}

void CKQPlayerVideo::PossibleNewTitleArtist(std::wstring& title, std::wstring& artist) {
  if (!GrBuilder || !GrBuilder->Playback_PossibleNewTitleArtist) return;
  OutText t(kLongTextBytes), a(kLongTextBytes);
  GrBuilder->Playback_PossibleNewTitleArtist(t.Ref(), a.Ref());
  const std::wstring newTitle = t.Text(), newArtist = a.Text();
  // Title and artist are replaced separately and only by a text that is not empty, so an answer
  // with just a title keeps the known artist.
  if (!newTitle.empty()) title = newTitle;
  if (!newArtist.empty()) artist = newArtist;
}

std::wstring CKQPlayerVideo::GetStationName() {
  if (!GrBuilder || !GrBuilder->Playback_GetStationName) return L"undefined";
  OutText text(kLongTextBytes);
  GrBuilder->Playback_GetStationName(text.Ref());
  return text.Text();
}

bool CKQPlayerVideo::RadioIsShoutcast() {
  // This stays 0, and the answer false, if there is no renderer or the library leaves it unset.
  LongBool v = 0;
  if (GrBuilder && GrBuilder->Playback_RadioIsShoutcast) GrBuilder->Playback_RadioIsShoutcast(&v);
  return v != 0;
}

std::wstring CKQPlayerVideo::RadioWritingName() {
  if (!GrBuilder || !GrBuilder->Playback_RadioRecGetWritingName) return {};
  OutText text(kLongTextBytes);
  // A failed call gives an empty name, which RadioRecStop reads as nothing being recorded.
  return GrBuilder->Playback_RadioRecGetWritingName(text.Ref()) < 0 ? std::wstring() : text.Text();
}

std::wstring CKQPlayerVideo::WrapRecordingName(const std::wstring& name) {
  const std::wstring& folder = Settings.stRrSavePath;
  // The width is measured on the whole message as it will be shown, not on the name alone; the
  // name returned goes into that same message later.
  const std::wstring shown = Format(LangStr(L"Bass.Radio.Recording"), name);
  if (!folder.empty() && host_->TextWiderThan(shown, host_->VideoPanelWidth() - 20) &&
      name.compare(0, folder.size(), folder) == 0)
    return L"\r\n" + folder + L"\r\n" + name.substr(folder.size());
  return name;
}

void CKQPlayerVideo::RadioRecStart(const std::wstring& path) {
  // Cleared before the renderer is checked, so an attempt that cannot even begin also ends the
  // restart.
  RadioRecRestart = false;
  if (!GrBuilder || !GrBuilder->Playback_RadioRecStart) return;
  const int32_t r = GrBuilder->Playback_RadioRecStart(path.c_str());
  if (r < 0) {
    RadioRecording = false;
    // A system error (facility 7) is the file's, not a missing source's.
    const bool fileError = (uint32_t(r) >> 16 & 0x1FFF) == 7;
    host_->OsdInfo(fileError ? LangStr(L"Bass.Radio.RecordFailed") : L"No KQBS available? Stream not a shoutcast?", 0);
    return;
  }
  // The name shown is asked from the library once recording has started, not taken from the path
  // passed in.
  host_->OsdInfo(Format(LangStr(L"Bass.Radio.Recording"), WrapRecordingName(RadioWritingName())), 0, true, true);
}

void CKQPlayerVideo::RadioRecStop() {
  if (!GrBuilder || !GrBuilder->Playback_RadioRecStop) return;
  // The stop goes out only for a SHOUTcast stream with a name being written; otherwise the user
  // would be told that a recording ended when none was running.
  if (!RadioIsShoutcast() || RadioWritingName().empty()) return;
  if (GrBuilder->Playback_RadioRecStop() >= 0) host_->OsdInfo(LangStr(L"Bass.Radio.Stopped"), 0, true, true);
}

}  // namespace kq
