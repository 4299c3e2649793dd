#include "playback/DirectShowHelper.h"

#include <errors.h>
#include <ocidl.h>
#include <strsafe.h>
#include <wrl/client.h>

#include "playback/FilterCommander.h"

namespace kq {

namespace {

// Codes whose detail text comes from the language file.
const HRESULT kLanguageCodes[] = {HRESULT(0x80040200), HRESULT(0x80040201), HRESULT(0x80040216),
                                  HRESULT(0x80040256), HRESULT(0x80040265), HRESULT(0x8004027B)};

constexpr DWORD kMaxErrorText = 255;

struct FixedName {
  const wchar_t* clsid;
  const wchar_t* name;
};

const FixedName kFixedNames[] = {
    {L"{E436EBB6-524F-11CE-9F53-0020AF0BA770}", L"Microsoft File Source"},
    {L"{8C1BF7B1-7B42-4894-9FD4-66D6F6A5B51D}", L"KQ Bass Source"},
    {L"{C9F5FE02-F851-4EB5-99EE-AD602AF1E619}", L"Stream Buffer Source"},
};

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

DirectShowError::DirectShowError(HRESULT hr, const std::wstring& text)
    : std::runtime_error(Narrow(text)), code_(hr), text_(text) {}

TDirectShowHelper::TDirectShowHelper(DirectShowHelperServices services)
    : services_(std::move(services)) {
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  Log(L"TDirectShowHelper.Create");
}

TDirectShowHelper::~TDirectShowHelper() {
  Log(L"TDirectShowHelper.Destroy");
  if (comStarted_) CoUninitialize();
}

void TDirectShowHelper::Log(const std::wstring& line) const {
  if (services_.log) services_.log(line);
}

std::wstring TDirectShowHelper::Text(std::wstring_view key) const {
  return services_.languageText ? services_.languageText(key) : std::wstring(key);
}

std::wstring TDirectShowHelper::GetErrorText(HRESULT hR) const {
  std::wstring detail;
  bool fromLanguage = false;
  for (HRESULT code : kLanguageCodes) fromLanguage = fromLanguage || code == hR;
  if (fromLanguage) {
    wchar_t key[32];
    StringCchPrintfW(key, 32, L"DS.Err%.8x", unsigned(hR));
    detail = Text(key);
  } else {
    wchar_t text[kMaxErrorText + 1] = {};
    const DWORD n = AMGetErrorTextW(hR, text, kMaxErrorText);
    detail.assign(text, n < kMaxErrorText ? n : kMaxErrorText);
    detail.resize(wcsnlen(detail.c_str(), detail.size()));
  }
  wchar_t code[16];
  StringCchPrintfW(code, 16, L"%.8x", unsigned(hR));
  return Text(L"DS.Error") + L": 0x" + code + L" ( " + detail + L" )";
}

void TDirectShowHelper::E(HRESULT hR, const std::wstring& scope) const {
  if (SUCCEEDED(hR)) return;
  const std::wstring text = GetErrorText(hR) + L"\r\nScope:[" + scope + L"]";
  Log(text);
  throw DirectShowError(hR, text);
}

GUID TDirectShowHelper::GetCLSID(IUnknown* obj) const {
  Microsoft::WRL::ComPtr<IPersist> persist;
  if (!obj || FAILED(obj->QueryInterface(IID_PPV_ARGS(&persist)))) return GUID{};
  GUID clsid{};
  E(persist->GetClassID(&clsid), L"P.GetClassID");
  return clsid;
}

std::wstring TDirectShowHelper::GetFilterName(IBaseFilter* filter, bool precise) const {
  FILTER_INFO info{};
  E(filter ? filter->QueryFilterInfo(&info) : E_POINTER, L"Filter.QueryInfo");
  if (info.pGraph) info.pGraph->Release();
  std::wstring name(info.achName, wcsnlen(info.achName, MAX_FILTER_NAME));
  const GUID clsid = GetCLSID(filter);
  const std::wstring id = GuidText(clsid);
  for (const FixedName& fixed : kFixedNames)
    if (CompareStringOrdinal(id.c_str(), -1, fixed.clsid, -1, TRUE) == CSTR_EQUAL) return fixed.name;
  if (precise && clsid != GUID{} && IsExistingFile(name)) {
    TFilterCommander commander;
    commander.ExamineFilter(clsid);
    if (!commander.FriendlyName.empty()) name = commander.FriendlyName;
  }
  return name;
}

bool TDirectShowHelper::HasProperties(IBaseFilter* filter) const {
  Microsoft::WRL::ComPtr<ISpecifyPropertyPages> pages;
  CAUUID ids{};
  if (!filter || FAILED(filter->QueryInterface(IID_PPV_ARGS(&pages))) ||
      FAILED(pages->GetPages(&ids)))
    return false;
  CoTaskMemFree(ids.pElems);
  return ids.cElems > 0;
}

}  // namespace kq
