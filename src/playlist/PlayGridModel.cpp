// The playlist grid's rows, row looks and input rules over the playlist.
#include "playlist/PlayGridModel.h"

#include <algorithm>

#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "platform/TextCase.h"
#include "playlist/PlayList.h"

namespace kq::PlayGrid {
namespace {

// Takes the size of the Bookmarks vector, not the BookmarksCount field, so the result is a valid
// bound for indexing that vector.
int32_t BmkCount(const TPlayEntry* e) { return static_cast<int32_t>(e->Bookmarks.size()); }

// An empty name is read as "nothing loaded" by the functions below.
std::wstring Loaded(TPlayList& pl) { return pl.Host().LoadedFileName(); }

// Adds one row to the selection and clears nothing, so callers that want a single selected row run
// ResetSelection first. An entry or bookmark index outside the list is ignored, which lets callers
// pass a focus of -1.
void SelectRef(TPlayList& pl, const TRowRef& r) {
  if (r.E < 0 || r.E >= pl.Count()) return;
  TPlayEntry* e = pl.Entries.At(r.E);
  if (r.b < 0) {
    e->Selected = true;
  } else if (r.b < BmkCount(e)) {
    e->Bookmarks[static_cast<size_t>(r.b)].Selected = true;
  }
}

// Smallest and largest selected entry; -1 each when none.
std::pair<int32_t, int32_t> SelectedSpan(TPlayList& pl) {
  // Looks at entry flags only, not at selected bookmarks. The span may contain unselected entries,
  // so callers test Selected again for each index inside it.
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < pl.Count(); ++i) {
    if (!pl.Entries.At(i)->Selected) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

// Bookmark rows of every entry, when each entry shows its own; 0 otherwise.
int32_t AllBookmarkRows(TPlayList& pl, const TGridState& st) {
  // The playing-only mode also gives 0, although the current entry's bookmarks take up rows there;
  // RowCount and EntryRow add those themselves.
  if (!st.ShowBookmarks || st.BmksPlayingOnly) return 0;
  int32_t t = 0;
  for (int32_t i = 0; i < pl.Count(); ++i) t += BmkCount(pl.Entries.At(i));
  return t;
}

int32_t PlayPos(TPlayList& pl, const TGridState& st) {
  // The mark for "not looked up" is -2 because -1 is a real answer: the playlist has no current
  // entry.
  return st.KnownPlayPos != -2 ? st.KnownPlayPos : pl.GetPlayPos();
}

}  // namespace

void Remember(TPlayList& pl, TGridState& st) {
  // The old values must go first, or RowCount would hand back the previous count. The play
  // position is stored before the count so that RowCount can use it instead of looking it up
  // again.
  Forget(st);
  st.KnownPlayPos = pl.GetPlayPos();
  st.KnownRowCount = RowCount(pl, st);
}

void Forget(TGridState& st) {
  st.KnownPlayPos = -2;
  st.KnownRowCount = -1;
}

bool ShowsBookmarks(TPlayList& pl, const TGridState& st, int32_t e) {
  if (!st.ShowBookmarks) return false;
  return !st.BmksPlayingOnly || e == PlayPos(pl, st);
}

int32_t RowCount(TPlayList& pl, const TGridState& st) {
  // A remembered count is returned without a check against the list, so it holds only until
  // entries, bookmarks or the display mode change. For entries with 2, 0 and 4 bookmarks the count
  // is 9 with all bookmarks shown, 7 with only those of a playing third entry, and 3 with none.
  if (st.KnownRowCount >= 0) return st.KnownRowCount;
  const int32_t n = pl.Count();
  if (!st.ShowBookmarks) return n;
  if (st.BmksPlayingOnly) {
    const int32_t pp = PlayPos(pl, st);
    return n + (pp >= 0 && pp < n ? BmkCount(pl.Entries.At(pp)) : 0);
  }
  return n + AllBookmarkRows(pl, st);
}

// Walks the entries once, keeping the running row number. With 2, 0 and 4 bookmarks, first = 4 and
// n = 2, entry 0 moves row to 3, entry 1 moves it to 4, and entry 2 yields {2, -1} and {2, 0}.
std::vector<TRowRef> RowRefs(TPlayList& pl, const TGridState& st, int32_t first, int32_t n) {
  std::vector<TRowRef> out;
  if (first < 0 || n <= 0) return out;
  out.reserve(static_cast<size_t>(n));
  const int32_t count = pl.Count();
  if (!st.ShowBookmarks) {
    // One row per entry: no walk needed.
    for (int32_t r = first; r < count && static_cast<int32_t>(out.size()) < n; ++r) out.push_back({r, -1});
    return out;
  }
  const int32_t pp = st.BmksPlayingOnly ? PlayPos(pl, st) : -1;
  int32_t row = 0;
  for (int32_t e = 0; e < count && static_cast<int32_t>(out.size()) < n; ++e) {
    // The same rule as ShowsBookmarks, with the play position taken once before the loop rather
    // than for each entry.
    const int32_t bm = (!st.BmksPlayingOnly || e == pp) ? BmkCount(pl.Entries.At(e)) : 0;
    if (row + bm < first) {  // the entry and its bookmarks all lie above
      row += bm + 1;
      continue;
    }
    // b starts at -1, the entry's own row, which comes before its bookmarks. The row number
    // advances even when nothing is stored, since the first wanted row may lie in the middle of an
    // entry's bookmarks.
    for (int32_t b = -1; b < bm && static_cast<int32_t>(out.size()) < n; ++b, ++row) {
      if (row >= first) out.push_back({e, b});
    }
  }
  return out;
}

// A row that is negative or past the end gives the default reference, with -1 in both members;
// callers test for that.
TRowRef RowToRef(TPlayList& pl, const TGridState& st, int32_t row) {
  auto refs = RowRefs(pl, st, row, 1);
  return refs.empty() ? TRowRef{} : refs[0];
}

// The reverse of RowToRef for an entry's own row: its index plus the bookmark rows above it. With
// 2, 0 and 4 bookmarks, entry 2 is at row 2 + 2 + 0 = 4. In playing-only mode bookmarks count only
// when the playing entry lies above e.
int32_t EntryRow(TPlayList& pl, const TGridState& st, int32_t e) {
  if (e < 0) return -1;
  if (!st.ShowBookmarks) return e;
  if (st.BmksPlayingOnly) {
    const int32_t pp = PlayPos(pl, st);
    return e + (pp >= 0 && pp < e && pp < pl.Count() ? BmkCount(pl.Entries.At(pp)) : 0);
  }
  int32_t row = e;
  for (int32_t i = 0; i < e && i < pl.Count(); ++i) row += BmkCount(pl.Entries.At(i));
  return row;
}

std::wstring NumberPrefix(int32_t e, int32_t count) {
  // The width comes from the total, so all numbers of one list are equally wide: index 6 of 120
  // entries becomes "007. ".
  const size_t digits = std::to_wstring(std::max(count, 1)).size();
  std::wstring n = std::to_wstring(e + 1);
  if (n.size() < digits) n.insert(0, digits - n.size(), L'0');
  return n + L". ";
}

std::wstring EntryText(TPlayList& pl, const TGridState& st, int32_t e) {
  if (e < 0 || e >= pl.Count()) return {};
  std::wstring s = L" ";
  if (st.ShowNumbers) s += NumberPrefix(e, pl.Count());
  return s + pl.FormatTags(false, L"", L"", pl.Entries.At(e));
}

std::wstring DurationText(int64_t ms) {
  // Zero and negative lengths both show as unknown. From there 59,999 ms still takes the first
  // form, 60,000 ms the second and 3,600,000 ms the third.
  if (ms <= 0) return L" --:--";
  const wchar_t* form = ms < 60000 ? L"{m}:{S}" : ms < 3600000 ? L"{M}:{S}" : L"{H}:{M}:{S}";
  return L" " + TSystemHelper::FormatHNS(form, true, ms);
}

// The index counts from 0, so the offset grows where b + 1 gains a digit: 49 up to index 8, 58
// from 9 to 98, and 64 from 99 on.
int32_t BookmarkTitleX(int32_t b) { return b < 9 ? 49 : b < 99 ? 58 : 64; }

// Later tests override earlier ones: the current entry's colours replace Audio, and Repeat
// replaces Playing. Broken returns at once and so beats them all.
TRowColor EntryColor(TPlayList& pl, int32_t e, int32_t playPos, const std::wstring& loaded) {
  if (e < 0 || e >= pl.Count()) return TRowColor::Text;
  TPlayEntry* ent = pl.Entries.At(e);
  if (ent->IsBroken) return TRowColor::Broken;
  TRowColor c = TRowColor::Text;
  if (pl.GetFT(ent->PathFileName, false) == FT_AUDIO) c = TRowColor::Audio;
  if (e == playPos) {
    c = TRowColor::LastPlayed;
    // The current entry counts as playing only when its path is the loaded one, compared without
    // regard to case; otherwise it keeps LastPlayed.
    if (SameText(ent->PathFileName, loaded)) c = TRowColor::Playing;
    if (!loaded.empty() && pl.IsRepeatOneFile()) c = TRowColor::Repeat;
  }
  return c;
}

TRowColor BookmarkColor(TPlayList& pl, int32_t e, int32_t b, int32_t playPos, const std::wstring& loaded) {
  // Bookmarks of entries other than the current one return here, before the host is asked for its
  // position.
  if (e < 0 || e >= pl.Count() || e != playPos) return TRowColor::Bookmark;
  const int32_t playing = pl.Entries.At(e)->GetBookmarkPlayingIndex(!loaded.empty(), pl.Host().PlaybackPosition());
  return playing == b ? TRowColor::BookmarkActive : TRowColor::Bookmark;
}

// An entry and its bookmarks carry separate flags, so selecting an entry does not make its
// bookmark rows count as selected.
bool RowSelected(TPlayList& pl, const TRowRef& r) {
  if (r.E < 0 || r.E >= pl.Count()) return false;
  TPlayEntry* e = pl.Entries.At(r.E);
  if (r.b < 0) return e->Selected;
  return r.b < BmkCount(e) && e->Bookmarks[static_cast<size_t>(r.b)].Selected;
}

bool IsCorrectSelIndex(TPlayList& pl, const TGridState& st) { return st.SelIndex >= 0 && st.SelIndex < pl.Count(); }

TPlayEntry* GetSelectedEntry(TPlayList& pl, const TGridState& st) {
  return IsCorrectSelIndex(pl, st) ? pl.Entries.At(st.SelIndex) : nullptr;
}

// Clears the flags but leaves the focus (SelIndex, BmkSelIndex) and the Shift anchor alone;
// callers rely on this to select the focused row again afterwards.
void ResetSelection(TPlayList& pl, TGridState& st) {
  for (int32_t i = 0; i < pl.Count(); ++i) {
    TPlayEntry* e = pl.Entries.At(i);
    e->Selected = false;
    for (auto& b : e->Bookmarks) b.Selected = false;
  }
  st.bMultiSelect = false;
}

void SelectItem(TPlayList& pl, TGridState& st, int32_t idx) {
  if (idx < 0 || idx >= pl.Count()) return;
  ResetSelection(pl, st);
  st.SelIndex = idx;
  st.BmkSelIndex = -1;
  pl.Entries.At(idx)->Selected = true;
  // The row is worked out from the entry index because bookmark rows above shift it; SetCurRow
  // then scrolls only if the row is out of view.
  SetCurRow(pl, st, EntryRow(pl, st, idx));
}

void SelectAll(TPlayList& pl, TGridState& st) {
  if (pl.Count() == 0) return;
  ResetSelection(pl, st);
  for (int32_t i = 0; i < pl.Count(); ++i) pl.Entries.At(i)->Selected = true;
}

// Steps by entries, passing over bookmark rows. Nothing happens on the last entry or without a
// focus, whereas SelectUp first brings a missing focus to entry 0.
void SelectDown(TPlayList& pl, TGridState& st, bool doResetSelection, bool clearPreviouslySelected) {
  const int32_t n = pl.Count();
  if (n == 0 || st.SelIndex < 0 || st.SelIndex >= n - 1) return;
  if (doResetSelection) {
    ResetSelection(pl, st);
  } else {
    st.bMultiSelect = true;
  }
  const int32_t old = st.SelIndex;
  st.SelIndex = old + 1;
  st.BmkSelIndex = -1;
  SetCurRow(pl, st, EntryRow(pl, st, st.SelIndex));
  TPlayEntry* now = pl.Entries.At(st.SelIndex);
  // Walking back into a selected stretch shrinks it. With 2 to 4 selected and the focus on 2, a
  // step down finds 3 already selected, so 2 is dropped and 3 to 4 remain.
  if (clearPreviouslySelected && !doResetSelection && now->Selected) pl.Entries.At(old)->Selected = false;
  now->Selected = true;
}

void SelectUp(TPlayList& pl, TGridState& st, bool doResetSelection, bool clearPreviouslySelected) {
  const int32_t n = pl.Count();
  if (n == 0) return;
  // Brings -1 or an index past the end into the list, so the step below starts from a real entry.
  st.SelIndex = std::clamp(st.SelIndex, 0, n - 1);
  if (doResetSelection) {
    ResetSelection(pl, st);
  } else {
    st.bMultiSelect = true;
  }
  const int32_t old = st.SelIndex;
  st.SelIndex = std::max(old - 1, 0);
  st.BmkSelIndex = -1;
  TPlayEntry* now = pl.Entries.At(st.SelIndex);
  if (clearPreviouslySelected && !doResetSelection && now->Selected && old != st.SelIndex)
    pl.Entries.At(old)->Selected = false;
  now->Selected = true;
  SetCurRow(pl, st, EntryRow(pl, st, st.SelIndex));
}

void SelectHome(TPlayList& pl, TGridState& st, bool doResetSelection) {
  if (pl.Count() == 0) return;
  // Kept before the focus is overwritten: it is the far end of the range selected when the old
  // selection is extended.
  const int32_t old = st.SelIndex;
  st.TopRow = 0;
  st.CurRow = 0;
  st.SelIndex = 0;
  st.BmkSelIndex = -1;
  if (doResetSelection) {
    ResetSelection(pl, st);
    pl.Entries.At(0)->Selected = true;
  } else {
    st.bMultiSelect = true;
    for (int32_t i = 0; i <= std::min(old, pl.Count() - 1); ++i) pl.Entries.At(i)->Selected = true;
  }
}

void SelectEnd(TPlayList& pl, TGridState& st, bool doResetSelection) {
  const int32_t n = pl.Count();
  if (n == 0) return;
  const int32_t old = st.SelIndex;
  const int32_t rows = RowCount(pl, st);
  // The last page, counted in rows with bookmarks included: 100 rows with 20 visible start at row
  // 80. A list shorter than the view starts at 0.
  st.TopRow = std::max(rows - st.VisibleRows, 0);
  st.CurRow = rows - 1;
  st.SelIndex = n - 1;
  st.BmkSelIndex = -1;
  if (doResetSelection) {
    ResetSelection(pl, st);
    pl.Entries.At(n - 1)->Selected = true;
  } else {
    st.bMultiSelect = true;
    for (int32_t i = std::max(old, 0); i < n; ++i) pl.Entries.At(i)->Selected = true;
  }
}

void SelectPage(TPlayList& pl, TGridState& st, bool down, bool doResetSelection) {
  // One step less than the visible rows, but at least one: 20 visible rows give 19 steps. Each
  // step is an entry, so with bookmarks shown the focus can move further than a page of rows.
  const int32_t steps = std::max(st.VisibleRows - 1, 1);
  for (int32_t i = 0; i < steps; ++i) {
    if (down) {
      SelectDown(pl, st, doResetSelection, true);
    } else {
      SelectUp(pl, st, doResetSelection, true);
    }
  }
}

void Scrolling(TPlayList& pl, TGridState& st) {
  const int32_t n = pl.Count();
  const int32_t pp = pl.GetPlayPos();
  if ((st.SelIndex == -1 && pp == -1) || n == 0) return;
  const bool loaded = !Loaded(pl).empty();
  int32_t r;
  // Chooses the entry to show: the current one if there is one, else the focused one. With a
  // current entry but no file loaded, an existing focus is also required; without it the view
  // stays as it is.
  if (pp < 0) {
    r = st.SelIndex;
  } else if (loaded) {
    r = pp;
  } else if (st.SelIndex >= 0 && pp < n) {
    r = pp;
  } else {
    return;
  }
  if (r < 0 || r >= n) return;
  // F and L are the first and last visible rows, T all bookmark rows, B those above the entry, and
  // R the entry's row. In playing-only mode T and B are 0, and R is still right because r is then
  // the current entry, which has no bookmark rows above it, or there is no current entry.
  const int32_t F = st.TopRow, L = st.TopRow + st.VisibleRows - 1;
  const int32_t T = AllBookmarkRows(pl, st);
  const int32_t B = T > 0 ? EntryRow(pl, st, r) - r : 0;
  const int32_t R = r + B;
  if (R < L - 1 || r > F) {
    // Puts the entry near the middle: with 20 visible rows a is 18 and h is 9, so entry 50 of 100
    // without bookmarks gives top = 50 - 9 - 1 = 40. Entry 95 is too close to the end, and 100 -
    // 18 - 2 = 80 shows the last full page.
    const int32_t a = L - 1 - F, h = a / 2;
    int32_t top = R - h - 1;
    if (h >= n + T - r - 1) top = n + T - a - 2;
    if (T == 0) {
      if (top < 0 || top > n - 1) top = 0;
    } else {
      // The last entry goes to the top of the view when its own bookmarks would fill the page;
      // otherwise the last full page is shown.
      if (r == n - 1 && a < n + T) top = BmkCount(pl.Entries.At(n - 1)) > a - 1 ? R : n + T - a - 2;
      if (top < 0 || top > n + T - 1) top = (top < 0 && B > 0) ? 0 : B;
    }
    if (top <= 1) top = 0;
    SetTopRow(pl, st, top);
  }
  ResetSelection(pl, st);
  st.SelIndex = r;
  st.BmkSelIndex = -1;
  st.CurRow = R;
  pl.Entries.At(r)->Selected = true;
}

void ShowPlayingRow(TPlayList& pl, TGridState& st, int32_t idx, bool fileLoaded, bool scroll) {
  if (idx < 0 || idx >= pl.Count()) return;
  if (fileLoaded && scroll) Scrolling(pl, st);
  // A bookmark of the entry chosen to start it (a double click on it) stays
  // the focused row; the multi-selection goes all the same.
  if (st.SelIndex == idx && st.BmkSelIndex >= 0) {
    ResetSelection(pl, st);
    pl.Entries.At(idx)->Selected = true;
    return;
  }
  SelectItem(pl, st, idx);
}

int32_t FindNext(TPlayList& pl, TGridState& st) {
  // Starts after the focus, so repeated calls step through the matches. A failed search leaves
  // SelIndex at -1, which makes the next call start again from the first entry.
  for (int32_t i = std::max(st.SelIndex + 1, 0); i < pl.Count(); ++i) {
    const std::wstring& path = pl.Entries.At(i)->PathFileName;
    // The entry's whole path is looked for inside the key, not the key inside the path, so part of
    // a file name does not match. An empty path is skipped because it would be found in every key.
    // FindKey must already be in upper case, as FindFirst leaves it.
    if (!path.empty() && st.FindKey.find(UpperCase(path)) != std::wstring::npos) {
      st.SelIndex = i;
      return i;
    }
  }
  st.SelIndex = -1;
  return -1;
}

int32_t FindFirst(TPlayList& pl, TGridState& st, const std::wstring& key) {
  st.FindKey = UpperCase(key);
  if (pl.Count() == 0) return -1;
  // With the focus at -1, FindNext begins at entry 0. An empty list returns earlier and keeps the
  // focus as it was.
  st.SelIndex = -1;
  return FindNext(pl, st);
}

void SetTopRow(TPlayList& pl, TGridState& st, int32_t top) {
  // The highest start that still fills the view: 30 rows with 20 visible allow 10 at most, and a
  // list that fits allows only 0.
  const int32_t maxTop = std::max(RowCount(pl, st) - st.VisibleRows, 0);
  st.TopRow = std::clamp(top, 0, maxTop);
}

// Scrolls no further than needed. With TopRow 0 and 20 visible rows, row 25 gives 25 - 20 + 1 = 6,
// making it the last one shown. The row is stored as given, so callers pass one that exists.
void SetCurRow(TPlayList& pl, TGridState& st, int32_t row) {
  if (row < 0) return;
  st.CurRow = row;
  if (row < st.TopRow) {
    SetTopRow(pl, st, row);
  } else if (row >= st.TopRow + st.VisibleRows) {
    SetTopRow(pl, st, row - st.VisibleRows + 1);
  }
}

// Only the sign of delta counts: three rows up when positive, three down otherwise.
void Wheel(TPlayList& pl, TGridState& st, int32_t delta) { SetTopRow(pl, st, st.TopRow + (delta > 0 ? -3 : 3)); }

void Clamp(TPlayList& pl, TGridState& st) {
  const int32_t n = pl.Count();
  // The entry focus is settled first because the bookmark check below reads the focused entry. An
  // empty list ends with a focus of -1 and both CurRow and TopRow at 0.
  if (st.SelIndex >= n) st.SelIndex = n - 1;
  if (st.SelIndex < 0 && n > 0) st.SelIndex = 0;
  if (TPlayEntry* e = GetSelectedEntry(pl, st); !e || st.BmkSelIndex >= BmkCount(e)) st.BmkSelIndex = -1;
  const int32_t rows = RowCount(pl, st);
  if (st.CurRow >= rows) st.CurRow = std::max(rows - 1, 0);
  if (st.FOriginallySelected >= rows) st.FOriginallySelected = -1;
  st.TopRow = std::clamp(st.TopRow, 0, std::max(rows - st.VisibleRows, 0));
}

TMouseResult MouseDown(TPlayList& pl, TGridState& st, int32_t row, TGridButton button, bool shift, bool ctrl) {
  st.bNeedResetSelection = false;
  // Without an anchor yet, the row focused before this press becomes one, so a first Shift click
  // extends from there. It must run before the focus moves at the end.
  if (st.FOriginallySelected < 0 && st.SelIndex >= 0) st.FOriginallySelected = EntryRow(pl, st, st.SelIndex);
  if (row < 0 || row >= RowCount(pl, st)) return TMouseResult::MoveWindow;
  const TRowRef r = RowToRef(pl, st, row);
  if (r.E < 0 || r.E >= pl.Count()) return TMouseResult::None;
  st.bDragging = true;
  const bool leftOrRight = button == TGridButton::Left || button == TGridButton::Right;
  TPlayEntry* e = pl.Entries.At(r.E);
  // Ctrl flips just this row and leaves the others. Dragging is turned off here and for Shift, so
  // moving the mouse with the button still down does not move entries.
  if (ctrl && button == TGridButton::Left) {
    if (r.b < 0) {
      e->Selected = !e->Selected;
    } else {
      auto& bm = e->Bookmarks[static_cast<size_t>(r.b)];
      bm.Selected = !bm.Selected;
    }
    st.bMultiSelect = true;
    st.bDragging = false;
  } else if (shift && leftOrRight) {
    ResetSelection(pl, st);
    // The range runs either way from the anchor: anchor 5 and row 2 select rows 2 to 5, bookmark
    // rows included. The anchor itself stays, so another Shift click measures from the same row.
    const int32_t anchor = std::max(st.FOriginallySelected, 0);
    const int32_t lo = std::min(anchor, row), hi = std::max(anchor, row);
    for (const TRowRef& x : RowRefs(pl, st, lo, hi - lo + 1)) SelectRef(pl, x);
    st.bMultiSelect = true;
    st.bDragging = false;
  } else if (leftOrRight) {
    st.FOriginallySelected = row;
    // A plain press within a multi-selection must not drop it yet, since it may begin a drag of
    // the whole selection. MouseUp reduces it to the pressed row unless MouseMove has cleared the
    // flag.
    if (st.bMultiSelect) {
      st.bNeedResetSelection = true;
    } else {
      ResetSelection(pl, st);
      SelectRef(pl, r);
    }
  }
  st.SelIndex = r.E;
  st.PrevCellIndex = row;
  st.BmkSelIndex = r.b;
  st.CurRow = row;
  return TMouseResult::None;
}

bool MouseMove(TPlayList& pl, TGridState& st, int32_t row, bool buttonsOrKeys) {
  // Ends a drag whose button is no longer held, for example after a right release, where MouseUp
  // returns early.
  if (st.bDragging && !buttonsOrKeys) st.bDragging = false;
  if (!st.bDragging) return false;
  const auto [first, last] = SelectedSpan(pl);
  if (first < 0) return false;
  const TRowRef r = RowToRef(pl, st, row);
  // There is nothing to do below the last row or over the focused entry, and a bookmark's row is
  // no place to drop on.
  if (r.E < 0 || r.E == st.SelIndex || r.b != -1) return false;
  // A drag is under way, so the release must keep the selection instead of reducing it to one row.
  st.bNeedResetSelection = false;
  st.MinIndex = first;
  st.MaxIndex = last;
  const int32_t diff = r.E - st.SelIndex;
  const int32_t n = pl.Count();
  // The selection moves only if all of it stays inside the list: with 10 entries, 7 to 8 selected
  // and diff 2, the last would land on 10, so nothing moves.
  if (last + diff >= n || first + diff < 0) return false;
  // Entries are swapped starting from the end that leads the move. For 3 and 4 moving up by one, 3
  // swaps with 2, then 4 with 3, and their order holds. Started from the other end, the two would
  // swap with each other first and the block would break up.
  if (diff < 1) {
    for (int32_t i = first; i <= last; ++i)
      if (pl.Entries.At(i)->Selected) MoveEntry(pl, i, i + diff);
  } else {
    for (int32_t i = last; i >= first; --i)
      if (pl.Entries.At(i)->Selected) MoveEntry(pl, i, i + diff);
  }
  st.SelIndex = r.E;
  SetCurRow(pl, st, EntryRow(pl, st, r.E));
  return true;
}

void MouseUp(TPlayList& pl, TGridState& st, int32_t row, TGridButton button) {
  // A right release keeps the selection as the press left it.
  if (button == TGridButton::Right) return;
  if (st.bDragging) st.PrevCellIndex = row;
  if (st.bNeedResetSelection) {
    ResetSelection(pl, st);
    // MouseDown put the focus on the pressed row, so that row alone remains selected.
    SelectRef(pl, {st.SelIndex, st.BmkSelIndex});
    st.bNeedResetSelection = false;
  }
  st.bDragging = false;
}

void PlaySelection(TPlayList& pl, TGridState& st, bool doPlaying) {
  TPlayEntry* e = GetSelectedEntry(pl, st);
  // A focused bookmark of the file already loaded needs only a seek, whatever doPlaying says. In
  // the other cases the playlist starts the entry and is given the bookmark index too.
  if (e && st.BmkSelIndex >= 0 && st.BmkSelIndex < BmkCount(e) && !Loaded(pl).empty() &&
      SameText(e->PathFileName, Loaded(pl))) {
    pl.Host().SeekTo(e->Bookmarks[static_cast<size_t>(st.BmkSelIndex)].Pos);
    return;
  }
  if (pl.Count() == 0) return;
  // A missing focus becomes the first entry.
  st.SelIndex = std::clamp(st.SelIndex, 0, pl.Count() - 1);
  pl.PlayEntry(st.SelIndex, st.BmkSelIndex, doPlaying);
}

void DblClick(TPlayList& pl, TGridState& st, bool (*fileExists)(const std::wstring&)) {
  TPlayEntry* e = GetSelectedEntry(pl, st);
  if (!e) return;
  TPlayListHost& host = pl.Host();
  std::wstring loaded = Loaded(pl);
  if (!loaded.empty() && SameText(e->PathFileName, loaded) && st.BmkSelIndex >= 0 && st.BmkSelIndex < BmkCount(e)) {
    host.SeekTo(e->Bookmarks[static_cast<size_t>(st.BmkSelIndex)].Pos);
    return;
  }
  // Tested before anything is stopped, so double-clicking a missing file marks it broken and
  // leaves the current playback running. URLs are not looked up on disk.
  if (!e->IsURL && !fileExists(e->PathFileName)) {
    e->IsBroken = true;
    return;
  }
  // While a start is still in progress the double click only stops it: the block below is skipped
  // and the busy flag is cleared at the end.
  if (pl.Playfile_is_Busy || !loaded.empty()) host.StopMedia();
  if (!pl.Playfile_is_Busy) {
    pl.Play_by_mouse = true;
    if (e->IsBroken) {
      if (e->IsURL || fileExists(e->PathFileName)) {
        e->IsBroken = false;
      } else if (st.SelIndex + 1 < pl.Count()) {
        ++st.SelIndex;
      }
    }
    // Read again because StopMedia above may have changed what is loaded.
    loaded = Loaded(pl);
    const int32_t pp = pl.GetPlayPos();
    if (st.SelIndex == pp && !loaded.empty()) {
      if (!SameText(loaded, pl.Entries.At(pp)->PathFileName)) {
        PlaySelection(pl, st, true);
      } else {
        if (st.BmkSelIndex < 0) host.SeekTo(0);
        PlaySelection(pl, st, false);
      }
    } else {
      PlaySelection(pl, st, true);
    }
    host.FileOSDInfo();
    // A loaded file means the start succeeded; the selection is then reduced to the focused row.
    if (!Loaded(pl).empty() && IsCorrectSelIndex(pl, st)) {
      ResetSelection(pl, st);
      SelectRef(pl, {st.SelIndex, st.BmkSelIndex});
    }
  }
  pl.Play_by_mouse = false;
  st.bDragging = false;
  pl.Playfile_is_Busy = false;
}

bool Delete(TPlayList& pl, TGridState& st) {
  TPlayListHost& host = pl.Host();
  if (host.PlayFileBusy() || pl.Count() == 0 || host.SchedulerShowing()) return false;
  int32_t idx = st.SelIndex;
  const int32_t b = st.BmkSelIndex;
  std::wstring next;
  bool removed = false, changed = false;
  const int32_t pp = pl.GetPlayPos();
  const bool loaded = !Loaded(pl).empty();
  pl.UpdateBegin();
  // Runs from the end so that a deletion shifts only indexes already handled; i and the play
  // position taken above stay valid for the entries still to come.
  for (int32_t i = pl.Count() - 1; i >= 0; --i) {
    TPlayEntry* e = pl.Entries.At(i);
    if (e->Selected) {
      // Remembers the entry after the last deleted one that has a successor, as the next focus.
      // Deleting B and C from A, B, C, D keeps D. It is held by path because its index changes
      // with each deletion.
      if (next.empty() && i + 1 < pl.Count()) next = pl.Entries.At(i + 1)->PathFileName;
      if (i == pp && loaded && !st.FolderMode) host.Stop();
      pl.DeleteEntry(i);
      removed = changed = true;
      continue;
    }
    // Reached only for entries that stay; their selected bookmarks also go from the end, for the
    // same reason.
    for (int32_t k = BmkCount(e) - 1; k >= 0; --k) {
      if (!e->Bookmarks[static_cast<size_t>(k)].Selected) continue;
      const bool only = BmkCount(e) == 1;
      pl.DeleteBookMark(i, k);
      changed = true;
      if (only) next = e->PathFileName;
      if (k == b && !removed) idx = i;
    }
  }
  pl.UpdateEnd();
  const int32_t n = pl.Count();
  // The index is looked up by path now that the deletions are done. When nothing followed the
  // deleted entries, the next line picks the last entry left.
  if (removed) idx = next.empty() ? -1 : pl.EntryExists(next);
  if (idx < 0 || idx >= n) idx = n - 1;
  // The focused bookmark belonged to an entry that may be gone: only keep it
  // where its entry stayed.
  int32_t nb = removed ? -1 : b;
  // Moves the focus to the entry's last bookmark when its index is gone: index 4 with 3 left
  // becomes 2, and with none left -1, the entry's own row.
  if (idx >= 0 && nb >= BmkCount(pl.Entries.At(idx))) nb = BmkCount(pl.Entries.At(idx)) - 1;
  ResetSelection(pl, st);
  if (n > 0) {
    st.SelIndex = std::max(idx, 0);
    st.BmkSelIndex = idx >= 0 ? nb : -1;
    SelectRef(pl, {st.SelIndex, st.BmkSelIndex});
  } else {
    st.SelIndex = -1;
    st.BmkSelIndex = -1;
  }
  Clamp(pl, st);
  // Bookmark rows follow their entry's row, so bookmark 2 of an entry at row 10 is at 10 + 3 = 13,
  // while a bookmark focus of -1 adds nothing.
  if (n > 0) SetCurRow(pl, st, EntryRow(pl, st, st.SelIndex) + std::max(st.BmkSelIndex + 1, 0));
  return changed;
}

// Checks only the upper bounds; callers make sure that neither index is negative. Equal indexes do
// nothing.
void MoveEntry(TPlayList& pl, int32_t curIndex, int32_t newIndex) {
  if (curIndex < pl.Count() && newIndex < pl.Count() && curIndex != newIndex) pl.SwapEntries(curIndex, newIndex);
}

bool MoveDown(TPlayList& pl, TGridState& st) {
  const int32_t n = pl.Count();
  // Refused while a bookmark is focused, since only entries are moved here.
  if (n < 2 || st.SelIndex >= n - 1 || st.BmkSelIndex >= 0) return false;
  const auto [first, last] = SelectedSpan(pl);
  if (first < 0) return false;
  st.bNeedResetSelection = false;
  st.MinIndex = first;
  st.MaxIndex = last;
  // One selected entry at the end holds back the whole selection, which keeps the distances
  // between the selected entries.
  if (last + 1 >= n) return false;
  // From the last one up, so each entry moves into a place that the one before has already left.
  // MoveUp runs the other way for the same reason.
  for (int32_t i = last; i >= first; --i)
    if (pl.Entries.At(i)->Selected) MoveEntry(pl, i, i + 1);
  ++st.SelIndex;
  SetCurRow(pl, st, EntryRow(pl, st, st.SelIndex));
  return true;
}

bool MoveUp(TPlayList& pl, TGridState& st) {
  const int32_t n = pl.Count();
  if (n < 2 || st.SelIndex <= 0 || st.BmkSelIndex >= 0) return false;
  const auto [first, last] = SelectedSpan(pl);
  if (first < 0) return false;
  st.bNeedResetSelection = false;
  st.MinIndex = first;
  st.MaxIndex = last;
  // The first selected entry is already at the top, so none of them moves.
  if (first - 1 < 0) return false;
  for (int32_t i = first; i <= last; ++i)
    if (pl.Entries.At(i)->Selected) MoveEntry(pl, i, i - 1);
  --st.SelIndex;
  SetCurRow(pl, st, EntryRow(pl, st, st.SelIndex));
  return true;
}

// Resets only the grid's focus, view and anchor; the entries are left alone. If the list is empty
// by the next Clamp, the focus of 0 becomes -1 there.
void Clear(TPlayList& pl, TGridState& st) {
  if (pl.Host().PlayFileBusy()) return;
  st.SelIndex = 0;
  st.PrevCellIndex = 0;
  st.BmkSelIndex = -1;
  st.TopRow = 0;
  st.CurRow = 0;
  st.FOriginallySelected = -1;
}

}  // namespace kq::PlayGrid
