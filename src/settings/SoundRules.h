#pragma once
// Value rules of the Sound page that do not need a window: the boost the
// page shows for a stored one, the default-stream choice, the speaker item
// of the decoder's mixer values, and which texts the audio-folder list takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SubtitlesPage.h"

namespace kq {

// "Sound.max_Boost" is kept in tenths; the page shows whole steps, halves
// going to the even neighbour (15 and 25 both show 2).
int32_t BoostShown(int32_t stored);

// "Sound.DefaultStream": a value above 0 is that item (up to 6), any other "N/A" (0).
int32_t DefaultStreamItem(int32_t stored);
int32_t DefaultStreamStored(int32_t item);

// The speaker list's item for the decoder's "Mixer" and "MixerLayout" values
// (no mixer value: item 0; mixer 0: "as is"; else the layout's item, 0 for another text).
int32_t SpeakerItem(std::optional<uint32_t> mixer, std::wstring_view layout);
// The layout written for an item; empty for item 0, which writes none.
std::wstring SpeakerLayout(int32_t item);

// A folder for external audio files: at least three characters, and a
// drive ("C:...") or a relative path (".\...").
bool IsAudioFolderText(std::wstring_view text);

// The lists of the page's two dialogs in the preferences document.
inline constexpr TPrefsListPlace kAudioLangList{L"/APP/SOUND/DEFAULTAUDIOLANG", L"DefStream", L"langstr"};
inline constexpr TPrefsListPlace kAudioFolderList{L"/APP/SOUND/EXTERNALFOLDERS", L"ExtSndDir", L"dir"};

}  // namespace kq
