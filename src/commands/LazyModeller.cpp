/*
 * Publishes a model the first time a name is written to and remembers it for later removal. The
 * proxy only forwards to the modeller under its current name, and reads go straight to the
 * registry without creating a model. A model found already published is written to but not
 * recorded, so it is not destroyed here.
 */
#include "commands/LazyModeller.h"

namespace kq {

int TLazyProxy::Int() const { return modeller_.GetInt(name_); }
void TLazyProxy::SetInt(int value) { modeller_.SetInt(name_, value); }
std::wstring TLazyProxy::Str() const { return modeller_.GetStr(name_); }
void TLazyProxy::SetStr(const std::wstring& value) { modeller_.SetStr(name_, value); }
void TLazyProxy::SetOnCommand(TBlindHandler handler) { modeller_.SetHandler(name_, handler); }

void TLazyProxy::SetOnChange(TBlindHandler handler) {
  // Nothing is kept for later, so the model has to exist before this call.
  if (TModel* model = modeller_.MdlMgr().GetModel(name_)) model->Attach(handler);
}

TLazyModeller::TLazyModeller(TModelManager& mdlMgr)
    : mdlMgr_(mdlMgr), lazyProxy_(std::make_unique<TLazyProxy>(*this)) {}

TLazyModeller::~TLazyModeller() {
  lazyProxy_.reset();
  DestroyModels();
}

// The one proxy is shared: a reference kept from an earlier call now acts on the new name.
TLazyProxy& TLazyModeller::GetLazyProxy(const std::wstring& name) {
  lazyProxy_->name_ = name;
  return *lazyProxy_;
}

void TLazyModeller::NewHandler(const std::wstring& name, TBlindHandler handler) {
  if (mdlMgr_.GetModel(name)) return;
  Publish(name, new TCommandModel(handler));
}

void TLazyModeller::NewInt(const std::wstring& name, int value) {
  if (!mdlMgr_.GetModel(name)) {
    Publish(name, new TSInt32Model(value));
  }
  // Has no effect if the name holds a model of another kind.
  mdlMgr_.SetSInt32(name, value);
}

void TLazyModeller::NewString(const std::wstring& name, const std::wstring& value) {
  if (!mdlMgr_.GetModel(name)) {
    Publish(name, new TStringModel(value));
  }
  mdlMgr_.SetString(name, value);
}

void TLazyModeller::Publish(const std::wstring& name, TModel* model) {
  mdlMgr_.SetModel(name, model);
  // The pointer is kept to recognise the model later, as it may be freed elsewhere in the
  // meantime.
  lazyModels_.push_back({name, model});
}

// Only a name still holding the model this modeller created is destroyed: a
// model someone else published there since is theirs to free, and ours may
// already have been freed through the registry.
void TLazyModeller::DestroyModels() {
  for (const auto& created : lazyModels_) {
    if (mdlMgr_.GetModel(created.name) == created.model) mdlMgr_.DestroyModel(created.name);
  }
  lazyModels_.clear();
}

}  // namespace kq
