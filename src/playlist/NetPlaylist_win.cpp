/*
 * Fetches a playlist with a single HttpClient GET and hands back its body.
 */
#include "playlist/NetPlaylist.h"

#include "core/Log.h"
#include "platform/net/HttpClient.h"

namespace kq {

bool DownloadPlaylist(const std::wstring& url, const std::wstring& caBundle, std::string& bytes) {
  HttpClient client;
  client.options.connectTimeoutMs = 5000;
  client.options.readTimeoutMs = 5000;
  client.options.followRedirects = true;
  client.options.caBundle = caBundle;
  HttpResponse r = client.Get(url);
  if (!r.Ok()) {
    if (!r.message.empty()) LogWrite(L" " + r.message);
    return false;
  }
  // Reached only on success, so after a false return the caller's bytes are as they were.
  bytes = std::move(r.body);
  return true;
}

}  // namespace kq
