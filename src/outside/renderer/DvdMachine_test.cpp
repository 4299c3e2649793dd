#include "outside/renderer/DvdMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

using To = DvdGo::To;

// Commands as a disc's bytes.
DvdCommand C(std::vector<int> b) {
  DvdCommand c{};
  for (size_t i = 0; i < 8 && i < b.size(); ++i) c[i] = uint8_t(b[i]);
  return c;
}

const DvdPlace kHere{4, 2, 5, 3, 1, 3};  // chain 4, cell 2 of 3; next 5, previous 3, up 1

TEST(DvdMachine, LinksAndJumpsSayWherePlaybackGoes) {
  struct Case {
    const char* what;
    DvdCommand command;
    DvdGo go;
  } cases[] = {
      {"Nop", C({0, 0, 0, 0, 0, 0, 0, 0}), {}},
      {"Exit", C({0x30, 0x01}), {To::kExit}},
      {"JumpTT 2", C({0x30, 0x02, 0, 0, 0, 0x02}), {To::kTitle, 2}},
      {"JumpVTS_TT 3", C({0x30, 0x03, 0, 0, 0, 0x03}), {To::kSetTitle, 3}},
      {"JumpVTS_PTT 1:3", C({0x30, 0x05, 0, 0x03, 0, 0x01}), {To::kSetTitle, 1, 0, 0, 3}},
      {"JumpSS title menu", C({0x30, 0x06, 0, 0, 0, 0x42}), {To::kManagerMenu, 0, kDvdTitleMenu}},
      {"JumpSS set 2's root menu", C({0x30, 0x06, 0, 0x01, 0x02, 0x83}), {To::kSetMenu, 0, kDvdRootMenu, 2}},
      {"JumpSS manager chain 3", C({0x30, 0x06, 0, 0x03, 0, 0xC0}), {To::kManagerMenu, 3}},
      {"JumpSS first play", C({0x30, 0x06, 0, 0, 0, 0x00}), {To::kFirstPlay}},
      {"CallSS chapter menu, resume at cell 1", C({0x30, 0x08, 0, 0, 0x01, 0x87}),
       {To::kSetMenu, 0, kDvdChapterMenu, 0, 0, 0, true, 1}},
      {"CallSS title menu, resume where it was", C({0x30, 0x08, 0, 0, 0x00, 0x42}),
       {To::kManagerMenu, 0, kDvdTitleMenu, 0, 0, 0, true, 0}},
      {"LinkPGCN 2", C({0x20, 0x04, 0, 0, 0, 0, 0, 0x02}), {To::kChain, 2}},
      {"LinkPGN 2", C({0x20, 0x06, 0, 0, 0, 0, 0, 0x02}), {To::kProgram, 2}},
      {"LinkCN 3 button 2", C({0x20, 0x07, 0, 0, 0, 0, 0x08, 0x03}), {To::kCell, 3, 0, 0, 0, 2}},
      {"LinkPTT 4", C({0x20, 0x05, 0, 0, 0, 0, 0, 0x04}), {To::kChapter, 1, 0, 0, 4}},
      {"LinkNextPGC", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x0A}), {To::kChain, 5}},
      {"LinkPrevPGC", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x0B}), {To::kChain, 3}},
      {"LinkGoUpPGC", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x0C}), {To::kChain, 1}},
      {"LinkTopPGC", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x09}), {To::kChain, 4}},
      {"LinkNextCell", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x02}), {To::kCell, 3}},
      {"LinkTailPGC", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x0D}), {To::kCell, 4}},
      {"RSM", C({0x20, 0x01, 0, 0, 0, 0, 0, 0x10}), {To::kResume}},
      {"RSM selecting button 3", C({0x20, 0x01, 0, 0, 0, 0, 0x0C, 0x10}), {To::kResume, 0, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    DvdMachine m;
    EXPECT_EQ(m.RunOne(c.command, kHere), c.go) << c.what;
  }
  // Without a next chain there is nowhere to go.
  DvdMachine m;
  EXPECT_EQ(m.RunOne(C({0x20, 0x01, 0, 0, 0, 0, 0, 0x0A}), DvdPlace{1, 1}).to, To::kStay);
}

TEST(DvdMachine, RegistersArithmeticAndConditions) {
  DvdMachine m;
  // g2 = 5; g2 += 3; g3 = g2 (8); g4 = 7 * g2 (56); g5 = 9 / 0; g6 = 2 - 5
  // (floored); then if g2 == 8 JumpTT 2.
  const std::vector<DvdCommand> program = {
      C({0x71, 0, 0, 0x02, 0, 0x05}),       C({0x73, 0, 0, 0x02, 0, 0x03}),
      C({0x61, 0, 0, 0x03, 0, 0x02}),       C({0x71, 0, 0, 0x04, 0, 0x07}),
      C({0x65, 0, 0, 0x04, 0, 0x02}),       C({0x71, 0, 0, 0x05, 0, 0x09}),
      C({0x76, 0, 0, 0x05, 0, 0x00}),       C({0x71, 0, 0, 0x06, 0, 0x02}),
      C({0x74, 0, 0, 0x06, 0, 0x05}),       C({0x30, 0x22, 0, 0, 0, 0x02, 0x02, 0x03}),
  };
  EXPECT_EQ(m.Run(program, kHere), (DvdGo{To::kTitle, 2}));
  EXPECT_EQ(m.general[2], 8);
  EXPECT_EQ(m.general[3], 8);
  EXPECT_EQ(m.general[4], 56);
  EXPECT_EQ(m.general[5], 0xFFFF);
  EXPECT_EQ(m.general[6], 0);

  // A condition that fails skips the command; Goto and Break steer the run.
  DvdMachine n;
  const std::vector<DvdCommand> steered = {
      C({0x20, 0xA4, 0, 0x01, 0, 0x01, 0, 0x09}),  // if g1 == 1 LinkPGCN 9: g1 is 0
      C({0x00, 0xA1, 0, 0x01, 0, 0x00, 0, 0x04}),  // if g1 == 0 goto 4
      C({0x30, 0x01}),                             // Exit (skipped)
      C({0x71, 0, 0, 0x01, 0, 0x01}),              // g1 = 1
      C({0x00, 0x02}),                             // Break
      C({0x30, 0x01}),
  };
  EXPECT_EQ(n.Run(steered, kHere).to, To::kStay);
  EXPECT_EQ(n.general[1], 1);
  EXPECT_EQ(n.Run(steered, kHere), (DvdGo{To::kChain, 9}));

  // A loop of Gotos ends.
  EXPECT_EQ(n.RunOne(C({0x00, 0x01, 0, 0, 0, 0, 0, 0x01}), kHere).to, To::kStay);
}

// The combined forms: a set and a link in one command, around a compare.
TEST(DvdMachine, SetCompareAndLinkInOneCommand) {
  DvdMachine m;
  // g3 = 7, then if g3 == 7 LinkTailPGC; the same with 8 sets but stays.
  EXPECT_EQ(m.RunOne(C({0x91, 0xA3, 0x00, 0x07, 0x00, 0x07, 0, 0x0D}), kHere), (DvdGo{To::kCell, 4}));
  EXPECT_EQ(m.general[3], 7);
  m.general[3] = 0;
  EXPECT_EQ(m.RunOne(C({0x91, 0xA3, 0x00, 0x07, 0x00, 0x08, 0, 0x0D}), kHere).to, To::kStay);
  EXPECT_EQ(m.general[3], 7);
  // If g1 == g2: g4 = 9 and LinkNextPGC.
  EXPECT_EQ(m.RunOne(C({0xB1, 0x24, 0x00, 0x09, 0x01, 0x02, 0, 0x0A}), kHere), (DvdGo{To::kChain, 5}));
  EXPECT_EQ(m.general[4], 9);
  // If g1 != g2 (it is not): no set, and the link happens anyway.
  EXPECT_EQ(m.RunOne(C({0xD1, 0x34, 0x00, 0x05, 0x01, 0x02, 0, 0x10}), kHere).to, To::kResume);
  EXPECT_EQ(m.general[4], 9);
  // The same compare under the form that links only when it holds: nothing.
  EXPECT_EQ(m.RunOne(C({0xB1, 0x34, 0x00, 0x05, 0x01, 0x02, 0, 0x10}), kHere).to, To::kStay);
  EXPECT_EQ(m.general[4], 9);
}

TEST(DvdMachine, SystemRegistersStreamsAndTheHighlightedButton) {
  DvdMachine m;
  EXPECT_EQ(m.Button(), 1);
  // SetSTN audio 1, subpicture 3; SetHL_BTNN 2; then g0 = the audio stream.
  const std::vector<DvdCommand> program = {
      C({0x51, 0, 0, 0x81, 0x83, 0}),
      C({0x56, 0, 0, 0, 0x08, 0x00}),
      C({0x61, 0, 0, 0x00, 0, 0x81}),
  };
  EXPECT_EQ(m.Run(program, kHere).to, To::kStay);
  EXPECT_EQ(m.system[DvdMachine::kAudio], 1);
  EXPECT_EQ(m.system[DvdMachine::kSubpicture], 3);
  EXPECT_EQ(m.system[DvdMachine::kAngle], 1);
  EXPECT_EQ(m.Button(), 2);
  EXPECT_EQ(m.general[0], 1);
  // A link with no target that names a button selects it and goes on.
  EXPECT_EQ(m.RunOne(C({0x20, 0x01, 0, 0, 0, 0, 0x0C, 0x00}), kHere).to, To::kStay);
  EXPECT_EQ(m.Button(), 3);
}

// SetNVTMR starts the timer; the time played counts it down by whole
// seconds, and when it runs out the chain it names is where to go.
TEST(DvdMachine, TheNavigationTimerCountsDownByTimePlayed) {
  DvdMachine m;
  EXPECT_EQ(m.CountDown(5000), 0) << "no timer set";
  // SetNVTMR 3 s, chain 2.
  EXPECT_EQ(m.RunOne(C({0x52, 0, 0x00, 0x03, 0x00, 0x02}), kHere).to, To::kStay);
  EXPECT_EQ(m.system[DvdMachine::kNavTimer], 3);
  EXPECT_EQ(m.system[DvdMachine::kNavTimer + 1], 2);
  struct Step {
    int64_t ms;
    int seconds;  // left after it
    int chain;
  } steps[] = {{900, 3, 0}, {200, 2, 0}, {0, 2, 0}, {-500, 2, 0}, {800, 2, 0},
                  {99, 2, 0},  {1, 1, 0},   {1000, 0, 2}, {5000, 0, 0}};
  for (const Step& s : steps) {
    EXPECT_EQ(m.CountDown(s.ms), s.chain) << "after " << s.ms;
    EXPECT_EQ(m.system[DvdMachine::kNavTimer], s.seconds) << "after " << s.ms;
  }
  // Setting it again starts a fresh second: time played before is dropped.
  m.RunOne(C({0x52, 0, 0x00, 0x01, 0x00, 0x04}), kHere);
  EXPECT_EQ(m.CountDown(999), 0);
  m.RunOne(C({0x52, 0, 0x00, 0x01, 0x00, 0x04}), kHere);
  EXPECT_EQ(m.CountDown(999), 0);
  EXPECT_EQ(m.CountDown(1), 4);
}

}  // namespace
}  // namespace kq
