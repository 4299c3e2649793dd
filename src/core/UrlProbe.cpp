/*
 * Sends one GET and reads from its outcome whether the address answers. The two handlers run
 * inside client.Get and note the redirect target and the start of the body; afterwards the error
 * and these notes decide the result.
 */
#include "core/UrlProbe.h"

#include "core/Log.h"
#include "platform/net/HttpClient.h"

namespace kq {
namespace {

constexpr int kNetworkDown = 10050;        // WSAENETDOWN
constexpr int kConnectionRefused = 10061;  // WSAECONNREFUSED

}  // namespace

bool TUrlProbe::IsURLAlive(const std::wstring& url, int32_t timeoutMs, std::wstring& redirect) {
  // Returns before the reset, so redirect and the last probe's state keep their old values.
  if (url.find(L"udp://") != std::wstring::npos) return true;
  Worked = false;
  SkipWork = false;
  Http_Redirect.clear();
  redirect.clear();

  HttpClient client;
  Http = &client;
  client.options.followRedirects = true;
  client.options.connectTimeoutMs = timeoutMs;
  client.options.readTimeoutMs = timeoutMs;
  client.options.caBundle = CaBundle;
  client.events.onRedirect = [this](const std::wstring& target) {
    Http_Redirect = target;
    LogWrite(L"URL_RedirectHappened: " + target);
    return true;
  };
  client.events.onWorkBegin = [this](int64_t) {
    Worked = true;
    LogWrite(L"IdOnWorkBegin");
    // This makes Get end with Cancelled, which the check below accepts as an answer because Worked
    // is set.
    Http->Cancel();  // drop the connection: the body is not wanted
  };

  LogWrite(L"IsURLAlive(" + url + L")");
  const HttpResponse r = client.Get(url);
  Http = nullptr;
  int code = -1;
  if (r.error == HttpError::None || (r.error == HttpError::Cancelled && Worked)) {
    code = r.status;
    if (!Http_Redirect.empty()) redirect = Http_Redirect;
  } else {
    const int answered = r.status != 0 ? r.status : -1;
    LogWrite(L"IsURLAlive(" + url + L") error: " + r.message + L", code: " + std::to_wstring(answered));
    // These two connect failures are the only way to a false result; every other error sets
    // Worked.
    if (r.error == HttpError::Connect && (r.systemCode == kNetworkDown || r.systemCode == kConnectionRefused)) {
      SkipWork = true;
      code = -1;
    } else {
      code = 0;
      SkipWork = true;
      Worked = true;
    }
  }
  return code != -1 || Worked;
}

}  // namespace kq
