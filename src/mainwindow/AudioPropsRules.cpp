/*
 * Holds the equaliser's preset table and the checks that turn text and file bytes into numbers for
 * the sound dialog. The functions keep no state between calls, and text that does not convert
 * gives 0 or nothing. Typed shift text is filtered key by key, then stripped and converted as a
 * whole, because text can also reach the edit without a key press. Preset files pass through
 * IniFile in both directions.
 */
#include "mainwindow/AudioPropsRules.h"

#include <cmath>

#include "platform/IniFile.h"

namespace kq {

namespace {

// The order matters: FindPreset falls back to entry 0, kUserPreset names entry 1, and the dialog's
// list uses the same indices. The numbers are slider positions, which BandText negates, so Dance's
// -50 is shown as 50.
constexpr TEqPreset kPresets[] = {
    {L"(Default)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
    {L"(User)", {}, false},
    {L"Classical", {0, 0, 0, 0, 0, -10, 40, 40, 40, 50}, true},
    {L"Club", {0, 0, -10, -20, -20, -20, -10, 0, 0, 0}, true},
    {L"Dance", {-50, -40, -20, 5, 0, 20, 30, 20, 0, 0}, true},
    {L"Full Bass", {-50, -50, -50, -30, -10, 10, 30, 50, 50, 50}, true},
    {L"Full Bass & Treble", {-30, -20, 0, 30, 20, -10, -40, -50, -50, -50}, true},
    {L"Full Treble", {50, 50, 50, 20, -10, -50, -80, -80, -80, -90}, true},
    {L"Laptop", {-15, -50, -25, 20, 10, -5, -15, -30, -50, -60}, true},
    {L"Large Hall", {-50, -50, -30, -20, 0, 20, 30, 30, 0, 0}, true},
    {L"Live", {30, 0, -10, -15, -20, -20, -10, -5, -5, 0}, true},
    {L"Loudness", {-90, -70, -50, -20, 0, -10, -20, -50, -70, -90}, true},
    {L"Party", {-30, -30, 0, 0, 0, 0, 0, 0, -30, -30}, true},
    {L"Pop", {10, -15, -25, -25, -15, 10, 20, 20, 10, 10}, true},
    {L"Reggae", {0, 0, 5, 30, 0, -30, -30, 0, 0, 0}, true},
    {L"Rock", {-40, -30, 30, 40, 20, -20, -40, -45, -45, -45}, true},
    {L"Ska", {10, 20, 10, 0, -10, -20, -30, -35, -30, -25}, true},
    {L"Soft", {-15, -5, 5, 15, 5, -15, -30, -40, -45, -50}, true},
    {L"Soft Rock", {-15, -15, -10, 5, 15, 25, 15, 5, -10, -30}, true},
    {L"Techno", {-30, -30, 0, 30, 20, 0, -20, -30, -30, -20}, true},
};

wchar_t Fold(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

// Takes at most four digits after an optional sign, so wcstol cannot overflow: "+20" and "0100"
// pass, "00100" does not. An empty text fails as well, because i equals its size of 0.
bool WholeNumber(const std::wstring& t, int32_t& out) {
  size_t i = t[0] == L'-' || t[0] == L'+' ? 1 : 0;
  if (i == t.size() || t.size() - i > 4) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < L'0' || t[k] > L'9') return false;
  out = int32_t(std::wcstol(t.c_str(), nullptr, 10));
  return true;
}

}  // namespace

std::span<const TEqPreset> EqPresets() { return kPresets; }

int FindPreset(std::wstring_view name) {
  for (size_t i = 0; i < std::size(kPresets); ++i) {
    const std::wstring_view p = kPresets[i].Name;
    if (p.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < p.size() && same; ++k) same = Fold(p[k]) == Fold(name[k]);
    if (same) return int(i);
  }
  return 0;
}

std::wstring BalanceHint(int32_t position) {
  // nearbyint rounds halves to even in the default mode, so 24.5 gives 24 where std::round would
  // give 25.
  return std::to_wstring(int32_t(std::nearbyint(double(position) / 100.0))) + L" %";
}

wchar_t FilterShiftKey(wchar_t key, const std::wstring& text) {
  if (key != L'\b' && key != L'-' && (key < L'0' || key > L'9')) return 0;
  if (key == L'0' && text == L"0") return 0;
  // The caret is not known here, so a "-" can land inside the number; ShiftValue turns such a text
  // into 0.
  if (key == L'-' && text.find(L'-') != std::wstring::npos) return 0;
  return key;
}

std::wstring ShiftText(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c == L'-' || (c >= L'0' && c <= L'9')) out += c;
  return out;
}

int32_t ShiftValue(const std::wstring& text) {
  const std::wstring t = ShiftText(text);
  // Ten characters keep wcstoll well within long long; "3000000000" gets through here and falls to
  // the range check below.
  if (t.empty() || t.size() > 10) return 0;
  size_t i = t[0] == L'-' ? 1 : 0;
  if (i == t.size()) return 0;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] == L'-') return 0;
  const long long v = std::wcstoll(t.c_str(), nullptr, 10);
  return v < INT32_MIN || v > INT32_MAX ? 0 : int32_t(v);
}

std::optional<TEqBands> ParseEqFile(std::string_view bytes) {
  if (bytes.size() > 64 * 1024) return std::nullopt;
  // Text has no NUL bytes, unless it is UTF-16 with its mark.
  const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
  if (!utf16 && bytes.find('\0') != std::string_view::npos) return std::nullopt;
  IniFile ini;
  ini.LoadFromBytes(bytes);
  if (!ini.SectionExists(L"EQ")) return std::nullopt;
  TEqBands bands{};
  for (int i = 0; i < 10; ++i) {
    const std::wstring key = L"B" + std::to_wstring(i + 1);
    if (!ini.ValueExists(L"EQ", key)) continue;
    int32_t v = 0;
    const std::wstring text = ini.ReadString(L"EQ", key);
    // One bad value refuses the whole file, so a caller gets ten checked bands or none. A key that
    // is present but empty counts as bad, unlike a missing one.
    if (text.empty() || !WholeNumber(text, v) || v < -100 || v > 100) return std::nullopt;
    bands[size_t(i)] = v;
  }
  return bands;
}

std::string EqFileText(const TEqBands& bands) {
  IniFile ini;
  for (int i = 0; i < 10; ++i) ini.WriteInteger(L"EQ", L"B" + std::to_wstring(i + 1), bands[size_t(i)]);
  ini.SetEncoding(TextEncoding::Utf8);
  return ini.SaveToBytes();
}

}  // namespace kq
