#pragma once
// The player's root object: owns the modules and runs start-up and shut-down.
#include <memory>

namespace kq {

class TGlobalKeys;

class TCore {
 public:
  TCore();
  ~TCore();
  TCore(const TCore&) = delete;
  TCore& operator=(const TCore&) = delete;

  void PostCreate();
  void Cmd(int id);
  void OnAppExit();

  // System-wide hot keys and the media-key table; made when the modules are
  // linked with the preferences loaded, empty before.
  std::unique_ptr<TGlobalKeys> GlobalKeys;

 private:
  bool comInitialized_ = false;
};

extern TCore* Core;
extern bool AppTerminated;
extern bool AppClosing;

}  // namespace kq
