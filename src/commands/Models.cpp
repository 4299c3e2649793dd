#include "commands/Models.h"

namespace kq {

void TBlindNotifier::Attach(TBlindHandler listener) { listeners_.push_back(listener); }

// Only the method part is compared: detaching one object's handler also
// empties the slots other objects attached with the same method.
void TBlindNotifier::Detach(TBlindHandler listener) {
  for (auto& slot : listeners_) {
    if (slot.method == listener.method) slot = {};
  }
}

// Slots appended while notifying wait for the next call; slots emptied by a
// handler are skipped, so indexes (not iterators) are used.
void TBlindNotifier::Notify() {
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
    const TBlindHandler h = listeners_[i];
    if (h) h();
  }
}

TModel::TModel(TBlindHandler listener) {
  if (listener) stateChanged_.Attach(listener);
}

// A model freed while still published leaves its name empty rather than
// dangling; listeners see the name go empty as with an unpublish.
TModel::~TModel() {
  if (ownerProxy_ && ownerProxy_->Model() == this) ownerProxy_->SetModel(nullptr);
}

void TModel::StateChanged() {
  stateChanged_.Notify();
  if (ownerProxy_ && ownerProxy_->Model() == this) ownerProxy_->ModelStateChangedNotifier().Notify();
}

void TCommandModel::Execute() {
  if (!disabled_ && handler_) handler_();
}

void TSInt32Model::SetSInt32(int value) {
  if (value == value_) return;
  value_ = value;
  StateChanged();
}

void TStringModel::SetString(const std::wstring& value) {
  if (value == value_) return;
  value_ = value;
  StateChanged();
}

void TObjectModel::SetObj(void* obj) {
  if (obj == obj_) return;
  obj_ = obj;
  StateChanged();
}

void TModelProxy::SetModel(TModel* model) {
  model_ = model;
  modelChanged_.Notify();
  modelStateChanged_.Notify();
}

}  // namespace kq
