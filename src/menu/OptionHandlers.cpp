/*
 * Carries out clicks on the small option menus. The item id picks a branch, which writes the
 * preference, brings the matching cache field into line and asks the window for whatever has to
 * follow. Preferences and cache hold the same setting twice, so a change to one has to reach the
 * other. The click handlers end in CloseMenuState, directly or through Always, even for an id they
 * do not know. RemoveBrokenEntries stands apart: it works on a playlist and needs no context.
 */
#include "menu/OptionHandlers.h"

#include "core/XMLPrefs.h"
#include "mainwindow/SettingsCache.h"
#include "playlist/PlayList.h"
#include "platform/TextCase.h"

namespace kq {

// Two lookups, both checked: the slot must lie in 0 to 19, and the mode stored there must be an
// index into RejimNames. With five names, a slot that holds mode 7 gives an empty string.
std::wstring TExtHotKeyModes::Name(int slot) const {
  if (slot < 0 || slot >= 20) return {};
  const int mode = UserRejims[slot];
  return mode >= 0 && mode < static_cast<int>(RejimNames.size()) ? RejimNames[static_cast<size_t>(mode)] : std::wstring();
}

namespace {

// The closing step runs also when an action throws.
template <typename F>
void Always(const TMenuActionContext& c, const wchar_t* log, F&& action) {
  // Only the action is inside the try, so a throw from the normal closing call below does not
  // close a second time. A return inside the action leaves just the lambda, and the menu state is
  // still closed.
  try {
    action();
  } catch (...) {
    c.Host.CloseMenuState(log);
    throw;
  }
  c.Host.CloseMenuState(log);
}

// The two settings are written as a pair because the menu offers them as one choice: picking
// "similar" must clear "new" and the other way round. Id 2, for example, stores 0 and 2.
void WriteSearch(const TMenuActionContext& c, int similar, int fresh) {
  c.Cache.stOnOpenSearchForSimilarFiles = similar;
  c.Prefs.Write(L"OnOpen.SearchForSimilarFiles", similar, false);
  c.Cache.stOnOpenSearchForNewFiles = fresh;
  c.Prefs.Write(L"OnOpen.SearchForNewFiles", fresh, false);
}

void ToggleMinAudioList(const TMenuActionContext& c) {
  c.Prefs.Write(L"Nastr.Skin.MinAudioList", !c.Prefs.ReadBool(L"Nastr.Skin.MinAudioList"), false);
  c.Cache.stMinAudioList = c.Prefs.ReadBool(L"Nastr.Skin.MinAudioList");
  // The audio skin applies only while no video is present, so switching the option on during a
  // video keeps the video skin.
  const bool audio = c.Cache.stMinAudioList && !c.Host.HasVideo();
  std::wstring skin;
  if (audio) {
    skin = c.Cache.stSkinA;
  } else {
    // With the double skin enabled, active skin number 1 still means stSkinV; any other number
    // selects stSkinDouble.
    skin = c.Cache.stEnableSkinDouble && c.Cache.stNumActiveSkin != 1 ? c.Cache.stSkinDouble : c.Cache.stSkinV;
  }
  c.Host.SetAudioSkinLoaded(audio);
  if (!SameText(skin, c.Prefs.ReadString(L"FrontEnd.Skin"))) {
    c.Prefs.Write(L"FrontEnd.Skin", skin, false);
    c.Host.ReloadSkin(skin);
  }
  // Needed even when the skin stayed the same, because the layout option itself has changed.
  c.Host.FitPlaylistToSkin(audio);
}

}  // namespace

void OnSearchItem(const TMenuActionContext& c, int id) {
  switch (id) {
    case 0: WriteSearch(c, 1, 0); break;
    case 1: WriteSearch(c, 0, 1); break;
    case 2: WriteSearch(c, 0, 2); break;
    case 3: WriteSearch(c, 0, 0); break;
    // Ids 4 to 6 are stored as 0 to 2, so id 5 writes 1.
    case 4: case 5: case 6: c.Prefs.Write(L"OnOpen.TypSearch", id - 4, false); break;
    case 7: ToggleMinAudioList(c); break;
    case 8: c.Host.RadioOnOff(); break;
    case 9: c.Prefs.Write(L"PLDir.SyncPL", !c.Prefs.ReadBool(L"PLDir.SyncPL"), false); break;
    case 10: c.Host.ToggleAdvDir(); break;
    default: break;
  }
  c.Host.CloseMenuState(L"__Disable12");
}

void OnFrameItem(const TMenuActionContext& c, int id) {
  Always(c, L"__Disable13", [&] {
    switch (id) {
      case 0: case 1:
        c.Prefs.Write(L"Seek.KeyFrame", id == 1, false);
        c.Cache.stKeyFrame = id == 1;
        break;
      // The id itself is stored, so renumbering these menu items would change the meaning of saved
      // settings. 8 and 9 sit between them but belong to another setting, stored as 0 and 1.
      case 2: case 3: case 4: case 5: case 6: case 7: case 10: c.Prefs.Write(L"Seek.KeySeekItemIndex", id, false); break;
      case 8: case 9: c.Prefs.Write(L"Seek.KeySeekTyp", id - 8, false); break;
      case 11:
        c.Cache.stSeriesSeek = !c.Cache.stSeriesSeek;
        c.Prefs.Write(L"Nastr.SeriesSeek", c.Cache.stSeriesSeek, false);
        break;
      default: break;
    }
    // The index cases above write only the preference; this read brings their new value into the
    // cache.
    c.Cache.stKeySeekItemIndex = c.Prefs.ReadInteger(L"Seek.KeySeekItemIndex");
  });
}

void OnMouseItem(const TMenuActionContext& c, int id) {
  if (id >= 0 && id <= 14) {
    // The id is part of the preference name: item 7 toggles "Mouse.WheelOpts.Wheel7".
    const std::wstring key = L"Mouse.WheelOpts.Wheel" + std::to_wstring(id);
    c.Prefs.Write(key, !c.Prefs.ReadBool(key), false);
    // The renderer is set up anew at the next opening, as for its other options.
    c.Host.InvalidateRendererSetup();
  } else if (id == 22) {
    c.Prefs.Write(L"Codecs.UseFastOpen", !c.Prefs.ReadBool(L"Codecs.UseFastOpen"), false);
    // The fast opening is part of the renderer's kept set-up.
    c.Host.InvalidateRendererSetup();
    c.Host.UpdateSettings();
    // Last, because reopening the file is what writes the dropped renderer set-up anew.
    c.Host.ReloadAtSamePosition();
  } else if (id == 24) {
    c.Host.ShowHiddenSettings();
  }
  c.Host.CloseMenuState(L"__Disable15");
}

void OnOriginalItem(const TMenuActionContext& c, int id) {
  c.Host.BringLeftPanelToFront();
  // Cases 0, 1 and 3 flip the cache before they write, so after a failed write this returns the
  // cache to what is stored. The centre choice writes only the preference and relies on this for
  // its cached value.
  auto reread = [&] {
    c.Cache.stSessionZoom = c.Prefs.ReadBool(L"Nastr.SessionZoom");
    c.Cache.stARVF = c.Prefs.ReadBool(L"FrontEnd.AspectRatioVF");
    c.Cache.stGlobal = c.Prefs.ReadBool(L"Mouse.Area.Global");
    c.Cache.stOnOpenCenter = c.Prefs.ReadInteger(L"OnOpen.Center");
  };
  Always(c, L"__Disable18", [&] {
    try {
      switch (id) {
        case 0:
          c.Cache.stSessionZoom = !c.Cache.stSessionZoom;
          c.Prefs.Write(L"Nastr.SessionZoom", c.Cache.stSessionZoom, false);
          break;
        case 1:
          c.Cache.stARVF = !c.Cache.stARVF;
          c.Prefs.Write(L"FrontEnd.AspectRatioVF", c.Cache.stARVF, false);
          break;
        case 2:
          c.Cache.stARVF_PList = !c.Cache.stARVF_PList;
          c.Prefs.Write(L"FrontEnd.AspectRatioVF_PList", c.Cache.stARVF_PList, false);
          break;
        case 3:
          c.Cache.stGlobal = !c.Cache.stGlobal;
          c.Prefs.Write(L"Mouse.Area.Global", c.Cache.stGlobal, false);
          if (c.Cache.stGlobal) c.Host.ReadMouseAreaSettings();
          c.Host.EraseZoneText();
          break;
        // Stored from zero: id 5 writes 0 and id 10 writes 5.
        case 5: case 6: case 7: case 8: case 9: case 10: c.Prefs.Write(L"OnOpen.Center", id - 5, false); break;
        default: break;
      }
    } catch (...) {
      reread();
      throw;
    }
    reread();
  });
}

void OnNumKeyItem(const TMenuActionContext& c, TExtHotKeyModes& modes, int id) {
  Always(c, L"__Disable19", [&] {
    if (id < 1 || id > 19) return;
    // The id is a slot, not a mode. If slot 4 holds mode 2, then 2 is stored and the display shows
    // "4." followed by RejimNames[2]; a mode without a name leaves just "4.".
    modes.RejimNumKey = modes.UserRejims[id];
    c.Prefs.Write(L"ExtHotKey.RejimNumKey", modes.RejimNumKey, false);
    const std::wstring name =
        modes.RejimNumKey >= 0 && modes.RejimNumKey < static_cast<int>(modes.RejimNames.size())
            ? modes.RejimNames[static_cast<size_t>(modes.RejimNumKey)]
            : std::wstring();
    c.Host.OSDInfo(std::to_wstring(id) + L"." + name);
  });
}

void OnSchedulerItem(const TMenuActionContext& c, int id, bool checked) {
  if (id == 2) {
    c.Prefs.Write(L"OnStart.OpenPlay", !c.Prefs.ReadBool(L"OnStart.OpenPlay"), false);
  } else {
    // The new state is the opposite of the one shown. Clicking unchecked item 3 stores action 3
    // and starts the timer; clicking it while checked stores action 0 and stops the timer.
    c.Cache.stSchedulerPowerOffEnabled = !checked;
    c.Prefs.Write(L"Scheduler.PowerOff.Enabled", !checked, false);
    c.Prefs.Write(L"Scheduler.PowerOff.TimeKind", 1, false);
    c.Cache.stSchedulerPowerOffAction = checked ? 0 : id;
    c.Prefs.Write(L"Scheduler.PowerOff.Action", c.Cache.stSchedulerPowerOffAction, false);
    if (!checked) c.Prefs.Write(L"Scheduler.PowerOff.Cond", 1, false);
    c.Host.EnablePowerOffTimer(!checked);
    c.Prefs.Write(L"Scheduler.SaveState", true, false);
    c.Host.SetCaption();
    c.Host.SetSchedulerModel(checked ? 0 : 1);
  }
  c.Host.CloseMenuState(L"__Disable");
}

void OnVideoItem(const TMenuActionContext& c) {
  Always(c, L"__Disable V", [&] {
    c.Prefs.Write(L"Video.BCS.DXVA", !c.Prefs.ReadBool(L"Video.BCS.DXVA"), false);
    // The engine keeps the renderer's set-up between openings: without this
    // the switch would reach the renderer only after a restart.
    c.Host.InvalidateRendererSetup();
    c.Host.ReloadAtSamePosition();
  });
}

void OnSkinItem(const TMenuActionContext& c, const std::vector<std::wstring>& names, int index) {
  if (index >= 0 && index < static_cast<int>(names.size())) {
    // A copy, so the lines below do not depend on the list staying unchanged while the skin loads.
    const std::wstring name = names[static_cast<size_t>(index)];
    c.Prefs.Write(L"FrontEnd.Skin", name, false);
    c.Host.ReloadSkin(name);
    if (!SameText(name, c.Cache.stSkinV)) {
      c.Cache.stSkinV = name;
      c.Prefs.Write(L"Nastr.Skin.SkinV", name, false);
      if (c.Cache.stCompactHeight) c.Host.NewGridFont();
    }
    // Choosing the audio skin by hand needs the same playlist width as switching to it through the
    // compact audio option.
    if (c.Cache.stMinAudioList && SameText(name, c.Cache.stSkinA) && !c.Host.HasVideo()) c.Host.FitPlaylistToSkin(true);
  }
  c.Host.CloseMenuState(L"__Disable14");
}

void RemoveBrokenEntries(TPlayList& list) {
  // Deleting moves the next entry into place i, so the inner loop tests the same index again. In
  // A, broken, broken, B both deletions happen at index 1. The outer limit is the old count, hence
  // the inner check against the current one.
  const int n = list.Count();
  for (int i = 0; i < n; ++i)
    while (i < list.Count() && list.Entries.At(i)->IsBroken) list.DeleteEntry(i);
}

}  // namespace kq
