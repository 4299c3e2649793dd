/*
 * Answers the renderer configuration's reads by key, from the settings cache where it has the key
 * and from the preferences otherwise. A table built once maps each key to a small function that
 * reads one cache field, and Int and Text turn the result into the form asked for.
 */
#include "mainwindow/CachedRendererPrefs.h"

#include <functional>
#include <map>

#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "mainwindow/SettingsCache.h"
#include "platform/NumberText.h"

namespace kq {

namespace {

struct TCachedValue {
  bool isText = false;
  int64_t number = 0;
  std::wstring text;
};

TCachedValue Cached(bool v) { return {false, v ? 1 : 0, {}}; }
TCachedValue Cached(int32_t v) { return {false, v, {}}; }
TCachedValue Cached(uint8_t v) { return {false, v, {}}; }
TCachedValue Cached(const std::wstring& v) { return {true, 0, v}; }

using TReader = std::function<TCachedValue(const TSettingsCache&)>;

const std::map<std::wstring, TReader, std::less<>>& Readers() {
  static const std::map<std::wstring, TReader, std::less<>> readers = [] {
    std::map<std::wstring, TReader, std::less<>> m;
// Each entry of the included list becomes a reader under its key; the kind and the default are not
// used here.
#define KQ_SETTING(kind, field, key, def) m.emplace(key, [](const TSettingsCache& c) { return Cached(c.field); });
#include "mainwindow/SettingsCache.def"
#undef KQ_SETTING
    // Read into a field of its own by the pass.
    m.emplace(L"Video.PitchList", [](const TSettingsCache& c) { return Cached(c.stRendPitchList); });
    // The library takes the hardware picture switch as it stands now.
    m.erase(L"Video.BCS.DXVA");
    return m;
  }();
  return readers;
}

// The pointer stays valid, since the table is static and does not change once built. Null means
// the preferences must answer.
const TReader* Find(std::wstring_view key) {
  const auto& m = Readers();
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

int64_t TCachedRendererPrefs::Int(std::wstring_view key) const {
  if (const TReader* read = Find(key)) {
    const TCachedValue v = (*read)(cache_);
    if (!v.isText) return v.number;
    int64_t n = 0;
    // Cached text that is no number counts as 0, without the truth-value reading used below.
    return TryStrToInt64(v.text, n) ? n : 0;
  }
  // Truth values come as 0 / 1 whatever text the preferences hold them in.
  const std::wstring text = prefs_.ReadString(key);
  int64_t value = 0;
  // A number wins: "16" gives 16, and only other text is read as true or false.
  if (TryStrToInt64(text, value)) return value;
  return TextToBool(text) ? 1 : 0;
}

std::wstring TCachedRendererPrefs::Text(std::wstring_view key) const {
  if (const TReader* read = Find(key)) {
    const TCachedValue v = (*read)(cache_);
    return v.isText ? v.text : std::to_wstring(v.number);
  }
  return prefs_.ReadString(key);
}

}  // namespace kq
