#pragma once
// A loaded skin pack: "interface.xml", its pictures (decoded once), areas,
// bitmap fonts and colour maps. Packs come from users, so everything read
// from one is bounded: member names stay inside the pack, members and
// pictures have size caps, and glyph runs stay inside their picture.
// Platform-free; the windows side turns the pictures into bitmaps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/XMLTree.h"
#include "platform/gui/Color.h"
#include "platform/gui/ImageDecoder.h"
#include "platform/gui/Layout.h"

namespace kq {

class ZipReader;

// Caps on what a pack may hold.
constexpr std::uint64_t kSkinMaxPackBytes = 64ull << 20;    // whole archive
constexpr std::uint64_t kSkinMaxMemberBytes = 16ull << 20;  // one member, unpacked
constexpr int kSkinMaxImageSide = 4096;
constexpr std::int64_t kSkinMaxImagePixels = std::int64_t(8) * 1024 * 1024;
constexpr int kSkinMaxImages = 64;
constexpr int kSkinMaxDepth = 16;      // nesting of controls under a part
constexpr int kSkinMaxControls = 512;  // controls built for one part
// Decoded pictures of the pack in use and of the packs kept for switching
// back, all together (4 bytes a pixel).
constexpr std::int64_t kSkinMemoryBudget = 128ll << 20;

struct TPoint {
  int x = 0, y = 0;
  bool operator==(const TPoint&) const = default;
};

// "x,y" as two signed decimal integers split at the first comma; (0,0) for
// an empty text, and (0,0) with "Str2Point EXCEPTION" logged when either half
// is not a number.
TPoint Str2Point(std::wstring_view text);

// A member name as an IMAGE's `file` gives it; false when it is absolute, has
// a drive or climbs out of the pack with "..".
bool IsSafeMemberName(std::wstring_view name);

class TOptiImage {
 public:
  TDecodedImage BMP;
  const TXMLNode* ImgNode = nullptr;
  std::wstring Id;
  // Opaque slot for the windows side's bitmap of this picture.
  std::shared_ptr<void> Native;

  // Decodes the picture (a PNG when `isPng`, else a Windows bitmap); throws
  // std::runtime_error on a damaged or oversized picture.
  void Load(const TXMLNode* node, std::string_view bytes, bool isPng);
};

struct TOptiArea {
  const TOptiImage* Img = nullptr;  // null when the pack does not define the area
  TRect SR;
  bool Empty() const { return Img == nullptr; }
  int Width() const { return SR.Width(); }
  int Height() const { return SR.Height(); }
  // The colour of the picture's pixel (x, y); false outside the picture.
  bool PixelAt(int x, int y, TColor& out) const;
};

struct TOptiGlyph {
  int Offset = 0, Width = 0;
  TRect SR;
};

class TOptiFont {
 public:
  std::array<TOptiGlyph, 256> CA{};
  TOptiArea arCh;
  std::wstring Syms;
  int H = 0;

  void Load(const TXMLNode* node, const TOptiArea& area);
  void Split();
  // Where each character of `text` is copied from and to, left to right from
  // `left`; characters without glyphs take no room.
  struct Piece {
    TRect Src;
    int X = 0, Width = 0;
  };
  std::vector<Piece> Layout(std::wstring_view text, int left = 0) const;
};

enum class TOptiType { otStandart, otAudio, otFullscreen };

struct TOptiInfo {
  int MinWidth = 490, MinHeight = 404, InitWidth = 580, InitHeight = 450;
  TOptiType skinType = TOptiType::otStandart;
};

class TSkinPackCache;

class TOptiResource {
 public:
  std::vector<std::unique_ptr<TOptiImage>> ImgList;
  TXMLTree XML;
  // While loading: the kept packs that share the memory budget with this
  // one and give up room for it (oldest first).
  TSkinPackCache* SharesBudgetWith = nullptr;

  void Clear();
  // Throws std::runtime_error when "interface.xml" or a picture is missing
  // or damaged (the caller falls back to the built-in pack).
  void LoadFromDir(const std::wstring& rootFolder);
  // `zip` null logs "ERROR: Zip is NULL!" and loads nothing.
  void LoadFromArchive(ZipReader* zip);
  void LoadImages(ZipReader* zip);
  // Opens archive bytes and loads them; throws when they are not an archive.
  void LoadFromArchiveBytes(std::string bytes);

  TOptiImage* GetImage(std::wstring_view id) const;
  TOptiArea GetArea(std::wstring_view ref) const;
  std::unique_ptr<TOptiFont> GetFont(std::wstring_view id) const;
  TOptiInfo GetInfo() const;
  // Bytes of the decoded pictures.
  std::int64_t PictureBytes() const;
  // Row `row` of a colour map area; `fallback` when the area or row is missing.
  TColor MapColor(std::wstring_view ref, int row, TColor fallback) const;
  // The CTLDEF of a part, or null.
  const TXMLNode* PartNode(std::wstring_view id) const;

 private:
  void AddImage(const TXMLNode* node, std::string_view bytes);
};

// The key=value lines of "skininfo.txt" that the pickers show.
struct TSkinInfo {
  std::wstring Title, Author, Version, WWW, Comment;
  bool Audio = false;   // "SkinAudio" is "1": made for the audio mode only
  bool Hidden = false;  // "SkinAudio" is neither empty, "0" nor "1": offered nowhere
};
// The lines of `bytes` over `defaults` (later lines win).
TSkinInfo ParseSkinInfo(std::string_view bytes, TSkinInfo defaults = {});

// The root's sizes fitted to the work area of the window's monitor: a pack
// may not ask for a window larger than the screen.
TOptiInfo FitInfoToWorkArea(TOptiInfo info, int workWidth, int workHeight);
// WndBorder's "border_size" (left,top,right,bottom; 4,3,4,5 when empty), each
// side between 0 and a quarter of the work area's width or height.
TRect BorderInset(std::wstring_view text, int workWidth, int workHeight);
// A part's height from its CTLDEF's "size"; `fallback` without a positive
// one; at most the work area's height.
int PartHeight(const TOptiResource& res, std::wstring_view part, int fallback, int workHeight);

// Loads the pack at `path` (a folder or an archive) into `res`; when it is
// damaged, logs "Failed on loading skin, using DEFNEWSKIN" and loads
// `builtin` instead. True when the named pack was taken.
// `kept`, when given, shares the memory budget and gives up its oldest packs
// to make room.
bool LoadSkinOrBuiltin(TOptiResource& res, const std::wstring& path, const std::string& builtin,
                       TSkinPackCache* kept = nullptr);

// Packs put aside decoded when a skin is taken off, so that switching back
// to one reads and decodes nothing. A key names one state of a pack (see
// SkinPackCacheKey); the oldest entry goes when more than `capacity` are
// kept, or when their pictures pass `budget` bytes.
class TSkinPackCache {
 public:
  explicit TSkinPackCache(size_t capacity, std::int64_t budget = kSkinMemoryBudget)
      : capacity_(capacity), budget_(budget) {}
  // Moves the pack kept under `key` into `res`; false when none is kept.
  bool Take(const std::wstring& key, TOptiResource& res);
  void Put(const std::wstring& key, TOptiResource&& res);
  // Drops the oldest packs until the kept pictures take at most `bytes`.
  void TrimTo(std::int64_t bytes);
  size_t Size() const { return entries_.size(); }
  std::int64_t Bytes() const;
  std::int64_t Budget() const { return budget_; }

 private:
  size_t capacity_;
  std::int64_t budget_;
  std::vector<std::pair<std::wstring, std::unique_ptr<TOptiResource>>> entries_;  // oldest first
};
// "-" for the built-in pack; for an archive its path, size and write time,
// so a pack replaced on disk is read anew; empty (not kept) for a folder,
// whose members may change on their own, and for a missing file.
std::wstring SkinPackCacheKey(const std::wstring& path);

// The pack "Skins\" + name under the program folder; empty when the name
// would leave that folder (separators, "..", a drive).
std::wstring SkinPackPath(const std::wstring& programFolder, std::wstring_view name);
// The pack `name` in the folder a "Skins.lnk" shortcut points at, with the
// same rule for the name; empty without a target or for a bad name.
std::wstring SkinPackPathIn(const std::wstring& skinsFolder, std::wstring_view name);

}  // namespace kq
