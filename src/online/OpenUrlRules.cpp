/*
 * Text rules that turn a typed or copied address into one the playlist can take, kept free of any
 * window so that they can be tested alone.
 */
#include "online/OpenUrlRules.h"

#include "core/StringHelpers.h"
#include "playlist/PlayList.h"

namespace kq {

std::wstring OpenUrlAddress(std::wstring_view typed) {
  std::wstring a = TrimBlanks(typed);
  if (a.empty()) return {};
  if (a.find(L"://") == std::wstring::npos) a = L"http://" + a;
  TPlayList::FixUnsupportedLinks(a);
  return TrimBlanks(a);
}

std::wstring SiteNameLabel(std::wstring_view domain) {
  std::wstring d(domain);
  while (!d.empty() && d.back() == L'.') d.pop_back();
  const size_t last = d.rfind(L'.');
  // No dot or a leading one leaves no label; this also keeps `last - 1` from wrapping.
  if (last == std::wstring::npos || last == 0) return {};
  const size_t before = d.rfind(L'.', last - 1);
  const size_t from = before == std::wstring::npos ? 0 : before + 1;
  return d.substr(from, last - from + 1);
}

std::optional<std::wstring> ClipboardAddress(std::wstring_view clip, std::wstring_view siteName) {
  const bool scheme = clip.find(L"://") != std::wstring_view::npos;
  const bool site = !siteName.empty() && FindNoCaseAscii(clip, siteName) != std::wstring::npos;
  if (!scheme && !site) return std::nullopt;
  std::wstring t = TrimBlanks(clip);
  if (t.empty()) return std::nullopt;
  return t;
}

std::wstring OpenUrlCaptionKey(bool adding) { return adding ? L"Command.277" : L"Command.051"; }

}  // namespace kq
