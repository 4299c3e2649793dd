#pragma once
// Brace placeholders of the user's information templates ("{TITLE}",
// "{IFHASVIDEO}".."{/IFHASVIDEO}") filled for one playlist entry and the
// player's live state, as the on-screen information, screenshot stamps,
// playlist hints and the settings previews show them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/DateTimeText.h"
#include "playlist/PlayEntry.h"
#include "playlist/ReportTemplate.h"  // TRetrieveInfo

namespace kq {

// What the player, the engine, the playlist and the picture model know at
// the moment of the call; the caller fills it.
struct TInfoLiveState {
  TPlayEntry* PlayingEntry = nullptr;  // taken when no entry is given
  int32_t EntryCount = 0;              // of the playlist
  int32_t PlayingIndex = -1;           // of the playing entry in the playlist
  int64_t Duration = 0, Position = 0;  // ms, of the loaded media
  double PlaybackRate = 1.0;
  int32_t Volume = 0;                  // percent
  bool HasPictureModel = false, FreeProps = false;
  int32_t ZoomX = 100, ZoomY = 100;    // percent
  bool FileLoaded = false;
  int32_t AudioStreamIndex = -1;       // the engine's selected audio stream
  int32_t AudioStreamCount = 0;        // the engine's
  DateTime Now = NowLocal();           // for {TIME}
  TRetrieveInfo RetrieveInfo;
};

// The template unchanged for no entry or a URL. keepTimeTags leaves
// {DURATION}, {REMAINS} and {POSITION} for the renderer; sample takes the
// preview values for them and for the live counters.
std::wstring ExpandInfoTemplate(std::wstring_view templ, TPlayEntry* entry, bool keepTimeTags, bool sample,
                                const TInfoLiveState& live);
// The fixed entry the settings pages preview templates with.
std::unique_ptr<TPlayEntry> FillSampleInfo();
// "AVC (V_MPEG4/ISO/AVC) + AAC (A_AAC)".
std::wstring FormatCodecs(const TPlayEntry& entry);
// The four characters backslash, r, backslash, n as a line break.
std::wstring ExpandTemplateLineBreaks(std::wstring_view templ);

}  // namespace kq
