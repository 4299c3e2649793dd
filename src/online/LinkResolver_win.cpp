/*
 * Joins the link parser to the program by handing it two functions: one reads the service address,
 * the domains and the quality from the preferences, the other does an HTTP GET.
 */
#include "online/LinkResolver_win.h"

#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/XMLPrefs.h"
#include "online/TubeParser.h"
#include "platform/Unicode.h"
#include "platform/net/HttpClient.h"

namespace kq {

namespace {

TTubeSettings ReadTubeSettings() {
  TTubeSettings s;
  // Without a core or preferences the parser gets the defaults of TTubeSettings.
  if (!Core || !Core->Prefs) return s;
  CXMLPrefs& p = *Core->Prefs;
  s.resolverUrl = p.ReadString(L"Core.ResolverURL");
  s.mainDomain = p.ReadString(L"Core.TubeDomain");
  s.shortDomain = p.ReadString(L"Core.TubeShortDomain");
  s.preferred = p.ReadString(L"Codecs.Tubes.Youtube.PreferQuality");
  return s;
}

// Success sets `body` and leaves `error` alone, failure the reverse. A status that Ok() turns down
// fails too, so 404 gives "HTTP with message 404".
bool Fetch(const std::wstring& url, std::string& body, std::wstring& error) {
  HttpClient http;
  http.options.followRedirects = true;
  http.options.caBundle = ProgramCaBundle();
  const HttpResponse r = http.Get(url);
  if (r.error != HttpError::None) {
    error = std::wstring(HttpErrorName(r.error)) + L" with message " + r.message;
    return false;
  }
  if (!r.Ok()) {
    error = L"HTTP with message " + std::to_wstring(r.status);
    return false;
  }
  body = r.body;
  return true;
}

}  // namespace

std::unique_ptr<ILinkResolver> MakeLinkResolver(std::function<void(const std::wstring&)> info) {
  return std::make_unique<TTubeParser>(ReadTubeSettings, Fetch, std::move(info));
}

}  // namespace kq
