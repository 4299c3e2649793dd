/*
 * Builds the multi-line information text for one playlist entry. FormatFileInfo writes the file
 * facts first, then passes the same InfoText to the tag, video and stream sections, so the order
 * of calls is the order of the text. Labels come from the language file, and most facts are left
 * out when empty. The size helpers format the byte count both scaled and in full.
 */
#include "playback/FileInfoText.h"

#include <string_view>

#include "core/LanguageManager.h"
#include "platform/Format.h"
#include "platform/TextCase.h"
#include "playlist/ReportTemplate.h"  // ReadEntryFileSize

namespace kq {

namespace {

// Collects the text line by line, each ended with CR LF. Line is for optional facts, Always for
// those whose label must appear even with an empty value, and Raw for lines whose text is already
// complete.
class InfoText {
 public:
  // "label: value" with a fixed label; nothing for an empty value.
  void Line(std::wstring_view labelKey, const std::wstring& value) {
    if (!value.empty()) Always(labelKey, value);
  }
  void Always(std::wstring_view labelKey, const std::wstring& value) {
    text_ += LangStr(labelKey) + L": " + value + L"\r\n";
  }
  void Raw(const std::wstring& line) { text_ += line + L"\r\n"; }
  void Empty() { text_ += L"\r\n"; }
  // An empty line and the stream header of a group.
  void Group(const std::wstring& kind) {
    Empty();
    Always(L"Info.Stream", kind);
  }
  // Moves the text out, so it has to be the last call on the object.
  std::wstring Take() { return std::move(text_); }

 private:
  std::wstring text_;
};

// Artist and title come first, then parts and tracks, radio data and album data, each under its
// own condition.
void Tags(InfoText& t, const TPlayEntry& e) {
  t.Line(L"Info.Artist", e.Artist);
  // For a radio entry the title is labelled as what is playing now.
  t.Line(e.HasRadioInfo ? L"Forms.AddRadio.sgResults.Playing" : L"Info.Title", e.Title);
  const std::wstring_view partKeys[] = {L"Info.PartName",  L"Info.PartPos",  L"Info.PartTotal",
                                        L"Info.TrackName", L"Info.TrackPos", L"Info.TrackTotal"};
  // Runs parallel to partKeys: index i must mean the same fact in both, and the loop bound of 6
  // must follow a change in length. The pointers refer to the entry's own fields.
  const TSparseText* partValues[] = {&e.Info().Part_Name, &e.Info().Part_Pos,      &e.Info().Part_Total,
                                     &e.Info().TrackName, &e.Info().TrackName_Pos, &e.Info().TrackName_Total};
  // Checked beforehand so that the separating empty line does not appear without a fact below it.
  bool anyPart = false;
  for (const auto* v : partValues) anyPart = anyPart || !v->empty();
  if (anyPart) {
    t.Empty();
    for (size_t i = 0; i < 6; ++i) t.Line(partKeys[i], *partValues[i]);
  }
  if (e.HasRadioInfo) {
    t.Group(LangStr(L"Info.TypeRadio"));
    t.Line(L"Info.icyName", e.Info().icyName);
    // Skipped when it repeats the station name, ignoring case.
    if (!SameText(e.Info().icyDesc, e.Info().icyName)) t.Line(L"Info.icyDesc", e.Info().icyDesc);
    t.Line(L"Info.icyGenre", e.Info().icyGenre);
    t.Line(L"Info.icyBitrate", e.Info().icyBitrate);
    t.Line(L"Info.icyUrl", e.Info().icyUrl);
    t.Line(L"Info.icyAudioInfo", e.Info().icyAudioInfo);
    // Tested here because the added brackets would make the value non-empty, and Line could no
    // longer suppress it.
    if (!e.Info().icyContentType.empty()) {
      t.Always(L"Info.icyContentType", e.Info().icyContentType + L" (" + UpperCase(e.Info().icyStreamKind) + L")");
    }
    t.Line(L"Info.icyServer", e.Info().icyServer);
  }
  if (e.HasAlbumInfo) {
    t.Group(LangStr(L"Info.TypeAlbumInfo"));
    t.Line(L"Info.Album", e.Info().Album);
    t.Line(L"Info.AlbumPerf", e.Info().Album_Performer);
    t.Line(L"Info.Desc", e.Info().Desc);
    t.Line(L"Info.Genre", e.Info().Genre);
    t.Line(L"Info.Composer", e.Info().Composer);
    t.Line(L"Info.Comments", e.Info().Comments);
    t.Line(L"Info.Copyright", e.Info().CopyRight);
    t.Line(L"Info.RecDate", e.Info().RecordDate);
    t.Line(L"Info.RelDate", e.Info().ReleaseDate);
  }
}

// Writes nothing unless the entry is marked as having video. The size line goes through Raw and
// therefore appears even when both dimensions are 0.
void Video(InfoText& t, const TPlayEntry& e) {
  if (!e.HasVideo) return;
  t.Group(LangStr(L"Info.TypeVideo"));
  t.Line(L"Info.Duration", e.Info().vPlayTime);
  t.Line(L"Info.Codec", e.Info().vFormat);
  t.Line(L"Info.vCodecInfo", e.Info().vFormatInfo);
  t.Line(L"Info.vCodecProfile", e.Info().vFormatProfile);
  t.Line(L"Info.vCodecID", e.Info().vCodecID);
  t.Line(L"Info.vCodecVersion", e.Info().vCodecIDVersion);
  t.Line(L"Info.vCodecSetCABAC", e.Info().vFormatCabac);
  t.Line(L"Info.vCodecSetRefs", e.Info().vFormatReframes);
  t.Raw(LangStr(L"Info.VideoSize") +
        Format(L": %d x %d (%s)", e.Info().vWidth, e.Info().vHeight, e.Info().vAspectRatio.str()));
  t.Line(L"Info.FrameRate", e.Info().vFrameRate);
  t.Line(L"Info.FrameRateMode", e.Info().vFrameRateMode);
  t.Line(L"Info.StreamSize", e.Info().vStreamSize);
  t.Line(L"Info.BitRate", e.Info().vBitRate);
  t.Line(L"Info.BitRateMx", e.Info().vBitRateMx);
  t.Line(L"Info.BitRateMd", e.Info().vBitRateMd);
  t.Line(L"Info.CompressMode", e.Info().vCompMode);
  t.Line(L"Info.Standard", e.Info().vStandard);
  t.Line(L"Info.WritingLibrary", e.Info().vWritingLibrary);
  t.Line(L"Info.vColorSpace", e.Info().vColorSpace);
  t.Line(L"Info.vScantype", e.Info().vScantype);
  t.Line(L"Info.vChroma", e.Info().vChroma);
  t.Line(L"Info.vBitDepth", e.Info().vBitDepth);
  t.Line(L"Info.EncodingSettings", e.Info().vEncodingSettings);
  // The stream's own title is shown just when it differs from the entry title, which Tags has
  // already written.
  if (e.Info().vTitle != e.Title) t.Line(L"Info.Title", e.Info().vTitle);
}

// Audio and text streams are numbered separately, each from 1, and each gets its own group.
void Streams(InfoText& t, const TPlayEntry& e) {
  int n = 0;
  for (const auto& a : e.Info().AStreams) {
    t.Group(LangStr(L"Info.TypeAudio") + L" #" + std::to_wstring(++n));
    t.Line(L"Info.Subs.Lang", a.aLanguage);
    t.Line(L"Info.Title", a.aTitle);
    t.Line(L"Info.Duration", a.aPlayTime);
    t.Line(L"Info.Codec", a.aFormat);
    t.Line(L"Info.vCodecInfo", a.aFormatInfo);
    t.Line(L"Info.vCodecProfile", a.aFormatProfile);
    t.Line(L"Info.MuxingMode", a.aMuxingMode);
    t.Line(L"Info.vCodecID", a.aCodecID);
    t.Line(L"Info.SampleRate", a.aSampleRate);
    t.Line(L"Info.Channels", a.aChannels);
    t.Line(L"Info.Bitrate", a.aBitRate);
    t.Line(L"Info.BitrateMd", a.aBitRateMode);
    t.Line(L"Info.StreamSize", a.aStreamSizeStr);
    t.Line(L"Info.vBitDepth", a.aBitDepth);
    t.Line(L"Info.CompressMode", a.aCompMode);
    t.Line(L"Info.EncodeBy", a.aEncodedBy);
    t.Line(L"Info.EncodeSettings", a.aEncodedSetts);
  }
  n = 0;
  for (const auto& s : e.Info().LStreams) {
    ++n;  // streams without facts are skipped but counted
    // Skipping after the count keeps the numbers equal to the stream positions: if the second of
    // three has no facts, the headers read #1 and #3. The codec description alone does not make a
    // stream worth showing.
    if (s.sLang.empty() && s.sFormat.empty() && s.sTitle.empty()) continue;
    t.Group(LangStr(L"Info.TypeText") + L" #" + std::to_wstring(n));
    t.Line(L"Info.Subs.Lang", s.sLang);
    t.Line(L"Info.Subs.sFormat", s.sFormat);
    t.Line(L"Info.Subs.sFormatInfo", s.sCodecInfo);
    t.Line(L"Info.Subs.sTitle", s.sTitle);
  }
}

}  // namespace

// Units are steps of 1024 and the largest one reached is used: 1536 gives 1.50 KB, 1048576 gives
// 1.00 MB, and 1023 stays a plain byte count. Zero and negative values also take the last branch.
std::wstring FormatSizeText(int64_t bytes) {
  const double b = static_cast<double>(bytes);
  if (b >= 1073741824.0) return Format(L"%.2f GB", b / 1073741824.0);
  if (b >= 1048576.0) return Format(L"%.2f MB", b / 1048576.0);
  if (b >= 1024.0) return Format(L"%.2f KB", b / 1024.0);
  return std::to_wstring(bytes) + L" Byte(s)";
}

// The count passes through a double, which is exact up to 2^53.
std::wstring FormatGroupedNumber(int64_t count) { return Format(L"%.0n", static_cast<double>(count)); }

// The entry is not const because ReadEntryFileSize takes it while the text is being built. Format,
// size and chapter lines are left out for URLs.
std::wstring FormatFileInfo(TPlayEntry& e) {
  InfoText t;
  t.Always(L"Info.Location", e.PathFileName);
  t.Always(L"Info.FileName", e.FileName);
  if (!e.IsURL) {
    t.Always(L"Info.FileFormat",
             e.Info().FileFormatDesc.empty() ? e.FileFormat : e.FileFormat + L" (" + e.Info().FileFormatDesc + L")");
    if (e.FileSize > 0) {
      // Must come before the size line, which reads FileSize again after this call.
      ReadEntryFileSize(e);
      t.Always(L"Info.FileSize",
               FormatSizeText(e.FileSize) + L" (" + FormatGroupedNumber(e.FileSize) + L" bytes)");
    } else {
      // Reached for zero and for negative sizes, both shown as 0.
      t.Raw(LangStr(L"Info.FileSize") + L": 0");
    }
  }
  t.Line(L"Info.Duration", e.Info().FilePlaytime);
  // Always present for files, as a yes or no answer rather than an optional fact.
  if (!e.IsURL) t.Always(L"Info.ChaptersNav", LangStr(e.HasMenu ? L"Info.Yep" : L"Info.Nope"));
  t.Line(L"Info.FIleOveralLBtr", e.Info().FileOverallBtr);
  t.Line(L"Info.FileOverallBtrMin", e.Info().FileOverallBtrMn);
  t.Line(L"Info.FileOverallBtrNom", e.Info().FileOverallBtrNm);
  t.Line(L"Info.FileOverallBtrMax", e.Info().FileOverallBtrMx);
  t.Line(L"Info.FileOverallBtrMode", e.Info().FileOverallBtrMd);
  t.Line(L"Info.FileEncDate", e.Info().FileEncDate);
  t.Line(L"Info.FileEncApp", e.Info().FileEncApp);
  t.Line(L"Info.FileEncLib", e.Info().FileEncLib);
  t.Line(L"Info.FileEncAuthor", e.Info().FileEncAuthor);
  t.Line(L"Info.FileModel", e.Info().FileModel);
  // The cover line is written in both cases; its details follow just when there is a cover.
  if (e.HasCover) {
    t.Always(L"Info.Cover", LangStr(L"Info.Cover.Available"));
    t.Line(L"Info.Cover.Mime", e.Info().CoverMime);
    t.Line(L"Info.Cover.Type", e.Info().CoverType);
    t.Line(L"Info.Cover.Desc", e.Info().CoverDesc);
    t.Line(L"Info.Cover.Data", e.Info().CoverData);
  } else {
    t.Always(L"Info.Cover", LangStr(L"Info.Cover.Unavailable"));
  }
  // Separates the file facts from the tags. Each later group adds its own empty line, so two
  // appear in a row when the entry has no artist, title or part facts.
  t.Empty();
  Tags(t, e);
  Video(t, e);
  Streams(t, e);
  return t.Take();
}

}  // namespace kq
