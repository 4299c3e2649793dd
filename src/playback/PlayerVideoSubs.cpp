// Subtitle streams and settings.
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/ColorText.h"
#include "platform/Format.h"
#include "platform/TextCase.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoCalls.h"

namespace kq {

using engine::kEFail;
using engine::kENoInterface;
using engine::LB;
using engine::OutText;

namespace {

// The highest stream count that is believed. Both count methods turn a larger number into 0.
constexpr int32_t kMaxStreams = 32;

// The field is written only when the text is a readable colour; empty or unreadable text leaves it
// as it was.
void ReadColor(CXMLPrefs& prefs, const wchar_t* key, TVideoColor& field) {
  const std::wstring text = prefs.ReadString(key);
  int32_t color = 0;
  if (!text.empty() && StringToColor(text, color)) field = color;
}

}  // namespace

// Builds the complete subtitle setup from the preferences and sends it in one call, so a single
// changed preference also goes through here. Without preferences nothing is sent, and the one-time
// style flag stays set for a later call.
void CKQPlayerVideo::SetSubsPrefs() {
  LogWrite(L"+CKQPlayerVideo.SetSubsPrefs");
  if (!prefs_) return;
  CXMLPrefs& p = *prefs_;
  LogWrite(L" Set params");
  TSubsSetup s{};
  s.margin = TVideoRect{p.ReadInteger(L"Subtitles.View.Align.Left"), p.ReadInteger(L"Subtitles.View.Align.Top"),
                   p.ReadInteger(L"Subtitles.View.Align.Right"), p.ReadInteger(L"Subtitles.View.Align.Bottom")};
  s.alignment = p.ReadInteger(L"Subtitles.View.Align.Pos");
  s.border_style = p.ReadInteger(L"Subtitles.View.Border.Type");
  s.border_width = p.ReadInteger(L"Subtitles.View.Border.BWidth");
  s.shadow_depth = p.ReadInteger(L"Subtitles.View.Border.SDepth");
  // An empty colour text leaves the field at 0 (black).
  ReadColor(p, L"Subtitles.View.Colors.Primary", s.text_color);
  ReadColor(p, L"Subtitles.View.Colors.Outline", s.border_color);
  ReadColor(p, L"Subtitles.View.Colors.Shadow", s.shadow_color);
  s.charset = p.ReadInteger(L"Subtitles.View.Font.Charset");
  const std::wstring fontName = p.ReadString(L"Subtitles.View.Font.Name");
  // Only a pointer is stored, so fontName must stay alive until SubsSetPrms has returned. Passing
  // the result of ReadString directly would leave it dangling.
  s.font_name = fontName.c_str();
  s.font_size = p.ReadInteger(L"Subtitles.View.Font.Size");
  s.font_scale_x = p.ReadInteger(L"Subtitles.View.Font.ScaleX");
  s.font_scale_y = p.ReadInteger(L"Subtitles.View.Font.ScaleY");
  s.font_weight = p.ReadBool(L"Subtitles.View.Font.Bold") ? 700 : 400;
  s.italic = LB(p.ReadBool(L"Subtitles.View.Font.Italic"));
  s.pre_buffering = LB(p.ReadBool(L"Subtitles.PreBuf"));
  s.buffer = LB(p.ReadBool(L"Subtitles.Buffer"));
  s.only_forced_subs = LB(p.ReadBool(L"Subtitles.ForcedOnly"));
  s.delay = p.ReadInteger(L"Subtitles.View.Timing.Delay");
  s.speedmul = p.ReadInteger(L"Subtitles.View.Timing.SpdSubs");
  s.speeddiv = p.ReadInteger(L"Subtitles.View.Timing.SpdVid");
  const bool block = p.ReadBool(L"Subtitles.BlockVSFilter");
  s.block_vsfilter = LB(block);
  // The preference alone is not enough: it counts only with renderer type 2 (madVR) or when
  // VSFilter is blocked.
  s.prefer_xySubFilter = LB(p.ReadBool(L"Subtitles.PreferXySub") && (Settings.stRendererType == 2 || block));
  s.horizontal = p.ReadInteger(L"Subtitles.PicSize.Horiz");
  s.vertical = p.ReadInteger(L"Subtitles.PicSize.Vert");
  s.resx2 = p.ReadInteger(L"Subtitles.PicSize.Resolution");
  s.resx2minw = p.ReadInteger(L"Subtitles.PicSize.W");
  s.resx2minh = p.ReadInteger(L"Subtitles.PicSize.H");
  // Both loading options depend on the block setting. With it off they are sent as false, whatever
  // their own preferences say.
  s.external_load = LB(block && p.ReadBool(L"Subtitles.Loading.External"));
  s.embedded_load = LB(block && p.ReadBool(L"Subtitles.Loading.Embedded"));
  s.media_fps = LB(p.ReadBool(L"Subtitles.UseMediaFPS"));
  s.relativeTo = LB(p.ReadBool(L"Subtitles.RelativeTo"));
  // SubsDialogApplyStylesOnce forces the override for one call even if the preference is off.
  s.overrideStyles = LB(p.ReadBool(L"Subtitles.ApplyStyles") || SubsDialogApplyStylesOnce);
  s.FontLeftAlign = LB(p.ReadBool(L"Subtitles.View.Font.LeftAlign"));
  s.SubsOverlap = LB(p.ReadBool(L"Subtitles.View.Overlap"));
  // Cleared only after it has been read above, so the next call follows the preference again.
  SubsDialogApplyStylesOnce = false;
  LogWrite(L" Call SubsSetPrms(subsParams)");
  SubsSetPrms(s);
  LogWrite(L"-CKQPlayerVideo.SetSubsPrefs");
}

void CKQPlayerVideo::SubsSetPrms(const TSubsSetup& prms) {
  if (!GrBuilder || !GrBuilder->Subs_SetParams) return;
  // The copy is shallow: its font_name still points to the caller's text, which must outlive the
  // call.
  const TSubsSetup copy = prms;
  GrBuilder->Subs_SetParams(&copy);
}

void CKQPlayerVideo::Subs_GetParams(TSubsSetup& prms) {
  if (GrBuilder && GrBuilder->Subs_GetParams) GrBuilder->Subs_GetParams(&prms);
}

int32_t CKQPlayerVideo::SubsCurrentDelay() {
  // Zeroed first, so the delay is 0 if the engine does not fill it in.
  TSubsSetup s{};
  Subs_GetParams(s);
  return s.delay;
}

int32_t CKQPlayerVideo::GetSubsStreamsCount() {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Subs_GetStreamsCount) GrBuilder->Subs_GetStreamsCount(&n);
  // A count of 32 is passed on, but 33 becomes 0. Callers then see no streams, and SetSubsStream
  // does nothing.
  return n > kMaxStreams ? 0 : n;
}

int32_t CKQPlayerVideo::GetSubsStreamsCount2() {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Subs_GetStreams2Count) GrBuilder->Subs_GetStreams2Count(&n);
  return n > kMaxStreams ? 0 : n;
}

// -1 means that no index could be read. SubsCopyCurrentLinesCB relies on this to leave out a track
// that is not selected.
int32_t CKQPlayerVideo::GetSubsStreamIndex() {
  int32_t i = -1;
  if (GrBuilder && GrBuilder->Subs_GetStreamIndex) GrBuilder->Subs_GetStreamIndex(&i);
  return i;
}

int32_t CKQPlayerVideo::GetSubsStreamIndex2() {
  int32_t i = -1;
  if (GrBuilder && GrBuilder->Subs_GetStream2Index) GrBuilder->Subs_GetStream2Index(&i);
  return i;
}

// If the engine cannot be asked, the text is empty and subsType and isAssSub are not written, so
// callers must initialise both.
std::wstring CKQPlayerVideo::GetSubsStreamName(int32_t idx, bool fullName, int32_t& subsType, bool& isAssSub) {
  if (!GrBuilder || !GrBuilder->Subs_GetStreamName) return {};
  OutText text(kLongTextBytes);
  // The engine writes a LongBool, which is a different type from the caller's bool, hence the
  // local and the conversion after the call.
  LongBool ass = 0;
  GrBuilder->Subs_GetStreamName(idx, LB(fullName), text.Ref(), &subsType, &ass);
  isAssSub = ass != 0;
  return text.Text();
}

std::wstring CKQPlayerVideo::GetSubsStreamName2(int32_t idx, bool fullName, int32_t& subsType, bool& isAssSub) {
  if (!GrBuilder || !GrBuilder->Subs_GetStream2Name) return {};
  OutText text(kLongTextBytes);
  LongBool ass = 0;
  GrBuilder->Subs_GetStream2Name(idx, LB(fullName), text.Ref(), &subsType, &ass);
  isAssSub = ass != 0;
  return text.Text();
}

namespace {

// "Chosen subtitle (#1):  English (1 of 3)", or "... (#1):  " + "Popup.NoSubs".
std::wstring StreamText(const wchar_t* track, int32_t idx, int32_t count, const std::wstring& name) {
  const std::wstring head = Format(LangStr(L"OSD.SubsStream"), std::wstring(track)) + L" ";
  // A negative index stands for subtitles switched off, so there is no name or count to show.
  if (idx < 0) return head + LangStr(L"Popup.NoSubs");
  return head + name + L" (" + IntToWStr(idx + 1) + L" " + LangStr(L"OSD.SubsStream.Of") + L" " +
         IntToWStr(count) + L")";
}

}  // namespace

// idx -1 switches the subtitles off. A negative cnt makes the method count the streams itself, and
// with none it returns without switching.
void CKQPlayerVideo::SetSubsStream(int32_t idx, int32_t cnt) {
  if (!GrBuilder) return;
  int32_t count = cnt < 0 ? GetSubsStreamsCount() : cnt;
  if (count < 1) return;
  // Switching the first track off takes the second one with it. The record is reset too, so that
  // the second track is not switched off again on the next call.
  if (idx == -1 && FCurrentSubtitle2Stream >= 0 && GrBuilder->Subs_SwitchStream2) {
    GrBuilder->Subs_SwitchStream2(-1);
    FCurrentSubtitle2Stream = -1;
  }
  LogWrite(L"CKQPlayerVideo.SetSubsStream: " + IntToWStr(idx));
  if (GrBuilder->Subs_SwitchStream) GrBuilder->Subs_SwitchStream(idx);
  // The switch has already been made; only the message is held back while the player is busy.
  if (host_->PlayerBusy()) return;
  int32_t type = 0;
  bool ass = false;
  host_->OsdInfo(StreamText(L"#1", idx, count, idx >= 0 ? GetSubsStreamName(idx, false, type, ass) : L""), 0);
}

void CKQPlayerVideo::SetSubsStream2(int32_t idx, int32_t cnt) {
  if (!GrBuilder) return;
  const int32_t count = cnt < 0 ? GetSubsStreamsCount2() : cnt;
  if (count < 1) return;
  // SetSubsStream reads this to learn whether a second track is on, so each switch of that track
  // must update it.
  FCurrentSubtitle2Stream = idx;
  if (GrBuilder->Subs_SwitchStream2) GrBuilder->Subs_SwitchStream2(idx);
  LogWrite(L"SetSubsStream2: " + IntToWStr(idx));
  if (host_->PlayerBusy()) return;
  int32_t type = 0;
  bool ass = false;
  host_->OsdInfo(StreamText(L"#2", idx, count, idx >= 0 ? GetSubsStreamName2(idx, false, type, ass) : L""), 0);
}

void CKQPlayerVideo::SwitchSubsStream(int32_t tag) {
  SetSubsStream(tag, -1);
  host_->ClearMouseGesture();
  LogWrite(L"__Disable1");
}

void CKQPlayerVideo::SwitchSubs2Stream(int32_t tag) {
  SetSubsStream2(tag, -1);
  host_->ClearMouseGesture();
  LogWrite(L"__Disable1");
}

// Returns the index of the new stream, or -1. A result of -1 is not always a failure, because it
// is also returned after the media has been reopened with the file.
int32_t CKQPlayerVideo::SubsLoadExternal(const std::wstring& fileName) {
  LogWrite(L" SubsLoadExternal: " + fileName);
  // Recorded before the result is known, so a file that the engine refuses is remembered as well.
  PreviousSubtitle = fileName;
  const int32_t r = GrBuilder && GrBuilder->Subs_LoadExternal ? GrBuilder->Subs_LoadExternal(fileName.c_str()) : kEFail;
  if (r == 0) {
    const int32_t n = GetSubsStreamsCount();
    // Takes the new stream to be the last one: when the count is now 3, index 2 is selected and
    // returned.
    SetSubsStream(n - 1, -1);
    return n - 1;
  }
  if (r == 1 || r == kENoInterface) {
    // The library cannot add it to the running graph: reopen with it.
    LogWrite(L" set SubtitleToLoad (KQ VobSub or XySub)");
    // The file name has to be in place here and in the host before the reload starts, so that the
    // new open can pick it up.
    SubtitleToLoad = fileName;
    host_->SetLoadedExternalSubtitle(fileName, true);
    host_->ReloadMediaAtCurrentPosition();
    host_->OsdInfo(Format(LangStr(L"Subs.LoadedExternal"), fileName), 0);
  }
  return -1;
}

// Selects the new stream as the second track. Only a result of 0 counts as success, and there is
// no reopening as in SubsLoadExternal.
int32_t CKQPlayerVideo::SubsLoadExternal2(const std::wstring& fileName) {
  LogWrite(L" SubsLoadExternal2: " + fileName);
  PreviousSubtitle = fileName;
  if (GrBuilder && GrBuilder->Subs_LoadExternal && GrBuilder->Subs_LoadExternal(fileName.c_str()) == 0) {
    const int32_t n = GetSubsStreamsCount2();
    SetSubsStream2(n - 1, -1);
    return n - 1;
  }
  return -1;
}

std::wstring CKQPlayerVideo::SubsGetCurrentLoadedExternal() {
  if (!GrBuilder || !GrBuilder->Subs_GetExternalFileName) return {};
  OutText text(kNameTextBytes);
  // Only kEFail is taken to mean that there is no file; after any other result the text is used as
  // written.
  return GrBuilder->Subs_GetExternalFileName(text.Ref()) == kEFail ? std::wstring() : text.Text();
}

std::wstring CKQPlayerVideo::SubsGetCurrentLoadedExternal2() {
  if (!GrBuilder || !GrBuilder->Subs_GetExternalFileName2) return {};
  OutText text(kNameTextBytes);
  return GrBuilder->Subs_GetExternalFileName2(text.Ref()) == kEFail ? std::wstring() : text.Text();
}

// Mind the argument: it is named for hiding, although the method is named for showing, and it goes
// to the engine unchanged.
void CKQPlayerVideo::ShowSubs(bool hide) {
  if (Loaded() && GrBuilder && GrBuilder->Subs_ShowHideStream) GrBuilder->Subs_ShowHideStream(LB(hide));
}

void CKQPlayerVideo::ShowSubs2(bool hide) {
  if (Loaded() && GrBuilder && GrBuilder->Subs_ShowHideStream2) GrBuilder->Subs_ShowHideStream2(LB(hide));
}

bool CKQPlayerVideo::SubsHasExternalVobSub() {
  LongBool v = 0;
  if (GrBuilder && GrBuilder->Subs_HasExternalVobSub) GrBuilder->Subs_HasExternalVobSub(&v);
  return v != 0;
}

// Does nothing without a subtitle stream, so the step shown does not drift away from the changes
// actually requested.
void CKQPlayerVideo::SubsFontInc() {
  if (!GrBuilder || !GrBuilder->Subs_FontIncDec || GetSubsStreamsCount() < 1) return;
  GrBuilder->Subs_FontIncDec(0);
  // A running total kept here and not read from the engine. Two increases and one decrease show 2.
  SubsFontStep += 2;
  host_->OsdInfo(Format(LangStr(L"OSD.FontIncDec"), SubsFontStep), 0);
}

void CKQPlayerVideo::SubsFontDec() {
  if (!GrBuilder || !GrBuilder->Subs_FontIncDec || GetSubsStreamsCount() < 1) return;
  // The same engine call serves both directions: 0 for SubsFontInc and 1 here.
  GrBuilder->Subs_FontIncDec(1);
  SubsFontStep -= 2;
  host_->OsdInfo(Format(LangStr(L"OSD.FontIncDec"), SubsFontStep), 0);
}

// The step to a line tells where it landed even while a file opens.
void CKQPlayerVideo::SubSeekToNextLine() {
  if (!GrBuilder || !GrBuilder->Playback_SubNext) return;
  GrBuilder->Playback_SubNext();
  // The position is read after the step, so the text shows what the engine then reports and not a
  // calculated target.
  ShowSeekText(GetPlayingPos(), host_->PlayerDuration(), true);
}

void CKQPlayerVideo::SubSeekToPrevLine() {
  if (!GrBuilder || !GrBuilder->Playback_SubPrev) return;
  GrBuilder->Playback_SubPrev();
  ShowSeekText(GetPlayingPos(), host_->PlayerDuration(), true);
}

namespace {

// Turns the subtitle line break \N into a Windows one, so "One\NTwo" becomes two lines; \n in
// lower case matches as well. A text consisting only of the marker counts as empty.
std::wstring ClipboardLine(std::wstring line) {
  line = ReplaceAllNoCaseAscii(line, L"\\N", L"\r\n");
  return SameTextAscii(line, L"@CRASHPROOF@") ? std::wstring() : line;
}

}  // namespace

void CKQPlayerVideo::SubsCopyCurrentLinesCB() {
  if (!GrBuilder || !GrBuilder->Subs_CopyCurrentLine) return;
  OutText first(kLongTextBytes), second(kLongTextBytes);
  // A negative result leaves the clipboard as it was.
  if (GrBuilder->Subs_CopyCurrentLine(first.Ref(), second.Ref()) < 0) return;
  const std::wstring line1 = ClipboardLine(first.Text());
  const std::wstring line2 = ClipboardLine(second.Text());
  // Text alone is not enough: a line is copied only if its track also has an index of 0 or more.
  const int32_t i1 = GetSubsStreamIndex();
  const int32_t i2 = GetSubsStreamIndex2();
  // Two usable lines are joined with the first track on top, and a single one is copied alone. If
  // neither is usable, the clipboard keeps its content.
  if (!line1.empty() && !line2.empty() && i1 >= 0 && i2 >= 0)
    host_->PutTextOnClipboard(line1 + L"\r\n" + line2);
  else if (!line1.empty() && i1 >= 0)
    host_->PutTextOnClipboard(line1);
  else if (!line2.empty() && i2 >= 0)
    host_->PutTextOnClipboard(line2);
}

}  // namespace kq
