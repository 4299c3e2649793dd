#include "core/CoreServices_win.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SelfUpdate.h"
#include "core/StringHelpers.h"
#include "core/UpdateCheck.h"
#include "core/XMLPrefs.h"
#include "online/RequestHash.h"
#include "platform/DateTimeText.h"
#include "platform/MainThreadQueue.h"
#include "platform/Unicode.h"
#include "platform/net/HttpClient.h"
#include "playback/DirectShowHelper.h"
#include "playback/SoundGlobal.h"

namespace kq {

TDirectShowHelper* DirectShowHelper = nullptr;

void CreateDirectShowHelper() {
  if (DirectShowHelper) return;
  DirectShowHelperServices services;
  services.languageText = [](std::wstring_view key) { return LangStr(key); };
  services.log = [](const std::wstring& line) { LogWrite(line); };
  DirectShowHelper = new TDirectShowHelper(std::move(services));
}

void FreeDirectShowHelper() {
  TDirectShowHelper* helper = DirectShowHelper;
  DirectShowHelper = nullptr;
  delete helper;
}

void AttachDirectShowHelper(CKQPlayerVideo* engine, IPlayerVideoHost* host) {
  if (DirectShowHelper) DirectShowHelper->Attach(engine, host);
}
void DshAdjustBCS(int deltaB, int deltaC, int deltaS) {
  if (DirectShowHelper) DirectShowHelper->AdjustBCS(deltaB, deltaC, deltaS);
}
void DshSetRate(double rate, bool showInfo) {
  if (DirectShowHelper) DirectShowHelper->SetRate(rate, showInfo);
}

void DshClearAVFlags() {
  if (DirectShowHelper) DirectShowHelper->HasVideo = DirectShowHelper->HasAudio = false;
}

void DshSetBCS(int b, int c, int s) {
  if (DirectShowHelper) DirectShowHelper->SetBCS(b, c, s);
}

bool DshGetBCS(int& b, int& c, int& s) {
  if (!DirectShowHelper) return false;
  int32_t b32 = 0, c32 = 0, s32 = 0;
  DirectShowHelper->GetBCS(b32, c32, s32);
  b = b32;
  c = c32;
  s = s32;
  return true;
}

std::wstring ProgramCaBundle() {
  if (!Core || !Core->Prefs) return {};
  return ReadUpdateSettings(*Core->Prefs, Core->PlayerPath()).CaBundle;
}

namespace {

// The check's inputs, read on the main thread before it starts.
struct TCheckInputs {
  std::wstring url;  // "<Core.UpdateURL>/check.json"
  std::wstring pingUrl;  // the usage ping's address; empty when it went out
  std::wstring caBundle;
  std::wstring localVersion;
  std::wstring language;
  int counter = 0;
  bool force = false;
};

// The counter write and the result post happen on the main thread, which
// owns the preferences.
void FinishCheck(int counterToWrite, bool isNew, const TUpdateAnswer& answer, bool failed) {
  if (!Core || AppClosing) return;
  LastUpdateCheckFailed = failed;
  if (counterToWrite >= 0 && Core->Prefs) Core->Prefs->WriteInteger(L"Core.UpdateNotifySkipped", counterToWrite);
  if (isNew) {
    UpdAnswer = answer;
    LogWrite(L"TKQUpdate.Execute: Notify!");
  }
  LogWrite(std::wstring(L"KQUpdate.Notify_NV:") + (isNew ? L"True" : L"False"));
  PostCommand(isNew ? KQC_APPLICATION_UPDATE : 4003);
}

// The check in flight. The program's end cancels its request and waits for
// it: a check left running while the process unloads its libraries crashed
// in the TLS library's locks.
struct TRunningCheck {
  std::mutex lock;
  HttpClient* client = nullptr;
  bool ending = false;
  std::atomic<bool> done{true};
  std::thread thread;
};
TRunningCheck runningCheck;

// One request of the check thread, cancellable by the program's end.
HttpResponse CheckGet(const std::wstring& url, const std::wstring& caBundle) {
  HttpClient http;
  http.options.connectTimeoutMs = 10000;
  http.options.readTimeoutMs = 15000;
  http.options.followRedirects = true;
  http.options.caBundle = caBundle;
  {
    std::lock_guard<std::mutex> guard(runningCheck.lock);
    if (runningCheck.ending) {
      HttpResponse cancelled;
      cancelled.error = HttpError::Cancelled;
      return cancelled;
    }
    runningCheck.client = &http;
  }
  HttpResponse r = http.Get(url);
  std::lock_guard<std::mutex> guard(runningCheck.lock);
  runningCheck.client = nullptr;
  return r;
}

// The usage ping, once a run; its answer and failure are only logged.
void SendTracking(const TCheckInputs& in) {
  LogWrite(std::wstring(L"TukTuk:") + (in.pingUrl.empty() ? L"False" : L"True"));
  if (in.pingUrl.empty()) return;
  const HttpResponse r = CheckGet(in.pingUrl, in.caBundle);
  if (r.error != HttpError::None)
    LogWrite(L"TukTuk:" + std::wstring(HttpErrorName(r.error)) + L" with message " + r.message);
  else
    LogWrite(L"TukTuk:" + std::to_wstring(r.status) + L"|" + Utf8ToUtf16(r.body.empty() ? "none" : r.body));
}

// What the ping says of the system, from the kernel (GetVersionEx answers
// with the version the program was made for).
TOsVersion RunningSystem() {
  TOsVersion v;
  RTL_OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  using GetVersionFn = LONG(WINAPI*)(RTL_OSVERSIONINFOEXW*);
  const auto get = reinterpret_cast<GetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (get && get(&info) == 0) {
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
    v.servicePack = info.wServicePackMajor;
    v.server = info.wProductType != VER_NT_WORKSTATION;
  }
  BOOL wow = FALSE;
  v.is64 = sizeof(void*) == 8 || (IsWow64Process(GetCurrentProcess(), &wow) && wow);
  return v;
}

// The ping's address, when this run's ping is still to go (and the site is
// reached through a verified connection).
std::wstring TakePingUrl(CXMLPrefs& prefs, const std::wstring& version, const std::wstring& language) {
  if (!TrackingPending.exchange(false)) return {};
  const std::wstring site = prefs.ReadString(L"Core.SiteURL");
  if (FindNoCaseAscii(site, L"https://") != 0) {
    LogWrite(L"TukTuk: refused, the site address is not HTTPS: " + site);
    return {};
  }
  TUsagePing ping;
  ping.version = version;
  ping.os = OsDescription(RunningSystem());
  ping.uid = prefs.ReadString(L"App.uid");
  ping.language = language;
  ping.skin = ExtractFileNameNoExt(prefs.ReadString(L"Nastr.Skin.SkinV"));
  ping.hash = MakeRequestHash(LocalSecondsAsUtc(NowLocal()), Utf16ToUtf8(prefs.ReadString(L"Core.RequestSalt")));
  return UsagePingUrl(site, ping);
}

void RunCheck(const TCheckInputs in) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  LogWrite(L"TKQUpdate.Execute: Call CheckUpdate");
  SendTracking(in);
  int counter = in.counter;
  bool isNew = false;
  bool failed = false;
  TUpdateAnswer answer;
  if (!UpdateCheckDue(counter, in.force)) {
    LogWrite(L"TKQUpdate.CheckUpdate: You cannot be notified (" + std::to_wstring(counter) + L")");
  } else {
    const HttpResponse r = CheckGet(in.url, in.caBundle);
    if (!r.Ok()) {
      const std::wstring why = r.error != HttpError::None ? std::wstring(HttpErrorName(r.error)) + L" with message " + r.message
                                                          : L"HTTP with message " + std::to_wstring(r.status);
      LogWrite(L"TKQUpdate.CheckUpdate:" + why);
      counter = -1;  // a failed request leaves the counter, so the next start asks again
      failed = true;
    } else {
      LogWrite(L"TKQUpdate.CheckUpdate:" + Utf8ToUtf16(r.body));
      isNew = CheckAnswerForUpdateExist(r.body, in.localVersion, in.language, answer);
    }
  }
  const int write = counter < 0 ? -1 : counter + 1;
  {
    std::lock_guard<std::mutex> guard(runningCheck.lock);
    if (!runningCheck.ending)
      MainThreadQueue::Instance().Post([write, isNew, answer, failed] { FinishCheck(write, isNew, answer, failed); });
  }
  runningCheck.done = true;
}

void EndRunningCheck() {
  if (!runningCheck.thread.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(runningCheck.lock);
    runningCheck.ending = true;
  }
  // Cancel again until it ends: a cancel that comes before the request
  // starts is forgotten by it.
  while (!runningCheck.done) {
    {
      std::lock_guard<std::mutex> guard(runningCheck.lock);
      if (runningCheck.client) runningCheck.client->Cancel();
    }
    Sleep(20);
  }
  runningCheck.thread.join();
}

void StartCheck(bool force) {
  if (!Core || !Core->Prefs) return;
  TCheckInputs in;
  const TUpdateSettings s = ReadUpdateSettings(*Core->Prefs, Core->PlayerPath());
  std::wstring base = s.BaseUrl;
  while (!base.empty() && base.back() == L'/') base.pop_back();
  in.url = base + L"/check.json";
  in.caBundle = s.CaBundle;
  in.localVersion = Core->VerInfo ? Core->VerInfo->FormatInfo(L"{maj}.{min}.{ri_clean}.{b}") : L"0";
  in.language = Core->LangMgr ? ExtractFileNameNoExt(Core->LangMgr->Language) : std::wstring();
  in.counter = NormalizedUpdateCounter(Core->Prefs->ReadInteger(L"Core.UpdateNotifySkipped"));
  in.force = force;
  // Downloaded code is only ever trusted through a verified connection.
  if (FindNoCaseAscii(in.url, L"https://") != 0) {
    LogWrite(L"TKQUpdate.CheckUpdate: refused, the update address is not HTTPS: " + in.url);
    return FinishCheck(-1, false, {}, true);
  }
  if (!runningCheck.done) {
    LogWrite(L"TKQUpdate.CheckUpdate: a check is already running");
    return;
  }
  if (runningCheck.thread.joinable()) runningCheck.thread.join();
  in.pingUrl = TakePingUrl(*Core->Prefs, in.localVersion, in.language);
  runningCheck.done = false;
  runningCheck.thread = std::thread(RunCheck, std::move(in));
}

}  // namespace

TUpdateAnswer UpdAnswer;

void InstallCoreServices() {
  CoreHooks.getMasterVolume = [] {
    TSoundGlobal* sound = Core ? Core->SoundGlobal() : nullptr;
    return sound ? sound->GetGlobalVolume() : -1.0f;
  };
  // The device may refuse the level (Wine answers "not implemented"): the
  // program goes on as without a device.
  CoreHooks.setMasterVolume = [](float volume) {
    if (TSoundGlobal* sound = Core ? Core->SoundGlobal() : nullptr) sound->SetGlobalVolume(volume);
  };
  CoreHooks.checkUpdate = &StartCheck;
}

void UninstallCoreServices() {
  EndRunningCheck();
  CoreHooks.getMasterVolume = nullptr;
  CoreHooks.setMasterVolume = nullptr;
  CoreHooks.checkUpdate = nullptr;
}

}  // namespace kq
