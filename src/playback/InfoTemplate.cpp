/*
 * Expands a template by running one replacement after another over the whole text, so the order of
 * the steps is part of the result. ExpandInfoTemplate first settles which entry to describe and
 * has its facts filled, then replaces the general, time and live placeholders, and last handles
 * the video and audio blocks. A value inserted early is searched again by the later steps.
 * Placeholders that no step handles stay in the text as written. FillSampleInfo supplies an entry
 * complete enough to go through all this without the disk or the retrieval callback.
 */
#include "playback/InfoTemplate.h"

#include <utility>

#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "platform/Format.h"

namespace kq {

namespace {

using Pairs = std::initializer_list<std::pair<std::wstring_view, std::wstring>>;

// 2 minutes 3.456 seconds, shown as 0:02:03.
constexpr int64_t kSamplePosition = 123456;  // ms

// Hours are not padded. The sample duration of 1364949 ms, 22 min 44.949 s, comes out as 0:22:45.
std::wstring Time(int64_t ms) { return TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, ms); }
std::wstring OrNA(const std::wstring& v) { return v.empty() ? L"N/A" : v; }
// Takes a, then b, then "N/A", as the bit rates do when the stream has none but the file does.
std::wstring FirstOf(const std::wstring& a, const std::wstring& b) { return OrNA(a.empty() ? b : a); }

void Replace(std::wstring& text, std::wstring_view name, const std::wstring& value) {
  text = ReplaceAllNoCaseAscii(text, name, value);
}

// The pairs run in the order listed, each over the result of the one before. An artist named
// "{VOLUME}" therefore ends up as the volume, while "{ARTIST}" inside a title stays, its turn
// being over.
void ReplaceEach(std::wstring& text, Pairs pairs) {
  for (const auto& [name, value] : pairs) Replace(text, name, value);
}

// Keeps the block's content (tags dropped, any case), or removes the first
// upper-case block with its tags. A block whose closing tag is missing or
// comes first is left as written.
void SettleBlock(std::wstring& text, bool keep, std::wstring_view open, std::wstring_view close) {
  if (keep) {
    Replace(text, open, L"");
    Replace(text, close, L"");
    return;
  }
  // Unlike the replacement above, this search is case-sensitive, so a lower-case block stays in
  // the text.
  const size_t from = text.find(open);
  const size_t to = text.find(close);
  if (from == std::wstring::npos || to == std::wstring::npos || to < from) return;
  // The length runs from the opening tag to the end of the closing one. In
  // "A{IFHASVIDEO}V{/IFHASVIDEO}B", from is 1, to is 14 and the closing tag has 13 characters, so
  // 26 go and "AB" remains.
  text.erase(from, to + close.size() - from);
}

// Without a picture model the placeholder disappears. FreeProps shows both axes; otherwise the
// horizontal value stands for both.
std::wstring ZoomText(const TInfoLiveState& live) {
  if (!live.HasPictureModel) return {};
  return live.FreeProps ? Format(L"%d%% x %d%%", live.ZoomX, live.ZoomY) : Format(L"%d%%", live.ZoomX);
}

}  // namespace

std::wstring ExpandTemplateLineBreaks(std::wstring_view templ) { return ReplaceAll(templ, L"\\r\\n", L"\r\n"); }

// VideoCount decides on the video part, whereas the audio parts follow the stream list and not
// AudioCount. Identical streams are not merged.
std::wstring FormatCodecs(const TPlayEntry& entry) {
  std::wstring out;
  if (entry.VideoCount > 0) out = entry.Info().vFormat + L" (" + entry.Info().vCodecID + L")";
  for (const auto& a : entry.Info().AStreams) {
    if (!out.empty()) out += L" + ";
    out += a.aFormat + L" (" + a.aCodecID + L")";
  }
  return out;
}

std::wstring ExpandInfoTemplate(std::wstring_view templ, TPlayEntry* entry, bool keepTimeTags, bool sample,
                                const TInfoLiveState& live) {
  TPlayEntry* e = entry ? entry : live.PlayingEntry;
  // Leaves before the retrieval below, so a URL entry is not touched.
  if (!e || e->IsURL) return std::wstring(templ);
  // Has to come before hasVideo and hasAudio, which depend on the facts it fills.
  // InfoAlreadyFilled is not set here; a callback that leaves it false is called again on the next
  // expansion.
  if (!e->InfoAlreadyFilled && live.RetrieveInfo) live.RetrieveInfo(*e);
  // Index 5 with one engine stream, or -1, gives stream 0.
  const size_t chosen =
      live.AudioStreamIndex >= 0 && live.AudioStreamIndex < live.AudioStreamCount ? live.AudioStreamIndex : 0;
  const bool hasVideo = e->VideoCount > 0;
  // The engine's count may differ from the entry's own list, so the index is checked against that
  // list too; AStreams[chosen] below relies on it.
  const bool hasAudio = chosen < e->Info().AStreams.size() && e->AudioCount > 0;

  std::wstring text(templ);
  const std::wstring bareName = ExtractFileNameNoExt(e->FileName);
  // An entry without a title shows its bare file name, and then {FORMAT} becomes empty.
  ReplaceEach(text, {
                        {L"{ARTIST}", e->Artist},
                        {L"{TITLE}", e->Title.empty() ? bareName : e->Title},
                        {L"{FORMAT}", e->Title.empty() ? L"" : e->FileFormat},
                        {L"{FILENAME}", bareName},
                        {L"{PATHFILENAME}", e->PathFileName},
                        {L"{CODECS}", FormatCodecs(*e)},
                    });
  if (!keepTimeTags) {
    ReplaceEach(text, {
                          {L"{DURATION}", Time(e->Duration)},
                          {L"{REMAINS}", Time(live.Duration - live.Position)},
                          {L"{POSITION}", Time(live.Position)},
                      });
  }
  // The step above has already used up these placeholders unless keepTimeTags is set, so the
  // sample times appear when both flags are true.
  if (sample) {
    ReplaceEach(text, {
                          {L"{DURATION}", Time(e->Duration)},
                          {L"{REMAINS}", Time(e->Duration - kSamplePosition)},
                          {L"{POSITION}", Time(kSamplePosition)},
                      });
  }
  Replace(text, L"{TIME}", Format(L"%.2d:%.2d:%.2d", live.Now.hour, live.Now.minute, live.Now.second));
  // The disk is read just when the size is unknown and the text asks for it. The result is stored
  // in the entry, so the next expansion can use it.
  if (e->FileSize == 0 && FindNoCaseAscii(text, L"{SIZE}") != std::wstring::npos) ReadEntryFileSize(*e);
  Replace(text, L"{SIZE}", FormatByteSize(e->FileSize));
  // PlayingIndex counts from 0, hence the + 1; with nothing playing, -1 is shown as 0.
  ReplaceEach(text, {
                        {L"{COUNT}", sample ? L"2" : IntToWStr(live.EntryCount)},
                        {L"{CURRENT}", sample ? L"10" : IntToWStr(live.PlayingIndex + 1)},
                        {L"{PLAYBACKSPEED}", sample ? L"x1.3" : Format(L"x%1.1f", live.PlaybackRate)},
                        {L"{ZOOM}", sample ? L"140%" : ZoomText(live)},
                        {L"{VOLUME}", sample ? L"57%" : Format(L"%d%%", live.Volume)},
                    });

  // Without video the placeholders outside the removed block are left as written, since the step
  // below is skipped.
  SettleBlock(text, hasVideo, L"{IFHASVIDEO}", L"{/IFHASVIDEO}");
  if (hasVideo) {
    // The closing brace belongs to the name, so {VideoFormat} cannot match the start of
    // {VideoFormatInfo}.
    ReplaceEach(text, {
                          {L"{VideoFormat}", OrNA(e->Info().vFormat)},
                          {L"{VideoCodecID}", OrNA(e->Info().vCodecID)},
                          {L"{VideoFormatInfo}", OrNA(e->Info().vFormatInfo)},
                          {L"{VideoFormatProfile}", OrNA(e->Info().vFormatProfile)},
                          {L"{VideoDuration}", OrNA(e->Info().vPlayTime)},
                          {L"{VIDEOWIDTH}", IntToWStr(e->Info().vWidth)},
                          {L"{VIDEOHEIGHT}", IntToWStr(e->Info().vHeight)},
                          {L"{VideoAspectRatio}", OrNA(e->Info().vAspectRatio)},
                          {L"{VideoFPS}", OrNA(e->Info().vFrameRate)},
                          {L"{VIDEOBITRATE}", FirstOf(e->Info().vBitRate, e->Info().FileOverallBtr)},
                          {L"{VIDEOBITRATEMODE}", FirstOf(e->Info().vBitRateMd, e->Info().FileOverallBtrMd)},
                      });
  }

  SettleBlock(text, hasAudio, L"{IFHASAUDIO}", L"{/IFHASAUDIO}");
  if (hasAudio) {
    const RAudioStream& a = e->Info().AStreams[chosen];
    // {AUDIOSTREAM} shows the engine's own index plus 1 and not the chosen one, or 0 while no file
    // is loaded. The stream count comes from the entry.
    ReplaceEach(text, {
                          {L"{AUDIOFORMAT}", OrNA(a.aFormat)},
                          {L"{AUDIOFORMATINFO}", OrNA(a.aFormatInfo)},
                          {L"{AUDIOFORMATPROFILE}", OrNA(a.aFormatProfile)},
                          {L"{AUDIOMUXINGMODE}", OrNA(a.aMuxingMode)},
                          {L"{AUDIODURATION}", OrNA(a.aPlayTime)},
                          {L"{AUDIOBITRATE}", OrNA(a.aBitRate)},
                          {L"{AUDIOBITRATEMODE}", OrNA(a.aBitRateMode)},
                          {L"{AUDIOSAMPLERATE}", OrNA(a.aSampleRate)},
                          {L"{AUDIOCHANNELS}", OrNA(a.aChannels)},
                          {L"{AUDIOCHANNELSPOS}", OrNA(a.aChannelsPos)},
                          {L"{AUDIOLANGUAGE}", OrNA(a.aLanguage)},
                          {L"{AUDIOSTREAM}", sample             ? L"1"
                                             : live.FileLoaded ? IntToWStr(live.AudioStreamIndex + 1)
                                                               : L"0"},
                          {L"{AUDIOSTREAMSCOUNT}", IntToWStr(e->AudioCount)},
                      });
  }
  return text;
}

std::unique_ptr<TPlayEntry> FillSampleInfo() {
  auto e = std::make_unique<TPlayEntry>();
  e->IsURL = false;
  // Keeps ExpandInfoTemplate from calling the retrieval callback for this made-up file.
  e->InfoAlreadyFilled = true;
  e->PathFileName = L"C:\\bla\\movie.avi";
  e->FileName = L"movie";
  // Not 0, so the size is not looked up on disk. It is shown as 340.28 MB.
  e->FileSize = 356806971;
  e->Duration = 1364949;
  e->EditInfo().FilePlaytime = L"1h 34min";
  e->EditInfo().FileOverallBtr = L"1000";
  e->EditInfo().FileOverallBtrMd = L"VBR";
  e->EditInfo().FileOverallBtrMn = L"500";
  e->EditInfo().FileOverallBtrNm = L"670";
  e->EditInfo().FileOverallBtrMx = L"1500";
  e->FileFormat = L"avi";
  e->VideoCount = 1;
  // Just one stream is added below, so a preview shows stream "1/2" with the details of the first.
  e->AudioCount = 2;
  e->HasVideo = e->HasAudio = e->HasSubs = true;
  e->LangsCount = 2;
  e->Title = L"Title";
  e->Artist = L"Artist";
  e->EditInfo().vPlayTime = L"00:01:10";
  e->EditInfo().vFormat = L"AVC";
  e->EditInfo().vFormatInfo = L"AVC Info";
  e->EditInfo().vFormatProfile = L"Main@L4.1";
  e->EditInfo().vCodecID = L"V_MPEG4/ISO/AVC";
  e->EditInfo().vDur = 1364949;
  e->EditInfo().vWidth = 1024;
  e->EditInfo().vHeight = 520;
  e->EditInfo().vAspectRatio = L"16:9";
  e->EditInfo().vFrameRate = L"23.976 fps";
  e->EditInfo().vBitRate = L"1000";
  e->EditInfo().vBitRateMd = L"VBR";
  RAudioStream a;
  a.aTitle = L"Audio title";
  a.aDur = 1364949;
  a.aPlayTime = L"1h 34min";
  a.aFormat = L"AAC";
  a.aFormatInfo = L"AAC Info";
  a.aFormatProfile = L"AAC Profile";
  a.aBitRate = L"1000";
  a.aBitRateMode = L"CBR";
  a.aSampleRate = L"48.0 KHz";
  a.aChannels = L"2";
  a.aChannelsPos = L"L R";
  a.aLanguage = L"Russian";
  a.aCodecID = L"A_AAC";
  e->EditInfo().AStreams.push_back(std::move(a));
  return e;
}

}  // namespace kq
