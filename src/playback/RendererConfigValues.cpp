/*
 * Turns the preferences into an ordered list of named values, and that list into INI text.
 * BuildRendererConfig walks fixed tables through a Writer, which reads each preference, scales it
 * and clamps it to what 32 bits can hold. The order of the calls is the order of the output, and
 * the registry log lines and the INI text both depend on it. The target changes just one thing,
 * the order of two video decoder entries. SeekPreviewSwitch is separate, so the caller can pass
 * its answer in for either target.
 */
#include "playback/RendererConfigValues.h"

#include <algorithm>
#include <initializer_list>

namespace kq {

namespace {

// Multiplies preferences kept in larger units; Pref applies the factor between two clamps.
constexpr int64_t kMegabyte = 1048576;
constexpr int64_t kSecond = 1000;

// Each name is used twice: CDDA gives the value SRC_CDDA and the preference Codecs.Splitters.CDDA.
// Adding one also changes the splitter count used for the registry log.
const wchar_t* const kSplitters[] = {L"CDDA", L"CDXA",      L"VTS",       L"DTSAC3", L"TAK",
                                     L"MATROSKA", L"SHOUTCAST", L"REALMEDIA", L"AVI", L"OGG",
                                     L"MPEG", L"MPA",       L"MP4",       L"FLV",    L"FLAC",
                                     L"MPAC", L"UDP",       L"RAW"};

// Pairs the name written out with the preference key it is read from, for values whose two names
// follow no common pattern.
struct Named {
  const wchar_t* value;
  const wchar_t* preference;
};

const Named kVideoCodecsHead[] = {
    {L"FFM_H265", L"Codecs.Video.H265"},         {L"TRA_DXVA_H264", L"Codecs.Video.H264DXVA"},
    {L"FFM_H264", L"Codecs.Video.H264"},         {L"TRA_DXVA_VC1", L"Codecs.Video.VC1DXVA"},
    {L"FFM_VC1", L"Codecs.Video.VC1"},           {L"TRA_DXVA_MPEG2", L"Codecs.Video.MPEG2DXVA"},
    {L"TRA_MPEG2", L"Codecs.Video.MPEG2"},       {L"TRA_DXVA_WMV3", L"Codecs.Video.WMV3DXVA"},
    {L"FFM_WMV", L"Codecs.Video.WMV"},           {L"FFM_DIVX", L"Codecs.Video.DIVX"},
    {L"FFM_XVID", L"Codecs.Video.XVID"},         {L"FFM_FLV4", L"Codecs.Video.FLV4"},
    {L"FFM_MSMPEG4AMVIND", L"Codecs.Video.MSMPEG4AMVIND"},
    {L"TRA_MPEG1", L"Codecs.Video.MPEG1"},       {L"TRA_RV", L"Codecs.Video.RV"},
    {L"FFM_VP356", L"Codecs.Video.VP356"},       {L"FFM_VP8", L"Codecs.Video.VP8"},
    {L"FFM_THEORA", L"Codecs.Video.Theora"},     {L"FFM_H263SVQ", L"Codecs.Video.H263SVQ"},
};
// Kept out of the tables around them because their order depends on the target.
const Named kDv = {L"FFM_DV", L"Codecs.Video.DV"};
const Named kScreen = {L"FFM_SCRREC", L"Codecs.Video.SCRREC"};
const Named kVideoCodecsTail[] = {
    {L"FFM_LOSSLESS", L"Codecs.Video.LOSSLESS"},
    {L"FFM_OTHERS", L"Codecs.Video.OTHERS"},
    {L"FFM_QTUNCOMP", L"Codecs.Video.QTUNCOMP"},
};

// As with the splitters, RA gives TRA_RA, read from Codecs.Audio.RA.
const wchar_t* const kAudioCodecs[] = {
    L"RA",   L"MPA",  L"DTS", L"LPCM", L"AC3",    L"AAC",    L"PS2AUD",  L"VORBIS", L"FLAC",
    L"NELLY", L"AMR", L"PCM", L"ALAC", L"QDM2",   L"ALS",    L"WV",      L"MPC",    L"APE",
    L"DSP_TS", L"WMAPRO", L"WMALOSS", L"WMA12", L"IAC", L"WMAVOICE", L"TAK"};

// Values that are the preference itself, in order, after the decoders.
const Named kSystemHead[] = {
    {L"battery_border", L"Core.Battery.Colors.Border"},
    {L"battery_back", L"Core.Battery.Colors.Back"},
    {L"battery_low", L"Core.Battery.Colors.Low"},
    {L"battery_middle", L"Core.Battery.Colors.Middle"},
    {L"battery_hight", L"Core.Battery.Colors.Hight"},
    {L"battery_low_lvl", L"Core.Battery.LowLevel"},
    {L"battery_high_lvl", L"Core.Battery.HighLevel"},
};
// The tables named after a position hold the runs between values that are computed, fixed, or
// text. Moving an entry from one to another moves its line in the INI.
const Named kSystemAfterProc[] = {
    {L"use_wm_asf", L"Codecs.UseWMAsfReader"},
    {L"use_fast_open", L"Codecs.UseFastOpen"},
    {L"LoadExternalAudio", L"Sound.AddSound"},
};
const Named kSystemAfterPreview[] = {
    {L"SC_Conn_TimeOut", L"Codecs.SC_Conn_TimeOut"},
    {L"SC_Read_TimeOut", L"Codecs.SC_Read_TimeOut"},
    {L"UseBassForMusic", L"Codecs.UseBassForMusic"},
};
const Named kSystemAfterSplit[] = {
    {L"KQBB_PreBufSz", L"Radio.Net.KQBB_PrebufSz"},
    {L"KQBB_BufSz", L"Radio.Net.KQBB_BuffSz"},
};
const Named kSystemAfterSoundfont[] = {
    {L"Pitch", L"Video.PitchList"},
    {L"RateCompensation", L"AudioSw.RateCompensation"},
    {L"CacheLen", L"Codecs.CacheLen"},
    {L"MinQueueSize", L"Codecs.MinQueueSize"},
    {L"MaxQueueSize", L"Codecs.MaxQueueSize"},
    {L"MinQueuePackets", L"Codecs.MinQueuePackets"},
    {L"MaxQueuePackets", L"Codecs.MaxQueuePackets"},
    {L"AltNormAttackTime", L"AudioSw.AltNormAttackTime"},
    {L"AltNormReleaseTime", L"AudioSw.AltNormReleaseTime"},
    {L"AltNormMaxAmplif", L"AudioSw.AltNormMaxAmplif"},
};
// The one table for the Video section, which the registry keeps under a key of its own.
const Named kVideo[] = {
    {L"rendType", L"Video.Renderer.Type"},
    {L"evr_auto_qos", L"Video.Renderer.EVR.QoS"},
    {L"dx9_resizer", L"Video.Renderer.Common.Resizer"},
    {L"evr_buffers_count", L"Video.Renderer.EVR.Bufs"},
    {L"sp_buffer_size", L"Subtitles.Texture.BufSz"},
    {L"sp_max_res", L"Subtitles.Texture.MaxRes"},
    {L"sp_animation", L"Subtitles.Texture.Anim"},
};

// A DWORD holds it; a scaled value beyond that range saturates rather than
// wrapping round (a negative preference keeps its sign, as an integer does).
int64_t Fit(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, UINT32_MAX); }

// Collects values in call order. It holds a reference to the preferences, which must outlive it.
class Writer {
 public:
  explicit Writer(const RendererPrefs& prefs) : prefs_(prefs) {}
  // Clamps here as well, so numbers that do not come through Pref also fit.
  void Number(const wchar_t* section, std::wstring name, int64_t value) {
    values_.push_back({section, std::move(name), false, Fit(value), {}});
  }
  void Pref(const wchar_t* section, std::wstring name, std::wstring_view preference,
            int64_t scale = 1) {
    // Clamped before scaling, so the product cannot overflow: at most 4294967295 times 1048576,
    // about 4.5e15, far inside 64 bits. Number then clamps the product.
    const int64_t v = Fit(prefs_.Int(preference));
    Number(section, std::move(name), v * scale);
  }
  // Taking the array by reference keeps its length, so tables can grow without a count to
  // maintain.
  template <size_t N>
  void Prefs(const wchar_t* section, const Named (&table)[N]) {
    for (const Named& n : table) Pref(section, n.value, n.preference);
  }
  // The number stays 0 and is not used, since isText sends both writers to the text.
  void Text(const wchar_t* section, std::wstring name, std::wstring_view preference) {
    values_.push_back({section, std::move(name), true, 0, prefs_.Text(preference)});
  }
  // Moves the list out, so this is the last call on a Writer.
  std::vector<RendererConfigValue> Take() { return std::move(values_); }

 private:
  const RendererPrefs& prefs_;
  std::vector<RendererConfigValue> values_;
};

}  // namespace

bool SeekPreviewSwitch(const RendererPrefs& prefs, bool urlPlaying) {
  // A URL turns the preview off before any preference is read.
  if (urlPlaying) return false;
  const int64_t mode = prefs.Int(L"Mouse.Preview.Enabled");
  // Mode 3 leaves the choice to OnOff: 3 with OnOff 0 is false, 1 with OnOff 0 is true, and -1 is
  // false.
  return mode == 3 ? prefs.Int(L"Mouse.Preview.OnOff") != 0 : mode > 0;
}

std::vector<RendererConfigValue> BuildRendererConfig(const RendererPrefs& prefs, bool allowPreview,
                                                     ConfigTarget target) {
  constexpr const wchar_t* kSystem = L"System";
  Writer w(prefs);
  for (const wchar_t* n : kSplitters)
    w.Pref(kSystem, std::wstring(L"SRC_") + n, std::wstring(L"Codecs.Splitters.") + n);
  w.Prefs(kSystem, kVideoCodecsHead);
  // The registry gets FFM_DV before FFM_SCRREC, the INI the other way round. Both orders fill the
  // same two places, so the count of video decoders stays the same.
  const Named& first = target == ConfigTarget::kRegistry ? kDv : kScreen;
  const Named& second = target == ConfigTarget::kRegistry ? kScreen : kDv;
  w.Pref(kSystem, first.value, first.preference);
  w.Pref(kSystem, second.value, second.preference);
  w.Prefs(kSystem, kVideoCodecsTail);
  for (const wchar_t* n : kAudioCodecs)
    w.Pref(kSystem, std::wstring(L"TRA_") + n, std::wstring(L"Codecs.Audio.") + n);
  w.Prefs(kSystem, kSystemHead);
  // Inverted: preference 0 writes 1, and any other number writes 0.
  w.Number(kSystem, L"video_proc_enabled", prefs.Int(L"Video.BCS.DXVA") == 0 ? 1 : 0);
  w.Prefs(kSystem, kSystemAfterProc);
  w.Number(kSystem, L"AllowPreview", allowPreview ? 1 : 0);
  w.Prefs(kSystem, kSystemAfterPreview);
  // Fixed at 0; no preference is read for it.
  w.Number(kSystem, L"KQBB_SplitStream", 0);
  w.Prefs(kSystem, kSystemAfterSplit);
  w.Text(kSystem, L"KQBB_MidiSfPath", L"Sound.MidiSoundfontsPath");
  w.Prefs(kSystem, kSystemAfterSoundfont);
  // 16 becomes 16777216, while 5000 would pass the 32-bit limit and is written as 4294967295.
  w.Pref(kSystem, L"UDP_MaxStoreSizeInMemory", L"Codecs.UDP_MaxStoreSizeInMemory", kMegabyte);
  // A preference of 2 is written as 2000.
  w.Pref(kSystem, L"UDP_MinSecBeforePlay", L"Codecs.UDP_MinSecBeforePlay", kSecond);
  // Uses the same factor as the store size: 3 is written as 3145728.
  w.Pref(kSystem, L"MKV_MaxFailedCount", L"Codecs.MKV_MaxReadFailCount", kMegabyte);
  w.Pref(kSystem, L"useTobrinRender", L"Codecs.UseTobrinRender");
  w.Pref(kSystem, L"show_cover", L"FrontEnd.ShowCover");
  w.Prefs(L"Video", kVideo);
  return w.Take();
}

// Expects the values in their final order and groups them by section without sorting. A section
// header is written even if no value belongs to it.
std::wstring RendererIniText(const std::vector<RendererConfigValue>& values) {
  std::wstring text;
  for (const wchar_t* section : {L"System", L"Video"}) {
    text += std::wstring(L"[") + section + L"]\r\n";
    // Goes through the whole list once per section, so values of the two sections may be mixed;
    // one with another section name is left out.
    for (const RendererConfigValue& v : values)
      if (v.section == section)
        text += v.name + L"=" + (v.isText ? v.text : std::to_wstring(v.number)) + L"\r\n";
  }
  return text;
}

}  // namespace kq
