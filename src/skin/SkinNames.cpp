/*
 * Finds the installed skins by looking at names alone, and opens an archive only when asked what
 * that one entry is. ListSkinNames walks the Skins folder and CheckSkinFile sorts a single entry
 * into a kind for the menu, so a damaged archive is listed and only then found unreadable.
 */
#include "skin/SkinNames.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/ZipReader.h"
#include "skin/SkinPack.h"

namespace kq {

std::vector<std::wstring> ListSkinNames(const std::wstring& programFolder) {
  std::vector<std::wstring> names{L"<KQRurez>"};
  const std::wstring folder = programFolder + L"Skins\\";
  std::error_code ec;
  // With error codes in place of exceptions a missing folder just leaves the built-in name, and an
  // error midway keeps the names found so far.
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::wstring name = LeafName(it->path());
    std::error_code kindEc;
    if (it->is_directory(kindEc)) {
      const std::wstring dir = folder + name + L"\\";
      if (name != L"." && name != L".." && !FindNoCase(dir, L"interface.xml").empty() &&
          !FindNoCase(dir, L"skininfo.txt").empty())
        names.push_back(name);
      // A folder is judged by its two files only, so one called "Old.zip" doesn't get in by its
      // ending.
      continue;
    }
    const std::wstring ext = name.size() >= 4 ? UpperCase(name.substr(name.size() - 4)) : L"";
    if (ext == L".ZIP" || ext == L".KQS") names.push_back(name);
  }
  return names;
}

TSkinFileCheck CheckSkinFile(const std::wstring& skinsFolder, const std::wstring& name) {
  const std::wstring path = skinsFolder + name;
  if (DirectoryExists(path)) return TSkinFileCheck::Folder;
  // Packs come from users: no more is read of one than a skin load would take.
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(FsPath(path), ec);
  std::string bytes;
  ZipReader zip;
  zip.SetMaxMemberSize(kSkinMaxMemberBytes);
  // The size is tested before the file is read, and a missing file already stops at ec.
  if (ec || size > kSkinMaxPackBytes || !ReadFileBytes(HostPath(path), bytes) || !zip.Open(std::move(bytes)))
    return TSkinFileCheck::Unreadable;
  if (zip.Members().empty()) return TSkinFileCheck::Empty;
  std::string info;
  if (!zip.Extract(L"SkinInfo.txt", info)) return TSkinFileCheck::Unreadable;
  // Only Audio counts here: a pack that ParseSkinInfo marks Hidden is still reported as Skin.
  return ParseSkinInfo(info).Audio ? TSkinFileCheck::AudioOnly : TSkinFileCheck::Skin;
}

}  // namespace kq
