#pragma once
// Services the core makes beside its own fields: the DirectShow helper, the
// CA bundle of the program's HTTPS calls, the system-volume hooks and the
// update check that can lead to the self-update.
#include <string>

#include "core/UpdateCheck.h"

namespace kq {

class CKQPlayerVideo;
class IPlayerVideoHost;
class TDirectShowHelper;

// Made by LoadModules before the player, freed at the end of FreeModules.
extern TDirectShowHelper* DirectShowHelper;
void CreateDirectShowHelper();
void FreeDirectShowHelper();
inline TDirectShowHelper* DSH() { return DirectShowHelper; }
// The helper's calls for code that does not include DirectShow's headers.
void AttachDirectShowHelper(CKQPlayerVideo* engine, IPlayerVideoHost* host);
void DshAdjustBCS(int deltaB, int deltaC, int deltaS);
void DshSetBCS(int b, int c, int s);
// The playback rate through the helper (nothing without one).
void DshSetRate(double rate, bool showInfo);
// The brightness, contrast and saturation in use; false without the helper.
bool DshGetBCS(int& b, int& c, int& s);
// The helper's HasVideo and HasAudio, cleared when the media stops.
void DshClearAVFlags();

// The PEM file the program's HTTPS calls trust: "Core.CABundle", a relative
// name counting from the program folder.
std::wstring ProgramCaBundle();

// The last answer that offered a newer version; written on the main thread
// before command 455 runs.
extern TUpdateAnswer UpdAnswer;

// Sets the core's hooks for the system volume and the update check; the
// entry routine calls it before the core exists.
void InstallCoreServices();
void UninstallCoreServices();

}  // namespace kq
