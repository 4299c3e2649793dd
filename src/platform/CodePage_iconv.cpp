// Native build: code pages through glibc's iconv.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/CodePageSystem.h"

namespace kq::detail {
namespace {

// iconv's name for a Windows code page number.
std::string IconvName(unsigned cp) {
  // 28591 maps to ISO-8859-1 and 28599 to ISO-8859-9.
  if (cp >= 28591 && cp <= 28599) return "ISO-8859-" + std::to_string(cp - 28590);
  if (cp == 28603) return "ISO-8859-13";
  if (cp == 28605) return "ISO-8859-15";
  switch (cp) {
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 20932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    // Unknown numbers still get a name, such as "CP4242"; iconv_open decides whether it exists.
    default: return "CP" + std::to_string(cp);
  }
}

// Owns one iconv descriptor. A failed open is marked by -1 rather than null, so ok() must be
// checked before get() is used, and copying is disabled so the descriptor is closed just once.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Builds each unit from its two bytes, so the result depends neither on the host's byte order nor
// on the width of wchar_t.
void AppendUtf16LE(std::wstring& out, const char* buf, size_t n) {
  for (size_t i = 0; i + 1 < n; i += 2) {
    const auto lo = static_cast<uint8_t>(buf[i]), hi = static_cast<uint8_t>(buf[i + 1]);
    out.push_back(static_cast<wchar_t>((hi << 8) | lo));
  }
}

}  // namespace

unsigned SystemAnsiCodePage() { return 1252; }

bool SystemSupportsCodePage(unsigned codePage) {
  return codePage != 0 && Converter("UTF-16LE", IconvName(codePage)).ok();
}

bool SystemDecode(std::string_view bytes, unsigned codePage, std::wstring& out) {
  if (codePage == 0) return false;
  Converter cv("UTF-16LE", IconvName(codePage));
  if (!cv.ok()) return false;
  out.clear();
  out.reserve(bytes.size());
  char buf[4096];
  auto* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    // iconv moves in and inLeft past what it consumed, so each pass resumes where the last one
    // stopped.
    const size_t r = iconv(cv.get(), &in, &inLeft, &o, &oLeft);
    // Output written before an error is kept, so good text ahead of a bad byte survives.
    AppendUtf16LE(out, buf, static_cast<size_t>(o - buf));
    if (r != static_cast<size_t>(-1)) continue;
    // The buffer is merely full; the next pass starts with an empty one.
    if (errno == E2BIG) continue;
    out.push_back(static_cast<wchar_t>(0xFFFD));
    if (errno == EINVAL) break;  // truncated sequence at the end
    ++in;                        // EILSEQ: skip the one bad byte
    --inLeft;
    // Puts the converter back in its initial state, so the bad sequence cannot affect the bytes
    // after it.
    iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

bool SystemEncode(std::wstring_view text, unsigned codePage, std::string& out, bool& lossy) {
  if (codePage == 0) return false;
  Converter cv(IconvName(codePage), "UTF-16LE");
  if (!cv.ok()) return false;
  std::vector<char> src;
  src.reserve(text.size() * 2);
  // iconv expects two bytes per unit, low byte first, so the text is repacked instead of passing
  // wchar_t memory directly.
  for (wchar_t c : text) {
    const uint32_t u = static_cast<uint32_t>(c) & 0xFFFF;
    src.push_back(static_cast<char>(u & 0xFF));
    src.push_back(static_cast<char>(u >> 8));
  }
  out.clear();
  lossy = false;
  char buf[4096];
  char* in = src.data();
  size_t inLeft = src.size();
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    const size_t r = iconv(cv.get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // Unmappable or a lone surrogate: one "?" per UTF-16 unit (two for a pair).
    lossy = true;
    size_t skip = 2;
    const uint32_t u = static_cast<uint8_t>(in[0]) |
                       (inLeft > 1 ? static_cast<uint32_t>(static_cast<uint8_t>(in[1])) << 8 : 0);
    // A complete pair is skipped as four bytes under a single "?". Skipping only two would leave
    // its low half to fail again as a lone surrogate.
    if (u >= 0xD800 && u <= 0xDBFF && inLeft >= 4) {
      const uint32_t lo = static_cast<uint8_t>(in[2]) | static_cast<uint32_t>(static_cast<uint8_t>(in[3])) << 8;
      if (lo >= 0xDC00 && lo <= 0xDFFF) skip = 4;
    }
    out.push_back('?');
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
    iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state (stateful encodings).
  char* o = buf;
  size_t oLeft = sizeof buf;
  // Null input with an output buffer makes iconv write the closing sequence, if the encoding needs
  // one. It must come after all the text.
  iconv(cv.get(), nullptr, nullptr, &o, &oLeft);
  out.append(buf, static_cast<size_t>(o - buf));
  return true;
}

}  // namespace kq::detail
