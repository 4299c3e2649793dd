#pragma once
// DirectShow helpers of the player: result-code texts, the failure check
// that raises, class ids, names and property pages of graph filters, the
// playing file's audio/video flags and picture size, the rate with its
// speed-dependent volume, and brightness/contrast/saturation.
#include <windows.h>
#include <dshow.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kq {

class CKQPlayerVideo;
class IPlayerVideoHost;

class DirectShowError : public std::runtime_error {
 public:
  DirectShowError(HRESULT hr, const std::wstring& text);
  HRESULT Code() const { return code_; }
  const std::wstring& Text() const { return text_; }

 private:
  HRESULT code_;
  std::wstring text_;
};

struct DirectShowHelperServices {
  std::function<std::wstring(std::wstring_view key)> languageText;
  std::function<void(const std::wstring& line)> log;
};

class TDirectShowHelper {
 public:
  // Initialises COM for the calling thread (apartment).
  explicit TDirectShowHelper(DirectShowHelperServices services);
  ~TDirectShowHelper();
  TDirectShowHelper(const TDirectShowHelper&) = delete;
  TDirectShowHelper& operator=(const TDirectShowHelper&) = delete;

  // Nothing for a success code; otherwise logs the text of the code with
  // CR LF "Scope:[" scope "]" and throws DirectShowError with that text.
  void E(HRESULT hR, const std::wstring& scope) const;
  std::wstring GetErrorText(HRESULT hR) const;
  // The class id the object reports; the null GUID without IPersist.
  GUID GetCLSID(IUnknown* obj) const;
  // The filter's name in the graph; three class ids have fixed names; with
  // precise set, a name that is an existing file's path gives way to the
  // registered friendly name.
  std::wstring GetFilterName(IBaseFilter* filter, bool precise) const;
  bool HasProperties(IBaseFilter* filter) const;

  // The engine object and its host, once they exist; the operations below
  // do nothing before.
  void Attach(CKQPlayerVideo* engine, IPlayerVideoHost* host);
  void CheckForAV();
  void SetRate(double rate, bool showInfo);
  void GetBCS(int32_t& b, int32_t& c, int32_t& s) const;
  void SetBCS(int32_t newB, int32_t newC, int32_t newS);
  void AdjustBCS(int32_t deltaB, int32_t deltaC, int32_t deltaS);

  std::function<void()> OnComplete;  // assigned by the player controller

  bool HasVideo = false;
  bool HasAudio = false;
  int32_t VideoWidth = 0;
  int32_t VideoHeight = 0;

 private:
  void Log(const std::wstring& line) const;
  std::wstring Text(std::wstring_view key) const;

  DirectShowHelperServices services_;
  CKQPlayerVideo* engine_ = nullptr;
  IPlayerVideoHost* host_ = nullptr;
  bool comStarted_ = false;
};

}  // namespace kq
