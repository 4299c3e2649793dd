/*
 * Turns a video-site link into a stream address with two requests to a resolver service: one for
 * the qualities on offer, one for the stream of the chosen quality. ProceedURL clears the last
 * result, runs TryYoutube and hands back the stream and its title, or the address as it came with
 * an empty title. Settings are asked for again on each try. An error the service names stays in
 * FError until the next Clear.
 */
#include "online/TubeParser.h"

#include <cstdio>

#include "core/Log.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"
#include "platform/UrlEncode.h"

namespace kq {

namespace {

bool HasDomain(std::wstring_view address, const std::wstring& domain) {
  // An unset domain would leave "/" alone to search for, which nearly any web address contains.
  if (domain.empty()) return false;
  return LowerCaseAscii(address).find(LowerCaseAscii(domain) + L"/") != std::wstring::npos;
}

// Trailing slashes are cut first, so a resolver address set with or without them gives the same
// request.
std::wstring Prefix(const TTubeSettings& s) {
  std::wstring base = s.resolverUrl;
  while (!base.empty() && base.back() == L'/') base.pop_back();
  return base + L"/player_scripts/yt/index.php?";
}

}  // namespace

bool IsTubeLink(std::wstring_view address, const TTubeSettings& s) {
  return HasDomain(address, s.mainDomain) || HasDomain(address, s.shortDomain);
}

TResolverLines ResolverLines(std::string_view answer) {
  TResolverLines lines;
  size_t from = 0;
  while (from < answer.size()) {
    size_t end = answer.find('\n', from);
    // The last line may lack its line feed; from then passes the end and the loop stops.
    if (end == std::string_view::npos) end = answer.size();
    std::string_view line = answer.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    // Only the first "=" splits, so "Title=A = B" keeps "A = B" as its value. Lines without one
    // are skipped.
    if (eq != std::string_view::npos)
      lines.emplace_back(Utf8ToUtf16(line.substr(0, eq)), Utf8ToUtf16(line.substr(eq + 1)));
    from = end + 1;
  }
  return lines;
}

// The result points into lines and holds only while that list lives unchanged. Of repeated names
// the first wins, and case matters.
const std::wstring* FindLine(const TResolverLines& lines, std::wstring_view name) {
  for (const auto& [n, v] : lines)
    if (n == name) return &v;
  return nullptr;
}

std::wstring PickQuality(const TResolverLines& lines, const std::wstring& preferred) {
  if (FindLine(lines, preferred)) return preferred;
  for (const wchar_t* code : {L"22", L"18", L"36", L"17"})
    if (FindLine(lines, code)) return code;
  return preferred;
}

std::wstring QualityListRequest(const TTubeSettings& s, std::wstring_view link) {
  // Encoding keeps the link's own "&" from ending the parameter early.
  return Prefix(s) + L"link=" + UrlEncodeComponent(link);
}

std::wstring StreamRequest(const TTubeSettings& s, std::wstring_view code, std::wstring_view link) {
  return Prefix(s) + L"yt_fmt=" + UrlEncodeComponent(code) + L"&ytube_mp4=on&link=" + UrlEncodeComponent(link);
}

TTubeParser::TTubeParser(Settings settings, Fetch fetch, Info info)
    : settings_(std::move(settings)), fetch_(std::move(fetch)), info_(std::move(info)) {}

void TTubeParser::Clear() {
  FFilename.clear();
  FTitle.clear();
  FError.clear();
}

bool TTubeParser::ProceedURL(const std::wstring& url, std::wstring& resolved, std::wstring& title) {
  // Without this, a link that fails could still report the error of the one before.
  Clear();
  if (TryYoutube(url)) {
    resolved = FFilename;
    title = FTitle;
    return true;
  }
  resolved = url;
  title.clear();
  return false;
}

// One request, timed in the log; a failed one is logged and ends the try
// (the address then opens as it is and the engine reports it).
bool TTubeParser::Get(const std::wstring& what, const std::wstring& url, std::string& body) {
  LogTimerStart();
  LogWrite(what + url);
  std::wstring error;
  // With no fetch function the request counts as failed, with an empty error text.
  const bool ok = fetch_ && fetch_(url, body, error);
  int64_t start = 0, stop = 0, frequency = 0;
  // Read before the timer stops, because the line LogTimerStop writes already carries the rate.
  LogTimerGet(start, stop, frequency, true);
  const double seconds = frequency > 0 ? static_cast<double>(stop - start) / static_cast<double>(frequency) : 0;
  char rate[48];
  // For example, 51200 bytes in half a second are 50 kb / 0.5 = 100.00. A time of zero gives 0
  // instead of a division by zero.
  std::snprintf(rate, sizeof rate, " @ %.2f kb/sec", seconds > 0 ? static_cast<double>(body.size()) / 1024 / seconds : 0.0);
  LogTimerStop(L"Downloaded in", Utf8ToUtf16(rate));
  if (!ok) {
    LogWrite(L"TTubeParser.TryYoutube: " + error);
    return false;
  }
  LogWrite(L"Received content: " + Utf8ToUtf16(body));
  return true;
}

bool TTubeParser::TryYoutube(const std::wstring& address) {
  LogWrite(L"+TTubeParser.TryYoutube: " + address);
  // Without a settings function both domains are empty, so no address counts as a tube link.
  const TTubeSettings s = settings_ ? settings_() : TTubeSettings{};
  if (!IsTubeLink(address, s)) {
    LogWrite(L" Not a YouTube link");
    LogWrite(L"-TTubeParser.TryYoutube");
    return false;
  }
  const std::wstring preferred = s.preferred.empty() ? L"18" : s.preferred;
  LogWrite(L"Preferred quality Itag to use: " + preferred);
  std::wstring result, title;
  std::string body;
  if (Get(L"Retrieving qualities list for: ", QualityListRequest(s, address), body)) {
    const TResolverLines lines = ResolverLines(body);
    const std::wstring* source = FindLine(lines, L"Source");
    // Tested before the source, so an answer that holds both lines ends as an error and no second
    // request is made.
    if (const std::wstring* error = FindLine(lines, L"Error")) {
      LogWrite(*error);
      FError = *error;
      if (info_) info_(*error);
    } else if (source && *source == L"Youtube") {
      const std::wstring code = PickQuality(lines, preferred);
      // Shows the quality's label from the list, or the bare code when the list lacks it.
      if (info_) info_((FindLine(lines, code) ? *FindLine(lines, code) : code) + L"...");
      std::string second;
      if (Get(L"Retrieving video link for: ", StreamRequest(s, code, address), second)) {
        const TResolverLines answer = ResolverLines(second);
        // Only the address is decoded; the title is taken as it stands. A missing or empty address
        // leaves result empty, which counts as not found.
        if (const std::wstring* url = FindLine(answer, L"URL")) result = UrlDecode(*url);
        if (const std::wstring* t = FindLine(answer, L"Title")) title = *t;
      }
    }
  }
  const bool found = !result.empty();
  if (found) {
    FFilename = result;
    FTitle = title;
    LogWrite(L"Title = " + title + L", URL = " + result);
  }
  LogWrite(L"-TTubeParser.TryYoutube");
  return found;
}

}  // namespace kq
