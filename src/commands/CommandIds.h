#pragma once
// The command message and the command ids that other programs rely on.

namespace kq {

// WM_APP + 2504; wParam carries the command id.
inline constexpr unsigned WM_KQCOMMAND = 0x8000u + 2504u;

// Ends the player; the installer sends it to close a running copy.
inline constexpr int KQC_APPLICATION_EXIT = 453;

// Asks a running copy to come to the front after a command-line hand-over.
inline constexpr int KQC_BRING_TO_FRONT = 100166;

}  // namespace kq
