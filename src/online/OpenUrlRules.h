#pragma once
// What the open-URL window does with a typed or pasted address, without the
// window: the scheme it gets, the links the engine cannot open as given,
// and which clipboard texts count as an address.
#include <optional>
#include <string>
#include <string_view>

namespace kq {

// The address to add: "http://" in front when it has no scheme, "mms://"
// and "rtsp://" read over HTTP, blanks around it dropped.
std::wstring OpenUrlAddress(std::wstring_view typed);

// The video site's name as it stands in its links ("video." for
// "www.video.test"): the label before the site's top-level domain.
std::wstring SiteNameLabel(std::wstring_view domain);

// The clipboard's text, trimmed, when it holds "://" or the site's name;
// nothing otherwise (an empty name matches nothing).
std::optional<std::wstring> ClipboardAddress(std::wstring_view clip, std::wstring_view siteName);

// The window's caption key: command 277 when adding, else 051.
std::wstring OpenUrlCaptionKey(bool adding);

}  // namespace kq
