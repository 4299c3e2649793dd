/*
 * Puts together the window caption and the application title from plain values handed in by the
 * caller. The name and the scheduler text are worked out first, each by its own function, and
 * CaptionLineFor joins such pieces with counters and prefixes. Nothing is read from the player or
 * the clock here.
 */
#include "mainwindow/CaptionText.h"

#include <cwchar>

#include "core/VersionInfo.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"

namespace kq {

std::wstring CaptionNameFor(const TCaptionName& in, bool* fromFile) {
  // Tells that the loaded file's own name was used instead of the entry's; this also keeps tags
  // from replacing it below.
  bool taken = false;
  std::wstring name;
  if (in.hasEntry) {
    if (SameText(in.loadedName, in.entryPath)) {
      name = in.entryFileName;
    } else {
      name = ExtractFileName(in.loadedName);
      taken = true;
    }
    // Later assignments win: the disc caption replaces the file name, a Blu-ray folder name
    // replaces that, and tags come last. For a URL only the entry's title can follow.
    if (in.isDvd && !in.dvdCaption.empty()) name = in.dvdCaption;
    if (!in.isUrl) {
      if (in.isBluRay) name = in.bdDirName;
      if (in.captionFromTags && !taken && !in.tagsText.empty()) name = in.tagsText;
    } else if (!in.entryTitle.empty()) {
      name = in.entryTitle;
    }
  } else if (!in.loadedName.empty()) {
    name = in.dvdCaption.empty() ? ExtractFileName(in.loadedName) : in.dvdCaption;
    taken = true;
  }
  if (fromFile) *fromFile = taken;
  return name;
}

std::wstring SchedulerCaptionText(const TSchedulerCaption& in,
                                  const std::function<std::wstring(const std::wstring&)>& text) {
  std::wstring out;
  if (in.powerOffEnabled) {
    static const wchar_t* const kActions[] = {L".Sleep",     L".TurnOff",        L".TurnOffMonitor",
                                              L".Hibernate", L".PausePlayback", L".FSOut"};
    // Condition and action together make the language key: 2 and 1 give
    // "Caption.OnFileEnd.TurnOff". Another condition leaves null, and no text is added.
    const wchar_t* base = in.condition == 2 ? L"Caption.OnFileEnd"
                          : in.condition == 1 ? L"Caption"
                          : in.condition == 0 ? L"Scheduler"
                                              : nullptr;
    // The range matches the six entries of kActions.
    if (base && in.action >= 0 && in.action <= 5) {
      std::wstring t;
      if (in.condition == 0) {
        if (in.fixedClockTime) {
          // The colon blinks: shown in even seconds, a blank in odd ones.
          wchar_t now[16];
          // At 9:05 this gives "09:05" in second 8 and "09 05" in second 7.
          std::swprintf(now, 16, L"%.2d%ls%.2d", in.hour, in.second % 2 == 0 ? L":" : L" ", in.minute);
          t = L" - " + std::wstring(now) + L" / " + in.listHour + L":" + in.listMinute;
        } else {
          t = L" - " + in.countdown;
        }
      }
      out = L" [" + text(std::wstring(base) + kActions[in.action]) + t + L"]";
    }
    // Hides only the power-off part; the alarm is added afterwards and still shows.
    if (!in.showPLEnd) out.clear();
  }
  if (in.alarmEnabled) out += L" [" + text(L"Scheduler.Alarma") + in.timeAlarma + L"]";
  return out;
}

std::wstring CaptionLineFor(const TCaptionLine& in) {
  std::wstring l;
  const std::wstring tail = in.repeatText + in.schedulerText + L" " + in.dxvaDesc;
  if (!in.fileLoaded) {
    l = in.fixedText.empty() ? in.cpuText + L" " + in.versionText + L" " + in.repeatText + in.schedulerText
                             : in.fixedText;
  } else if (in.bookmarkCounter) {
    // Indexes count from 0 but are shown from 1, so index 0 of 4 reads "1/4".
    const std::wstring bmk = std::to_wstring(in.bookmarkIndex + 1) + L"/" + std::to_wstring(in.bookmarkCount);
    l = in.count > 1 ? in.cpuText + L" [" + std::to_wstring(in.pos + 1) + L"/" + std::to_wstring(in.count) + L", " +
                           bmk + L"] " + in.name + tail
                     : in.cpuText + L" [" + bmk + L"] " + in.name + tail;
  } else if (in.count > 1) {
    l = in.cpuText + L" [" + std::to_wstring(in.pos + 1) + L"/" + std::to_wstring(in.count) + L"] " + in.name + tail;
  } else {
    l = in.cpuText + L" " + in.name + tail;
  }
  // The recording star is added after the restart count and so stands before it: "* {3} ...".
  if (in.cyclicRestartCount > 0) l = L"{" + std::to_wstring(in.cyclicRestartCount) + L"} " + l;
  if (in.recordingActive) l = L"* " + l;
  return l;
}

// Without a file the name is ignored. An empty version also drops the blank before it.
std::wstring ApplicationTitleFor(const std::wstring& name, bool fileLoaded, const std::wstring& version) {
  const std::wstring product = kProductName;
  if (!fileLoaded) return version.empty() ? product : product + L" " + version;
  return name + L" - " + product + (version.empty() ? L"" : L" " + version);
}

}  // namespace kq
