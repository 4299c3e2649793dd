#pragma once
// The player's root object: owns the modules and runs start-up and shut-down.

namespace kq {

class TCore {
 public:
  TCore();
  ~TCore();
  TCore(const TCore&) = delete;
  TCore& operator=(const TCore&) = delete;

  void PostCreate();
  void Cmd(int id);
  void OnAppExit();

 private:
  bool comInitialized_ = false;
};

extern TCore* Core;
extern bool AppTerminated;
extern bool AppClosing;

}  // namespace kq
