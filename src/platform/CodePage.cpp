#include "platform/CodePage.h"

#include <atomic>
#include <cstdint>

#include "platform/CodePageSystem.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

std::atomic<unsigned> g_ansiOverride{0};

bool IsUnicodeCodePage(unsigned cp) {
  return cp == kCodePageUtf8 || cp == kCodePageUtf16LE || cp == kCodePageUtf16BE ||
         cp == kCodePageUtf32LE || cp == kCodePageUtf32BE;
}

wchar_t Unit(uint32_t u) { return static_cast<wchar_t>(u & 0xFFFF); }

std::wstring DecodeUtf16(std::string_view b, bool bigEndian) {
  std::wstring out;
  out.reserve(b.size() / 2 + 1);
  size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    const auto b0 = static_cast<uint8_t>(b[i]), b1 = static_cast<uint8_t>(b[i + 1]);
    out.push_back(Unit(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  if (i < b.size()) out.push_back(Unit(0xFFFD));  // half a code unit at the end
  return out;
}

std::wstring DecodeUtf32(std::string_view b, bool bigEndian) {
  std::wstring out;
  out.reserve(b.size() / 4 + 1);
  size_t i = 0;
  for (; i + 3 < b.size(); i += 4) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const auto byte = static_cast<uint8_t>(b[i + (bigEndian ? k : 3 - k)]);
      v = (v << 8) | byte;
    }
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
      out.push_back(Unit(0xFFFD));
    } else if (v >= 0x10000) {
      v -= 0x10000;
      out.push_back(Unit(0xD800 + (v >> 10)));
      out.push_back(Unit(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(Unit(v));
    }
  }
  if (i < b.size()) out.push_back(Unit(0xFFFD));
  return out;
}

bool HasLoneSurrogate(std::wstring_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    const uint32_t u = static_cast<uint32_t>(t[i]) & 0xFFFF;
    if (u >= 0xD800 && u <= 0xDBFF) {
      const uint32_t lo = i + 1 < t.size() ? static_cast<uint32_t>(t[i + 1]) & 0xFFFF : 0;
      if (lo < 0xDC00 || lo > 0xDFFF) return true;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

std::string EncodeUtf16(std::wstring_view t, bool bigEndian) {
  std::string out;
  out.reserve(t.size() * 2);
  for (wchar_t c : t) {
    const uint32_t u = static_cast<uint32_t>(c) & 0xFFFF;
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

std::string EncodeUtf32(std::wstring_view t, bool bigEndian) {
  std::string out;
  out.reserve(t.size() * 4);
  for (size_t i = 0; i < t.size(); ++i) {
    uint32_t u = static_cast<uint32_t>(t[i]) & 0xFFFF;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size()) {
      const uint32_t lo = static_cast<uint32_t>(t[i + 1]) & 0xFFFF;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    for (int k = 0; k < 4; ++k) {
      const int shift = bigEndian ? 24 - 8 * k : 8 * k;
      out.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
  }
  return out;
}

}  // namespace

unsigned AnsiCodePage() {
  const unsigned o = g_ansiOverride.load();
  return o ? o : detail::SystemAnsiCodePage();
}

void SetAnsiCodePageForTests(unsigned codePage) { g_ansiOverride.store(codePage); }

bool IsCodePageSupported(unsigned codePage) {
  return IsUnicodeCodePage(codePage) || detail::SystemSupportsCodePage(codePage);
}

std::wstring DecodeCodePage(std::string_view bytes, unsigned codePage) {
  switch (codePage) {
    case kCodePageUtf8: return Utf8ToUtf16(bytes);
    case kCodePageUtf16LE: return DecodeUtf16(bytes, false);
    case kCodePageUtf16BE: return DecodeUtf16(bytes, true);
    case kCodePageUtf32LE: return DecodeUtf32(bytes, false);
    case kCodePageUtf32BE: return DecodeUtf32(bytes, true);
    default: break;
  }
  std::wstring out;
  if (detail::SystemDecode(bytes, codePage, out)) return out;
  out.clear();
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out.push_back(Unit(b < 0x80 ? b : 0xFFFD));
  }
  return out;
}

std::string EncodeCodePage(std::wstring_view text, unsigned codePage, bool* lossy) {
  bool lost = false;
  std::string out;
  switch (codePage) {
    case kCodePageUtf8:
      lost = HasLoneSurrogate(text);
      out = Utf16ToUtf8(text);
      break;
    case kCodePageUtf16LE: out = EncodeUtf16(text, false); break;
    case kCodePageUtf16BE: out = EncodeUtf16(text, true); break;
    case kCodePageUtf32LE:
    case kCodePageUtf32BE:
      lost = HasLoneSurrogate(text);
      out = EncodeUtf32(text, codePage == kCodePageUtf32BE);
      break;
    default:
      if (!detail::SystemEncode(text, codePage, out, lost)) {
        out.clear();
        lost = false;
        for (wchar_t c : text) {
          const uint32_t u = static_cast<uint32_t>(c) & 0xFFFF;
          if (u >= 0x80) lost = true;
          out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
        }
      }
      break;
  }
  if (lossy) *lossy = lost;
  return out;
}

}  // namespace kq
