#pragma once
// The playlist report: a template file (normally "Report\Extended HTML.txt"
// of the program folder) with a head, one entry block repeated per playable
// entry and a foot with totals, filled and written as one file.
#include <string>

#include "core/VersionInfo.h"
#include "platform/DateTimeText.h"
#include "playlist/ReportTemplate.h"

namespace kq {

class TPlayList;

constexpr wchar_t kReportTemplateFile[] = L"Report\\Extended HTML.txt";
// The template file of a program folder (which ends with a backslash).
std::wstring ReportTemplatePath(const std::wstring& programFolder);

struct TReportContext {
  TReportTotals Totals;     // zeroed by the report command before a report
  std::wstring LastUpdate;  // see FormatReportLastUpdate
  CVersionInfo Version;     // the running program's
  TRetrieveInfo RetrieveInfo;
};

// "dd-mm-yyyy (hh:nn)".
std::wstring FormatReportLastUpdate(const DateTime& t);
// The template built into the program, used when the file does not exist.
std::wstring BuiltInReportTemplate();

// Writes the report of the playlist to fileName, from templateFile when it
// exists, in that file's encoding (the built-in template's: ANSI, with
// character references for what the code page lacks); false when the output
// cannot be written.
bool SaveReport(TPlayList& playList, const std::wstring& fileName, const std::wstring& templateFile,
                TReportContext& context);

}  // namespace kq
