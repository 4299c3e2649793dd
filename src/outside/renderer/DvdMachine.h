#pragma once
// The DVD command machine: runs a chain's or a button's commands over the
// disc's registers and tells where playback goes next.
#include <cstdint>
#include <span>

#include "outside/renderer/DvdMenus.h"

namespace kq {

// Where a run of commands sends playback.
struct DvdGo {
  enum class To {
    kStay,         // the commands ran out or broke off: go on as before
    kExit,         // playback ends
    kResume,       // back into the title the menu was called from
    kChain,        // a chain of the menu space playing (`number`)
    kCell,         // a cell of the chain playing (`number`)
    kProgram,      // a program of the chain playing (`number`)
    kManagerMenu,  // the disc's menu space: its chain `number`, or with `menu` its entry
    kSetMenu,      // a title set's menu space: `menu` of set `titleSet` (0: the current one)
    kTitle,        // the disc's title `number`, from its chapter `chapter` (0: the first)
    kSetTitle,     // the current set's title `number`, from `chapter`
    kChapter,      // chapter `chapter` of the title playing, the set's title `number`
    kFirstPlay,    // the chain the disc starts with
  };
  To to = To::kStay;
  int number = 0;
  int menu = 0;
  int titleSet = 0;
  int chapter = 0;
  int button = 0;  // the button to select there, from 1; 0 keeps the register's
  bool call = false;   // a call from a title: it keeps where to resume
  int resumeCell = 0;  // the title's cell to resume at, from 1; 0 where it was
  bool operator==(const DvdGo&) const = default;
};

// The chain playing, for the links that count from it.
struct DvdPlace {
  int chain = 0, cell = 0;  // from 1
  int next = 0, prev = 0, goUp = 0, cells = 0;
};

class DvdMachine {
 public:
  // The system registers a player keeps.
  enum : int {
    kAudio = 1, kSubpicture = 2, kAngle = 3, kTitle = 4, kSetTitle = 5, kChainNumber = 6,
    kChapter = 7, kButton = 8, kNavTimer = 9, kMenuLanguage = 0, kAudioLanguage = 16,
    kSubpictureLanguage = 18,
  };

  DvdMachine();
  // Runs from the first command; goto lines count from 1.
  DvdGo Run(std::span<const DvdCommand> commands, const DvdPlace& here);
  // One command alone: a button's.
  DvdGo RunOne(const DvdCommand& command, const DvdPlace& here) { return Run({&command, 1}, here); }

  // The navigation timer counted down by the time played: the chain (from
  // 1) to link to when it runs out then; 0 while it runs or is not set.
  int CountDown(int64_t elapsedMs);

  uint16_t general[16]{};
  uint16_t system[24]{};
  // The highlighted button, from 1 (kept times 1024 in its register).
  int Button() const { return system[kButton] >> 10; }
  void SetButton(int button) { system[kButton] = uint16_t(button << 10); }

 private:
  uint16_t Register(uint8_t r) const;
  uint16_t ValueOrRegister(bool immediate, uint16_t value, uint8_t reg) const;
  bool Compare(int op, uint16_t a, uint16_t b) const;
  void Set(int op, int reg, uint16_t value);
  bool SetSystem(const DvdCommand& c, bool direct);
  bool Link(const DvdCommand& c, const DvdPlace& here, DvdGo& go);
  bool LinkSub(const DvdCommand& c, const DvdPlace& here, DvdGo& go);
  void SetCombined(const DvdCommand& c, bool apply);
  bool Jump(const DvdCommand& c, DvdGo& go);
  uint32_t random_ = 1;
  int64_t timerMs_ = 0;  // played since the timer last counted a second
};

}  // namespace kq
