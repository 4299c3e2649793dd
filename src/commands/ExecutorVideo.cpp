// The Video, Subtitles and Sound commands.
#include <algorithm>
#include <array>
#include <string>

#include "commands/AppLogic.h"
#include "commands/CommandExecutor.h"
#include "commands/CommandPrefs.h"
#include "core/LanguageManager.h"
#include "core/StringHelpers.h"
#include "platform/Format.h"
#include "playlist/PlayList.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace kq {
namespace {

using X = TCommandExecutor;

// --- Video ---

void PictureOptions(X& x, int) { x.t.main->VideoProps(); }

// Command 302 passes true and 301 passes false. A disabled screenshot button makes both do
// nothing.
void Screenshot(X& x, int id) {
  if (x.t.main->IsButtonEnabled(kSlotScreenshot)) x.t.main->ScreenShot(id == 302);
}

void Thumbnails(X& x, int) {
  x.Prelude();
  if (x.Loaded()) x.t.main->SaveThumbnails();
}

void ScreenshotsPack(X& x, int) {
  x.Prelude();
  if (!x.Loaded()) return;
  std::wstring name;
  // The pack is named after the playlist entry being played, by its title or, when that is empty,
  // by its file name. With no playlist, or no entry at the play position, e is null and the name
  // comes from the loaded file instead.
  if (const TPlayEntry* e = x.t.playlist ? x.t.playlist->GetEntryByIndex(x.t.playlist->GetPlayPos()) : nullptr)
    name = e->Title.empty() ? ExtractFileName(e->PathFileName) : e->Title;
  else
    name = ExtractFileName(x.t.main->LoadedFileName());
  x.t.player->SaveScreenshotsPack(name);
}

void ScreenshotFolder(X& x, int) {
  x.Prelude();
  const std::wstring folder = x.t.player->DetermineScreenshotDir(x.t.main->LoadedFileName());
  // An empty result is checked before the disk is asked, and either failure ends in the same
  // on-screen error.
  if (!folder.empty() && x.t.system->DirectoryExists(folder))
    x.t.system->ShellOpen(folder);
  else
    x.Osd(L"Screenshot.Err.Dir");
}

// Four zeros mean that no window rectangle is remembered. ResetZoom writes that value back, and
// Scale tests for it before storing a new one.
bool IsEmptyRect(const std::array<int, 4>& r) { return r == std::array<int, 4>{}; }

void Scale(X& x, int id) {
  // Indexed by id - 306, so command 307 gives 100 percent. There is no range check: only ids 306
  // to 309 may reach this function.
  static constexpr int kPercent[] = {50, 100, 150, 200};
  IMainWindowTarget& m = *x.t.main;
  // The bounds are stored only while none are remembered. Scaling to 150 and then to 200 therefore
  // keeps the rectangle from before the first step, which is the one ResetZoom goes back to.
  if (IsEmptyRect(m.RememberedRect()) && x.t.player->HasVideo()) {
    // In full screen the user size is restored first, so that WindowBounds is read after the mode
    // has been left.
    if (x.Button(kSlotFullScreen)) m.ResizeUser();
    m.SetRememberedRect(m.WindowBounds());
  }
  m.ResizeScaled(kPercent[id - 306], true);
}

void AspectRatio(X& x, int id) {
  switch (id) {
    case 310: x.t.player->SetAspectRatio(0, 0); break;
    case 311: x.t.player->SetAspectRatio(16, 9); break;
    case 312: x.t.player->SetAspectRatio(4, 3); break;
    case 313: x.t.player->SetAspectRatio(1, 0); break;
    case 314: x.t.player->SetAspectRatio(0, 1); break;
    case 315: x.t.player->ApplyCustomAspectRatio(); break;
    case 317: x.t.player->SetAspectRatio(-1, -1); break;
    case 318: x.t.player->SetAspectRatio(-10, -10); break;
    default: x.t.player->CycleAspectRatio(); break;  // 329
  }
}

void CustomRatio(X& x, int) {
  // The dialog needs a loaded file, a picture model and a video stream; if one is absent the
  // command does nothing.
  if (!x.Loaded() || !x.t.main->PictureModelExists() || !x.t.player->HasVideo()) return;
  x.t.windows->ShowCustomAR();
  x.Prelude();
}

void Zoom(X& x, int id) {
  // Both axes get the same step, so the proportions of the change are equal. With a preference of
  // 5, command 319 steps by 5 and 320 by -5.
  const int d = x.t.prefs->ReadInt(L"Mouse.WheelChange.DeltaZoom") * (id == 319 ? 1 : -1);
  x.t.player->StepZoomWithOSD(d, d);
}

void Colour(X& x, int id) {
  // One row for each id from 321 to 326, in pairs of up and down for each of the three values.
  // Command 325 takes row 4 and adds 3 to the third value. A row moved here changes what a command
  // does.
  static constexpr int kDelta[6][3] = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 3}, {0, 0, -3}};
  const int* d = kDelta[id - 321];
  x.t.player->AdjustBCS(d[0], d[1], d[2]);
}

void ResetColour(X& x, int) {
  x.t.player->SetBCS(0, 100, 150);
  x.Osd(L"Color.Reset");
}

void ResetZoom(X& x, int) {
  IMainWindowTarget& m = *x.t.main;
  const std::array<int, 4> rect = m.RememberedRect();
  // The window is put back even when there is no picture model. Clearing the rectangle afterwards
  // lets the next Scale remember a new one.
  if (!IsEmptyRect(rect)) {
    m.SetWindowBounds(rect);
    m.SetRememberedRect({});
  }
  if (!m.PictureModelExists()) return;
  m.SetZoom(100, 100);
  m.SetOffset(0, 0);
  // Zoom and offset are both set before this call, so the picture is laid out once with the final
  // values.
  m.GeometryChanged();
  x.Osd(L"OSD.VideoSetsRestored");
}

void DebugDisplay(X& x, int) {
  if (x.St().stRendererType == 2) return;
  bool* engine = x.t.player->DebugOverlayFlag();
  // The player's own flag is the one flipped when it exists, otherwise the stored setting is. The
  // copy below keeps the setting equal to the flag, so the choice is still known when the player
  // offers no flag later.
  bool& on = engine ? *engine : x.s.debugOSD;
  on = !on;
  x.s.debugOSD = on;
  if (x.EngineReady()) x.t.player->ShowDebugOSD(on);
}

void CopyOsdInfo(X& x, int) {
  if (!x.Loaded()) return;
  const std::wstring text = x.t.main->FileOSDInfo(LangStr(L"OSD.Copied"));
  // The language text spells its line breaks as the four characters backslash, r, backslash, n.
  // They become real line breaks here, before the text reaches the clipboard.
  x.t.system->PutStringIntoClipBoard(ReplaceAll(text, L"\\r\\n", L"\r\n"));
}

void StatsDisplay(X& x, int) {
  // The choice flips even while the engine is not ready; only the display call waits for it.
  x.s.statsOSD = !x.s.statsOSD;
  if (x.EngineReady()) x.t.player->ShowStats(x.s.statsOSD);
}

// The pointer to member lets one function serve each switch: it names the field of TExecSettings
// to flip, next to its preference key and the two messages.
struct TRendererSwitch {
  bool TExecSettings::*setting;
  const wchar_t* pref;
  const wchar_t* osdOn;
  const wchar_t* osdOff;
};

// The position in this table is the command: row n belongs to id 334 + n, and the eight rows cover
// 334 to 341. A new row goes at the end, together with a new id in kRows.
constexpr TRendererSwitch kRendererSwitches[] = {
    {&TExecSettings::stRendVidVSync, L"Video.Renderer.VSync.Enabled", L"OSD.UseVSync.On", L"OSD.UseVSync.Off"},
    {&TExecSettings::stRendVidAccurVsync, L"Video.Renderer.VSync.AccurateVSync", L"OSD.UseVSyncAccur.On",
     L"OSD.UseVSyncAccur.Off"},
    {&TExecSettings::stRendVidAlterVSync, L"Video.Renderer.VSync.AlternativeVSync", L"OSD.UseVSyncAlter.On",
     L"OSD.UseVSyncAlter.Off"},
    {&TExecSettings::stRendVidFlushGPUBeforeVSync, L"Video.Renderer.GPU.FlushGPUBeforeVSync",
     L"OSD.FlushGPUBeforeVSync.On", L"OSD.FlushGPUBeforeVSync.Off"},
    {&TExecSettings::stRendVidFlushGPUAfterPresent, L"Video.Renderer.GPU.FlushGPUAfterPresent",
     L"OSD.FlushGPUAfterPresent.On", L"OSD.FlushGPUAfterPresent.Off"},
    {&TExecSettings::stRendVidFlushGPUWait, L"Video.Renderer.GPU.FlushGPUWait", L"OSD.FlushGPUWait.On",
     L"OSD.FlushGPUWait.Off"},
    {&TExecSettings::stRendVidFrameTimeCor, L"Video.Renderer.Presentation.FrameTimeCorrection",
     L"OSD.FrameTimeCor.On", L"OSD.FrameTimeCor.Off"},
    {&TExecSettings::stRendVidUse16235OR, L"Video.Renderer.Presentation.Use16235OutputRange",
     L"OSD.Use16235OutputRange.On", L"OSD.Use16235OutputRange.Off"},
};

void RendererSwitch(X& x, int id) {
  const TRendererSwitch& sw = kRendererSwitches[id - 334];
  bool& setting = x.St().*sw.setting;
  x.WriteBool(sw.pref, !setting);
  // The setting is read back from the preferences rather than just inverted, so the renderer and
  // the message both follow what was stored. It must be updated before UpdateRendererParams.
  setting = x.t.prefs->ReadBool(sw.pref);
  x.t.player->UpdateRendererParams();
  x.Osd(setting ? sw.osdOn : sw.osdOff);
}

void MovePicture(X& x, int id) {
  if (!x.Loaded() || !x.t.main->PictureModelExists()) return;
  // Command 342 takes row 0 and moves the offset by -1 on the first axis; 345 takes row 3 and
  // moves it by 1 on the second.
  static constexpr int kMove[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  x.t.main->MoveOffset(kMove[id - 342][0], kMove[id - 342][1]);
  x.t.main->GeometryChanged();
}

void Rotate(X& x, int) {
  if (!x.Loaded() || !x.t.main->PictureModelExists()) return;
  // From what the picture shows now: the dialog, the file's own turn or another file may have moved it.
  int ax = 0, ay = 0, az = 0;
  x.t.player->VideoGetAngles(ax, ay, az);
  // Each call turns by -90 and wraps after the last quarter: 0, -90, -180, -270, then 0 again.
  // Testing for -270 or less also brings an angle such as -300 back to 0.
  az = az <= -270 ? 0 : az - 90;
  x.t.player->VideoSetAngle(ax, ay, az, true);
}

// --- Subtitles ---

void LoadSubtitles(X& x, int) {
  x.Prelude();
  x.t.main->AddSubtitles();
}

void SubtitleBrowser(X& x, int) {
  x.Prelude();
  if (x.Loaded()) x.t.windows->ShowSubtitleBrowserTV();
}

// The message is shown only when there is video; the track label fills the placeholder in the
// language string.
void SubsVisibleOsd(X& x, bool shown, const wchar_t* track) {
  if (x.t.player->HasVideo()) x.t.main->OSD(Format(LangStr(shown ? L"Subs.Visible" : L"Subs.Hidden"), track));
}

void SubtitlesTrack1(X& x, int) {
  bool* playerFlag = x.t.player->SubsHiddenFlag();
  bool& hidden = playerFlag ? *playerFlag : x.s.subtitlesHidden;
  // The preference says "shown" while the flag says "hidden", so the old flag is already the new
  // preference. If hidden is true, Show is written as true and the flag then becomes false. Moving
  // this line below the flip would store the opposite.
  x.WriteBool(L"Subtitles.Show", hidden);
  hidden = !hidden;
  x.s.subtitlesHidden = hidden;
  if (x.EngineReady()) {
    x.t.player->ShowSubs(hidden);
    SubsVisibleOsd(x, !hidden, L"#1");
  }
  // The scope object lives to the end of the function and so covers the SetModel call.
  TModelsUpdatingScope updating;
  x.SetModel(L"Subtitles.Show", hidden ? 1 : 0);
}

void SubtitlesTrack2(X& x, int) {
  // Unlike the first track, this one keeps a "shown" flag, so the preference and the flag carry
  // the same value.
  x.WriteBool(L"Subtitles.Show2", !x.s.subs2Shown);
  x.s.subs2Shown = !x.s.subs2Shown;
  if (x.EngineReady()) {
    x.t.player->ShowSubs2(x.s.subs2Shown);
    SubsVisibleOsd(x, x.s.subs2Shown, L"#2");
  }
}

void SwitchSubtitles(X& x, int id) {
  if (!x.Loaded()) return;
  const int track = id == 353 ? 1 : 2;
  const int16_t count = x.t.player->GetSubsStreamsCount(track);
  if (count <= 0) {
    x.Osd(L"OSD.SubsStreamNo");
    return;
  }
  // Steps to the next stream and wraps: with 3 streams, index 2 becomes 3 and then 0. An index of
  // -1 becomes 0 as well, and the negative test catches a value that wrapped in the 16-bit cast.
  int16_t index = static_cast<int16_t>(x.t.player->GetSubsStreamIndex(track) + 1);
  if (index >= count || index < 0) index = 0;
  x.t.player->SetSubsStream(track, index, count);
}

void SubtitleOptions(X& x, int) { x.t.main->SubtitleProps(); }

void SubtitleDelay(X& x, int id) {
  if (!x.Loaded()) return;
  const int delay = x.t.player->SubsDelay() + (id == 357 ? 100 : -100);
  // The new delay travels through the preferences: written as text, read back into the settings,
  // then applied by SetSubsPrefs. From 50, command 357 stores 150 and 358 stores -50.
  x.t.prefs->WriteString(L"Subtitles.View.Timing.Delay", std::to_wstring(delay));
  x.St().stSubsDelay = x.t.prefs->ReadInt(L"Subtitles.View.Timing.Delay");
  x.t.player->SetSubsPrefs();
  // Asked again after applying, so the message shows the delay the player reports. Zero uses the
  // same wording as a positive delay.
  const int now = x.t.player->SubsDelay();
  x.t.main->OSD(Format(LangStr(L"OSD.SubtitleShift"), now,
                       LangStr(now < 0 ? L"OSD.SubtitleShiftKind.F" : L"OSD.SubtitleShiftKind.S")));
}

void SubtitleFont(X& x, int id) {
  if (!x.Loaded()) return;
  switch (id) {
    case 359: x.t.player->SubsFontInc(); break;
    case 360: x.t.player->SubsFontDec(); break;
    default: x.t.player->SubsCopyCurrentLinesCB(); break;  // 361
  }
}

// --- Sound ---

void LoadSound(X& x, int) {
  // The end action needs both a true result from AddSound and the preference; the preference is
  // not read when AddSound returns false.
  if (x.t.main->AddSound() && x.t.prefs->ReadBool(L"Nastr.ApplyEndSound")) x.t.player->ApplyEndSound();
}

void SwitchAudio(X& x, int) {
  if (!x.t.player->HasAudio()) {
    x.Osd(L"OSD.NoAudioStream");
    return;
  }
  const int count = x.t.player->GetAudioStreamsCount();
  int index = x.t.player->GetAudioStreamIndex() + 1;
  // Wraps like the subtitle switch: after the last stream comes 0, and so does an index that is
  // still negative after the step.
  if (index >= count || index < 0) index = 0;
  x.t.player->SetAudioStream(index, count);
}

void SoundOptions(X& x, int) {
  x.Prelude();
  x.t.main->AudioProps();
}

void VolumeKey(X& x, int id) {
  const bool up = id == 403;
  IWindowsTarget& w = *x.t.windows;
  // An open browser takes the volume keys for its drive list, the file browser before the subtitle
  // browser. Both branches return early, so neither the volume nor the volumeKeys flag changes.
  if (w.FileBrowserExists()) {
    if (up)
      w.FileBrowserTVDriveNext();
    else
      w.FileBrowserTVDrivePrev();
    return;
  }
  if (w.SubsBrowserExists()) {
    if (up)
      w.SubsBrowserDriveNext();
    else
      w.SubsBrowserDrivePrev();
    return;
  }
  // An active DVD menu gets the key only while volumeKeys is false. Either branch then sets the
  // flag below, so a press that moved the menu selection also marks the keys as volume keys.
  if (x.t.player->dvdIsMenuActive() && !x.s.volumeKeys) {
    x.t.player->dvdMenuSelectButton(up ? 1 : 2);
  } else {
    const int step = x.St().stVolumeStep;
    x.t.player->SetVolume(x.t.player->Volume() + (up ? step : -step));
    // The playlist window is given the volume read back from the player, not the sum computed
    // above.
    if (w.AdvPlaylistExists()) w.AdvPlaylistVolumeFollows(x.t.player->Volume());
  }
  x.s.volumeKeys = true;
  x.t.main->RefreshVolumeZone();
}

void Mute(X& x, int) { x.t.main->SoundMute(); }

void AudioDelay(X& x, int id) {
  if (!x.t.player->HasAudio()) {
    x.Osd(L"OSD.NoAudioStream");
    return;
  }
  // Here the higher id raises the value: 407 adds 100 and 406 subtracts 100.
  x.t.player->AudioChangeShift(x.t.player->SoundDelay() + (id == 407 ? 100 : -100));
}

void Pitch(X& x, int id) {
  switch (id) {
    case 408:
    case 409: {
      // The limits keep the step usable: a preference of 0 becomes 1, so the key still has an
      // effect, and 250 becomes 100. The sign is applied after clamping, so a negative preference
      // cannot reverse the two commands.
      const int delta = std::clamp(x.t.prefs->ReadInt(L"Video.PitchDelta"), 1, 100);
      x.t.player->ChangePitch(id == 408 ? delta : -delta);
      break;
    }
    case 410: x.t.player->ResetPitch(); break;
    default: x.t.player->ResetPitchList(); break;  // 411
  }
}

// Several handlers turn the id into an array index without checking it: Scale, Colour,
// RendererSwitch and MovePicture. This table is what keeps them in range, so give them no id
// beyond those their arrays cover.
constexpr TCommandRow kRows[] = {
    {300, &PictureOptions}, {301, &Screenshot}, {302, &Screenshot}, {303, &Thumbnails},
    {304, &ScreenshotsPack}, {305, &ScreenshotFolder}, {306, &Scale}, {307, &Scale}, {308, &Scale},
    {309, &Scale}, {310, &AspectRatio}, {311, &AspectRatio}, {312, &AspectRatio}, {313, &AspectRatio},
    {314, &AspectRatio}, {315, &AspectRatio}, {316, &CustomRatio}, {317, &AspectRatio},
    {318, &AspectRatio}, {319, &Zoom}, {320, &Zoom}, {321, &Colour}, {322, &Colour}, {323, &Colour},
    {324, &Colour}, {325, &Colour}, {326, &Colour}, {327, &ResetColour}, {328, &ResetZoom},
    {329, &AspectRatio}, {330, &DebugDisplay}, {331, &CopyOsdInfo}, {333, &StatsDisplay},
    {334, &RendererSwitch}, {335, &RendererSwitch}, {336, &RendererSwitch}, {337, &RendererSwitch},
    {338, &RendererSwitch}, {339, &RendererSwitch}, {340, &RendererSwitch}, {341, &RendererSwitch},
    {342, &MovePicture}, {343, &MovePicture}, {344, &MovePicture}, {345, &MovePicture}, {346, &Rotate},
    {350, &LoadSubtitles}, {351, &SubtitleBrowser}, {352, &SubtitlesTrack1}, {353, &SwitchSubtitles},
    {354, &SubtitlesTrack2}, {355, &SwitchSubtitles}, {356, &SubtitleOptions}, {357, &SubtitleDelay},
    {358, &SubtitleDelay}, {359, &SubtitleFont}, {360, &SubtitleFont}, {361, &SubtitleFont},
    {400, &LoadSound}, {401, &SwitchAudio}, {402, &SoundOptions}, {403, &VolumeKey}, {404, &VolumeKey},
    {405, &Mute}, {406, &AudioDelay}, {407, &AudioDelay}, {408, &Pitch}, {409, &Pitch}, {410, &Pitch},
    {411, &Pitch},
};

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const TCommandRow> VideoSoundCommands() { return kRows; }

}  // namespace kq
