/*
 * Holds a vector of command slots, each pairing an id with a key text, and turns a pressed key
 * into an id that goes to the sender callback. The slots are filled from the preferences at
 * construction and then edited in memory, so a change is stored only when Save runs. Lookups walk
 * the vector from the back, which lets an appended slot win over a catalogue slot. The check-mark
 * function at the end uses none of this and works from its state source alone.
 */
#include "commands/CommandCenter.h"

#include <limits>

#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "commands/KeyNames.h"

namespace kq {

TCommandCenter::TCommandCenter(ICommandPrefs& prefs, TCommandSender sender)
    : prefs_(prefs), sender_(std::move(sender)) {
  Load();
}

void TCommandCenter::Load() {
  const auto catalogue = CommandCatalogue();
  // Starts over from the catalogue, so slots that SetKey appended for other ids are dropped and
  // slot i matches catalogue entry i.
  commands_.assign(catalogue.size(), {});
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    commands_[i].KQC = catalogue[i].id;
    commands_[i].Key = prefs_.ReadString(CommandBindingPrefKey(catalogue[i].id));
  }
}

void TCommandCenter::Save() {
  for (const auto& cmd : commands_) prefs_.WriteString(CommandBindingPrefKey(cmd.KQC), cmd.Key);
}

void TCommandCenter::SetKey(int kqc, const std::wstring& key) {
  for (auto& cmd : commands_) {
    if (cmd.KQC == kqc) {
      cmd.Key = key;
      return;
    }
  }
  commands_.push_back({kqc, key, false});
}

void TCommandCenter::Clear(int level) {
  if (level != 0) return;
  // Only catalogue ids are emptied. A slot appended for another id keeps its key, here and in
  // SetDefaultKeys.
  for (const auto& info : CommandCatalogue()) SetKey(info.id, L"");
}

void TCommandCenter::SetDefaultKeys() {
  Clear(0);
  for (const auto& info : CommandCatalogue()) SetKey(info.id, info.defaultKey);
}

std::wstring TCommandCenter::GetCommandKey(int kqc) const {
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
    if (it->KQC == kqc) return it->Key;
  return {};
}

int TCommandCenter::GetCommandID(std::wstring_view key, unsigned /*wMsg*/) const {
  // Unbound slots hold an empty text, so an empty key must not reach the comparison.
  if (key.empty()) return KQC_NONE;
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
    if (SameKeyText(it->Key, key)) return it->KQC;
  return KQC_NONE;
}

// An unbound key still goes out, as -1, which the executor ignores.
void TCommandCenter::ProcessKey(const std::wstring& key) {
  if (!key.empty()) ProcessCommand(GetCommandID(key));
}

void TCommandCenter::ProcessCommand(int kqc) {
  if (sender_) sender_(kqc);
}

std::wstring TCommandCenter::GetCommandName(int kqc, const TLangLookup& lang) {
  return lang ? lang(CommandCaptionKey(kqc)) : std::wstring();
}

std::wstring TCommandCenter::GetCategoryName(int category, const TLangLookup& lang) {
  return lang ? lang(CategoryCaptionKey(static_cast<TCommandCategory>(category))) : std::wstring();
}

std::optional<int> TCommandCenter::ExtractCmdNum(std::wstring_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value = value * 10 + (text[i] - L'0');
    // The bound is one past the int maximum so that -2147483648 gets through; the same digits
    // without a minus fail the check after the loop. Testing at each digit also keeps value from
    // overflowing on long input.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Later rules override earlier ones; 315 ignores them all.
bool IsCommandChecked(int kqc, const ICommandCheckSource& source) {
  bool result = source.IsButtonDown(kqc);
  switch (kqc) {
    case KQC_SUBTITLES_SHOW: result = !source.SubtitlesSwitchedOff(); break;
    case KQC_PLAYLIST_REPEAT_FILE: result = source.RepeatOneFile(); break;
    case KQC_PLAYLIST_SKIP_FILE: result = source.SelectedEntrySkipped().value_or(false); break;
    case KQC_PLAYLIST_SEARCH: result = source.SearchBoxVisible(); break;
    case KQC_APPLICATION_SCHEDULER: result = source.SchedulerArmed(); break;
    default: break;
  }
  const auto ratio = source.AspectRatio();
  if (!ratio) return result;
  const auto [x, y] = *ratio;
  struct Rule {
    int kqc;
    bool on;
  };
  // A rule can only switch the mark on; when it does not hold, the button state found above
  // stands.
  const Rule rules[] = {
      {310, x == 0 && y == 0},
      {311, x == 16 && y == 9},
      {312, x == 4 && y == 3},
      {313, x == 1 && y == 0},
      {314, x == 0 && y == 1},
      {317, x < 0 && y < 0 && x != -10 && y != -10},
      {318, x == -10 && y == -10},
  };
  for (const Rule& r : rules)
    if (r.kqc == kqc && r.on) result = true;
  // Assigned outright, so a latched button does not count: 5:4 gives true, 16:9 gives false.
  if (kqc == 315) result = x > 0 && y > 0 && !(x == 16 && y == 9) && !(x == 4 && y == 3);
  return result;
}

}  // namespace kq
