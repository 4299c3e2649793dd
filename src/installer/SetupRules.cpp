#include "installer/SetupRules.h"

#include <cstdio>

#include "platform/Crypto.h"
#include "platform/Regex.h"
#include "platform/Unicode.h"

namespace kq::setup {
namespace {

struct LanguageRow {
  const wchar_t* label;
  std::vector<unsigned> ids;
};

const LanguageRow kLanguages[kLanguageCount] = {
    {L"Русский", {1049, 1059}},
    {L"Українська", {1058}},
    {L"English", {1033, 2057, 5129, 4105}},
    {L"Nederlands", {1043, 2067}},
    {L"Polski", {1045}},
    {L"Deutsch", {1031, 3079}},
    {L"Japanese", {1041}},
    {L"Chinese", {2052, 4100, 1028, 3076, 5124}},
    {L"French", {1036, 2060, 3084}},
};

int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

int LanguageSectionFor(unsigned langId) {
  for (int s = 0; s < kLanguageCount; ++s) {
    for (unsigned id : kLanguages[s].ids) {
      if (id == langId) return s;
    }
  }
  return kEnglishSection;
}

const wchar_t* LanguageLabel(int section) {
  return section >= 0 && section < kLanguageCount ? kLanguages[section].label : L"";
}

std::wstring OldVersionText(const std::wstring* version, const std::wstring* build) {
  std::wstring t = L"v";
  if (version) t += *version + L" (build ";
  if (build) t += *build + L")";
  return t;
}

std::wstring InstallAction(bool previousFolderExists, const std::wstring& oldText, const std::wstring& label) {
  if (!previousFolderExists) return L"install";
  return oldText == label ? L"reinstall" : L"update";
}

std::wstring ReportVersion(std::wstring_view label) {
  Regex re;
  RegexMatch m;
  if (re.Compile(L"([0-9]+).([0-9]+).([0-9]+) \\(build ([0-9]+)\\)") && re.Match(label, m))
    return m.groups[1] + L"." + m.groups[2] + L"." + m.groups[3] + L"." + m.groups[4];
  return std::wstring(label);
}

int64_t LocalSecondsAsUtc(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::string MakeRequestHash(int64_t t, std::string_view salt) {
  const std::string T = std::to_string(t);
  return T + Utf16ToUtf8(Md5Hex(T + std::string(salt), false));
}

std::vector<std::pair<std::string, std::string>> ReportFields(std::string_view action, std::wstring_view label,
                                                              std::string_view hash) {
  return {{"action", std::string(action)},
          {"current", Utf16ToUtf8(ReportVersion(label))},
          {"hash", std::string(hash)}};
}

std::wstring LogLine(std::wstring_view text, bool withTime, const DateTime& t, std::wstring_view timeSep) {
  if (!withTime) return std::wstring(text);
  wchar_t date[16], time[32];
  std::swprintf(date, 16, L"%02d.%02d.%04d", t.day, t.month, t.year);
  const std::wstring sep(timeSep);
  std::swprintf(time, 32, L"%02d%ls%02d%ls%02d.%03d", t.hour, sep.c_str(), t.minute, sep.c_str(), t.second,
                t.millisecond);
  return L"[" + std::wstring(date) + L" " + time + L"] " + std::wstring(text);
}

std::vector<std::wstring> SplitExtensions(std::wstring_view text) {
  std::vector<std::wstring> out;
  std::wstring cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (wchar_t c : text) {
    if (c == L',' || c == L';') {
      flush();
    } else if (c != L' ' && c != L'\t') {
      cur += c;
    }
  }
  flush();
  return out;
}

std::wstring NormalizeSlashes(std::wstring_view text) {
  auto replace = [](std::wstring s, std::wstring_view from, std::wstring_view to) {
    std::wstring out;
    size_t i = 0;
    for (size_t j; (j = s.find(from, i)) != std::wstring::npos; i = j + from.size()) out += s.substr(i, j - i) + std::wstring(to);
    return out + s.substr(i);
  };
  return replace(replace(std::wstring(text), L"//", L"/"), L"\\\\", L"\\");
}

ModuleAction ModuleActionFor(std::wstring_view run, bool silent) {
  if (run == L"Delete") return ModuleAction::Delete;
  if (run == L"RunDelete") return ModuleAction::OpenDelete;
  if (silent) return ModuleAction::None;
  if (run == L"Run") return ModuleAction::Open;
  if (run == L"OpenURL" || run == L"RunCommand") return ModuleAction::OpenParam;
  return ModuleAction::None;
}

}  // namespace kq::setup
