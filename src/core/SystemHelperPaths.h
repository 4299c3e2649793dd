#pragma once
// Platform-free operations of the system helper on names, paths and drive
// contents. Paths are program paths (backslashes) in both builds.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq::TSystemHelper {

// The suggestion when the name is empty or begins with a dot.
std::wstring CheckAndFixEmptyFilename(const std::wstring& name, const std::wstring& suggestion);
// \ / : * " < > | ? become "_", and with replaceDots each "." too.
std::wstring GetValidFileName(std::wstring_view name, bool replaceDots);
bool IsURL(std::wstring_view text);
// The path when such a file exists, else its nearest existing parent folder
// (with its backslash), else the path unchanged.
std::wstring ReturnFirstAvailablePath(const std::wstring& path);
// Folder + name of each file in the folder whose name without extension
// contains the video's name (both lower case) and that isAudio accepts.
std::vector<std::wstring> SearchAudioExternalFile(std::wstring folder, const std::wstring& videoFile,
                                                  const std::function<bool(const std::wstring&)>& isAudio);

// Disc kinds of CheckDVDPath: 0 any, 1 DVD video, 2 Blu-ray, 3 DVD audio.
// The first start file below root (ending with a backslash) that exists and
// admits the kind; false with an empty name when none does.
bool CheckDVDPathIn(const std::wstring& root, std::wstring& fileName, int32_t kind);
bool CheckDVDPath(wchar_t letter, std::wstring& fileName, int32_t kind);
// The first existing "VIDEO_TS\video_ts.ifo", "AUDIO_TS\audio_ts.ifo" or
// "BDMV\index.bdmv" below root; empty when none.
std::wstring DiscStartFile(const std::wstring& root);
// "%strack%.02d.cda": root plus the two-digit track number.
std::wstring CdTrackName(const std::wstring& root, int track);
// The audio tracks of a table of contents as IOCTL_CDROM_READ_TOC fills it
// (4-byte header, then 8-byte entries); data tracks are left out.
std::vector<std::wstring> AudioTracksFromToc(std::string_view toc, const std::wstring& root);
// "[label]" upper- or lower-cased like the letter.
std::wstring DriveVolumeText(wchar_t letter, std::wstring_view label);
// The letter of the highest set bit; "?" beyond Z, "A" for 0.
wchar_t DriveMaskToLetter(uint32_t mask);
// Percent of charge, -1 on mains power (AC status 1) or when unknown (255).
int32_t BatteryLevel(uint8_t acLineStatus, uint8_t lifePercent);

}  // namespace kq::TSystemHelper
