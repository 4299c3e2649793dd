/*
 * Turns the JSON answer of the update service into a yes or no and the texts to show. The body is
 * parsed, its version is split for display and compared number by number with the running one, and
 * only a newer version goes on to load the texts of the wanted language, then of en_US. Version,
 * Build, Offer and ArchiveSha256 are filled before the comparison, so callers must go by the
 * return value, not by filled fields.
 */
#include "core/UpdateCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Log.h"
#include "platform/Json.h"
#include "platform/NumberText.h"
#include "platform/Unicode.h"

namespace kq {

const wchar_t kDefaultUpdateTitle[] = L"This is new a update!";
std::atomic<bool> TrackingPending{false};
std::atomic<bool> ManualUpdateCheck{false};
std::atomic<bool> LastUpdateCheckFailed{false};

namespace {

constexpr wchar_t kLog[] = L"TKQUpdate.CheckAnsweForUpdateExist:";
constexpr wchar_t kDefaultExtensionText[] = L"Also install the Corvalyn browser extension";

// "4.10.3.3320" as its numbers; false for an empty field or one that is not
// a number that fits.
bool VersionFields(std::wstring_view text, std::vector<int64_t>& fields) {
  fields.clear();
  size_t from = 0;
  for (;;) {
    const size_t dot = text.find(L'.', from);
    const std::wstring_view field = text.substr(from, dot == std::wstring_view::npos ? dot : dot - from);
    // At most nine digits, so the value stays below 10^9 and cannot overflow. An empty text,
    // "4..3" and a trailing dot all arrive here as an empty field.
    if (field.empty() || field.size() > 9) return false;
    int64_t value = 0;
    for (wchar_t c : field) {
      if (c < L'0' || c > L'9') return false;
      value = value * 10 + (c - L'0');
    }
    fields.push_back(value);
    if (dot == std::wstring_view::npos) return true;
    from = dot + 1;
  }
}

bool LoadUpdatesInfo(const std::wstring& name, const Json& root, TUpdateAnswer& answer) {
  answer.Title.clear();
  answer.ChangeLog.clear();
  const auto it = root.find(Utf16ToUtf8(name));
  if (it == root.end() || !it->is_object()) {
    LogWrite(L"TKQUpdate.LoadUpdatesInfo:" + name + L" Json value is NULL");
    return false;
  }
  answer.Title = JsonMemberText(*it, "title", kDefaultUpdateTitle);
  answer.ExtensionText = JsonMemberText(*it, "extention", kDefaultExtensionText);
  const auto log = it->find("change_log");
  // Without a list of changes the member counts as unusable, although its title is already set;
  // the caller then tries the next language.
  if (log == it->end() || !log->is_array()) return false;
  for (const Json& item : *log) {
    std::wstring text;
    if (JsonToText(item, text) && !text.empty()) answer.ChangeLog += text + L"|";
  }
  LogWrite(L"TKQUpdate.LoadUpdatesInfo:" + answer.ChangeLog);
  return true;
}

}  // namespace

void SplitVersionBuild(std::wstring_view text, std::wstring& version, std::wstring& build) {
  size_t at = std::wstring_view::npos, from = 0;
  for (int dots = 0; dots < 3; ++dots) {
    at = text.find(L'.', from);
    if (at == std::wstring_view::npos) break;
    from = at + 1;
  }
  if (at == std::wstring_view::npos) {
    version = std::wstring(text);
    build.clear();
  } else {
    // In "4.10.3.3320" the third dot is at index 6, so the version is the first six characters and
    // the build starts at index 7; later dots would stay in the build.
    version = std::wstring(text.substr(0, at));
    build = std::wstring(text.substr(at + 1));
  }
}

bool CheckAnswerForUpdateExist(std::string_view body, std::wstring_view localVersion, const std::wstring& language,
                               TUpdateAnswer& answer) {
  answer = TUpdateAnswer{};
  answer.Title = kDefaultUpdateTitle;
  answer.ExtensionText = kDefaultExtensionText;
  Json root;
  if (!ParseJson(body, root) || !root.is_object()) return false;
  std::wstring remote;
  std::wstring build = L"0";
  if (JsonToText(root.value("version", Json()), remote)) {
    SplitVersionBuild(remote, answer.Version, build);
  } else {
    answer.Version = L"0";
  }
  answer.Build = L"(build " + build + L")";
  answer.Offer = root.value("offer", Json()) == Json(true);
  answer.ArchiveSha256 = JsonMemberText(root, "sha256");

  // Field by field, a missing field as 0: 4.10.1 is above 4.9.1.
  std::vector<int64_t> remoteFields, localFields;
  // A missing version leaves remote empty, which fails here as well, so such an answer is no
  // update.
  if (!VersionFields(remote, remoteFields) || !VersionFields(localVersion, localFields)) {
    LogWrite(std::wstring(kLog) + L"EConvertError '" + remote + L"' is not a valid version");
    return false;
  }
  LogWrite(std::wstring(kLog) + remote + L" vs " + std::wstring(localVersion));
  const size_t n = std::max(remoteFields.size(), localFields.size());
  remoteFields.resize(n, 0);
  localFields.resize(n, 0);
  if (localFields >= remoteFields) {
    LogWrite(std::wstring(kLog) + L" NO NEW VERSION AVAILABLE!");
    return false;
  }
  LogWrite(std::wstring(kLog) + L" NEW VERSION AVAILABLE!");
  if (!LoadUpdatesInfo(language, root, answer)) {
    LogWrite(std::wstring(kLog) + L" No found current language(" + language + L") ! Use default (en) language");
    if (!LoadUpdatesInfo(L"en_US", root, answer))
      LogWrite(std::wstring(kLog) + L" No found default (en) language");
  }
  // LoadUpdatesInfo clears the title first, so a failed lookup leaves it empty.
  if (answer.Title.empty()) answer.Title = kDefaultUpdateTitle;
  return true;
}

// Anything outside 0 to 4 becomes 0, so a stored 5 or -1 makes a check due.
int NormalizedUpdateCounter(int stored) { return stored > 4 || stored < 0 ? 0 : stored; }

bool UpdateCheckDue(int counter, bool force) { return force || NormalizedUpdateCounter(counter) == 0; }

}  // namespace kq
