// The start's last playlist, read beside the window instead of before it.
#include <utility>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "playlist/PlayList.h"

namespace kq {

TPlayList::PendingLoad::~PendingLoad() {
  if (worker.joinable()) worker.join();
}

void TPlayList::LoadKQPInBackground(const std::wstring& fileName, std::function<void()> ready,
                                    std::function<void()> loaded) {
  FinishLoad();
  auto load = std::make_unique<PendingLoad>();
  load->list = std::make_unique<TPlayList>();
  load->list->Settings = Settings;
  load->list->backgroundRead_ = true;
  load->list->stopRead_ = &load->stop;
  load->loaded = std::move(loaded);
  // The worker touches only its own list until `ready`; FinishLoad joins it
  // before reading what it made.
  PendingLoad* p = load.get();
  load->worker = std::thread([p, fileName, ready = std::move(ready)] {
    p->chosen = p->list->AddFromKQP(fileName, true);
    if (ready) ready();
  });
  pendingLoad_ = std::move(load);
}

void TPlayList::FinishLoad() {
  if (!pendingLoad_) return;
  std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
  if (load->worker.joinable()) load->worker.join();
  TakeLoaded(*load->list, load->chosen);
  LogWrite(L"Last playlist joined: " + IntToWStr(Count()));
  if (load->loaded) load->loaded();
}

void TPlayList::CancelLoad() {
  if (!pendingLoad_) return;
  pendingLoad_->stop = true;
  pendingLoad_.reset();
}

// The loaded entries go in front: at a start they came first. On a list
// still empty the loaded list's marked entry is chosen, as its reader does;
// otherwise the entries chosen meanwhile stay chosen.
void TPlayList::TakeLoaded(TPlayList& loaded, int32_t chosen) {
  const int32_t n = loaded.Count();
  if (n == 0) return;
  const bool hadEntries = Count() > 0;
  const int32_t playPos = hadEntries ? GetPlayPos() : -1;
  const int32_t sel = host_->GetSelIndex();
  auto& mine = Entries.Raw();
  auto& theirs = loaded.Entries.Raw();
  theirs.reserve(theirs.size() + mine.size());
  for (auto& e : mine) theirs.push_back(std::move(e));
  mine.swap(theirs);
  theirs.clear();
  lookupDirty_ = true;
  if (hadEntries) {
    if (playPos >= 0) SetPlayPos(playPos + n);
    if (sel >= 0) host_->SetSelIndex(sel + n);
  } else if (chosen >= 0) {
    host_->SetSelIndex(chosen);
    SetPlayPos(chosen);
    if (IsSelectionValid()) Entries.At(host_->GetSelIndex())->Selected = true;
  }
  if (playPos < 0 && hadEntries) {
    // Nothing chosen meanwhile: the loaded list's own mark, if any.
    for (int32_t i = 0; i < Count(); ++i) Entries.At(i)->PlayingNow = i == chosen;
    FPlayPos2 = chosen;
  }
  host_->RefreshPlaylistButtons();
  host_->RepaintGrid();
  if (GetPlayPos() >= 0) host_->ScrollGrid();
}

}  // namespace kq
