#pragma once
// The skins the first-run options dialog offers: the built-in pack, then the
// skin archives and skin folders of the program's "Skins" folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Name of the built-in skin pack.
inline constexpr wchar_t kBuiltInSkin[] = L"<KQRurez>";

struct TStartSkin {
  std::wstring Name;  // file or folder name; kBuiltInSkin for the built-in one
  std::wstring Caption, Author, Version, Comment;
  std::string Preview;  // the bytes of "preview.png"; empty when it could not be read
};

// The list in its order: the built-in item first (from the pack's zip bytes,
// or without picture and texts when there is none), then every archive
// (".zip", ".kqs") and folder skin of programFolder + "Skins\" that is not
// for the audio mode only. Failures are logged and leave an item out or
// without its picture.
std::vector<TStartSkin> ReadStartSkins(const std::wstring& programFolder, std::optional<std::string_view> builtInZip);

// The settings page's scan: the skins made for the audio mode only kept
// apart, by name (the audio skin of the pair); an empty archive offered under
// its file name; folder skins captioned in brackets; packs beyond the skin
// caps skipped. Both scans leave out packs whose "SkinAudio" is not "", "0" or "1".
struct TSkinChoices {
  std::vector<TStartSkin> Skins;
  std::vector<std::wstring> AudioSkins;
};
TSkinChoices ReadSkinChoices(const std::wstring& programFolder, std::optional<std::string_view> builtInZip);

// The item to select: 0, or the last one whose lower-case name occurs in
// the lower-case preferred name.
int PreferredSkinIndex(const std::vector<TStartSkin>& skins, const std::wstring& preferred);

// True when a file can be created and deleted in the folder ("tmp.tmp").
bool FolderTakesFiles(const std::wstring& folder);

}  // namespace kq
