#pragma once
// What the Playlist page binds, and the rules between its choices that do
// not fit one key per control.
#include <span>
#include <utility>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> PlaylistFields();

// When to look for similar files: one choice over two keys.
enum TSimilarSearch : int { ssImmediately, ssAnyPlace, ssOnPlaylistEnd, ssNever };
TSimilarSearch SimilarSearchOf(int similar, int newFiles);
// "OnOpen.SearchForSimilarFiles", "OnOpen.SearchForNewFiles".
std::pair<int, int> SimilarSearchKeys(TSimilarSearch choice);
// Only a search when needed can drop the previous file.
bool SearchesWhenNeeded(TSimilarSearch choice);
// A stored sort entry beyond the four known shows the first.
int SortEntryShown(int stored);

}  // namespace kq
