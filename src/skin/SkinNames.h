#pragma once
// The installed skins by name, as the skin menu and the skin hot key step
// through them, and what a skin archive holds for the menu.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

// "<KQRurez>" (the built-in pack), then in the system's listing order every
// ".zip" and ".kqs" file of programFolder + "Skins\" and every folder there
// that holds both "interface.xml" and "skininfo.txt".
std::vector<std::wstring> ListSkinNames(const std::wstring& programFolder);

enum class TSkinFileCheck : uint8_t {
  Folder,      // a folder skin, offered as it is
  Empty,       // an archive without files, offered under its name
  Skin,        // an archive whose "SkinAudio" is not "1"
  AudioOnly,   // "SkinAudio" is "1": made for the audio mode only
  Unreadable,  // no archive, larger than a skin may be, or no "SkinInfo.txt"
};

// What the entry `name` of skinsFolder is for the skin menu.
TSkinFileCheck CheckSkinFile(const std::wstring& skinsFolder, const std::wstring& name);

}  // namespace kq
