/*
 * Runs the environment functions against a FakeMachine whose interrupt handler replays scripted
 * answers. The table test plays one environment per case and checks both the detected code and the
 * finished text line. The remaining tests set bytes in the fake's memory, for the signature and
 * the BIOS screen data, or compare the list of interrupts the fake recorded.
 */
#include "common/dos_environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::FakeMachine;

// One answer of a played environment: interrupt number, AX on entry, and
// what the call does to the registers.
struct Answer {
  std::uint8_t number;
  std::uint16_t ax;
  // Changes the caller's registers in place; those it does not touch keep their values from entry.
  std::function<void(Registers&)> apply;
};

// The first answer matching both interrupt number and AX is applied, so an earlier entry hides a
// later one with the same key. Returning false leaves the call to the fake's own default, which is
// how cases without a Dos() answer come to show v5.0. The handler holds its own copy of the
// answers, so they outlive this call.
void Play(FakeMachine& machine, std::vector<Answer> answers) {
  machine.handler = [answers](std::uint8_t number, Registers& r) {
    for (const Answer& a : answers) {
      if (a.number == number && a.ax == r.ax) {
        a.apply(r);
        return true;
      }
    }
    return false;
  };
}

// The major number goes in AL and the minor in AH: Dos(6, 22) sets AX to 0x1606.
Answer Dos(std::uint8_t major, std::uint8_t minor) {
  return {0x21, 0x3000, [=](Registers& r) { r.ax = static_cast<std::uint16_t>(minor << 8 | major); }};
}

// An AL other than FFh is what signals presence; a version of 0x023C reads as 2.60.
Answer Desqview(std::uint16_t version) {
  return {0x21, 0x2B01, [=](Registers& r) {
            r.ax = 0x2B00;
            r.bx = version;
          }};
}

// `line` is the complete expected text, while `name` only labels a failure.
struct Case {
  const char* name;
  std::vector<Answer> answers;
  MultitaskerKind kind;
  const char* line;
};

// Code 8 is tested separately, because it depends on bytes in memory and these answers change only
// registers.
TEST(DosEnvironmentTest, DetectsEachEnvironmentAndWritesItsLine) {
  const std::vector<Case> cases = {
      {"linux stand-in", {}, 0, "Running on MS-DOS v5.0, No MultiTasker"},
      {"dos 6.22", {Dos(6, 22)}, 0, "Running on MS-DOS v6.22, No MultiTasker"},
      {"desqview 2.60", {Desqview(0x023C)}, 1, "Running on MS-DOS v5.0, Multitasker DESQview v2.60"},
      {"desqview 2.00 as topview",
       {Desqview(0x0200), {0x15, 0x1022, [](Registers& r) { r.bx = 0x0A01; }}},
       2,
       "Running on MS-DOS v5.0, Multitasker TaskView, DESQview 2.00-2.25, OmniView, or "
       "CompatibleMultitasker DESQview v2.0"},
      {"topview 1.1", {{0x15, 0x1022, [](Registers& r) { r.bx = 0x0101; }}}, 2,
       "Running on MS-DOS v5.0, Multitasker TopView v1.1"},
      {"os/2", {Dos(20, 30)}, 3, "Running in OS/2 DOS-Window, Multitasker OS/2 v2.3"},
      {"windows 3.1 enhanced", {{0x2F, 0x1600, [](Registers& r) { r.ax = 0x0A03; }}}, 4,
       "Running on MS-DOS v5.0, Multitasker Windows v3.10 in Enhanced Mode"},
      {"doubledos", {{0x21, 0xF400, [](Registers& r) { r.ax = 0xF401; }}}, 5,
       "Running on MS-DOS v5.0, Multitasker DoubleDOS"},
      {"windows standard", {{0x2F, 0x4680, [](Registers& r) { r.ax = 0; }}}, 6,
       "Running on MS-DOS v5.0, Multitasker Windows 2.xx or 3.x in Real or Standard Mode"},
      {"task switcher",
       {{0x2F, 0x4B02, [](Registers& r) {
           r.ax = 0;
           // A nonzero ES is enough even though DI stays 0, but AX must be 0 as well.
           r.es = 0x1234;
         }}},
       7, "Running on MS-DOS v5.0, Multitasker DOS 5.0 Task Switcher or Compatible"},
      {"vmix",
       {{0x15, 0x0000, [](Registers& r) {
           // DX identifies the environment, while AX carries the version, here 1.2.
           r.dx = 0x0798;
           r.ax = 0x0102;
         }}},
       9, "Running on MS-DOS v5.0, Multitasker VMiX v1.2"},
      {"windows nt", {Dos(30, 0)}, 10, "Running on MS-DOS v30.0, Multitasker Windows NT"},
      {"desqview wins over windows",
       {Desqview(0x023C), {0x2F, 0x1600, [](Registers& r) { r.ax = 0x0A03; }}},
       1, "Running on MS-DOS v5.0, Multitasker DESQview v2.60"},
  };
  for (const Case& c : cases) {
    // A new machine for each case keeps one environment's answers out of the next.
    FakeMachine machine;
    Play(machine, c.answers);
    MultitaskerKind kind = DetectMultitasker(machine);
    EXPECT_EQ(kind, c.kind) << c.name;
    // EnvironmentLine takes the DESQview name and version from this result, so it is needed even
    // where only text is checked.
    ScreenInfo screen = ScreenInit(machine);
    EXPECT_EQ(EnvironmentLine(machine, kind, screen), c.line) << c.name;
  }
}

TEST(DosEnvironmentTest, MultiDosPlusSignatureBeforeTheHandler) {
  FakeMachine machine;
  Play(machine, {{0x21, 0x3515, [](Registers& r) {
                    r.es = 0x2000;
                    // A handler at offset 0x0105 puts the five signature bytes at 0x0100 to
                    // 0x0104.
                    r.bx = 0x0105;
                  }}});
  const char* signature = "MDOS+";
  for (int i = 0; i < 5; ++i)
    machine.SetByte(0x2000, static_cast<std::uint16_t>(0x0100 + i), static_cast<std::uint8_t>(signature[i]));
  EXPECT_EQ(DetectMultitasker(machine), 8);
  // One wrong byte must be enough to reject the signature, and no later probe may match instead.
  machine.SetByte(0x2000, 0x0100, 'X');
  EXPECT_EQ(DetectMultitasker(machine), 0);
}

TEST(DosEnvironmentTest, ScreenInitReadsBiosOrDesqview) {
  FakeMachine mono;
  mono.SetByte(0x40, 0x49, 7);
  mono.SetByte(0x40, 0x4A, 80);
  mono.SetByte(0x40, 0x4E, 0x00);
  // This is the high byte of the page offset, hence the 0x1000 expected below.
  mono.SetByte(0x40, 0x4F, 0x10);
  ScreenInfo info = ScreenInit(mono);
  EXPECT_EQ(info.segment, 0xB000);
  EXPECT_EQ(info.columns, 80);
  EXPECT_EQ(info.page_offset, 0x1000);
  EXPECT_FALSE(info.desqview_present);

  // No BIOS bytes are set on this machine; the expected segment and width come from the DESQview
  // answers.
  FakeMachine dv;
  Play(dv, {Desqview(0x023C), {0x21, 0x2B02, [](Registers& r) {
                                 r.dx = 0xA000;
                                 // Only BL is read as the width: 0x50 is 80 columns.
                                 r.bx = 0x0050;
                               }}});
  info = ScreenInit(dv);
  EXPECT_TRUE(info.desqview_present);
  EXPECT_EQ(info.segment, 0xA000);
  EXPECT_EQ(info.columns, 80);
  EXPECT_EQ(info.page_offset, 0);
  EXPECT_EQ(info.desqview_major, 2);
  EXPECT_EQ(info.desqview_minor, 60);
}

// Code 0 expects AX = 0 because the registers start cleared, and code 10 expects no interrupt at
// all.
TEST(DosEnvironmentTest, ReleaseTimeSliceCallsByKind) {
  const struct {
    MultitaskerKind kind;
    std::vector<std::pair<std::uint8_t, std::uint16_t>> calls;
  } cases[] = {
      {0, {{0x28, 0}}},
      {1, {{0x15, 0x1000}}},
      {2, {{0x15, 0x101A}, {0x15, 0x1000}, {0x15, 0x1025}}},
      {3, {{0x2F, 0x1680}}},
      {4, {{0x2F, 0x1680}}},
      {5, {{0xF4, 0x0005}}},
      {6, {{0x28, 0}}},
      {8, {{0x15, 0x0000}}},
      {10, {}},
  };
  for (const auto& c : cases) {
    FakeMachine machine;
    ReleaseTimeSlice(machine, c.kind);
    // Comparing whole lists also catches an extra call or a changed order.
    EXPECT_EQ(machine.calls, c.calls) << int(c.kind);
  }
}

}  // namespace
}  // namespace vx
