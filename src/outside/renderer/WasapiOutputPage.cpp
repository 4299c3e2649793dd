/*
 * Shows the default sound endpoint and its mix format on a read-only property page, and lets COM
 * create that page inside this process. WasapiOutputPageClass stores the owner window in g_owner
 * and registers g_factory, from which a property frame gets its OutputPage. Activate then reads
 * the facts afresh and lays them out as static controls in a child window, which Deactivate
 * destroys. g_owner is shared by the whole file, so it has to be set before a page is activated.
 */
#include "outside/renderer/WasapiOutputPage.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <ocidl.h>

#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "outside/renderer/Module.h"

namespace kq {

namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kClassName[] = L"KQRendererOutputPage";
// In pixels: four rows of 22 below a top margin of 10 end at 98, inside the height of 120.
constexpr int kWidth = 340, kHeight = 120, kRow = 22;
HWND g_owner = nullptr;  // of the frame the registered page is shown in

// {a45c254e-df1c-4efd-8020-67d146a850e0}, 14: the endpoint's friendly name.
constexpr PROPERTYKEY kFriendlyName = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// What the output really uses: the system's default endpoint (the graph's
// sound goes there when no other device is chosen) and its mix format.
struct OutputFacts {
  // Empty when there is no endpoint or its name cannot be read.
  std::wstring device;
  // Zero means the mix format is unknown; Activate tests this field alone.
  DWORD rate = 0;
  WORD channels = 0, bits = 0;
};

// Whatever fails leaves its fields at their defaults, so the name can be known without the format
// and the other way round. COM must be initialised on the calling thread.
OutputFacts ReadOutputFacts() {
  OutputFacts facts;
  ComPtr<IMMDeviceEnumerator> devices;
  ComPtr<IMMDevice> endpoint;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))) ||
      FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint)))
    return facts;
  ComPtr<IPropertyStore> store;
  if (SUCCEEDED(endpoint->OpenPropertyStore(STGM_READ, &store))) {
    PROPVARIANT name;
    PropVariantInit(&name);
    // A property that does not exist still succeeds, with an empty variant, so the type is checked
    // too. The string belongs to the variant and is copied before the variant is cleared.
    if (SUCCEEDED(store->GetValue(kFriendlyName, &name)) && name.vt == VT_LPWSTR && name.pwszVal)
      facts.device = name.pwszVal;
    PropVariantClear(&name);
  }
  ComPtr<IAudioClient> client;
  WAVEFORMATEX* mix = nullptr;
  if (SUCCEEDED(endpoint->Activate(__uuidof(IAudioClient), CLSCTX_INPROC_SERVER, nullptr,
                                   reinterpret_cast<void**>(client.GetAddressOf()))) &&
      SUCCEEDED(client->GetMixFormat(&mix)) && mix) {
    facts.rate = mix->nSamplesPerSec;
    facts.channels = mix->nChannels;
    facts.bits = mix->wBitsPerSample;
  }
  // GetMixFormat allocates the structure for the caller to free; a null pointer is accepted here.
  CoTaskMemFree(mix);
  return facts;
}

// COM objects are released through their interfaces, never deleted by them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class OutputPage final : public IPropertyPage {
 public:
  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPropertyPage) {
      *out = static_cast<IPropertyPage*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the members are gone once the object has deleted
    // itself.
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }

  // IPropertyPage
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
    // The smart pointer takes a reference to the new site and drops the old one; a null site just
    // lets go.
    site_ = site;
    return S_OK;
  }
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL) override {
    if (!rect) return E_POINTER;
    if (!RegisterWindowClass()) return E_FAIL;
    // Created without WS_VISIBLE: the page stays hidden until the frame calls Show.
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD, rect->left, rect->top,
                              rect->right - rect->left, rect->bottom - rect->top, parent, nullptr,
                              ModuleInstance(), nullptr);
    if (!window_) return E_FAIL;
    // Wine's frame takes no owner: given one, it stays above the window that waits for it.
    const HWND frame = GetAncestor(parent, GA_ROOT);
    // For a top-level window GWLP_HWNDPARENT sets the owner, not a parent. A frame that already
    // has an owner keeps it, and the owner window is never made its own owner.
    if (g_owner && frame && frame != g_owner && !GetWindow(frame, GW_OWNER))
      SetWindowLongPtrW(frame, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(g_owner));
    const OutputFacts f = ReadOutputFacts();
    const bool mixed = f.rate != 0;
    const std::wstring none = L"-";
    const std::pair<const wchar_t*, std::wstring> rows[] = {
        {L"Output device:", f.device.empty() ? L"(no sound output)" : f.device},
        {L"Sample rate:", mixed ? std::to_wstring(f.rate) + L" Hz" : none},
        {L"Channels:", mixed ? std::to_wstring(f.channels) : none},
        {L"Bits per sample:", mixed ? std::to_wstring(f.bits) : none}};
    // The values line up after the widest label in the frame's font.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0));
    int labelWidth = 0;
    if (const HDC dc = GetDC(window_)) {
      // The labels are measured in the font the rows will be given, since text widths differ
      // between fonts.
      const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
      for (const auto& row : rows) {
        SIZE size{};
        GetTextExtentPoint32W(dc, row.first, int(wcslen(row.first)), &size);
        labelWidth = std::max(labelWidth, int(size.cx) + 4);
      }
      // The frame's font must not stay selected in a device context that is given back.
      if (old) SelectObject(dc, old);
      ReleaseDC(window_, dc);
    }
    for (int i = 0; i < 4; ++i) AddRow(i, rows[i].first, rows[i].second, font, labelWidth);
    return S_OK;
  }
  STDMETHODIMP Deactivate() override {
    // The row controls are children of this window and are destroyed with it. The destructor comes
    // through here as well, so a page without a window is accepted.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override {
    if (!info) return E_POINTER;
    static const wchar_t kTitle[] = L"Output";
    // The frame frees the title with CoTaskMemFree, so it needs a copy from that allocator, not
    // the static text. sizeof counts the terminator: 7 characters, 14 bytes.
    auto* title = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof(kTitle)));
    if (!title) return E_OUTOFMEMORY;
    memcpy(title, kTitle, sizeof(kTitle));
    *info = PROPPAGEINFO{};
    info->cb = sizeof(*info);
    info->pszTitle = title;
    info->size = SIZE{kWidth, kHeight};
    return S_OK;
  }
  // The page only shows facts: there is nothing to edit.
  STDMETHODIMP SetObjects(ULONG, IUnknown**) override { return S_OK; }
  STDMETHODIMP Show(UINT command) override {
    if (window_) ShowWindow(window_, int(command));
    return S_OK;
  }
  STDMETHODIMP Move(LPCRECT rect) override {
    if (!rect) return E_POINTER;
    if (window_) MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP IsPageDirty() override { return S_FALSE; }
  STDMETHODIMP Apply() override { return S_OK; }
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  // Private, so that the object can only end through Release, not by a delete elsewhere or on the
  // stack.
  ~OutputPage() { Deactivate(); }

  static bool RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The class outlives a page, so a later page finds it already registered.
    if (GetClassInfoExW(ModuleInstance(), kClassName, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    return RegisterClassExW(&wc) != 0;
  }

  // With a label width of 100, the label covers 10 to 110 and the value starts at 116 with a width
  // of 214, ending at 330, 10 short of the page's edge. Row 2 sits at 10 + 2 * 22 = 54.
  void AddRow(int row, const wchar_t* label, const std::wstring& value, HFONT font, int labelWidth) {
    const int y = 10 + row * kRow;
    for (const auto& [text, x, w] : {std::tuple{label, 10, labelWidth},
                                     std::tuple{value.c_str(), 16 + labelWidth, kWidth - 26 - labelWidth}}) {
      // SS_NOPREFIX keeps an ampersand in a device name from turning into an underline; a name too
      // long for its row ends in an ellipsis.
      const HWND item = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX |
                                        SS_ENDELLIPSIS, x, y, w, kRow - 4, window_, nullptr, ModuleInstance(), nullptr);
      if (item && font) SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }

  // Starts at one: the creator's own reference, which CreateInstance gives up.
  std::atomic<ULONG> refs_{1};
  ComPtr<IPropertyPageSite> site_;
  HWND window_ = nullptr;
};

// Lives as long as the library: COM holds it only while registered.
class PageFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Constant counts: the factory is a static object that no Release may delete, which is also why
  // QueryInterface adds no reference.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* page = new (std::nothrow) OutputPage();
    if (!page) return E_OUTOFMEMORY;
    const HRESULT hr = page->QueryInterface(riid, out);
    // On success the page holds two references and this leaves the caller's one; when the
    // interface is refused it drops the last one and deletes the page.
    page->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

#pragma GCC diagnostic pop

PageFactory g_factory;

}  // namespace

WasapiOutputPageClass::WasapiOutputPageClass(HWND owner) {
  g_owner = owner;
  // REGCLS_MULTIPLEUSE lets one registration serve any number of creations. A cookie of zero marks
  // a failed one, so the destructor has nothing to revoke.
  if (FAILED(CoRegisterClassObject(kWasapiOutputPageClsid, &g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                   &cookie_)))
    cookie_ = 0;
}

WasapiOutputPageClass::~WasapiOutputPageClass() {
  if (cookie_) CoRevokeClassObject(cookie_);
  g_owner = nullptr;
}

// The page ignores the objects it is given, so any COM object will do; the factory is at hand and
// outlives the frame.
IUnknown* WasapiOutputPageClass::Object() const { return &g_factory; }

}  // namespace kq
