#pragma once
// The renderer library's internal splitters and decoders as the decoder
// page lists them: fixed rows, each a switch in the preferences, grouped
// under header rows whose state follows their members. The digest of all
// switches tells the settings window whether the media must be reopened.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kq {

struct TCodecRow {
  const wchar_t* Text;
  const wchar_t* Key;  // null: a group header
};

std::span<const TCodecRow> DecoderRows();   // 51: video header, 24 video, audio header, 25 audio
std::span<const TCodecRow> SplitterRows();  // 19: header, 18 splitters

inline constexpr int kAudioHeaderRow = 25;

enum class TRowCheck : std::uint8_t { Off, On, Grayed };

// The header of members first..last: on when all are on, grayed when some, off when none.
TRowCheck GroupState(std::span<const TRowCheck> rows, int first, int last);

// After the row's box has turned (a header: to on or off): a header sets
// its members, a member renews its header.
void ClickDecoderRow(std::vector<TRowCheck>& rows, int row);
void ClickSplitterRow(std::vector<TRowCheck>& rows, int row);
// The headers made to agree with their members (after reading).
void SettleDecoderHeaders(std::vector<TRowCheck>& rows);
void SettleSplitterHeaders(std::vector<TRowCheck>& rows);

// The DXVA controls are usable while one of the hardware decoders is on.
bool AnyHardwareDecoder(std::span<const TRowCheck> decoders);

struct TCodecSwitches {
  std::vector<TRowCheck> Decoders, Splitters;
  int DxvaCheck = 1;
  bool DisableDxvaSD = false, FastOpen = false, TobrinRender = false;
};

// One digit per decoder row, then per splitter row ("1" only when checked,
// a grayed header counts "0"), the DXVA check index, then the three switches.
std::wstring CodecDigest(const TCodecSwitches& s);

}  // namespace kq
