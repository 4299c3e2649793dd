#include "mainwindow/MainForm.h"

namespace kq {

// The settings cache is filled here once it exists.
void TfrMain::UpdateSettings() {}

}  // namespace kq
