#pragma once
// The registry of named models. Names match without regard to ASCII case;
// every lookup creates the name's slot, so a name can be listened to before
// anything is published under it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/Models.h"

namespace kq {

class TBasicModelManager {
 public:
  TBasicModelManager() = default;
  // Logs the slots left and frees the models still published.
  virtual ~TBasicModelManager();
  TBasicModelManager(const TBasicModelManager&) = delete;
  TBasicModelManager& operator=(const TBasicModelManager&) = delete;

  TModelProxy& GetProxy(const std::wstring& name);
  TModel* GetModel(const std::wstring& name) { return GetProxy(name).Model(); }
  // Publishes (or with nullptr removes) a model; a replaced one is not freed.
  TModelProxy& SetModel(const std::wstring& name, TModel* model);
  // Unpublishes, then frees the model created with new by its owner.
  void DestroyModel(const std::wstring& name);
  std::size_t ProxyCount() const { return proxies_.size(); }

 private:
  std::vector<std::unique_ptr<TModelProxy>> proxies_;  // in order of first request
  std::unordered_map<std::wstring, TModelProxy*> byName_;  // key: ASCII upper case
};

class TModelManager : public TBasicModelManager {
 public:
  // Told when the model under the name is set, replaced or removed.
  void Attach(const std::wstring& name, TBlindHandler handler);
  void Detach(const std::wstring& name, TBlindHandler handler);
  // Also told of every value change of whatever model is published there.
  void AttachWithState(const std::wstring& name, TBlindHandler handler);
  void DetachWithState(const std::wstring& name, TBlindHandler handler);

  // Typed access: reads of an absent or other-kind model give 0, "" or null;
  // writes to them do nothing.
  int GetSInt32(const std::wstring& name);
  void SetSInt32(const std::wstring& name, int value);
  std::wstring GetString(const std::wstring& name);
  void SetString(const std::wstring& name, const std::wstring& value);
  void* GetObject(const std::wstring& name);

  // Runs a command model, then toggles an integer model found there after it.
  void Execute(const std::wstring& name);
};

}  // namespace kq
