// A DVD title as its program chain plays it over the graph: a cell with a
// still holds its last picture for its seconds (255: until the player
// acts), then its cell command runs; the chain's own still and then its
// post commands follow the title's end, and the navigation timer counts
// down while the title plays.
#include "outside/renderer/Engine.h"

#include <evcode.h>

namespace kq {

namespace {

constexpr int kStillForever = 255;
// Farther than a tick plays: the title was sought, so no cell ended on the way.
constexpr int64_t kMaxPlayedPerTickMs = 1500;

}  // namespace

int32_t Engine::State() const {
  if (!Loaded()) return kStateStopped;
  // A still for ever waits for the player's play, as a pause does.
  if (titleStill_.holding && !titleStill_.until) return kStatePaused;
  return titleStill_.holding && titleStill_.paused ? kStatePlaying : graph_.State();
}

// A title has not played out while its end's still holds: the player takes
// a position at the end for a finished file and would play it again.
int64_t Engine::PositionMs() const {
  const int64_t at = graph_.PositionMs();
  const int64_t duration = graph_.DurationMs();
  return titleStill_.holding && duration > 0 && at >= duration ? duration - 1 : at;
}

int Engine::TitleCell() const {
  if (title_ < 0) return 0;
  const std::vector<int64_t>& ends = Playing().cellEndsMs;
  const int64_t at = graph_.PositionMs();
  for (size_t c = 0; c < ends.size(); ++c)
    if (at < ends[c]) return int(c);
  return ends.empty() ? 0 : int(ends.size()) - 1;
}

DvdPlace Engine::TitlePlace(int cell) const {
  const DvdPlayTitle& t = Playing();
  return DvdPlace{t.chain, (cell >= 0 ? cell : TitleCell()) + 1, 0, 0, 0, int(t.cellEndsMs.size())};
}

void Engine::HoldTitle(int cell, int seconds) {
  titleStill_.holding = true;
  titleStill_.cell = cell;
  titleStill_.until = seconds == kStillForever ? 0 : GetTickCount64() + ULONGLONG(seconds) * 1000 + 1;
  // A cell inside the title: the stream would go on, so it pauses on the
  // picture. At the end the graph has nothing more to show.
  const DvdPlayTitle& t = Playing();
  titleStill_.paused = cell >= 0 && size_t(cell) + 1 < t.cellEndsMs.size() && graph_.State() == kStatePlaying;
  if (titleStill_.paused) graph_.Pause();
}

// The still is over, by its time or by the player: on as the title goes,
// through the cell's command first.
void Engine::EndTitleStill() {
  if (!titleStill_.holding) return;
  const TitleStill was = titleStill_;
  titleStill_ = TitleStill();
  titleLastMs_ = graph_.PositionMs();
  if (was.paused) graph_.Run();
  // The last cell's command is a step of the title's end.
  if (was.cell >= 0 && size_t(was.cell) + 1 < Playing().cellEndsMs.size()) {
    RunTitleCellCommand(was.cell);
    return;
  }
  if (!was.paused && completeSent_ && !menu_.active) TitleEnded();
}

// A cell inside the title has played: its still, else its command.
bool Engine::TitleCellEnded(int cell) {
  const DvdPlayTitle& t = Playing();
  const int still = size_t(cell) < t.cellStill.size() ? t.cellStill[size_t(cell)] : 0;
  if (still) {
    HoldTitle(cell, still);
    return true;
  }
  return RunTitleCellCommand(cell);
}

// The cell's command, when it names one; true when it led elsewhere. One
// that leads nowhere, or nowhere that plays, lets the title go on.
bool Engine::RunTitleCellCommand(int cell) {
  const DvdPlayTitle& t = Playing();
  const int command = size_t(cell) < t.cellCommand.size() ? t.cellCommand[size_t(cell)] : 0;
  if (command < 1 || size_t(command) > t.cellCommands.size()) return false;
  const DvdGo go = machine_.RunOne(t.cellCommands[size_t(command - 1)], TitlePlace(cell));
  if (go.to == DvdGo::To::kStay) return false;
  const int32_t title = title_;
  const HRESULT hr = Follow(go, 0);
  titleLastMs_ = -1;  // a link within the title passed no cell's end
  if (SUCCEEDED(hr) && Loaded()) return true;
  if (!Loaded() && title >= 0) Rebuild(title, 0, 0);
  return false;
}

// The title played out: its last cell's still and command, then the
// chain's still, then its post commands; the player hears of the end only
// when they lead nowhere.
void Engine::TitleEnded() {
  if (title_ < 0 || disc_.bluray || size_t(title_) >= disc_.titles.size()) {
    Notify(EC_COMPLETE, 0);
    return;
  }
  const DvdPlayTitle& t = Playing();
  if (titleEndPhase_ < 1) {
    titleEndPhase_ = 1;
    const int last = t.cellStill.empty() ? 0 : t.cellStill.back();
    if (last) return HoldTitle(int(t.cellStill.size()) - 1, last);
  }
  if (titleEndPhase_ < 2) {
    titleEndPhase_ = 2;
    if (!t.cellEndsMs.empty() && RunTitleCellCommand(int(t.cellEndsMs.size()) - 1)) return;
  }
  if (titleEndPhase_ < 3) {
    titleEndPhase_ = 3;
    if (t.stillSeconds) return HoldTitle(-1, t.stillSeconds);
  }
  titleEndPhase_ = 4;
  const DvdGo go = machine_.Run(t.post, TitlePlace());
  if (go.to != DvdGo::To::kStay) {
    const int32_t title = title_;
    const HRESULT hr = Follow(go, 0);
    if (SUCCEEDED(hr) && Loaded()) return;
    if (!Loaded() && title >= 0) Rebuild(title, 0, 0);
  }
  // Nothing follows: the disc's play stops, as a navigator's does.
  EnterDomain(kDomainStop);
  Notify(EC_COMPLETE, 0);
}

// Every tick while a DVD title plays: a still that has run its time ends,
// a cell with a still that has just ended holds, and the navigation timer
// counts the time played.
void Engine::TitleTick() {
  const ULONGLONG now = GetTickCount64();
  const ULONGLONG elapsed = titleTickAt_ ? now - titleTickAt_ : 0;
  titleTickAt_ = now;
  if (!completeSent_) titleEndPhase_ = 0;
  if (!Loaded() || title_ < 0 || disc_.bluray || menu_.active || menu_.chain) {
    titleStill_ = TitleStill();
    titleLastMs_ = -1;
    return;
  }
  if (titleStill_.holding) {
    if (titleStill_.until && now >= titleStill_.until) EndTitleStill();
    return;
  }
  if (graph_.State() != kStatePlaying) {
    titleLastMs_ = -1;
    return;
  }
  const DvdPlayTitle& t = Playing();
  const int64_t at = graph_.PositionMs();
  const int64_t was = titleLastMs_;
  titleLastMs_ = at;
  if (was >= 0 && at >= was && at - was <= kMaxPlayedPerTickMs)
    for (size_t c = 0; c + 1 < t.cellEndsMs.size(); ++c)
      if (was < t.cellEndsMs[c] && t.cellEndsMs[c] <= at && TitleCellEnded(int(c))) return;
  if (const int chain = machine_.CountDown(int64_t(elapsed))) {
    DvdGo go;
    go.to = DvdGo::To::kChain;
    go.number = chain;
    Follow(go, 0);
  }
}

}  // namespace kq
