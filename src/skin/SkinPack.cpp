/*
 * Loads a skin pack and answers lookups in it: interface.xml becomes a node tree, its IMAGE nodes
 * become decoded pictures, and areas, fonts, colours and sizes are then found by id.
 * LoadSkinOrBuiltin tries the named folder or archive and falls back to the built-in pack. Damaged
 * or oversized data ends a load with an exception, while a failed lookup gives an empty result or
 * the caller's fallback. AddImage charges every picture to a memory budget that the cache of kept
 * packs can share. Areas point into the loaded pictures, so they must not be used after Clear.
 */
#include "skin/SkinPack.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "platform/ZipReader.h"

namespace kq {

namespace {

// Strict, unlike LeadingInt: after leading blanks and a sign the rest must be digits, so "12 " and
// "12px" fail. On failure out keeps its old value.
bool ParseInt(std::wstring_view s, int& out) {
  size_t i = 0;
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) {
    neg = s[i] == L'-';
    ++i;
  }
  if (i >= s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') return false;
    v = v * 10 + (s[i] - L'0');
    // Tested after every digit, so v can't overflow however long the text is. The bound is the
    // same for both signs, which refuses -2147483648.
    if (v > 0x7FFFFFFFLL) return false;
  }
  out = static_cast<int>(neg ? -v : v);
  return true;
}

// The leading number of a text as the C library reads it: blanks, a sign,
// digits up to the first other character; 0 without digits. Capped, never
// overflowing.
int LeadingInt(std::wstring_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) neg = s[i++] == L'-';
  long long v = 0;
  // The cap applies at each digit: "99999999999" stays at 2147483647 once it gets there.
  for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) v = std::min<long long>(v * 10 + (s[i] - L'0'), 0x7FFFFFFF);
  return static_cast<int>(neg ? -v : v);
}

// PNG stores its numbers high byte first. The caller makes sure that four bytes follow at; the
// step through uint8_t keeps a byte of 0x80 or more from being sign-extended where char is signed.
std::uint32_t Be32(std::string_view b, size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}
// Low byte first, as bitmaps store it, and signed because a bitmap's height may be negative.
std::int32_t Le32(std::string_view b, size_t at) {
  return static_cast<std::int32_t>(std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
                                   (std::uint32_t(std::uint8_t(b[at + 2])) << 16) |
                                   (std::uint32_t(std::uint8_t(b[at + 3])) << 24));
}

// The picture's stated size, read before decoding so an oversized one is
// refused without allocating its pixels.
void PictureSize(std::string_view bytes, bool isPng, std::int64_t& w, std::int64_t& h) {
  if (isPng) {
    // A PNG begins with 8 signature bytes, then the length and type of the first chunk, 4 bytes
    // each; the width follows at 16 and the height at 20, hence at least 24 bytes.
    if (bytes.size() < 24 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8))
      throw std::runtime_error("not a PNG picture");
    w = Be32(bytes, 16);
    h = Be32(bytes, 20);
  } else {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error("not a bitmap picture");
    w = Le32(bytes, 18);
    h = Le32(bytes, 22);
    // A negative height means that the rows run from the top down. In 64 bits even -2147483648 can
    // be negated.
    if (h < 0) h = -h;
  }
  if (w <= 0 || h <= 0 || w > kSkinMaxImageSide || h > kSkinMaxImageSide || w * h > kSkinMaxImagePixels)
    throw std::runtime_error("picture too large");
}

void CheckPictureHeader(std::string_view bytes, bool isPng) {
  std::int64_t w = 0, h = 0;
  PictureSize(bytes, isPng, w, h);
}

bool IsPngName(const TXMLNode* node) { return node->Attr(L"file").find(L".png") != std::wstring::npos; }

// Adds a separator only where one is needed. An empty folder gives the bare name, which makes the
// path relative.
std::wstring PackPath(const std::wstring& folder, std::wstring_view name) {
  std::wstring p = folder;
  if (!p.empty() && p.back() != L'\\' && p.back() != L'/') p += L'\\';
  p += name;
  return p;
}

// Accepts a null parent, so callers can pass on the result of an earlier lookup untested.
const TXMLNode* Child(const TXMLNode* parent, std::wstring_view tag, std::wstring_view id) {
  if (!parent) return nullptr;
  return parent->NodeByAttrValue(tag, L"id", id);  // logs the miss
}

}  // namespace

// "5,7" gives x 5 and y 7. Without a comma x is an empty text, which ParseInt refuses, so a lone
// "5" is logged and gives the default point; an empty text gives it without a log line.
TPoint Str2Point(std::wstring_view text) {
  if (text.empty()) return {};
  const size_t comma = text.find(L',');
  const std::wstring_view xs = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(0, comma);
  const std::wstring_view ys = comma == std::wstring_view::npos ? text : text.substr(comma + 1);
  TPoint p;
  if (!ParseInt(xs, p.x) || !ParseInt(ys, p.y)) {
    LogWrite(L"Str2Point EXCEPTION");
    // A fresh point and not p, whose x may already be filled when only y was bad.
    return {};
  }
  return p;
}

// Accepts relative names that stay inside the pack: "img/back.png" passes, while "\back.png",
// "C:back.png" and "img/../../back.png" don't. Both loaders ask this before a picture's name is
// used.
bool IsSafeMemberName(std::wstring_view name) {
  if (name.empty() || name.size() > 260) return false;
  if (name[0] == L'/' || name[0] == L'\\' || name.find(L':') != std::wstring_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of(L"/\\", start);
    if (end == std::wstring_view::npos) end = name.size();
    const std::wstring_view part = name.substr(start, end - start);
    // Only a whole part counts, so "a..b.png" is allowed.
    if (part == L"..") return false;
    start = end + 1;
  }
  for (wchar_t c : name) {
    if (c < 32) return false;
  }
  return true;
}

// The header is checked before decoding, and the members are set only after it worked, so a throw
// leaves the picture as it was. The node is borrowed from the XML tree and must outlive its use
// here.
void TOptiImage::Load(const TXMLNode* node, std::string_view bytes, bool isPng) {
  CheckPictureHeader(bytes, isPng);
  std::string error;
  TDecodedImage img;
  if (!DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), img, &error))
    throw std::runtime_error("undecodable picture: " + error);
  BMP = std::move(img);
  ImgNode = node;
  Id = node ? node->Attr(L"id") : std::wstring();
}

// Coordinates are those of the whole picture, not relative to the area, and the limits tested are
// the picture's too. Alpha is dropped.
bool TOptiArea::PixelAt(int x, int y, TColor& out) const {
  if (!Img || x < 0 || y < 0 || x >= Img->BMP.Width || y >= Img->BMP.Height) return false;
  const std::uint32_t argb = Img->BMP.PixelArgb(x, y);
  out = MakeColor(std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb));
  return true;
}

// The area's bottom row isn't part of the glyphs: its runs of colour tell Split how wide each one
// is. H is therefore one less than the area's height.
void TOptiFont::Load(const TXMLNode* node, const TOptiArea& area) {
  Syms = node ? node->Attr(L"chars") : std::wstring();
  arCh = area;
  H = area.Height() - 1;
  Split();
}

// Each character of Syms takes the next run of equal colour in the marker row. With "AB" over
// three red pixels and two blue ones, A gets offset 0 and width 3, B offset 3 and width 2.
// Neighbouring glyphs need different colours, or their runs would merge.
void TOptiFont::Split() {
  CA = {};
  if (arCh.Empty() || H < 0) return;
  const int left = arCh.SR.Left, top = arCh.SR.Top, row = top + H;
  TColor c = 0;
  bool valid = arCh.PixelAt(left, row, c);
  int s = 0;
  for (wchar_t ch : Syms) {
    int n = 1;
    TColor next = 0;
    for (;;) {
      // The run before this one reached the picture's edge, so nothing is left for this character.
      // The glyphs found so far stay, and the rest keep their cleared entries.
      if (!valid) {
        LogWrite(L"TOptiFont.Split: WARNING = OC < 0");
        return;
      }
      if (!arCh.PixelAt(left + s + n, row, next)) {
        valid = false;  // the run ends at the picture's edge
        break;
      }
      if (next != c) break;
      ++n;
    }
    // Characters from 256 up have no slot in CA, but s still moves past their run below, which
    // keeps the later glyphs in step.
    if (ch < 256) {
      TOptiGlyph& g = CA[ch];
      g.Offset = s;
      g.Width = n;
      g.SR = {left + s, top, left + s + n, top + H};
    }
    c = next;
    s += n;
  }
}

// Characters without a glyph are skipped and take no room. With widths 3 and 2 and left at 10, the
// pieces stand at 10 and 13.
std::vector<TOptiFont::Piece> TOptiFont::Layout(std::wstring_view text, int left) const {
  std::vector<Piece> out;
  int x = left;
  for (wchar_t ch : text) {
    if (ch >= 256) continue;
    const TOptiGlyph& g = CA[ch];
    if (g.Width <= 0) continue;
    out.push_back({g.SR, x, g.Width});
    x += g.Width;
  }
  return out;
}

// The pictures hold pointers into the XML tree, so both are emptied together.
void TOptiResource::Clear() {
  XML.Clear();
  ImgList.clear();
}

// Everything that can be refused from the count and the header is refused before decoding. A
// picture is charged 4 bytes a pixel, so 100 by 50 counts as 20000.
void TOptiResource::AddImage(const TXMLNode* node, std::string_view bytes) {
  if (static_cast<int>(ImgList.size()) >= kSkinMaxImages) throw std::runtime_error("too many pictures");
  const bool png = IsPngName(node);
  std::int64_t w = 0, h = 0;
  PictureSize(bytes, png, w, h);
  // One budget for this pack and the kept ones: they make room, the pack
  // alone may not pass it.
  const std::int64_t budget = SharesBudgetWith ? SharesBudgetWith->Budget() : kSkinMemoryBudget;
  const std::int64_t need = PictureBytes() + w * h * 4;
  if (need > budget) throw std::runtime_error("pictures past the memory budget");
  // Kept packs go before the decoding, so that both together fit: with a budget of 100 and a need
  // of 60, the cache is cut to 40.
  if (SharesBudgetWith) SharesBudgetWith->TrimTo(budget - need);
  auto img = std::make_unique<TOptiImage>();
  img->Load(node, bytes, png);
  ImgList.push_back(std::move(img));
}

std::int64_t TOptiResource::PictureBytes() const {
  std::int64_t n = 0;
  for (const auto& i : ImgList) n += std::int64_t(i->BMP.Width) * i->BMP.Height * 4;
  return n;
}

// Stricter than the archive path: a missing interface.xml or picture, or a name that isn't
// allowed, throws here. A text without a root only logs, which the caller sees from XML.Root.
void TOptiResource::LoadFromDir(const std::wstring& rootFolder) {
  // Sizes are checked before a file is read whole.
  std::string bytes;
  if (!ReadFileBytes(HostPath(PackPath(rootFolder, L"interface.xml")), bytes, kSkinMaxMemberBytes))
    throw std::runtime_error("cannot read interface.xml, or it is too large");
  XML.LoadFromBytes(bytes, false);
  if (!XML.Root) {
    LogWrite(L"TOptiResource.LoadFromDir: Bad interface.xml");
    return;
  }
  for (const auto& n : XML.Root->Nodes) {
    if (!SameTextAscii(n->Tag, L"IMAGE")) continue;
    const std::wstring file = n->Attr(L"file");
    if (!IsSafeMemberName(file)) throw std::runtime_error("picture name leaves the pack");
    std::string pic;
    if (!ReadFileBytes(HostPath(PackPath(rootFolder, file)), pic, kSkinMaxMemberBytes))
      throw std::runtime_error("cannot read picture, or it is too large");
    AddImage(n.get(), pic);
  }
}

// A missing interface.xml is only logged and leaves XML as it was, so the caller clears first and
// tests XML.Root afterwards; a damaged one throws.
void TOptiResource::LoadFromArchive(ZipReader* zip) {
  LogWrite(L"TOptiResource.LoadFromArchive: Load Interface.xml");
  if (!zip) {
    LogWrite(L"ERROR: Zip is NULL!");
    return;
  }
  const int at = zip->Find(L"interface.xml");
  if (at < 0) {
    LogWrite(L"TOptiResource.LoadFromArchive: Unable to find interface.xml (DecompStream is null)");
    return;
  }
  std::string bytes;
  if (!zip->Extract(static_cast<size_t>(at), bytes)) throw std::runtime_error("damaged interface.xml");
  LogWrite(L"TOptiResource.LoadFromArchive: Parsing interface.xml");
  XML.LoadFromBytes(bytes, true);
  LogWrite(L"TOptiResource.LoadFromStreamPack: Load Images");
  LoadImages(zip);
}

void TOptiResource::LoadImages(ZipReader* zip) {
  if (!zip) {
    LogWrite(L"TOptiResource.LoadImages: ERROR - Zip is NULL");
    return;
  }
  if (!XML.Root) {
    LogWrite(L"TOptiResource.LoadImages: ERROR - XML.Root is NULL");
    return;
  }
  for (const auto& n : XML.Root->Nodes) {
    if (!SameTextAscii(n->Tag, L"IMAGE")) continue;
    const std::wstring file = n->Attr(L"file");
    // A name that isn't allowed is treated as one that isn't there: logged and skipped, with the
    // other pictures still loaded. A member that is found but can't be extracted ends the load.
    const int at = IsSafeMemberName(file) ? zip->Find(file) : -1;
    if (at < 0) {
      LogWrite(L"TOptiResource.LoadImages: ERROR - Unable to find " + file);
      continue;
    }
    std::string pic;
    if (!zip->Extract(static_cast<size_t>(at), pic)) throw std::runtime_error("damaged picture member");
    AddImage(n.get(), pic);
  }
}

// Tests the size again for bytes that didn't come through a limited read, such as the built-in
// pack. The member limit is set before LoadFromArchive extracts anything.
void TOptiResource::LoadFromArchiveBytes(std::string bytes) {
  if (bytes.size() > kSkinMaxPackBytes) throw std::runtime_error("pack too large");
  ZipReader zip;
  zip.SetMaxMemberSize(kSkinMaxMemberBytes);
  if (!zip.Open(std::move(bytes))) throw std::runtime_error("not a zip archive");
  LoadFromArchive(&zip);
}

// With duplicate ids the first picture wins. The resource keeps ownership, so the pointer ends
// with Clear.
TOptiImage* TOptiResource::GetImage(std::wstring_view id) const {
  for (const auto& i : ImgList) {
    if (SameTextAscii(i->Id, id)) return i.get();
  }
  return nullptr;
}

// Splits at the first dot: "main.btn" means the AREA "btn" of picture "main", and "main.a.b" the
// AREA "a.b". A missing dot, picture or AREA gives an empty area.
TOptiArea TOptiResource::GetArea(std::wstring_view ref) const {
  const size_t dot = ref.find(L'.');
  if (dot == std::wstring_view::npos) return {};
  const TOptiImage* img = GetImage(ref.substr(0, dot));
  if (!img) return {};
  const TXMLNode* a = Child(img->ImgNode, L"AREA", ref.substr(dot + 1));
  if (!a) return {};
  const TPoint pos = Str2Point(a->Attr(L"pos")), size = Str2Point(a->Attr(L"size"));
  // The area is cut to its picture: whatever a pack states, a copy of it is
  // never larger than the picture it comes from.
  const std::int64_t w = img->BMP.Width, h = img->BMP.Height;
  const std::int64_t l = std::clamp<std::int64_t>(pos.x, 0, w), t = std::clamp<std::int64_t>(pos.y, 0, h);
  // The lower bound l keeps the right edge from passing left of the left one, and the 64-bit sum
  // can't overflow. In a picture 100 wide, pos 90 with size 30 is cut to 90..100, and pos -5 with
  // size 20 becomes 0..15.
  const std::int64_t r = std::clamp<std::int64_t>(std::int64_t(pos.x) + std::max(size.x, 0), l, w);
  const std::int64_t b = std::clamp<std::int64_t>(std::int64_t(pos.y) + std::max(size.y, 0), t, h);
  TOptiArea out;
  out.Img = img;
  out.SR = {int(l), int(t), int(r), int(b)};
  return out;
}

// Null means that there is no such FONT node. A font whose picture area can't be found is still
// returned, with no glyphs in it.
std::unique_ptr<TOptiFont> TOptiResource::GetFont(std::wstring_view id) const {
  const TXMLNode* f = XML.Root ? Child(XML.Root.get(), L"FONT", id) : nullptr;
  if (!f) return nullptr;
  auto font = std::make_unique<TOptiFont>();
  font->Load(f, GetArea(f->Attr(L"img")));
  return font;
}

TOptiInfo TOptiResource::GetInfo() const {
  TOptiInfo info;
  if (!XML.Root) {
    LogWrite(L"TOptiBuilder.GetInfo: ERROR - ORes.Xml.Root is NULL");
    return info;
  }
  const TXMLNode& r = *XML.Root;
  const std::wstring type = r.Attr(L"type");
  // The type is compared with its exact case; anything else, a missing attribute included, counts
  // as otStandart.
  info.skinType = type == L"audio" ? TOptiType::otAudio
                  : type == L"fullscreen" ? TOptiType::otFullscreen
                                          : TOptiType::otStandart;
  if (r.IsAttrExists(L"minsize")) {
    const TPoint p = Str2Point(r.Attr(L"minsize"));
    info.MinWidth = p.x;
    info.MinHeight = p.y;
  }
  if (r.IsAttrExists(L"defaultsize")) {
    const TPoint p = Str2Point(r.Attr(L"defaultsize"));
    // The starting size is raised to the minimum, so minsize has to be read first.
    info.InitWidth = std::max(p.x, info.MinWidth);
    info.InitHeight = std::max(p.y, info.MinHeight);
  }
  return info;
}

// Reads the leftmost pixel of the given row, counted from the area's top, so one narrow strip can
// hold a list of colours.
TColor TOptiResource::MapColor(std::wstring_view ref, int row, TColor fallback) const {
  const TOptiArea a = GetArea(ref);
  if (a.Empty() || row < 0 || row >= a.Height()) return fallback;
  TColor c = fallback;
  return a.PixelAt(a.SR.Left, a.SR.Top + row, c) ? c : fallback;
}

const TXMLNode* TOptiResource::PartNode(std::wstring_view id) const {
  return XML.Root ? Child(XML.Root.get(), L"CTLDEF", id) : nullptr;
}

// The minimum is clamped first because it is the lower bound for the starting size, and std::clamp
// needs its bounds in order. In a width of 1000, a minimum of 1200 and a start of 800 both become
// 1000.
TOptiInfo FitInfoToWorkArea(TOptiInfo info, int workWidth, int workHeight) {
  const int ww = std::max(workWidth, 1), wh = std::max(workHeight, 1);
  info.MinWidth = std::clamp(info.MinWidth, 0, ww);
  info.MinHeight = std::clamp(info.MinHeight, 0, wh);
  info.InitWidth = std::clamp(info.InitWidth, info.MinWidth, ww);
  info.InitHeight = std::clamp(info.InitHeight, info.MinHeight, wh);
  return info;
}

// Reads up to four numbers in the order left, top, right, bottom; the preset values hold only for
// an empty text. Otherwise a blank or missing part is 0: "10,,7" gives 10, 0, 7, 0 before the
// limits.
TRect BorderInset(std::wstring_view text, int workWidth, int workHeight) {
  int v[4] = {4, 3, 4, 5};
  if (!text.empty()) {
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
      const size_t comma = text.find(L',', start);
      const size_t len = comma == std::wstring_view::npos ? text.npos : comma - start;
      v[i] = start > text.size() ? 0 : LeadingInt(text.substr(start, len));
      // One past the end marks the text as used up, so the remaining parts become 0 and substr
      // isn't called out of range.
      start = comma == std::wstring_view::npos ? text.size() + 1 : comma + 1;
    }
  }
  // A quarter of the work area per side leaves at least half of it for the content: with a width
  // of 1000, left and right stop at 250 each.
  const int mx = std::max(workWidth, 0) / 4, my = std::max(workHeight, 0) / 4;
  return {std::clamp(v[0], 0, mx), std::clamp(v[1], 0, my), std::clamp(v[2], 0, mx), std::clamp(v[3], 0, my)};
}

// Takes the y of the part's size; a missing, unreadable or non-positive one gives the fallback,
// which is returned without the screen limit.
int PartHeight(const TOptiResource& res, std::wstring_view part, int fallback, int workHeight) {
  const TXMLNode* n = res.PartNode(part);
  if (!n || !n->IsAttrExists(L"size")) return fallback;
  const int h = Str2Point(n->Attr(L"size")).y;
  // A downloaded pack may ask for any number: no panel is taller than the screen.
  return h > 0 ? std::min(h, std::max(workHeight, 1)) : fallback;
}

// Keys that don't occur keep the given defaults, and of repeated keys the last wins. The "\r\n"
// pair yields an empty line between its two characters, which is skipped for having no "=". Only
// the first "=" splits, so a value may contain more.
TSkinInfo ParseSkinInfo(std::string_view bytes, TSkinInfo defaults) {
  TSkinInfo info = std::move(defaults);
  const std::wstring text = DecodeTextBytes(bytes).text;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring_view line(text.data() + start, end - start);
    start = end + 1;
    const size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) continue;
    const std::wstring_view key = line.substr(0, eq);
    const std::wstring value(line.substr(eq + 1));
    if (SameTextAscii(key, L"SkinTitle")) info.Title = value;
    else if (SameTextAscii(key, L"SkinAuthor")) info.Author = value;
    else if (SameTextAscii(key, L"SkinVer")) info.Version = value;
    else if (SameTextAscii(key, L"SkinWWW")) info.WWW = value;
    else if (SameTextAscii(key, L"SkinCmt")) info.Comment = value;
    else if (SameTextAscii(key, L"SkinAudio")) {
      // "1" sets Audio, an empty value or "0" sets neither, and anything else, such as "2", sets
      // Hidden.
      info.Audio = value == L"1";
      info.Hidden = !value.empty() && value != L"0" && !info.Audio;
    }
  }
  return info;
}

// True means that the named pack was loaded; false means the built-in one, whether asked for with
// "-" or used as the fallback. A failure of the built-in pack isn't caught here and reaches the
// caller.
bool LoadSkinOrBuiltin(TOptiResource& res, const std::wstring& path, const std::string& builtin,
                       TSkinPackCache* kept) {
  // Its destructor resets the pointer on every way out, exceptions included, so res doesn't hold
  // on to a cache that may end before it.
  struct Sharing {
    TOptiResource& r;
    ~Sharing() { r.SharesBudgetWith = nullptr; }
  } sharing{res};
  res.SharesBudgetWith = kept;
  if (path != L"-") {
    try {
      res.Clear();
      LogWrite(L"TOptiBuilder.Load(" + path + L")");
      if (DirectoryExists(HostPath(path))) {
        res.LoadFromDir(path);
      } else {
        std::string bytes;
        if (!ReadFileBytes(HostPath(path), bytes, kSkinMaxPackBytes))
          throw std::runtime_error("cannot read the pack, or it is too large");
        LogWrite(L"TOptiBuilder.LoadFromStream");
        res.LoadFromArchiveBytes(std::move(bytes));
      }
      // A pack without a usable interface.xml may load without an exception, so the root decides
      // whether it counts.
      if (res.XML.Root) return true;
    } catch (const std::exception&) {
    }
    LogWrite(L"Failed on loading skin, using DEFNEWSKIN");
  }
  // Drops whatever a failed load had already put in, which also frees its share of the budget.
  res.Clear();
  LogWrite(L"TOptiBuilder.LoadFromStream");
  res.LoadFromArchiveBytes(builtin);
  return false;
}

// Hands the pack over and removes its entry, so the caller has to Put it back to keep it. On a
// miss res is left alone.
bool TSkinPackCache::Take(const std::wstring& key, TOptiResource& res) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != key) continue;
    res = std::move(*it->second);
    entries_.erase(it);
    return true;
  }
  return false;
}

// A refused pack isn't moved from and stays with the caller. The empty key is refused because
// SkinPackCacheKey returns it for what can't be identified.
void TSkinPackCache::Put(const std::wstring& key, TOptiResource&& res) {
  if (key.empty() || capacity_ == 0 || !res.XML.Root || res.PictureBytes() > budget_) return;
  // The old entry goes first, so a key occurs once and the pack moves to the end; the front is the
  // oldest and the first to be dropped.
  std::erase_if(entries_, [&key](const auto& e) { return e.first == key; });
  entries_.emplace_back(key, std::make_unique<TOptiResource>(std::move(res)));
  if (entries_.size() > capacity_) entries_.erase(entries_.begin());
  // The new pack fits the budget alone and stands last, so trimming ends before it is reached.
  TrimTo(budget_);
}

// Drops the oldest packs until the rest fit; a negative limit counts as 0.
void TSkinPackCache::TrimTo(std::int64_t bytes) {
  while (!entries_.empty() && Bytes() > std::max<std::int64_t>(bytes, 0)) entries_.erase(entries_.begin());
}

std::int64_t TSkinPackCache::Bytes() const {
  std::int64_t n = 0;
  for (const auto& e : entries_) n += e.second->PictureBytes();
  return n;
}

// Size and write time are part of the key, so a pack file replaced under the same name is loaded
// anew. Folders get an empty key and so aren't kept, since changes to the files inside wouldn't
// show in it.
std::wstring SkinPackCacheKey(const std::wstring& path) {
  if (path == L"-") return path;
  std::error_code ec;
  const std::filesystem::path p = FsPath(path);
  if (!std::filesystem::is_regular_file(p, ec)) return {};
  const auto size = std::filesystem::file_size(p, ec);
  if (ec) return {};
  const auto time = std::filesystem::last_write_time(p, ec);
  if (ec) return {};
  return path + L"|" + std::to_wstring(size) + L"|" + std::to_wstring(time.time_since_epoch().count());
}

// With "C:\Player" and "Blue.kqs" this gives "C:\Player\Skins\Blue.kqs"; a name that isn't a plain
// file name gives an empty path.
std::wstring SkinPackPath(const std::wstring& programFolder, std::wstring_view name) {
  if (!IsPlainFileName(name)) return {};
  return PackPath(PackPath(programFolder, L"Skins"), name);
}

// An empty folder is refused, because PackPath would return the bare name and it would be looked
// up in the current directory.
std::wstring SkinPackPathIn(const std::wstring& skinsFolder, std::wstring_view name) {
  if (skinsFolder.empty() || !IsPlainFileName(name)) return {};
  return PackPath(skinsFolder, name);
}

}  // namespace kq
