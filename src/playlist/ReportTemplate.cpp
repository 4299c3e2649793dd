/*
 * Expands one report section for one entry by replacing placeholders in a template with the
 * entry's values. The section kind selects which placeholders are known; others stay in the text.
 * Media information is retrieved first if needed, then single-valued sections go through one list
 * of replacements, while audio and subtitle sections repeat the template for each stream.
 * Expansion can change the entry, through the retrieval callback or a size read from disk, and the
 * entry section also adds to the caller's totals.
 */
#include "playlist/ReportTemplate.h"

#include <filesystem>
#include <utility>

#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "platform/PathText.h"
#include "playlist/PlayListText.h"

namespace kq {

namespace {

using Pairs = std::initializer_list<std::pair<std::wstring_view, std::wstring>>;

// The substitute is chosen before escaping, so an empty value gives "N/A" and a filled one gives
// its escaped text.
std::wstring OrNA(const std::wstring& v) { return v.empty() ? L"N/A" : HtmlEscape(v); }

// Each replacement runs over the result of the previous ones, so a raw "%Size%" inside a title
// would be replaced by a later pair. Escaped values avoid this because they contain
// "&#37;Size&#37;" instead. The closing percent sign belongs to the name, so "%AudioFormat%" does
// not match the start of "%AudioFormatInfo%".
std::wstring ReplaceEach(std::wstring text, Pairs pairs) {
  for (const auto& [name, value] : pairs) text = ReplaceAllNoCaseAscii(text, name, value);
  return text;
}

// Takes milliseconds: 3723400 gives "1:02:03", with the remaining 400 ms not shown.
std::wstring Time(int64_t ms) { return TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, ms); }

std::wstring AudioSection(std::wstring_view templ, const RAudioStream& a, size_t number) {
  return ReplaceEach(std::wstring(templ), {
                                              {L"%AudioID%", IntToWStr(static_cast<int64_t>(number))},
                                              {L"%AudioFormat%", OrNA(a.aFormat)},
                                              {L"%AudioFormatInfo%", OrNA(a.aFormatInfo)},
                                              {L"%AudioFormatProfile%", OrNA(a.aFormatProfile)},
                                              {L"%AudioMuxingMode%", OrNA(a.aMuxingMode)},
                                              {L"%AudioBitRate%", OrNA(a.aBitRate)},
                                              {L"%AudioBitRateMode%", OrNA(a.aBitRateMode)},
                                              {L"%AudioPlayTime%", OrNA(a.aPlayTime)},
                                              {L"%AudioChannels%", OrNA(a.aChannels)},
                                              {L"%AudioChannelsPos%", OrNA(a.aChannelsPos)},
                                              {L"%AudioSampleRate%", OrNA(a.aSampleRate)},
                                              {L"%AudioStreamSize%", OrNA(a.aStreamSizeStr)},
                                              {L"%AudioLanguage%", OrNA(a.aLanguage)},
                                              {L"%AudioEncodedBy%", OrNA(a.aEncodedBy)},
                                          });
}

std::wstring SubsSection(std::wstring_view templ, const RLanguageStream& s, size_t number) {
  return ReplaceEach(std::wstring(templ), {
                                              {L"%SubsID%", IntToWStr(static_cast<int64_t>(number))},
                                              {L"%SubsLang%", OrNA(s.sLang)},
                                              {L"%SubsTitle%", OrNA(s.sTitle)},
                                          });
}

// One copy of the section per stream, "<br>" between the copies.
template <typename Stream, typename Expand>
std::wstring PerStream(std::wstring_view templ, int32_t count, const std::vector<Stream>& streams, Expand expand) {
  // A count without streams cannot be shown: treated as no streams.
  if (count == 0 || streams.empty()) return L"none";
  // The count only matters when it is zero; the loop follows the stream list. A count of 3 with
  // two streams gives two copies.
  std::wstring out;
  for (size_t i = 0; i < streams.size(); ++i) {
    if (i) out += L"<br>";
    // Numbers shown in the report start at 1, while the vector starts at 0.
    out += expand(templ, streams[i], i + 1);
  }
  return out;
}

}  // namespace

// Works in a single pass over the input, so the "&" of an inserted reference is not escaped again:
// "a&b" becomes "a&amp;b", not "a&amp;amp;b".
std::wstring HtmlEscape(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      case L'\'': out += L"&#39;"; break;
      case L'%': out += L"&#37;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

bool ReadEntryFileSize(TPlayEntry& entry) {
  std::error_code ec;
  // The error_code overload reports a missing or unreadable file through ec instead of throwing.
  // The returned size is meaningful only after ec has been checked.
  const auto size = std::filesystem::file_size(FsPath(entry.PathFileName), ec);
  if (ec) return false;
  entry.FileSize = static_cast<int64_t>(size);
  return true;
}

std::wstring ExpandReportTemplate(std::wstring_view templ, TPlayEntry* entry, int32_t kind, TReportTotals& totals,
                                  const TRetrieveInfo& retrieveInfo) {
  // Without an entry the result is empty and the totals stay unchanged.
  if (!entry) return {};
  TPlayEntry& e = *entry;
  // This has to precede the switch, whose cases read the duration, counts and streams. The flag is
  // not set here, so a callback that leaves it false is called again for the next section.
  if (!e.InfoAlreadyFilled && retrieveInfo) retrieveInfo(e);
  std::wstring text(templ);
  switch (kind) {
    case rsEntry:
      // Totals grow only in this section, so expanding it twice for one entry counts that entry
      // twice.
      totals.Duration += e.Duration;
      // Zero is taken as "size not known yet". If the read fails, the size stays 0 and adds
      // nothing to the total.
      if (e.FileSize == 0) ReadEntryFileSize(e);
      totals.Size += e.FileSize;
      return ReplaceAllNoCaseAscii(text, L"%FileName%", HtmlEscape(ExtractFileName(e.FileName)));
    case rsDataHeader:
      // Repeated here so that the header can show a size even if the entry section was not
      // expanded before it.
      if (e.FileSize == 0) ReadEntryFileSize(e);
      return ReplaceEach(std::move(text), {
                                              {L"%FullPath%", HtmlEscape(e.PathFileName)},
                                              {L"%FileFormat%", HtmlEscape(e.FileFormat)},
                                              {L"%VideoDuration%", Time(e.Duration)},
                                              {L"%VideoDurationText%", HtmlEscape(e.Info().FilePlaytime)},
                                              {L"%Artist%", OrNA(e.Artist)},
                                              {L"%Title%", OrNA(e.Title)},
                                              {L"%Size%", FormatByteSize(e.FileSize)},
                                          });
    case rsVideo:
      // The word replaces the whole section, including any fixed text in the template.
      if (e.VideoCount == 0) return L"none";
      return ReplaceEach(std::move(text), {
                                              {L"%VideoWidth%", IntToWStr(e.Info().vWidth)},
                                              {L"%VideoHeight%", IntToWStr(e.Info().vHeight)},
                                              {L"%VideoAspectRatio%", OrNA(e.Info().vAspectRatio)},
                                              {L"%VideoFormat%", OrNA(e.Info().vFormat)},
                                              {L"%VideoFormatInfo%", OrNA(e.Info().vFormatInfo)},
                                              {L"%VideoFormatProfile%", OrNA(e.Info().vFormatProfile)},
                                              {L"%VideoBitRate%", OrNA(e.Info().vBitRate)},
                                              {L"%VideoBitRateMode%", OrNA(e.Info().vBitRateMd)},
                                              {L"%VideoFPS%", OrNA(e.Info().vFrameRate)},
                                          });
    case rsAudio:
      // Passes the untouched template, because every stream needs a fresh copy to fill in.
      return PerStream(templ, e.AudioCount, e.Info().AStreams, AudioSection);
    case rsSubs:
      return PerStream(templ, e.LangsCount, e.Info().LStreams, SubsSection);
    // Uses the size already stored in the entry and does not look at the disk, so a size still at
    // 0 is shown as such.
    case rsDataFooter: return ReplaceAllNoCaseAscii(text, L"%Size%", FormatByteSize(e.FileSize));
    // An unknown kind returns the template unchanged.
    default: return text;
  }
}

}  // namespace kq
