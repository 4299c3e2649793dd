/*
 * Holds the fixed decoder and splitter rows and the rules that keep each header's box in step with
 * its members. The check states live in vectors owned by the caller, indexed like these tables; a
 * click handler first changes the row's own state and then passes the vector here, where a header
 * spreads its state and the headers are worked out again. CodecDigest turns the whole set of
 * switches into a string, so two sets can be compared with one string comparison.
 */
#include "settings/DecoderSwitches.h"

#include <iterator>

namespace kq {

namespace {

// Positions carry meaning: kAudioHeaderRow is the index of the audio header, AnyHardwareDecoder
// names the DXVA rows by number, and the digest follows this order. Adding or moving a row means
// changing those numbers too.
const TCodecRow kDecoders[] = {
    {L"-------- Video --------", nullptr},
    {L"HEVC/H265 (Software, CPU)", L"Codecs.Video.H265"},
    {L"AVC/H264 (Hardware, DXVA)", L"Codecs.Video.H264DXVA"},
    {L"AVC/H264 (Software, CPU)", L"Codecs.Video.H264"},
    {L"MPEG-2 (Hardware, DXVA)", L"Codecs.Video.MPEG2DXVA"},
    {L"MPEG-2 (Software, CPU)", L"Codecs.Video.MPEG2"},
    {L"VC-1 (Hardware, DXVA)", L"Codecs.Video.VC1DXVA"},
    {L"VC-1 (Software, CPU)", L"Codecs.Video.VC1"},
    {L"WMV-3 (Hardware, DXVA)", L"Codecs.Video.WMV3DXVA"},
    {L"WMV 1/2/3 (Software, CPU)", L"Codecs.Video.WMV"},
    {L"DivX", L"Codecs.Video.DIVX"},
    {L"XviD", L"Codecs.Video.XVID"},
    {L"FLV 1/4", L"Codecs.Video.FLV4"},
    {L"MS MPEG-4, AMV Video, Indeo", L"Codecs.Video.MSMPEG4AMVIND"},
    {L"MPEG-1 Video", L"Codecs.Video.MPEG1"},
    {L"Real Video", L"Codecs.Video.RV"},
    {L"VP 3/5/6", L"Codecs.Video.VP356"},
    {L"VP 7/8/9", L"Codecs.Video.VP8"},
    {L"Theora", L"Codecs.Video.Theora"},
    {L"H263, SVQ 1/3", L"Codecs.Video.H263SVQ"},
    {L"DV/DVHD/DVCPRO 25/50/100", L"Codecs.Video.DV"},
    {L"Screen Recorders (CSCD, TSCC, QT RLE, Fraps)", L"Codecs.Video.SCRREC"},
    {L"Lossless (Lagarith, FFV1, HuffYUV)", L"Codecs.Video.LOSSLESS"},
    {L"Others (UtVid, Dirac, ProRes, PNG, CLLC, MJPEG, ...)", L"Codecs.Video.OTHERS"},
    {L"Uncompressed (v210, v410, Y800, I420, ...)", L"Codecs.Video.QTUNCOMP"},
    {L"-------- Audio --------", nullptr},
    {L"AAC", L"Codecs.Audio.AAC"},
    {L"AC3", L"Codecs.Audio.AC3"},
    {L"ALAC", L"Codecs.Audio.ALAC"},
    {L"AMR", L"Codecs.Audio.AMR"},
    {L"DTS", L"Codecs.Audio.DTS"},
    {L"FLAC", L"Codecs.Audio.FLAC"},
    {L"LPCM", L"Codecs.Audio.LPCM"},
    {L"MPEG-1/2/3 AUDIO", L"Codecs.Audio.MPA"},
    {L"NELLYMOSER", L"Codecs.Audio.NELLY"},
    {L"PS2 AUDIO (PCM/ADPCM)", L"Codecs.Audio.PS2AUD"},
    {L"PCM/IMA4/ADPCM", L"Codecs.Audio.PCM"},
    {L"Real Audio", L"Codecs.Audio.RA"},
    {L"Vorbis", L"Codecs.Audio.VORBIS"},
    {L"QDM2", L"Codecs.Audio.QDM2"},
    {L"ALS", L"Codecs.Audio.ALS"},
    {L"WavPack", L"Codecs.Audio.WV"},
    {L"MusePack (MPC)", L"Codecs.Audio.MPC"},
    {L"Monkey Audio (APE)", L"Codecs.Audio.APE"},
    {L"TrueSpeech", L"Codecs.Audio.DSP_TS"},
    {L"Windows Media Audio Pro", L"Codecs.Audio.WMAPRO"},
    {L"Windows Media Audio Lossless", L"Codecs.Audio.WMALOSS"},
    {L"Windows Media Audio v1/v2", L"Codecs.Audio.WMA12"},
    {L"Windows Media Audio Voice", L"Codecs.Audio.WMAVOICE"},
    {L"Indeo Audio", L"Codecs.Audio.IAC"},
    {L"TAK", L"Codecs.Audio.TAK"},
};

// One group under a single header, so row 0 covers everything from row 1 to the end.
const TCodecRow kSplitters[] = {
    {L"------- Splitters -------", nullptr},
    {L"AVI", L"Codecs.Splitters.AVI"},
    {L"CDDA (AUDIO CD)", L"Codecs.Splitters.CDDA"},
    {L"CDXA (VCD/SVCD/XCD)", L"Codecs.Splitters.CDXA"},
    {L"DTS/AC3", L"Codecs.Splitters.DTSAC3"},
    {L"DVD Video Title Set", L"Codecs.Splitters.VTS"},
    {L"FLAC", L"Codecs.Splitters.FLAC"},
    {L"FLV", L"Codecs.Splitters.FLV"},
    {L"Matroska (MKV)", L"Codecs.Splitters.MATROSKA"},
    {L"MP4/MOV", L"Codecs.Splitters.MP4"},
    {L"MPEG AUDIO", L"Codecs.Splitters.MPA"},
    {L"MPEG PS/TS/PVA", L"Codecs.Splitters.MPEG"},
    {L"OGG", L"Codecs.Splitters.OGG"},
    {L"REALMEDIA", L"Codecs.Splitters.REALMEDIA"},
    {L"SHOUTCAST", L"Codecs.Splitters.SHOUTCAST"},
    {L"MusePack", L"Codecs.Splitters.MPAC"},
    {L"HTTP/UDP Reader", L"Codecs.Splitters.UDP"},
    {L"TTA/APE/WAV/WAV64/WavPack, ...", L"Codecs.Splitters.TAK"},
    {L"RAW Streams (MPEG 1/2, H264, VC-1)", L"Codecs.Splitters.RAW"},
};

// The last member rows, inclusive: 24 for video, 50 for audio and 18 for the splitters. The video
// end follows from the audio header, the other two from the table sizes.
constexpr int kVideoLast = kAudioHeaderRow - 1;
constexpr int kAudioLast = static_cast<int>(std::size(kDecoders)) - 1;
constexpr int kSplitLast = static_cast<int>(std::size(kSplitters)) - 1;

// Both ends are included and the end is cut to the vector's size; first must not be negative. The
// value is taken by copy, so a caller can pass an element of the same vector.
void SetRange(std::vector<TRowCheck>& rows, int first, int last, TRowCheck v) {
  for (int i = first; i <= last && i < static_cast<int>(rows.size()); ++i) rows[static_cast<size_t>(i)] = v;
}

}  // namespace

// The spans point into static tables, so they stay valid for the whole run of the program.
std::span<const TCodecRow> DecoderRows() { return kDecoders; }
std::span<const TCodecRow> SplitterRows() { return kSplitters; }

// Counts the rows really visited, so a range reaching past the end is judged by the part that
// exists. With 23 of 24 on the result is Grayed. A Grayed row inside the range does not count as
// on.
TRowCheck GroupState(std::span<const TRowCheck> rows, int first, int last) {
  int on = 0, n = 0;
  for (int i = first; i <= last && i < static_cast<int>(rows.size()); ++i, ++n)
    if (rows[static_cast<size_t>(i)] == TRowCheck::On) ++on;
  // Tested before the comparison with n: for an empty range both counts are 0, and the answer has
  // to be Off, not On.
  if (on == 0) return TRowCheck::Off;
  return on == n ? TRowCheck::On : TRowCheck::Grayed;
}

void SettleDecoderHeaders(std::vector<TRowCheck>& rows) {
  // A vector that does not match the table, such as one not filled yet, is left untouched; this
  // also keeps the fixed indices below in range.
  if (rows.size() != std::size(kDecoders)) return;
  rows[0] = GroupState(rows, 1, kVideoLast);
  rows[kAudioHeaderRow] = GroupState(rows, kAudioHeaderRow + 1, kAudioLast);
}

void SettleSplitterHeaders(std::vector<TRowCheck>& rows) {
  if (rows.size() != std::size(kSplitters)) return;
  rows[0] = GroupState(rows, 1, kSplitLast);
}

// The caller has already stored the row's new state. For a header that state must be On or Off: a
// Grayed one would be copied to the members, and the header would then come out Off.
void ClickDecoderRow(std::vector<TRowCheck>& rows, int row) {
  if (rows.size() != std::size(kDecoders) || row < 0 || row > kAudioLast) return;
  if (row == 0) SetRange(rows, 1, kVideoLast, rows[0]);
  else if (row == kAudioHeaderRow) SetRange(rows, kAudioHeaderRow + 1, kAudioLast, rows[kAudioHeaderRow]);
  // Runs for member rows and headers alike. After a header click it confirms the state just
  // spread; after a member click it may turn the header Grayed.
  SettleDecoderHeaders(rows);
}

void ClickSplitterRow(std::vector<TRowCheck>& rows, int row) {
  if (rows.size() != std::size(kSplitters) || row < 0 || row > kSplitLast) return;
  if (row == 0) SetRange(rows, 1, kSplitLast, rows[0]);
  SettleSplitterHeaders(rows);
}

bool AnyHardwareDecoder(std::span<const TRowCheck> decoders) {
  // The DXVA rows of kDecoders: H264, MPEG-2, VC-1 and WMV-3.
  for (size_t row : {2u, 4u, 6u, 8u})
    if (row < decoders.size() && decoders[row] == TRowCheck::On) return true;
  return false;
}

// With every row on and the other fields at their defaults, this gives 51 + 19 = 70 ones followed
// by "1000". The index is the one part that can take more than one character, and it comes after
// the fixed-length rows.
std::wstring CodecDigest(const TCodecSwitches& s) {
  std::wstring d;
  for (TRowCheck r : s.Decoders) d += r == TRowCheck::On ? L'1' : L'0';
  for (TRowCheck r : s.Splitters) d += r == TRowCheck::On ? L'1' : L'0';
  d += std::to_wstring(s.DxvaCheck);
  for (bool b : {s.DisableDxvaSD, s.FastOpen, s.TobrinRender}) d += b ? L'1' : L'0';
  return d;
}

}  // namespace kq
