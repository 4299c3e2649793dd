/*
 * Writes and removes the player's file associations, folder verbs, AutoPlay handlers and Default
 * Programs entry through a registry interface. AssociateFiles drives it all: it renews the folder
 * verbs, registers the application, then sets or restores each extension, and clears the shared
 * entries when none is ticked. Values that belonged to other programs are saved by SetWithBackup
 * and given back by RestoreFromBackup, so both sides have to use the same key, value name and own
 * value. AssocChanged gathers whether Explorer must be told. IsAssociated asks the reverse
 * question, by following an extension to the command it would run.
 */
#include "settings/FileAssoc.h"

#include <utility>

#include "platform/FileTypeLayout.h"

namespace kq {

using namespace kq::filetypes;

namespace {

constexpr THive HKCU = THive::CurrentUser, HKLM = THive::LocalMachine, HKCR = THive::ClassesRoot;
constexpr wchar_t kPlayIn[] = L"Directory\\Shell\\KQ_PlayIn";
constexpr wchar_t kEnqueue[] = L"Directory\\Shell\\KQ_Enqueue";
// Ends in a backslash, so subkey names are appended directly.
constexpr wchar_t kAutoplay[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\";
constexpr wchar_t kRegisteredApps[] = L"SOFTWARE\\RegisteredApplications";
// The parent of the Capabilities key that RegisterApp announces; deleting this tree removes the
// capabilities with it.
constexpr wchar_t kClientKey[] = L"SOFTWARE\\Clients\\Media\\Corvalyn";

// Folds only A to Z, so "KQ.EXE" equals "kq.exe", while other letters in a path must match in
// case.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

}  // namespace

TAssocWriter::TAssocWriter(IRegistryStore& reg, TAssocEnv env) : reg_(reg), env_(std::move(env)) {}

// Without a translation callback the key itself serves as the text.
std::wstring TAssocWriter::Lang(const std::wstring& key) const { return env_.lang ? env_.lang(key) : key; }
void TAssocWriter::Log(const std::wstring& line) const {
  if (env_.log) env_.log(line);
}

// Registration comes before the rows, even if none turns out to be ticked; in that case
// UnregisterApp takes it back at the end. Rows without an extension are skipped and do not count
// as ticked.
void TAssocWriter::AssociateFiles(const TAssocRequest& request) {
  Log(L"+TCPFileTypes.AssociateFiles");
  Log(L"Remove directories association");
  FolderVerbs(request.contextMenu);
  Log(L"RegisterApp");
  RegisterApp();
  bool any = false;
  for (const TAssocRow& row : request.rows) {
    if (row.ext.empty()) continue;
    if (row.checked) {
      any = true;
      Log(L"SetAssoc: " + row.ext);
      SetAssociation(row, request);
    } else {
      Log(L"RestorAssoc: " + row.ext);
      RestoreAssociation(row.ext);
    }
  }
  if (!any) {
    Log(L"Running DeAssoc");
    if (reg_.KeyExists(HKCR, kAutoRunProgId)) reg_.DeleteTree(HKCR, kAutoRunProgId);
    // Checked afresh after the deletion above, because HKCR is a merged view that includes the
    // per-user classes, and that deletion may already have removed this key.
    if (reg_.KeyExists(HKCU, ClassesKey(kAutoRunProgId))) reg_.DeleteTree(HKCU, ClassesKey(kAutoRunProgId));
    UnregisterApp();
  } else {
    Log(L"Call RegisterUI");
    if (env_.win8 && env_.showDefaultPrograms) env_.showDefaultPrograms();
    Log(L"Call SHChangeNotify");
  }
  // Explorer re-reads the associations also after a restore.
  if (env_.notifyChanged && (any || AssocChanged)) env_.notifyChanged();
  Log(L"-TCPFileTypes.AssociateFiles");
}

// Both verbs are deleted first in either case. Turning the option off needs nothing more, and
// turning it on writes captions in the current language over a clean key.
void TAssocWriter::FolderVerbs(bool add) {
  for (const wchar_t* verb : {kPlayIn, kEnqueue}) {
    reg_.DeleteTree(HKCR, verb);
    reg_.DeleteTree(HKCU, ClassesKey(verb));
  }
  if (!add) return;
  Log(L"Add directories association for");
  const std::wstring playIn = ClassesKey(kPlayIn), enqueue = ClassesKey(kEnqueue);
  // The chain stops at the first write that fails, and the later ones are not tried.
  const bool ok = reg_.Write(HKCU, playIn, L"", Lang(L"Shell.PlayIn")) &&
                  reg_.Write(HKCU, playIn + L"\\Command", L"", OpenCommandFor(env_.exePath)) &&
                  reg_.Write(HKCU, enqueue, L"", Lang(L"Shell.Enqueue")) &&
                  reg_.Write(HKCU, enqueue + L"\\Command", L"", EnqueueCommandFor(env_.exePath));
  if (!ok) Log(L"AssociateFiles: Unable to delete dirs associations");
}

// Points one extension, given without its dot, at our ProgID. A failed step is logged under its
// own tag and the next ones still run.
void TAssocWriter::SetAssociation(const TAssocRow& row, const TAssocRequest& request) {
  const std::wstring& ext = row.ext;
  const std::wstring progId = ProgIdFor(ext);
  auto failed = [&](const wchar_t* tag) {
    Log(L"SetAssociation(" + ext + L", " + std::to_wstring(row.iconIndex) + L") - Failed " + tag);
  };
  // 1. The extension names our ProgID; what it named before is kept once.
  const std::wstring extKey = ClassesKey(L"." + ext);
  // A backup is needed only where the key already exists; a new key has no earlier owner to
  // remember.
  if (reg_.KeyExists(HKCU, extKey)) {
    if (!SetWithBackup(reg_, HKCU, extKey, L"", progId)) failed(L"KQ_Backup #2");
  } else {
    reg_.Write(HKCU, extKey, L"", progId);
  }
  // Set whether or not the writes above succeeded, so Explorer is notified after every attempt.
  AssocChanged = true;
  // 2. Default Programs.
  if (env_.win8) {
    // A missing callback is passed over silently; only one that returns false is logged.
    if (env_.setAppAsDefault && !env_.setAppAsDefault(L"." + ext)) Log(L"SetAppAsDefault: Failed");
    const std::wstring fa = std::wstring(kCapabilities) + L"\\FileAssociations";
    // Writing to HKLM usually needs elevation, so the same entry goes to HKCU under a separate tag
    // and one can succeed without the other.
    if (!reg_.Write(HKLM, fa, L"." + ext, progId)) failed(L"#4");
    if (!reg_.Write(HKCU, fa, L"." + ext, progId)) failed(L"#5");
  }
  // 3-6. The ProgID, replaced whole.
  TProgId p;
  p.ext = ext;
  p.description = L"Corvalyn - " + row.description + L" Media File";
  // With no icon set, the program's own icon 0 is used and the row's index is ignored. Icon set
  // "Blue" with index 7 gives icon 7 of Icons\Blue.icl. The folder has to end in a backslash,
  // since names are joined to it directly.
  p.iconFile = request.iconSet.empty() ? env_.programFolder + L"KQ.exe"
                                       : env_.programFolder + L"Icons\\" + request.iconSet + L".icl";
  p.iconIndex = request.iconSet.empty() ? 0 : row.iconIndex;
  p.exePath = env_.exePath;
  p.openCaption = Lang(L"Shell.PlayIn");
  p.openIcon = env_.programFolder + L"KQplay.ico";
  p.enqueue = request.contextMenu;
  p.enqueueCaption = Lang(L"Shell.Enqueue");
  p.enqueueIcon = env_.programFolder + L"KQadd.ico";
  if (!WriteProgId(reg_, HKCU, p)) failed(L"#8");
  // A system whose classes view does not show the per-user classes (Wine)
  // would never run the player: the view itself is written too, with its
  // own backup, which restoring gives back.
  if (reg_.Read(HKCR, L"." + ext, L"") != progId) {
    if (!SetWithBackup(reg_, HKCR, L"." + ext, L"", progId) || !WriteProgId(reg_, HKCR, p)) failed(L"#8a");
  }
  // 7, 8. Explorer's per-user choice: read and kept before it is changed;
  // the key itself (with data of the system's own) is never deleted.
  const std::wstring fileExts = FileExtsKey(ext);
  if (!SetWithBackup(reg_, HKCU, fileExts + L"\\UserChoice", L"Progid", progId)) failed(L"#11");
  if (!SetWithBackup(reg_, HKCU, fileExts + L"\\OpenWithList", L"a", L"KQ.exe")) failed(L"KQ_Backup #3");
  // 9. Windows Media Player's handler, both registry views.
  reg_.Write(HKCU, L"SOFTWARE\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\." + ext, L"Extension.Handler", progId);
  reg_.Write(HKCU, L"SOFTWARE\\Wow6432Node\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\." + ext,
             L"Extension.Handler", progId);
  // 10, 11. AutoPlay.
  AutoPlayHandlers();
  // The handlers above are rewritten for each ticked extension, but this shared ProgID is written
  // only while it is missing.
  if (!reg_.KeyExists(HKCU, ClassesKey(kAutoRunProgId))) AutoPlayProgId();
}

void TAssocWriter::AutoPlayHandlers() {
  const std::wstring handlers = std::wstring(kAutoplay) + L"Handlers\\";
  const std::pair<const wchar_t*, const wchar_t*> kinds[] = {
      {L"KQV4DVDMovieOnArrival", L"PlayDVDMovie"},
      {L"KQV4VideoFilesOnArrival", L"PlayVideoFiles"},
      {L"KQV4MusicFilesOnArrival", L"PlayMusicFiles"},
  };
  // Parallel to kinds: index 0 joins the DVD handler, its verb and its caption. The two arrays and
  // the limit of 3 have to change together.
  const wchar_t* actions[] = {L"AutoPlay.DVD", L"AutoPlay.VCD", L"AutoPlay.Music"};
  for (size_t i = 0; i < 3; ++i) {
    const std::wstring key = handlers + kinds[i].first;
    reg_.Write(HKCU, key, L"", L"");
    reg_.Write(HKCU, key, L"Action", Lang(actions[i]));
    reg_.Write(HKCU, key, L"DefaultIcon", env_.exePath + L",0");
    // Handlers run no command themselves; they name this ProgID and a verb, which AutoPlayProgId
    // has to define under exactly the same name.
    reg_.Write(HKCU, key, L"InvokeProgID", kAutoRunProgId);
    reg_.Write(HKCU, key, L"InvokeVerb", kinds[i].second);
    reg_.Write(HKCU, key, L"Provider", kAppName);
  }
  struct Entry {
    const wchar_t *key, *name, *value;
  };
  // Two shapes share the table. The EventHandlers rows offer a handler by using its name as a
  // value name with empty data. The other rows have an empty name, which means the key's default
  // value, and store the handler there as the chosen one.
  const Entry entries[] = {
      {L"EventHandlers\\PlayDVDMovieOnArrival", L"KQV4DVDMovieOnArrival", L""},
      {L"EventHandlers\\PlayVideoFilesOnArrival", L"KQV4VideoFilesOnArrival", L""},
      {L"EventHandlers\\MixedContentOnArrival", L"KQV4VideoFilesOnArrival", L""},
      {L"EventHandlers\\PlayMusicFilesOnArrival", L"KQV4MusicFilesOnArrival", L""},
      {L"EventHandlersDefaultSelection\\PlayDVDMovieOnArrival", L"", L"KQV4DVDMovieOnArrival"},
      {L"EventHandlersDefaultSelection\\PlayMusicFilesOnArrival", L"", L"KQV4MusicFilesOnArrival"},
      {L"EventHandlersDefaultSelection\\PlayVideoFilesOnArrival", L"", L"KQV4VideoFilesOnArrival"},
      {L"UserChosenExecuteHandlers\\PlayDVDMovieOnArrival", L"", L"KQV4DVDMovieOnArrival"},
      {L"UserChosenExecuteHandlers\\PlayVideoFilesOnArrival", L"", L"KQV4VideoFilesOnArrival"},
      {L"UserChosenExecuteHandlers\\PlayMusicFilesOnArrival", L"", L"KQV4MusicFilesOnArrival"},
  };
  for (const Entry& e : entries) reg_.Write(HKCU, kAutoplay + std::wstring(e.key), e.name, e.value);
}

// The music handler's verb is defined too, so every handler leads somewhere.
void TAssocWriter::AutoPlayProgId() {
  const std::wstring shell = ClassesKey(kAutoRunProgId) + L"\\Shell";
  reg_.Write(HKCU, shell, L"", L"");
  for (const wchar_t* verb : {L"PlayDVDMovie", L"PlayVideoFiles", L"PlayMusicFiles"}) {
    const std::wstring key = shell + L"\\" + verb;
    reg_.Write(HKCU, key, L"", L"");
    // Compared as a string, since comparing the pointers would test addresses. Only the DVD verb
    // gets the DVD command; the other two share the ordinary open command.
    const bool dvd = std::wstring(verb) == L"PlayDVDMovie";
    reg_.Write(HKCU, key + L"\\Command", L"", dvd ? DvdCommandFor(env_.exePath) : OpenCommandFor(env_.exePath));
  }
}

// Runs for every unticked row, including extensions that were never ours, so each restore is given
// our own value to compare against.
void TAssocWriter::RestoreAssociation(const std::wstring& ext) {
  const std::wstring progId = ProgIdFor(ext);
  const std::wstring extKey = ClassesKey(L"." + ext);
  // 1. The per-user extension key.
  if (RestoreFromBackup(reg_, HKCU, extKey, L"", progId)) AssocChanged = true;
  // Existence is tested first so that an absent ProgID is not logged as a failure. The extension
  // is restored before this, so that it does not name a class already deleted.
  if (reg_.KeyExists(HKCU, ClassesKey(progId)) && !reg_.DeleteTree(HKCU, ClassesKey(progId)))
    Log(L"RestoreAssociation(" + ext + L"): Failed #1");
  // 2. The merged view (the machine's classes).
  if (reg_.Read(HKCR, L"." + ext, L"") == progId) {
    AssocChanged = true;
    if (!RestoreFromBackup(reg_, HKCR, L"." + ext, L"", progId)) Log(L"RestoreAssociation(" + ext + L"): Failed #2");
  }
  if (reg_.KeyExists(HKCR, progId)) reg_.DeleteTree(HKCR, progId);
  // 3, 4. Explorer's per-user choice, only where it still names us.
  const std::wstring fileExts = FileExtsKey(ext);
  RestoreFromBackup(reg_, HKCU, fileExts + L"\\UserChoice", L"Progid", progId);
  RestoreFromBackup(reg_, HKCU, fileExts + L"\\OpenWithList", L"a", L"KQ.exe");
}

// Follows the extension to its ProgID, to the default verb under Shell and to that verb's Command.
// The result is empty if any link is missing; no verb is assumed when Shell names none.
std::wstring TAssocWriter::GetExtOpenCommand(const std::wstring& ext) {
  const std::wstring progId = reg_.Read(HKCR, L"." + ext, L"").value_or(L"");
  if (progId.empty()) return {};
  const std::wstring verb = reg_.Read(HKCR, progId + L"\\Shell", L"").value_or(L"");
  if (verb.empty()) return {};
  const std::wstring key = progId + L"\\Shell\\" + verb;
  // A verb with a DropTarget key is started through that object rather than its command line, and
  // LegacyDisable switches a verb off. The mere presence of LegacyDisable counts, even with empty
  // data.
  if (!reg_.KeyExists(HKCR, key) || reg_.KeyExists(HKCR, key + L"\\DropTarget") ||
      reg_.Read(HKCR, key, L"LegacyDisable"))
    return {};
  return reg_.Read(HKCR, key + L"\\Command", L"").value_or(L"");
}

// Our own command in any letter case; the unquoted form of older versions counts too.
bool TAssocWriter::IsAssociated(const std::wstring& ext) {
  // The empty test keeps an extension without a command from being compared at all.
  const std::wstring cmd = Lower(GetExtOpenCommand(ext));
  return !cmd.empty() && (cmd == Lower(OpenCommandFor(env_.exePath)) || cmd == Lower(env_.exePath + L" \"%1\""));
}

// Does nothing without the default-app callback. HKLM is handled first and the first failed write
// ends the method, so HKCU is reached only after HKLM succeeded.
void TAssocWriter::RegisterApp() {
  if (!env_.setAppAsDefault) return;
  for (THive hive : {HKLM, HKCU}) {
    // The list of registered applications is added to only where it exists; its absence is not a
    // failure, and the capabilities are still written.
    if (reg_.KeyExists(hive, kRegisteredApps) &&
        !reg_.Write(hive, kRegisteredApps, kAppName, L"Software\\Clients\\Media\\Corvalyn\\Capabilities")) {
      Log(L"RegisterApp: Fail");
      return;
    }
    if (!reg_.Write(hive, kCapabilities, L"ApplicationDescription", Lang(L"Forms.FileTypes.AppDesc")) ||
        !reg_.Write(hive, kCapabilities, L"ApplicationIcon", Quoted(env_.programFolder + L"KQ.exe") + L",0") ||
        !reg_.Write(hive, kCapabilities, L"ApplicationName", kAppName)) {
      Log(L"RegisterApp: Fail");
      return;
    }
  }
}

// Clears both hives without looking at earlier results, so it also tidies up after a registration
// that stopped halfway.
void TAssocWriter::UnregisterApp() {
  for (THive hive : {HKLM, HKCU}) {
    reg_.DeleteValue(hive, kRegisteredApps, kAppName);
    reg_.DeleteTree(hive, kClientKey);
  }
}

}  // namespace kq
