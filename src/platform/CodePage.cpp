/*
 * Routes each conversion by code page number. The UTF-16 and UTF-32 forms are converted by the
 * loops here, UTF-8 by the Unicode helpers, and everything else is offered to the detail::System
 * functions. When those report that the page is unusable, an ASCII-only fallback runs, so decoding
 * and encoding always produce a result. Text is held as one UTF-16 unit per wchar_t, even where
 * wchar_t is wider.
 */
#include "platform/CodePage.h"

#include <atomic>
#include <cstdint>

#include "platform/CodePageSystem.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// Zero means no override, so AnsiCodePage falls through to the system's value.
std::atomic<unsigned> g_ansiOverride{0};

bool IsUnicodeCodePage(unsigned cp) {
  return cp == kCodePageUtf8 || cp == kCodePageUtf16LE || cp == kCodePageUtf16BE ||
         cp == kCodePageUtf32LE || cp == kCodePageUtf32BE;
}

// Masking keeps each wchar_t to 16 bits on builds where the type is 32 bits wide.
wchar_t Unit(uint32_t u) { return static_cast<wchar_t>(u & 0xFFFF); }

std::wstring DecodeUtf16(std::string_view b, bool bigEndian) {
  const size_t units = b.size() / 2;
  std::wstring out(units, L'\0');
  // Offset of the high byte within a unit: little-endian AC 20 has it at 1, giving 0x20AC.
  const size_t hiAt = bigEndian ? 0 : 1;
  for (size_t k = 0; k < units; ++k) {
    const auto hi = static_cast<uint8_t>(b[2 * k + hiAt]), lo = static_cast<uint8_t>(b[2 * k + 1 - hiAt]);
    out[k] = Unit(static_cast<uint32_t>(hi) << 8 | lo);
  }
  if (b.size() % 2) out.push_back(Unit(0xFFFD));  // half a code unit at the end
  return out;
}

std::wstring DecodeUtf32(std::string_view b, bool bigEndian) {
  std::wstring out;
  out.reserve(b.size() / 4 + 1);
  size_t i = 0;
  // Takes whole groups of four only. One to three bytes left over become a single U+FFFD after the
  // loop, so six bytes give two characters.
  for (; i + 3 < b.size(); i += 4) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const auto byte = static_cast<uint8_t>(b[i + (bigEndian ? k : 3 - k)]);
      v = (v << 8) | byte;
    }
    // Values past the Unicode range and surrogate values are not valid UTF-32 characters.
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
      out.push_back(Unit(0xFFFD));
    } else if (v >= 0x10000) {
      // Splits into a surrogate pair: 0x1F33C less 0x10000 is 0xF33C, whose top bits 0x3C give
      // D83C and low ten bits 0x33C give DF3C.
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
      // A high surrogate at the very end gets 0 as its partner, which fails the range test and
      // counts as lone.
      const uint32_t lo = i + 1 < t.size() ? static_cast<uint32_t>(t[i + 1]) & 0xFFFF : 0;
      if (lo < 0xDC00 || lo > 0xDFFF) return true;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

void AppendUtf16(std::string& out, std::wstring_view t, bool bigEndian) {
  const size_t old = out.size();
  out.resize(old + t.size() * 2);
  char* p = out.data() + old;
  const size_t hiAt = bigEndian ? 0 : 1;
  for (size_t i = 0; i < t.size(); ++i) {
    const uint32_t u = static_cast<uint32_t>(t[i]) & 0xFFFF;
    p[2 * i + hiAt] = static_cast<char>(u >> 8);
    p[2 * i + (1 - hiAt)] = static_cast<char>(u & 0xFF);
  }
}

void AppendUtf32(std::string& out, std::wstring_view t, bool bigEndian) {
  out.reserve(out.size() + t.size() * 4);
  for (size_t i = 0; i < t.size(); ++i) {
    uint32_t u = static_cast<uint32_t>(t[i]) & 0xFFFF;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size()) {
      const uint32_t lo = static_cast<uint32_t>(t[i + 1]) & 0xFFFF;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // The reverse of the split in DecodeUtf32: D83C DF3C gives 0x10000 + 0xF000 + 0x33C =
        // 0x1F33C.
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    // Joined pairs are above this range by now, so only lone surrogates are replaced.
    // HasLoneSurrogate is what reports that loss to the caller.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    for (int k = 0; k < 4; ++k) {
      const int shift = bigEndian ? 24 - 8 * k : 8 * k;
      out.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
  }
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
  // A failed system call may have left something in out, so the fallback starts clean.
  out.clear();
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out.push_back(Unit(b < 0x80 ? b : 0xFFFD));
  }
  return out;
}

void AppendEncoded(std::string& out, std::wstring_view text, unsigned codePage, bool* lossy) {
  bool lost = false;
  switch (codePage) {
    case kCodePageUtf8:
      lost = HasLoneSurrogate(text);
      AppendUtf8(out, text);
      break;
    // UTF-16 copies every unit as it stands, lone surrogates included, so lost stays false for
    // both byte orders.
    case kCodePageUtf16LE: AppendUtf16(out, text, false); break;
    case kCodePageUtf16BE: AppendUtf16(out, text, true); break;
    case kCodePageUtf32LE:
    case kCodePageUtf32BE:
      lost = HasLoneSurrogate(text);
      AppendUtf32(out, text, codePage == kCodePageUtf32BE);
      break;
    default: {
      // Encoding into a separate string leaves the caller's existing text in out untouched if the
      // system refuses the page.
      std::string system;
      if (detail::SystemEncode(text, codePage, system, lost)) {
        out += system;
        break;
      }
      // Drops whatever the failed attempt reported; the loop below works the flag out again, one
      // "?" per unit that is not ASCII.
      lost = false;
      for (wchar_t c : text) {
        const uint32_t u = static_cast<uint32_t>(c) & 0xFFFF;
        if (u >= 0x80) lost = true;
        out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
      }
      break;
    }
  }
  if (lossy) *lossy = lost;
}

std::string EncodeCodePage(std::wstring_view text, unsigned codePage, bool* lossy) {
  std::string out;
  AppendEncoded(out, text, codePage, lossy);
  return out;
}

}  // namespace kq
