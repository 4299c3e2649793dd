/*
 * Keeps an XML document with a MEDIA element per media file, found by a hash of samples of the
 * file's content, so a renamed or moved file keeps its settings. GetFile64KHash settles which hash
 * an entry has, InfoByHash turns a hash into an element, and the Update methods write their
 * attributes there. Load must run before lookups or updates have an effect, because without a root
 * element they do nothing. Changes stay in memory until Save trims and writes the document. One
 * recursive lock guards the document and the options, so locked methods can call each other.
 */
#include "playback/MediaSettings.h"

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/CodePage.h"
#include "platform/Crypto.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/Stream.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "playlist/PlayEntry.h"

namespace kq {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Reads up to `count` bytes at `offset`; the block is cut to what was read,
// so bytes past the end of a short file never enter the hash.
bool ReadBlock(FileStream& f, int64_t offset, size_t count, std::string& block) {
  block.assign(count, '\0');
  // A seek that lands elsewhere would hash the wrong bytes, so it counts as a failure, unlike a
  // short read.
  if (f.Seek(offset, SeekOrigin::Begin) != offset) return false;
  size_t got = 0;
  // A read may deliver less than was asked for, so the loop goes on until the block is full or
  // nothing more comes.
  while (got < count) {
    const size_t n = f.Read(block.data() + got, count - got);
    if (n == 0) break;
    got += n;
  }
  block.resize(got);
  return true;
}

}  // namespace

std::wstring Hash64k(const std::wstring& path, int32_t useBytes) {
  FileStream f;
  if (!f.Open(HostPath(path), FileMode::Read)) {
    LogWrite(L" Error Occuired");
    return {};
  }
  const int64_t size = f.Size();
  if (size < 0) {
    LogWrite(L" Error Occuired");
    return {};
  }
  std::string a, b;
  if (size > 0) {
    // "Media.UseBytes" of 0 or less reads nothing: the hash stays empty.
    const int64_t n = std::min<int64_t>(size, useBytes);
    LogWrite(L"Use Size: " + IntToWStr(n) + L", FileSize: " + IntToWStr(size));
    LogWrite(L"Seek Size: " + IntToWStr(size / 4));
    // The second block starts at a quarter of the file and may overlap the first. With 40000 bytes
    // and useBytes 32000, the first covers 0 to 31999 and the second starts at 10000 and gets the
    // remaining 30000. A 3-byte file "abc" is read twice from offset 0, so "abcabc" is hashed.
    if (n > 0 && (!ReadBlock(f, 0, static_cast<size_t>(n), a) || !ReadBlock(f, size / 4, static_cast<size_t>(n), b))) {
      LogWrite(L" Error Occuired");
      return {};
    }
  }
  f.Close();
  // With n of 0 or less neither block was read, and that ends here without an error line.
  // Otherwise size / 4 lies below size, so an unchanged, readable file gives both blocks at least
  // one byte.
  if (a.empty() || b.empty()) return {};
  // The characters of the ANSI text, anything beyond ASCII as "?".
  const std::wstring text = DecodeCodePage(a + b, AnsiCodePage());
  // The length follows the decoded text, not the raw bytes: where the code page decodes several
  // bytes into one character, they give a single "?". Stored ids depend on this, so another
  // conversion would orphan the elements already saved.
  std::string bytes(text.size(), '?');
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<uint32_t>(text[i]) <= 0x7F) bytes[i] = static_cast<char>(text[i]);
  }
  const std::wstring hex = Md5Hex(bytes, true);
  if (hex.empty()) LogWrite(L" Error Occuired");
  return hex;
}

TMediaSettings::TMediaSettings(std::wstring prefsDir) : prefsDir_(std::move(prefsDir)) {}

void TMediaSettings::SetOptions(const THashOptions& o) {
  Guard g(m_);
  options_ = o;
}

// Returns a copy, so a caller works with one consistent set of options while another thread may be
// setting new ones.
THashOptions TMediaSettings::Options() const {
  Guard g(m_);
  return options_;
}

void TMediaSettings::Load() {
  Guard g(m_);
  LogWrite(L"+TMediaSettings.Load");
  const std::wstring fn = GetStoreFileName();
  LogWrite(L" GetStoreFileName = \"" + fn + L"\"");
  // A missing file is created first and then loaded like any other. If the write fails, loading
  // still goes on and the case is told apart below.
  if (!FileExists(HostPath(fn))) {
    const std::wstring text =
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MEDIASETTINGS app=\"Corvalyn\" rev=\"1\">\r\n"
        L"</MEDIASETTINGS>\r\n";
    if (!WriteFileBytes(HostPath(fn), EncodeCodePage(text, AnsiCodePage())))
      LogWrite(L"MediaSettings.Load->CreateNew: Fail to save MS.xml (no write access?)");
  }
  bool fresh = false;
  if (!XT.LoadFromFile(fn)) {
    // An unreadable file that exists is damaged; without one the folder
    // could not be written and the document stays empty for the run.
    if (FileExists(HostPath(fn))) {
      LogWrite(L" Exception, creating...");
      fresh = true;
    }
  } else if (!XT.Root || !SameTextAscii(XT.Root->Tag, L"MEDIASETTINGS")) {
    LogWrite(L" Cannot find MEDIASETTINGS node, creating new...");
    fresh = true;
  }
  // The new root exists only in memory: the file keeps its old content until Save overwrites it.
  // Unlike a newly created file, this root has no "rev" attribute.
  if (fresh) {
    XT.Clear();
    XT.Root = std::make_unique<TXMLNode>(L"MEDIASETTINGS");
    XT.Root->SetAttr(L"app", L"Corvalyn");
  }
  LogWrite(L"-TMediaSettings.Load");
}

void TMediaSettings::Save(int32_t maxCount) {
  Guard g(m_);
  LogWrite(L"TMediaSettings.Save");
  TrimToMaxCount(maxCount);
  if (!XT.SaveToFile(GetStoreFileName())) LogWrite(L"TMediaSettings.Save: ERROR = Fail to save MS.xml (no write access?)");
}

// Dropping the root puts the object in the state that lookups and writers test for, and they stay
// idle until Load. Element pointers obtained earlier are invalid afterwards.
void TMediaSettings::Clear() {
  Guard g(m_);
  XT.Clear();
  XT.Root.reset();
}

// New elements go to the end and an update leaves an element in its place, so the front holds
// those created first, however recently they were used. With 5 elements and maxCount 2, the first
// 3 are erased; 0 or a negative count erases all. Pointers to erased elements dangle, so none
// obtained before Save should be used after it.
void TMediaSettings::TrimToMaxCount(int32_t maxCount) {
  Guard g(m_);
  if (!XT.Root) return;
  auto& nodes = XT.Root->Nodes;
  const size_t keep = static_cast<size_t>(std::max(maxCount, 0));
  if (nodes.size() > keep) nodes.erase(nodes.begin(), nodes.begin() + static_cast<ptrdiff_t>(nodes.size() - keep));
}

// The order of the checks matters. Radio comes first and hides even a known hash. Then the entry's
// own hash wins over the caller's, and either is returned without touching the file. The remaining
// checks only decide whether the file may be read.
std::wstring TMediaSettings::GetFile64KHash(TPlayEntry* entry, const std::wstring& hash64k) {
  if (!entry) {
    LogWrite(L"TMediaSettings.GetFile64KHash: Entry is NULL");
    return {};
  }
  const THashOptions o = Options();
  if (o.radioPlaying) {
    LogWrite(L"TMediaSettings.GetFile64KHash: Entry is RADIO");
    return {};
  }
  // A hash proposed by the caller is returned but not stored in the entry; only a computed one is.
  std::wstring result = entry->Hash64k.empty() ? hash64k : entry->Hash64k.str();
  if (!result.empty()) return result;
  if (entry->IsBroken) {
    LogWrite(L"TMediaSettings.GetFile64KHash: Entry is BROKEN");
    return {};
  }
  if (!o.AnyFeature()) {
    LogWrite(L"TMediaSettings.GetFile64KHash: Checks failed, leave.");
    return {};
  }
  const std::wstring& path = entry->PathFileName;
  LogWrite(L"+TMediaSettings.GetFile64KHash(" + path + L", " + hash64k + L")");
  if (path.find(L"://") != std::wstring::npos) {
    LogWrite(L" TMediaSettings.GetFile64KHash: Network path detected - \"" + path + L"\", leaving!");
    LogWrite(L"-TMediaCache.GetFileHash");
    return {};
  }
  result = Hash64k(path, o.useBytes);
  // A failed computation stores an empty hash, which counts as unknown, so the next call tries the
  // file again.
  entry->Hash64k = result;
  LogWrite(L"-TMediaSettings.GetFile64KHash(" + result + L")");
  return result;
}

// Takes no lock itself: the caller must hold it. An empty hash gets no element, since otherwise
// all files without a hash would share one. The first match wins, and an unknown hash is added at
// the end, which the trim relies on.
TXMLNode* TMediaSettings::InfoByHash(const std::wstring& hash) {
  if (hash.empty() || !XT.Root) return nullptr;
  for (const auto& n : XT.Root->Nodes) {
    if (SameTextAscii(n->Tag, L"MEDIA") && SameTextAscii(n->Attr(L"id"), hash)) return n.get();
  }
  TXMLNode* n = XT.Root->AddNode(L"MEDIA");
  n->SetAttr(L"id", hash);
  return n;
}

TXMLNode* TMediaSettings::GetOrCreateInfoFn(TPlayEntry* entry, const std::wstring& hash64k) {
  // The hash is computed outside the lock: it reads the file.
  const std::wstring hash = GetFile64KHash(entry, hash64k);
  Guard g(m_);
  return InfoByHash(hash);
}

TXMLNode* TMediaSettings::GetOrCreateInfoByHash(const std::wstring& hash64k) {
  Guard g(m_);
  return InfoByHash(hash64k);
}

TXMLNode* TMediaSettings::GetOrCreateDVDTC(TPlayEntry* entry, int64_t discId) {
  const std::wstring hash = GetFile64KHash(entry, {});
  // The hash is required even when the disc has an identifier, because a new element needs it as
  // its id.
  if (hash.empty()) return nullptr;
  Guard g(m_);
  if (!XT.Root) return nullptr;
  TXMLNode* found = nullptr;
  const std::wstring guid = IntToWStr(discId);
  // An identifier of 0 is not searched for: elements made without one store "0", so unrelated
  // discs would match each other.
  if (discId != 0) {
    LogWrite(L"GetOrCreateDVDTC: Use GUID: " + guid);
    for (const auto& n : XT.Root->Nodes) {
      if (SameTextAscii(n->Tag, L"MEDIA") && n->Attr(L"dvd_guid") == guid) {
        found = n.get();
        break;
      }
    }
  }
  // An element found by hash is returned as it is, with its old dvd_guid; UpdateDVDTC is what
  // writes the new one.
  if (!found) {
    LogWrite(L"GetOrCreateDVDTC: GUID not found, use ID hash: " + hash);
    for (const auto& n : XT.Root->Nodes) {
      if (SameTextAscii(n->Tag, L"MEDIA") && SameTextAscii(n->Attr(L"id"), hash)) {
        found = n.get();
        break;
      }
    }
  }
  if (found) {
    LogWrite(L"GetOrCreateDVDTC: GUID/ID found in MS.xml, using it...");
    return found;
  }
  LogWrite(L"GetOrCreateDVDTC: Createing new one entry...");
  TXMLNode* n = XT.Root->AddNode(L"MEDIA");
  n->SetAttr(L"id", hash);
  n->SetAttr(L"dvd_guid", guid);
  n->SetAttr(L"dvd_Title", L"-1");
  n->SetAttr(L"dvd_Chapter", L"-1");
  n->SetAttr(L"dvd_H", L"0");
  n->SetAttr(L"dvd_M", L"0");
  n->SetAttr(L"dvd_S", L"0");
  return n;
}

// True means that an element exists, not that it has a duration: InfoByHash adds one for an
// unknown hash. An entry that already has a hash skips the checks of GetFile64KHash, including the
// one for radio.
bool TMediaSettings::StoredDuration(TPlayEntry& entry, bool computeHash, std::wstring& dur) {
  std::wstring hash = entry.Hash64k;
  if (hash.empty() && computeHash) hash = GetFile64KHash(&entry, {});
  if (hash.empty()) return false;
  Guard g(m_);
  TXMLNode* n = InfoByHash(hash);
  if (!n) return false;
  dur = n->Attr(L"dur");
  return true;
}

bool TMediaSettings::KeptDuration(const std::wstring& hash, std::wstring& dur) {
  Guard g(m_);
  // On false, dur keeps whatever the caller had in it.
  if (hash.empty() || !XT.Root) return false;
  for (const auto& n : XT.Root->Nodes)
    if (SameTextAscii(n->Tag, L"MEDIA") && SameTextAscii(n->Attr(L"id"), hash)) {
      dur = n->Attr(L"dur");
      return true;
    }
  return false;
}

// Creates the element when the hash is new, and silently drops the value when the hash is empty or
// no document is loaded.
void TMediaSettings::Put(const std::wstring& hash, const wchar_t* attr, const std::wstring& value) {
  Guard g(m_);
  if (TXMLNode* n = InfoByHash(hash)) n->SetAttr(attr, value);
}

void TMediaSettings::UpdatePlayPos(const std::wstring& h, int64_t v) { Put(h, L"PlayPos", IntToWStr(v)); }
void TMediaSettings::UpdateDuration(const std::wstring& h, int64_t v) { Put(h, L"dur", IntToWStr(v)); }
// From here on the value comes first and the hash second, the reverse of the two writers above.
// Where both are strings, swapped arguments still compile and would create an element under the
// value.
void TMediaSettings::UpdateBCS(const std::wstring& v, const std::wstring& h) { Put(h, L"BCS", v); }
void TMediaSettings::UpdateAngleXYZ(const std::wstring& v, const std::wstring& h) { Put(h, L"AnglesXYZ", v); }
void TMediaSettings::UpdateZoom(const std::wstring& v, const std::wstring& h) { Put(h, L"Zoom", v); }
void TMediaSettings::UpdateAR(const std::wstring& v, const std::wstring& h) { Put(h, L"AR", v); }
void TMediaSettings::UpdateSoundStream(const std::wstring& v, const std::wstring& h) { Put(h, L"SoundStream", v); }
void TMediaSettings::UpdateSoundStreamEx(const std::wstring& v, const std::wstring& h) {
  Put(h, L"SoundStreamEx", v);
}
void TMediaSettings::UpdateSoundDelay(const std::wstring& v, const std::wstring& h) { Put(h, L"SoundDelay", v); }
void TMediaSettings::UpdateSoundBoost(int32_t v, const std::wstring& h) { Put(h, L"SoundBoost", IntToWStr(v)); }
void TMediaSettings::UpdateSubsStream(const std::wstring& v, const std::wstring& h) { Put(h, L"SubsStream", v); }
void TMediaSettings::UpdateSubsStream2(const std::wstring& v, const std::wstring& h) { Put(h, L"SubsStream2", v); }
void TMediaSettings::UpdateSubsDelay(int32_t v, const std::wstring& h) { Put(h, L"SubsDelay", IntToWStr(v)); }
void TMediaSettings::UpdateSpeedPlay(int32_t v, const std::wstring& h) { Put(h, L"Speed", IntToWStr(v)); }
void TMediaSettings::UpdateBroken(bool v, const std::wstring& h) { Put(h, L"IsBroken", v ? L"1" : L"0"); }

void TMediaSettings::UpdateDVDTC(TPlayEntry* playing, int32_t titleIdx, int32_t chapterIdx, int32_t hours,
                                 int32_t minutes, int32_t seconds, int64_t dvdGuid) {
  Guard g(m_);
  if (!XT.Root || !playing) return;
  LogWrite(L"UpdateDVDTC(TitleIdx: " + IntToWStr(titleIdx) + L", ChapterIdx: " + IntToWStr(chapterIdx) + L", " +
           IntToWStr(hours) + L", " + IntToWStr(minutes) + L", " + IntToWStr(seconds) + L", " + IntToWStr(dvdGuid) +
           L")");
  // Takes the lock a second time, which works only because the mutex is recursive. Holding it
  // throughout keeps the element from being trimmed between the lookup and the writes.
  TXMLNode* n = GetOrCreateDVDTC(playing, dvdGuid);
  if (!n) return;
  n->SetAttr(L"dvd_guid", IntToWStr(dvdGuid));
  n->SetAttr(L"dvd_Title", IntToWStr(titleIdx));
  n->SetAttr(L"dvd_Chapter", IntToWStr(chapterIdx));
  n->SetAttr(L"dvd_H", IntToWStr(hours));
  n->SetAttr(L"dvd_M", IntToWStr(minutes));
  n->SetAttr(L"dvd_S", IntToWStr(seconds));
}

}  // namespace kq
