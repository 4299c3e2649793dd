/*
 * Interprets DVD navigation commands of eight bytes each. Run takes them in order, picks the form
 * from the top three bits, tests the condition, changes registers and hands links and jumps to
 * helpers that fill a DvdGo. The first command that sends playback elsewhere ends the run; the
 * caller has to carry the move out. Registers, the random state and the timer's part second last
 * from one run to the next, so earlier commands affect later ones.
 */
#include "outside/renderer/DvdMachine.h"

#include <utility>

namespace kq {

namespace {

constexpr int kMaxSteps = 10000;  // a loop in a disc's commands ends here

// `count` bits ending at bit `start`, counted from 63 at the first byte's top.
uint32_t Bits(const DvdCommand& c, int start, int count) {
  // The eight bytes become one big-endian number, and `start` is the field's highest bit. Bits(c,
  // 51, 4) covers bits 51 to 48, the low half of the second byte: with bytes 0x30 0x06 it gives 6.
  uint64_t v = 0;
  for (uint8_t b : c) v = (v << 8) | b;
  return uint32_t((v >> (start - count + 1)) & ((uint64_t(1) << count) - 1));
}

}  // namespace

DvdMachine::DvdMachine() {
  system[kAudio] = 15;  // none chosen yet
  system[kSubpicture] = 62;
  system[kAngle] = 1;
  system[kTitle] = system[kSetTitle] = system[kChainNumber] = system[kChapter] = 1;
  // Stored as 1024, since the button number sits in the register's top six bits.
  SetButton(1);
  system[12] = 0xFFFF;  // no parental country
  system[13] = 15;      // parental level: all
  system[20] = 1;       // region 1
}

// The top bit picks the system registers: 0x81 is system[1] and 0x02 is general[2]. The masks and
// the remainder keep any byte inside the arrays; 0x98 would be 24 and wraps to system[0].
uint16_t DvdMachine::Register(uint8_t r) const { return r & 0x80 ? system[(r & 0x1F) % 24] : general[r & 0x0F]; }

uint16_t DvdMachine::ValueOrRegister(bool immediate, uint16_t value, uint8_t reg) const {
  return immediate ? value : Register(reg);
}

bool DvdMachine::Compare(int op, uint16_t a, uint16_t b) const {
  switch (op) {
    case 1: return (a & b) != 0;
    case 2: return a == b;
    case 3: return a != b;
    case 4: return a >= b;
    case 5: return a > b;
    case 6: return a <= b;
    case 7: return a < b;
    default: return true;  // 0: no condition
  }
}

void DvdMachine::Set(int op, int reg, uint16_t v) {
  uint16_t& r = general[reg & 0x0F];
  // Widened to 32 bits so that sums and products can be checked before they are cut to 16: 65000 +
  // 1000 is stored as 65535, and 2 - 5 as 0.
  const uint32_t a = r;
  switch (op) {
    case 1: r = v; break;
    case 3: r = uint16_t(a + v > 0xFFFF ? 0xFFFF : a + v); break;
    case 4: r = uint16_t(a < v ? 0 : a - v); break;
    case 5: r = uint16_t(a * v > 0xFFFF ? 0xFFFF : a * v); break;
    case 6: r = v ? uint16_t(a / v) : 0xFFFF; break;
    case 7: r = v ? uint16_t(a % v) : 0xFFFF; break;
    case 8:
      // The state starts at 1, so each new machine draws the same sequence. The first draw with v
      // = 6 has 16838 in the high bits, and 1 + 16838 % 6 gives 3.
      random_ = random_ * 1103515245u + 12345u;  // 1 to v
      r = v ? uint16_t(1 + (random_ >> 16) % v) : 0;
      break;
    case 9: r = uint16_t(a & v); break;
    case 10: r = uint16_t(a | v); break;
    case 11: r = uint16_t(a ^ v); break;
    default: break;
  }
}

// SetSTN, SetNVTMR (counted down by CountDown) and SetHL_BTNN.
bool DvdMachine::SetSystem(const DvdCommand& c, bool direct) {
  switch (Bits(c, 59, 4)) {
    case 1:
      // Registers 1 to 3 are set from bytes 3 to 5, each with its own top bit as a switch. Bytes
      // 0x81 0x83 0x00 set audio to 1 and subpicture to 3 and leave the angle alone.
      for (int i = 1; i <= 3; ++i)
        if (Bits(c, 63 - (2 + i) * 8, 1))
          system[i] = direct ? uint16_t(Bits(c, 47 - i * 8 - 1, 7)) : general[Bits(c, 47 - i * 8 - 4, 4)];
      return true;
    case 2:
      system[kNavTimer] = ValueOrRegister(direct, uint16_t(Bits(c, 47, 16)), uint8_t(Bits(c, 39, 8)));
      system[kNavTimer + 1] = uint16_t(Bits(c, 31, 16));
      // Drops the part of a second left from an earlier timer, so the new one starts with a full
      // second.
      timerMs_ = 0;
      return true;
    case 6: {
      const uint16_t v = ValueOrRegister(direct, uint16_t(Bits(c, 31, 16)), uint8_t(Bits(c, 23, 8)));
      // Button 0 leaves the highlight as it is. The mask keeps the six button bits: 0x0800 is
      // button 2.
      if (v >> 10) system[kButton] = uint16_t(v & 0xFC00);
      return true;
    }
    default:
      return false;
  }
}

// The set of the combined forms: register in bits 51-48, the value or a
// register in bits 47-32.
void DvdMachine::SetCombined(const DvdCommand& c, bool apply) {
  if (!apply) return;
  const int reg = int(Bits(c, 51, 4));
  const uint16_t v = ValueOrRegister(Bits(c, 60, 1), uint16_t(Bits(c, 47, 16)), uint8_t(Bits(c, 39, 8)));
  // A swap needs two registers, so with a constant operand this goes to Set, which does nothing
  // for operation 2.
  if (Bits(c, 59, 4) == 2 && !Bits(c, 60, 1))
    std::swap(general[reg], general[Bits(c, 39, 8) & 0x0F]);
  else
    Set(int(Bits(c, 59, 4)), reg, v);
}

// The links that count from where playback is (and resume): true when
// playback goes elsewhere.
bool DvdMachine::LinkSub(const DvdCommand& c, const DvdPlace& here, DvdGo& go) {
  const int button = int(Bits(c, 15, 6));
  // Written before it is known whether the link leads anywhere. That is harmless, because Run
  // makes a new DvdGo for each command and drops this one when the result is false.
  go.button = button;
  switch (Bits(c, 4, 5)) {
    case 0:  // no link: only the button
      if (button) SetButton(button);
      return false;
    case 1: go.to = DvdGo::To::kCell; go.number = here.cell; return true;
    case 2: go.to = DvdGo::To::kCell; go.number = here.cell + 1; return true;
    case 3: go.to = DvdGo::To::kCell; go.number = here.cell > 1 ? here.cell - 1 : 1; return true;
    case 5: case 9: go.to = DvdGo::To::kChain; go.number = here.chain; return true;
    case 6: case 7: go.to = DvdGo::To::kCell; go.number = here.cell; return true;
    // A neighbour of 0 means there is no such chain; the link then fails and the commands go on.
    case 10: go.to = DvdGo::To::kChain; go.number = here.next; return here.next != 0;
    case 11: go.to = DvdGo::To::kChain; go.number = here.prev; return here.prev != 0;
    case 12: go.to = DvdGo::To::kChain; go.number = here.goUp; return here.goUp != 0;
    case 13: go.to = DvdGo::To::kCell; go.number = here.cells + 1; return true;  // past the last: the post commands
    case 16: go.to = DvdGo::To::kResume; return true;
    default: return false;
  }
}

// The link instructions: true when playback goes elsewhere.
bool DvdMachine::Link(const DvdCommand& c, const DvdPlace& here, DvdGo& go) {
  const int button = int(Bits(c, 15, 6));
  go.button = button;
  switch (Bits(c, 51, 4)) {
    case 1:
      return LinkSub(c, here, go);
    // The chain number takes 15 bits and overlaps the button field, so the button read above is
    // cleared.
    case 4: go.to = DvdGo::To::kChain; go.number = int(Bits(c, 14, 15)); go.button = 0; return true;
    case 5:
      go.to = DvdGo::To::kChapter;
      // The title comes from the register, which must therefore hold the set's title being played.
      go.number = system[kSetTitle];
      go.chapter = int(Bits(c, 9, 10));
      return true;
    case 6: go.to = DvdGo::To::kProgram; go.number = int(Bits(c, 6, 7)); return true;
    case 7: go.to = DvdGo::To::kCell; go.number = int(Bits(c, 7, 8)); return true;
    default: return false;
  }
}

// Exit, JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS and CallSS; a call also
// names the title's cell to resume at.
bool DvdMachine::Jump(const DvdCommand& c, DvdGo& go) {
  const uint32_t op = Bits(c, 51, 4);
  switch (op) {
    case 1: go.to = DvdGo::To::kExit; return true;
    case 2: go.to = DvdGo::To::kTitle; go.number = int(Bits(c, 22, 7)); return true;
    case 3: go.to = DvdGo::To::kSetTitle; go.number = int(Bits(c, 22, 7)); return true;
    case 5:
      go.to = DvdGo::To::kSetTitle;
      go.number = int(Bits(c, 22, 7));
      go.chapter = int(Bits(c, 41, 10));
      return true;
    case 6:
    case 8:
      go.call = op == 8;
      // The same byte has two meanings: for a call it is the cell to resume at, for a jump to a
      // set's menu it is the title set.
      if (go.call) go.resumeCell = int(Bits(c, 31, 8));
      // The top two bits of the sixth byte choose the menu space and its low four the menu: 0x42
      // is the disc's menu 2, 0x83 a set's menu 3.
      switch (Bits(c, 23, 2)) {
        case 0: go.to = DvdGo::To::kFirstPlay; return true;
        case 1: go.to = DvdGo::To::kManagerMenu; go.menu = int(Bits(c, 19, 4)); return true;
        case 2:
          go.to = DvdGo::To::kSetMenu;
          go.menu = int(Bits(c, 19, 4));
          go.titleSet = op == 6 ? int(Bits(c, 31, 8)) : 0;
          return true;
        case 3: go.to = DvdGo::To::kManagerMenu; go.number = int(Bits(c, 46, 15)); return true;
        default: return false;
      }
    default: return false;
  }
}

int DvdMachine::CountDown(int64_t elapsedMs) {
  if (!system[kNavTimer] || elapsedMs <= 0) return 0;
  // Part seconds add up over calls: with 3 on the timer, 900 ms changes nothing and 200 ms more
  // leaves 2 with 100 ms carried over.
  timerMs_ += elapsedMs;
  while (timerMs_ >= 1000 && system[kNavTimer]) {
    timerMs_ -= 1000;
    --system[kNavTimer];
  }
  if (system[kNavTimer]) return 0;
  timerMs_ = 0;
  // Reported once, as the timer is now 0 and the next call returns early.
  return system[kNavTimer + 1];
}

DvdGo DvdMachine::Run(std::span<const DvdCommand> commands, const DvdPlace& here) {
  size_t line = 0;
  for (int step = 0; step < kMaxSteps && line < commands.size(); ++step) {
    // The index moves on before the command runs, so a Goto can simply overwrite it.
    const DvdCommand& c = commands[line++];
    const int op = int(Bits(c, 54, 3));
    // The three ways a command names what it compares.
    auto first = [&] {  // a register against a value or register
      return Compare(op, Register(uint8_t(Bits(c, 39, 8))),
                     ValueOrRegister(Bits(c, 55, 1), uint16_t(Bits(c, 31, 16)), uint8_t(Bits(c, 23, 8))));
    };
    auto second = [&] { return Compare(op, Register(uint8_t(Bits(c, 15, 8))), Register(uint8_t(Bits(c, 7, 8)))); };
    auto third = [&] {
      return Compare(op, general[Bits(c, 43, 4)],
                     ValueOrRegister(Bits(c, 55, 1), uint16_t(Bits(c, 15, 16)), uint8_t(Bits(c, 7, 8))));
    };
    DvdGo go;
    switch (Bits(c, 63, 3)) {
      case 0:  // Nop, Goto, Break
        if (!first()) break;
        if (Bits(c, 51, 4) == 1) {
          const uint32_t to = Bits(c, 7, 8);
          if (to < 1) return go;
          // Lines count from 1, so Goto 4 continues at index 3. A line past the end finishes the
          // run with kStay.
          line = to - 1;
        } else if (Bits(c, 51, 4) == 2) {
          return go;
        }
        break;
      case 1:
        // Bit 60 tells jumps from links. Jumps compare registers named in the last two bytes,
        // because the middle ones hold the target.
        if (Bits(c, 60, 1) ? second() && Jump(c, go) : first() && Link(c, here, go)) return go;
        break;
      case 2:
        if (!second()) break;
        // The set comes before the link, and its result is not looked at: an unknown set still
        // lets the link run.
        SetSystem(c, Bits(c, 60, 1));
        if (Link(c, here, go)) return go;
        break;
      case 3: {
        if (!third()) break;
        const int target = int(Bits(c, 35, 4));
        if (Bits(c, 59, 4) == 2 && !Bits(c, 60, 1)) {  // swap with a register
          const uint8_t other = uint8_t(Bits(c, 23, 8)) & 0x0F;
          std::swap(general[target], general[other]);
        } else {
          Set(int(Bits(c, 59, 4)), target,
              ValueOrRegister(Bits(c, 60, 1), uint16_t(Bits(c, 31, 16)), uint8_t(Bits(c, 23, 8))));
        }
        if (Link(c, here, go)) return go;
        break;
      }
      case 4:  // set, then if the compare holds link
        // Set before the compare, which so sees the new value: g3 = 7 followed by "if g3 == 7"
        // holds whatever g3 was.
        SetCombined(c, true);
        if (Compare(op, general[Bits(c, 51, 4)],
                    ValueOrRegister(Bits(c, 55, 1), uint16_t(Bits(c, 31, 16)), uint8_t(Bits(c, 23, 8)))) &&
            LinkSub(c, here, go))
          return go;
        break;
      case 5:  // if the compare holds set and link
      case 6: {  // if the compare holds set; link always
        // Worked out before the set, so here the compare sees the old values. A constant fills
        // bytes 2 and 3, which moves the registers to compare to bytes 4 and 5.
        const bool holds = Bits(c, 60, 1)
                               ? Compare(op, general[Bits(c, 31, 8) & 0x0F], Register(uint8_t(Bits(c, 23, 8))))
                               : Compare(op, general[Bits(c, 39, 8) & 0x0F], Register(uint8_t(Bits(c, 31, 8))));
        SetCombined(c, holds);
        if ((holds || Bits(c, 63, 3) == 6) && LinkSub(c, here, go)) return go;
        break;
      }
      default:
        break;
    }
  }
  // Reached when the commands run out or the step limit stops a loop; both read as kStay.
  return DvdGo();
}

}  // namespace kq
