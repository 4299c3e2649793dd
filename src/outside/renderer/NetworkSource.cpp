#include "outside/renderer/NetworkSource.h"

#include <thread>

#include "outside/renderer/GraphPins.h"
#include "outside/renderer/Module.h"
#include "outside/renderer/RendererConfig.h"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;

HWND g_eventWindow = nullptr;
StreamSettings g_settings;

// The graph's MP3 decoder ("MPEG Layer-3 Decoder"), which a live MP3 stream
// is pushed into frame by frame.
const CLSID kClsidMp3Decoder = {
    0x38BE3000, 0xDBF4, 0x11D0, {0x86, 0x0E, 0x00, 0xA0, 0x24, 0xCF, 0xEF, 0x6D}};
// MEDIASUBTYPE_MP3
const GUID kSubtypeMp3 = {0x00000055, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

using GetClassObjectFn = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);

HRESULT CreateSource(ComPtr<IBaseFilter>& filter) {
  static HMODULE module = LoadLibraryW((ModuleFolder() + kAudioSourceModule).c_str());
  if (!module) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  auto get = reinterpret_cast<GetClassObjectFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  if (!get) return E_NOINTERFACE;
  ComPtr<IClassFactory> factory;
  HRESULT hr = get(kClsidAudioSource, IID_PPV_ARGS(&factory));
  if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_PPV_ARGS(&filter));
  return hr;
}

IPin* OutputPin(IBaseFilter* filter) {
  IPin* pin = nullptr;
  return SUCCEEDED(filter->FindPin(L"Output", &pin)) ? pin : nullptr;
}

// A live MP3 stream goes straight into the MP3 decoder: no splitter reads
// ahead for the format before the first sound. False (and the graph as it
// was) when the stream is no such one or the decoder cannot take it.
bool RenderPushed(IGraphBuilder* graph, IPin* out) {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = kSubtypeMp3;
  if (out->QueryAccept(&mt) != S_OK) return false;
  ComPtr<IBaseFilter> decoder;
  if (FAILED(CoCreateInstance(kClsidMp3Decoder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&decoder))) ||
      FAILED(graph->AddFilter(decoder.Get(), L"MPEG Layer-3 Decoder")))
    return false;
  const ComPtr<IPin> in = FirstPin(decoder.Get(), PINDIR_INPUT), pcm = FirstPin(decoder.Get(), PINDIR_OUTPUT);
  if (in && pcm && SUCCEEDED(graph->ConnectDirect(out, in.Get(), &mt))) {
    if (SUCCEEDED(graph->Render(pcm.Get()))) return true;
    graph->Disconnect(out);
    graph->Disconnect(in.Get());
  }
  graph->RemoveFilter(decoder.Get());
  return false;
}

// Made and connected on a thread of its own: a server that does not answer
// holds only that thread.
HRESULT OpenSource(const std::wstring& url, ComPtr<IBaseFilter>& source) {
  HRESULT hr = CreateSource(source);
  if (FAILED(hr)) return hr;
  ComPtr<IStreamSource> stream;
  ComPtr<IFileSourceFilter> file;
  if (FAILED(source.As(&stream)) || FAILED(source.As(&file))) return E_NOINTERFACE;
  stream->SetEventWindow(g_eventWindow);
  stream->SetSettings(&g_settings);
  return file->Load(url.c_str(), nullptr);
}

// On the worker too: the splitter may wait for more bytes of a slow server.
// The renderers' windows belong to the caller's thread; they are sized while
// their pins connect, through its message loop, which keeps running.
HRESULT Render(IGraphBuilder* graph, IBaseFilter* source) {
  HRESULT hr = S_OK;
  if (FAILED(hr = graph->AddFilter(source, kAudioSourceName))) return hr;
  ComPtr<IPin> out;
  out.Attach(OutputPin(source));
  if (!out) return E_UNEXPECTED;
  if (RenderPushed(graph, out.Get())) return S_OK;
  hr = graph->Render(out.Get());
  if (SUCCEEDED(hr)) return hr;
  // No splitter took the type by its name: the one that looks at the bytes.
  const HRESULT bytes = RenderThroughSplitter(graph, out.Get());
  return SUCCEEDED(bytes) ? bytes : hr;
}

}  // namespace

bool IsNetworkAddress(const std::wstring& name) {
  auto starts = [&](const wchar_t* prefix) { return _wcsnicmp(name.c_str(), prefix, wcslen(prefix)) == 0; };
  return starts(L"http://") || starts(L"https://");
}

void SetStreamEventWindow(HWND window) { g_eventWindow = window; }

void SetStreamSettings(const RendererConfig& config) {
  StreamSettings s;
  auto positive = [](int32_t value, int fallback) { return value > 0 ? int(value) : fallback; };
  s.connectTimeoutMs = positive(config.connectTimeoutMs, s.connectTimeoutMs);
  s.readTimeoutMs = positive(config.readTimeoutMs, s.readTimeoutMs);
  s.prebufferMs = config.prebufferMs;
  s.bufferMs = config.bufferMs;
  s.reconnects = config.reconnects;
  s.reconnectDelayMs = config.reconnectDelayMs;
  g_settings = s;
}

HRESULT RenderNetworkSource(IGraphBuilder* graph, const std::wstring& url) {
  // The filters the worker makes live on after it ends: the process keeps
  // its multithreaded apartment, so their modules stay loaded.
  static const bool mta = [] {
    CO_MTA_USAGE_COOKIE cookie{};
    return SUCCEEDED(CoIncrementMTAUsage(&cookie));
  }();
  (void)mta;
  HRESULT hr = E_FAIL;
  ComPtr<IBaseFilter> source;
  // std::thread's handle is no Win32 handle here: the worker signals.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!done) return HRESULT_FROM_WIN32(GetLastError());
  std::thread worker([&] {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    hr = OpenSource(url, source);
    if (SUCCEEDED(hr)) hr = Render(graph, source.Get());
    source.Reset();  // the graph holds it now
    if (SUCCEEDED(com)) CoUninitialize();
    SetEvent(done);
  });
  bool quit = false;
  for (;;) {
    // After a quit request only messages sent by the building graph (its
    // windows' sizing) are handled.
    const DWORD w = MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, quit ? QS_SENDMESSAGE : QS_ALLINPUT);
    if (w != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    if (quit) PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;  // stays queued for the caller's loop
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  worker.join();
  CloseHandle(done);
  return hr;
}

ComPtr<IStreamSource> FindStreamSource(IGraphBuilder* graph) {
  ComPtr<IBaseFilter> filter;
  ComPtr<IStreamSource> stream;
  if (graph && SUCCEEDED(graph->FindFilterByName(kAudioSourceName, &filter))) filter.As(&stream);
  return stream;
}

}  // namespace kq
