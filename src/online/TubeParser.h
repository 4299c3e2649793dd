#pragma once
// Video-site links become the address of one of their streams: the link
// resolver service lists the qualities a video offers, then gives the chosen
// one's stream address and title. Other addresses pass unchanged. The
// requests and the on-screen message come in as functions, so the logic
// stays platform-free.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "playback/Player.h"

namespace kq {

struct TTubeSettings {
  std::wstring resolverUrl;   // "Core.ResolverURL"
  std::wstring mainDomain;    // "Core.TubeDomain"
  std::wstring shortDomain;   // "Core.TubeShortDomain"
  std::wstring preferred;     // "Codecs.Tubes.Youtube.PreferQuality"
};

// The domain followed by "/" anywhere in the address, either one.
bool IsTubeLink(std::wstring_view address, const TTubeSettings& s);

// "name=value" lines of an answer, in their order ("\r" dropped).
using TResolverLines = std::vector<std::pair<std::wstring, std::wstring>>;
TResolverLines ResolverLines(std::string_view answer);
const std::wstring* FindLine(const TResolverLines& lines, std::wstring_view name);

// The preferred code when listed, else the first listed of 22, 18, 36, 17,
// else still the preferred one.
std::wstring PickQuality(const TResolverLines& lines, const std::wstring& preferred);

// The two requests; the link goes in encoded.
std::wstring QualityListRequest(const TTubeSettings& s, std::wstring_view link);
std::wstring StreamRequest(const TTubeSettings& s, std::wstring_view code, std::wstring_view link);

class TTubeParser : public ILinkResolver {
 public:
  // False with error set when the request failed.
  using Fetch = std::function<bool(const std::wstring& url, std::string& body, std::wstring& error)>;
  using Info = std::function<void(const std::wstring& text)>;
  using Settings = std::function<TTubeSettings()>;

  TTubeParser(Settings settings, Fetch fetch, Info info);
  ~TTubeParser() override { Clear(); }

  bool ProceedURL(const std::wstring& url, std::wstring& resolved, std::wstring& title) override;
  std::wstring LastError() const override { return FError; }
  bool TryYoutube(const std::wstring& address);
  void Clear();

 private:
  bool Get(const std::wstring& what, const std::wstring& url, std::string& body);

  Settings settings_;
  Fetch fetch_;
  Info info_;
  std::wstring FFilename, FTitle, FError;
};

}  // namespace kq
