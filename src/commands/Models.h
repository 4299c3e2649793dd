#pragma once
// Observable values and commands that skin controls, windows and the
// application logic share by name (see ModelManager.h for the registry).
#include <string>
#include <vector>

namespace kq {

class TModelProxy;

// A parameterless callback bound to an object. Two handlers are the same
// method when their method parts are equal, whatever their objects.
struct TBlindHandler {
  using Method = void (*)(void*);
  void* object = nullptr;
  Method method = nullptr;

  template <auto M, class T>
  static TBlindHandler Of(T* obj) {
    return {obj, &Trampoline<M, T>};
  }
  explicit operator bool() const { return method != nullptr; }
  void operator()() const { method(object); }

 private:
  template <auto M, class T>
  static void Trampoline(void* obj) {
    (static_cast<T*>(obj)->*M)();
  }
};

// Listener list: slots are appended, emptied on detach, never removed.
class TBlindNotifier {
 public:
  void Attach(TBlindHandler listener);
  void Detach(TBlindHandler listener);
  void Notify();
  bool IsEmpty() const { return listeners_.empty(); }

 private:
  std::vector<TBlindHandler> listeners_;
};

// Outward faces of the three model kinds; identities kept for callers that
// ask by interface.
class IModelCommand {
 public:
  static constexpr const char* kIid = "{8BBCA6EC-DDE6-429A-BEA4-47E0C972EC77}";
  virtual void Execute() = 0;
  virtual bool IsEnabled() const = 0;

 protected:
  ~IModelCommand() = default;
};
class IModelSInt32 {
 public:
  static constexpr const char* kIid = "{80A1786F-7483-4794-9442-29E8DB6542B4}";
  virtual int GetSInt32() const = 0;
  virtual void SetSInt32(int value) = 0;

 protected:
  ~IModelSInt32() = default;
};
class IModelString {
 public:
  static constexpr const char* kIid = "{B1B0BEE1-A98F-4277-83C3-B2DFFFF9E32C}";
  virtual std::wstring GetString() const = 0;
  virtual void SetString(const std::wstring& value) = 0;

 protected:
  ~IModelString() = default;
};

class TModel {
 public:
  explicit TModel(TBlindHandler listener = {});
  virtual ~TModel();
  TModel(const TModel&) = delete;
  TModel& operator=(const TModel&) = delete;

  void Attach(TBlindHandler listener) { stateChanged_.Attach(listener); }
  void Detach(TBlindHandler listener) { stateChanged_.Detach(listener); }
  void StateChanged();

  TModelProxy* OwnerProxy() const { return ownerProxy_; }
  void SetOwnerProxy(TModelProxy* proxy) { ownerProxy_ = proxy; }

 private:
  TBlindNotifier stateChanged_;
  TModelProxy* ownerProxy_ = nullptr;
};

class TCommandModel : public TModel, public IModelCommand {
 public:
  explicit TCommandModel(TBlindHandler handler) : handler_(handler) {}
  void Execute() override;
  bool IsEnabled() const override { return !disabled_; }
  bool Disabled() const { return disabled_; }

 private:
  bool disabled_ = false;
  TBlindHandler handler_;
};

class TSInt32Model : public TModel, public IModelSInt32 {
 public:
  explicit TSInt32Model(int value, TBlindHandler listener = {})
      : TModel(listener), value_(value) {}
  int GetSInt32() const override { return value_; }
  void SetSInt32(int value) override;  // notifies only on change

 private:
  int value_;
};

class TStringModel : public TModel, public IModelString {
 public:
  explicit TStringModel(std::wstring value, TBlindHandler listener = {})
      : TModel(listener), value_(std::move(value)) {}
  std::wstring GetString() const override { return value_; }
  void SetString(const std::wstring& value) override;  // exact comparison

 private:
  std::wstring value_;
};

// Holds a reference to an object it does not own.
class TObjectModel : public TModel {
 public:
  explicit TObjectModel(void* obj) : obj_(obj) {}
  void* Obj() const { return obj_; }
  void SetObj(void* obj);

 private:
  void* obj_;
};

// The named slot a model is published in; one per name ever asked for.
class TModelProxy {
 public:
  explicit TModelProxy(std::wstring name) : name_(std::move(name)) {}
  TModelProxy(const TModelProxy&) = delete;
  TModelProxy& operator=(const TModelProxy&) = delete;

  const std::wstring& Name() const { return name_; }
  TModel* Model() const { return model_; }
  // Always notifies, even when the same model is set again.
  void SetModel(TModel* model);

  TBlindNotifier& ModelChangedNotifier() { return modelChanged_; }
  TBlindNotifier& ModelStateChangedNotifier() { return modelStateChanged_; }

 private:
  TModel* model_ = nullptr;
  std::wstring name_;
  TBlindNotifier modelChanged_;
  TBlindNotifier modelStateChanged_;
};

}  // namespace kq
