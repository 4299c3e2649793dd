/*
 * Holds the part of the Subtitles page that needs no window: the table binding its controls to
 * preference keys, and the storage and editing rules of its two lists. PlaceOf turns a list kind
 * into the element and attribute names, and the generic read and write functions work from those
 * names alone. Removing and moving change only the vector in memory; nothing reaches the
 * preferences document until the list is written back.
 */
#include "settings/SubtitlesPage.h"

#include <utility>

#include "core/XMLTree.h"

namespace kq {

namespace {

using K = TFieldKind;
using R = TReload;

// The closing nullptr marks the end of the texts. The five entries must match the range 0 to 4
// given for cbVertPad in the table below; the three resolutions match 0 to 2 in the same way.
const wchar_t* const kVertPad[] = {L"Config.Subs.VertPadding.0", L"Config.Subs.VertPadding.1",
                                   L"Config.Subs.VertPadding.2", L"Config.Subs.VertPadding.3",
                                   L"Config.Subs.VertPadding.4", nullptr};
const wchar_t* const kResolution[] = {L"Config.Subs.Resolution.0", L"Config.Subs.Resolution.1",
                                      L"Config.Subs.Resolution.2", nullptr};

// The registry box, the texture size list (its first entry is the desktop's
// size) and the buffer are read and written by the page.
const TFieldBinding kFields[] = {
    {L"cbBlockVS", K::Check, L"Subtitles.BlockVSFilter", 1, 0, 0, 1, L"Config.OSD.BlockVS", true, false, R::Media},
    {L"cbExternal", K::Check, L"Subtitles.Loading.External", 1, 0, 0, 1, L"Config.Subs.External", true, false,
     R::Media},
    {L"cbEmbedded", K::Check, L"Subtitles.Loading.Embedded", 1, 0, 0, 1, L"Config.Subs.Embedded", true, false,
     R::Media},
    {L"cbPreferXySub", K::Check, L"Subtitles.PreferXySub", 1, 0, 0, 1, L"Config.OSD.PreferXySubForMadVR", true, false,
     R::Media},
    {L"cbShowSubs", K::Check, L"Subtitles.Show", 1, 0, 0, 1, L"Config.Subs.Show", true, false, R::Media},
    {L"cbRememberSubDir", K::Check, L"Subtitles.RememberLastDir", 0, 0, 0, 1, L"Config.Subs.RememberSubsDir", true},
    {L"cbSubsActivateExternal", K::Check, L"Subtitles.SetExternalAsActive", 0, 0, 0, 1, L"Config.Subs.SetExternalSubs",
     true},
    {L"cbSubDir", K::Check, L"Subtitles.Folder.Use", 0, 0, 0, 1, L"Config.OSD.Subs.Dir"},
    {L"cbForcedOnly", K::Check, L"Subtitles.ForcedOnly", 0, 0, 0, 1, L"Config.Subs.ForcedOnly", false, false,
     R::Media},
    {L"cbPrebuf", K::Check, L"Subtitles.Prebuf", 1, 0, 0, 1, L"Config.Subs.PreBuf", true, false, R::Media},
    {L"cbVertPad", K::Choice, L"Subtitles.PicSize.Vert", 0, 0, 4, 1, L"Config.Subs.VertPadding", false, true, R::Media,
     false, kVertPad},
    {L"cbResolution", K::Choice, L"Subtitles.PicSize.Resolution", 2, 0, 2, 1, L"Config.Subs.Resolution", false, true,
     R::Media, false, kResolution},
    {L"edtW", K::Text, L"Subtitles.PicSize.W", 0, 0, 0, 1, nullptr, false, true},
    {L"edtH", K::Text, L"Subtitles.PicSize.H", 0, 0, 0, 1, nullptr, false, true},
    {L"cbMOD32", K::Check, L"Subtitles.PicSize.Horiz", 0, 0, 0, 1, L"Config.Subs.MOD32", true, true},
    {L"cbEnableAnims", K::Check, L"Subtitles.Texture.Anim", 1, 0, 0, 1, L"Config.Subs.Anim", true, true, R::Media},
    {L"edtBufSz", K::Number, L"Subtitles.Texture.BufSz", 5, 0, 100, 1, L"Config.Subs.BufSz", false, true, R::Media},
};

// The language place leaves RecursiveAttr null, and that null is what makes reading and writing
// skip the subfolder flag.
TPrefsListPlace PlaceOf(TSubsList which) {
  return which == TSubsList::Folders ? TPrefsListPlace{L"/APP/SUBTITLES/FOLDER", L"Dir", L"src", L"Recursive"}
                                     : TPrefsListPlace{L"/APP/SUBTITLES/DEFAULTSUBSLANG", L"DefStream", L"langstr"};
}

}  // namespace

std::span<const TFieldBinding> SubtitlesFields() { return kFields; }

bool ReadPrefsList(CXMLPrefs& prefs, const TPrefsListPlace& place, std::vector<TSubsEntry>& out) {
  // Cleared before the lookup, so a missing element leaves an empty list and not the caller's old
  // entries.
  out.clear();
  TXMLNode* list = prefs.NDoc.FindNodeQuiet(place.Path);
  if (!list) return false;
  for (const auto& child : list->Nodes) {
    TSubsEntry e;
    e.Text = child->Attr(place.Attr);
    // Only the exact text "1" switches subfolders on; any other value reads as off.
    if (place.RecursiveAttr) e.Recursive = child->Attr(place.RecursiveAttr) == L"1";
    out.push_back(std::move(e));
  }
  return true;
}

bool WritePrefsList(CXMLPrefs& prefs, const TPrefsListPlace& place, const std::vector<TSubsEntry>& entries) {
  // Both checks come before the children are cleared, so a failed write leaves the document as it
  // was. A missing element is not created here.
  if (!prefs.NDoc.Root) return false;
  TXMLNode* list = prefs.NDoc.FindNodeQuiet(place.Path);
  if (!list) return false;
  // The list is rebuilt from scratch, so the children end up in the order of the vector and
  // removed entries need no search. Pointers to the old child nodes must not be used after this.
  list->Nodes.clear();
  for (const TSubsEntry& e : entries) {
    TXMLNode* n = list->AddNode(place.Child);
    n->SetAttr(place.Attr, e.Text);
    if (place.RecursiveAttr) n->SetAttr(place.RecursiveAttr, e.Recursive ? L"1" : L"0");
  }
  return true;
}

bool ReadSubsList(CXMLPrefs& prefs, TSubsList which, std::vector<TSubsEntry>& out) {
  return ReadPrefsList(prefs, PlaceOf(which), out);
}

bool WriteSubsList(CXMLPrefs& prefs, TSubsList which, const std::vector<TSubsEntry>& entries) {
  return WritePrefsList(prefs, PlaceOf(which), entries);
}

// The two short forms are tested first because the general rule wants three characters, which also
// makes reading text[1] valid. "C:\" and "..\subs" pass; "C:" is too short, and "subs" or
// "\\server\share" have neither the colon in second place nor a leading dot. Whether the folder
// exists is not checked.
bool SubsFolderAccepted(const std::wstring& text) {
  if (text == L"." || text == L".\\") return true;
  return text.size() >= 3 && (text[1] == L':' || text[0] == L'.');
}

bool SubsLanguageAccepted(const std::wstring& text) { return text.size() >= 2; }

int RemoveSubsEntry(std::vector<TSubsEntry>& list, int index) {
  // With an index out of range, such as -1 for no selection, nothing is removed and the same index
  // comes back.
  if (index < 0 || index >= static_cast<int>(list.size())) return index;
  list.erase(list.begin() + index);
  if (list.empty()) return -1;
  // Of three entries, removing index 2 selects 1, and removing index 0 selects 0, the entry that
  // moved up.
  return index > 0 ? index - 1 : 0;
}

int MoveSubsEntry(std::vector<TSubsEntry>& list, int index, int by) {
  const int to = index + by;
  // Both ends are checked before the swap: in a list of three, moving index 2 by 1 gives 3 and is
  // refused, so the selection stays at 2.
  if (index < 0 || index >= static_cast<int>(list.size()) || to < 0 || to >= static_cast<int>(list.size()))
    return index;
  std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(to)]);
  return to;
}

// Clamps to 0 to 100, the range edtBufSz has in the table: -1 shows as 0 and 250 as 100.
int BufferSizeShown(int stored) { return stored < 0 ? 0 : (stored > 100 ? 100 : stored); }

}  // namespace kq
