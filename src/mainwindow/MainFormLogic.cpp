/*
 * Holds the window-free rules behind the main window: recording names, the player state, and what
 * stream events do to the playing entry, the caption and the on-screen display. Handle takes one
 * event and acts through the host h_. Buffering and error texts are not drawn at once: Announce
 * keeps the latest and asks the host for one display, and ShowPending draws it later.
 * ResetBuffering drops a waiting text, so it has to run before a new Announce. Event 7 fills the
 * entry's header fields, from which event 5 takes the stream kind for a split recording.
 */
#include "mainwindow/MainFormLogic.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "core/StringHelpers.h"
#include "core/SystemHelperPaths.h"
#include "platform/Format.h"
#include "platform/TextCase.h"
#include "playlist/PlayEntry.h"

namespace kq {

std::wstring AddTrailingBackslash(const std::wstring& text) {
  if (text.empty() || text.back() == L'\\') return text;
  return text + L'\\';
}

int32_t PlayerStateFor(const std::wstring& loadedFileName, const std::function<int32_t()>& engineState) {
  // Calling an empty std::function would throw, so a missing engine query counts as state 0 too.
  if (loadedFileName.empty() || !engineState) return 0;
  return engineState();
}

std::wstring TrimRadioTitle(const std::wstring& text) {
  std::wstring t = TrimBlanks(text);
  if (t.size() > 255) t.resize(255);
  return t;
}

namespace {

// Names the system keeps for devices, whatever extension follows them.
bool IsDeviceName(std::wstring_view name) {
  // The stem ends at the first dot, so "com1.live" gives "COM1"; without a dot the whole name is
  // taken. Blanks at its end go too: "nul " gives "NUL".
  std::wstring stem = UpperCase(std::wstring(name.substr(0, name.find(L'.'))));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  static constexpr const wchar_t* kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* d : kDevices)
    if (stem == d) return true;
  // Exactly four characters ending in a digit: "LPT9" matches, "COM10" does not.
  return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
         stem[3] >= L'0' && stem[3] <= L'9';
}

}  // namespace

std::wstring RecordingFileName(const std::wstring& pattern, const std::wstring& title,
                               const std::wstring& streamKind, const TRecordStamp& at, size_t folderLength) {
  wchar_t date[32], time[16];
  std::swprintf(date, std::size(date), L"%04d_%02d_%02d", at.year, at.month, at.day);
  std::swprintf(time, std::size(time), L"%02d-%02d", at.hour, at.minute);
  // The title goes in last, so a "{DATE}" or "{TIME}" inside a stream's title stays as plain text.
  std::wstring name = ReplaceAllNoCaseAscii(pattern, L"{DATE}", date);
  name = ReplaceAllNoCaseAscii(name, L"{TIME}", time);
  name = ReplaceAllNoCaseAscii(name, L"{TITLE}", title.empty() ? L"Unknown" : title);
  if (name.empty()) name = L"Unknown";
  for (wchar_t& c : name)
    if (c < 0x20 || c == 0x7F) c = L'_';
  const std::wstring kind = LowerCase(streamKind);
  const std::wstring ext = kind == L"aac" || kind == L"aac+" ? L".aac" : kind == L"ogg" ? L".ogg" : L".mp3";
  // The inner min keeps the unsigned subtraction from wrapping for a long folder. A folder of 50
  // leaves 209, minus 6 for the number is 203, minus 4 for ".mp3" keeps 199 characters; a folder
  // of 258 still keeps 1.
  const size_t limit = std::min(kRecordNameMax, kRecordPathMax - std::min(folderLength, kRecordPathMax));
  const size_t room = limit > kRecordNumberRoom ? limit - kRecordNumberRoom : 0;
  size_t keep = room > ext.size() ? room - ext.size() : 1;
  if (name.size() > keep) {
    // Never half of a surrogate pair.
    if (keep > 1 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    name.resize(keep);
  }
  // Tested after the cut, because cutting can make a device name: "CONSOLE" cut to 3 is "CON". The
  // added "_" may exceed keep, so the last character goes and "_CO" is left.
  if (IsDeviceName(name)) {
    name.insert(0, 1, L'_');
    if (name.size() > keep) name.pop_back();
  }
  return TSystemHelper::GetValidFileName(name + ext, false);
}

void ApplyStreamHeaders(TPlayEntry& e, const std::wstring& list) {
  TPlayEntryInfo& in = e.EditInfo();
  TSparseText* fields[] = {&in.icyName,      &in.icyDesc,        &in.icyGenre,  &in.icyBitrate,   &in.icyUrl,
                           &in.icyAudioInfo, &in.icyContentType, &in.icyServer, &in.icyStreamKind};
  size_t start = 0;
  for (TSparseText* field : fields) {
    // After the last piece start is one past the end: "A|B" stops at 4 > 3 and leaves the third
    // field alone. "A|" goes on at 2 and empties the second field.
    if (start > list.size()) break;
    size_t bar = list.find(L'|', start);
    if (bar == std::wstring::npos) bar = list.size();
    *field = TrimBlanks(std::wstring_view(list).substr(start, bar - start));
    start = bar + 1;
  }
  e.HasRadioInfo = false;
  // The ninth field, the stream kind, does not count. Text a field kept from earlier does.
  for (size_t i = 0; i < 8; ++i) e.HasRadioInfo = e.HasRadioInfo || !fields[i]->empty();
}

void TRadioEvents::Announce(std::wstring text) {
  pendingText_ = std::move(text);
  // A display already on its way will pick up the new text, so a burst asks the host once.
  if (displayScheduled_) return;
  displayScheduled_ = true;
  h_.ScheduleDisplay();
}

void TRadioEvents::ShowPending() {
  // Cleared even when a reset has dropped the text; otherwise no later Announce would schedule a
  // display again.
  displayScheduled_ = false;
  if (!pendingText_) return;
  const std::wstring text = std::move(*pendingText_);
  pendingText_.reset();
  h_.ShowOSD(text);
}

bool TRadioEvents::Handle(uint32_t code, int64_t arg, const std::optional<std::wstring>& text) {
  switch (code) {
    case 0:
      h_.Log(L"WndProc->BASS: event #0");
      ResetBuffering();
      h_.SetKeptCaption(Format(h_.Text(L"Bass.Radio.Connecting"), h_.OpeningName()));
      return true;
    case 1:
      h_.Log(L"WndProc->BASS: event #1");
      if (arg == kRecordingFailed) {
        // The stream plays on; the recording ended under the user.
        h_.RunCommand(66);
        h_.ShowOSD(h_.Text(L"Bass.Radio.RecordFailed"));
        return true;
      }
      // The reset comes first because it drops the waiting text, which would take the error
      // message with it. Code 5 resets without a message.
      ResetBuffering();
      if (arg != 5) Announce(Format(h_.Text(L"Bass.Radio.Error"), static_cast<long long>(arg)));
      return true;
    case 2:
      RadioBufferPercent = static_cast<int32_t>(arg);
      if (RadioBufferPercent != LastShownPercent) {
        LastShownPercent = RadioBufferPercent;
        Announce(Format(h_.Text(L"Caption.BufferingData"), RadioBufferPercent));
      }
      return true;
    case 3: {
      const std::wstring kind = text.value_or(L"");
      h_.Log(L"WndProc->BASS: event #3 (" + kind + L")");
      if (!kind.empty()) StreamKind = TrimRadioTitle(kind);
      ResetBuffering();
      h_.ShowOSD(L" ");
      h_.StreamConnected();
      h_.SwitchVisualView();
      if (h_.MinimizeOnRadio()) h_.RunCommand(202);
      return true;
    }
    case 4: {
      h_.Log(L"WndProc->BASS: event #4 IN");
      TPlayEntry* e = h_.FileLoaded() ? h_.PlayingEntry() : nullptr;
      if (!e) return true;
      // The artist passes through a local string and is stored back; the title is changed in
      // place.
      std::wstring artist = e->Artist;
      h_.PossibleNewTitleArtist(e->Title, artist);
      e->Artist = std::move(artist);
      h_.Log(L"Title: " + e->Title);
      h_.Log(L"Artist: " + e->Artist);
      h_.RebuildCaption();
      return true;
    }
    case 5: {
      h_.Log(L"WndProc->BASS: event #5");
      const std::wstring title = text.value_or(L"");
      TPlayEntry* e = !title.empty() && h_.FileLoaded() ? h_.PlayingEntry() : nullptr;
      if (!e) return true;
      e->Title = TrimRadioTitle(title);
      // The caption gets the text as it came, while the entry's title is trimmed and cut to 255.
      h_.SetKeptCaption(title);
      if (h_.IsShoutcast() && h_.SplitRecording()) h_.StartSplitRecording(title, e->Info().icyStreamKind);
      return true;
    }
    case 6: {
      h_.Log(L"WndProc->BASS: event #6: ");
      const std::wstring name = h_.StationName();
      TPlayEntry* e = h_.EntryAtPlayPos();
      if (!e) return true;
      // A blocked or too short name leaves the title alone, but the entry is still marked as radio
      // and gets its title line below.
      if (!e->BlockedTitle && TrimBlanks(name).size() >= 2) e->Title = TrimRadioTitle(name);
      e->IsRadio = true;
      e->EditInfo().RadioTitleURL = Format(L"%s (%s)", name, e->FileName);
      if (h_.TrayInUse()) h_.SetTrayTip(e->Info().RadioTitleURL);
      return true;
    }
    case 7: {
      const std::wstring list = text.value_or(L"");
      h_.Log(L"WndProc->BASS: event #7: " + list);
      // The headers come once, at the connection, often before the open
      // has finished: the entry being opened takes them then.
      TPlayEntry* e = h_.PlayingEntry();
      if (!e) e = h_.EntryAtPlayPos();
      if (e) ApplyStreamHeaders(*e, list);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kq
