/*
 * Keeps one slot per name and publishes, finds and frees the models in them. Almost every call
 * goes through GetProxy, which makes the slot when it is first asked for; no method removes one,
 * so listeners on a slot outlast the models that come and go in it. The typed calls look the model
 * up again each time and check its kind.
 */
#include "commands/ModelManager.h"

#include "commands/LogHook.h"

namespace kq {
namespace {

// Other letters stay as they are, so names that differ in the case of an accented letter are
// different names.
std::wstring AsciiUpper(const std::wstring& s) {
  std::wstring r = s;
  for (auto& c : r)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
  return r;
}

}  // namespace

TBasicModelManager::~TBasicModelManager() {
  CommandLog(L"TBasicModelManager.Destroy: Proxies left=" + std::to_wstring(proxies_.size()));
  for (auto& proxy : proxies_) {
    TModel* model = proxy->Model();
    if (!model) continue;
    CommandLog(L"!TBasicModelManager.Destroy: Not freed entity=\"" + proxy->Name() + L"\"");
    // Listeners may already be gone: free without telling anyone.
    model->SetOwnerProxy(nullptr);
    delete model;
  }
}

// The slots are allocated one by one, so a returned reference stays valid as the list grows, until
// the manager is destroyed. The slot keeps the spelling of the first request; only the lookup key
// is upper case.
TModelProxy& TBasicModelManager::GetProxy(const std::wstring& name) {
  const std::wstring key = AsciiUpper(name);
  if (auto it = byName_.find(key); it != byName_.end()) return *it->second;
  proxies_.push_back(std::make_unique<TModelProxy>(name));
  TModelProxy* proxy = proxies_.back().get();
  byName_.emplace(key, proxy);
  return *proxy;
}

TModelProxy& TBasicModelManager::SetModel(const std::wstring& name, TModel* model) {
  TModelProxy& proxy = GetProxy(name);
  if (model) model->SetOwnerProxy(&proxy);
  proxy.SetModel(model);
  return proxy;
}

void TBasicModelManager::DestroyModel(const std::wstring& name) {
  TModel* model = GetModel(name);
  if (!model) return;
  // The slot is emptied before the delete, so a lookup by name cannot return the freed model.
  SetModel(name, nullptr);
  delete model;
}

void TModelManager::Attach(const std::wstring& name, TBlindHandler handler) {
  GetProxy(name).ModelChangedNotifier().Attach(handler);
}

void TModelManager::Detach(const std::wstring& name, TBlindHandler handler) {
  GetProxy(name).ModelChangedNotifier().Detach(handler);
}

// The handler goes on two notifiers of the slot, so it has to be taken off with DetachWithState;
// Detach would leave the second one attached.
void TModelManager::AttachWithState(const std::wstring& name, TBlindHandler handler) {
  TModelProxy& proxy = GetProxy(name);
  proxy.ModelChangedNotifier().Attach(handler);
  proxy.ModelStateChangedNotifier().Attach(handler);
}

void TModelManager::DetachWithState(const std::wstring& name, TBlindHandler handler) {
  TModelProxy& proxy = GetProxy(name);
  proxy.ModelChangedNotifier().Detach(handler);
  proxy.ModelStateChangedNotifier().Detach(handler);
}

int TModelManager::GetSInt32(const std::wstring& name) {
  // The cast gives null both for an empty slot and for a model of another kind.
  auto* m = dynamic_cast<TSInt32Model*>(GetModel(name));
  return m ? m->GetSInt32() : 0;
}

void TModelManager::SetSInt32(const std::wstring& name, int value) {
  if (auto* m = dynamic_cast<TSInt32Model*>(GetModel(name))) m->SetSInt32(value);
}

std::wstring TModelManager::GetString(const std::wstring& name) {
  auto* m = dynamic_cast<TStringModel*>(GetModel(name));
  return m ? m->GetString() : std::wstring();
}

void TModelManager::SetString(const std::wstring& name, const std::wstring& value) {
  if (auto* m = dynamic_cast<TStringModel*>(GetModel(name))) m->SetString(value);
}

void* TModelManager::GetObject(const std::wstring& name) {
  auto* m = dynamic_cast<TObjectModel*>(GetModel(name));
  return m ? m->Obj() : nullptr;
}

// The two steps are independent: a command model runs its handler, and an integer model found
// afterwards is switched. 0 becomes 1 and any other value becomes 0, so 5 turns into 0.
void TModelManager::Execute(const std::wstring& name) {
  CommandLog(L"Execute:" + name);
  if (auto* cmd = dynamic_cast<TCommandModel*>(GetModel(name))) cmd->Execute();
  // The handler may have replaced the model: look again.
  if (auto* value = dynamic_cast<TSInt32Model*>(GetModel(name)))
    value->SetSInt32(value->GetSInt32() == 0 ? 1 : 0);
}

}  // namespace kq
