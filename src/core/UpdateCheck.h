#pragma once
// The update service's answer ("/check.json"): whether it offers a newer
// version than the running one, and the texts the update window shows.
#include <atomic>
#include <string>
#include <string_view>

namespace kq {

struct TUpdateAnswer {
  std::wstring Version;  // "4.10.3": the answer's version before its third "."
  std::wstring Build;    // "(build 3320)"
  std::wstring Title;
  std::wstring ChangeLog;  // the items, each followed by "|"
  std::wstring ExtensionText;
  bool Offer = false;
  // "sha256": the updater archive's hash; an answer without it starts nothing.
  std::wstring ArchiveSha256;
};

extern const wchar_t kDefaultUpdateTitle[];

// True while this run's usage ping is still to go: set before the first
// check of a run, taken by the check that sends it.
extern std::atomic<bool> TrackingPending;
// Set by the About box's check button: the result is shown even when there
// is no newer version. Cleared before the run's first check.
extern std::atomic<bool> ManualUpdateCheck;
// Whether the last check ended without an answer (no connection, an error
// status, a refused address): a manual check says so instead of "latest".
extern std::atomic<bool> LastUpdateCheckFailed;

// "4.10.3.3320" -> "4.10.3" and "3320"; fewer than three dots: all version.
void SplitVersionBuild(std::wstring_view text, std::wstring& version, std::wstring& build);

// True when the answer's version is above the running one, localVersion
// ("4.10.3.3320"); both compare field by field. The language member's
// texts (falling back to "en_US") fill the answer. Every step is logged.
bool CheckAnswerForUpdateExist(std::string_view body, std::wstring_view localVersion, const std::wstring& language,
                               TUpdateAnswer& answer);

// Whether a check asks the service: on the first of every five starts, or
// when forced. The counter as stored ("Core.UpdateNotifySkipped").
bool UpdateCheckDue(int counter, bool force);
int NormalizedUpdateCounter(int stored);  // above 4 counts again from 0

}  // namespace kq
