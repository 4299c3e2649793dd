#pragma once
// The command message and the command ids with a symbolic name. The whole
// catalogue (categories, captions, default keys) is the table in
// CommandTable.h; these names exist for code and log texts only.

namespace kq {

// WM_APP + 2504; wParam carries the command id. Other programs rely on it.
inline constexpr unsigned WM_KQCOMMAND = 0x8000u + 2504u;

inline constexpr int KQC_NONE = -1;  // an unbound key; the executor ignores it

inline constexpr int KQC_FILE_OPEN = 50;
inline constexpr int KQC_FILE_RADIO_RECORD_START = 65;
inline constexpr int KQC_FILE_RADIO_RECORD_STOP = 66;
inline constexpr int KQC_FILE_RADIO_RECORD_SWITCH = 67;
inline constexpr int KQC_PLAYBACK_PLAY = 100;
inline constexpr int KQC_PLAYBACK_STOP = 101;
inline constexpr int KQC_PLAYBACK_STOP_PLAY = 102;
inline constexpr int KQC_PLAYBACK_SPEED_PLAY = 104;
inline constexpr int KQC_PLAYBACK_REVERSE_TIME = 108;
inline constexpr int KQC_SEEK_FRAME_STEP = 150;
inline constexpr int KQC_SEEK_LAST_POS = 160;
inline constexpr int KQC_WINDOW_ON_TOP = 201;
inline constexpr int KQC_WINDOW_MINIMIZE = 202;
inline constexpr int KQC_WINDOW_MAXIMIZE = 203;
inline constexpr int KQC_WINDOW_FULLSCREEN = 204;
inline constexpr int KQC_WINDOW_ORIGINAL = 205;
inline constexpr int KQC_WINDOW_PLAYLIST = 206;
inline constexpr int KQC_PLAYLIST_SEARCH = 250;
inline constexpr int KQC_PLAYLIST_NEXT = 254;
inline constexpr int KQC_PLAYLIST_PREV = 255;
inline constexpr int KQC_PLAYLIST_ADD_FILES = 256;
inline constexpr int KQC_PLAYLIST_DELETE = 258;
inline constexpr int KQC_PLAYLIST_DELETE_FROM_DISK = 259;
inline constexpr int KQC_PLAYLIST_SAVE = 261;
inline constexpr int KQC_PLAYLIST_SHUFFLE = 267;
inline constexpr int KQC_PLAYLIST_REPEAT = 268;
inline constexpr int KQC_PLAYLIST_REPEAT_FILE = 269;
inline constexpr int KQC_PLAYLIST_BOOKMARKS = 270;
inline constexpr int KQC_PLAYLIST_SKIP_FILE = 275;
inline constexpr int KQC_VIDEO_PROPERTIES = 300;
inline constexpr int KQC_VIDEO_SCREENSHOT = 301;
inline constexpr int KQC_VIDEO_RATIO_SWITCH = 329;
inline constexpr int KQC_SUBTITLES_SHOW = 352;
inline constexpr int KQC_SUBTITLES_SWITCH = 353;
inline constexpr int KQC_SUBTITLES_SWITCH2 = 355;
inline constexpr int KQC_SUBTITLES_PROPERTIES = 356;
inline constexpr int KQC_SOUND_SWITCH_STREAM = 401;
inline constexpr int KQC_SOUND_PROPERTIES = 402;
inline constexpr int KQC_SOUND_MUTE = 405;
inline constexpr int KQC_APPLICATION_PREFERENCES = 450;
inline constexpr int KQC_APPLICATION_EXIT = 453;  // the installer sends it to close a running copy
inline constexpr int KQC_APPLICATION_SCHEDULER = 454;

// Outside the catalogue: run by the executor, never bound to keys.
inline constexpr int KQC_WINDOW_HIDE_PLAYER = 213;
inline constexpr int KQC_APPLICATION_UPDATE = 455;
inline constexpr int KQC_AUDIO_CD_DRIVE_D = 857;  // + n for drive letter 'D' + n, up to Z
inline constexpr int KQC_RESTART_NOTICE = 2002;
inline constexpr int KQC_SERVICE_FIRST = 4000;
inline constexpr int KQC_SERVICE_LAST = 4006;
// From here up: generated items of the context menu, never executed.
inline constexpr int KQC_MENU_GENERATED_FIRST = 3000;

// Not a command: a second copy sends it to bring this one to the front.
inline constexpr int KQC5_SYSTEM_SET_FOCUS = 100166;
inline constexpr int KQC_BRING_TO_FRONT = KQC5_SYSTEM_SET_FOCUS;

}  // namespace kq
