#include "platform/TextFile.h"

#include "platform/CodePage.h"

namespace kq {

DecodedText DecodeTextBytes(std::string_view b) {
  if (b.starts_with("\xEF\xBB\xBF"))
    return {DecodeCodePage(b.substr(3), kCodePageUtf8), TextEncoding::Utf8Bom};
  if (b.starts_with("\xFF\xFE"))
    return {DecodeCodePage(b.substr(2), kCodePageUtf16LE), TextEncoding::Utf16LE};
  if (b.starts_with("\xFE\xFF"))
    return {DecodeCodePage(b.substr(2), kCodePageUtf16BE), TextEncoding::Utf16BE};
  return {DecodeCodePage(b, AnsiCodePage()), TextEncoding::Ansi};
}

std::string EncodeText(std::wstring_view text, TextEncoding enc) {
  switch (enc) {
    case TextEncoding::Utf8: return EncodeCodePage(text, kCodePageUtf8);
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF" + EncodeCodePage(text, kCodePageUtf8);
    case TextEncoding::Utf16LE: return "\xFF\xFE" + EncodeCodePage(text, kCodePageUtf16LE);
    case TextEncoding::Utf16BE: return "\xFE\xFF" + EncodeCodePage(text, kCodePageUtf16BE);
    case TextEncoding::Ansi: break;
  }
  return EncodeCodePage(text, AnsiCodePage());
}

}  // namespace kq
