#pragma once
// Fetching a playlist from the network (Windows build only).
#include <string>

namespace kq {

// GET with redirects followed and 5-second connect and read time-outs;
// false on any error or a non-2xx answer. caBundle: PEM file for HTTPS.
bool DownloadPlaylist(const std::wstring& url, const std::wstring& caBundle, std::string& bytes);

}  // namespace kq
