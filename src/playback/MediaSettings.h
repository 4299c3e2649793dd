#pragma once
// Per-file settings in "ms.xml", keyed by the content hash of the file.
//
// The document is used from the main thread; the playlist's background
// refresh reads stored durations from its worker. Every public operation
// takes the object's lock. Element pointers handed out are for the main
// thread only: the worker never keeps one, and elements are destroyed only
// by Clear and the trim at save, both on the main thread.
#include <cstdint>
#include <mutex>
#include <string>

#include "core/XMLTree.h"

namespace kq {

class TPlayEntry;

// The content hash of a file: MD5 of the first min(size, useBytes) bytes and
// as many from a quarter of the file (fewer when the file ends first), after
// the bytes are decoded in the ANSI code page and every character above 0x7F
// becomes "?"; 32 upper-case hexadecimal digits. Empty for an empty or
// unreadable file, or useBytes of 0 or less.
std::wstring Hash64k(const std::wstring& path, int32_t useBytes);

// What decides whether a hash may be computed (main window's settings cache).
struct THashOptions {
  bool seekLastPos = false;    // "OnOpen.SeekLastPos"
  bool applySettings = false;  // "OnOpen.ApplySettings"
  bool enableHistory = false;  // "MediaHistory.Enabled"
  bool readHashOnAdd = false;  // "Playlist.ReadHashOnAdd"
  int32_t useBytes = 32000;    // "Media.UseBytes"
  bool radioPlaying = false;   // a radio stream is playing
  bool AnyFeature() const { return seekLastPos || applySettings || enableHistory || readHashOnAdd; }
};

class TMediaSettings {
 public:
  // prefsDir ends with a backslash.
  explicit TMediaSettings(std::wstring prefsDir);

  std::wstring GetStoreFileName() const { return prefsDir_ + L"ms.xml"; }
  void Load();
  // Trims to maxCount ("Media.MaxCount") and writes the file.
  void Save(int32_t maxCount);
  void Clear();
  void TrimToMaxCount(int32_t maxCount);

  void SetOptions(const THashOptions& o);
  THashOptions Options() const;

  // Also stores the result in the entry (any thread, on its own entry).
  std::wstring GetFile64KHash(TPlayEntry* entry, const std::wstring& hash64k);
  TXMLNode* GetOrCreateInfoFn(TPlayEntry* entry, const std::wstring& hash64k);
  TXMLNode* GetOrCreateInfoByHash(const std::wstring& hash64k);
  // discId: the engine's disc identifier (0 when it has none).
  TXMLNode* GetOrCreateDVDTC(TPlayEntry* entry, int64_t discId);
  // The refresh worker's read: the "dur" of the entry's element; with
  // computeHash the hash is computed first when the entry has none.
  bool StoredDuration(TPlayEntry& entry, bool computeHash, std::wstring& dur);
  // The "dur" kept for a hash, read only: an unknown file gets no element.
  bool KeptDuration(const std::wstring& hash64k, std::wstring& dur);

  void UpdatePlayPos(const std::wstring& hash, int64_t playPos);
  void UpdateDuration(const std::wstring& hash, int64_t dur);
  void UpdateBCS(const std::wstring& bcs, const std::wstring& hash);
  void UpdateAngleXYZ(const std::wstring& angles, const std::wstring& hash);
  void UpdateZoom(const std::wstring& zoom, const std::wstring& hash);
  void UpdateAR(const std::wstring& ar, const std::wstring& hash);
  void UpdateSoundStream(const std::wstring& s, const std::wstring& hash);
  void UpdateSoundStreamEx(const std::wstring& file, const std::wstring& hash);
  void UpdateSoundDelay(const std::wstring& d, const std::wstring& hash);
  void UpdateSoundBoost(int32_t boost, const std::wstring& hash);
  void UpdateSubsStream(const std::wstring& s, const std::wstring& hash);
  void UpdateSubsStream2(const std::wstring& s, const std::wstring& hash);
  void UpdateSubsDelay(int32_t delay, const std::wstring& hash);
  void UpdateSpeedPlay(int32_t speed, const std::wstring& hash);
  void UpdateBroken(bool isBroken, const std::wstring& hash);
  void UpdateDVDTC(TPlayEntry* playing, int32_t titleIdx, int32_t chapterIdx, int32_t hours, int32_t minutes,
                   int32_t seconds, int64_t dvdGuid);

  // The document itself (main thread; hold Lock() while reading it).
  TXMLTree XT;
  std::recursive_mutex& Lock() { return m_; }

 private:
  TXMLNode* InfoByHash(const std::wstring& hash);
  void Put(const std::wstring& hash, const wchar_t* attr, const std::wstring& value);

  std::wstring prefsDir_;
  THashOptions options_;
  mutable std::recursive_mutex m_;
};

}  // namespace kq
