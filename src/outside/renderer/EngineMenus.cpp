// DVD menus over the graph: a menu chain's cells play from the menu VOB (a
// menu is mostly a still: the picture stays once its cells end), the cell's
// NAV packs give the buttons and when their highlight shows, the selected
// one is drawn over the picture, and the command machine says where a
// button leads.
#include <algorithm>

#include "outside/renderer/Engine.h"
#include "outside/renderer/LocalPaths_win.h"

namespace kq {

namespace {

constexpr int kMaxFollow = 16;  // links that keep linking end here
constexpr int64_t kMaxMenuBytes = 16 << 20;  // a cell's sectors read for its subpictures and highlights
constexpr int kMenuActivate = 1, kMenuReturn = 2;
constexpr int kCellStill = 1, kChainStill = 2;
constexpr int kStillForever = 255;
const COLORREF kHighlightColour = RGB(255, 255, 0);

// Tells frames apart cheaply (FNV-1a over every 7th byte).
uint64_t FrameSum(const Frame& f) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < f.pixels.size(); i += 7) h = (h ^ f.pixels[i]) * 0x100000001B3ull;
  return h;
}

// Bytes of a file from an offset; fewer at its end.
std::string ReadFileAt(const std::wstring& file, int64_t offset, DWORD bytes) {
  std::string out;
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  DWORD read = 0;
  out.resize(bytes);
  if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !ReadFile(h, out.data(), bytes, &read, nullptr)) read = 0;
  out.resize(read);
  CloseHandle(h);
  return out;
}

// Where a link to a cell, program or chapter of the chain starts in its
// time; -1 for none of them.
int64_t ChainPlaceMs(const DvdPlayTitle& t, const DvdGo& go) {
  using To = DvdGo::To;
  if (go.to == To::kCell && go.number >= 1 && size_t(go.number) <= t.cellEndsMs.size())
    return go.number == 1 ? 0 : t.cellEndsMs[size_t(go.number - 2)];
  const int program = go.to == To::kProgram ? go.number : go.to == To::kChapter ? go.chapter : 0;
  if (program >= 1 && size_t(program) <= t.chapters.size()) return t.chapters[size_t(program - 1)].startMs;
  return -1;
}

}  // namespace

const DvdMenuSpace* Engine::MenuSpace(bool manager, int titleSet) const {
  if (manager) return &disc_.managerMenus;
  return titleSet > 0 && size_t(titleSet) < disc_.setMenus.size() ? &disc_.setMenus[size_t(titleSet)] : nullptr;
}

DvdPlace Engine::MenuPlace() const {
  DvdPlace here{menu_.chain, menu_.cell};
  const DvdMenuSpace* space = MenuSpace(menu_.manager, menu_.titleSet);
  if (space && menu_.chain >= 1 && size_t(menu_.chain) <= space->chains.size()) {
    const DvdChain& c = space->chains[size_t(menu_.chain - 1)];
    here.next = c.next;
    here.prev = c.prev;
    here.goUp = c.goUp;
    here.cells = int(c.cells.size());
  }
  return here;
}

HRESULT Engine::EnterMenu(int32_t menuId) {
  if (!Loaded() || title_ < 0 || disc_.bluray) return E_NOTIMPL;
  const bool manager = menuId == kDvdTitleMenu;
  const int set = menu_.active && !menu_.manager ? menu_.titleSet : disc_.titles[size_t(title_)].titleSet;
  const DvdMenuSpace* space = MenuSpace(manager, set);
  const int chain = space ? MenuEntry(space->chains, menuId) : 0;
  if (!chain) return E_NOTIMPL;
  if (!menu_.active) {
    menu_.resumeTitle = title_;
    menu_.resumeAngle = titleAngle_;
    menu_.resumeLinked = linked_;
    menu_.resumeMs = graph_.PositionMs();
  }
  const HRESULT hr = PlayMenuChain(manager, set, chain, 0, 0);
  if (FAILED(hr) && !menu_.active) {
    menu_.chain = 0;
    if (!Loaded()) ResumeTitle();  // the menu's graph did not build
  }
  return hr;
}

HRESULT Engine::PlayMenuChain(bool manager, int titleSet, int chain, int button, int depth) {
  const DvdMenuSpace* space = MenuSpace(manager, titleSet);
  if (!space || chain < 1 || size_t(chain) > space->chains.size() || depth > kMaxFollow) return E_FAIL;
  menu_.manager = manager;
  menu_.titleSet = titleSet;
  menu_.chain = chain;
  menu_.cell = 1;
  machine_.system[DvdMachine::kChainNumber] = uint16_t(chain);
  if (button) machine_.SetButton(button);
  const DvdGo go = machine_.Run(space->chains[size_t(chain - 1)].pre, MenuPlace());
  if (go.to != DvdGo::To::kStay) return Follow(go, depth + 1);
  return PlayMenuCell(1, 0, depth);
}

// The cell's sectors under the splitter, its highlights and pictures. A cell
// whose NAV pack is not followed by another pack plays from the sector
// after it (the pictures here may be other streams than program streams,
// which the splitter would not find behind a pack).
HRESULT Engine::PlayMenuCell(int cell, int button, int depth) {
  const DvdMenuSpace* space = MenuSpace(menu_.manager, menu_.titleSet);
  if (!space || menu_.chain < 1 || size_t(menu_.chain) > space->chains.size()) return E_FAIL;
  const DvdChain& chain = space->chains[size_t(menu_.chain - 1)];
  if (cell < 1 || size_t(cell) > chain.cells.size()) {
    // Past the last cell: the post commands say where to go.
    const DvdGo go = machine_.Run(chain.post, MenuPlace());
    return go.to == DvdGo::To::kStay || depth > kMaxFollow ? E_FAIL : Follow(go, depth + 1);
  }
  const DvdCell& c = chain.cells[size_t(cell - 1)];
  const int64_t size = FileSize(space->vob);
  int64_t first = c.firstSector * kDvdSectorBytes;
  const int64_t end = std::min<int64_t>((c.lastSector + 1) * kDvdSectorBytes, size);
  if (c.lastSector < c.firstSector || first >= end) return E_FAIL;
  const std::string sectors = ReadFileAt(space->vob, first, 2 * kDvdSectorBytes);
  const std::string_view nav = std::string_view(sectors).substr(0, kDvdSectorBytes);
  if (IsNavPack(nav) && (sectors.size() < size_t(2 * kDvdSectorBytes) ||
                         sectors.compare(kDvdSectorBytes, 4, std::string("\0\0\1\xBA", 4)) != 0))
    first += kDvdSectorBytes;
  if (first >= end) return E_FAIL;
  preview_.Release();
  const HRESULT hr = graph_.Build(space->vob, clipWindow_, ShownVideo(), stored.audioDevice, {space->vob},
                                  {SpanRun{first, end - first}});
  if (FAILED(hr)) return hr;
  file_ = space->vob;
  menu_.active = true;
  EnterDomain(!menu_.manager                       ? kDomainSetMenu
              : menu_.chain == disc_.firstPlay ? kDomainFirstPlay
                                               : kDomainManagerMenu);
  menu_.cell = cell;
  menuActing_ = false;
  ReadMenuCell(space->vob, c.firstSector * kDvdSectorBytes, end, chain);
  if (button) machine_.SetButton(button);
  menu_.stillUntil = 0;
  menu_.stillPhase = 0;
  completeSent_ = false;
  ApplyToGraph();
  graph_.Run();
  TakeMenuHighlight(0);
  TakeMenuPicture(0);
  ShowHighlight();
  return hr;
}

// All the cell's subpicture units, the pictures of its buttons which their
// highlight colours over, each by when it comes; and its NAV packs'
// highlights. Times count from the first NAV pack's unit (else from the
// first picture).
void Engine::ReadMenuCell(const std::wstring& vob, int64_t first, int64_t end, const DvdChain& chain) {
  menuPicture_ = SubpictureImage();
  menuPictures_.clear();
  menuPictureShown_ = kNotTaken;
  menu_.buttons = DvdButtons();
  menu_.selected = 0;
  menu_.highlight = kNotTaken;
  menuUnderSum_ = 0;
  const std::string bytes = ReadFileAt(vob, first, DWORD(std::min(end - first, kMaxMenuBytes)));
  SubpictureGatherer gatherer;
  DvdHighlightTrack highlights;
  std::vector<SubpictureUnit> units;
  for (size_t at = 0; at < bytes.size(); at += size_t(kDvdSectorBytes)) {
    const std::string_view sector = std::string_view(bytes).substr(at, size_t(kDvdSectorBytes));
    highlights.Feed(sector);
    gatherer.Feed(sector, units);
  }
  menu_.highlights = highlights.Spans();
  const int64_t base = highlights.Base() >= 0 ? highlights.Base() : units.empty() ? 0 : units.front().pts;
  std::array<uint32_t, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = YCrCbToRgb(chain.palette[i]);
  for (const SubpictureUnit& u : units) {
    MenuPicture p;
    p.ms = (u.pts - base) / 90;
    if (DecodeSubpicture(u.bytes, colours, p.image)) menuPictures_.push_back(std::move(p));
  }
  std::stable_sort(menuPictures_.begin(), menuPictures_.end(),
                   [](const MenuPicture& a, const MenuPicture& b) { return a.ms < b.ms; });
}

// The highlight the NAV packs give for the menu's time; a new one brings
// its buttons, the selection staying where the new buttons have it. True
// when it changed.
bool Engine::TakeMenuHighlight(int64_t ms) {
  const int now = HighlightAt(menu_.highlights, ms);
  if (now == menu_.highlight) return false;
  menu_.highlight = now;
  menu_.forcedHighlight = kNotTaken;
  menu_.buttons = now >= 0 ? menu_.highlights[size_t(now)].buttons : DvdButtons();
  const int count = int(menu_.buttons.buttons.size());
  int pick = machine_.Button();
  if (pick < 1 || pick > count) pick = menu_.buttons.forcedSelect ? menu_.buttons.forcedSelect : 1;
  menu_.selected = count ? pick : 0;
  if (menu_.selected) machine_.SetButton(menu_.selected);
  menuActing_ = false;
  return true;
}

// The cell's picture for the menu's time: the last unit come, while it
// shows. True when it changed.
bool Engine::TakeMenuPicture(int64_t ms) {
  int now = -1;
  for (size_t i = 0; i < menuPictures_.size() && menuPictures_[i].ms <= ms; ++i) now = int(i);
  if (now >= 0) {
    const MenuPicture& p = menuPictures_[size_t(now)];
    if (ms < p.ms + p.image.startMs || (p.image.stopMs >= 0 && ms >= p.ms + p.image.stopMs)) now = -1;
  }
  if (now == menuPictureShown_) return false;
  menuPictureShown_ = now;
  menuPicture_ = now >= 0 ? menuPictures_[size_t(now)].image : SubpictureImage();
  return true;
}

// Past the highlight's button selection end the selection stays.
bool Engine::MenuSelectionOver() const {
  if (menu_.highlight < 0 || size_t(menu_.highlight) >= menu_.highlights.size()) return false;
  const int64_t end = menu_.highlights[size_t(menu_.highlight)].selectEndMs;
  return end >= 0 && graph_.PositionMs() >= end;
}

// At the highlight's selection end its forced-activate button runs as if
// the user had activated it, once for the highlight. True when it did.
bool Engine::ForceMenuActivation() {
  if (menu_.forcedHighlight == menu_.highlight || !MenuSelectionOver()) return false;
  menu_.forcedHighlight = menu_.highlight;
  const int button = menu_.buttons.forcedActivate;
  if (button < 1 || button > int(menu_.buttons.buttons.size())) return false;
  menu_.selected = button;
  machine_.SetButton(button);
  return SUCCEEDED(ActivateMenuButton());
}

HRESULT Engine::Follow(const DvdGo& go, int depth) {
  using To = DvdGo::To;
  if (depth > kMaxFollow) return E_FAIL;
  // No menu chain entered: the commands are a title's.
  const bool inTitle = !menu_.active && !menu_.chain && title_ >= 0;
  if (inTitle) {
    if (go.to == To::kChain || go.to == To::kCell || go.to == To::kProgram || go.to == To::kChapter ||
        go.to == To::kResume)
      return FollowInTitle(go, depth);
    const bool toMenu = go.to == To::kManagerMenu || go.to == To::kSetMenu || go.to == To::kFirstPlay;
    if (toMenu && go.call) {
      // A call keeps where to come back to: the cell named, else here.
      const DvdPlayTitle& t = Playing();
      menu_.resumeTitle = title_;
      menu_.resumeAngle = titleAngle_;
      menu_.resumeLinked = linked_;
      menu_.resumeMs = go.resumeCell >= 2 && size_t(go.resumeCell - 1) <= t.cellEndsMs.size()
                           ? t.cellEndsMs[size_t(go.resumeCell - 2)]
                       : go.resumeCell == 1 ? 0
                                            : graph_.PositionMs();
    } else if (toMenu) {
      menu_.resumeTitle = -1;  // a jump leaves nothing to resume
    }
  }
  const int set = menu_.active || menu_.chain ? menu_.titleSet
                  : title_ >= 0               ? disc_.titles[size_t(title_)].titleSet
                                              : 0;
  switch (go.to) {
    case To::kStay:
      return S_OK;
    case To::kExit:
      if (!inTitle) ResumeTitle();
      return StopDisc();
    case To::kResume:
      // Nothing to resume (a menu the disc started with): the menu stays.
      return menu_.resumeTitle >= 0 ? ResumeTitle() : S_FALSE;
    case To::kFirstPlay:
      return disc_.firstPlay ? PlayMenuChain(true, 0, disc_.firstPlay, 0, depth) : E_FAIL;
    case To::kChain:
      return PlayMenuChain(menu_.manager, menu_.titleSet, go.number, go.button, depth);
    case To::kCell:
      return PlayMenuCell(go.number, go.button, depth);
    case To::kProgram: {
      const DvdMenuSpace* space = MenuSpace(menu_.manager, menu_.titleSet);
      if (!space || menu_.chain < 1 || size_t(menu_.chain) > space->chains.size()) return E_FAIL;
      const auto& programs = space->chains[size_t(menu_.chain - 1)].programCells;
      if (go.number < 1 || size_t(go.number) > programs.size()) return E_FAIL;
      return PlayMenuCell(programs[size_t(go.number - 1)], go.button, depth);
    }
    case To::kManagerMenu: {
      const int chain = go.menu ? MenuEntry(disc_.managerMenus.chains, go.menu) : go.number;
      return PlayMenuChain(true, 0, chain, go.button, depth);
    }
    case To::kSetMenu: {
      const int target = go.titleSet ? go.titleSet : set;
      const DvdMenuSpace* space = MenuSpace(false, target);
      return space ? PlayMenuChain(false, target, MenuEntry(space->chains, go.menu), go.button, depth) : E_FAIL;
    }
    case To::kTitle:
      if (go.number < 1 || size_t(go.number) > disc_.table.size()) return E_FAIL;
      return PlayDiscTitle(disc_.table[size_t(go.number - 1)].titleSet, disc_.table[size_t(go.number - 1)].setTitle,
                           go.chapter, depth);
    case To::kSetTitle:
    case To::kChapter:  // from a menu: the title's chapter, its pre commands first
      return PlayDiscTitle(set, go.number, go.chapter, depth);
  }
  return E_FAIL;
}

// The title from its chapter (from 1; 0 the first), leaving the menu.
HRESULT Engine::PlayDiscTitle(int titleSet, int setTitle, int chapter, int depth) {
  if (depth > kMaxFollow) return E_FAIL;
  for (size_t i = 0; i < disc_.titles.size(); ++i) {
    const DvdPlayTitle& t = disc_.titles[i];
    if (t.titleSet != titleSet || t.setTitle != setTitle) continue;
    const int64_t at = chapter > 1 && size_t(chapter) <= t.chapters.size() ? t.chapters[size_t(chapter - 1)].startMs : 0;
    machine_.system[DvdMachine::kTitle] = uint16_t(i + 1);
    machine_.system[DvdMachine::kSetTitle] = uint16_t(setTitle);
    machine_.system[DvdMachine::kChapter] = uint16_t(chapter > 0 ? chapter : 1);
    return StartChain(int32_t(i), -1, at, depth);
  }
  return E_FAIL;
}

// A title's chain, or with `linked` that linked chain in the title's place,
// from `at`. Its pre commands run first: one that leaves for another
// chain, title, a menu or the end goes there instead; a link to a place in
// the chain itself plays from there.
HRESULT Engine::StartChain(int32_t title, int32_t linked, int64_t at, int depth) {
  using To = DvdGo::To;
  const DvdPlayTitle& t = linked >= 0 ? disc_.linkedChains[size_t(linked)] : disc_.titles[size_t(title)];
  machine_.system[DvdMachine::kChainNumber] = uint16_t(t.chain);
  machine_.system[DvdMachine::kNavTimer] = 0;  // a timer belongs to the chain that set it
  const DvdGo go = machine_.Run(t.pre, DvdPlace{t.chain, 1, 0, 0, 0, int(t.cellEndsMs.size())});
  switch (go.to) {
    case To::kSetTitle:  // a set's title or menu is this chain's set's
      return PlayDiscTitle(t.titleSet, go.number, go.chapter, depth + 1);
    case To::kSetMenu: {
      DvdGo own = go;
      if (!own.titleSet) own.titleSet = t.titleSet;
      return Follow(own, depth + 1);
    }
    case To::kTitle:
    case To::kManagerMenu:
    case To::kFirstPlay:
    case To::kExit:
      return Follow(go, depth + 1);
    case To::kChain:
      if (go.number != t.chain) return PlayLinkedChain(t.titleSet, go.number, title, depth + 1);
      break;
    case To::kCell:
    case To::kProgram:
    case To::kChapter:
      if (const int64_t ms = ChainPlaceMs(t, go); ms >= 0) at = ms;
      break;
    default:
      break;
  }
  return Rebuild(title, 0, at, linked);
}

// A chain of the set: the title it starts, else the linked chain in the
// place of the title `title`. Without its cells' sectors it cannot play.
HRESULT Engine::PlayLinkedChain(int titleSet, int chain, int32_t title, int depth) {
  if (depth > kMaxFollow) return E_FAIL;
  for (const DvdPlayTitle& t : disc_.titles)
    if (t.titleSet == titleSet && t.chain == chain) return PlayDiscTitle(titleSet, t.setTitle, 0, depth);
  for (size_t i = 0; i < disc_.linkedChains.size(); ++i) {
    const DvdPlayTitle& t = disc_.linkedChains[i];
    if (t.titleSet == titleSet && t.chain == chain && !t.angleRuns.empty())
      return StartChain(title, int32_t(i), 0, depth);
  }
  return E_FAIL;
}

// The links a title's commands make within its set: another chain is the
// title it starts or a linked chain, a cell, program or chapter a place in
// the chain playing, a cell past the last its end.
HRESULT Engine::FollowInTitle(const DvdGo& go, int depth) {
  using To = DvdGo::To;
  const DvdPlayTitle& t = Playing();
  switch (go.to) {
    case To::kChain:
      return PlayLinkedChain(t.titleSet, go.number, title_, depth);
    case To::kCell:
    case To::kProgram:
    case To::kChapter: {
      if (go.to == To::kCell && go.number >= 1 && size_t(go.number) > t.cellEndsMs.size()) {
        // Past the last cell: straight to the post commands.
        const DvdGo post = machine_.Run(t.post, TitlePlace());
        return post.to == To::kStay ? StopDisc() : Follow(post, depth + 1);
      }
      const int64_t ms = ChainPlaceMs(t, go);
      return ms < 0 ? E_FAIL : Seek(ms, false);
    }
    default:
      return S_FALSE;  // no resume within a title
  }
}

// The disc's first-play chain, as a navigator starts a disc; false when
// the disc has none or it leads nowhere (the title opened plays).
bool Engine::StartFirstPlay() {
  if (!disc_.firstPlay || disc_.bluray) return false;
  menu_.resumeTitle = -1;
  const HRESULT hr = PlayMenuChain(true, 0, disc_.firstPlay, 0, 0);
  if (SUCCEEDED(hr) && Loaded() && (menu_.active || !menu_.chain)) return true;
  LeaveMenu();
  if (!Loaded() && title_ >= 0) Rebuild(title_, 0, 0);
  if (Loaded() && domain_ != kDomainTitle) EnterDomain(kDomainTitle);  // the title opened plays on
  return false;
}

HRESULT Engine::ResumeTitle() {
  const int32_t title = menu_.resumeTitle >= 0 ? menu_.resumeTitle : title_;
  if (title < 0) return E_FAIL;
  return Rebuild(title, menu_.resumeAngle, menu_.resumeMs, menu_.resumeTitle >= 0 ? menu_.resumeLinked : -1);
}

// A menu cell played out: its cell command, else the next cell, else the
// chain's still (its picture stays), after which the post commands run; a
// still for ever keeps the menu as it is.
void Engine::MenuCellEnded() {
  const DvdMenuSpace* space = MenuSpace(menu_.manager, menu_.titleSet);
  if (!menu_.active || !space || menu_.chain < 1 || size_t(menu_.chain) > space->chains.size()) return;
  const DvdChain& chain = space->chains[size_t(menu_.chain - 1)];
  const size_t cell = size_t(menu_.cell - 1);
  // The cell's own still first: its picture stays, then it goes on.
  const int still = cell < chain.cellStill.size() ? chain.cellStill[cell] : 0;
  if (still && menu_.stillPhase != kCellStill) {
    menu_.stillPhase = kCellStill;
    menu_.stillUntil = still == kStillForever ? 0 : GetTickCount64() + ULONGLONG(still) * 1000 + 1;
    return;
  }
  menu_.stillPhase = 0;
  menu_.stillUntil = 0;
  HRESULT hr = S_OK;
  const int command = cell < chain.cellCommand.size() ? chain.cellCommand[cell] : 0;
  if (command >= 1 && size_t(command) <= chain.cellCommands.size()) {
    const DvdGo go = machine_.RunOne(chain.cellCommands[size_t(command - 1)], MenuPlace());
    if (go.to != DvdGo::To::kStay) hr = Follow(go, 0);
  } else if (cell + 1 < chain.cells.size()) {
    hr = PlayMenuCell(menu_.cell + 1, 0, 0);
  } else if (chain.stillSeconds != kStillForever) {
    menu_.stillPhase = kChainStill;
    menu_.stillUntil = GetTickCount64() + ULONGLONG(chain.stillSeconds) * 1000 + 1;
  }
  if (FAILED(hr) && !Loaded()) ResumeTitle();
}

void Engine::MenuStillTick() {
  if (!menu_.active || !menu_.stillUntil || GetTickCount64() < menu_.stillUntil) return;
  menu_.stillUntil = 0;
  if (menu_.stillPhase == kCellStill) {
    MenuCellEnded();  // the cell's still is over: on as its end goes
    return;
  }
  menu_.stillPhase = 0;
  // Past the last cell: the post commands.
  const HRESULT hr = PlayMenuCell(MenuPlace().cells + 1, 0, 0);
  if (FAILED(hr) && !Loaded()) ResumeTitle();
}

void Engine::LeaveMenu() {
  menu_.stillUntil = 0;
  menu_.stillPhase = 0;
  menu_.active = false;
  menu_.pending = 0;
  menu_.chain = 0;
  menu_.buttons = DvdButtons();
  menu_.selected = 0;
  menu_.highlights.clear();
  menu_.highlight = kNotTaken;
  highlight_.Hide();
  subpictureBox_.Hide();
  menuPicture_ = SubpictureImage();
  menuPictures_.clear();
  menuPictureShown_ = kNotTaken;
  menuActing_ = false;
}

HRESULT Engine::SelectMenuButton(int32_t direction) {
  if (!menu_.active) return E_FAIL;
  if (!menu_.selected || MenuSelectionOver()) return S_FALSE;
  menu_.selected = NeighbourButton(menu_.buttons, menu_.selected, direction);
  machine_.SetButton(menu_.selected);
  menuActing_ = false;
  ShowHighlight();
  if (menu_.buttons.buttons[size_t(menu_.selected - 1)].autoAction) return ActivateMenuButton();
  return S_OK;
}

HRESULT Engine::ActivateMenuButton() {
  // On a title's still, the activation is the still's end.
  if (!menu_.active && titleStill_.holding) {
    EndTitleStill();
    return S_OK;
  }
  if (!menu_.active || !menu_.selected || !notifyWindow_) return E_FAIL;
  menuActing_ = true;
  ShowHighlight();
  menu_.pending = kMenuActivate;
  PostMessageW(notifyWindow_, kMenuMessage, 0, 0);
  return S_OK;
}

HRESULT Engine::ReturnFromMenu() {
  if (!menu_.active || !notifyWindow_) return E_FAIL;
  menu_.pending = kMenuReturn;
  PostMessageW(notifyWindow_, kMenuMessage, 0, 0);
  return S_OK;
}

// Going up a menu where the chain says where; else back into the title.
void Engine::DoMenuAction() {
  const int action = menu_.pending;
  menu_.pending = 0;
  if (!menu_.active || !action) return;
  HRESULT hr = S_OK;
  if (action == kMenuActivate && menu_.selected) {
    machine_.SetButton(menu_.selected);
    hr = Follow(machine_.RunOne(menu_.buttons.buttons[size_t(menu_.selected - 1)].command, MenuPlace()), 0);
  } else if (action == kMenuReturn) {
    const int up = MenuPlace().goUp;
    hr = up                         ? PlayMenuChain(menu_.manager, menu_.titleSet, up, 0, 0)
         : menu_.resumeTitle >= 0 ? ResumeTitle()
                                  : S_FALSE;  // a menu the disc started with: nothing to go back to
  }
  // A menu that would not build leaves nothing playing: back to the title.
  if (FAILED(hr) && !Loaded()) ResumeTitle();
}

// The menu's picture showing now with the selected button in its highlight
// colours (the activated ones once it is activated) while the highlight
// shows; a menu cell without subpictures gets its selected button framed
// where it lies in the picture as placed.
void Engine::ShowHighlight() {
  const bool lit = menu_.selected >= 1 && size_t(menu_.selected) <= menu_.buttons.buttons.size();
  if (!menu_.active || !clipWindow_ || !graph_.HasVideo() ||
      (menuPicture_.pixels.empty() && (!lit || !menuPictures_.empty()))) {
    highlight_.Hide();
    subpictureBox_.Hide();
    return;
  }
  const SIZE video = graph_.VideoSize();
  if (video.cx <= 0 || video.cy <= 0) return;
  RECT client{};
  GetClientRect(clipWindow_, &client);
  const TVideoRect r = DrawRect(TVideoRect{client.left, client.top, client.right, client.bottom});
  if (!menuPicture_.pixels.empty()) {
    highlight_.Hide();
    SubpictureImage shown = menuPicture_;
    const DvdButton* b = lit ? &menu_.buttons.buttons[size_t(menu_.selected - 1)] : nullptr;
    if (b && b->colours >= 1 && b->colours <= 3) {
      const DvdChain* chain = nullptr;
      if (const DvdMenuSpace* space = MenuSpace(menu_.manager, menu_.titleSet);
          space && menu_.chain >= 1 && size_t(menu_.chain) <= space->chains.size())
        chain = &space->chains[size_t(menu_.chain - 1)];
      std::array<uint32_t, 16> colours{};
      for (size_t i = 0; chain && i < colours.size(); ++i) colours[i] = YCrCbToRgb(chain->palette[i]);
      const auto& set = menuActing_ ? menu_.buttons.actionColours : menu_.buttons.selectColours;
      ColourArea(shown, b->left, b->top, b->right, b->bottom, set[size_t(b->colours - 1)], colours);
    }
    Frame under;
    if (!graph_.GrabFrame(under)) under = Frame();
    menuUnderSum_ = FrameSum(under);
    subpictureBox_.Show(clipWindow_, shown, video, RECT{r.left, r.top, r.right, r.bottom}, &under);
    return;
  }
  const DvdButton& b = menu_.buttons.buttons[size_t(menu_.selected - 1)];
  auto x = [&](int v) { return int(r.left + int64_t(v) * (r.right - r.left) / video.cx); };
  auto y = [&](int v) { return int(r.top + int64_t(v) * (r.bottom - r.top) / video.cy); };
  highlight_.Show(clipWindow_, RECT{x(b.left), y(b.top), x(b.right + 1), y(b.bottom + 1)}, kHighlightColour);
}

// The menu's time brings its highlights and pictures; a moving menu
// changes what its picture is blended over.
void Engine::MenuPictureTick() {
  if (!menu_.active) return;
  const int64_t at = graph_.PositionMs();
  const bool highlight = TakeMenuHighlight(at);
  const bool picture = TakeMenuPicture(at);
  if (ForceMenuActivation()) return;  // drawn in its activated colours already
  if (picture || highlight) {
    ShowHighlight();
    return;
  }
  if (menuPicture_.pixels.empty()) return;
  Frame under;
  if (graph_.GrabFrame(under) && FrameSum(under) != menuUnderSum_) ShowHighlight();
}

}  // namespace kq
