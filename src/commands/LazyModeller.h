#pragma once
// Creates command, integer and string models by name on demand and frees
// the ones it created, in creation order.
#include <memory>
#include <string>
#include <vector>

#include "commands/ModelManager.h"

namespace kq {

class TLazyModeller;

// A one-name view of the modeller; the next GetLazyProxy retargets it.
class TLazyProxy {
 public:
  explicit TLazyProxy(TLazyModeller& modeller) : modeller_(modeller) {}
  int Int() const;
  void SetInt(int value);
  std::wstring Str() const;
  void SetStr(const std::wstring& value);
  void SetOnCommand(TBlindHandler handler);
  // Attaches to the published model's state notifier; nothing when none.
  void SetOnChange(TBlindHandler handler);

 private:
  friend class TLazyModeller;
  std::wstring name_;
  TLazyModeller& modeller_;
};

class TLazyModeller {
 public:
  explicit TLazyModeller(TModelManager& mdlMgr);
  ~TLazyModeller();
  TLazyModeller(const TLazyModeller&) = delete;
  TLazyModeller& operator=(const TLazyModeller&) = delete;

  TLazyProxy& GetLazyProxy(const std::wstring& name);

  // A name that already has a model keeps it (and its first handler).
  void NewHandler(const std::wstring& name, TBlindHandler handler);
  // Creates the model when needed, then sets its value either way.
  void NewInt(const std::wstring& name, int value);
  void NewString(const std::wstring& name, const std::wstring& value);

  int GetInt(const std::wstring& name) { return mdlMgr_.GetSInt32(name); }
  std::wstring GetStr(const std::wstring& name) { return mdlMgr_.GetString(name); }
  void SetInt(const std::wstring& name, int value) { NewInt(name, value); }
  void SetStr(const std::wstring& name, const std::wstring& value) { NewString(name, value); }
  void SetHandler(const std::wstring& name, TBlindHandler h) { NewHandler(name, h); }

  void DestroyModels();
  TModelManager& MdlMgr() { return mdlMgr_; }

 private:
  void Publish(const std::wstring& name, TModel* model);

  TModelManager& mdlMgr_;
  struct TCreated {
    std::wstring name;
    TModel* model;
  };
  std::vector<TCreated> lazyModels_;  // in creation order
  std::unique_ptr<TLazyProxy> lazyProxy_;
};

}  // namespace kq
