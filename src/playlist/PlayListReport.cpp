/*
 * Builds a report by cutting a template into head, entry block and foot, expanding the block for
 * the playlist entries that are usable local files, and writing the joined text in the template's
 * encoding. SaveReport drives this; ExpandEntry makes one row, filling the entry's own names first
 * and then the marked sections inside the block. The caller's context goes along with the
 * expansions, which add the entry's duration and size to its totals. That is why the foot is
 * filled only after the last row, and why the totals must be zero beforehand if they are to cover
 * this report alone.
 */
#include "playlist/PlayListReport.h"

#include <algorithm>
#include <string_view>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace kq {

namespace {

struct SectionMarkers {
  int32_t kind;
  std::wstring_view start, end;
};

// ExpandEntry looks for each pair from the start of the row, so the order here need not match the
// order of the sections in a template.
constexpr SectionMarkers kSections[] = {
    {rsDataHeader, L"%DataHeaderStart%", L"%DataHeaderEnd%"},
    {rsVideo, L"%VideoStart%", L"%VideoEnd%"},
    {rsAudio, L"%AudioStart%", L"%AudioEnd%"},
    {rsSubs, L"%SubsStart%", L"%SubsEnd%"},
    {rsDataFooter, L"%DataFooterStart%", L"%DataFooterEnd%"},
};

constexpr std::wstring_view kEntryStart = L"%EntryStart%";
constexpr std::wstring_view kEntryEnd = L"%EntryEnd%";

// The template's lines, each ended by CR LF.
std::wstring JoinLines(std::wstring_view text) {
  // Brings a template file to the line endings of the built-in one; the last line gets its CR LF
  // even when the file has no final break.
  std::wstring out;
  for (const auto& line : SplitLines(text)) out.append(line).append(L"\r\n");
  return out;
}

// Substring by the template's 1-based positions, where a missing marker
// counts as found at position 0; clamped to the text.
std::wstring_view Copy1(std::wstring_view s, int64_t from1, int64_t count) {
  // The marker arithmetic in SaveReport can give a start of 0 or a negative count: the first is
  // read as position 1, the second gives empty text. A count that runs past the end is cut by
  // substr.
  const int64_t from = std::max<int64_t>(from1, 1) - 1;
  if (from >= static_cast<int64_t>(s.size()) || count <= 0) return {};
  return s.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

// A match at the very start gives 1, which leaves 0 free to mean not found. The search is
// case-sensitive.
int64_t Pos1(std::wstring_view s, std::wstring_view what) {
  const size_t p = s.find(what);
  return p == std::wstring_view::npos ? 0 : static_cast<int64_t>(p) + 1;
}

// The order of the passes matters: the entry pass leaves the names that belong to sections alone,
// each section's inner text is then expanded under its own kind, and row number and colour come
// last.
std::wstring ExpandEntry(std::wstring_view block, TPlayEntry& e, int32_t index, TReportContext& ctx) {
  std::wstring text = ExpandReportTemplate(block, &e, rsEntry, ctx.Totals, ctx.RetrieveInfo);
  for (const auto& sec : kSections) {
    // Just the first pair of a kind is expanded in a block. The end marker is searched after the
    // start marker, so an end that stands earlier is not taken for its partner.
    const size_t start = text.find(sec.start);
    if (start == std::wstring::npos) continue;
    const size_t inner = start + sec.start.size();
    const size_t end = text.find(sec.end, inner);
    if (end == std::wstring::npos) continue;  // the start marker stays, nothing is cut
    const std::wstring section =
        ExpandReportTemplate(std::wstring_view(text).substr(inner, end - inner), &e, sec.kind, ctx.Totals,
                             ctx.RetrieveInfo);
    text.replace(start, end + sec.end.size() - start, section);
  }
  // The index is the playlist position, not a count of rows, so skipped entries leave gaps: with
  // the second of three missing, rows 1 and 3 are written and both get #EEFFFF.
  text = ReplaceAllNoCaseAscii(text, L"%No%", IntToWStr(index + 1));
  return ReplaceAllNoCaseAscii(text, L"%CellColor%", index % 2 == 0 ? L"#EEFFFF" : L"#FFFFEE");
}

// Characters the ANSI code page cannot hold as HTML character references,
// so that names in other scripts survive the built-in template's encoding.
std::wstring KeepUnencodable(std::wstring_view text) {
  const unsigned codePage = AnsiCodePage();
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = 1;
    // A surrogate pair is tested as one character, because both halves must end up in a single
    // reference.
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      n = 2;
    }
    const std::wstring_view ch = text.substr(i, n);
    bool lossy = false;
    if (ch[0] >= 0x80) EncodeCodePage(ch, codePage, &lossy);
    if (lossy) {
      // For the pair D83C DFB5 this is 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, written as
      // &#127925;.
      const uint32_t cp = n == 2 ? 0x10000 + ((static_cast<uint32_t>(ch[0]) - 0xD800) << 10) +
                                       (static_cast<uint32_t>(ch[1]) - 0xDC00)
                                 : static_cast<uint32_t>(ch[0]);
      out += L"&#" + IntToWStr(cp) + L";";
    } else {
      out.append(ch);
    }
    i += n - 1;
  }
  return out;
}

}  // namespace

std::wstring ReportTemplatePath(const std::wstring& programFolder) { return programFolder + kReportTemplateFile; }

// Numbers are padded with zeros, so hour 9 and minute 5 read "(09:05)".
std::wstring FormatReportLastUpdate(const DateTime& t) {
  return Format(L"%.2d-%.2d-%.4d", t.day, t.month, t.year) + L" (" + Format(L"%.2d:%.2d", t.hour, t.minute) + L")";
}

// Carries the same two entry markers as a template file, since SaveReport splits both alike.
// %EntryEnd% stands just before the closing table tag, so the table is closed once, in the foot,
// and not after each row.
std::wstring BuiltInReportTemplate() {
  static const wchar_t* const kLines[] = {
      L"<html>",
      L"<head>",
      L"<meta http-equiv=\"Content-Type\" content=\"text/html\">",
      L"<title>KQ report</title>",
      L"<style type=\"text/css\">",
      L"body { background-color: #FFFFFF; color: #000000; font-family: Tahoma, Verdana, Arial, Helvetica; }",
      L"td { font-size: 8pt; }",
      L"th { font-size: 9pt; }",
      L"</style>",
      L"</head>",
      L"<body>",
      L"<table align=\"center\" cellspacing=\"1\" cellpadding=\"3\" bgcolor=\"#808080\" width=\"95%\">",
      L"<tr bgcolor=\"#CCCCCC\"><th>No</th><th>File</th><th>Info</th><th>Video</th><th>Audio</th>"
      L"<th>Subtitles</th><th>File Size</th></tr>",
      L"%EntryStart%<tr bgcolor=\"%CellColor%\">",
      L"<td bgcolor=\"#CCCCCC\"><b>%No%</b></td>",
      L"<td>%FileName%</td>",
      L"<td>%DataHeaderStart%<b>Format: </b>%FileFormat%, <b> Duration: </b>%VideoDurationText%%DataHeaderEnd%</td>",
      L"<td>%VideoStart%<b>%VideoFormat%</b> (%VideoFormatInfo%, %VideoFormatProfile%), "
      L"%VideoWidth%x%VideoHeight% (%VideoAspectRatio%) %VideoFPS% <b>BitRate:</b> %VideoBitRate% "
      L"(%VideoBitRateMode%)%VideoEnd%</td>",
      L"<td>%AudioStart%#%AudioID% <b>%AudioFormat%</b> (%AudioFormatInfo%, %AudioFormatProfile%), "
      L"<b>BitRate:</b> %AudioBitRate%, <b>AC:</b> (%AudioChannels%), <b>ACP:</b> (%AudioChannelsPos%), "
      L"<b> ALNG:</b> (%AudioLanguage%)%AudioEnd%</td>",
      L"<td>%SubsStart%<b>Lang:</b> %SubsLang%, <b>Title:</b> %SubsTitle%%SubsEnd%</td>",
      L"<td>%DataFooterStart%%Size%%DataFooterEnd%</td>",
      L"</tr>",
      L"%EntryEnd%</table>",
      L"<p align=\"center\">Total duration: %TotalDuration%, total size: %TotalSize%, files: %TotalFilesNumber%, "
      L"last update: %LastUpdate%</p>",
      L"<p align=\"center\"><font color=\"#FF0000\">Generated with Corvalyn v%KQVersion% using internal "
      L"template</font></p>",
      L"</body>",
      L"</html>",
  };
  std::wstring out;
  for (const wchar_t* line : kLines) out.append(line).append(L"\r\n");
  return out;
}

bool SaveReport(TPlayList& playList, const std::wstring& fileName, const std::wstring& templateFile,
                TReportContext& context) {
  LogWrite(L"+TPlayGrid.SaveReport");
  // The built-in text and ANSI stay in force until a template file has been both found and read,
  // so an unreadable file falls back to them just as a missing one does.
  std::wstring templ = BuiltInReportTemplate();
  TextEncoding encoding = TextEncoding::Ansi;
  std::string bytes;
  if (FileExists(templateFile) && ReadFileBytes(HostPath(templateFile), bytes)) {
    LogWrite(L" Using template: " + templateFile);
    DecodedText decoded = DecodeTextBytes(bytes);
    templ = JoinLines(decoded.text);
    encoding = decoded.encoding;
  }

  // With both markers missing the positions are 0: head and block come out empty and the foot
  // starts at position 10, the length of %EntryEnd%. The head is copied as it stands; the names
  // for totals are replaced in the foot only.
  const int64_t startPos = Pos1(templ, kEntryStart);
  const int64_t endPos = Pos1(templ, kEntryEnd);
  std::wstring out(Copy1(templ, 1, startPos - 1));
  const std::wstring block(Copy1(templ, startPos + static_cast<int64_t>(kEntryStart.size()),
                                 endPos - startPos - static_cast<int64_t>(kEntryStart.size())));
  std::wstring foot(Copy1(templ, endPos + static_cast<int64_t>(kEntryEnd.size()), static_cast<int64_t>(templ.size())));

  TPlayListHost& host = playList.Host();
  const int32_t count = playList.Count();
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i) {
    TPlayEntry& e = *playList.Entries.At(i);
    // Entries skipped here get no row and add nothing to the totals, yet %TotalFilesNumber% still
    // counts them, as it shows the length of the list.
    if (e.IsBroken || e.IsURL || IsUrlName(e.PathFileName) || !FileExists(e.PathFileName)) continue;
    out += ExpandEntry(block, e, i, context);
    // Counts written rows while the message shows the playlist position, so skipped entries can
    // make the shown number jump by more than six.
    if (++written % 6 == 0) {
      host.ShowProgress(Format(host.Text(L"Caption.ReportProgress"), i + 1, count));
      host.RepaintGrid();
    }
  }
  host.SetCaption(L"");

  const std::pair<std::wstring_view, std::wstring> kFoot[] = {
      {L"%TotalFilesNumber%", IntToWStr(count)},
      {L"%TotalDuration%", TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, context.Totals.Duration)},
      {L"%TotalSize%", FormatByteSize(context.Totals.Size)},
      {L"%LastUpdate%", context.LastUpdate},
      {L"%KQVersion%", context.Version.FormatInfo(L"v{MAJ}.{MIN}{RI}") + L"." + context.Version.FormatInfo(L"{B}")},
  };
  for (const auto& [name, value] : kFoot) foot = ReplaceAllNoCaseAscii(foot, name, value);
  out += foot;

  // Applies to a template file decoded as ANSI as well as to the built-in one. It has to run
  // before EncodeText, while the characters are still there to be turned into references.
  if (encoding == TextEncoding::Ansi) out = KeepUnencodable(out);
  const bool ok = WriteFileBytes(HostPath(fileName), EncodeText(out, encoding));
  LogWrite(L"-TPlayGrid.SaveReport");
  return ok;
}

}  // namespace kq
