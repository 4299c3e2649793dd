/*
 * Sends short reports to the online service from detached threads and waits a limited time for
 * them. TRequestThread starts SendReport at once, and the thread sets a shared flag when it
 * returns. WaitAndTerminateRequestThreads polls the flags of up to two reports while keeping the
 * caller's window alive.
 */
#include "installer/ReportSender_win.h"

#include <windows.h>

#include <thread>

#include "installer/SetupRules.h"
#include "platform/DateTimeText.h"
#include "platform/net/HttpClient.h"

namespace kq::setup {

// The extern declaration in the header gives this const external linkage; without it the name
// would stay private to this file.
const char kRequestSalt[] = "Kq7#pL2!vR9";

namespace {

// One report; the answer and every error are dropped.
void SendReport(const ReportTarget& target, const std::string& action) {
  // An exception leaving a thread's function would end the whole process, so all are caught here.
  try {
    HttpClient client;
    client.options.connectTimeoutMs = 5000;
    client.options.readTimeoutMs = 5000;
    client.options.tlsMin = TlsVersion::Tls12;
    client.options.tlsMax = TlsVersion::Tls12;
    client.options.caBundle = target.caBundle;
    client.options.followRedirects = false;
    const std::string hash = MakeRequestHash(LocalSecondsAsUtc(NowLocal()), kRequestSalt);
    // Trailing slashes go first, so the joined address has a single one before "log.php".
    std::wstring url = target.baseUrl;
    while (!url.empty() && url.back() == L'/') url.pop_back();
    client.PostForm(url + L"/log.php", ReportFields(action, target.label, hash));
  } catch (...) {
  }
}

}  // namespace

TRequestThread::TRequestThread(const ReportTarget& target, std::string action) : state_(std::make_shared<State>()) {
  // The thread owns what it reads, so a given-up report outlives this object
  // harmlessly.
  std::thread([state = state_, target, action = std::move(action)] {
    SendReport(target, action);
    // Set after failed sends too, so finished means ended, not delivered.
    state->finished = true;
  }).detach();
}

void WaitAndTerminateRequestThreads(const TRequestThread* first, const TRequestThread* second, InstallLog& log,
                                    const std::function<void()>& idle, int waitMs) {
  auto done = [](const TRequestThread* r) { return !r || r->Finished(); };
  for (int wait = 0; !(done(first) && done(second)) && wait < 5; ++wait) {
    log.Write(L"Ждём завершения потоков отправки. Попытка: " + std::to_wstring(wait));
    // With the default 1000 ms a round is 20 sleeps of 50 ms, and five rounds last about 5
    // seconds. The flags are tested before each sleep, so the wait ends early.
    for (int slept = 0; slept < waitMs && !(done(first) && done(second)); slept += 50) {
      if (idle) idle();
      Sleep(50);
    }
  }
  // Nothing is stopped here: the thread is detached and runs on until it ends or the process does.
  if (!done(first)) log.Write(L"Завершаем поток первой отправки...");
  if (!done(second)) log.Write(L"Завершаем поток второй отправки...");
}

}  // namespace kq::setup
